#include "platform/systeme/MutexNomme.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "core/objets/Horloge.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ResourceString.h"

namespace {
QString Variable(const char *ANom) { return QFile::decodeName(qgetenv(ANom)); }

// The folder of the lock files of one scope, created open to every user (sticky, like /tmp, so
// nobody removes another user's lock file).
QString DossierVerrous(bool AGlobal) {
  QString d = Variable("VELMO_MUTEX_DIR");
  if (d.isEmpty()) {
    if (AGlobal) {
      const QString racine = Variable("VELMO_MACHINE_ROOT");
      d = racine.isEmpty() ? QStringLiteral("/dev/shm/velmo-mutex") : racine + QStringLiteral("/run/velmo/mutex");
    } else {
      const QString run = Variable("XDG_RUNTIME_DIR");
      d = run.isEmpty() ? QStringLiteral("/tmp/velmo-mutex-%1").arg(::getuid()) : run + QStringLiteral("/velmo-mutex");
    }
  }
  if (!QDir(d).exists()) {
    QDir().mkpath(d);
    if (AGlobal) ::chmod(QFile::encodeName(d).constData(), 01777);
  }
  return d;
}
}  // namespace

QString TMutexNomme::CheminVerrouPourNom(const QString &ANom) {
  bool global = false;
  QString nom = ANom;
  if (nom.startsWith(QLatin1String("Global\\"), Qt::CaseInsensitive)) {
    global = true;
    nom = nom.mid(7);
  } else if (nom.startsWith(QLatin1String("Local\\"), Qt::CaseInsensitive)) {
    nom = nom.mid(6);
  }
  // Backslashes are ordinary characters of a mutex name; slashes cannot be in a file name.
  nom.replace(u'/', u'_');
  return DossierVerrous(global) + u'/' + nom + QStringLiteral(".lock");
}

TMutexNomme::TMutexNomme(const QString &ANom) : FNom(ANom), FChemin(CheminVerrouPourNom(ANom)) {
  const QByteArray chemin = QFile::encodeName(FChemin);
  FFd = ::open(chemin.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (FFd < 0) {
    const DWORD code = SetLastErrorFromErrno(errno);
    throw EOSError(MessageErreurSysteme(LoadResString(Chaine_RS_ErreurInterne), code, QStringLiteral("CreateMutex")), code);
  }
  // Every user opens the same lock file, whatever the creator's umask.
  ::fchmod(FFd, 0666);
}

TMutexNomme::~TMutexNomme() {
  if (FFd >= 0) ::close(FFd);  // also drops a lock still held
}

bool TMutexNomme::Acquerir(DWORD ATimeOutMs) {
  const uint64_t echeance = ATimeOutMs == INFINITE ? EcheanceInfinie : Horloge().Echeance(ATimeOutMs);
  const auto moi = std::this_thread::get_id();
  {
    std::unique_lock<std::mutex> l(FVerrou);
    if (FCompte > 0 && FProprietaire == moi) {
      ++FCompte;
      return true;
    }
    // Threads of this process first queue on the object: flock does not tell one thread of a
    // process from another.
    while (FCompte > 0) {
      if (Horloge().TickCount() >= echeance) return false;
      Horloge().AttendreJusqua(l, FLibre, echeance);
    }
    FProprietaire = moi;
    FCompte = 1;
  }
  bool obtenu;
  if (echeance == EcheanceInfinie) {
    int r;
    do r = ::flock(FFd, LOCK_EX);
    while (r != 0 && errno == EINTR);
    obtenu = r == 0;
  } else {
    while (!(obtenu = ::flock(FFd, LOCK_EX | LOCK_NB) == 0)) {
      if (errno != EWOULDBLOCK && errno != EINTR) break;
      if (Horloge().TickCount() >= echeance) break;
      Horloge().Dormir(5);
    }
  }
  if (!obtenu) {
    std::lock_guard<std::mutex> l(FVerrou);
    FCompte = 0;
    FProprietaire = {};
    FLibre.notify_one();
  }
  return obtenu;
}

void TMutexNomme::Liberer() {
  std::lock_guard<std::mutex> l(FVerrou);
  if (FCompte == 0 || FProprietaire != std::this_thread::get_id()) return;
  if (--FCompte == 0) {
    ::flock(FFd, LOCK_UN);
    FProprietaire = {};
    FLibre.notify_one();
  }
}
