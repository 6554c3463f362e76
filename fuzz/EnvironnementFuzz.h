// What every fuzz target shares: the test harness's temporary folders (so that no target touches
// the real user's registry, stores or files), and the one way a target reports that a property
// it checks does not hold (an abort that libFuzzer keeps as a crash, with the reason on stderr).
#pragma once
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>

namespace fuzz {
// Once per process, before the first input: moves HOME, the XDG folders, TMPDIR and
// VELMO_MACHINE_ROOT under a temporary root removed at exit.
void Initialiser();
// A fresh empty folder under that root.
QString NouveauDossier(const QString &prefixe);
// Reports the broken property and aborts.
[[noreturn]] void Violation(const char *propriete, const QString &detail = QString());
inline void Verifier(bool condition, const char *propriete, const QString &detail = QString()) {
  if (!condition) Violation(propriete, detail);
}
inline QByteArray Octets(const uint8_t *donnees, size_t taille) {
  return QByteArray(reinterpret_cast<const char *>(donnees), static_cast<qsizetype>(taille));
}
// The input as UTF-8 text (invalid sequences become U+FFFD, as the readers see them).
inline QString Texte(const uint8_t *donnees, size_t taille) {
  return QString::fromUtf8(reinterpret_cast<const char *>(donnees), static_cast<qsizetype>(taille));
}
}  // namespace fuzz
