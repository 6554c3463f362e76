// The matching and ranking of the search-as-you-type edit over small element lists: the scores
// and order of each rule, the word split with quoted groups, accents, the position limit of the
// whole-text rule, the highlight masks, and a search text made of nothing but quotes.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "controls/recherche/RechercheIntelligente.h"
#include "platform/vcl/classes/ListeChaines.h"

namespace recherche_intelligente_test {
using namespace Qt::StringLiterals;

using TAttendu = std::vector<std::pair<QString, int>>;

// Runs each search twice, with the default text comparison and with the ranks computed beforehand,
// so every caller also checks that both give the same texts, scores and order. Masks and match
// types are not part of that comparison.
TAttendu Rechercher(const QStringList &elements, const QString &requete, TypeSearchDepth profondeur,
                    int maxResults = 8) {
  TStringList liste;
  std::vector<QString> normalises;
  for (const QString &e : elements) {
    liste.Add(e);
    // Matched to the list by index: entry i must be the normalised form of element i.
    normalises.push_back(Normaliser(e));
  }
  const auto vus = [](const TSearchResults &r) {
    TAttendu v;
    for (int i = 0; i < r.Count(); ++i) v.emplace_back(r[i].FString, r[i].FMatchLevel);
    return v;
  };
  TSearchResults resultats;
  EvaluerElements(liste, normalises, requete, profondeur, maxResults, resultats);
  // The texts' ranks, computed once per element list, give the very same order.
  const std::vector<int32_t> rangs = RangsTextes(liste);
  TSearchResults parRangs;
  EvaluerElements(liste, normalises, requete, profondeur, maxResults, parRangs, &rangs);
  EXPECT_EQ(vus(parRangs), vus(resultats)) << "par rangs des textes";
  return vus(resultats);
}

struct TCas {
  const char *nom;
  QStringList elements;
  QString requete;
  TypeSearchDepth profondeur;
  TAttendu attendu;
};

// The scores in the table follow from 1-based positions. An element identical to the normalised
// query gets 100, one equal after normalising 99. A query contained whole gets 50 minus its
// position: JEAN DUPONT at 3 in "X JEAN DUPONT" gives 47. Separate words get minus the sum of
// their positions: PAUL at 1 and DURAND at 8 give -9. Words out of order or touching lose 50 more:
// JEAN at 8 and DUP at 1 give -59.
TEST(RechercheIntelligente, ChaqueRegleDonneSonScoreEtLOrdreDesResultats) {
  // After 49 letters AB sits at position 50, where 50 minus the position would be 0. The
  // whole-text rule no longer applies and the word rule gives -50.
  const QString x49 = QString(49, u'x');
  // Equal scores are ordered by text with ASCII case ignored: "dupont a" precedes "Dupont B",
  // though a plain comparison would put the capital D first. Texts still equal keep their list
  // order, as "DUPONT A" before "Dupont a". Accented letters are not folded, so É sorts before é
  // even when listed after it.
  const std::vector<TCas> cas = {
      {"exact puis normalise puis contenu",
       {u"Dupont"_s, u"DUPONT"_s, u"Dupontel"_s},
       u"dupont"_s,
       sdPosIndependant,
       {{u"DUPONT"_s, 100}, {u"Dupont"_s, 99}, {u"Dupontel"_s, 49}}},
      {"mots hors d'ordre sans chevauchement",
       {u"DUPONT JEAN"_s},
       u"jean dup"_s,
       sdPosIndependant,
       {{u"DUPONT JEAN"_s, -59}}},
      {"mots hors d'ordre refuses en ordre impose",
       {u"DUPONT JEAN"_s},
       u"jean dup"_s,
       sdPosDependant,
       {}},
      {"texte entier seulement", {u"DUPONT JEAN"_s}, u"jean dup"_s, sdExactContains, {}},
      {"mots colles: pas dans l'ordre", {u"ABCD"_s}, u"ab cd"_s, sdPosDependant, {}},
      {"mots colles: hors d'ordre", {u"ABCD"_s}, u"ab cd"_s, sdPosIndependant, {{u"ABCD"_s, -54}}},
      {"mots dans l'ordre separes",
       {u"PAUL X DURAND"_s},
       u"paul durand"_s,
       sdPosDependant,
       {{u"PAUL X DURAND"_s, -9}}},
      {"accents et casse",
       {u"élève"_s, u"Élèves"_s, u"elan"_s},
       u"ELEVE"_s,
       sdPosIndependant,
       {{u"élève"_s, 99}, {u"Élèves"_s, 49}}},
      {"groupe entre guillemets",
       {u"DUPONT JEAN"_s, u"X JEAN DUPONT"_s, u"JEAN DUPONT"_s},
       u"\"jean dupont\""_s,
       sdPosIndependant,
       {{u"JEAN DUPONT"_s, 49}, {u"X JEAN DUPONT"_s, 47}}},
      {"les memes mots sans guillemets",
       {u"DUPONT JEAN"_s, u"JEAN DUPONT"_s},
       u"jean dupont"_s,
       sdPosIndependant,
       {{u"JEAN DUPONT"_s, 100}, {u"DUPONT JEAN"_s, -59}}},
      {"au-dela de la 49e position: seulement les mots",
       {x49 + u"AB"_s},
       u"ab"_s,
       sdPosIndependant,
       {{x49 + u"AB"_s, -50}}},
      {"egalite: texte sans casse ASCII",
       {u"Dupont B"_s, u"dupont a"_s},
       u"dupont"_s,
       sdPosIndependant,
       {{u"dupont a"_s, 49}, {u"Dupont B"_s, 49}}},
      {"egalite: textes egaux sans casse ASCII dans l'ordre de decouverte, accents distincts",
       {u"dupont b"_s, u"Dupont é"_s, u"DUPONT A"_s, u"Dupont É"_s, u"Dupont a"_s},
       u"dupont"_s,
       sdPosIndependant,
       {{u"DUPONT A"_s, 49},
        {u"Dupont a"_s, 49},
        {u"dupont b"_s, 49},
        {u"Dupont É"_s, 49},
        {u"Dupont é"_s, 49}}},
      {"des guillemets sans mot ne trouvent rien",
       {u"ABC"_s, u"X"_s},
       u"\"\""_s,
       sdPosIndependant,
       {}},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(Rechercher(c.elements, c.requete, c.profondeur), c.attendu);
  }
}

TEST(RechercheIntelligente, LaSecondePasseNeCourtQueFauteDAssezDeResultats) {
  // Two whole-text results already fill MaxResults 2: the words-only element is not looked at.
  const QStringList elements = {u"DUP JEAN"_s, u"DUP JEANNE"_s, u"JEAN X DUP"_s};
  EXPECT_EQ(Rechercher(elements, u"dup jean"_s, sdPosIndependant, 2),
            (TAttendu{{u"DUP JEAN"_s, 100}, {u"DUP JEANNE"_s, 49}}));
  // With room for a third result the word pass runs and adds "JEAN X DUP", where the words are
  // present but the whole query is not.
  EXPECT_EQ(Rechercher(elements, u"dup jean"_s, sdPosIndependant, 3).size(), 3u);
}

TEST(RechercheIntelligente, LesMasquesCouvrentLesCaracteresTrouves) {
  TStringList liste;
  liste.Add(u"DUPONT JEAN"_s);
  liste.Add(u"Dupontel"_s);
  std::vector<QString> normalises = {Normaliser(liste.Get(0)), Normaliser(liste.Get(1))};
  TSearchResults r;
  EvaluerElements(liste, normalises, u"dupont"_s, sdPosIndependant, 8, r);
  ASSERT_EQ(r.Count(), 2);
  EXPECT_EQ(r[0].FString, u"DUPONT JEAN"_s);
  EXPECT_EQ(r[0].FWordMask.Count(), 11);
  // Ranges are pairs of 0-based start and length, so {0, 6} is DUPONT.
  EXPECT_EQ(PlagesMasque(r[0].FWordMask), (std::vector<std::pair<int, int>>{{0, 6}}));
  EXPECT_EQ(r[0].FMatchType, mtMediumPos);
  TSearchResults r2;
  EvaluerElements(liste, normalises, u"jean dup"_s, sdPosIndependant, 8, r2);
  ASSERT_EQ(r2.Count(), 1);
  EXPECT_EQ(r2[0].FString, u"DUPONT JEAN"_s);
  EXPECT_EQ(r2[0].FMatchType, mtLow);
  // The ranges come in text order, not query order: DUP at 0 precedes JEAN at 7 although JEAN was
  // typed first.
  EXPECT_EQ(PlagesMasque(r2[0].FWordMask), (std::vector<std::pair<int, int>>{{0, 3}, {7, 4}}));
}

// The text with its highlighted characters kept and the others shown as ".".
QString Surlignage(const QString &texte, const std::vector<std::pair<int, int>> &plages) {
  const std::vector<uint8_t> surligne = CaracteresSurlignes(texte, plages);
  QString vu;
  for (qsizetype i = 0; i < texte.size(); ++i)
    vu += i < static_cast<qsizetype>(surligne.size()) && surligne[static_cast<size_t>(i)]
              ? texte[i]
              : QChar(u'.');
  return vu;
}

// A match is found on the normalised text, whose length may differ from the text shown: the
// highlight falls on the letters matched, before and after a letter that normalising widens or
// narrows, whether the match came with a mask or from the words of an unscored item.
TEST(RechercheIntelligente,
     LeSurlignageTombeSurLesLettresTrouveesQuandLaNormalisationChangeLaLongueur) {
  // Expected strings count UTF-16 units. In "Weißmann" the ß becomes two letters, so "mann" starts
  // at 5 in the normalised text but at 4 in the text shown; using the normalised index directly
  // would shift the highlight by one.
  const struct {
    const char *Nom;
    QString Element, Requete, Attendu;
  } cas[] = {
      {"sharp s widened, after it", u"Weißmann"_s, u"mann"_s, u"....mann"_s},
      {"sharp s widened, over it", u"Weißmann"_s, u"weiss"_s, u"Weiß...."_s},
      {"decomposed accents", u"Jose\u0301 Garci\u0301a"_s, u"garcia"_s, u"......Garci\u0301a"_s},
      {"ligature opened", u"\uFB01lm Dupont"_s, u"dupont"_s, u"....Dupont"_s},
      {"words out of order", u"Straße Müller"_s, u"muller stra"_s, u"Stra...Müller"_s},
      {"surrogate pair kept whole", u"\U0001F600 Anne"_s, u"anne"_s, u"...Anne"_s},
      {"same length", u"Élodie Dupré"_s, u"dupre"_s, u".......Dupré"_s},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Nom);
    TStringList liste;
    liste.Add(c.Element);
    TSearchResults r;
    EvaluerElements(liste, {Normaliser(c.Element)}, c.Requete, sdPosIndependant, 8, r);
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(Surlignage(c.Element, PlagesMasque(r[0].FWordMask)), c.Attendu);
    // Same expectation without the mask: the words are searched again in the normalised element,
    // so the query has to be normalised too before it is split.
    EXPECT_EQ(Surlignage(c.Element, OccurrencesMots(Normaliser(c.Element),
                                                    DecouperMotsRecherche(Normaliser(c.Requete)))),
              c.Attendu);
  }
}

TEST(RechercheIntelligente, LesMotsSeSeparentParBlancsEtGroupesEntreGuillemets) {
  // Runs of blanks, tabs and line breaks separate words without producing empty ones, and an empty
  // quoted group is dropped. Inside a group a doubled quote stands for one quote character, and a
  // group left open runs to the end of the text.
  const std::vector<std::pair<QString, QStringList>> cas = {
      {u"JEAN   DUP"_s, {u"JEAN"_s, u"DUP"_s}},
      {u"\"JEAN DUP\" X"_s, {u"JEAN DUP"_s, u"X"_s}},
      {u"\"\" AB"_s, {u"AB"_s}},
      {u"\"A\"\"B\""_s, {u"A\"B"_s}},
      {u"\"OUVERT SANS FIN"_s, {u"OUVERT SANS FIN"_s}},
      {u"\tA\nB "_s, {u"A"_s, u"B"_s}},
  };
  for (const auto &[requete, mots] : cas) {
    SCOPED_TRACE(requete.toStdString());
    EXPECT_EQ(DecouperMotsRecherche(requete), mots);
  }
}

TEST(RechercheIntelligente, UnComparateurDonneRemplaceLOrdreParDefaut) {
  // By text only, descending.
  TSearchResults r([](const TResultInfo &A, const TResultInfo &B) {
    // A negative result puts A first, so negating the comparison gives C, B, A. The element with
    // score 100 ends up last, which shows that scores no longer count.
    return -QString::compare(A.FString, B.FString);
  });
  r.Add({nullptr, u"A"_s, 100, mtPerfect, {}});
  r.Add({nullptr, u"C"_s, 1, mtMediumPos, {}});
  r.Add({nullptr, u"B"_s, 50, mtMediumPos, {}});
  r.Sort();
  EXPECT_EQ(r[0].FString, u"C"_s);
  EXPECT_EQ(r[2].FString, u"A"_s);
}
}  // namespace recherche_intelligente_test
