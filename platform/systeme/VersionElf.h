// The version a program file carries, read from the ELF note "Velmo" that the build adds to
// every executable: the fixed version block of the original's version resource, and the reader
// that finds it in a file without trusting any offset or size the file gives.
#pragma once
#include <cstdint>

#include <QString>

// The fixed version block a program file carries (52 bytes, the layout of the original's
// version resource). On Linux it is the descriptor of the ELF note "Velmo" that the build adds
// to every executable.
struct TInfoVersionFixe {
  uint32_t dwSignature;  // 0xFEEF04BD
  uint32_t dwStrucVersion;
  uint32_t dwFileVersionMS;
  uint32_t dwFileVersionLS;
  uint32_t dwProductVersionMS;
  uint32_t dwProductVersionLS;
  uint32_t dwFileFlagsMask;
  uint32_t dwFileFlags;
  uint32_t dwFileOS;
  uint32_t dwFileType;
  uint32_t dwFileSubtype;
  uint32_t dwFileDateMS;
  uint32_t dwFileDateLS;
};
static_assert(sizeof(TInfoVersionFixe) == 52);

// Raises Exception "Impossible de lire les informations de version du fichier %s\r\n%s (%d)"
// (file, system message, code) when the file cannot be read, is not an ELF file (193) or carries
// no version (1813).
TInfoVersionFixe LireInfoVersionFichier(const QString &fichier);
