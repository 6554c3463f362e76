/*
 * Looks up SGML entities by character code or by name. AjouterEntite files each predefined entity
 * in two dictionaries, and the constructors call it with the standard names. A search by character
 * falls back on a new entity when none is filed, while a search by name can fail. A name starting
 * with # is read as a number and goes on to the search by character.
 */
#include "core/donnees/EntitesSgml.h"

#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(EntitesSgml_RS_EntiteInconnue_S, u"L'entité '%s' est inconnue");

namespace {
// Above 0xFFFF a character needs two UTF-16 units, which fromUcs4 makes; a code past the last
// Unicode one becomes the replacement character.
QString TexteCaractere(uint32_t c) {
  if (c > 0x10FFFF) return QString(QChar(QChar::ReplacementCharacter));
  if (c > 0xFFFF) {
    const char32_t u = c;
    return QString::fromUcs4(&u, 1);
  }
  return QString(QChar(static_cast<char16_t>(c)));
}

// The class library's reading of an unsigned integer: decimal, or hexadecimal after "$", "x",
// "X", "0x" or "0X".
bool LireEntier(const QString &texte, uint32_t &valeur) {
  QString t = texte;
  int base = 10;
  if (t.startsWith(u'$')) {
    t.remove(0, 1);
    base = 16;
  } else if (t.startsWith(u"0x", Qt::CaseInsensitive)) {
    t.remove(0, 2);
    base = 16;
  } else if (t.startsWith(u'x', Qt::CaseInsensitive)) {
    t.remove(0, 1);
    base = 16;
  }
  if (t.isEmpty()) return false;
  // toULongLong would also take a sign or surrounding spaces, so each character is checked first.
  for (QChar ch : t)
    if (!(base == 16 ? isxdigit(ch.unicode()) && ch.unicode() < 128
                     : ch.isDigit() && ch.unicode() < 128))
      return false;
  bool ok = false;
  const qulonglong v = t.toULongLong(&ok, base);
  // Read in 64 bits, 4294967296 is refused here instead of wrapping to 0.
  if (!ok || v > 0xFFFFFFFFull) return false;
  valeur = static_cast<uint32_t>(v);
  return true;
}
}  // namespace

TEntiteSgml::TEntiteSgml(uint32_t caractere, const QString &nom)
    : TObjetInterfacable(true),
      FCaractere(caractere),
      FChaine(TexteCaractere(caractere)),
      FEntiteNumerique(QStringLiteral("&#") + QString::number(caractere) + u';') {
  FEntite = nom.isEmpty() ? FEntiteNumerique : u'&' + nom + u';';
}

TEntitesSgml::TEntitesSgml() {
  AjouterEntite(34, QStringLiteral("quot"));
  AjouterEntite(38, QStringLiteral("amp"));
  AjouterEntite(60, QStringLiteral("lt"));
  AjouterEntite(62, QStringLiteral("gt"));
}

void TEntitesSgml::AjouterEntite(uint32_t caractere, const QString &nom) {
  ComPtr<IEntiteSgml> e = CreerInterface<IEntiteSgml, TEntiteSgml>(caractere, nom);
  // Both dictionaries share one object. Filing a character again replaces its entry here, but its
  // earlier name still finds the earlier object.
  FDictParCaractere[caractere] = e;
  FDictParNom.insert(nom, e);
}

ComPtr<IEntiteSgml> TEntitesSgml::ChercherEntiteParCaractere(uint32_t caractere) const {
  const auto it = FDictParCaractere.find(caractere);
  if (it != FDictParCaractere.end()) return it->second;
  return CreerInterface<IEntiteSgml, TEntiteSgml>(caractere);
}

bool TEntitesSgml::TryChercherEntiteParNom(const QString &nom, ComPtr<IEntiteSgml> &entite) const {
  if (nom.startsWith(u'#')) {
    uint32_t c = 0;
    // Both #38 and #x26 give 38, and so the entity filed as amp.
    if (!LireEntier(nom.mid(1), c)) return false;
    entite = ChercherEntiteParCaractere(c);
    return true;
  }
  const auto it = FDictParNom.constFind(nom);
  if (it == FDictParNom.constEnd()) return false;
  entite = it.value();
  return true;
}

ComPtr<IEntiteSgml> TEntitesSgml::ChercherEntiteParNom(const QString &nom) const {
  ComPtr<IEntiteSgml> e;
  if (!TryChercherEntiteParNom(nom, e))
    throw Exception(Format(EntitesSgml_RS_EntiteInconnue_S, nom));
  return e;
}

TEntitesXml::TEntitesXml() {
  AjouterEntite(39, QStringLiteral("apos"));
}
