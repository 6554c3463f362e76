/*
 * Builds the skinned list around its grid and gives it its public surface: the constructor
 * prepares the bars and colours, and the accessors pass their values through to the grid, which
 * holds them. Setters that change what surrounds the grid go on to refresh the bars, the layout or
 * the buttons, after the change and not before it, since MettreAJourEtatBoutons reads its answers
 * back from the grid. The level count, the current level and the sort criteria follow rules kept
 * here, as do the states of the arrow, expand and search buttons.
 */
#include <algorithm>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/fiches/QvSkinForm.h"
#include "controls/menus/MenuContextuel.h"
#include "controls/skin/I_GestionSkin.h"
#include "drawing/QvDPI.h"
#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/GestionControlesListe.h"
#include "listgrid/grille/liste/LiaisonGrille.h"
#include "listgrid/grille/liste/SelectionGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "listgrid/skinliste/QvSkinListeBoutons.h"
#include "listgrid/xi/interfaceur/I_InterfaceurListe.h"

// While this is true, SetAvecBouton turns a request to show the export or import button into one
// to hide it. A button already shown stays until SetAvecBouton is next called for it.
bool MasquerBoutonsCSV = false;

namespace {
// The system's scroll-bar thickness at 96 DPI; the bars take two pixels more for their frame.
constexpr int EpaisseurAscenseurSysteme = 17;
}  // namespace

TQvSkinListe::TQvSkinListe(TComponent *AOwner) : TQvSkinListe(AOwner, nullptr) {}

TQvSkinListe::TQvSkinListe(TComponent *AOwner, const TFabriqueListe &ACreerListe)
    : TQvCustomSkinListe(AOwner, ACreerListe) {
  // The construction lays nothing out: the first layout comes with the window.
  FEnMiseAJour = true;
  // The frame's two pixels are added after scaling, so they stay two at every DPI: 17 + 2 = 19 at
  // 96 DPI, 34 + 2 = 36 at 192.
  FLargeurAscenseurV = MettreALEchelleDPI(EpaisseurAscenseurSysteme, GetCurrentPPI()) + 2;
  FHauteurAscenseurH = FLargeurAscenseurV;
  BrancherAscenseurs();
  // The program's colour set, the form's background, a white (black under the dark theme) grid.
  TVelmoListe *g = GetGrille();
  g->Liaison().SetGestionControles(ComPtr<IDrawControlManager>(Creer<TGestionControlesListe>(g)));
  g->SetCouleurFond(CouleurFondFenetre());
  // The creation row is a row of the list, its caption and circled plus telling it apart: on the
  // grid's own black default it was a solid black band.
  g->SetCouleurLigneCreation(g->GetCouleurFond());
  ComPtr<IGestionSkin> skin;
  TJeuxCouleurs jeu = g->GetJeuxCouleurs();
  if (TQvSkinForm::TryObtenirGestionSkin(skin)) {
    jeu = skin->GetJeuCouleursCourant();
    // Until a set is chosen the skin's current one is empty, all black: the group rows were
    // black bands. The skin's own set stands for it then.
    if (jeu.CouleurClaire == 0 && jeu.CouleurMoyen == 0 && jeu.CouleurFoncee == 0)
      jeu = skin->GetJeuCouleursSkin(1);
  }
  SetJeuCouleurs(jeu);
  SetScrollBars(TScrollStyle::ssBoth);
  SetColor(CouleurFondFiche());
  SetShowHint(true);
  SetAvecBoutonExportCSV(true);
  SurExportDebug = [this](TComponent *) { LancerExportDebug(); };
  // A drag over any of the list's parts is a drag over the list.
  CablerGlisserDeposer(this);
  SetDensiteLignes(1);
  g->ReinitialiserZoom(false);
  FEnMiseAJour = false;
  FDispositionDifferee = false;
  FBarresDifferees = false;
  FAscenseurH->MettreAJourVisibilite();
  FAscenseurV->MettreAJourVisibilite();
  Realigner();
}

IDrawControlManager *TQvSkinListe::GetGestionControles() const {
  return GetGrille()->Liaison().GetGestionControles();
}

int TQvSkinListe::GetFixedCols() const {
  return GetGrille()->GetFixedCols();
}

void TQvSkinListe::SetFixedCols(int N) {
  GetGrille()->SetFixedCols(N);
  Realigner();
}

int TQvSkinListe::GetFixedRows() const {
  return GetGrille()->GetFixedRows();
}

void TQvSkinListe::SetFixedRows(int N) {
  GetGrille()->SetFixedRows(N);
  // The button states count the rows below the fixed ones, so they change with this number: 10
  // rows with 1 fixed leave 9 data rows, with 2 fixed 8.
  MettreAJourEtatBoutons();
}

int TQvSkinListe::GetColCount() const {
  return GetGrille()->GetColCount();
}

void TQvSkinListe::SetColCount(int N) {
  TVelmoListe *g = GetGrille();
  N = std::max(0, N);
  // The fixed columns are reduced before the count is set, so that one column at least stays
  // unfixed when there is any: with 3 fixed, N = 2 leaves 1 fixed, and N = 0 leaves none. Raising
  // the count later does not bring them back.
  if (N <= g->GetFixedCols()) g->SetFixedCols(std::max(0, N - 1));
  g->SetColCount(N);
  MettreAJourBarres();
}

int TQvSkinListe::GetRowCount() const {
  return GetGrille()->GetRowCount();
}

void TQvSkinListe::SetRowCount(int N) {
  // Zero or a negative count gives one row, where SetColCount lets the columns go down to none.
  GetGrille()->SetRowCount(std::max(1, N));
}

int TQvSkinListe::GetDefaultColWidth() const {
  return GetGrille()->GetDefaultColWidth();
}
void TQvSkinListe::SetDefaultColWidth(int N) {
  GetGrille()->SetDefaultColWidth(N);
}
int TQvSkinListe::GetDefaultRowHeight() const {
  return GetGrille()->GetDefaultRowHeight();
}
void TQvSkinListe::SetDefaultRowHeight(int N) {
  GetGrille()->SetDefaultRowHeight(N);
}
int TQvSkinListe::GetDefaultMinColWidth() const {
  return GetGrille()->GetDefaultMinColWidth();
}
void TQvSkinListe::SetDefaultMinColWidth(int N) {
  GetGrille()->SetDefaultMinColWidth(N);
}
int TQvSkinListe::GetListLineWidth() const {
  return GetGrille()->GetListLineWidth();
}
void TQvSkinListe::SetListLineWidth(int N) {
  GetGrille()->SetListLineWidth(N);
}
TListOptions TQvSkinListe::GetOptions() const {
  return GetGrille()->GetOptions();
}
void TQvSkinListe::SetOptions(TListOptions S) {
  GetGrille()->SetOptions(S);
}
TEdTOptions TQvSkinListe::GetEdTOptions() const {
  return GetGrille()->GetEdTOptions();
}
void TQvSkinListe::SetEdTOptions(TEdTOptions S) {
  GetGrille()->SetEdTOptions(S);
}

TScrollStyle TQvSkinListe::GetScrollBars() const {
  if (FBarreVAffichee) return FBarreHAffichee ? TScrollStyle::ssBoth : TScrollStyle::ssVertical;
  return FBarreHAffichee ? TScrollStyle::ssHorizontal : TScrollStyle::ssNone;
}

void TQvSkinListe::SetScrollBars(TScrollStyle A) {
  FBarreVAffichee = A == TScrollStyle::ssVertical || A == TScrollStyle::ssBoth;
  FBarreHAffichee = A == TScrollStyle::ssHorizontal || A == TScrollStyle::ssBoth;
  GetBarreHorizontale()->SetVisible(FBarreHAffichee);
  GetBarreVerticale()->SetVisible(FBarreVAffichee);
  FAscenseurH->MettreAJourVisibilite();
  FAscenseurV->MettreAJourVisibilite();
  MettreAJourBarres();
  Realigner();
}

TQvFlatBoutonImage *TQvSkinListe::GetBoutonInterne(TypeBoutonInterne AType) {
  return FAscenseurV->GetBoutonInterne(AType);
}

bool TQvSkinListe::GetAvecBouton(TypeBoutonInterne AType) const {
  const TQvFlatBoutonImage *b = FAscenseurV->BoutonInterne(AType);
  return b && b->GetVisible();
}

void TQvSkinListe::SetAvecBouton(TypeBoutonInterne AType, bool AValeur) {
  if (AType == bExport || AType == bImport) AValeur = AValeur && !MasquerBoutonsCSV;
  GetBoutonInterne(AType)->SetVisible(AValeur);
  // The up arrow brings the down arrow with it, because MettreAJourEtatBoutons asks about the up
  // arrow alone before working out both. Asking for the down arrow changes just that one.
  if (AType == bFlecheHaut) GetBoutonInterne(bFlecheBas)->SetVisible(AValeur);
  FAscenseurV->MettreAJourVisibilite();
  MettreAJourEtatBoutons();
}

void TQvSkinListe::SetNombreNiveaux(int N) {
  // Accepts 0 to 9; another count, or the present one, leaves the buttons and the current level
  // untouched.
  if (N < 0 || N > 9 || N == FNombreNiveaux) return;
  FNombreNiveaux = N;
  // The grid collapses and expands by its own count of levels, and names them by it.
  GetGrille()->SetNombreNiveaux(N);
  // The current level starts again at 1, or at 0 without levels: going from 4 levels at level 3
  // down to 2 gives level 1, not 2.
  NiveauCourant = std::min(1, N);
  // The level buttons are made again; the no-grouping button goes with them.
  CreerBoutonsNiveaux();
}

void TQvSkinListe::SetNiveauCourant(int N) {
  if (N < 0 || N > FNombreNiveaux || N == NiveauCourant) return;
  // Level 0, no grouping, can be chosen just when its button is there. SetNombreNiveaux writes
  // NiveauCourant itself, so it is not held to this.
  if (N == 0 && !GetAvecBoutonSansCumul()) return;
  NiveauCourant = N;
}

void TQvSkinListe::SetNombreTris(int N) {
  // The count is brought into 0 to 2, which is also how far the saved criteria are indexed: asking
  // for 5 gives 2.
  const int nouveau = std::clamp(N, 0, 2);
  const int ancien = NombreTris();
  if (nouveau != ancien) {
    std::vector<TCurseurTri> &criteres = CriteresTri();
    // A criterion dropped now comes back as it was when the count rises again.
    for (int k = nouveau + 1; k <= ancien; ++k) {
      // Ranks count from 1 and the arrays from 0: going from 2 to 1 saves criteres[1] at index 1.
      // The copy must precede the resize, which destroys the dropped criteria.
      FCurseursGardes[size_t(k - 1)] = criteres[size_t(k - 1)];
      FCurseursGardesExistent[size_t(k - 1)] = true;
    }
    criteres.resize(size_t(nouveau));
    for (int k = ancien + 1; k <= nouveau; ++k) {
      TCurseurTri &c = criteres[size_t(k - 1)];
      // A rank that was not dropped before keeps the default criterion made by the resize. Init
      // runs after the copy, for restored and new criteria alike, with the rank and this list.
      if (FCurseursGardesExistent[size_t(k - 1)]) c = FCurseursGardes[size_t(k - 1)];
      c.Init(k, this);
    }
    GetGrille()->Invalidate();
  }
  ConstruireMenuTri();
}

// Works out the enabled state of the arrows and the search button, and the pressed state of the
// expand button, from the grid as it stands. Callers change the rows or the selection first and
// call this last.
void TQvSkinListe::MettreAJourEtatBoutons() {
  TVelmoListe *g = GetGrille();
  // The search holds the buttons until it closes and gives their states back.
  if (!g || !FAscenseurV || RechercheActive()) return;
  const int donnees = g->GetRowCount() - g->GetFixedRows();
  const bool aDesLignes = donnees > 0;
  bool haut = false, bas = false;
  if (GetAvecBouton(bFlecheHaut)) {
    if (SurUpdateEtatBoutonsFleches) {
      // The handler takes the down state first and the up state second. Its answers replace the
      // test below, and stay false if it leaves them alone.
      SurUpdateEtatBoutonsFleches(this, bas, haut);
    } else {
      const int n = int(g->LigneSelectionnee(1));
      const bool une = g->NbLignesSelectionnees() == 1;
      const int creation = g->GetEdTOptions().Contains(AvecCreation) ? 1 : 0;
      // Without a creation row and with 1 fixed row, row 1 cannot go up (1 < 1 fails) and row 2
      // can. A creation row adds 1 to the right-hand side: with 2 fixed rows, row 1 gives 2 < 2
      // and stays, row 2 gives 2 < 3 and can move.
      haut = aDesLignes && une && std::max(1, g->GetFixedRows()) < n + creation;
      // Of 5 data rows, row 4 can go down and row 5, the last, cannot. With several rows selected
      // neither arrow applies.
      bas = une && n < donnees;
    }
  }
  if (ModeStatistiques) haut = bas = false;
  if (TQvFlatBoutonImage *b = FAscenseurV->BoutonInterne(bFlecheHaut)) b->SetEnabled(haut);
  if (TQvFlatBoutonImage *b = FAscenseurV->BoutonInterne(bFlecheBas)) b->SetEnabled(bas);
  // The expand button shows whether the groups are all expanded now: a level button or a
  // search may have changed them behind it.
  if (GetAvecBouton(bDeploiement)) {
    IInterfaceurListe *adaptateur = g->GetInterfaceurListe();
    // Without an adapter or its display index there is nothing to ask, and the button keeps the
    // state it had.
    if (adaptateur && adaptateur->GetIndexAffichage())
      FAscenseurV->BoutonInterne(bDeploiement)->SetEnfonce(adaptateur->EstToutDeploye());
  }
  if (GetAvecBouton(bRecherche)) FAscenseurV->BoutonInterne(bRecherche)->SetEnabled(aDesLignes);
}

void TQvSkinListe::SetPremiereColonneFixe(bool AValeur) {
  PremiereColonneFixe = AValeur;
  // Turning it on makes sure of one fixed column and keeps a larger number; turning it off leaves
  // the grid's fixed columns as they are.
  if (AValeur && GetGrille()->GetFixedCols() < 1) GetGrille()->SetFixedCols(1);
  if (!FEnMiseAJour) Invalidate();
}

TAbstractInfoColonne *TQvSkinListe::GetColonneParNumero(int ANumero) const {
  return GetGrille()->GetColonnesOrdonnees()->GetByNumero(ANumero);
}

TAbstractInfoColonne *TQvSkinListe::GetColonneParNom(const QString &ANom) const {
  return GetGrille()->GetColonnesParCreation()->GetByNom(ANom);
}

uint32_t TQvSkinListe::GetLigneSelectionnee(int N) const {
  return GetGrille()->LigneSelectionnee(N);
}

int TQvSkinListe::GetNbLignesSelectionnees() const {
  return GetGrille()->NbLignesSelectionnees();
}

bool TQvSkinListe::DeselectionnerLigne(uint32_t ALigne) {
  return GetGrille()->Selection().RetirerLigne(ALigne);
}

bool TQvSkinListe::AjouterLigneSelection(uint32_t ALigne) {
  const bool ajoutee = GetGrille()->Selection().AjouterLigne(ALigne);
  MettreAJourEtatBoutons();
  return ajoutee;
}

void TQvSkinListe::ViderSelection() {
  GetGrille()->Selection().Lignes().Clear();
  MettreAJourEtatBoutons();
}

void TQvSkinListe::SelectionnerTout() {
  const TEdTOptions o = GetGrille()->GetEdTOptions();
  // Needs multiple selection allowed. EntrerModeTableur sets both options to suit, which is what
  // lets a press on the header corner select everything.
  if (o.Contains(SansSelection) || !o.Contains(AvecMultiSelec)) return;
  GetGrille()->Selection().ToutSelectionner();
  SelectionChangee();
}

void TQvSkinListe::SetNbLignes(int N, int AMode, int ATopRow) {
  GetGrille()->SetNbLignes(N, AMode, ATopRow);
  RafraichirRecherche();
  MettreAJourEtatBoutons();
}

TListCoord TQvSkinListe::GetCelluleEnPoint(int X, int Y) {
  // X and Y count from the grid's corner, not the list's: callers holding list coordinates
  // subtract the grid's position first, as EnteteTableurMouseMove does.
  return GetGrille()->MouseCoord(X, Y);
}

void TQvSkinListe::SetRowHeight(int ALigne, int AHauteur) {
  GetGrille()->SetRowHeight(ALigne, AHauteur);
}

void TQvSkinListe::SetColWidth(int AColonne, int ALargeur) {
  GetGrille()->SetColWidth(AColonne, ALargeur);
}

bool TQvSkinListe::EstAscenseurVVisible() const {
  return FAscenseurV && FAscenseurV->GetVisible();
}

int TQvSkinListe::GetCursor() const {
  return GetGrille()->GetCursor();
}
void TQvSkinListe::SetCursor(int A) {
  GetGrille()->SetCursor(A);
}
int TQvSkinListe::GetHintCursor() const {
  return GetGrille()->GetHintCursor();
}
void TQvSkinListe::SetHintCursor(int A) {
  GetGrille()->SetHintCursor(A);
}
int TQvSkinListe::GetNormalCursor() const {
  return GetGrille()->GetNormalCursor();
}
void TQvSkinListe::SetNormalCursor(int A) {
  GetGrille()->SetNormalCursor(A);
}
int TQvSkinListe::GetDragCursor() const {
  return GetGrille()->TControl::GetDragCursor();
}
void TQvSkinListe::SetDragCursor(int A) {
  GetGrille()->SetDragCursor(A);
  TQvCustomSkinListe::SetDragCursor(A);
}
TDragMode TQvSkinListe::GetDragMode() const {
  return GetGrille()->GetDragMode();
}
void TQvSkinListe::SetDragMode(TDragMode A) {
  GetGrille()->SetDragMode(A);
}
bool TQvSkinListe::GetEditable() const {
  return GetGrille()->GetEditable();
}
void TQvSkinListe::SetEditable(bool A) {
  GetGrille()->SetEditable(A);
}

bool TQvSkinListe::GetEnabled() const {
  // Placed on a form, the list shows its grid's state.
  return !(HandleAllocated() || GetParent()) || GetGrille()->GetEnabled();
}

void TQvSkinListe::SetEnabled(bool A) {
  // The list stays enabled so that its bars and buttons still answer.
  GetGrille()->SetEnabled(A);
}

QString TQvSkinListe::GetLibelleCreationCourt() const {
  return GetGrille()->GetLibelleCreationCourt();
}
void TQvSkinListe::SetLibelleCreationCourt(const QString &A) {
  GetGrille()->SetLibelleCreationCourt(A);
}
QString TQvSkinListe::GetLibelleCreationLong() const {
  return GetGrille()->GetLibelleCreationLong();
}
void TQvSkinListe::SetLibelleCreationLong(const QString &A) {
  GetGrille()->SetLibelleCreationLong(A);
}

void TQvSkinListe::SetJeuCouleurs(const TJeuxCouleurs &AJeu) {
  GetGrille()->SetJeuxCouleurs(AJeu);
  JeuCouleursChange();
}

void TQvSkinListe::SelectionnerCle(uint32_t ACle) {
  // The link must already have its selection manager: this call and the ones after it go straight
  // to it.
  GetGrille()->Liaison().GetGestionSelection()->SelectionnerCle(ACle);
}
void TQvSkinListe::SelectionnerCles(const std::vector<uint32_t> &ACles) {
  GetGrille()->Liaison().GetGestionSelection()->SelectionnerCles(ACles);
}
void TQvSkinListe::SelectionnerCleComposee(const TCleComposee &ACle) {
  GetGrille()->Liaison().GetGestionSelection()->SelectionnerCleComposee(ACle);
}
void TQvSkinListe::SelectionnerClesComposees(const std::vector<TCleComposee> &ACles) {
  GetGrille()->Liaison().GetGestionSelection()->SelectionnerClesComposees(ACles);
}
uint32_t TQvSkinListe::CleSelection() {
  return GetGrille()->Liaison().GetGestionSelection()->CleSelection();
}
void TQvSkinListe::ClesSelection(std::vector<uint32_t> &ACles) {
  GetGrille()->Liaison().GetGestionSelection()->ClesSelection(ACles);
}
void TQvSkinListe::CleComposeeSelection(TCleComposee &ACle) {
  GetGrille()->Liaison().GetGestionSelection()->CleComposeeSelection(ACle);
}
void TQvSkinListe::ClesComposeesSelection(std::vector<TCleComposee> &ACles) {
  GetGrille()->Liaison().GetGestionSelection()->ClesComposeesSelection(ACles);
}
void TQvSkinListe::EnregistrerIdentites() {
  GetGrille()->Liaison().GetGestionSelection()->EnregistrerIdentites();
}
void TQvSkinListe::RestaurerIdentites() {
  GetGrille()->Liaison().GetGestionSelection()->RestaurerIdentites();
}
