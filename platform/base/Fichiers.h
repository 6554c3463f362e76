// Replacing a file as a whole, the one way the stand-ins write their files.
#pragma once
#include <cstdint>

#include <QByteArray>
#include <QString>

// The bytes go to a temporary file beside `chemin`, created with `mode` (so they are never more
// readable than the target will be), are flushed to disk and the temporary file is renamed over
// the target, whose folder is flushed too: a crash or a full disk leaves the old file or the new
// one, never a part. Returns 0, or the errno of the failing step; `pendantEcriture` says whether
// that step was writing the bytes (a full disk, an I/O error) rather than creating or renaming
// the file (rights, a missing folder).
int RemplacerFichier(const QString &chemin, const QByteArray &contenu, uint32_t mode,
                     bool *pendantEcriture = nullptr);
