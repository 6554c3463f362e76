/*
 * Implements the shared text helpers as free functions that work on UTF-16 code units and keep no
 * state between calls. Search routines translate between the callers' 1-based positions and Qt's
 * 0-based ones, with 0 left to mean not found. Case-insensitive prefix and suffix tests go through
 * the locale comparison, while the containment test compares upper-cased copies. Larger operations
 * are built from smaller ones: cleaning a file name chains ligature expansion, accent removal and
 * the encoding restriction.
 */
#include "core/texte/Chaine.h"

#include "core/texte/ComparaisonLocale.h"
#include "core/texte/Encodage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(Chaine_RS_ChaineTronquee, u"Chaîne de caractères tronquée");

namespace {

// Maps one code point at a time inside a copy, so positions found in the result are also valid in
// the source. AConvertir takes and returns a full code point; unpaired surrogates are left as they
// are.
template <class F>
QString ChangerCasse(const QString &AChaine, F AConvertir) {
  QString r = AChaine;
  // The non-const data() detaches the copy, so writing through d leaves the caller's text
  // unchanged.
  QChar *d = r.data();
  const qsizetype n = r.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = d[i];
    if (c.isHighSurrogate() && i + 1 < n && d[i + 1].isLowSurrogate()) {
      const char32_t cp = AConvertir(QChar::surrogateToUcs4(c, d[i + 1]));
      // A pair is rewritten only if the result still needs two units: U+10428 (D801 DC28) becomes
      // U+10400 (D801 DC00). A shorter result would change the length, so the original pair stays.
      if (QChar::requiresSurrogates(cp)) {
        d[i] = QChar::highSurrogate(cp);
        d[i + 1] = QChar::lowSurrogate(cp);
      }
      // Skips the low half, already handled with its high half.
      ++i;
    } else if (!c.isSurrogate()) {
      const char32_t cp = AConvertir(c.unicode());
      if (!QChar::requiresSurrogates(cp)) d[i] = QChar(char16_t(cp));
    }
  }
  return r;
}

// Windows treats the expansion of these characters as ligatures; the compatibility
// decompositions do not cover the first ones.
struct TLigature {
  char16_t Caractere;
  const char16_t *Developpement;
};
constexpr TLigature kLigatures[] = {
    {u'\u00C6', u"AE"},      {u'\u00E6', u"ae"},      {u'\u0152', u"OE"},  {u'\u0153', u"oe"},
    {u'\u00DF', u"ss"},      {u'\u0132', u"IJ"},      {u'\u0133', u"ij"},  {u'\u01C4', u"D\u017D"},
    {u'\u01C5', u"D\u017E"}, {u'\u01C6', u"d\u017E"}, {u'\u01C7', u"LJ"},  {u'\u01C8', u"Lj"},
    {u'\u01C9', u"lj"},      {u'\u01CA', u"NJ"},      {u'\u01CB', u"Nj"},  {u'\u01CC', u"nj"},
    {u'\u01F1', u"DZ"},      {u'\u01F2', u"Dz"},      {u'\u01F3', u"dz"},  {u'\uFB00', u"ff"},
    {u'\uFB01', u"fi"},      {u'\uFB02', u"fl"},      {u'\uFB03', u"ffi"}, {u'\uFB04', u"ffl"},
    {u'\uFB05', u"st"},      {u'\uFB06', u"st"},
};

bool EstBlanc(QChar c) {
  return c.unicode() <= 0x20;
}

}  // namespace

QString AnsiUpperCase(const QString &AChaine) {
  return ChangerCasse(AChaine, [](char32_t c) { return QChar::toUpper(c); });
}

QString AnsiLowerCase(const QString &AChaine) {
  return ChangerCasse(AChaine, [](char32_t c) { return QChar::toLower(c); });
}

QString Trim(const QString &AChaine) {
  qsizetype debut = 0, fin = AChaine.size();
  while (debut < fin && EstBlanc(AChaine[debut])) ++debut;
  while (fin > debut && EstBlanc(AChaine[fin - 1])) --fin;
  // Returning the argument itself shares its buffer and avoids a copy when there is nothing to
  // trim.
  if (debut == 0 && fin == AChaine.size()) return AChaine;
  return AChaine.mid(debut, fin - debut);
}

bool ContientTexte(const QString &AChaine, const QString &ASousChaine) {
  // Needed because Qt's contains() answers true for an empty text.
  if (ASousChaine.isEmpty()) return false;
  return AnsiUpperCase(AChaine).contains(AnsiUpperCase(ASousChaine));
}

bool CommenceParTexte(const QString &APrefixe, const QString &AChaine) {
  if (AChaine.size() < APrefixe.size()) return false;
  // Both sides have the same number of code units, so a prefix "é" does not match a text that
  // begins with "e" followed by a combining accent. An empty prefix compares two empty texts and
  // matches.
  return ComparerChainesLocale(AChaine.left(APrefixe.size()), APrefixe, NORM_IGNORECASE) == 0;
}

bool CommencePar(const QString &APrefixe, const QString &AChaine) {
  return AChaine.startsWith(APrefixe);
}

bool FinitPar(const QString &ASuffixe, const QString &AChaine) {
  const qsizetype n = ASuffixe.size();
  if (n == 0 || n > AChaine.size()) return false;
  const qsizetype debut = AChaine.size() - n;
  if (debut > 0 && AChaine[debut].isLowSurrogate() && AChaine[debut - 1].isHighSurrogate())
    return false;
  return QStringView(AChaine).sliced(debut) == ASuffixe;
}

bool FinitParTexte(const QString &ASuffixe, const QString &AChaine) {
  if (ASuffixe.isEmpty()) return true;
  if (ASuffixe.size() > AChaine.size()) return false;
  return ComparerChainesLocale(AChaine.right(ASuffixe.size()), ASuffixe, NORM_IGNORECASE) == 0;
}

QString Gauche(const QString &AChaine, int ANombre) {
  if (ANombre <= 0) return QString();
  return AChaine.left(ANombre);
}

QString SousChaine(const QString &AChaine, int ADebut, int ACompte) {
  if (ADebut < 1) ADebut = 1;
  if (ACompte <= 0 || ADebut > AChaine.size()) return QString();
  // mid() stops at the end of the text: from "abcdef", start 5 and count 10 give "ef". A start
  // raised to 1 does not shorten the count, so start -2 and count 3 give "abc".
  return AChaine.mid(ADebut - 1, ACompte);
}

int PositionDe(const QString &ASousChaine, const QString &AChaine, int ADepart) {
  if (ASousChaine.isEmpty() || ADepart < 1 || ADepart > AChaine.size()) return 0;
  // indexOf() returns -1 when nothing is found, which the added 1 turns into 0.
  return int(AChaine.indexOf(ASousChaine, ADepart - 1)) + 1;
}

int DernierePosition(const QString &ASousChaine, const QString &AChaine, int ADepart) {
  if (ASousChaine.isEmpty() || ASousChaine.size() > AChaine.size()) return 0;
  // The last index where the whole text still fits; the size test above keeps it from being
  // negative, which lastIndexOf() would count from the end. For "ab" in "abcab" it is 3, giving
  // position 4; with ADepart 3 it drops to 2 and the result is 1.
  qsizetype depuis = AChaine.size() - ASousChaine.size();
  if (ADepart > 0 && ADepart - 1 < depuis) depuis = ADepart - 1;
  return int(AChaine.lastIndexOf(ASousChaine, depuis)) + 1;
}

bool CaractereDansChaine(QChar ACaractere, const QString &AChaine) {
  return AChaine.contains(ACaractere);
}

void SupprimerCaracteres(QString &AChaine, const QString &ACaracteres) {
  if (ACaracteres.isEmpty() || AChaine.isEmpty()) return;
  AChaine.removeIf([&](QChar c) { return ACaracteres.contains(c); });
}

void AjouterAvecSeparateur(QString &AChaine, const QString &AAjout, const QString &ASeparateur) {
  // Looks only at the accumulated text, so an empty first element leaves no trace: adding "" and
  // then "a" gives "a" without a separator.
  if (!AChaine.isEmpty()) AChaine += ASeparateur;
  AChaine += AAjout;
}

void AjouterLigne(QString &AChaine, const QString &ALigne) {
  AjouterAvecSeparateur(AChaine, ALigne, QStringLiteral("\r\n"));
}

void ExtrairePremierElement(QString &AChaine, QChar ASeparateur, QString &AElement) {
  const qsizetype p = AChaine.indexOf(ASeparateur);
  if (p < 0) {
    // "a" and "a;" both end with element "a" and an empty remainder, so a caller cannot tell
    // afterwards whether the separator was there.
    AElement = AChaine;
    AChaine.clear();
  } else {
    AElement = AChaine.left(p);
    AChaine.remove(0, p + 1);
  }
}

QStringList Decouper(const QString &AChaine, const QString &ASeparateur, int AMaximum,
                     bool ASupprimerBlancs) {
  QStringList r;
  if (AMaximum == 0) return r;
  auto ajouter = [&](const QString &s) { r.append(ASupprimerBlancs ? Trim(s) : s); };
  qsizetype debut = 0;
  // An empty separator would match at debut forever without advancing; the whole text becomes a
  // single piece instead.
  if (!ASeparateur.isEmpty()) {
    for (;;) {
      // Stops with one place left, which the remainder takes: "a;b;c" with a maximum of 2 gives
      // "a" and "b;c".
      if (AMaximum > 0 && r.size() == AMaximum - 1) break;
      const qsizetype p = AChaine.indexOf(ASeparateur, debut);
      if (p < 0) break;
      ajouter(AChaine.mid(debut, p - debut));
      debut = p + ASeparateur.size();
    }
  }
  ajouter(AChaine.mid(debut));
  return r;
}

QString TableauChainesEnChaine(const QStringList &ATableau, QChar ASeparateur, QChar AEchappement) {
  QString r;
  for (const QString &e : ATableau) {
    for (QChar c : e) {
      if (c == ASeparateur || c == AEchappement) r += AEchappement;
      r += c;
    }
    // The closing separator tells an empty list, "", from a list of one empty element, ";". With
    // ";" and "\", the elements "a;b" and "c" give "a\;b;c;".
    r += ASeparateur;
  }
  return r;
}

QStringList ChaineEnTableauChaines(const QString &AChaine, QChar ASeparateur, QChar AEchappement) {
  QStringList r;
  QString courant;
  bool enCours = false;  // characters read since the last separator
  for (qsizetype i = 0; i < AChaine.size(); ++i) {
    const QChar c = AChaine[i];
    if (c == AEchappement) {
      if (i + 1 >= AChaine.size()) throw Exception(Chaine_RS_ChaineTronquee);
      // Takes the next character literally, even a separator or another escape, so it neither ends
      // the element nor escapes anything.
      courant += AChaine[++i];
      enCours = true;
    } else if (c == ASeparateur) {
      r.append(courant);
      courant.clear();
      enCours = false;
    } else {
      courant += c;
      enCours = true;
    }
  }
  // Each element must be closed: "a;" gives one element, "a;b" raises, and an empty text gives an
  // empty list.
  if (enCours) throw Exception(Chaine_RS_ChaineTronquee);
  return r;
}

QString SupprimerAccents(const QString &AChaine) {
  // Decomposition splits "é" into "e" and U+0301, so the mark can be removed by itself. The
  // cedilla, U+0327, is in the range too, so "ç" becomes "c".
  QString d = AChaine.normalized(QString::NormalizationForm_D);
  d.removeIf([](QChar c) { return c.unicode() >= 0x0300 && c.unicode() <= 0x036F; });
  return d.normalized(QString::NormalizationForm_C);
}

QString DevelopperLigatures(const QString &AChaine) {
  QString r;
  r.reserve(AChaine.size());
  for (QChar c : AChaine) {
    const TLigature *trouvee = nullptr;
    for (const TLigature &l : kLigatures)
      if (l.Caractere == c.unicode()) {
        trouvee = &l;
        break;
      }
    if (trouvee)
      r += QString::fromUtf16(trouvee->Developpement);
    else
      r += c;
  }
  return r;
}

QString RestreindreAEncodage(const QString &AChaine, const TEncoding *AEncodage) {
  // A null encoding means no restriction.
  if (!AEncodage) return AChaine;
  return AEncodage->GetString(AEncodage->GetBytes(AChaine));
}

QString NettoyerNomFichier(const QString &AChaine) {
  // Accents go before the restriction to US-ASCII, so "é" gives "e" rather than "?".
  QString r =
      RestreindreAEncodage(SupprimerAccents(DevelopperLigatures(AChaine)), TEncoding::ASCII());
  // Only U+0020 becomes "_"; a tab is removed below. That removal also takes the "?" left by the
  // ASCII conversion, so the result can be empty.
  r.replace(u' ', u'_');
  // Control characters too: a file name never carries them, and a zero would cut the name
  // short when it reaches the system.
  r.removeIf(
      [](QChar c) { return c.unicode() < 0x20 || QStringView(u"?*,\"~/\\<>:|").contains(c); });
  return r;
}

int DetecterEncodage(const QByteArray &ABuffer, TEncoding *&AEncodage, TEncoding *ADefaut) {
  for (TEncoding *e : {TEncoding::UTF8(), TEncoding::Unicode(), TEncoding::BigEndianUnicode()}) {
    const QByteArray bom = e->GetPreamble();
    // The three marks (EF BB BF, FF FE, FE FF) start differently or diverge at the second byte, so
    // the order of the tests does not matter. The buffer is left whole; the caller skips the
    // returned number of bytes.
    if (ABuffer.startsWith(bom)) {
      AEncodage = e;
      return int(bom.size());
    }
  }
  AEncodage = ADefaut;
  return 0;
}

QStringList CreerTableauChaines(std::initializer_list<QString> AElements) {
  return QStringList(AElements);
}

std::vector<Cardinal> CreerTableauCardinaux(std::initializer_list<Cardinal> AElements) {
  return std::vector<Cardinal>(AElements);
}

QStringList DupliquerTableauChaines(const QStringList &ATableau) {
  QStringList r;
  r.reserve(ATableau.size());
  // Building from pointer and length copies the characters; appending s itself would only share
  // its buffer.
  for (const QString &s : ATableau) r.append(QString(s.constData(), s.size()));
  return r;
}

QString FormaterEntierMilliers(Int64 AValeur) {
  return FormaterEntierMilliers(AValeur, FormatSettings());
}

QString FormaterEntierMilliers(Int64 AValeur, const TFormatSettings &AParametres) {
  // The magnitude is taken unsigned, so the most negative value has its digits too.
  const UInt64 grandeur = AValeur < 0 ? UInt64(0) - UInt64(AValeur) : UInt64(AValeur);
  const QString chiffres = QString::number(grandeur);
  QString r;
  r.reserve(chiffres.size() + chiffres.size() / 3 + 1);
  if (AValeur < 0) r += u'-';
  for (qsizetype i = 0; i < chiffres.size(); ++i) {
    // A separator goes in when the digits left form whole groups: for 1234567 at i = 1 (6 left)
    // and i = 4 (3 left). Testing i > 0 keeps 123456 from starting with one.
    if (i > 0 && (chiffres.size() - i) % 3 == 0) r += AParametres.ThousandSeparator;
    r += chiffres[i];
  }
  return r;
}
