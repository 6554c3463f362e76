/*
 * Gathers the kernel release, machine and distribution into one record, and fills the host name
 * and DNS domain into a caller's structure. The first call of InfoSystemeExploitation runs Lire,
 * which asks uname and then parses os-release; later calls get the same static record.
 * GetNetworkParams keeps nothing between calls, so it sees a changed host name or resolver file at
 * once.
 */
#include "platform/systeme/InfoSysteme.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include <QFile>
#include <QStringList>

#include "platform/base/ErreursSysteme.h"

namespace {

// The values of os-release, without their quotes.
QString ValeurOsRelease(const QByteArray &AContenu, const QString &ACle) {
  for (const QByteArray &ligne : AContenu.split('\n')) {
    const QString l = QString::fromUtf8(ligne).trimmed();
    // The key must open the line and touch its "=", so that NAME is not found in PRETTY_NAME=...
    if (!l.startsWith(ACle + u'=')) continue;
    QString v = l.mid(ACle.size() + 1).trimmed();
    // Only a matching pair is removed; the size test keeps a lone quote from serving as both ends.
    if (v.size() >= 2 && (v.startsWith(u'"') || v.startsWith(u'\'')) && v.endsWith(v[0]))
      v = v.mid(1, v.size() - 2);
    return v;
  }
  return {};
}

TInfoSystemeExploitation Lire() {
  TInfoSystemeExploitation r;
  utsname u{};
  if (::uname(&u) == 0) {
    r.VersionNoyau = VersionNoyauDepuisRelease(QString::fromLatin1(u.release));
    r.Machine = QString::fromLatin1(u.machine);
  }
  QByteArray contenu;
  // The first file that opens decides, even an empty one; with neither, NAME falls back to
  // "Linux".
  for (const char *chemin : {"/etc/os-release", "/usr/lib/os-release"}) {
    QFile f(QString::fromLatin1(chemin));
    if (f.open(QIODevice::ReadOnly)) {
      contenu = f.readAll();
      break;
    }
  }
  const QString nom = ValeurOsRelease(contenu, QStringLiteral("NAME"));
  const QString version = ValeurOsRelease(contenu, QStringLiteral("VERSION_ID"));
  r.NomDistribution = nom.isEmpty() ? QStringLiteral("Linux") : nom;
  r.VersionDistribution = version;
  r.Distribution = r.NomDistribution + (version.isEmpty() ? QString() : u' ' + version);
  return r;
}

QByteArray DomaineDns(const char *AHote) {
  const QByteArray env = qgetenv("VELMO_DNS_DOMAINE");
  // Tested apart from its value: a variable set to nothing gives an empty domain and stops the
  // search here.
  if (qEnvironmentVariableIsSet("VELMO_DNS_DOMAINE")) return env.trimmed();
  if (const char *point = std::strchr(AHote, '.'); point && point[1]) return QByteArray(point + 1);
  std::ifstream conf("/etc/resolv.conf");
  std::string ligne;
  while (std::getline(conf, ligne)) {
    const QStringList mots = QString::fromStdString(ligne).simplified().split(u' ');
    if (mots.size() >= 2 && (mots[0] == u"domain" || mots[0] == u"search")) return mots[1].toUtf8();
  }
  return {};
}

}  // namespace

QString VersionNoyauDepuisRelease(const QString &ARelease) {
  // Read by hand: a regular expression would load and compile the pattern engine at each start
  // for one string.
  const auto chiffres = [&](qsizetype ADebut) {
    qsizetype i = ADebut;
    while (i < ARelease.size() && ARelease[i] >= u'0' && ARelease[i] <= u'9') ++i;
    return i;
  };
  qsizetype fin = chiffres(0);
  if (fin == 0) return ARelease;
  while (fin < ARelease.size() && ARelease[fin] == u'.') {
    const qsizetype suite = chiffres(fin + 1);
    // A dot without a digit behind it is left out: "6.1.0-13-amd64" moves fin from 1 to 3 to 5,
    // and "6.1.-x" ends at 3.
    if (suite == fin + 1) break;
    fin = suite;
  }
  return ARelease.left(fin);
}

const TInfoSystemeExploitation &InfoSystemeExploitation() {
  static const TInfoSystemeExploitation info = Lire();
  return info;
}

DWORD GetNetworkParams(FIXED_INFO *pFixedInfo, ULONG *pOutBufLen) {
  if (!pOutBufLen) return ERROR_INVALID_PARAMETER;
  if (!pFixedInfo || *pOutBufLen < sizeof(FIXED_INFO)) {
    *pOutBufLen = sizeof(FIXED_INFO);
    return ERROR_BUFFER_OVERFLOW;
  }
  std::memset(pFixedInfo, 0, sizeof(FIXED_INFO));
  char hote[256] = {};
  if (::gethostname(hote, sizeof hote - 1) != 0) return ErreurDepuisErrno(errno);
  const QByteArray domaine = DomaineDns(hote);
  const QByteArray court = QByteArray(hote).split('.').value(0);
  // strncpy writes no terminator when it cuts; the zeroed structure, 4 bytes longer than the
  // limit, supplies it.
  std::strncpy(pFixedInfo->HostName, court.constData(), MAX_HOSTNAME_LEN);
  std::strncpy(pFixedInfo->DomainName, domaine.constData(), MAX_DOMAIN_NAME_LEN);
  return ERROR_SUCCESS;
}
