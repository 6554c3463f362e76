#include "tests/support/TestEnv.h"

#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <ctime>

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

namespace testenv {
namespace {
QTemporaryDir *GRacineDir = nullptr;
QString GRacine;
std::atomic<int> GCompteur{0};

void Definir(const char *var, const QString &sub) {
  const QString path = GRacine + u'/' + sub;
  QDir().mkpath(path);
  ::setenv(var, path.toLocal8Bit().constData(), 1);
}
}  // namespace

const QString &Racine() {
  return GRacine;
}

QString NouveauDossier(const QString &prefix) {
  const QString path =
      GRacine + QStringLiteral("/cas/%1-%2").arg(prefix).arg(GCompteur.fetch_add(1));
  QDir(path).removeRecursively();
  QDir().mkpath(path);
  return path;
}

void Initialiser() {
  // A folder of our own under the system temporary folder, chosen before TMPDIR is redirected.
  GRacineDir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/velmo-tests-XXXXXX"));
  GRacine = GRacineDir->path();
  Definir("HOME", QStringLiteral("home"));
  Definir("XDG_CONFIG_HOME", QStringLiteral("home/.config"));
  Definir("XDG_DATA_HOME", QStringLiteral("home/.local/share"));
  Definir("XDG_CACHE_HOME", QStringLiteral("home/.cache"));
  Definir("XDG_STATE_HOME", QStringLiteral("home/.local/state"));
  Definir("XDG_RUNTIME_DIR", QStringLiteral("run"));
  ::chmod((GRacine + QStringLiteral("/run")).toLocal8Bit().constData(), 0700);
  Definir("XDG_DOCUMENTS_DIR", QStringLiteral("home/Documents"));
  Definir("TMPDIR", QStringLiteral("tmp"));
  // Machine-wide folders of the stand-ins (registry hive, certificate stores, data).
  Definir("VELMO_MACHINE_ROOT", QStringLiteral("machine"));
  // Loopback only: no proxy from the environment may leak into a test.
  for (const char *v :
       {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
    ::unsetenv(v);
  // The automatic proxy's names resolve through no server at all, and its destinations are
  // loopback only: a test that needs names starts its own DNS peer and points the layer at it.
  ::setenv("VELMO_DNS_SERVEUR", "aucun", 1);
  ::setenv("VELMO_WINHTTP_BOUCLE_LOCALE", "1", 1);
  ::unsetenv("VELMO_DNS_DOMAINE");
  ::unsetenv("VELMO_WINHTTP_PORT_WPAD");
  // The desktop's settings (GSettings) from memory, never the real user's database.
  ::setenv("GSETTINGS_BACKEND", "memory", 1);
  // Spell checking reads the system's hunspell dictionaries, never a folder the session points
  // at.
  ::setenv("VELMO_DICTIONNAIRES_HUNSPELL", "/usr/share/hunspell", 1);
  // No display, whatever the session has: a test file that needs a particular screen layout sets
  // its own platform before this runs.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

void Terminer() {
  delete GRacineDir;
  GRacineDir = nullptr;
}
TFuseau::TFuseau(const char *AFuseau) : avant_(qgetenv("TZ")) {
  qputenv("TZ", AFuseau);
  tzset();
}

TFuseau::~TFuseau() {
  if (avant_.isNull())
    qunsetenv("TZ");
  else
    qputenv("TZ", avant_);
  tzset();
}

}  // namespace testenv
