// The statistics object of a grid and the cells' descriptions: the statistics of a selected
// column are those of the same cells given straight to the store's statistics; the data-source
// operations; a picture nobody names exports no text; the
// width of picture elements; a cell button's menu and the focus given back by the bar's button;
// a key release recomputing the statistics of the selection.
#include <gtest/gtest.h>

#include "listgrid/grille/liste/BoutonsListe.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/grille/liste/GenStatsObjectListe.h"
#include "listgrid/grille/peinture/PeintreCellules.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/graphique/Graphique.h"
#include "tests/listgrid/grille/AdaptateurVide.h"
#include "tests/listgrid/grille/OutilsGrille.h"
#include "tests/support/StatsSansListe.h"

namespace statistiques_liste_test {

using outils_grille::TestGrille;

// Shared by the column and by the expected cells, so both sides start from identical numbers:
// article 10 gives 118 and article 20 gives 243.
double Valeur(uint32_t ANumero) {
  return ANumero * 12.5 - 7;
}

// Numbers in column 2, texts elsewhere; the painted text of a cell is its number.
class TColonneStat : public TInfoColonne {
 public:
  TColonneStat(const QString &ANom, bool ANombres)
      : TInfoColonne(ANom, 60, QString()), nombres_(ANombres) {}
  // The number given is the article, not the grid row: row 3 asks for article 30, which gives 368
  // in the number column and a text such as "C130" in column C1.
  bool GetInfosCell(uint32_t ANumero, TListEdTDrawState &, TypeInfosCell &A) override {
    A = nombres_ ? TypeInfosCell::CreateNombre(Valeur(ANumero), 2)
                 : TypeInfosCell::CreateStd(Nom + QString::number(ANumero), taLeftJustify, {});
    return true;
  }

 private:
  bool nombres_;
};

// An adapter whose display index is the test's.
class TAdaptateurIndex : public outils_grille::TAdaptateurVide {
 public:
  // The index is borrowed; the caller must keep it alive as long as the adapter is used.
  explicit TAdaptateurIndex(TIndexXi *AIndex) : index_(AIndex) {}
  TIndexXi *GetIndexAffichage() override { return index_; }

 private:
  TIndexXi *index_;
};

// Fixture with four columns, of which only display column 2 ("C3") holds numbers, and eight
// articles under a title row. The columns are registered by hand, so the lists and back links that
// the grid relies on are filled here.
class StatistiquesListe : public TestGrille {
 protected:
  StatistiquesListe() {
    TVelmoListe *g = Grille();
    for (int k = 0; k < 4; ++k) {
      auto *c = new TColonneStat(QStringLiteral("C%1").arg(k + 1), k == 2);
      // The back link to the grid and the number are set before the column enters the lists.
      // Numero counts from 1, while display ranks count from 0.
      c->KaldaStringList = g;
      c->Numero = k + 1;
      // The same pointer goes into all three lists, so creation order, sorted order and display
      // order start out identical.
      g->GetColonnesParCreation()->Add(c);
      g->GetColonnesOrdonnees()->Add(c);
      g->GetColonnesAffichees()->Add(c);
    }
    g->SetColCount(4);
    g->SetRowCount(9);
    g->SetFixedCols(0);
    // Data row n shows article 10 n.
    interface_ = CreerInterface<IInterfaceurListe, TAdaptateurIndex>(&index_);
    g->SetInterfaceurListe(interface_);
  }
  // Detaches the adapter while index_ still exists, because the base fixture's grid outlives both.
  ~StatistiquesListe() override { Grille()->SetInterfaceurListe(nullptr); }
  outils_grille::TIndexDixFois index_{8};
  ComPtr<IInterfaceurListe> interface_;
};

// Compares two routes to the same figures: the grid gathering its selected cells, and a statistics
// object without a grid fed with cells rebuilt from their coordinates.
TEST_F(StatistiquesListe, UneColonneChoisieDonneLesStatistiquesDeSesCellules) {
  TVelmoListe *g = Grille();
  TGenStatsObjectListe objet(g);
  TGenStatsObjectListe *stats = &objet;
  liste_->SourceStatistiques = stats;
  int rafraichissements = 0;
  liste_->SurRafraichirStatistiques = [&](TComponent *) { ++rafraichissements; };
  liste_->ModeStatistiques = true;
  g->SetOptions(TListOptions{goCellSelect});
  g->Selection().SelectionnerSeuleColonne(2);
  ASSERT_FALSE(g->CellulesSelectionnees().empty());
  // Cleared because the setup above may already have caused refreshes; only the explicit
  // recomputation is to be counted.
  rafraichissements = 0;
  g->RecalculerStatistiques();
  EXPECT_EQ(rafraichissements, 1);

  std::vector<TypeInfosCell> directes;
  for (const TListCoord &c : g->CellulesSelectionnees(1)) {
    // Data row Y shows article 10 Y, so the cell at row 3 is rebuilt from article 30 and holds
    // 368.
    TypeInfosCell cellule = TypeInfosCell::CreateNombre(Valeur(uint32_t(10 * c.Y)), 2);
    cellule.FCellPos = TPoint{c.X, c.Y};
    directes.push_back(cellule);
  }
  TStatsSansListe directe;
  // The cells are passed by address; their vector is declared before the statistics object and so
  // outlives it.
  directe.DefinirCellules(-1, &directes);
  TGenStatsObject *reference = &directe;
  TSyntheseStats s1, s2;
  ASSERT_TRUE(reference->GetStatsData()->Resumer(dwNombre, 0, s2, -1));
  ASSERT_TRUE(stats->GetStatsData()->Resumer(dwNombre, 0, s1, -1));
  for (size_t i = 0; i < s1.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s1[i].ToString(iceDefault), s2[i].ToString(iceDefault));
  }
  // Equal sizes are required first, since the loop indexes both lists with the same i.
  ASSERT_EQ(stats->GetValeursGroupees().size(), reference->GetValeursGroupees().size());
  for (size_t i = 0; i < stats->GetValeursGroupees().size(); ++i) {
    EXPECT_EQ(stats->GetValeursGroupees()[i].FCaption, reference->GetValeursGroupees()[i].FCaption);
    EXPECT_EQ(stats->GetValeursGroupees()[i].FValue, reference->GetValeursGroupees()[i].FValue);
  }
  // Outside the statistics mode nothing is handed over.
  liste_->ModeStatistiques = false;
  // The counter is not reset, so a value still at 1 shows that this call notified nobody.
  g->RecalculerStatistiques();
  EXPECT_EQ(rafraichissements, 1);
  // The source is a local object, so the list must let go of it before the test returns.
  liste_->SourceStatistiques = nullptr;
}

// In statistics mode a key release refreshes once from state 0. From state 5, a selection by
// mouse, it refreshes nothing but returns the state to 0. Outside the mode neither the counter nor
// the state changes, so 5 stays 5.
TEST_F(StatistiquesListe, UneToucheRelacheeRecalculeLesStatistiquesSaufSelectionALaSouris) {
  TVelmoListe *g = Grille();
  TGenStatsObjectListe objet(g);
  liste_->SourceStatistiques = &objet;
  int rafraichissements = 0;
  liste_->SurRafraichirStatistiques = [&](TComponent *) { ++rafraichissements; };
  g->SetOptions(TListOptions{goCellSelect});
  g->Selection().SelectionnerSeuleColonne(2);
  struct Cas {
    bool mode;
    uint8_t etat;
    int attendus;
    uint8_t etatApres;
  };
  for (const Cas &k :
       {Cas{true, 0, 1, 0}, Cas{true, 5, 0, 0}, Cas{false, 0, 0, 0}, Cas{false, 5, 0, 5}}) {
    SCOPED_TRACE(testing::Message() << k.mode << " " << int(k.etat));
    liste_->ModeStatistiques = k.mode;
    g->SetEtatSouris(k.etat);
    // Reset after the mode and state are set, so that only the key release is counted.
    rafraichissements = 0;
    Word touche = VK_DOWN;
    g->KeyUp(touche, TShiftState{ssShift});
    EXPECT_EQ(rafraichissements, k.attendus);
    EXPECT_EQ(g->GetEtatSouris(), k.etatApres);
  }
  liste_->ModeStatistiques = false;
  liste_->SourceStatistiques = nullptr;
}

TEST_F(StatistiquesListe, LesOperationsDeLaSourceSuiventLaGrille) {
  TVelmoListe *g = Grille();
  TGenStatsObjectListe stats(g);
  // A column gathered once, its dominant kind kept.
  EXPECT_TRUE(stats.PreparerColonne(2));
  TAbstractInfoColonne *c2 = g->Colonnes().GetColonneAfficheeParRang(2);
  ASSERT_TRUE(c2->FStatInfosCell);
  // The vector has one entry per grid row, title row included: 9 for eight articles.
  EXPECT_EQ(c2->FStatInfosCell->size(), size_t(9));
  EXPECT_EQ(c2->FStatTypeCell, dwNombre);
  // Rank 7 lies beyond the four displayed columns and is refused.
  EXPECT_FALSE(stats.PreparerColonne(7));
  EXPECT_EQ(stats.ColonneParIndex(1), g->Colonnes().GetColonneAfficheeParRang(1));
  // Spreadsheet naming: column 1 counted from 0 becomes B, and the row number is kept as it is.
  EXPECT_EQ(stats.NomCellule(1, 3), QStringLiteral("B3"));
  // Both texts start non-empty, so finding them empty proves that the call cleared them.
  QString t1 = QStringLiteral("x"), t2 = QStringLiteral("y");
  std::vector<TAbstractInfoColonneBase *> colonnes;
  stats.InformationsListe(t1, t2, colonnes);
  EXPECT_TRUE(t1.isEmpty() && t2.isEmpty()) << "no sort criterion";
  EXPECT_EQ(colonnes.size(), size_t(4));
  // Highlighting: every mark off, the column alone selected.
  g->SetOptions(TListOptions{goCellSelect});
  // Marked beforehand on another column, so that its removal can be seen.
  g->Colonnes().GetColonneAfficheeParRang(0)->Highlighted = true;
  // The first argument is the display rank of the column to select, the second the statistics
  // element kept as the one shown.
  stats.SurlignerColonne(3, 5);
  EXPECT_FALSE(g->Colonnes().GetColonneAfficheeParRang(0)->Highlighted);
  EXPECT_TRUE(g->Colonnes().GetColonneAfficheeParRang(3)->Selected);
  EXPECT_EQ(stats.GetElementStatMontre(), 5);
}

// A cell without elements takes no width at all, not even the margin. With one shape on each side,
// gap and picture size count twice but the text margin once: a gap of 2, a size of 16 and a margin
// of 3 would give 4 + 32 + 3 = 39.
TEST_F(StatistiquesListe, LaLargeurDesElementsCompteEcartsEtMarge) {
  TVelmoListe *g = Grille();
  TypeInfosCell vide = TypeInfosCell::CreateStd(QStringLiteral("a"), taLeftJustify, {});
  EXPECT_EQ(g->LargeurElements(vide), 0);
  TypeInfosCell deux = vide;
  TShapeInfos forme;
  forme.FShape = csRect;
  deux.FLeftElementInfos.Modifier().push_back(
      TElementInfo::CreateShapeGlyvon(forme, TypeInfoChar{}));
  deux.FRightElementInfos.Modifier().push_back(
      TElementInfo::CreateShapeGlyvon(forme, TypeInfoChar{}));
  EXPECT_EQ(g->LargeurElements(deux),
            2 * g->GetEcartImage() + 2 * g->Peintre().GetTaillePicto() + g->GetMargeTexte());
}

}  // namespace statistiques_liste_test
