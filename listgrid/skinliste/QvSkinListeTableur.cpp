// The spreadsheet and statistics mode of the skinned list: entered and left with the statistics
// form of the registered factory (the grid's options saved and given back exactly), the column
// statistics cleared and refreshed, and the row and column headers drawn beside the grid and
// pressed like a spreadsheet's.
#include <algorithm>
#include <vector>

#include "controls/fiches/QvForm.h"
#include "controls/outils/QvPopupMenu.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/GenStatsObjectListe.h"
#include "listgrid/grille/liste/SelectionGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/peinture/PeintreCellules.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/Fiches.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {
const QString CaptionActiver = QStringLiteral("Activer le mode \"Tableur et statistiques\"");
const QString CaptionQuitter = QStringLiteral("Quitter le mode \"Tableur et statistiques\"");
const QString PrefixeDebug = QStringLiteral("DEBUG - ");
// The grid's mouse state of a selection the mouse is still making.
constexpr uint8_t EtatGlissementEntete = 5;
}  // namespace

// Statistics objects are released through Free() rather than by delete, so a smart pointer holding
// one needs this as its deleter.
void TQvSkinListe::TLibererObjet::operator()(TGenStatsObject *A) const {
  A->Free();
}

// Returned by reference so that a caller can register a factory by assigning to it. Being local,
// the variable is made at the first call, whatever the order of static initialisation; while it is
// empty, ActiverModeTableur does nothing.
ComPtr<IFabriqueFicheStatistiques> &FabriqueFicheStatistiques() {
  static ComPtr<IFabriqueFicheStatistiques> fabrique;
  return fabrique;
}

void TQvSkinListe::EntrerModeTableur() {
  if (ModeStatistiques) return;
  TVelmoListe *g = GetGrille();
  FSourceTableur.reset(Creer<TGenStatsObjectListe>(g));
  SourceStatistiques = FSourceTableur.get();
  SurRafraichirStatistiques = [this](TComponent *) {
    // Tested at each call, because the mode is entered before ActiverModeTableur has a form to
    // store.
    if (FFicheStatistiques) FFicheStatistiques->Rafraichir();
  };
  ModeStatistiques = true;
  const bool debut = BeginUpdate();
  // The saved sets are taken before any change and the changes go into copies, so leaving gives
  // back exactly what was there, even an option that was already on. An option changed while the
  // mode is on is lost on leaving.
  FOptionsAvantTableur = g->GetOptions();
  FEdTOptionsAvantTableur = g->GetEdTOptions();
  TListOptions o = FOptionsAvantTableur;
  o.Include(goRangeSelect);
  o.Include(goCellSelect);
  TEdTOptions e = FEdTOptionsAvantTableur;
  e.Exclude(SansSelection);
  e.Include(AvecMultiSelec);
  e.Include(AvecSelectionFixedCol);
  g->SetOptions(o);
  g->SetEdTOptions(e);
  if (debut) EndUpdate();
  Realigner();
  MettreAJourEtatBoutons();
  Invalidate();
}

void TQvSkinListe::SortirModeTableur() {
  // Refused while a form is attached; QuitterModeTableur detaches it first and then comes here.
  if (!ModeStatistiques || FFicheStatistiques) return;
  // Cleared first, so that ViderStatistiquesColonnes stops after the column marks and leaves the
  // source, about to be released, alone.
  ModeStatistiques = false;
  ViderStatistiquesColonnes();
  SourceStatistiques = nullptr;
  SurRafraichirStatistiques = nullptr;
  FSourceTableur = nullptr;
  FEntetePresse = FEnteteSurvole = TListCoord{-1, -1};
  FGlissementEntete = false;
  if (GetComponentState().Contains(csDestroying)) return;
  TVelmoListe *g = GetGrille();
  g->SetOptions(FOptionsAvantTableur);
  g->SetEdTOptions(FEdTOptionsAvantTableur);
  Realigner();
  MettreAJourEtatBoutons();
  Invalidate();
}

void TQvSkinListe::ActiverModeTableur() {
  if (FFicheStatistiques) return;
  // A copy of the pointer, which keeps the factory alive through the call even if another is
  // registered meanwhile.
  const ComPtr<IFabriqueFicheStatistiques> fabrique = FabriqueFicheStatistiques();
  if (!fabrique) return;
  // The mode comes before the form because CreerFiche is given FSourceTableur, which
  // EntrerModeTableur makes.
  EntrerModeTableur();
  ComPtr<IGestionFicheStatistiques> fiche = fabrique->CreerFiche(this, FSourceTableur.get());
  if (!fiche || !fiche->GetFiche()) {
    // Without a form the mode cannot be left by the user: it is not entered.
    SortirModeTableur();
    return;
  }
  FFicheStatistiques = fiche;
  if (FItemTableur) FItemTableur->SetCaption(PrefixeDebug + CaptionQuitter);
  TForm *f = fiche->GetFiche();
  // Owned by the list's window, so that it stays in front of it and takes input while that
  // window is modal (a window above a modal one it does not belong to lies under it).
  if (auto *proprietaire = dynamic_cast<TCustomForm *>(GetParentForm(this));
      proprietaire && proprietaire != f)
    f->SetPopupParent(proprietaire);
  const TPoint coin = ClientToScreen(Point(GetWidth(), 0));
  // A form of ours placed by its bounds alone would open beside the pointer (a form shown above
  // a modal one does); asked for its corner, it opens there at its monitor's DPI, inside the
  // work area.
  if (auto *q = dynamic_cast<TQvCustomForm *>(f))
    q->PlacerEn(coin);
  else
    f->SetBounds(coin.X, coin.Y, f->GetWidth(), f->GetHeight());
  f->Show();
  f->OnHide = [this](TComponent *) { QuitterModeTableur(); };
  RafraichirStatistiques();
}

void TQvSkinListe::QuitterModeTableur() {
  if (FFicheStatistiques) {
    // Emptying the member first lets SortirModeTableur go through and makes a second call find no
    // form; the local pointer keeps the form's manager alive until Close has returned.
    const ComPtr<IGestionFicheStatistiques> fiche = std::move(FFicheStatistiques);
    if (TForm *f = fiche->GetFiche()) {
      f->OnHide = nullptr;
      f->Close();
    }
    if (FItemTableur) FItemTableur->SetCaption(PrefixeDebug + CaptionActiver);
  }
  SortirModeTableur();
}

void TQvSkinListe::ViderStatistiquesColonnes() {
  if (GetComponentState().Contains(csDestroying)) return;
  for (TAbstractInfoColonne *c : GetGrille()->GetColonnesParCreation()->Items()) {
    if (c->FStatInfosCell) c->FStatInfosCell->clear();
    // The selection marks go with the figures, so a header drag has them cleared before it selects
    // its range again, not after.
    c->Selected = false;
    c->Highlighted = false;
  }
  if (!ModeStatistiques) return;
  if (FFicheStatistiques) FFicheStatistiques->Reinitialiser();
  if (FSourceTableur) FSourceTableur->Vider();
}

// Clears, counts again, then tells the form, in that order, so that the form reads the new
// figures. Outside the mode it just clears the columns.
void TQvSkinListe::RafraichirStatistiques() {
  ViderStatistiquesColonnes();
  if (!ModeStatistiques) return;
  GetGrille()->RecalculerStatistiques();
  if (FFicheStatistiques) FFicheStatistiques->Rafraichir();
}

void TQvSkinListe::PeindreEntetesTableur() {
  if (!ModeStatistiques) return;
  TVelmoListe *g = GetGrille();
  TCanvas *c = GetCanvas();
  const TRect grille = g->GetBoundsRect();
  if (grille.Left <= 1 && grille.Top <= 1) return;
  const TColor fond = g->CouleurFondCellule(TListEdTDrawState{gdFixed});
  const TColor marque = g->CouleurFondCellule(TListEdTDrawState{gdSelected});
  const TColor cadre = g->GetCouleurTraits();
  c->GetFont()->SetColor(g->CouleurTexteCellule(TListEdTDrawState{gdFixed}, clWindowText));
  const auto boite = [&](const TRect &R, const QString &ATexte) {
    c->GetPen()->SetColor(cadre);
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(fond);
    c->Rectangle(R.Left, R.Top, R.Right, R.Bottom);
    c->GetBrush()->SetStyle(bsClear);
    TRect t = R;
    DrawText(*c, ATexte, t, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  };
  const auto bande = [&](const TRect &R) {
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(marque);
    c->FillRect(R);
  };
  const TGridCellsSelection &cellules = g->CellulesSelectionnees();
  // The corner, down to the last title row.
  const int basTitres =
      grille.Top + g->CellRect(0, std::max(0, g->GetFixedRows() - 1), false).Bottom;
  boite(Rect(1, 0, grille.Left, basTitres), QString());
  TInfosDessin infos;
  g->CalculerInfosDessin(infos);
  // The 2 takes in the rows cut off at the bottom, and the last row bounds it: if row 12 is the
  // last complete one of 14, the loop ends at row 13.
  const int derniereLigne = std::min(infos.DerniereLigneComplete + 2, g->GetRowCount() - 1);
  // The shown rows and the columns holding a selected cell, in one pass over the selection's runs
  // (a selected column of a long list is one run: scanned per header, it cost a paint dearly).
  const int premiereLigne = g->GetTopRow();
  std::vector<uint8_t> lignesMarquees(
      static_cast<size_t>(std::max(0, derniereLigne - premiereLigne + 1)));
  std::vector<uint8_t> colonnesMarquees(static_cast<size_t>(std::max(0, g->GetColCount())));
  for (const TSuiteCellules &s : cellules.Suites()) {
    const int64_t debut = std::max<int64_t>(s.Y, premiereLigne);
    // A run covers N cells down one column from Y: with Y = 3 and N = 10, rows 3 to 12. If rows 5
    // to 9 are shown, it marks entries 0 to 4. The sum is made in 64 bits so that a long run
    // cannot overflow, and a run out of view gives an empty loop.
    const int64_t fin = std::min<int64_t>(int64_t(s.Y) + s.N - 1, derniereLigne);
    for (int64_t y = debut; y <= fin; ++y)
      lignesMarquees[static_cast<size_t>(y - premiereLigne)] = 1;
    if (s.X >= 0 && s.X < g->GetColCount()) colonnesMarquees[static_cast<size_t>(s.X)] = 1;
  }
  for (int r = premiereLigne; r <= derniereLigne; ++r) {
    const TRect cellule = g->CellRect(0, r, false);
    if (cellule.Height() <= 0) continue;
    TRect R = Rect(1, grille.Top + cellule.Top, grille.Left, grille.Top + cellule.Bottom);
    R.Bottom = std::min(R.Bottom, grille.Bottom);
    if (R.Top >= R.Bottom) break;
    // Numbers start at 1 below the title rows: with 2 fixed rows, grid row 2 reads 1. The row
    // selection counts the same way.
    boite(R, QString::number(r - g->GetFixedRows() + 1));
    if (lignesMarquees[static_cast<size_t>(r - premiereLigne)] ||
        g->Selection().EstLigneSelectionnee(uint32_t(r - g->GetFixedRows() + 1)))
      bande(Rect(R.Right - 2, R.Top, R.Right, R.Bottom));
  }
  std::vector<int> colonnes;
  for (int k = 0; k < g->GetFixedCols(); ++k) colonnes.push_back(k);
  const int derniereColonne = std::min(infos.DerniereColVisible + 1, g->GetColCount() - 1);
  // Fixed columns first, then the scrolled ones: with 2 fixed, LeftCol 5 and a last column of 9,
  // the list is 0, 1, then 5 to 9.
  for (int k = g->GetLeftCol(); k <= derniereColonne; ++k) colonnes.push_back(k);
  for (const int k : colonnes) {
    const TRect cellule = g->CellRect(k, 0, true);
    if (cellule.Width() <= 0) continue;
    TRect R = Rect(grille.Left + cellule.Left, 0, grille.Left + cellule.Right, grille.Top);
    R.Right = std::min(R.Right, grille.Right);
    if (R.Left >= R.Right) continue;
    // The name is asked for the first data row and its one final character dropped, which leaves
    // the column's letters: AB1 gives AB.
    QString lettres = g->Peintre().NomCellule(TListCoord{k, g->GetFixedRows()});
    lettres.chop(1);
    boite(R, lettres);
    if (colonnesMarquees[static_cast<size_t>(k)])
      bande(Rect(R.Left, R.Bottom - 2, R.Right, R.Bottom));
  }
}

int TQvSkinListe::LargeurEntetesLignes() const {
  return ModeStatistiques ? GetGrille()->MisALEchelle(40) : 0;
}

int TQvSkinListe::HauteurEntetesColonnes() const {
  return ModeStatistiques ? GetGrille()->GetDefaultRowHeight() : 0;
}

// True means that the press is used up, even where it falls past the last row or column and
// selects nothing. False leaves it to the caller: another button, another mode, or a point over
// the grid.
bool TQvSkinListe::EnteteTableurMouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  if (!ModeStatistiques || AButton != mbLeft) return false;
  TVelmoListe *g = GetGrille();
  const TRect grille = g->GetBoundsRect();
  if (X >= grille.Left && Y >= grille.Top) return false;
  // With no fixed rows, row 0 serves as the last title row. With the grid at 20 and title rows
  // ending at 40 inside it, the corner goes down to 60.
  const int basTitres =
      grille.Top + g->CellRect(0, std::max(0, g->GetFixedRows() - 1), false).Bottom;
  // The hourglass shows while the press selects, whatever happens.
  struct TSablier {
    int Avant = Screen().GetCursor();
    TSablier() { Screen().SetCursor(crHourGlass); }
    ~TSablier() { Screen().SetCursor(Avant); }
  } sablier;
  if (X < grille.Left && Y < basTitres) {
    SelectionnerTout();
  } else if (Y < grille.Top) {
    const TListCoord cible = g->MouseCoord(X - grille.Left, 1);
    if (cible.X < 0) return true;
    const int col = cible.X;
    // Remembered for EnteteTableurMouseMove: Y = 0 says a column header was pressed, and a row
    // header is kept with X = 0 and its row in Y.
    FEntetePresse = TListCoord{col, 0};
    const auto selectionnee = [g](int ACol) {
      const TAbstractInfoColonne *c =
          ACol < g->GetColonnesAffichees()->Count() ? (*g->GetColonnesAffichees())[ACol] : nullptr;
      return c && c->Selected;
    };
    // The grid's operations that select whole columns tell of the change themselves: told
    // twice, the list would repaint and count the selection twice.
    if (AShift.Contains(ssCtrl)) {
      g->Selection().SelectionnerColonne(col, !selectionnee(col));
      SelectionChangee();
    } else if (AShift.Contains(ssShift)) {
      // Shift extends from the leftmost selected column: with columns 1 and 3 selected, a press on
      // 5 selects 1 to 5. With none selected, the pressed column stands alone.
      int premiere = -1;
      for (int k = 0; k < g->GetColCount() && premiere < 0; ++k)
        if (selectionnee(k)) premiere = k;
      if (premiere >= 0)
        g->Selection().SelectionnerColonnes(premiere, col);
      else
        g->Selection().SelectionnerSeuleColonne(col);
    } else {
      g->Selection().SelectionnerSeuleColonne(col);
    }
  } else {
    const TListCoord cible = g->MouseCoord(1, Y - grille.Top);
    if (cible.Y < g->GetFixedRows()) return true;
    const int ligne = cible.Y;
    FEntetePresse = TListCoord{0, ligne};
    TGridCellsSelection &cellules = g->CellulesSelectionnees();
    const TListCoord debut{g->GetFixedCols(), ligne}, fin{g->GetColCount() - 1, ligne};
    if (AShift.Contains(ssCtrl)) {
      // The first unfixed cell decides whether the row counts as selected. The row's cells are
      // removed in either case, so adding them all afterwards leaves no duplicates.
      const bool entiere = cellules.Contains(TListCoord{g->GetFixedCols(), ligne});
      erase_if(cellules, [ligne](const TListCoord &c) { return c.Y == ligne; });
      if (!entiere) {
        for (int k = debut.X; k <= fin.X; ++k) cellules.push_back(TListCoord{k, ligne});
      }
      SelectionChangee();
    } else if (AShift.Contains(ssShift) && !cellules.empty()) {
      // The range tells of a change itself.
      g->Selection().SelectionnerPlage(TListCoord{debut.X, cellules.front().Y}, fin);
    } else {
      g->Selection().SelectionnerPlage(debut, fin);
    }
  }
  g->RecalculerStatistiques();
  if (OnMouseDown) OnMouseDown(this, AButton, AShift, X, Y);
  return true;
}

// Answers true when the header or cell under the pointer has changed; a move within the same one
// ends early, which spares the repaint.
bool TQvSkinListe::EnteteTableurMouseMove(TShiftState AShift, int X, int Y) {
  if (!ModeStatistiques) return false;
  TVelmoListe *g = GetGrille();
  const TRect grille = g->GetBoundsRect();
  TListCoord cellule{-1, -1};
  // The corner gets {-2, -2}, which differs from the {-1, -1} for no cell and so passes the test
  // below, but has no X a drag could use.
  if (X < grille.Left && Y < grille.Top)
    cellule = TListCoord{-2, -2};
  else if (Y < grille.Top)
    cellule = TListCoord{g->MouseCoord(X - grille.Left, 1).X, 0};
  else if (X < grille.Left)
    cellule = TListCoord{0, g->MouseCoord(1, Y - grille.Top).Y};
  else
    cellule = g->MouseCoord(X - grille.Left, Y - grille.Top);
  if (cellule.X == -1 || cellule.Y == -1 || cellule == FEnteteSurvole) return false;
  if (AShift.Contains(ssLeft) && cellule.X >= 0) {
    FGlissementEntete = true;
    // The grid's header-drag state: a key released meanwhile leaves the statistics alone.
    g->SetEtatSouris(EtatGlissementEntete);
    g->EffacerSurcouche();
    // Clearing comes first: a drag from column 2 to 5 and back to 3 must leave 2 to 3 selected,
    // without marks on 4 and 5.
    RafraichirStatistiques();
    // Column 0 is remembered as {0, 0}, which this first test takes as a column header. A row
    // header has Y above 0: row 4 dragged to row 7, with 1 fixed column of 5, selects {1, 4} to
    // {4, 7}.
    if (FEntetePresse.Y == 0 && FEntetePresse.X >= 0 && cellule.X >= 0)
      g->Selection().SelectionnerColonnes(FEntetePresse.X, cellule.X);
    else if (FEntetePresse.X == 0 && FEntetePresse.Y > 0 && cellule.Y >= g->GetFixedRows())
      g->Selection().SelectionnerPlage(TListCoord{g->GetFixedCols(), FEntetePresse.Y},
                                       TListCoord{g->GetColCount() - 1, cellule.Y});
  }
  // Stored before VoilerEnteteSurvole, which reads it to place the veil.
  FEnteteSurvole = cellule;
  if (!AShift.Contains(ssLeft)) {
    if (g->GetEtatSouris() == EtatGlissementEntete) g->SetEtatSouris(0);
    VoilerEnteteSurvole(X, Y);
  }
  Invalidate();
  return true;
}

void TQvSkinListe::EnteteTableurMouseUp(TMouseButton AButton) {
  if (!ModeStatistiques || AButton != mbLeft) return;
  if (FGlissementEntete) RafraichirStatistiques();
  // The grid's state is put back just when it is still the header drag's, so that another state
  // set meanwhile is kept.
  if (FGlissementEntete && GetGrille()->GetEtatSouris() == EtatGlissementEntete)
    GetGrille()->SetEtatSouris(0);
  FGlissementEntete = false;
}
