#include "platform/base/Fichiers.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

namespace {
bool EcrireTout(int fd, const QByteArray &contenu) {
  const char *p = contenu.constData();
  qsizetype reste = contenu.size();
  while (reste > 0) {
    const ssize_t n = ::write(fd, p, static_cast<size_t>(reste));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    reste -= n;
  }
  return true;
}
}  // namespace

int RemplacerFichier(const QString &chemin, const QByteArray &contenu, uint32_t mode,
                     bool *pendantEcriture) {
  static std::atomic<unsigned> GCompteur{0};
  if (pendantEcriture) *pendantEcriture = false;
  const QByteArray cible = QFile::encodeName(chemin);
  // One name per process and call, so two writers never share a temporary file.
  const QByteArray temp = cible + ".tmp." + QByteArray::number(::getpid()) + '.' +
                          QByteArray::number(GCompteur.fetch_add(1));
  const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return errno;
  // The mode exactly as asked, whatever the process's umask.
  if (::fchmod(fd, mode) != 0 || !EcrireTout(fd, contenu) || ::fsync(fd) != 0) {
    const int e = errno;
    ::close(fd);
    ::unlink(temp.constData());
    if (pendantEcriture) *pendantEcriture = true;
    return e;
  }
  ::close(fd);
  if (::rename(temp.constData(), cible.constData()) != 0) {
    const int e = errno;
    ::unlink(temp.constData());
    return e;
  }
  const int dfd = ::open(QFile::encodeName(QFileInfo(chemin).absolutePath()).constData(),
                         O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return 0;
}
