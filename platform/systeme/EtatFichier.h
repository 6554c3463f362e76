// What "the file's last-write time" stands for when the system asks whether a file changed on
// disk. The modification time alone misses a rewrite made within the same clock tick of the
// kernel (a few milliseconds), and every save replaces the file by a new one; so the time is
// taken to the nanosecond together with the file's identity and size.
#pragma once
#include <cstdint>

#include <QByteArray>
#include <QString>

#include "platform/base/Types.h"

struct TEtatFichier {
  int64_t DerniereEcriture = 0;  // nanoseconds since 1970, 0 when the file is missing or unreadable
  uint64_t Inode = 0;
  uint64_t Peripherique = 0;
  int64_t Taille = 0;

  bool EstConnu() const { return DerniereEcriture != 0; }
  friend bool operator==(const TEtatFichier &, const TEtatFichier &) = default;
};

TEtatFichier LireEtatFichier(const QString &AFichier);

// Reads a whole file while holding a shared lock on it, so that a writer holding the file keeps
// the reader out (the sharing mode "deny writers" of the original). ERROR_SUCCESS with the bytes
// and the file's state; ERROR_FILE_NOT_FOUND when it does not exist; ERROR_SHARING_VIOLATION
// while a writer holds it; the error of the opening or the reading otherwise.
[[nodiscard]] DWORD LireFichierPartage(const QString &AFichier, QByteArray &AOctets,
                                       TEtatFichier &AEtat);
