// The skinned list's spreadsheet and statistics mode: entered and left with its statistics form,
// the options given back exactly, the header presses and the header bands.
#include <gtest/gtest.h>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "controls/outils/QvPopupMenu.h"
#include "core/objets/ObjetInterfacable.h"
#include "core/systeme/OptionsDynamiques.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/liste/SelectionGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/FicheStatistiquesListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "listgrid/xi/stats/GenStatsObject.h"
#include "platform/vcl/fiches/Fiches.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "tests/listgrid/skinliste/ListeTriable.h"

namespace tableur_liste_test {

using outils_skinliste::ListeTriable;

// Drives the list's spreadsheet mode with a fake statistics form, so that entering, leaving and
// refreshing can be observed without a real figures window. The fixture puts a fake factory in the
// global factory slot; when the mode is entered the list calls CreerFiche, which notes the data
// source it was given and keeps the form it made, and the tests read both back through the
// factory. Header presses go straight to the list's mouse handlers, and their effect is read in
// the grid's selection, the source's cell count or the painted pixels. The destructor leaves the
// mode, then empties the slot and switches the debug option off, so nothing carries over to the
// next test.
class TFicheStatsTemoin : public TInterfacedObject, public IGestionFicheStatistiques {
  INTERFACES_OBJET(TFicheStatsTemoin, TInterfacedObject, IGestionFicheStatistiques);

 public:
  // Owned here: GetFiche lends a raw pointer that stays good only as long as this object lives.
  std::unique_ptr<TForm> fiche = std::make_unique<TForm>(nullptr);
  int rafraichissements = 0;
  int remises = 0;
  TForm *GetFiche() override { return fiche.get(); }
  void Reinitialiser() override { ++remises; }
  void Rafraichir() override { ++rafraichissements; }
};

class TFabriqueStatsTemoin : public TInterfacedObject, public IFabriqueFicheStatistiques {
  INTERFACES_OBJET(TFabriqueStatsTemoin, TInterfacedObject, IFabriqueFicheStatistiques);

 public:
  // Keeps a reference to the last form made, so that Fiche() can still reach it after the list has
  // dropped its own. A refused creation leaves the earlier one in place.
  ComPtr<IGestionFicheStatistiques> fiche;
  // Not owned. The tests follow it only while the mode is on.
  IDataSourceListe *source = nullptr;
  bool aucune = false;
  ComPtr<IGestionFicheStatistiques> CreerFiche(TQvSkinListe *, IDataSourceListe *ASource) override {
    // Noted before the refusal below, so the source is known even when no form is made.
    source = ASource;
    if (aucune) return nullptr;
    fiche = CreerInterface<IGestionFicheStatistiques, TFicheStatsTemoin>();
    return fiche;
  }
};

class TableurListe : public ListeTriable {
 protected:
  TableurListe() {
    OptionsLibrairies().EspionStructureVelmo = true;
    auto f = CreerInterface<IFabriqueFicheStatistiques, TFabriqueStatsTemoin>();
    // The raw pointer opens the fake's own fields to the tests. The slot assigned next holds the
    // reference that keeps the object alive once f is gone, so fabrique_ must not be used after
    // the slot is emptied.
    fabrique_ = dynamic_cast<TFabriqueStatsTemoin *>(f.get());
    FabriqueFicheStatistiques() = f;
    liste_->SetNbLignes(6, 0, 0);
  }
  ~TableurListe() override {
    // Also runs after tests that never entered the mode or have already left it, so leaving twice
    // has to stay harmless.
    liste_->QuitterModeTableur();
    FabriqueFicheStatistiques() = nullptr;
    OptionsLibrairies().EspionStructureVelmo = false;
  }
  TFicheStatsTemoin *Fiche() const {
    // Null until CreerFiche has made a form, since a cast of a null pointer gives null.
    return dynamic_cast<TFicheStatsTemoin *>(fabrique_->fiche.get());
  }
  TMenuItem *ItemTableur() {
    // The export menu is prepared first, so the entry is read in the state a user would find on
    // opening it. The result is null when the debug option is off.
    liste_->PreparerMenuExport(liste_->GetBoutonInterne(bExport));
    return liste_->GetItemTableur();
  }
  // A point of a column header, a row header and the corner, in the list's client coordinates.
  TPoint EnteteColonne(int ACol) {
    const TRect g = Grille()->GetBoundsRect();
    const TRect c = Grille()->CellRect(ACol, 0);
    // The column headers lie in the margin above the grid, whose height is the grid's Top. With a
    // grid at (20, 18) and a column from 40 to 100, the point is (20 + 70, 9), that is (90, 9).
    return Point(g.Left + (c.Left + c.Right) / 2, g.Top / 2);
  }
  TPoint EnteteLigne(int ARow) {
    const TRect g = Grille()->GetBoundsRect();
    const TRect c = Grille()->CellRect(0, ARow);
    // CellRect counts from the grid's corner, hence the added Top; X is the middle of the margin
    // left of the grid.
    return Point(g.Left / 2, g.Top + (c.Top + c.Bottom) / 2);
  }
  void Presser(TPoint P, TShiftState AShift = {}) {
    // The press has to be accepted as a header press, so a badly placed point fails here and not
    // in a later selection check. The release follows at once, so no press stays open between two
    // calls.
    EXPECT_TRUE(liste_->EnteteTableurMouseDown(mbLeft, AShift, P.X, P.Y));
    liste_->EnteteTableurMouseUp(mbLeft);
  }
  bool ColonneSelectionnee(int ACol) { return (*Grille()->GetColonnesAffichees())[ACol]->Selected; }
  TFabriqueStatsTemoin *fabrique_ = nullptr;
};

TEST_F(TableurListe, QuitterLeModeRendExactementLesOptions) {
  struct Cas {
    TListOptions options;
    TEdTOptions edt;
  };
  // The first case has an option the mode must lift, the second already has one the mode sets and
  // must find it again afterwards, and the third has none, so whatever the mode added must go.
  const Cas cas[] = {
      {TListOptions{goColSizing}, TEdTOptions{SansSelection}},
      {TListOptions{goColMoving, goVertLine}, TEdTOptions{AvecMultiSelec}},
      {TListOptions{}, TEdTOptions{}},
  };
  for (const Cas &c : cas) {
    liste_->SetOptions(c.options);
    liste_->SetEdTOptions(c.edt);
    // Read back from the list and not taken from the case, so the comparison holds even if a
    // setter adjusts what it receives.
    const TListOptions avant = liste_->GetOptions();
    const TEdTOptions edtAvant = liste_->GetEdTOptions();
    liste_->ActiverModeTableur();
    ASSERT_TRUE(liste_->EnModeTableur());
    EXPECT_TRUE(liste_->GetOptions().Contains(goCellSelect));
    EXPECT_TRUE(liste_->GetOptions().Contains(goRangeSelect));
    EXPECT_FALSE(liste_->GetEdTOptions().Contains(SansSelection));
    EXPECT_TRUE(liste_->GetEdTOptions().Contains(AvecMultiSelec));
    EXPECT_EQ(fabrique_->source, liste_->SourceStatistiques);
    liste_->QuitterModeTableur();
    EXPECT_FALSE(liste_->EnModeTableur());
    EXPECT_EQ(liste_->GetOptions(), avant);
    EXPECT_EQ(liste_->GetEdTOptions(), edtAvant);
    EXPECT_EQ(liste_->SourceStatistiques, nullptr);
  }
}

TEST_F(TableurListe, FermerLaFicheQuitteLeModeEtRenommeLEntree) {
  TMenuItem *item = ItemTableur();
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->GetVisible());
  item->Click();
  ASSERT_TRUE(liste_->EnModeTableur());
  // The same item object is read again without preparing the menu anew, so the list has to rename
  // it in place.
  EXPECT_EQ(item->GetCaption(),
            QStringLiteral("DEBUG - Quitter le mode \"Tableur et statistiques\""));
  EXPECT_TRUE(Fiche()->GetFiche()->GetVisible());
  // The form is expected with its left edge on the list's right edge, in screen coordinates.
  const TPoint coin = liste_->ClientToScreen(Point(liste_->GetWidth(), 0));
  EXPECT_EQ(Fiche()->GetFiche()->GetLeft(), coin.X);
  // Hiding the form is enough to leave the mode: the list has to notice it by itself and let go of
  // the form.
  Fiche()->GetFiche()->Hide();
  EXPECT_FALSE(liste_->EnModeTableur());
  EXPECT_EQ(liste_->GetFicheStatistiques(), nullptr);
  EXPECT_EQ(item->GetCaption(),
            QStringLiteral("DEBUG - Activer le mode \"Tableur et statistiques\""));
}

TEST_F(TableurListe, SansFabriqueNiOptionDeDebugPasDeMode) {
  OptionsLibrairies().EspionStructureVelmo = false;
  // Two different answers are told apart in this test: without the debug option there is no entry
  // at all, while without a factory the entry exists but is hidden.
  EXPECT_EQ(ItemTableur(), nullptr);
  OptionsLibrairies().EspionStructureVelmo = true;
  const TEdTOptions avant = liste_->GetEdTOptions();
  // A factory that makes no form: no mode the user could not leave.
  fabrique_->aucune = true;
  liste_->ActiverModeTableur();
  EXPECT_FALSE(liste_->EnModeTableur());
  EXPECT_EQ(liste_->GetEdTOptions(), avant);
  FabriqueFicheStatistiques() = nullptr;
  EXPECT_FALSE(ItemTableur()->GetVisible());
  liste_->ActiverModeTableur();
  EXPECT_FALSE(liste_->EnModeTableur());
}

TEST_F(TableurListe, LesEntetesSelectionnentCommeUnTableur) {
  liste_->ActiverModeTableur();
  // Fatal checks: without these margins the computed points would fall on no header and the later
  // failures would mislead.
  ASSERT_GT(Grille()->GetBoundsRect().Left, 1) << "the row headers take room";
  ASSERT_GT(Grille()->GetBoundsRect().Top, 1) << "the column headers take room";
  const int f = Grille()->GetFixedRows();
  // Ctrl+click on a selected column header unselects only that column.
  Presser(EnteteColonne(1));
  // Leaves two columns selected, so the next Ctrl press has one to remove and one to keep.
  Presser(EnteteColonne(3), TShiftState{ssCtrl});
  ASSERT_TRUE(ColonneSelectionnee(1));
  ASSERT_TRUE(ColonneSelectionnee(3));
  Presser(EnteteColonne(1), TShiftState{ssCtrl});
  EXPECT_FALSE(ColonneSelectionnee(1));
  EXPECT_TRUE(ColonneSelectionnee(3));
  // Shift+click on a row header with nothing selected selects only that row.
  Grille()->CellulesSelectionnees().clear();
  // Cells and marked columns are cleared separately; a column left marked would mean the Shift
  // press does not start from an empty selection.
  Grille()->Selection().DemarquerColonnes();
  Presser(EnteteLigne(f + 2), TShiftState{ssShift});
  const auto &cellules = Grille()->CellulesSelectionnees();
  // One cell per column, all on one row: a range begun on another row would hold more cells than
  // there are columns.
  EXPECT_EQ(int(cellules.size()), Grille()->GetColCount());
  for (const TListCoord &c : cellules) EXPECT_EQ(c.Y, f + 2);
  // The corner selects everything.
  Presser(Point(2, 2));
  // The fixed rows do not count: with 5 columns and 7 rows of which 1 is fixed, 5 * (7 - 1) = 30
  // cells.
  EXPECT_EQ(int(Grille()->CellulesSelectionnees().size()),
            Grille()->GetColCount() * (Grille()->GetRowCount() - f));
  EXPECT_GT(Fiche()->rafraichissements, 0) << "the figures follow";
}

TEST_F(TableurListe, UneLigneSelectionneeMarqueSonEnteteALaCouleurDeSelection) {
  liste_->ActiverModeTableur();
  const int f = Grille()->GetFixedRows();
  Presser(EnteteLigne(f + 1));
  liste_->Repaint();
  const auto pixel = [&](int X, int Y) {
    return CouleurDepuisQt(liste_->CopieSurface().pixelColor(X, Y));
  };
  // ColorToRGB is needed because a TColor may name a system colour, which would not equal the RGB
  // value read from a pixel.
  const TColor marque = ColorToRGB(Grille()->CouleurFondCellule(TListEdTDrawState{gdSelected}));
  const int x = Grille()->GetBoundsRect().Left - 2;
  const TPoint marquee = EnteteLigne(f + 1), autre = EnteteLigne(f + 3);
  EXPECT_EQ(pixel(x, marquee.Y), marque);
  EXPECT_NE(pixel(x, autre.Y), marque);
}

TEST_F(TableurListe, UneColonneSelectionneeMarqueSonEnteteALaCouleurDeSelection) {
  liste_->ActiverModeTableur();
  Presser(EnteteColonne(2));
  liste_->Repaint();
  const auto pixel = [&](TPoint P) {
    return CouleurDepuisQt(liste_->CopieSurface().pixelColor(P.X, P.Y));
  };
  const TColor marque = ColorToRGB(Grille()->CouleurFondCellule(TListEdTDrawState{gdSelected}));
  // The last pixel row of the header margin, just above the grid.
  const int y = Grille()->GetBoundsRect().Top - 1;
  EXPECT_EQ(pixel(Point(EnteteColonne(2).X, y)), marque);
  EXPECT_NE(pixel(Point(EnteteColonne(1).X, y)), marque);
  EXPECT_NE(pixel(Point(EnteteColonne(3).X, y)), marque);
}

// A Ctrl-click on a cell of a selected column takes that cell alone out: its row header loses its
// band, its neighbours keep theirs, and the figures count one cell less.
TEST_F(TableurListe, UneCelluleRetireeDUneColonneSelectionneeQuitteBandeEtChiffres) {
  liste_->ActiverModeTableur();
  const int f = Grille()->GetFixedRows();
  const int lignes = Grille()->GetRowCount() - f;
  Presser(EnteteColonne(2));
  auto *stats = dynamic_cast<TGenStatsObject *>(fabrique_->source);
  ASSERT_NE(stats, nullptr);
  ASSERT_EQ(stats->NombreCellules(), size_t(lignes));
  // The click is handed to the selection object directly, past the grid's mouse handling, so the
  // list is then asked explicitly to recompute its figures.
  ASSERT_TRUE(Grille()->Selection().SelectionnerAuClic(TListCoord{2, f + 2}, TShiftState{ssCtrl}));
  liste_->RafraichirStatistiques();
  EXPECT_FALSE(Grille()->CellulesSelectionnees().Contains(TListCoord{2, f + 2}));
  EXPECT_EQ(Grille()->CellulesSelectionnees().size(), size_t(lignes - 1));
  EXPECT_EQ(stats->NombreCellules(), size_t(lignes - 1));
  liste_->Repaint();
  const auto pixel = [&](int X, int Y) {
    return CouleurDepuisQt(liste_->CopieSurface().pixelColor(X, Y));
  };
  const TColor marque = ColorToRGB(Grille()->CouleurFondCellule(TListEdTDrawState{gdSelected}));
  const int x = Grille()->GetBoundsRect().Left - 2;
  // That cell was the only one selected on its row, so nothing justifies a band there any more;
  // the rows on either side still have one selected cell each, which is enough for theirs.
  EXPECT_NE(pixel(x, EnteteLigne(f + 2).Y), marque);
  EXPECT_EQ(pixel(x, EnteteLigne(f + 1).Y), marque);
  EXPECT_EQ(pixel(x, EnteteLigne(f + 3).Y), marque);
}

// Each press changes the selection once: the captions are counted once, not once by the grid and
// again by the list.
TEST_F(TableurListe, UnAppuiSurUnEnteteAnnonceLeChangementUneFois) {
  liste_->ActiverModeTableur();
  const int f = Grille()->GetFixedRows();
  int annonces = 0;
  liste_->SurAfficherInfos = [&annonces](TComponent *) { ++annonces; };
  struct Cas {
    const char *nom;
    bool colonne;
    int rang;
    TShiftState touches;
  };
  // The selection carries over from one case to the next: Ctrl on column 3 adds to column 1, and
  // Shift on column 2 starts from that state. Reordering the cases changes what each press does.
  const Cas cas[] = {
      {"a column", true, 1, {}},
      {"a column with Ctrl", true, 3, TShiftState{ssCtrl}},
      {"columns with Shift", true, 2, TShiftState{ssShift}},
      {"a row", false, f + 1, {}},
      {"a row with Ctrl", false, f + 2, TShiftState{ssCtrl}},
      {"rows with Shift", false, f + 3, TShiftState{ssShift}},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    annonces = 0;
    Presser(c.colonne ? EnteteColonne(c.rang) : EnteteLigne(c.rang), c.touches);
    EXPECT_EQ(annonces, 1);
  }
  // The callback refers to the local annonces, and the fixture's destructor still acts on the list
  // after the test body has returned.
  liste_->SurAfficherInfos = nullptr;
}

}  // namespace tableur_liste_test
