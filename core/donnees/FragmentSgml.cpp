/*
 * Rewrites text fragments: escapes and entity references in both directions, line breaks, and
 * wrapping at a width. The routines keep no state and return a new string, leaving their input
 * alone. The entity table passed in gives names and characters for decoding, and entities for what
 * an encoding loses. In both directions the order of the replacements matters, because the
 * ampersand that starts a reference is itself a character to be replaced.
 */
#include "core/donnees/FragmentSgml.h"

#include <QHash>
#include <vector>

#include "core/donnees/EntitesSgml.h"
#include "core/texte/Encodage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(FragmentSgml_RS_EntiteNonTerminee_S,
               u"Une entité n'est pas terminée dans la chaîne \"%0:s\".");
RESOURCESTRING(FragmentSgml_RS_ErreurUcs4, u"Erreur de conversion UTF-16 vers UCS-4.");

QString TexteFinDeLigne(TTextLineBreakStyle style) {
  return style == TTextLineBreakStyle::tlbsCRLF ? QStringLiteral("\r\n") : QStringLiteral("\n");
}

QString EchapperSgml(const QString &texte, bool avecGuillemets) {
  QString r = texte;
  // Going first keeps the ampersands added below from being escaped again; done last, "<" would
  // end as "&amp;lt;".
  r.replace(u'&', QStringLiteral("&amp;"));
  r.replace(u'<', QStringLiteral("&lt;"));
  r.replace(u'>', QStringLiteral("&gt;"));
  if (avecGuillemets) r.replace(u'"', QStringLiteral("&quot;"));
  return r;
}

QString DesechapperSgml(const QString &texte, bool avecGuillemets) {
  QString r = texte;
  if (avecGuillemets) r.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
  r.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
  r.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
  // Going last means "&amp;lt;" gives the text "&lt;"; done first, the line above would turn it
  // into "<".
  r.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  return r;
}

// Works in two passes: collect and look up the distinct names, then replace each name throughout
// the text. Since each "&" is paired with the next ";", a bare ampersand raises as well: "a & b"
// is unterminated, and "a & b;" looks up the name " b".
QString DecoderEntitesSgml(const QString &texte, const TEntitesSgml &entites,
                           bool seulementAuDela127) {
  // Names in order of first appearance, with the character each decodes to.
  std::vector<std::pair<QString, QString>> decodages;
  QHash<QString, bool> vus;
  qsizetype p = texte.indexOf(u'&');
  while (p >= 0) {
    const qsizetype fin = texte.indexOf(u';', p + 1);
    if (fin < 0) throw Exception(Format(FragmentSgml_RS_EntiteNonTerminee_S, texte));
    const QString nom = texte.mid(p + 1, fin - p - 1);
    if (!vus.contains(nom)) {
      vus.insert(nom, true);
      // The lookup comes before the filter, so an unknown name raises even when seulementAuDela127
      // is set.
      const ComPtr<IEntiteSgml> e = entites.ChercherEntiteParNom(nom);
      if (!(seulementAuDela127 && e->Caractere() < 128)) decodages.emplace_back(nom, e->Chaine());
    }
    p = texte.indexOf(u'&', fin + 1);
  }
  if (decodages.empty()) return texte;
  QString r = texte;
  bool esperluettes = false;
  for (const auto &[nom, chaine] : decodages) {
    // Put off until the other names are done: an "&" produced now could join the text after it and
    // be decoded a second time.
    if (chaine == u"&") {
      esperluettes = true;
      continue;
    }
    r.replace(u'&' + nom + u';', chaine);
  }
  if (esperluettes) {
    // Other spellings of the ampersand are first brought to "&amp;", so that one final pass
    // decodes them all. "&#38;amp;" becomes "&amp;amp;", then "&amp;"; replacing "&#38;" by "&"
    // directly would let the last pass reduce it to "&".
    for (const auto &[nom, chaine] : decodages)
      if (chaine == u"&" && nom != u"amp") r.replace(u'&' + nom + u';', QStringLiteral("&amp;"));
    r.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  }
  return r;
}

namespace {
// Code points, a lone surrogate counting as itself.
std::vector<uint32_t> PointsDeCode(const QString &s) {
  std::vector<uint32_t> r;
  r.reserve(static_cast<size_t>(s.size()));
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char16_t c = s[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < s.size() &&
        QChar::isLowSurrogate(s[i + 1].unicode())) {
      r.push_back(QChar::surrogateToUcs4(c, s[i + 1].unicode()));
      ++i;
    } else {
      r.push_back(c);
    }
  }
  return r;
}

// Gives back the exact UTF-16 units that PointsDeCode read, a lone surrogate included, so the
// replacement finds them in the text.
QString TexteDePoint(uint32_t c) {
  if (c > 0xFFFF) {
    const char32_t u = c;
    return QString::fromUcs4(&u, 1);
  }
  return QString(QChar(static_cast<char16_t>(c)));
}
}  // namespace

// Finds losses by encoding, decoding and comparing. Each turn replaces every occurrence of the
// first differing character, then tries again until the round trip changes nothing. If "€" in "5
// €" comes back as "?", the texts differ at index 2 and an unnamed "€" becomes "&#8364;".
QString EncoderCaracteresHorsEncodage(const QString &texte, const TEncoding *encodage,
                                      const TEntitesSgml &entites) {
  QString r = texte;
  while (true) {
    const QString allerRetour = encodage->GetString(encodage->GetBytes(r));
    if (allerRetour == r) return r;
    // Compared by code point so that a surrogate pair is replaced as one character.
    const std::vector<uint32_t> a = PointsDeCode(r), b = PointsDeCode(allerRetour);
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    // The round trip only added characters after the end of r, so there is none in r to replace.
    if (i >= a.size()) throw Exception(LoadResString(FragmentSgml_RS_ErreurUcs4));
    const QString avant = r;
    r.replace(TexteDePoint(a[i]), entites.ChercherEntiteParCaractere(a[i])->Entite());
    // An encoding that cannot carry the entity itself would loop for ever.
    if (r == avant) throw Exception(LoadResString(FragmentSgml_RS_ErreurUcs4));
  }
}

QString NormaliserFinsDeLigne(const QString &texte, TTextLineBreakStyle style) {
  const QString fin = TexteFinDeLigne(style);
  QString r;
  r.reserve(texte.size());
  for (qsizetype i = 0; i < texte.size(); ++i) {
    const QChar c = texte[i];
    if (c == u'\r') {
      // Skips the LF of a CR LF pair, which would otherwise count as a second break.
      if (i + 1 < texte.size() && texte[i + 1] == u'\n') ++i;
      r += fin;
    } else if (c == u'\n') {
      r += fin;
    } else {
      r += c;
    }
  }
  return r;
}

QString NormaliserFinsDeLigne(const QString &texte) {
  return NormaliserFinsDeLigne(texte, DefaultTextLineBreakStyle);
}

namespace {
// Wraps a text that holds no line break.
void CouperSansFin(QStringView texte, const QString &finDeLigne, int largeur, QString &r) {
  while (texte.size() > largeur) {
    qsizetype coupe = largeur;  // hard cut
    for (qsizetype j = largeur - 1; j >= 0; --j)
      if (texte[j] == u' ') {
        coupe = j + 1;
        break;
      }
    r += texte.left(coupe);
    r += finDeLigne;
    texte = texte.mid(coupe);
  }
  r += texte;
}
}  // namespace

QString CouperLignes(const QString &texte, const QString &finDeLigne, int largeur) {
  if (texte.size() <= largeur) return texte;
  // Both cases would loop for ever: a zero width cuts nothing off, and an empty break is found at
  // position 0 each time.
  if (largeur <= 0 || finDeLigne.isEmpty()) return texte;  // nothing sensible to cut at
  QString r;
  QStringView reste(texte);
  while (true) {
    // Only finDeLigne counts as an existing break; the width starts afresh after it, and other
    // break characters are wrapped like text.
    const qsizetype p = reste.indexOf(finDeLigne);
    if (p < 0) {
      CouperSansFin(reste, finDeLigne, largeur, r);
      return r;
    }
    CouperSansFin(reste.left(p), finDeLigne, largeur, r);
    r += finDeLigne;
    reste = reste.mid(p + finDeLigne.size());
  }
}

QString CouperLignes(const QString &texte, int largeur) {
  return CouperLignes(texte, TexteFinDeLigne(DefaultTextLineBreakStyle), largeur);
}
