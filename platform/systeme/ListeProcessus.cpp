/*
 * Answers questions about processes from the entries under /proc. A handle is first turned into a
 * process id by GetProcessId, where 0 means failure, and CheminProc builds the entry's path from
 * it. Nothing is kept between calls, so an id listed by EnumProcesses may belong to an ended
 * process by the time it is used.
 */
#include "platform/systeme/ListeProcessus.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/base/ErreursSysteme.h"
#include "platform/systeme/Processus.h"

namespace {
QByteArray CheminProc(DWORD APid, const char *AEntree) {
  return "/proc/" + QByteArray::number(APid) + "/" + AEntree;
}

bool IdentiteDe(const QByteArray &AChemin, TIdentiteFichier &AIdentite) {
  struct stat etat {};
  // stat follows links, so /proc/42/exe yields the device and inode of the program's file,
  // comparable with those of an ordinary path.
  if (::stat(AChemin.constData(), &etat) != 0) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  AIdentite.Peripherique = etat.st_dev;
  AIdentite.Inode = etat.st_ino;
  return true;
}
}  // namespace

bool EnumProcesses(std::vector<DWORD> &AIds, size_t AMax) {
  AIds.clear();
  QDir proc(QStringLiteral("/proc"));
  if (!proc.exists()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  for (const QString &nom : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool ok = false;
    const uint id = nom.toUInt(&ok);
    if (ok && id > 0) AIds.push_back(id);
  }
  std::sort(AIds.begin(), AIds.end());
  // Cut only after the sort, so the lowest ids are kept: 9, 10 and 200 with AMax 2 leave 9 and 10.
  if (AIds.size() > AMax) AIds.resize(AMax);
  return true;
}

DWORD GetCurrentProcessId() {
  return static_cast<DWORD>(::getpid());
}

QString GetModuleFileNameEx(THandle AProcessus, int AMax) {
  const DWORD pid = GetProcessId(AProcessus);
  if (pid == 0) return {};
  const QString cible = QFile::symLinkTarget(QString::fromLatin1(CheminProc(pid, "exe")));
  if (cible.isEmpty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return {};
  }
  // left() gives the whole text for a negative length, hence the floor at 0.
  return cible.left(std::max(AMax, 0));
}

bool IdentiteFichierProcessus(THandle AProcessus, TIdentiteFichier &AIdentite) {
  const DWORD pid = GetProcessId(AProcessus);
  return pid != 0 && IdentiteDe(CheminProc(pid, "exe"), AIdentite);
}

bool IdentiteFichier(const QString &AChemin, TIdentiteFichier &AIdentite) {
  return IdentiteDe(QFile::encodeName(AChemin), AIdentite);
}

bool ProcessIdToSessionId(DWORD AIdProcessus, DWORD &ASession) {
  QFile fichier(QString::fromLatin1(CheminProc(AIdProcessus, "sessionid")));
  if (fichier.open(QIODevice::ReadOnly)) {
    bool ok = false;
    const qulonglong audit = fichier.read(32).trimmed().toULongLong(&ok);
    // 4294967295: no login recorded the process (a container, a service).
    if (ok && audit != 0xFFFFFFFFull) {
      ASession = static_cast<DWORD>(audit);
      return true;
    }
  }
  // The fallback is the id of the session's leading process, another kind of number than the audit
  // session above.
  const pid_t session = ::getsid(static_cast<pid_t>(AIdProcessus));
  if (session < 0) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  ASession = static_cast<DWORD>(session);
  return true;
}
