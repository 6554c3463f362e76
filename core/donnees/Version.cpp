/*
 * Moves version numbers between a list of 32-bit values and its byte, dotted text and XML forms,
 * and reads them from program files. Every form works on Numeros, whose length matters: 1.2 and
 * 1.2.0 are different versions unless EnleverZerosALaFin is applied first. Malformed input is
 * rejected as a whole, by an exception or a false result, so a caller never receives half a
 * version. The running program's own version is read through VersionFichier and then kept.
 */
#include "core/donnees/Version.h"

#include <mutex>

#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ProcessusCourant.h"
#include "platform/base/ResourceString.h"
#include "platform/xml/Dom.h"

RESOURCESTRING(Version_RS_NumerosInvalides, u"Numéros de version invalides.");
RESOURCESTRING(Version_RS_VersionIncorrecte_S, u"'%s' n'est pas un numéro de version correct");

TypeVersion::TypeVersion(const TypeVersion &version, int nombreNumeros) {
  // A negative count is taken as zero and gives the empty version. From 1.2.3, a count of 2 gives
  // 1.2 and a count of 5 gives 1.2.3.0.0.
  Numeros.assign(static_cast<size_t>(std::max(nombreNumeros, 0)), 0);
  for (size_t i = 0; i < Numeros.size() && i < version.Numeros.size(); ++i)
    Numeros[i] = version.Numeros[i];
}

QByteArray TypeVersion::EnOctets() const {
  QByteArray r;
  if (Numeros.empty()) return r;
  // A leading byte of 255 announces the long form, so the first number must stay below it, while
  // later ones may reach it. 1.2.255 takes the three bytes 01 02 FF; 255.1 takes nine, FF 00 00 00
  // FF 00 00 00 01.
  bool court = Numeros[0] < 255;
  for (size_t i = 1; court && i < Numeros.size(); ++i) court = Numeros[i] <= 255;
  if (court) {
    for (uint32_t n : Numeros) r.append(static_cast<char>(n));
    return r;
  }
  r.append(static_cast<char>(0xFF));
  for (uint32_t n : Numeros) {
    // Each cast keeps the low eight bits, so the shifts pick out the four bytes from the most
    // significant down.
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
  // After the marker the bytes must form whole groups of four. A lone 255 passes this test and
  // gives the empty version.
  if ((octets.size() - 1) % 4 != 0) throw Exception(LoadResString(Version_RS_NumerosInvalides));
  // Each byte is widened to uint32_t before the shift; as a plain int, a byte of 128 or more
  // shifted by 24 would reach the sign bit.
  for (qsizetype i = 1; i < octets.size(); i += 4)
    v.Numeros.push_back((uint32_t(o[i]) << 24) | (uint32_t(o[i + 1]) << 16) |
                        (uint32_t(o[i + 2]) << 8) | uint32_t(o[i + 3]));
  return v;
}

QString TypeVersion::EnChaine(const QString &separateur, int commencerA) const {
  QString r;
  // A negative start counts as 0 and a start past the end gives an empty text. For 1.2.3, starting
  // at 1 gives "2.3".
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
  // split keeps empty pieces, so "1..2" and "1." fail in the conversion instead of losing a
  // number.
  for (const QString &morceau : t.split(u'.')) {
    bool ok = false;
    const qulonglong n = morceau.toULongLong(&ok);
    // The bound is needed because the conversion works on 64 bits, and the cast below would
    // otherwise wrap 4294967296 to 0.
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

// The first difference decides, compared as numbers, so 1.10 comes after 1.9. When one list is the
// start of the other, the shorter comes first: 1.2 is below 1.2.0.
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

// A version made only of zeros becomes the empty version.
TypeVersion TypeVersion::EnleverZerosALaFin() const {
  TypeVersion v = *this;
  while (!v.Numeros.empty() && v.Numeros.back() == 0) v.Numeros.pop_back();
  return v;
}

TDomNode TypeVersion::SerialiserDansXml(const TDomNode &noeud) const {
  TDomNode parent = noeud;
  for (TDomNode f = parent.FirstChild(); f; f = f.NextSibling()) {
    if (f.NodeType() == TTypeNoeudDom::Element && f.NodeName() == u"TypeVersion") {
      // Only the first match is removed, and the loop ends at once because f is no longer among
      // the siblings it would step through. The new element is appended last, whatever the place
      // of the old one.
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
      // Other nodes inside the element are ignored. An element without any "Numero" gives the same
      // empty version as no element at all.
      if (n.NodeType() != TTypeNoeudDom::Element || n.NodeName() != u"Numero") continue;
      bool ok = false;
      const qulonglong valeur = n.Text().trimmed().toULongLong(&ok);
      if (!ok || valeur > 0xFFFFFFFFull)
        throw EConvertError(Format(Version_RS_VersionIncorrecte_S, n.Text()));
      v.Numeros.push_back(static_cast<uint32_t>(valeur));
    }
    // Later "TypeVersion" siblings are ignored, matching the single one that SerialiserDansXml
    // replaces.
    break;
  }
  return v;
}

bool EstVersionMarquee(const TypeVersion &version) {
  return version.Numeros.size() == 4 && version.Numeros[3] >= 128;
}

TypeVersion VersionFichier(const QString &fichier) {
  const TInfoVersionFixe info = LireInfoVersionFichier(fichier);
  // Each 32-bit part packs two 16-bit numbers: 0x00010002 gives 1 then 2. Trailing zeros are kept,
  // so the result always has four numbers.
  return TypeVersion{info.dwFileVersionMS >> 16, info.dwFileVersionMS & 0xFFFF,
                     info.dwFileVersionLS >> 16, info.dwFileVersionLS & 0xFFFF};
}

TypeVersion VersionModule(void *module) {
  return VersionFichier(CheminModule(module));
}

TypeVersion VersionProgramme() {
  static std::once_flag once;
  static TypeVersion version;
  // Threads arriving during the first read wait for it to finish. If the read raises, the flag
  // stays unset and the next call tries again.
  std::call_once(once, [] { version = VersionFichier(CheminModule()); });
  return version;
}

bool EstProgramme64Bits() {
  // The pointer size reflects how this program was built, not what the machine could run.
  return sizeof(void *) == 8;
}

bool EstProcessusWow64() {
  return false;
}
