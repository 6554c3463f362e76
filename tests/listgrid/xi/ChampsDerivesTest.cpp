// Sort fields and computed Boolean fields: the ranks they write, what they leave unwritten, the
// order of a tree of articles, parents computed first, and loops of parent links that end.
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "listgrid/xi/derives/CalculChampBool.h"
#include "listgrid/xi/derives/ChampTri.h"
#include "tests/listgrid/xi/FicheIndexXi.h"

namespace {

// Counts the writes the store lets through, and refuses those of one article.
class THookEcritures : public THookXi {
 public:
  // Article numbers in the order their writes went through. Only modifications land here, so the
  // adds that set up a test leave it empty.
  std::vector<int32_t> FEcrits;
  // No article of these tests is numbered 0, so the default refuses nothing.
  int32_t FRefuser = 0;

  // Returning false makes the store drop the modification, and the refused number then never
  // reaches FEcrits.
  bool AccepterModification(int32_t ANumero, const void *, const void *) override {
    return ANumero != FRefuser;
  }
  void ApresModification(int32_t ANumero) override { FEcrits.push_back(ANumero); }
  // With no state kept per level, FEcrits is not rolled back when a level is cancelled.
  std::unique_ptr<TEtatHookXi> DebutTransaction() override { return nullptr; }
  void AnnulerTransaction(TEtatHookXi *) override {}
  void ValiderTransaction(TEtatHookXi *) override {}
};

// A parent of 0 means a root. Rang is not set here, so a new article starts at rank 0, a value no
// refresh assigns since ranks start at 1.
TFicheIndexXi FicheD(int32_t AA, int32_t AParent = 0, bool AActif = false) {
  TFicheIndexXi f;
  f.A = AA;
  f.Parent = AParent;
  f.Actif = AActif;
  return f;
}

// Compares rather than subtracts, which could overflow for values far apart. Returning 0 on equal
// values leaves the tie to the article number.
int32_t ParA(const void *a, const void *b) {
  const int32_t x = static_cast<const TFicheIndexXi *>(a)->A;
  const int32_t y = static_cast<const TFicheIndexXi *>(b)->A;
  return x < y ? -1 : (x > y ? 1 : 0);
}

// The result follows number order, not rank order: {3, 1, 2} means the first article comes last in
// the sort.
std::vector<int32_t> Rangs(const TXiIndexEssai &xi) {
  std::vector<int32_t> r;
  for (int32_t n : xi.GetNumerosArticles()) r.push_back(xi.Fiche(n).Rang);
  return r;
}

TEST(ChampTri, LesRangsSuiventLaComparaisonEtLesEgauxLeNumero) {
  struct TCasTri {
    const char *Nom;
    std::vector<int32_t> Valeurs;
    std::vector<int32_t> Rangs;
  };
  // In the second case the value 1 takes rank 1 and the three 5s take 2, 3 and 4 in number order,
  // hence {2, 3, 1, 4}.
  const std::vector<TCasTri> cas = {
      {"3, 1, 2", {3, 1, 2}, {3, 1, 2}},
      {"égaux par numéro", {5, 5, 1, 5}, {2, 3, 1, 4}},
      {"déjà en ordre", {1, 2, 3, 4}, {1, 2, 3, 4}},
  };
  for (const TCasTri &c : cas) {
    SCOPED_TRACE(c.Nom);
    TXiIndexEssai xi;
    auto *hook = Creer<THookEcritures>();
    xi.AjouterHook(hook);
    for (int32_t v : c.Valeurs) xi.Ajouter(FicheD(v));
    ComPtr<IChampTri> tri;
    // The field is declared as Rang; the lower-case name checks that the lookup ignores case.
    CreerChampTri(&xi, "rang", tri, ParA);
    tri->MettreAJour();
    EXPECT_EQ(Rangs(xi), c.Rangs);
    // Even the list already in order is written in full, because every rank moves from 0 to at
    // least 1.
    EXPECT_EQ(hook->FEcrits.size(), c.Valeurs.size());
    // Nothing changed: one checking pass and no write.
    hook->FEcrits.clear();
    tri->MettreAJour();
    EXPECT_TRUE(hook->FEcrits.empty());
  }
}

TEST(ChampTri, UnArticleQuiChangeDePlaceEtUnAjoutSontRepris) {
  TXiIndexEssai xi;
  const int32_t n1 = xi.Ajouter(FicheD(10));
  const int32_t n2 = xi.Ajouter(FicheD(20));
  ComPtr<IChampTri> tri;
  CreerChampTri(&xi, "Rang", tri, ParA);
  tri->MettreAJour();
  TFicheIndexXi f = xi.Fiche(n1);
  f.A = 30;
  ASSERT_TRUE(xi.ModifierArticle(n1, &f));
  xi.Ajouter(FicheD(25));
  tri->MettreAJour();
  // The values are now 30, 20 and 25, so the changed first article goes from rank 1 to rank 3.
  EXPECT_EQ(Rangs(xi), (std::vector<int32_t>{3, 1, 2}));
  ASSERT_TRUE(xi.SupprimerArticles({n2}));
  tri->MettreAJour();
  // Deleting the article of rank 1 closes the gap: 30 and 25 move from ranks 3 and 2 to 2 and 1.
  EXPECT_EQ(Rangs(xi), (std::vector<int32_t>{2, 1}));
}

TEST(ChampTri, UneEcritureRefuseeGardeLAncienRangEtLaSuiteEstEcrite) {
  TXiIndexEssai xi;
  auto *hook = Creer<THookEcritures>();
  xi.AjouterHook(hook);
  const int32_t n1 = xi.Ajouter(FicheD(3));
  xi.Ajouter(FicheD(2));
  xi.Ajouter(FicheD(1));
  hook->FRefuser = n1;
  ComPtr<IChampTri> tri;
  CreerChampTri(&xi, "Rang", tri, ParA);
  tri->MettreAJour();
  // The refused article would have had rank 3. It stays at 0, and the others keep the ranks they
  // have with it counted.
  EXPECT_EQ(Rangs(xi), (std::vector<int32_t>{0, 2, 1}));
  // Once the hook lets it through, the next refresh writes it.
  hook->FRefuser = 0;
  tri->MettreAJour();
  EXPECT_EQ(Rangs(xi), (std::vector<int32_t>{3, 2, 1}));
}

TEST(ChampTri, DansUnArbreLEnfantSuitSonParentAvantLeFrereSuivant) {
  struct TCasArbre {
    const char *Nom;
    std::vector<TFicheIndexXi> Fiches;  // Parent: the rank (from 1) of the parent among them
    std::vector<int32_t> Rangs;
  };
  // In the first case the roots are 1 and 2, and article 1 has children 9 and 0. The walk gives 1,
  // 0, 9, 2, so by number the ranks are 1, 4, 3, 2. In the last case the three articles of the
  // loop count as roots, while the fifth, outside the loop, still follows its parent: the walk is
  // 1, 2, 0, 3, 9.
  const std::vector<TCasArbre> cas = {
      {"enfant après son parent, avant l'oncle",
       {FicheD(1), FicheD(2), FicheD(9, 1), FicheD(0, 1)},
       {1, 4, 3, 2}},
      {"petits-enfants, frères par la comparaison puis par numéro",
       {FicheD(5), FicheD(5, 1), FicheD(5, 1), FicheD(1, 2), FicheD(0)},
       {2, 3, 5, 4, 1}},
      {"un article parent de lui-même est une racine", {FicheD(2, 1), FicheD(1)}, {2, 1}},
      {"un parent inexistant compte pour une racine", {FicheD(2, 77), FicheD(1)}, {2, 1}},
      {"une boucle de deux articles : deux racines",
       {FicheD(3, 2), FicheD(1, 1), FicheD(2)},
       {3, 1, 2}},
      {"une boucle de trois, et l'enfant d'un de ses articles",
       {FicheD(9), FicheD(1, 4), FicheD(2, 2), FicheD(3, 3), FicheD(0, 3)},
       {5, 1, 2, 4, 3}},
  };
  for (const TCasArbre &c : cas) {
    SCOPED_TRACE(c.Nom);
    TXiIndexEssai xi;
    std::vector<int32_t> numeros;
    for (const TFicheIndexXi &f : c.Fiches) numeros.push_back(xi.Ajouter(f));
    // A second pass is needed because a parent may be listed after its child, and its number is
    // known only once it has been added.
    for (int32_t n : numeros) {
      TFicheIndexXi f = xi.Fiche(n);
      // 0 stays a root, and 77 is left as it is so that it points to no article.
      if (f.Parent > 0 && f.Parent <= int32_t(numeros.size())) {
        f.Parent = numeros[std::size_t(f.Parent - 1)];
        ASSERT_TRUE(xi.ModifierArticle(n, &f));
      }
    }
    ComPtr<IChampTri> tri;
    CreerChampTriAvecParente(&xi, "Rang", "Parent", tri, ParA);
    tri->MettreAJour();
    EXPECT_EQ(Rangs(xi), c.Rangs);
  }
}

TEST(ChampTri, UnChampAbsentOuDUnAutreTypeEstRefuse) {
  TXiIndexEssai xi;
  ComPtr<IChampTri> tri;
  EXPECT_THROW(CreerChampTri(&xi, "Absent", tri, ParA), EExceptionErreurCreationIndex);
  EXPECT_THROW(CreerChampTri(&xi, "Nom", tri, ParA), EExceptionErreurCreationIndex);
  // The rank field is valid here; the Boolean given as parent field is what causes the refusal.
  EXPECT_THROW(CreerChampTriAvecParente(&xi, "Rang", "Actif", tri, ParA),
               EExceptionErreurCreationIndex);
  ComPtr<IMajChampBool> maj;
  // Rang suits a sort field but is not Boolean, so the type is checked when the calculation is
  // created, before any refresh.
  EXPECT_THROW(CreerCalculChampBool(&xi, "Rang", maj, [](int32_t) { return true; }),
               EExceptionErreurCreationIndex);
}

TEST(CalculChampBool, SeulsLesArticlesQuiChangentSontEcrits) {
  TXiIndexEssai xi;
  auto *hook = Creer<THookEcritures>();
  xi.AjouterHook(hook);
  std::vector<int32_t> numeros;
  for (int32_t a : {1, 2, 3, 4}) numeros.push_back(xi.Ajouter(FicheD(a, 0, a % 2 == 0)));
  // Captured by reference below, so changing it later alters what the existing calculation
  // returns.
  int32_t seuil = 2;
  ComPtr<IMajChampBool> maj;
  CreerCalculChampBool(&xi, "actif", maj, [&](int32_t n) { return xi.Fiche(n).A % 2 == 0; });
  // Actif was set to the parity of A when the articles were added, so the computed values all
  // match and nothing is written.
  maj->MettreAJour();
  EXPECT_TRUE(hook->FEcrits.empty());
  CreerCalculChampBool(&xi, "Actif", maj, [&](int32_t n) { return xi.Fiche(n).A > seuil; });
  maj->MettreAJour();
  // Going from even to above 2 turns article 2 off and article 3 on; 1 stays false and 4 stays
  // true.
  EXPECT_EQ(hook->FEcrits, (std::vector<int32_t>{numeros[1], numeros[2]}));
  std::vector<bool> valeurs;
  for (int32_t n : numeros) valeurs.push_back(xi.Fiche(n).Actif);
  EXPECT_EQ(valeurs, (std::vector<bool>{false, false, true, true}));
  // A refused write keeps the former value; the others are written.
  hook->FEcrits.clear();
  hook->FRefuser = numeros[0];
  // Every article should now be true. Articles 3 and 4 already are, so writes are attempted for 1,
  // which is refused, and 2.
  seuil = 0;
  maj->MettreAJour();
  EXPECT_FALSE(xi.Fiche(numeros[0]).Actif);
  EXPECT_TRUE(xi.Fiche(numeros[1]).Actif);
}

TEST(CalculChampBool, AvecParenteLaFonctionDUnEnfantVoitLaNouvelleValeurDuParent) {
  TXiIndexEssai xi;
  // The child comes first in number order: its parent must be refreshed before it.
  const int32_t enfant = xi.Ajouter(FicheD(0, 0, false));
  const int32_t parent = xi.Ajouter(FicheD(1, 0, false));
  const int32_t petitEnfant = xi.Ajouter(FicheD(0, enfant, false));
  TFicheIndexXi f = xi.Fiche(enfant);
  f.Parent = parent;
  ASSERT_TRUE(xi.ModifierArticle(enfant, &f));
  // A root holds A > 0; a child holds its parent's value.
  std::vector<int32_t> appels;
  // Reads the parent's value from the store, so the parent's write must be done before its child
  // is computed. In plain number order the child would read false and stay false.
  auto fonction = [&](int32_t n) {
    appels.push_back(n);
    const TFicheIndexXi &fiche = xi.Fiche(n);
    return fiche.Parent == 0 ? fiche.A > 0 : xi.Fiche(fiche.Parent).Actif;
  };
  ComPtr<IMajChampBool> maj;
  CreerCalculChampBoolAvecParente(&xi, "Actif", "Parent", maj, fonction);
  maj->MettreAJour();
  EXPECT_TRUE(xi.Fiche(parent).Actif);
  EXPECT_TRUE(xi.Fiche(enfant).Actif);
  EXPECT_TRUE(xi.Fiche(petitEnfant).Actif);
  // Comparing the whole list checks the order and also that no article is computed twice.
  EXPECT_EQ(appels, (std::vector<int32_t>{parent, enfant, petitEnfant}));
}

TEST(CalculChampBool, UneBoucleDeParentsSeTermineEtChacunEstCalculeUneFois) {
  TXiIndexEssai xi;
  const int32_t a = xi.Ajouter(FicheD(1));
  const int32_t b = xi.Ajouter(FicheD(2, a));
  const int32_t c = xi.Ajouter(FicheD(3, b));
  TFicheIndexXi f = xi.Fiche(a);
  // Closes the loop: a and b are now each other's parent, and c hangs below b without belonging to
  // it.
  f.Parent = b;
  ASSERT_TRUE(xi.ModifierArticle(a, &f));
  std::map<int32_t, int> appels;
  ComPtr<IMajChampBool> maj;
  CreerCalculChampBoolAvecParente(&xi, "Actif", "Parent", maj, [&](int32_t n) {
    ++appels[n];
    return true;
  });
  maj->MettreAJour();
  // The exact map fails on a second call, a skipped article or a call for a number outside the
  // three.
  EXPECT_EQ(appels, (std::map<int32_t, int>{{a, 1}, {b, 1}, {c, 1}}));
  for (int32_t n : {a, b, c}) EXPECT_TRUE(xi.Fiche(n).Actif);
}

// A long chain of parents whose deepest article comes first is refreshed without deep recursion.
TEST(CalculChampBool, UneLongueChaineDeParentsEstCalculeeDuHautVersLeBas) {
  TXiIndexEssai xi;
  // Deep enough that one nested call per parent link could exhaust the stack.
  constexpr int32_t Nb = 200000;
  // Parent numbers are worked out before those articles exist, so they must start from the store's
  // own base.
  const int32_t base = xi.GetNumeroBase();
  // Numbers are handed out densely: article i's parent is article i + 1, the last one a root.
  for (int32_t i = 1; i <= Nb; ++i)
    ASSERT_EQ(xi.Ajouter(FicheD(i, i < Nb ? base + i + 1 : 0)), base + i);
  ComPtr<IMajChampBool> maj;
  // True passes down one link at a time from the root, so an article computed before its parent
  // would get false, and so would all those below it.
  CreerCalculChampBoolAvecParente(&xi, "Actif", "Parent", maj, [&](int32_t n) {
    const TFicheIndexXi &fiche = xi.Fiche(n);
    return fiche.Parent == 0 || xi.Fiche(fiche.Parent).Actif;
  });
  maj->MettreAJour();
  // The first article is the far end of the chain, so its value alone shows that all the links
  // above it were computed in order.
  EXPECT_TRUE(xi.Fiche(base + 1).Actif);
}

}  // namespace
