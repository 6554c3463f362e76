#include "core/donnees/Version.h"

#include <elf.h>

#include <cstring>
#include <mutex>

#include <QFile>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ProcessusCourant.h"
#include "platform/base/ResourceString.h"
#include "platform/xml/Dom.h"

RESOURCESTRING(Version_RS_NumerosInvalides, u"Numéros de version invalides.");
RESOURCESTRING(Version_RS_LectureImpossible_SSD,
               u"Impossible de lire les informations de version du fichier %s\r\n%s (%d)");
RESOURCESTRING(Version_RS_VersionIncorrecte_S, u"'%s' n'est pas un numéro de version correct");

namespace {
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr uint32_t SignatureInfoVersion = 0xFEEF04BDu;
}  // namespace

TypeVersion::TypeVersion(const TypeVersion &version, int nombreNumeros) {
  Numeros.assign(static_cast<size_t>(std::max(nombreNumeros, 0)), 0);
  for (size_t i = 0; i < Numeros.size() && i < version.Numeros.size(); ++i)
    Numeros[i] = version.Numeros[i];
}

QByteArray TypeVersion::EnOctets() const {
  QByteArray r;
  if (Numeros.empty()) return r;
  bool court = Numeros[0] < 255;
  for (size_t i = 1; court && i < Numeros.size(); ++i) court = Numeros[i] <= 255;
  if (court) {
    for (uint32_t n : Numeros) r.append(static_cast<char>(n));
    return r;
  }
  r.append(static_cast<char>(0xFF));
  for (uint32_t n : Numeros) {
    r.append(static_cast<char>(n >> 24));
    r.append(static_cast<char>(n >> 16));
    r.append(static_cast<char>(n >> 8));
    r.append(static_cast<char>(n));
  }
  return r;
}

TypeVersion TypeVersion::DepuisOctets(const QByteArray &octets) {
  TypeVersion v;
  if (octets.isEmpty()) return v;
  const auto *o = reinterpret_cast<const uint8_t *>(octets.constData());
  if (o[0] != 0xFF) {
    v.Numeros.assign(o, o + octets.size());
    return v;
  }
  if ((octets.size() - 1) % 4 != 0) throw Exception(LoadResString(Version_RS_NumerosInvalides));
  for (qsizetype i = 1; i < octets.size(); i += 4)
    v.Numeros.push_back((uint32_t(o[i]) << 24) | (uint32_t(o[i + 1]) << 16) |
                        (uint32_t(o[i + 2]) << 8) | uint32_t(o[i + 3]));
  return v;
}

QString TypeVersion::EnChaine(const QString &separateur, int commencerA) const {
  QString r;
  for (size_t i = static_cast<size_t>(std::max(commencerA, 0)); i < Numeros.size(); ++i) {
    if (!r.isEmpty() || i > static_cast<size_t>(std::max(commencerA, 0))) r += separateur;
    r += QString::number(Numeros[i]);
  }
  return r;
}

bool TypeVersion::TryDepuisChaine(const QString &texte, TypeVersion &version) {
  const QString t = texte.trimmed();
  if (t.isEmpty()) return false;
  std::vector<uint32_t> numeros;
  for (const QString &morceau : t.split(u'.')) {
    bool ok = false;
    const qulonglong n = morceau.toULongLong(&ok);
    if (!ok || n > 0xFFFFFFFFull || morceau.startsWith(u'+') || morceau.startsWith(u'-'))
      return false;
    numeros.push_back(static_cast<uint32_t>(n));
  }
  version.Numeros = std::move(numeros);
  return true;
}

TypeVersion TypeVersion::DepuisChaine(const QString &texte) {
  TypeVersion v;
  if (!TryDepuisChaine(texte, v))
    throw EConvertError(Format(Version_RS_VersionIncorrecte_S, texte));
  return v;
}

int TypeVersion::ComparerNumeros(const std::vector<uint32_t> &gauche,
                                 const std::vector<uint32_t> &droite) {
  const size_t n = std::min(gauche.size(), droite.size());
  for (size_t i = 0; i < n; ++i)
    if (gauche[i] != droite[i]) return gauche[i] < droite[i] ? -1 : 1;
  if (gauche.size() == droite.size()) return 0;
  return gauche.size() < droite.size() ? -1 : 1;
}

int TypeVersion::Comparer(const TypeVersion &gauche, const TypeVersion &droite) {
  return ComparerNumeros(gauche.Numeros, droite.Numeros);
}

TypeVersion TypeVersion::EnleverZerosALaFin() const {
  TypeVersion v = *this;
  while (!v.Numeros.empty() && v.Numeros.back() == 0) v.Numeros.pop_back();
  return v;
}

TDomNode TypeVersion::SerialiserDansXml(const TDomNode &noeud) const {
  TDomNode parent = noeud;
  for (TDomNode f = parent.FirstChild(); f; f = f.NextSibling()) {
    if (f.NodeType() == TTypeNoeudDom::Element && f.NodeName() == u"TypeVersion") {
      parent.RemoveChild(f);
      break;
    }
  }
  TDomDocument doc = parent.NodeType() == TTypeNoeudDom::Document ? parent.OwnerDocument()
                                                                  : parent.OwnerDocument();
  TDomNode element = parent.AppendChild(doc.CreateElement(QStringLiteral("TypeVersion")));
  for (uint32_t n : Numeros) {
    TDomNode numero = element.AppendChild(doc.CreateElement(QStringLiteral("Numero")));
    numero.SetText(QString::number(n));
  }
  return element;
}

TypeVersion TypeVersion::DeserialiserDepuisXml(const TDomNode &noeud) {
  TypeVersion v;
  for (TDomNode f = noeud.FirstChild(); f; f = f.NextSibling()) {
    if (f.NodeType() != TTypeNoeudDom::Element || f.NodeName() != u"TypeVersion") continue;
    for (TDomNode n = f.FirstChild(); n; n = n.NextSibling()) {
      if (n.NodeType() != TTypeNoeudDom::Element || n.NodeName() != u"Numero") continue;
      bool ok = false;
      const qulonglong valeur = n.Text().trimmed().toULongLong(&ok);
      if (!ok || valeur > 0xFFFFFFFFull)
        throw EConvertError(Format(Version_RS_VersionIncorrecte_S, n.Text()));
      v.Numeros.push_back(static_cast<uint32_t>(valeur));
    }
    break;
  }
  return v;
}

bool EstVersionMarquee(const TypeVersion &version) {
  return version.Numeros.size() == 4 && version.Numeros[3] >= 128;
}

// ---------------------------------------------------------------------------------------------
// The version a file carries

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

TypeVersion VersionFichier(const QString &fichier) {
  const TInfoVersionFixe info = LireInfoVersionFichier(fichier);
  return TypeVersion{info.dwFileVersionMS >> 16, info.dwFileVersionMS & 0xFFFF,
                     info.dwFileVersionLS >> 16, info.dwFileVersionLS & 0xFFFF};
}

TypeVersion VersionModule(void *module) {
  return VersionFichier(CheminModule(module));
}

TypeVersion VersionProgramme() {
  static std::once_flag once;
  static TypeVersion version;
  std::call_once(once, [] { version = VersionFichier(CheminModule()); });
  return version;
}

bool EstProgramme64Bits() {
  return sizeof(void *) == 8;
}

bool EstProcessusWow64() {
  return false;
}
