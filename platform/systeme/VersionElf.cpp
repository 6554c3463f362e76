#include "platform/systeme/VersionElf.h"

#include <elf.h>

#include <cerrno>
#include <cstring>

#include <QFile>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

// The name keeps the message's identifier, and so its translations, from before the reader came
// here.
RESOURCESTRING(Version_RS_LectureImpossible_SSD,
               u"Impossible de lire les informations de version du fichier %s\r\n%s (%d)");

namespace {
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr uint32_t SignatureInfoVersion = 0xFEEF04BDu;
}  // namespace

namespace {

[[noreturn]] void EchecLecture(const QString &fichier, DWORD code) {
  throw Exception(Format(Version_RS_LectureImpossible_SSD, fichier, SysErrorMessage(code), code));
}

// Every offset and size comes from the file: each is checked against the file's length in
// unsigned arithmetic before it is added to anything, so no value, however large, can wrap or
// point outside the bytes.
struct TLecteurElf {
  QByteArray Octets;
  bool Elf64 = false;
  bool Petit = true;  // little-endian

  uint64_t Taille() const { return static_cast<uint64_t>(Octets.size()); }
  bool Dedans(uint64_t pos, uint64_t taille) const {
    return pos <= Taille() && taille <= Taille() - pos;
  }
  // 0 when the field is not inside the file.
  uint64_t Lire(uint64_t pos, unsigned taille) const {
    if (!Dedans(pos, taille)) return 0;
    const auto *o = reinterpret_cast<const uint8_t *>(Octets.constData()) + pos;
    uint64_t v = 0;
    for (unsigned i = 0; i < taille; ++i) v |= uint64_t(o[Petit ? i : taille - 1 - i]) << (8 * i);
    return v;
  }

  // Looks for the note "Velmo" type 1 in [debut, debut + taille).
  bool ChercherNote(uint64_t debut, uint64_t taille, TInfoVersionFixe &info) const {
    if (!Dedans(debut, taille)) return false;
    // Every position below stays within [debut, fin] and so within the file: no sum can wrap.
    const uint64_t fin = debut + taille;
    uint64_t p = debut;
    while (fin - p >= 12) {
      const uint64_t nomTaille = Lire(p, 4);
      const uint64_t descTaille = Lire(p + 4, 4);
      const uint64_t type = Lire(p + 8, 4);
      const uint64_t nom = p + 12;
      const uint64_t nomAligne = (nomTaille + 3) & ~uint64_t(3);
      const uint64_t descAligne = (descTaille + 3) & ~uint64_t(3);
      if (nomAligne > fin - nom || descAligne > fin - nom - nomAligne) return false;
      const uint64_t desc = nom + nomAligne;
      if (type == 1 && nomTaille == 6 && descTaille == sizeof(TInfoVersionFixe) &&
          Octets.mid(static_cast<qsizetype>(nom), 6) == QByteArray("Velmo\0", 6)) {
        uint32_t mots[13];
        for (int i = 0; i < 13; ++i) mots[i] = static_cast<uint32_t>(Lire(desc + 4 * i, 4));
        std::memcpy(&info, mots, sizeof info);
        if (info.dwSignature == SignatureInfoVersion) return true;
      }
      p = desc + descAligne;
    }
    return false;
  }

  // The table of `nombre` entries of `tailleEntree` bytes at `debut`, each large enough for the
  // fields read from it; false when any of it lies outside the file.
  bool TableDedans(uint64_t debut, uint64_t tailleEntree, uint64_t nombre,
                   uint64_t tailleLue) const {
    if (nombre == 0) return true;
    if (tailleEntree < tailleLue || tailleEntree > Taille()) return false;
    return nombre <= Taille() / tailleEntree && Dedans(debut, nombre * tailleEntree);
  }

  bool Chercher(TInfoVersionFixe &info) const {
    // Program headers first (they survive stripping), then section headers.
    const uint64_t phoff = Elf64 ? Lire(0x20, 8) : Lire(0x1C, 4);
    const uint64_t phentsize = Lire(Elf64 ? 0x36 : 0x2A, 2);
    const uint64_t phnum = Lire(Elf64 ? 0x38 : 0x2C, 2);
    if (TableDedans(phoff, phentsize, phnum, Elf64 ? 56 : 32)) {
      for (uint64_t i = 0; i < phnum; ++i) {
        const uint64_t e = phoff + i * phentsize;
        if (Lire(e, 4) != PT_NOTE) continue;
        const uint64_t off = Elf64 ? Lire(e + 8, 8) : Lire(e + 4, 4);
        const uint64_t taille = Elf64 ? Lire(e + 32, 8) : Lire(e + 16, 4);
        if (ChercherNote(off, taille, info)) return true;
      }
    }
    const uint64_t shoff = Elf64 ? Lire(0x28, 8) : Lire(0x20, 4);
    const uint64_t shentsize = Lire(Elf64 ? 0x3A : 0x2E, 2);
    const uint64_t shnum = Lire(Elf64 ? 0x3C : 0x30, 2);
    if (TableDedans(shoff, shentsize, shnum, Elf64 ? 64 : 40)) {
      for (uint64_t i = 0; i < shnum; ++i) {
        const uint64_t e = shoff + i * shentsize;
        if (Lire(e + 4, 4) != SHT_NOTE) continue;
        const uint64_t off = Elf64 ? Lire(e + 24, 8) : Lire(e + 16, 4);
        const uint64_t taille = Elf64 ? Lire(e + 32, 8) : Lire(e + 20, 4);
        if (ChercherNote(off, taille, info)) return true;
      }
    }
    return false;
  }
};

}  // namespace

TInfoVersionFixe LireInfoVersionFichier(const QString &fichier) {
  QFile f(fichier);
  if (!f.open(QIODevice::ReadOnly)) {
    const int e = errno;
    EchecLecture(fichier, e ? ErreurDepuisErrno(e) : ERROR_FILE_NOT_FOUND);
  }
  TLecteurElf elf;
  // Mapped rather than read: only the headers and the notes are touched, and a program with its
  // debug information can weigh hundreds of megabytes.
  if (uchar *vue = f.size() > 0 ? f.map(0, f.size()) : nullptr) {
    elf.Octets = QByteArray::fromRawData(reinterpret_cast<const char *>(vue),
                                         static_cast<qsizetype>(f.size()));
  } else {
    elf.Octets = f.readAll();
    if (f.error() != QFileDevice::NoError)
      EchecLecture(fichier, ErreurDepuisErrno(errno ? errno : EIO));
  }
  const QByteArray &o = elf.Octets;
  if (o.size() < 52 ||
      !o.startsWith("\x7F"
                    "ELF") ||
      (o[4] != ELFCLASS32 && o[4] != ELFCLASS64) || (o[5] != ELFDATA2LSB && o[5] != ELFDATA2MSB))
    EchecLecture(fichier, ERROR_BAD_EXE_FORMAT);
  elf.Elf64 = o[4] == ELFCLASS64;
  elf.Petit = o[5] == ELFDATA2LSB;
  TInfoVersionFixe info{};
  if (!elf.Chercher(info)) EchecLecture(fichier, ERROR_RESOURCE_TYPE_NOT_FOUND);
  return info;
}
