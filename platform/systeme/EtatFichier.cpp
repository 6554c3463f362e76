#include "platform/systeme/EtatFichier.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <QFile>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Posix.h"

namespace {
TEtatFichier EtatStat(const struct stat &s) {
  TEtatFichier e;
  e.DerniereEcriture = static_cast<int64_t>(s.st_mtim.tv_sec) * 1000000000 + s.st_mtim.tv_nsec;
  if (e.DerniereEcriture == 0) e.DerniereEcriture = 1;  // a file dated 1970 still exists
  e.Inode = s.st_ino;
  e.Peripherique = s.st_dev;
  e.Taille = s.st_size;
  return e;
}
}  // namespace

TEtatFichier LireEtatFichier(const QString &AFichier) {
  struct stat s;
  if (::stat(QFile::encodeName(AFichier).constData(), &s) != 0 || !S_ISREG(s.st_mode)) return {};
  return EtatStat(s);
}

DWORD LireFichierPartage(const QString &AFichier, QByteArray &AOctets, TEtatFichier &AEtat) {
  // Not blocking: a pipe planted under the file's name would hold the opening (and then the
  // read) until some writer came; only a plain file is read.
  const int fd =
      Posix::Ouvrir(QFile::encodeName(AFichier).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return ErreurDepuisErrno(errno);
  DWORD code = ERROR_SUCCESS;
  struct stat s;
  if (Posix::Verrouiller(fd, LOCK_SH | LOCK_NB) != 0) {
    code = errno == EWOULDBLOCK ? ERROR_SHARING_VIOLATION : ErreurDepuisErrno(errno);
  } else if (::fstat(fd, &s) != 0) {
    code = ErreurDepuisErrno(errno);
  } else if (!S_ISREG(s.st_mode)) {
    code = ERROR_ACCESS_DENIED;  // what Windows answers for a folder opened as a file
  } else {
    AEtat = EtatStat(s);
    AOctets.clear();
    AOctets.reserve(static_cast<qsizetype>(s.st_size));
    if (const int e = Posix::LireTout(fd, AOctets); e != 0) code = ErreurDepuisErrno(e);
  }
  Posix::Fermer(fd);
  return code;
}
