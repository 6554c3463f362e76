#include "platform/base/Fichiers.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

namespace {

std::atomic<unsigned> GCompteur{0};

// One name per process and call, so two writers never share a temporary file; O_EXCL refuses a
// name left behind by an earlier process of the same id, and the next one is tried.
int CreerTemporaire(const QByteArray &cible, mode_t mode, QByteArray &nom) {
  for (int essai = 0; essai < 100; ++essai) {
    nom = cible + ".tmp." + QByteArray::number(::getpid()) + '.' +
          QByteArray::number(GCompteur.fetch_add(1));
    int fd;
    do {
      fd = ::open(nom.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

TRemplacementFichier::TRemplacementFichier(const QString &chemin, std::optional<uint32_t> mode)
    : chemin_(chemin) {
  const QByteArray cible = QFile::encodeName(chemin);
  std::optional<mode_t> exact;
  if (mode) {
    exact = static_cast<mode_t>(*mode & 07777);
  } else {
    struct stat st {};
    if (::stat(cible.constData(), &st) == 0) exact = st.st_mode & 07777;
  }
  // Created owner-only when a mode is to be set, so that the bytes are never more readable than
  // asked, even for the instant before the mode is set.
  fd_ = CreerTemporaire(cible, exact ? S_IRUSR | S_IWUSR : 0666, temporaire_);
  if (fd_ < 0) {
    Echec(errno, false);
    return;
  }
  if (exact && ::fchmod(fd_, *exact) != 0) Echec(errno, false);
}

TRemplacementFichier::~TRemplacementFichier() {
  Abandonner();
}

void TRemplacementFichier::Echec(int e, bool pendantEcriture) {
  if (erreur_ != 0) return;
  erreur_ = e != 0 ? e : EIO;
  pendantEcriture_ = pendantEcriture;
  Abandonner();
}

bool TRemplacementFichier::Ecrire(QByteArrayView octets) {
  if (erreur_ != 0 || fd_ < 0) return false;
  const char *p = octets.data();
  qsizetype reste = octets.size();
  while (reste > 0) {
    const ssize_t n = ::write(fd_, p, static_cast<size_t>(reste));
    if (n < 0) {
      if (errno == EINTR) continue;
      Echec(errno, true);
      return false;
    }
    p += n;
    reste -= n;
  }
  return true;
}

int TRemplacementFichier::Valider() {
  if (erreur_ != 0) return erreur_;
  if (fd_ < 0) return ECANCELED;  // abandoned, or validated already
  if (::fsync(fd_) != 0) {
    Echec(errno, true);
    return erreur_;
  }
  const int fd = fd_;
  fd_ = -1;
  // A network file system may report a failed write only when the file is closed.
  if (::close(fd) != 0 && errno != EINTR) {
    Echec(errno, true);
    return erreur_;
  }
  if (::rename(temporaire_.constData(), QFile::encodeName(chemin_).constData()) != 0) {
    Echec(errno, false);
    return erreur_;
  }
  temporaire_.clear();
  // The rename is durable once the folder is; a file system that cannot flush a folder has
  // nothing more to do.
  int dfd;
  do {
    dfd = ::open(QFile::encodeName(QFileInfo(chemin_).absolutePath()).constData(),
                 O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (dfd < 0 && errno == EINTR);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return 0;
}

void TRemplacementFichier::Abandonner() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporaire_.isEmpty()) {
    ::unlink(temporaire_.constData());
    temporaire_.clear();
  }
}

int RemplacerFichier(const QString &chemin, const QByteArray &contenu, uint32_t mode,
                     bool *pendantEcriture) {
  TRemplacementFichier f(chemin, mode);
  f.Ecrire(contenu);
  const int e = f.Valider();
  if (pendantEcriture) *pendantEcriture = f.PendantEcriture();
  return e;
}
