/*
 * Builds and tears down the grid control and carries its setters, its link to the data adapter and
 * the accessors to the state behind d_. A setter that changes the look stores its value and calls
 * Redessiner, which ends in Invalidate; that does nothing between DebutMiseAJour and FinMiseAJour,
 * and the latter then runs the deferred work and repaints once. Requests and notifications go to
 * the owner through FListe, which is tested each time because a grid can be made without one.
 * While the owner handles a modification or a deletion, FDansRappelListe is raised.
 */
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"

#include <algorithm>

#include "core/objets/ObjetInterfacable.h"
#include "drawing/QvDPI.h"
#include "drawing/QvDrawControls.h"
#include "drawing/QvJeuxCouleurs.h"
#include "html/QvDrawHTML.h"
#include "listgrid/glisser/QvDragControlVelmo.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/PersistanceColonnes.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/export/CanvasExportCSV.h"
#include "listgrid/grille/liste/TaillePoliceListe.h"
#include "listgrid/grille/liste/TextesListe.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "listgrid/xi/interfaceur/I_InterfaceurListe.h"
#include "platform/vcl/graphique/Bitmap.h"
// Hosted drawn controls.
#include "controls/listes/QvListBox.h"
#include "platform/base/ALaSortie.h"

TypeDrawHint TypeDrawHint::CreateHint(const QString &ATexte, const TRect &ARect, bool APicto) {
  TypeDrawHint h;
  h.FTexte = ATexte;
  h.FRect = ARect;
  h.FPicto = APicto;
  return h;
}

// This runs inside the make_unique of the grid's constructor, before the grid's d_ has received
// its value: the parts may keep the reference to the grid but cannot reach its state through d_
// yet. Members are initialised in the order the class declares them, not the order written here,
// which matters for FSelection as it takes FGrilleSelection.
TVelmoListePrive::TVelmoListePrive(TVelmoListe &AGrille)
    : FLiaison(AGrille, *this),
      FGrilleSelection(AGrille),
      FSelection(FGrilleSelection),
      FColonnes(AGrille),
      FPeintre(AGrille),
      FControles(AGrille),
      FGrille(AGrille) {}

TVelmoListe::TVelmoListe(TQvCustomSkinListe *AListe)
    : TCustomControl(AListe), d_(std::make_unique<TVelmoListePrive>(*this)) {
  d_->FListe = AListe;
  d_->FBitmapHorsEcran = std::make_unique<TBitmap>();
  // Drawn controls may paint before the first paint sizes the bitmap.
  d_->FBitmapHorsEcran->SetSize(1, 1);
  // The cursor found at creation is the one SuivreSouris puts back when the pointer leaves a hot
  // arrow or button of a group row.
  d_->FNormalCursor = GetCursor();
  const TColor fond = CouleurFondFiche();
  d_->FCouleurFixe = fond;
  d_->FCouleurFond = fond;
  SetColor(fond);
  // goCellSelect is not among them, so the grid starts in the mode that selects rows.
  d_->FOptions = {goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goThumbTracking};
  // The owner's size setting gives the real row height once it made the grid.
  d_->FDefaultRowHeight = MettreALEchelleDPI(24, GetCurrentPPI());
  SetTabStop(true);
  d_->FTailleChiffre = MesurerTexte(GetFont(), QStringLiteral("0"), GetCurrentPPI());
  // Needs FCouleurFond, set above, since the list's colours are worked out from it.
  d_->FCouleurs = RemplirCouleursListe(d_->FJeuCouleurs, ModeSombre(), d_->FCouleurFond);
  if (AListe) SetParent(AListe);
  // The first size is the counts times the default sizes, so FDefaultRowHeight must be set before
  // this: 5 rows of 24 pixels make a height of 120.
  SetBounds(GetLeft(), GetTop(), d_->FColCount * d_->FDefaultColWidth,
            d_->FRowCount * d_->FDefaultRowHeight);
  InitialiserHautGauche();
  ReinitialiserRecherche();
}

TVelmoListe::~TVelmoListe() {
  // A drag of this grid's rows cannot outlive it.
  if (Dragging()) EndDrag(false);
  // The owner saved the columns while it was whole; here the adapter is only let go.
  d_->FPersistanceColonnes = nullptr;
  // The callbacks given to the adapter in SetInterfaceurListe capture this grid, so the link goes
  // before the controls, columns and cells they could reach.
  Liaison().LibererLiaison();
  Controles().Vider();
  FBullesDessinees.clear();
  // A group may have some of its three buttons unset. Those it has are removed before clear()
  // drops the pointers to them.
  for (TGroupeColonne &g : Colonnes().GetGroupesColonnes())
    for (TDrawButton *b : {g.BtnParametres, g.BtnAction, g.BtnPopup})
      if (b) SupprimerControleDessine(b);
  Colonnes().GetGroupesColonnes().clear();
  d_->FCellulesRecherche.clear();
  // The descriptors hand their buttons back before the owning table frees them.
  Colonnes().LibererTables();
  d_->FInstanciateurColonnes = nullptr;
}

void TVelmoListe::TraiterDepot(TDragControlVelmo *AObjetGlisser, TDropTargetInfo AMode) {
  // The dragged cell is the source grid's, this one's or another grid's.
  TListCoord source = d_->FCelluleSource;
  // A drag whose control is not a grid, or no drag object at all, keeps this grid's own source
  // cell. For a drag from grid A dropped on grid B this runs on B, with A's FCelluleSource and B's
  // FCelluleCible.
  if (const auto *g =
          dynamic_cast<TVelmoListe *>(AObjetGlisser ? AObjetGlisser->GetControl() : nullptr))
    source = g->d_->FCelluleSource;
  if (d_->FListe) d_->FListe->RelaiDropInfos(AObjetGlisser, AMode, source, d_->FCelluleCible);
}

// The owner may refuse the cell; without an owner every cell is accepted.
bool TVelmoListe::SelectCell(int ACol, int ARow) {
  return d_->FListe ? d_->FListe->RelaiSelectCell(ACol, ARow) : true;
}

void TVelmoListe::TopLeftChanged() {
  if (d_->FListe) d_->FListe->RelaiTopLeftChanged();
}

void TVelmoListe::RowCountChanging(int ANouveauNombre) {
  if (d_->FListe) d_->FListe->NotifierRowCountChanging(ANouveauNombre);
}

void TVelmoListe::RowCountChanged() {
  if (d_->FListe) d_->FListe->NotifierRowCountChanged();
}

void TVelmoListe::TopLeftMoved(TListCoord AAncien, TListCoord ANouveau) {
  if (d_->FListe) d_->FListe->RelaiPreTopLeftChanged(AAncien, ANouveau);
}

// Answers from the options alone, either one being enough; FEditable is not looked at.
bool TVelmoListe::PeutEditer() {
  return d_->FEdTOptions.Contains(AvecCreation) || d_->FEdTOptions.Contains(AvecModification);
}

// Without an owner nothing can be created, hence false, where SelectCell answers true. The cell's
// coordinates are not used.
bool TVelmoListe::DemanderCreation(int, int) {
  return d_->FListe ? d_->FListe->RelaiCreation() : false;
}

namespace {
// Paints are skipped while the owner's code runs: it may leave the rows half changed.
class TRappelListe {
 public:
  // The former value is kept rather than assumed false, so guards can nest. If the owner's code
  // for a modification asks for a deletion, the inner guard saves true and puts true back, and
  // only the outer one returns the flag to false. A copy would restore the flag a second time, so
  // copying is ruled out.
  explicit TRappelListe(bool &AFlag) : flag_(AFlag), ancien_(AFlag) { flag_ = true; }
  ~TRappelListe() { flag_ = ancien_; }
  TRappelListe(const TRappelListe &) = delete;
  TRappelListe &operator=(const TRappelListe &) = delete;

 private:
  bool &flag_;
  bool ancien_;
};
}  // namespace

void TVelmoListe::DemanderModification(int, int) {
  {
    // The block ends before Invalidate, so the flag is back to its former value when the repaint
    // is asked for. If the owner's code throws, the flag is restored all the same but Invalidate
    // is not reached.
    TRappelListe rappel(d_->FDansRappelListe);
    if (d_->FListe) d_->FListe->RelaiModification();
  }
  Invalidate();
}

void TVelmoListe::DemanderSuppression(int, int) {
  {
    TRappelListe rappel(d_->FDansRappelListe);
    if (d_->FListe) d_->FListe->RelaiSuppression();
  }
  Invalidate();
  // The owner's code may have moved the focus elsewhere. CanFocus comes first because a hidden or
  // disabled grid cannot take it.
  if (CanFocus()) SetFocus();
}

bool TVelmoListe::CanGridAcceptKey(Word, TShiftState) {
  return true;
}

void TVelmoListe::RowHeightsChanged() {
  if (d_->FListe) d_->FListe->NotifierRowHeightsChanged();
}

void TVelmoListe::SetColCount(int N) {
  if (N == d_->FColCount) return;
  const int ancienFixedCols = d_->FFixedCols;
  // Zero columns is a valid count and leaves no fixed column, while a negative count becomes 1.
  if (N == 0) d_->FFixedCols = 0;
  if (N < 0) N = 1;
  // At least one column stays scrollable: with 3 fixed columns, a count of 2 leaves 1 fixed and a
  // count of 1 leaves none.
  if (d_->FFixedCols >= N) d_->FFixedCols = std::max(0, N - 1);
  {
    // A failed change leaves the grid as it was, its fixed columns included.
    auto annuler = ALaSortie([&] { d_->FFixedCols = ancienFixedCols; });
    ModifierTaille(N, d_->FRowCount, true);
    // Reached only if ModifierTaille did not throw. Without it, leaving the block would put the
    // old fixed count back after a successful change too.
    annuler.release();
  }
  // Fewer fixed columns: the first scrollable one comes along, as with a new fixed count.
  if (d_->FFixedCols < ancienFixedCols) DeplacerHautGauche(d_->FFixedCols, d_->FHautGauche.Y);
}

void TVelmoListe::SetRowCount(int N) {
  if (N == d_->FRowCount) return;
  // Unlike the columns, the rows never go down to zero. As the equality test comes first, asking a
  // grid of 1 row for 0 rows still goes through ModifierTaille with 1.
  if (N <= 0) N = 1;
  // The size change lowers the fixed rows to the row count, and puts them back if it fails.
  ModifierTaille(d_->FColCount, N, true);
}

void TVelmoListe::SetFixedCols(int N) {
  if (N == d_->FFixedCols) return;
  // Stored as given: the caller keeps it below the column count, the rule SetColCount holds to.
  d_->FFixedCols = N;
  // The top-left cell counts the fixed columns, so going from 1 to 3 fixed columns with a left
  // column of 1 would leave it among the fixed ones. Both axes go back to their first scrollable
  // cell, so the vertical scroll position is lost as well.
  DeplacerHautGauche(d_->FFixedCols, d_->FFixedRows);
  ReinitialiserRecherche();
  d_->Redessiner();
}

void TVelmoListe::SetFixedRows(int N) {
  if (N == d_->FFixedRows) return;
  d_->FFixedRows = N;
  DeplacerHautGauche(d_->FFixedCols, d_->FFixedRows);
  ReinitialiserRecherche();
  d_->Redessiner();
}

void TVelmoListe::SetListLineWidth(int N) {
  if (N == d_->FListLineWidth) return;
  d_->FListLineWidth = N;
  d_->Redessiner();
}

void TVelmoListe::SetCouleurLigneCreation(TColor C) {
  if (C == d_->FCouleurLigneCreation) return;
  d_->FCouleurLigneCreation = C;
  d_->Redessiner();
}

void TVelmoListe::SetOptions(TListOptions S) {
  if (S == d_->FOptions) return;
  const bool avant = d_->FOptions.Contains(goCellSelect), apres = S.Contains(goCellSelect);
  d_->FOptions = S;
  // Each change of mode drops the selection of the mode being left: turning goCellSelect on
  // empties the rows, turning it off empties the cells. If that option does not change, both
  // selections stay. The new options are already stored when the clearing runs.
  if (apres && !avant) d_->ViderSelectionLignes();
  if (avant && !apres) d_->ViderSelectionCellules();
  d_->Redessiner();
}

void TVelmoListe::SetEdTOptions(TEdTOptions S) {
  // Done before the comparison: with SansSelection alone stored, a set that adds AvecMultiSelec to
  // it is reduced to the same value and returns without a repaint.
  if (S.Contains(SansSelection)) S.Exclude(AvecMultiSelec);
  if (S == d_->FEdTOptions) return;
  d_->FEdTOptions = S;
  // The creation row is the last fixed row: there must be one.
  if (S.Contains(AvecCreation) && d_->FFixedRows == 0) SetFixedRows(1);
  d_->Redessiner();
}

void TVelmoListe::SetInterfaceurListe(const ComPtr<IInterfaceurListe> &A) {
  // The old adapter is detached while the field still holds it, as the assignment drops the grid's
  // reference. There is no equality test, so giving the same adapter again detaches it and
  // attaches it anew; a null one leaves the grid without adapter.
  if (d_->FInterfaceurListe) Liaison().DetacherInterfaceur();
  d_->FInterfaceurListe = A;
  if (A) {
    // Both callbacks hold this as a bare pointer, so they must not be called once the grid is
    // gone.
    A->SetSurModification(
        [this](const TNumerosXi &ANumeros, int32_t AHigh, TypeModificationXi AGenre) {
          Liaison().SurModificationInterfaceur(ANumeros, AHigh, AGenre);
        });
    A->SetSurDestruction([this](TCustomXi *) { Liaison().SurDestructionInterfaceur(); });
    A->SetDrawControlManager(d_->FGestionControles);
    A->SetSelectionManager(ComPtr<ISelectionManager>(Liaison().GetGestionSelection()));
    Liaison().PhotographierLignes();
  }
  if (d_->FListe) d_->FListe->InterfaceurChange(A != nullptr);
  d_->Redessiner();
}

IInterfaceurListe *TVelmoListe::GetInterfaceurListe() const {
  return d_->FInterfaceurListe.get();
}

TCanvas *TVelmoListe::GetCanvasDessin() {
  // An export's canvas comes before that of a paint, and the bitmap's canvas serves when neither
  // is set.
  if (d_->FCanevasExport) return d_->FCanevasExport;
  if (d_->FCanevasPeinture) return d_->FCanevasPeinture;
  TCanvas *canvas = d_->FBitmapHorsEcran->GetCanvas();
  // A paint sets the zoomed font on the bitmap's canvas and keeps it for every cell; outside a
  // paint the canvas gets that same font, so that what is measured or drawn then has the paint's
  // size (the control's own font, scaled with the window, can be a pixel taller).
  if (!d_->FEnPeinture) {
    canvas->GetFont()->Assign(*GetFont());
    // Assign copies the control's font with its size, so the zoomed size has to be set after it.
    // With a base size of 9, zoom 3 gives 9 + 3 - 1 = 11 points.
    canvas->GetFont()->SetSize(TaillePoliceListe(d_->FZoom));
  }
  return canvas;
}

// The window's canvas, not the bitmap's: what is drawn here is not kept, and goes when
// EffacerSurcouche draws the bitmap again.
TCanvas *TVelmoListe::GetCanvasControle() {
  return TCustomControl::GetCanvas();
}

void TVelmoListe::Invalidate() {
  // A request made during a blocked update is dropped, not recorded; the Invalidate that ends
  // FinMiseAJour makes up for it.
  if (d_->FMiseAJourBloquee) return;
  TCustomControl::Invalidate();
  d_->InvaliderEnfants(this);
}

// Goes down the whole tree of children. Only a windowed control can hold others, so the descent
// stops at the rest.
void TVelmoListePrive::InvaliderEnfants(TWinControl *AControle) {
  for (int i = 0; i < AControle->GetControlCount(); ++i) {
    TControl *c = AControle->GetControls(i);
    c->Invalidate();
    if (auto *w = dynamic_cast<TWinControl *>(c)) InvaliderEnfants(w);
  }
}

void TVelmoListePrive::Redessiner() {
  FGrille.Invalidate();
}

void TVelmoListe::DebutMiseAJour() {
  // Blocks do not nest: a second call changes nothing and keeps what was already deferred, and the
  // first FinMiseAJour ends the block for both.
  if (d_->FMiseAJourBloquee) return;
  d_->FMiseAJourBloquee = true;
  d_->FMisesAJourDifferees = {};
}

void TVelmoListe::FinMiseAJour() {
  // The deferred set is copied and emptied first, so that a request recorded by the calls below is
  // not wiped afterwards. Without a block open, the set is emptied and nothing else happens.
  const TMisesAJourDifferees differees = d_->FMisesAJourDifferees;
  d_->FMisesAJourDifferees = {};
  if (!d_->FMiseAJourBloquee) return;
  // Lifted before the deferred work, so that an Invalidate asked for by that work is no longer
  // dropped.
  d_->FMiseAJourBloquee = false;
  if (differees.Contains(mddLargeurs)) Colonnes().SynchroniserLargeurs();
  if (differees.Contains(mddHauteurs)) RowHeightsChanged();
  if (differees.Contains(mddColonnes)) {
    // The top-left cell is set again after the columns, since its position is a column number.
    Colonnes().ReinitialiserColonnes();
    InitialiserHautGauche();
  }
  Invalidate();
}

void TVelmoListePrive::ViderSelectionLignes() {
  FSelection.ViderLignes();
}

void TVelmoListePrive::ViderSelectionCellules() {
  FSelection.Cellules().clear();
}

void TVelmoListe::SupprimerControleDessine(TDrawControl *AControle) {
  Controles().SupprimerControleDessine(AControle);
}

// The state the header reads, behind the d-pointer.
int TVelmoListe::GetColCount() const {
  return d_->FColCount;
}

int TVelmoListe::GetRowCount() const {
  return d_->FRowCount;
}

int TVelmoListe::GetFixedCols() const {
  return d_->FFixedCols;
}

int TVelmoListe::GetFixedRows() const {
  return d_->FFixedRows;
}

int TVelmoListe::GetListLineWidth() const {
  return d_->FListLineWidth;
}

TColor TVelmoListe::GetCouleurLigneCreation() const {
  return d_->FCouleurLigneCreation;
}

TListOptions TVelmoListe::GetOptions() const {
  return d_->FOptions;
}

TEdTOptions TVelmoListe::GetEdTOptions() const {
  return d_->FEdTOptions;
}

int TVelmoListe::GetDefaultColWidth() const {
  return d_->FDefaultColWidth;
}

int TVelmoListe::GetDefaultRowHeight() const {
  return d_->FDefaultRowHeight;
}

int TVelmoListe::GetDefaultMinColWidth() const {
  return d_->FDefaultMinColWidth;
}

// Counts the fixed columns: with 3 of them and no scrolling, the left column is 3.
int TVelmoListe::GetLeftCol() const {
  return d_->FHautGauche.X;
}

int TVelmoListe::GetTopRow() const {
  return d_->FHautGauche.Y;
}

TListCoord TVelmoListe::GetCourante() const {
  return d_->FCourante;
}

TListCoord TVelmoListe::GetAncre() const {
  return d_->FAncre;
}

TQvCustomSkinListe *TVelmoListe::GetListe() const {
  return d_->FListe;
}

bool TVelmoListe::GetMiseAJourBloquee() const {
  return d_->FMiseAJourBloquee;
}

TMisesAJourDifferees TVelmoListe::GetMisesAJourDifferees() const {
  return d_->FMisesAJourDifferees;
}

int TVelmoListe::GetHauteurTitre() const {
  return d_->FHauteurTitre;
}

// This setter and those below only store their value, with no comparison and no repaint, unlike
// SetOptions or SetListLineWidth. The caller asks for the repaint when the change must show.
void TVelmoListe::SetHauteurTitre(int N) {
  d_->FHauteurTitre = N;
}

int TVelmoListe::GetHauteurTitreGroupe() const {
  return d_->FHauteurTitreGroupe;
}

void TVelmoListe::SetHauteurTitreGroupe(int N) {
  d_->FHauteurTitreGroupe = N;
}

bool TVelmoListe::GetZoomAutorise() const {
  return d_->FZoomAutorise;
}

int TVelmoListe::GetNombreNiveaux() const {
  return d_->FNombreNiveaux;
}

void TVelmoListe::SetNombreNiveaux(int N) {
  d_->FNombreNiveaux = N;
}

TColor TVelmoListe::GetCouleurFond() const {
  return d_->FCouleurFond;
}

// FCouleurs, worked out from this colour in the constructor, is not worked out again here.
void TVelmoListe::SetCouleurFond(TColor C) {
  d_->FCouleurFond = C;
}

TColor TVelmoListe::GetCouleurTraits() const {
  return d_->FCouleurTraits;
}

const QString &TVelmoListe::GetLibelleCreationCourt() const {
  return d_->FLibelleCreationCourt;
}

void TVelmoListe::SetLibelleCreationCourt(const QString &A) {
  d_->FLibelleCreationCourt = A;
}

const QString &TVelmoListe::GetLibelleCreationLong() const {
  return d_->FLibelleCreationLong;
}

void TVelmoListe::SetLibelleCreationLong(const QString &A) {
  d_->FLibelleCreationLong = A;
}

// True while something is drawn on the window over the bitmap: the hover drawings set it and
// EffacerSurcouche clears it.
void TVelmoListe::SetMarqueDessinee(bool A) {
  d_->FMarqueDessinee = A;
}

TCanvas *TVelmoListe::GetCanevasPeinture() const {
  return d_->FCanevasPeinture;
}

// While it is set, GetCanvasDessin returns it unless an export is running. The grid does not own
// it, so it must be set back to null before the canvas dies.
void TVelmoListe::SetCanevasPeinture(TCanvas *ACanvas) {
  d_->FCanevasPeinture = ACanvas;
}

int TVelmoListe::GetNormalCursor() const {
  return d_->FNormalCursor;
}

void TVelmoListe::SetNormalCursor(int A) {
  d_->FNormalCursor = A;
}

int TVelmoListe::GetHintCursor() const {
  return d_->FHintCursor;
}

void TVelmoListe::SetHintCursor(int A) {
  d_->FHintCursor = A;
}

bool TVelmoListe::GetEditable() const {
  return d_->FEditable;
}

void TVelmoListe::SetEditable(bool A) {
  d_->FEditable = A;
}

const std::vector<TypeInfosCell> &TVelmoListe::GetCellulesRecherche() const {
  return d_->FCellulesRecherche;
}

TypeDrawCell TVelmoListe::GetTypeCelluleRecherche() const {
  return d_->FTypeCelluleRecherche;
}

uint8_t TVelmoListe::GetEtatSouris() const {
  return d_->FEtatSouris;
}

// SuivreSouris reads this with no button or Ctrl held: 1 and 2 drop the hover, 3 and 4 drop it
// only once FGlisserDemarre is set. The Ctrl frame needs 0 or a value above 4.
void TVelmoListe::SetEtatSouris(uint8_t AEtat) {
  d_->FEtatSouris = AEtat;
}

TDragControlVelmo *TVelmoListe::GetObjetGlisser() const {
  return d_->FObjetGlisser;
}

TColonnesGrille &TVelmoListe::Colonnes() {
  return d_->FColonnes;
}

const TColonnesGrille &TVelmoListe::Colonnes() const {
  return d_->FColonnes;
}

TPeintreCellules &TVelmoListe::Peintre() {
  return d_->FPeintre;
}

const TPeintreCellules &TVelmoListe::Peintre() const {
  return d_->FPeintre;
}

TControlesGrille &TVelmoListe::Controles() {
  return d_->FControles;
}

const TControlesGrille &TVelmoListe::Controles() const {
  return d_->FControles;
}

TTableInfoColonneOrdreCreation *TVelmoListe::GetColonnesParCreation() const {
  return Colonnes().GetColonnesParCreation();
}

TTableInfoColonneOrdonnee *TVelmoListe::GetColonnesOrdonnees() const {
  return Colonnes().GetColonnesOrdonnees();
}

TTableInfoColonneOrdonnee *TVelmoListe::GetColonnesAffichees() const {
  return Colonnes().GetColonnesAffichees();
}

const std::vector<ComPtr<TDrawControl>> &TVelmoListe::GetControlesDessines() const {
  return Controles().Liste();
}

int TVelmoListe::GetZoom() const {
  return d_->FZoom;
}

double TVelmoListe::GetRatioZoomX() const {
  return d_->FRatioZoomX;
}

double TVelmoListe::GetRatioZoomY() const {
  return d_->FRatioZoomY;
}

const TJeuxCouleurs &TVelmoListe::GetJeuxCouleurs() const {
  return d_->FJeuCouleurs;
}

const TCouleursListe &TVelmoListe::GetCouleurs() const {
  return d_->FCouleurs;
}

TColor TVelmoListe::GetCouleurTitre() const {
  return d_->FCouleurs.TexteTitre;
}

TColor TVelmoListe::GetCouleurCadreEditeur() const {
  return d_->FCouleurs.CadreEditeur;
}

const QStringList &TVelmoListe::GetTraceProcedures() const {
  return d_->FTraceProcedures;
}

int TVelmoListe::GetTraceMax() const {
  return d_->FTraceMax;
}

TListCoord TVelmoListe::GetTraceCelluleMax() const {
  return d_->FTraceCelluleMax;
}

// The grid keeps ownership; the pointer must not be deleted or kept beyond the grid.
TBitmap *TVelmoListe::GetBitmapHorsEcran() const {
  return d_->FBitmapHorsEcran.get();
}

// The documents are kept in the grid's private state, which the painter reaches through FGrille.
const std::vector<THtmlDocument *> &TPeintreCellules::GetDocumentsHtmlPeints() const {
  return FGrille.d_->FDocumentsHtml.Documents();
}

TSelectionGrille &TVelmoListe::Selection() {
  return d_->FSelection;
}

const TSelectionGrille &TVelmoListe::Selection() const {
  return d_->FSelection;
}

const TypeEnsemble<uint32_t> &TVelmoListe::GetLignesSelectionnees() const {
  return d_->FSelection.Lignes().Ensemble();
}

TypeEnsemble<uint32_t> &TVelmoListe::LignesSelectionnees() {
  return d_->FSelection.Lignes().Modifiable();
}

// The live set, the one ViderSelectionCellules empties and RecalculerStatistiques reads.
TGridCellsSelection &TVelmoListe::CellulesSelectionnees() {
  return d_->FSelection.Cellules();
}

int TVelmoListe::NbLignesSelectionnees() const {
  return d_->FSelection.NbLignes();
}

TLiaisonGrille &TVelmoListe::Liaison() {
  return d_->FLiaison;
}

TRechercheClavier &TVelmoListe::RechercheClavier() {
  return d_->FRechercheClavier;
}

const TRechercheClavier &TVelmoListe::RechercheClavier() const {
  return d_->FRechercheClavier;
}

uint8_t TVelmoListe::GetModeEdition() const {
  return d_->FModeEdition;
}

bool TVelmoListe::GetEditeurOuvert() const {
  return d_->FEditeurOuvert;
}

TRect TVelmoListe::GetRectEditeur() const {
  return d_->FRectEditeur;
}

std::vector<int> &TVelmoListe::OrdreCreation() {
  return d_->FOrdreCreation;
}

void TVelmoListePrive::ReinitialiserEnfoncement() {
  FPointEnfoncement = TPoint(-1, -1);
}

TRect TVelmoListe::GetZoneLienSurvole() const {
  return d_->FZoneLienSurvole;
}

// Nothing is freed: raising the version makes whatever was stored under the former number out of
// date.
void TVelmoListePrive::OublierCumulsLignes() {
  ++FVersionHauteurs;
}

void TVelmoListePrive::OublierMiseEnPage() {
  ++versionEtendues_;
}
