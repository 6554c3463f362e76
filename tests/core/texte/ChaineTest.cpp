/*
 * Checks the string helpers: prefixes and suffixes, positions, splitting and joining, escaping,
 * accents, file names, encodings and number formatting. Most tests run a table of inputs and
 * expected results, with the edge cases (empty text, part longer than the text, cut surrogate
 * pair) beside the normal ones. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "tests/core/texte/Impression.h"

#include "core/texte/Chaine.h"
#include "core/texte/ComparaisonLocale.h"
#include "core/texte/Encodage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "tests/core/texte/Utf16Test.h"

namespace {

// The prefix and suffix functions take the part first and the text second; ContientTexte takes the
// text first. The Texte variants ignore case but not accents. An empty part is accepted by
// CommencePar and FinitParTexte, and refused by FinitPar and ContientTexte.
TEST(Chaine, TestsDePrefixeEtDeSuffixe) {
  // right(1) is the low surrogate alone, which must not count as a suffix since it would split a
  // character; right(2) is the whole pair.
  const QString emoji = S(u"a\U0001F600");  // "a" then a surrogate pair
  // The calls run while the table is being built, so Nom is what identifies a failing row.
  struct Cas {
    const char *Nom;
    bool Obtenu, Attendu;
  } cas[] = {
      {"CommencePar vide", CommencePar(S(u""), S(u"abc")), true},
      {"CommencePar casse", CommencePar(S(u"A"), S(u"abc")), false},
      {"CommenceParTexte casse", CommenceParTexte(S(u"ÉCO"), S(u"école")), true},
      {"CommenceParTexte accent", CommenceParTexte(S(u"eco"), S(u"école")), false},
      {"CommenceParTexte trop long", CommenceParTexte(S(u"abcd"), S(u"abc")), false},
      {"FinitPar vide", FinitPar(S(u""), S(u"abc")), false},
      {"FinitPar trop long", FinitPar(S(u"xabc"), S(u"abc")), false},
      {"FinitPar casse", FinitPar(S(u"BC"), S(u"abc")), false},
      {"FinitPar normal", FinitPar(S(u"bc"), S(u"abc")), true},
      {"FinitPar moitie de paire", FinitPar(emoji.right(1), emoji), false},
      {"FinitPar paire entiere", FinitPar(emoji.right(2), emoji), true},
      {"FinitParTexte vide", FinitParTexte(S(u""), S(u"abc")), true},
      {"FinitParTexte casse", FinitParTexte(S(u"BÉ"), S(u"abé")), true},
      {"ContientTexte casse", ContientTexte(S(u"Dossier École"), S(u"ÉCOLE")), true},
      {"ContientTexte vide", ContientTexte(S(u"abc"), S(u"")), false},
      // Windows upper-casing keeps the length: "ß" does not become "SS".
      {"ContientTexte eszett", ContientTexte(S(u"Straße"), S(u"SS")), false},
  };
  for (const auto &c : cas) EXPECT_EQ(c.Obtenu, c.Attendu) << c.Nom;
}

// Positions count from 1, and 0 means not found. The optional third argument is where the search
// starts: from 3 in "abab", the next "b" is at 4.
TEST(Chaine, PositionsEtExtraits) {
  EXPECT_EQ(PositionDe(S(u"b"), S(u"abab")), 2);
  EXPECT_EQ(PositionDe(S(u"b"), S(u"abab"), 3), 4);
  EXPECT_EQ(PositionDe(S(u"b"), S(u"abab"), 5), 0);
  EXPECT_EQ(PositionDe(S(u""), S(u"abab")), 0);
  // "ab" stands at 1, 3 and 5 in "ababab". Depart is the last position where a match may begin, so
  // 4 gives 3 and 2 gives 1. Zero, a negative number or one past the end searches the whole text.
  struct {
    int Depart, Attendu;
  } dernieres[] = {{0, 5}, {-3, 5}, {99, 5}, {5, 5}, {4, 3}, {3, 3}, {2, 1}, {1, 1}};
  for (const auto &d : dernieres)
    EXPECT_EQ(DernierePosition(S(u"ab"), S(u"ababab"), d.Depart), d.Attendu) << d.Depart;
  EXPECT_EQ(DernierePosition(S(u"x"), S(u"abc")), 0);
  EXPECT_EQ(DernierePosition(S(u"abcd"), S(u"abc")), 0);
  EXPECT_EQ(Gauche(S(u"abc"), 2), S(u"ab"));
  EXPECT_EQ(Gauche(S(u"abc"), -1), S(u""));
  // The second argument is a position from 1 and the third a length. A start of 0 is treated as 1,
  // a length past the end is cut short, and a start past the end gives an empty text.
  EXPECT_EQ(SousChaine(S(u"abcdef"), 2, 3), S(u"bcd"));
  EXPECT_EQ(SousChaine(S(u"abcdef"), 0, 2), S(u"ab"));
  EXPECT_EQ(SousChaine(S(u"abcdef"), 5, 10), S(u"ef"));
  EXPECT_EQ(SousChaine(S(u"abcdef"), 7, 1), S(u""));
}

// The function cuts the first element and its separator off t in place. Without a separator the
// whole text moves to e and t becomes empty; a further call then empties e, so a caller must watch
// t to know when to stop.
TEST(Chaine, ElementsEtSeparateurs) {
  QString t = S(u"a;b;c"), e;
  ExtrairePremierElement(t, u';', e);
  EXPECT_EQ(e, S(u"a"));
  EXPECT_EQ(t, S(u"b;c"));
  t = S(u"seul");
  ExtrairePremierElement(t, u';', e);
  EXPECT_EQ(e, S(u"seul"));
  EXPECT_TRUE(t.isEmpty());
  ExtrairePremierElement(t, u';', e);
  EXPECT_TRUE(e.isEmpty());

  QString l;
  // The line break goes between lines only: the first call, on an empty text, adds none.
  AjouterLigne(l, S(u"1"));
  AjouterLigne(l, S(u"2"));
  AjouterAvecSeparateur(l, S(u"3"), S(u", "));
  EXPECT_EQ(l, S(u"1\r\n2, 3"));
  // The second argument is a set of characters, not a sequence: "1\r\n2, 3" loses its break, comma
  // and space and becomes "123".
  SupprimerCaracteres(l, S(u"\r\n, "));
  EXPECT_EQ(l, S(u"123"));
}

// Max limits the number of elements, the last one keeping the rest uncut: 2 on "a::b::c" gives "a"
// and "b::c". A Max of -1 sets no limit and 0 gives an empty list. An empty text yields one empty
// element, and a trailing separator yields an empty last one.
TEST(Chaine, Decouper) {
  struct Cas {
    const char16_t *Texte, *Sep;
    int Max;
    bool Trim;
    QStringList Attendu;
  } cas[] = {
      {u"a, b ,c", u",", -1, false, {S(u"a"), S(u" b "), S(u"c")}},
      {u"a, b ,c", u",", -1, true, {S(u"a"), S(u"b"), S(u"c")}},
      {u"a::b::c", u"::", 2, false, {S(u"a"), S(u"b::c")}},
      {u"a,b", u",", 1, false, {S(u"a,b")}},
      {u"a,b", u",", 0, false, {}},
      {u"", u",", -1, false, {S(u"")}},
      {u"a,", u",", -1, false, {S(u"a"), S(u"")}},
      {u"\t x \r\n", u";", -1, true, {S(u"x")}},
  };
  for (const auto &c : cas)
    EXPECT_EQ(Decouper(S(c.Texte), S(c.Sep), c.Max, c.Trim), c.Attendu)
        << QString::fromUtf16(c.Texte).toStdString();
}

// The lists chosen are those easily confused: no element, one empty element, two empty elements,
// and elements ending in the escape character. Each must come back unchanged.
TEST(Chaine, EchappementAllerRetour) {
  const QStringList tableaux[] = {
      {S(u"a,b"), S(u"c")}, {}, {S(u"")}, {S(u""), S(u"")}, {S(u"\\"), S(u",\\,"), S(u"fin\\")}};
  for (const QStringList &t : tableaux) {
    const QString texte = TableauChainesEnChaine(t, u',', u'\\');
    EXPECT_EQ(ChaineEnTableauChaines(texte, u',', u'\\'), t) << texte.toStdString();
  }
  EXPECT_EQ(TableauChainesEnChaine({S(u"a,b"), S(u"c")}, u',', u'\\'), S(u"a\\,b,c,"));
  // Each element is closed by a separator, the last included, so a text without the final one is
  // known to be cut: "c" is unclosed in the first, and the second stops on a lone escape.
  for (const char16_t *tronque : {u"a\\,b,c", u"a,\\", u"x"}) {
    try {
      ChaineEnTableauChaines(S(tronque), u',', u'\\');
      ADD_FAILURE() << QString::fromUtf16(tronque).toStdString();
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message(), S(u"Chaîne de caractères tronquée"));
    }
  }
}

TEST(Chaine, AccentsLigaturesEtNomsDeFichiers) {
  EXPECT_EQ(SupprimerAccents(S(u"Élève à Noël, ç")), S(u"Eleve a Noel, c"));
  // Ligatures are not accents: "œ" stays here and is expanded by DevelopperLigatures instead.
  EXPECT_EQ(SupprimerAccents(S(u"œ")), S(u"œ"));
  EXPECT_EQ(DevelopperLigatures(S(u"Œuvre ﬁne, Straße, Æ")), S(u"OEuvre fine, Strasse, AE"));
  // Each character that the encoding lacks becomes one "?", so the length is kept here.
  EXPECT_EQ(RestreindreAEncodage(S(u"aé€"), TEncoding::ASCII()), S(u"a??"));
  EXPECT_EQ(RestreindreAEncodage(S(u"aé€Ω"), TEncoding::ANSI()), S(u"aé€?"));
  // Accents go, ligatures are expanded, spaces become "_", and forbidden or control characters are
  // dropped without a replacement: "Été 2024: bilan" loses its colon and becomes "Ete_2024_bilan".
  const struct {
    QString Texte, Attendu;
  } noms[] = {
      {S(u"Été 2024: bilan"), S(u"Ete_2024_bilan")},
      {S(u"a/b\\c<d>e|f?g*h,i\"j~k"), S(u"abcdefghijk")},
      {S(u"Cœur €"), S(u"Coeur_")},
      {S(u"x\ty") + QChar(0) + S(u"z"), S(u"xyz")},
  };
  for (const auto &n : noms)
    EXPECT_EQ(NettoyerNomFichier(n.Texte), n.Attendu) << n.Texte.toStdString();
}

// The result is the length of the byte order mark to skip. An incomplete mark, EF BB alone, counts
// as none: length 0 and the fallback encoding. The sizes are explicit because some inputs contain
// zero bytes.
TEST(Chaine, DetectionDEncodage) {
  struct {
    QByteArray Octets;
    TEncoding *Attendu;
    int Longueur;
  } cas[] = {
      {QByteArray("\xEF\xBB\xBFx", 4), TEncoding::UTF8(), 3},
      {QByteArray("\xFF\xFEx\0", 4), TEncoding::Unicode(), 2},
      {QByteArray("\xFE\xFF\0x", 4), TEncoding::BigEndianUnicode(), 2},
      {QByteArray("\xEF\xBB", 2), TEncoding::ANSI(), 0},
      {QByteArray(), TEncoding::ANSI(), 0},
  };
  for (const auto &c : cas) {
    TEncoding *e = nullptr;
    EXPECT_EQ(DetecterEncodage(c.Octets, e, TEncoding::ANSI()), c.Longueur);
    // Compares pointers: a detected encoding must be the shared standard instance, not a new
    // object.
    EXPECT_EQ(e, c.Attendu);
    LibererEncodage(e);
    EXPECT_EQ(e, nullptr);
  }
  // The standard encodings survive LibererEncodage; an own one is freed (the sanitizer watches).
  TEncoding *propre = TEncoding::GetEncoding(437);
  // In code page 437 the byte 0x82 is "é".
  EXPECT_EQ(propre->GetString(QByteArray("\x82", 1)), S(u"é"));
  LibererEncodage(propre);
  EXPECT_EQ(TEncoding::UTF8()->GetBytes(S(u"é")), QByteArray("\xC3\xA9"));
  EXPECT_THROW(TEncoding::GetEncoding(123456), EEncodingError);
}

// The sign takes no part in the grouping, so -100 does not become "- 100". The smallest Int64 has
// no positive counterpart in the type, so negating it before formatting would overflow.
TEST(Chaine, EntiersAvecSeparateurDeMilliers) {
  TFormatSettings blanc;
  blanc.ThousandSeparator = u' ';
  struct {
    Int64 Valeur;
    const char16_t *Attendu;
  } cas[] = {
      {-1234567, u"-1 234 567"},
      {999, u"999"},
      {1000, u"1 000"},
      {0, u"0"},
      {-100, u"-100"},
      {std::numeric_limits<Int64>::min(), u"-9 223 372 036 854 775 808"},
      {std::numeric_limits<Int64>::max(), u"9 223 372 036 854 775 807"},
  };
  for (const auto &c : cas)
    EXPECT_EQ(FormaterEntierMilliers(c.Valeur, blanc), S(c.Attendu)) << c.Valeur;
}

TEST(Chaine, CopiesDeTableaux) {
  const QStringList source = CreerTableauChaines({S(u"a"), S(u"b")});
  const QStringList copie = DupliquerTableauChaines(source);
  EXPECT_EQ(copie, source);
  // Copying a QStringList shares the storage of its strings; different addresses prove a real
  // duplicate. Both lists are const, so that reading them does not detach anything.
  EXPECT_NE(copie[0].constData(), source[0].constData());
  EXPECT_EQ(CreerTableauCardinaux({1u, 2u}), (std::vector<Cardinal>{1, 2}));
}

}  // namespace
