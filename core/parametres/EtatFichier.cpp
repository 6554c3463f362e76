/*
 * Takes a snapshot of a file's identity, size and modification time, by path or by open
 * descriptor.
 */
#include "core/parametres/EtatFichier.h"

#include <sys/stat.h>

#include <QFile>

namespace {
TEtatFichier Etat(const struct stat &s) {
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
  // stat follows symbolic links, so a link to a regular file is accepted, while a directory gives
  // the empty state.
  if (::stat(QFile::encodeName(AFichier).constData(), &s) != 0 || !S_ISREG(s.st_mode)) return {};
  return Etat(s);
}

TEtatFichier LireEtatDescripteur(int AFd) {
  struct stat s;
  if (::fstat(AFd, &s) != 0) return {};
  return Etat(s);
}
