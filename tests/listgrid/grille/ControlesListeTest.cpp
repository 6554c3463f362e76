// The drawn controls a grid hosts: the hooks it binds at registration (may-paint, enabled,
// invalidate, scale, fonts of the title rows and of the cells), the factories and their
// surfaces, the placement in a cell, removal by class, radio groups, the title buttons, controls
// painted in cells and following the scroll, clicks (also as mouse events sent to the grid's
// widget) and the combo's drop-down list, and the notice after a copy.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "controls/listes/QvListBox.h"
#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/grille/export/CanvasExportCSV.h"
#include "listgrid/grille/liste/ControlesCellule.h"
#include "listgrid/grille/liste/ControlesGrille.h"
#include "listgrid/grille/liste/CrochetsTestsListe.h"
#include "listgrid/grille/liste/GestionControlesListe.h"
#include "listgrid/grille/peinture/PeintreCellules.h"
#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/classes/Clipbrd.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/standards/Listes.h"
#include "tests/controls/ToastTemoin.h"
#include "tests/listgrid/grille/OutilsGrille.h"

namespace controles_liste_test {

using outils_grille::TestGrille;

// A column whose data cells each show the drawn control the test put on that row.
class TColonneControles : public TInfoColonne {
 public:
  explicit TColonneControles(const QString &ANom) : TInfoColonne(ANom, 120, QString()) {}
  // Painting is also what places a control: the painter gives it a rectangle inside ARect, so a
  // test must call Repaint() before it reads GetRect(). A row absent from the map gets an empty
  // text cell instead, which leaves the bare background that Differences() compares against.
  void DessinerCellule(int, int ARow, TRect &ARect, TListEdTDrawState AState) override {
    auto it = controles.find(ARow);
    TypeInfosCell cellule =
        it == controles.end()
            ? TypeInfosCell::CreateStd(QString(), taLeftJustify, QString())
            : TypeInfosCell::CreateDrawControl(it->second, taCenter, taVerticalCenter);
    KaldaStringList->Peintre().DessinerInfosCellule(ARect, cellule, false, AState);
  }
  // Keyed by grid row with the fixed rows counted, hence the GetFixedRows() + n keys in the tests.
  // The column does not delete these controls; the grid's factories create and register them.
  std::map<int, TDrawControl *> controles;
};

// A control that keeps the cells' font even in a title row.
class TBoutonSansPoliceTitre : public TCellButton, public IControleSansPoliceTitre {
  // The interface is declared beside the base class. It is the one thing that sets this button
  // apart from a plain TCellButton, so a difference in its title font comes from it alone.
  INTERFACES_OBJET(TBoutonSansPoliceTitre, TCellButton, IControleSansPoliceTitre);

 public:
  using TCellButton::TCellButton;
};

// The grid has 40 rows and two columns. The first is the test's own column, which can host a
// control on a chosen row; the second is an ordinary one added by the shared helper.
class ControlesListe : public TestGrille {
 protected:
  ControlesListe() {
    EnregistrerClassesControlesCellule();
    TVelmoListe *g = Grille();
    g->SetColCount(2);
    g->SetRowCount(40);
    // The same column object goes into the creation, ordered and displayed lists below. It has
    // Numero 1 but is drawn at grid column 0, since numbers start at 1 and grid indexes at 0.
    colonne_ = new TColonneControles(QStringLiteral("C1"));
    // Must be set before the first paint, because DessinerCellule reaches the painter through this
    // pointer.
    colonne_->KaldaStringList = g;
    colonne_->Numero = 1;
    g->GetColonnesParCreation()->Add(colonne_);
    g->GetColonnesOrdonnees()->Add(colonne_);
    g->GetColonnesAffichees()->Add(colonne_);
    outils_grille::AjouterColonnesGrille(g, 1);
    g->SetColWidth(0, 120);
  }
  // Reads the off-screen bitmap, not the screen, with the same coordinates as CellRect(). The
  // answer is that of the last paint, so a change shows only after Repaint().
  TColor Pixel(int X, int Y) { return Grille()->GetBitmapHorsEcran()->GetCanvas()->GetPixel(X, Y); }
  // The pixels of ARect that differ from the same rectangle ADy pixels lower.
  int Differences(const TRect &ARect, int ADy) {
    // Right and Bottom are excluded, as usual for a TRect. With ADy equal to one row step, a
    // control's rectangle is compared with the same place in the next row; that row must be bare
    // and inside the bitmap for the count to mean anything.
    int n = 0;
    for (int y = ARect.Top; y < ARect.Bottom; ++y)
      for (int x = ARect.Left; x < ARect.Right; ++x)
        if (Pixel(x, y) != Pixel(x, y + ADy)) ++n;
    return n;
  }
  TColonneControles *colonne_ = nullptr;
};

// The hooks are called directly, as the grid would call them, while one state of the grid is
// switched on at a time. The two controls of this grid are of the same kind and differ by their
// surface, so where their answers differ the surface is the reason.
TEST_F(ControlesListe, LesCrochetsLiesALInscriptionSuiventLEtatDeLaGrille) {
  TVelmoListe *g = Grille();
  TDrawControl *cellule = g->Controles().CreerCaseACocher(QStringLiteral("c"), QString(),
                                                          dckInnerCells, nullptr, QString());
  TDrawControl *bas = g->Controles().CreerCaseACocher(QStringLiteral("b"), QString(),
                                                      dckFixedBottomCells, nullptr, QString());
  // A control made for another grid answers no to this one.
  auto *autre = new TQvCustomSkinListe(fiche_.get());
  autre->SetParent(fiche_.get());
  TDrawControl *etranger = autre->GetGrille()->Controles().CreerCaseACocher(
      QString(), QString(), dckInnerCells, nullptr, QString());
  // Registering the foreign control here binds this grid's hooks to it as well. The hooks must
  // still notice that it was created for another grid, so it is refused in every case below, even
  // when nothing is going on.
  g->Controles().InscrireControle(etranger);
  struct TCas {
    const char *Etat;
    // Called with true to enter the state and with false to leave it.
    std::function<void(bool)> Basculer;
    // Expected answers while the state lasts: whether the control of the cells may paint, whether
    // the one of the bottom rows may, and whether the control of the cells is enabled. Painting
    // and enabling are independent: reading a column's description disables a control that may
    // still paint, and an export forbids painting without disabling.
    bool Cellule, Bas, Actif;
  };
  const std::vector<TCas> cas = {
      {"nothing", [](bool) {}, true, true, true},
      {"painting", [g](bool v) { TCrochetsTestsListe::SimulerPeinture(*g, v); }, false, true, true},
      {"owner callback", [g](bool v) { TCrochetsTestsListe::SimulerRappelListe(*g, v); }, false,
       true, true},
      {"owner suspends", [this](bool v) { liste_->ControlesSuspendus = v; }, true, false, true},
      {"export", [g](bool v) { v ? g->OuvrirExport(meCSV) : g->FermerExport(); }, false, false,
       true},
      {"column read", [g](bool v) { TCrochetsTestsListe::SimulerLectureInfosCellule(*g, v); }, true,
       true, false},
  };
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Etat);
    k.Basculer(true);
    EXPECT_EQ(cellule->OnPeutDessiner(cellule), k.Cellule);
    EXPECT_EQ(bas->OnPeutDessiner(bas), k.Bas);
    EXPECT_EQ(cellule->EstActif(), k.Actif);
    EXPECT_EQ(cellule->GetCurseur(), k.Actif ? 25 : 0) << "a disabled control shows no cursor";
    EXPECT_FALSE(etranger->OnPeutDessiner(etranger));
    EXPECT_FALSE(etranger->EstActif());
    // The state is left before the next case, otherwise the answers would mix two states and the
    // export pass would still be open after the loop.
    k.Basculer(false);
  }
  // The zoom has to move away from 1.0, which the assertion below makes sure of: at 1.0 a hook
  // that returned a constant would pass unnoticed.
  g->ChangerZoom(2);
  ASSERT_NE(g->GetRatioZoomY(), 1.0);
  EXPECT_EQ(cellule->OnRatioTaille(cellule), g->GetRatioZoomY());
  // The owner's areas move a point by their origin; a control of the cells keeps it.
  liste_->OrigineLignesBas = Point(3, 200);
  TPoint p = Point(10, 10);
  // PositionControle changes the point in place. With the origin (3, 200), the point (10, 10)
  // becomes (13, 210) for the bottom control; p is then set again before the control of the cells
  // is tried.
  g->Controles().PositionControle(bas, p);
  EXPECT_EQ(p, Point(13, 210));
  p = Point(10, 10);
  g->Controles().PositionControle(cellule, p);
  EXPECT_EQ(p, Point(10, 10));
  EXPECT_EQ(g->Controles().SurfaceDeControle(bas), dckFixedBottomCells);
  EXPECT_EQ(g->Controles().SurfaceDeControle(cellule), dckInnerCells);
}

// The font hook depends on where the control was last placed, so one button is placed first in a
// title and then in a data cell: the bold face and the title colour have to go away again, not
// stick to the control.
TEST_F(ControlesListe, UnControleDansLesTitresPrendLaPoliceGrasseDesTitres) {
  TVelmoListe *g = Grille();
  TypeInfoChar glyphe;
  glyphe.CreateBasic(0xF013, clNone, efsNormal, rNormal);
  TDrawButton *bouton = g->Controles().CreerBoutonCaractere(
      QStringLiteral("b"), glyphe, dckInnerCells, 0, 0, nullptr, QString());
  ComPtr<TBoutonSansPoliceTitre> garde(Creer<TBoutonSansPoliceTitre>(
      g, 25, false, g->GetCanvas(), g->GetBitmapHorsEcran()->GetCanvas()));
  // This button is built directly rather than by a factory, so it must be registered by hand to
  // have its hooks bound; OnPolice is called on it below. The ComPtr keeps it alive meanwhile.
  g->Controles().InscrireControle(garde.get());
  const TRect titre = g->CellRect(0, 0, false);
  const TRect donnees = g->CellRect(0, 3, false);
  struct TCas {
    // The last two fields are what the font must be after the placement. The marked button in a
    // title expects exactly what a plain button expects in a data cell.
    TDrawControl *Controle;
    TRect Cellule;
    bool Gras;
    TColor Couleur;
  };
  const std::vector<TCas> cas = {
      {bouton, titre, true, g->GetCouleurs().TexteTitre},
      {bouton, donnees, false, CouleurTexte(true)},
      {garde.get(), titre, false, CouleurTexte(true)},
  };
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Cellule.Top);
    TRect place;
    // Placing comes first, since it tells the control which cell it stands in. The two alignments
    // are both 2, centred, and the rectangle returned in place is of no interest here.
    g->Controles().PlacerControleDessine(k.Controle, k.Cellule, place, 2, false, 2);
    TFont police;
    // The hook fills the font it is handed and leaves the control's canvas for PreparerCanvas(),
    // so the two are checked one after the other.
    k.Controle->OnPolice(k.Controle, &police);
    EXPECT_EQ(police.GetStyle().Contains(fsBold), k.Gras);
    EXPECT_EQ(police.GetColor(), k.Couleur);
    // The control's own canvas gets the same face when it prepares to paint.
    k.Controle->PreparerCanvas();
    EXPECT_EQ(k.Controle->GetCanvas()->GetFont()->GetStyle().Contains(fsBold), k.Gras);
  }
}

TEST_F(ControlesListe, LesFabriquesRefusentUneSurfaceInconnueEtDonnentLeursTaillesParDefaut) {
  TVelmoListe *g = Grille();
  // The casts make surface values the factories do not accept. They answer null and, as the empty
  // list below shows, register nothing, so a caller has to test the pointer before using it.
  EXPECT_EQ(g->Controles().CreerCaseACocher(QString(), QString(), static_cast<TypeDrawCtrlKind>(4),
                                            nullptr, QString()),
            nullptr);
  EXPECT_EQ(g->Controles().CreerBoutonPoints(QString(), QString(), static_cast<TypeDrawCtrlKind>(7),
                                             nullptr),
            nullptr);
  EXPECT_TRUE(g->GetControlesDessines().empty());
  // At 96 DPI with the default zoom: min(22, row height) - 2, less 1, 3, 4 or 5 on each side.
  struct TCas {
    // Expected sizes for TailleControleDefaut(0) to (3). A row of 18 gives 18 - 2 = 16, then 16 -
    // 2 = 14, 16 - 6 = 10, 16 - 8 = 8 and 16 - 10 = 6. A row of 30 is capped at 22, so 20 leads to
    // 18, 14, 12 and 10.
    int HauteurLigne, S0, S1, S2, S3;
  };
  for (const TCas &k : std::vector<TCas>{{18, 14, 10, 8, 6}, {30, 18, 14, 12, 10}}) {
    SCOPED_TRACE(k.HauteurLigne);
    // The sizes follow the default row height at the time of the call. The height of 30 stays in
    // force after the loop, so the controls created further down are measured with the second line
    // of the table.
    g->SetDefaultRowHeight(k.HauteurLigne);
    EXPECT_EQ(g->Controles().TailleControleDefaut(0), k.S0);
    EXPECT_EQ(g->Controles().TailleControleDefaut(1), k.S1);
    EXPECT_EQ(g->Controles().TailleControleDefaut(2), k.S2);
    EXPECT_EQ(g->Controles().TailleControleDefaut(3), k.S3);
  }
  // A dimension of 0 asks for the default size while any other is kept: the width 0 becomes size
  // 1, which is 14 here, and the height stays at 10.
  TDrawButton *b = g->Controles().CreerBouton(QStringLiteral("b"), TypeInfoChar{}, dckInnerCells, 0,
                                              10, nullptr, QString(), TypeInfoChar{});
  EXPECT_EQ(b->GetLargeur(), g->Controles().TailleControleDefaut(1));
  EXPECT_EQ(b->GetHauteur(), 10);
  TDrawControl *surCellules =
      g->Controles().CreerZoneClic(QString(), QString(), dckInnerCellsOverlay, nullptr);
  // The overlay is a surface of its own and must not be folded into dckInnerCells, although both
  // lie over the cells.
  EXPECT_EQ(g->Controles().SurfaceDeControle(surCellules), dckInnerCellsOverlay);
  EXPECT_EQ(g->Controles().CreerBoutonsGroupes(QString(), dckInnerCells, nullptr)->GetHauteur(),
            g->Controles().TailleControleDefaut(0));
  EXPECT_TRUE(g->Controles()
                  .CreerBoutonPoints(QString(), QString(), dckInnerCells, nullptr)
                  ->GetEllipsis());
}

// Each placement is checked twice, in the rectangle handed back and in the one the control keeps,
// because painting and clicks work from the latter.
TEST_F(ControlesListe, LePlacementDansUneCelluleSuitLesAlignements) {
  TVelmoListe *g = Grille();
  TDrawControl *c = g->Controles().CreerZoneClic(QString(), QString(), dckInnerCells, nullptr);
  const TRect cellule = Rect(10, 40, 110, 64);
  // The margins scale with the display, so the expected rectangles are written in terms of this
  // value and hold at other scales too.
  const int m4 = g->MisALEchelle(4);
  struct TCas {
    // Codes for both directions: 0 is left or top, 1 is right or bottom, 2 is centred. In a cell
    // 100 wide and 24 high, centring a 30 x 12 control gives Left = 10 + (100 - 30) / 2 = 45 and
    // Top = 40 + (24 - 12) / 2 = 46; code 1 gives 110 - 30 = 80 and 64 - 12 = 52.
    int AlignH, AlignV;
    // Marge moves a left-aligned control in by the full margin, and MargeControle pulls a right
    // and bottom aligned one back by half of it. Remplir stretches the width to the cell but
    // leaves the height alone.
    bool Marge, MargeControle, Remplir;
    TRect Attendu;
  };
  // A 30 x 12 control; S(0) = 18 keeps a 12-pixel height.
  const std::vector<TCas> cas = {
      {2, 2, false, false, false, Rect(45, 46, 75, 58)},
      {0, 0, false, false, false, Rect(10, 40, 40, 52)},
      {1, 1, false, false, false, Rect(80, 52, 110, 64)},
      {0, 0, true, false, false, Rect(10 + m4, 40, 40 + m4, 52)},
      {1, 1, false, true, false, Rect(80 - m4 / 2, 52 - m4 / 2, 110 - m4 / 2, 64 - m4 / 2)},
      {0, 0, false, false, true, Rect(10, 40, 110, 52)},
  };
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Attendu.Left);
    c->SetAvecMarge(k.MargeControle);
    c->SetRemplirCellule(k.Remplir);
    // The size is given again for each case because a placement writes the control's rectangle;
    // after a filled cell it would keep the cell's width.
    c->SetLargeur(30);
    c->SetHauteur(12);
    // Hidden beforehand, so that the visibility checked below can come only from the placement.
    c->SetVisible(false);
    TRect place;
    g->Controles().PlacerControleDessine(c, cellule, place, k.AlignV, k.Marge, k.AlignH);
    EXPECT_EQ(place, k.Attendu);
    EXPECT_EQ(c->GetRect(), k.Attendu);
    EXPECT_TRUE(c->GetVisible());
  }
  // Below the smallest default size a control grows to it.
  c->SetLargeur(2);
  c->SetHauteur(2);
  // The last case of the table left the filling on. It has to be cleared, or the width would be
  // that of the cell instead of the smallest default size.
  c->SetRemplirCellule(false);
  TRect place;
  g->Controles().PlacerControleDessine(c, cellule, place, 0, false, 0);
  EXPECT_EQ(place.Width(), g->Controles().TailleControleDefaut(3));
  EXPECT_EQ(place.Height(), g->Controles().TailleControleDefaut(3));
}

TEST_F(ControlesListe, RechercheSuppressionParClasseEtGroupesRadio) {
  TVelmoListe *g = Grille();
  // The number before the last argument is the radio group: a, b and c share group 2, while d is
  // alone in group 3.
  auto *a = g->Controles().CreerBoutonRadio(QStringLiteral("a"), QString(), dckInnerCells, nullptr,
                                            2, {});
  auto *b = g->Controles().CreerBoutonRadio(QStringLiteral("b"), QString(), dckInnerCells, nullptr,
                                            2, {});
  auto *c = g->Controles().CreerBoutonRadio(QStringLiteral("c"), QString(), dckInnerCells, nullptr,
                                            2, {});
  auto *d = g->Controles().CreerBoutonRadio(QStringLiteral("d"), QString(), dckInnerCells, nullptr,
                                            3, {});
  // d is checked first, so it would lose its mark if the later checks reached beyond their own
  // group. Then a, b and c are checked in turn, and each one unchecks the one before it.
  d->SetChecked(true);
  a->SetChecked(true);
  b->SetChecked(true);
  c->SetChecked(true);
  EXPECT_FALSE(a->GetChecked());
  EXPECT_FALSE(b->GetChecked());
  EXPECT_TRUE(c->GetChecked());
  EXPECT_TRUE(d->GetChecked()) << "another group is left alone";

  auto *coche =
      g->Controles().CreerCaseACocher(QStringLiteral("x"), QString(), dckInnerCells, nullptr, {});
  g->Controles().CreerCaseACocher(QStringLiteral("y"), QString(), dckInnerCells, nullptr, {});
  // This button deliberately bears the same name as the first check box. A name is therefore not
  // unique in the grid, and the class given to the search decides which control answers; for a
  // common ancestor, the check box registered first wins.
  auto *bouton =
      g->Controles().CreerBoutonCode(QStringLiteral("x"), 0xF013, dckInnerCells, 0, 0, nullptr, {});
  EXPECT_EQ(g->Controles().ChercherControleDessine(QStringLiteral("x"), ClasseDe<TDrawCheckbox>()),
            coche);
  EXPECT_EQ(g->Controles().ChercherControleDessine(QStringLiteral("x"), ClasseDe<TDrawControl>()),
            coche)
      << "a descendant answers for its ancestor";
  EXPECT_EQ(
      g->Controles().ChercherControleDessine(QStringLiteral("x"), ClasseDe<TDrawRadioButton>()),
      nullptr);
  EXPECT_EQ(g->Controles().ChercherBoutonDessine(QStringLiteral("x")), bouton);
  // Both check boxes go, whatever their names: 4 radios + 2 boxes + 1 button = 7 controls, and 5
  // remain. The search by ancestor that found the box a moment ago now falls through to the
  // button.
  g->Controles().SupprimerControlesDeClasse(ClasseDe<TDrawCheckbox>());
  EXPECT_EQ(g->GetControlesDessines().size(), 5u) << "the four radios and the button stay";
  EXPECT_EQ(g->Controles().ChercherControleDessine(QStringLiteral("x"), ClasseDe<TDrawControl>()),
            bouton);
  // Through the list's factory interface, the grid's own operations.
  ComPtr<IDrawControlManager> gestion(Creer<TGestionControlesListe>(g));
  // The manager works on the grid's own list, not on a copy: removing the four radios through it
  // leaves the button alone in GetControlesDessines().
  gestion->SupprimerControlesDeClasse(ClasseDe<TDrawRadioButton>());
  EXPECT_EQ(g->GetControlesDessines().size(), 1u);
  EXPECT_NE(gestion->CreerInterrupteur(QString(), QStringLiteral("Oui"), dckInnerCells, nullptr,
                                       QString(), QStringLiteral("Non")),
            nullptr);
  gestion->SupprimerControlesDessines();
  EXPECT_TRUE(g->GetControlesDessines().empty());
}

// Declaring a title button again must update the existing button, not add another, since the
// column keeps a single pointer for each kind. An empty hint stands for the default text of that
// kind.
TEST_F(ControlesListe, LesBoutonsDeTitreSontCreesUneFoisEtPrennentLeursBullesParDefaut) {
  TInfoColonne *c = colonne_;
  c->DeclarerBtnTitreParametre(QString(), nullptr, nullptr);
  ASSERT_NE(c->FBtnTitleParametre, nullptr);
  TDrawButton *premier = c->FBtnTitleParametre;
  EXPECT_EQ(premier->GetHint(), QStringLiteral("Ouvrir les paramètres"));
  // The second declaration reaches the same object, and its hint replaces the default one. The
  // glyph is not an argument here: the column supplies it.
  c->DeclarerBtnTitreParametre(QStringLiteral("Réglages"), nullptr, nullptr);
  EXPECT_EQ(c->FBtnTitleParametre, premier) << "one button";
  EXPECT_EQ(premier->GetHint(), QStringLiteral("Réglages"));
  EXPECT_EQ(premier->GetCaractere().FCodeChar, 0xF013u);
  c->DeclarerBtnTitrePopup(nullptr, QString(), nullptr, nullptr);
  EXPECT_EQ(c->FBtnTitlePopupMenu->GetHint(), QStringLiteral("Afficher les options"));
  EXPECT_EQ(c->FBtnTitlePopupMenu->GetCaractere().FCodeChar, 0xF107u);
  TypeInfoChar glyphe;
  glyphe.CreateBasic(0xE001, clNone, efsNormal, rNormal);
  // Unlike the two other kinds, the action button takes its glyph and its text from the caller.
  // The second call below must refresh both the hint and the text.
  c->DeclarerBtnTitreAction(glyphe, QStringLiteral("un"), QStringLiteral("A"), nullptr, nullptr);
  TDrawButton *action = c->FBtnTitleAction;
  c->DeclarerBtnTitreAction(glyphe, QStringLiteral("deux"), QStringLiteral("B"), nullptr, nullptr);
  EXPECT_EQ(c->FBtnTitleAction, action);
  EXPECT_EQ(action->GetHint(), QStringLiteral("deux"));
  EXPECT_EQ(action->GetTexte(), QStringLiteral("B"));
  // Five declarations have been made, two for the settings, one for the menu and two for the
  // action, yet three controls are registered.
  EXPECT_EQ(Grille()->GetControlesDessines().size(), 3u);
}

TEST_F(ControlesListe, DesControlesDansLesCellulesSePeignentLaEtSuiventLeDefilement) {
  TVelmoListe *g = Grille();
  const int fixes = g->GetFixedRows();
  TypeInfoChar glyphe;
  glyphe.CreateBasic(0xF013, clNone, efsNormal, rNormal);
  // One control of each of four kinds, since each has its own drawing code. The order matters
  // below, where index 1 is cast to a check box.
  std::vector<TDrawControl *> controles = {
      g->Controles().CreerBoutonCaractere(QStringLiteral("b"), glyphe, dckInnerCells, 0, 0, nullptr,
                                          {}),
      g->Controles().CreerCaseACocher(QStringLiteral("c"), QString(), dckInnerCells, nullptr, {}),
      g->Controles().CreerComboBox(QStringLiteral("l"), QString(), dckInnerCells, nullptr),
      g->Controles().CreerInterrupteur(QStringLiteral("t"), QString(), dckInnerCells, nullptr, {},
                                       {}),
  };
  static_cast<TDrawCheckbox *>(controles[1])->SetChecked(true);
  // Every other row, so that the row below each control shows the bare cell.
  for (size_t i = 0; i < controles.size(); ++i)
    colonne_->controles[fixes + 2 + 2 * int(i)] = controles[i];
  // The rectangles read below are set by this paint; before it the controls have not been placed
  // in their cells.
  g->Repaint();
  // Measured from one row top to the next rather than as a row height, so whatever separates two
  // rows is included.
  const int pas = g->CellRect(0, fixes + 3).Top - g->CellRect(0, fixes + 2).Top;
  for (size_t i = 0; i < controles.size(); ++i) {
    SCOPED_TRACE(i);
    const TRect cellule = g->CellRect(0, fixes + 2 + 2 * int(i));
    const TRect r = controles[i]->GetRect();
    EXPECT_TRUE(cellule.Contains(r.TopLeft()));
    // The controls stand on rows fixes + 2, 4, 6 and 8, so the row compared with each is an odd
    // one without a control. More than 10 differing pixels rules out a stray dot or line.
    EXPECT_GT(Differences(r, pas), 10) << "the control's pixels against the bare cell below";
  }
  const TRect avant = controles[0]->GetRect();
  // Row fixes + 2 becomes the first one under the titles, so the first control moves up by two row
  // steps. The repaint that follows brings its rectangle up to date.
  g->DeplacerHautGauche(g->GetFixedCols(), fixes + 2);
  g->Repaint();
  const TRect apres = controles[0]->GetRect();
  EXPECT_EQ(apres.Top, avant.Top - 2 * pas);
  EXPECT_GT(Differences(apres, pas), 10);
}

// Calls the grid's mouse handling for controls directly, without the widget. The returned flag
// says whether a control took the event.
TEST_F(ControlesListe, UnClicSurLeBoutonDUneCelluleLanceSaCommande) {
  TVelmoListe *g = Grille();
  int clics = 0;
  TDrawButton *b =
      g->Controles().CreerBoutonCode(QStringLiteral("b"), 0xF013, dckInnerCells, 0, 0,
                                     [&clics](TDrawControl *, TShiftState) { ++clics; }, {});
  colonne_->controles[g->GetFixedRows() + 1] = b;
  g->Repaint();
  const TRect r = b->GetRect();
  const TPoint centre = Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  // A press 20 pixels below the button is declined, which leaves it free for the cells.
  EXPECT_FALSE(
      g->Controles().SourisEnfonceeControle(mbLeft, {}, centre.X, b->GetRect().Bottom + 20));
  ASSERT_TRUE(g->Controles().SourisEnfonceeControle(mbLeft, {}, centre.X, centre.Y));
  // The press alone changes only the look of the button; the command waits for the release, which
  // is why the counter is checked after it.
  EXPECT_TRUE(b->GetAppuye());
  EXPECT_TRUE(g->Controles().SourisRelacheeControle(mbLeft, {}, centre.X, centre.Y));
  EXPECT_EQ(clics, 1);
  EXPECT_FALSE(b->GetAppuye());
  // Released away from it: no click.
  g->Controles().SourisEnfonceeControle(mbLeft, {}, centre.X, centre.Y);
  // The press had armed the button, but the release falls outside it, so the counter keeps the 1
  // of the first click.
  g->Controles().SourisRelacheeControle(mbLeft, {}, centre.X, b->GetRect().Bottom + 20);
  EXPECT_EQ(clics, 1);
}

// Through the widget, as a user clicks: the press goes to the button before the cells (the
// selection stays), and only a release over the pressed button clicks it, owner told.
TEST_F(ControlesListe, UnClicDeSourisSurLeBoutonDUneCelluleAtteintSonEvenement) {
  TVelmoListe *g = Grille();
  int clics = 0;
  TDrawButton *b =
      g->Controles().CreerBoutonCode(QStringLiteral("b"), 0xF013, dckInnerCells, 0, 0,
                                     [&clics](TDrawControl *, TShiftState) { ++clics; }, {});
  const int ligne = g->GetFixedRows() + 1;
  colonne_->controles[ligne] = b;
  std::vector<std::pair<TDrawControl *, TAbstractInfoColonne *>> avis;
  // The owner's event names both the control and the column that hosts it. The pairs are kept so
  // the test can check who was reported and how many times.
  liste_->OnDrawControlClick = [&avis](TComponent *, TDrawControl *AControle, uint32_t, int,
                                       TAbstractInfoColonne *AColonne) {
    avis.emplace_back(AControle, AColonne);
  };
  g->Repaint();
  const TRect r = b->GetRect();
  const TPoint centre = Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  // The last case stays within the click tolerance of its press, just off the button.
  struct Cas {
    const char *nom;
    TPoint appui, relache;
    int clics;
  } const cas[] = {
      {"released on it", centre, centre, 1},
      {"released two rows below", centre, Point(centre.X, centre.Y + 2 * r.Height() + 20), 0},
      {"released just off its edge", Point(r.Right - 1, centre.Y), Point(r.Right + 1, centre.Y), 0},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    // The command and the owner's event write to variables shared by all the cases, so both are
    // emptied before each press.
    clics = 0;
    avis.clear();
    const int choisies = g->NbLignesSelectionnees();
    // The event goes through the grid's ordinary mouse path, where a press on a cell could change
    // the selection; the count taken just before shows that it did not.
    outils::Souris(g, QEvent::MouseButtonPress, c.appui);
    EXPECT_TRUE(b->GetAppuye());
    EXPECT_EQ(g->NbLignesSelectionnees(), choisies) << "the press went to the button only";
    outils::Souris(g, QEvent::MouseButtonRelease, c.relache);
    EXPECT_EQ(clics, c.clics);
    // Asserted rather than expected, because avis[0] is read next. A cancelled press must leave
    // the owner uninformed as well as the command not run.
    ASSERT_EQ(avis.size(), size_t(c.clics));
    if (c.clics) {
      EXPECT_EQ(avis[0].first, b);
      EXPECT_EQ(avis[0].second, colonne_);
    }
    EXPECT_FALSE(b->GetAppuye());
  }
}

TEST_F(ControlesListe, LaListeDuComboSOuvreSousLaCelluleEtChangeSaValeur) {
  TVelmoListe *g = Grille();
  int choisi = -1;
  TDrawCombobox *combo =
      g->Controles().CreerComboBox(QStringLiteral("l"), QStringLiteral("choix"), dckInnerCells,
                                   [&choisi](TDrawControl *, int AIndex) { choisi = AIndex; });
  for (const char *t : {"un", "deux", "trois"}) combo->GetItems()->Add(QString::fromUtf8(t));
  // Starts on the first item, so that the later move to index 2 is a real change in both the index
  // and the text.
  combo->SetItemIndex(0);
  colonne_->controles[g->GetFixedRows() + 1] = combo;
  g->Repaint();
  EXPECT_FALSE(g->Controles().ListeDeroulanteOuverte());
  const TRect r = combo->GetRect();
  // The list opens after a whole click, press and release, two pixels inside the combo's corner.
  g->Controles().SourisEnfonceeControle(mbLeft, {}, r.Left + 2, r.Top + 2);
  g->Controles().SourisRelacheeControle(mbLeft, {}, r.Left + 2, r.Top + 2);
  ASSERT_TRUE(g->Controles().ListeDeroulanteOuverte());
  TAutoCloseListBox *liste = g->Controles().GetListeDeroulante()->GetListBox();
  // The list is positioned in screen coordinates while the combo's rectangle is in those of the
  // grid, hence the conversion.
  const TPoint cellule = g->ClientToScreen(r.TopLeft());
  EXPECT_EQ(liste->GetLeft(), cellule.X);
  EXPECT_EQ(liste->GetTop(), cellule.Y + r.Height() + 1) << "just under the control";
  // Moving the selection in the list is not yet a choice. Accepter() makes it one: it informs the
  // callback, sets the combo's index and text, and closes the list.
  liste->SetItemIndex(2);
  liste->Accepter();
  EXPECT_EQ(choisi, 2);
  EXPECT_EQ(combo->GetItemIndex(), 2);
  EXPECT_EQ(combo->GetTexte(), QStringLiteral("trois"));
  EXPECT_FALSE(g->Controles().ListeDeroulanteOuverte());
}

// With a combo's list dropped down the wheel is the list's: a notch moves its selection and
// leaves the grid where it was; a zoom step closes it instead of leaving it floating away from
// its cell.
TEST_F(ControlesListe, LaMoletteVaALaListeOuverteDuComboEtLeZoomLaFerme) {
  TVelmoListe *g = Grille();
  TDrawCombobox *combo = g->Controles().CreerComboBox(QStringLiteral("l"), QStringLiteral("choix"),
                                                      dckInnerCells, nullptr);
  for (const char *t : {"un", "deux", "trois", "quatre"})
    combo->GetItems()->Add(QString::fromUtf8(t));
  // Index 1 of four items leaves room on both sides, so a notch down gives 2 and a notch up gives
  // 0 without meeting an end of the list.
  combo->SetItemIndex(1);
  colonne_->controles[g->GetFixedRows() + 1] = combo;
  liste_->MettreAJourBarres();
  g->Repaint();
  // Opens the list with a full click and tells whether it is open. The combo's rectangle is read
  // at each call, since the grid is scrolled between openings.
  const auto ouvrir = [&] {
    const TRect r = combo->GetRect();
    g->Controles().SourisEnfonceeControle(mbLeft, {}, r.Left + 2, r.Top + 2);
    g->Controles().SourisRelacheeControle(mbLeft, {}, r.Left + 2, r.Top + 2);
    return g->Controles().ListeDeroulanteOuverte();
  };
  struct TCas {
    const char *Nom;
    bool Bas;
    int Index;
  };
  const TCas cas[] = {{"un cran vers le bas", true, 2}, {"un cran vers le haut", false, 0}};
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    // One row below the first scrollable one, so the grid could move either way. At the very top,
    // a notch up would leave it still for the wrong reason.
    g->SetTopRow(g->GetFixedRows() + 1);
    ASSERT_TRUE(ouvrir());
    ASSERT_TRUE(liste_->ListeDeroulanteAffichee());
    TAutoCloseListBox *liste = g->Controles().GetListeDeroulante()->GetListBox();
    // The previous case moved the list's selection but closed it without accepting, so the combo
    // still holds 1 and the list opens on it again.
    ASSERT_EQ(liste->GetItemIndex(), 1);
    const int haut = g->GetTopRow();
    const bool traite = c.Bas ? g->DoMouseWheelDown({}, TPoint{}) : g->DoMouseWheelUp({}, TPoint{});
    EXPECT_FALSE(traite) << "the wheel is reported as not handled";
    EXPECT_EQ(liste->GetItemIndex(), c.Index);
    EXPECT_EQ(g->GetTopRow(), haut) << "the grid behind the list did not scroll";
    EXPECT_TRUE(g->Controles().ListeDeroulanteOuverte());
    liste->Fermer();
  }
  // A zoom step (the zoom buttons, Ctrl and + or -) hides the open list.
  ASSERT_TRUE(ouvrir());
  g->ChangerZoom(1);
  EXPECT_FALSE(g->Controles().ListeDeroulanteOuverte());
  EXPECT_FALSE(liste_->ListeDeroulanteAffichee());
  EXPECT_EQ(combo->GetItemIndex(), 1) << "hiding the list chose nothing";
}

TEST_F(ControlesListe, UneCopieVaAuPressePapiersAvecSaNoticeQueLaMinuterieRetire) {
  // Puts a witness in place of the notice provider for the length of the test; what the grid asks
  // to show is then read from its fields.
  outils_toast::FournisseurInstalle installe;
  const outils_toast::FournisseurTemoin &fournisseur = installe.fournisseur;
  TVelmoListe *g = Grille();
  // A known text, so that a copy that writes nothing can be told from one that writes an empty
  // string.
  Clipboard()->SetAsText(QStringLiteral("avant"));
  g->CopierDansPressePapiers(QString(), LoadResString(QvSkinListe_RS_ClipboardList));
  EXPECT_EQ(Clipboard()->GetAsText(), QStringLiteral("avant")) << "an empty text copies nothing";
  EXPECT_FALSE(g->NoticeAffichee());
  g->CopierDansPressePapiers(QStringLiteral("a\tb\r\nc\td"),
                             LoadResString(QvSkinListe_RS_ClipboardCountOk));
  EXPECT_EQ(Clipboard()->GetAsText(), QStringLiteral("a\tb\r\nc\td"));
  EXPECT_TRUE(g->NoticeAffichee());
  EXPECT_EQ(fournisseur.controle, liste_) << "shown over the list";
  EXPECT_EQ(fournisseur.toast.message,
            QStringLiteral("La sélection a été copiée dans le presse-papiers"));
  // The timer message is sent by hand, so the notice is withdrawn at once instead of after its
  // delay.
  g->Perform(WM_TIMER, TVelmoListe::TimerToast, 0);
  EXPECT_FALSE(g->NoticeAffichee());
  // installe is a local and is destroyed before the fixture's grid, so the grid gives up its
  // notice here and keeps no reference to it past that point.
  g->FToastGrille = nullptr;
}

}  // namespace controles_liste_test
