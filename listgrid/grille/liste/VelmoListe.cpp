#include "listgrid/grille/liste/VelmoListe.h"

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

int TSelectCellByRowComparer::Compare(const TListCoord &A, const TListCoord &B) {
  if (A.Y != B.Y) return A.Y < B.Y ? -1 : 1;
  if (A.X != B.X) return A.X < B.X ? -1 : 1;
  return 0;
}

TypeDrawHint TypeDrawHint::CreateHint(const QString &ATexte, const TRect &ARect, bool APicto) {
  TypeDrawHint h;
  h.FTexte = ATexte;
  h.FRect = ARect;
  h.FPicto = APicto;
  return h;
}

TVelmoListe::TVelmoListe(TQvCustomSkinListe *AListe)
    : TCustomControl(AListe),
      FListe(AListe),
      FColonnesParCreation(std::make_unique<TTableInfoColonneOrdreCreation>()),
      FColonnesOrdonnees(std::make_unique<TTableInfoColonneOrdonnee>()),
      FColonnesAffichees(std::make_unique<TTableInfoColonneOrdonnee>()),
      FBitmapHorsEcran(std::make_unique<TBitmap>()) {
  // Drawn controls may paint before the first paint sizes the bitmap.
  FBitmapHorsEcran->SetSize(1, 1);
  NormalCursor = GetCursor();
  const TColor fond = CouleurFondFiche();
  FCouleurFixe = fond;
  FCouleurFond = fond;
  SetColor(fond);
  FOptions = {goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goThumbTracking};
  // The owner's size setting gives the real row height once it made the grid.
  FDefaultRowHeight = MettreALEchelleDPI(24, GetCurrentPPI());
  SetTabStop(true);
  FTailleChiffre = MesurerTexte(GetFont(), QStringLiteral("0"), GetCurrentPPI());
  FCouleurs = RemplirCouleursListe(FJeuCouleurs, ModeSombre(), FCouleurFond);
  if (AListe) SetParent(AListe);
  SetBounds(GetLeft(), GetTop(), FColCount * FDefaultColWidth, FRowCount * FDefaultRowHeight);
  InitialiserHautGauche();
  ReinitialiserRecherche();
}

TVelmoListe::~TVelmoListe() {
  // A drag of this grid's rows cannot outlive it.
  if (Dragging()) EndDrag(false);
  // The owner saved the columns while it was whole; here the adapter is only let go.
  FPersistanceColonnes = nullptr;
  LibererLiaison();
  FControlesDessines.clear();
  FBullesDessinees.clear();
  for (TGroupeColonne &g : FGroupesColonnes)
    for (TDrawButton *b : {g.BtnParametres, g.BtnAction, g.BtnPopup})
      if (b) SupprimerControleDessine(b);
  FGroupesColonnes.clear();
  FCellulesRecherche.clear();
  // The descriptors hand their buttons back before the owning table frees them.
  for (TAbstractInfoColonne *c : FColonnesParCreation->Items()) c->Liberer();
  FColonnesAffichees.reset();
  FColonnesOrdonnees.reset();
  FColonnesParCreation.reset();
  FInstanciateurColonnes = nullptr;
}

void TVelmoListe::TraiterDepot(TDragControlVelmo *AObjetGlisser, TDropTargetInfo AMode) {
  // The dragged cell is the source grid's, this one's or another grid's.
  TListCoord source = FCelluleSource;
  if (const auto *g =
          dynamic_cast<TVelmoListe *>(AObjetGlisser ? AObjetGlisser->GetControl() : nullptr))
    source = g->FCelluleSource;
  if (FListe) FListe->RelaiDropInfos(AObjetGlisser, AMode, source, FCelluleCible);
}

bool TVelmoListe::SelectCell(int ACol, int ARow) {
  return FListe ? FListe->RelaiSelectCell(ACol, ARow) : true;
}

void TVelmoListe::TopLeftChanged() {
  if (FListe) FListe->RelaiTopLeftChanged();
}

void TVelmoListe::RowCountChanging(int ANouveauNombre) {
  if (FListe) FListe->NotifierRowCountChanging(ANouveauNombre);
}

void TVelmoListe::RowCountChanged() {
  if (FListe) FListe->NotifierRowCountChanged();
}

void TVelmoListe::TopLeftMoved(TListCoord AAncien, TListCoord ANouveau) {
  if (FListe) FListe->RelaiPreTopLeftChanged(AAncien, ANouveau);
}

bool TVelmoListe::PeutEditer() {
  return FEdTOptions.Contains(AvecCreation) || FEdTOptions.Contains(AvecModification);
}

bool TVelmoListe::DemanderCreation(int, int) {
  return FListe ? FListe->RelaiCreation() : false;
}

namespace {
// Paints are skipped while the owner's code runs: it may leave the rows half changed.
class TRappelListe {
 public:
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
    TRappelListe rappel(FDansRappelListe);
    if (FListe) FListe->RelaiModification();
  }
  Invalidate();
}

void TVelmoListe::DemanderSuppression(int, int) {
  {
    TRappelListe rappel(FDansRappelListe);
    if (FListe) FListe->RelaiSuppression();
  }
  Invalidate();
  if (CanFocus()) SetFocus();
}

bool TVelmoListe::CanGridAcceptKey(Word, TShiftState) {
  return true;
}

void TVelmoListe::RowHeightsChanged() {
  if (FListe) FListe->NotifierRowHeightsChanged();
}

void TVelmoListe::SetColCount(int N) {
  if (N == FColCount) return;
  const int ancienFixedCols = FFixedCols;
  if (N == 0) FFixedCols = 0;
  if (N < 0) N = 1;
  if (FFixedCols >= N) FFixedCols = std::max(0, N - 1);
  try {
    ModifierTaille(N, FRowCount, true);
  } catch (...) {
    // A failed change leaves the grid as it was, its fixed columns included.
    FFixedCols = ancienFixedCols;
    throw;
  }
  // Fewer fixed columns: the first scrollable one comes along, as with a new fixed count.
  if (FFixedCols < ancienFixedCols) DeplacerHautGauche(FFixedCols, FHautGauche.Y);
}

void TVelmoListe::SetRowCount(int N) {
  if (N == FRowCount) return;
  if (N <= 0) N = 1;
  // The size change lowers the fixed rows to the row count, and puts them back if it fails.
  ModifierTaille(FColCount, N, true);
}

void TVelmoListe::SetFixedCols(int N) {
  if (N == FFixedCols) return;
  FFixedCols = N;
  DeplacerHautGauche(FFixedCols, FFixedRows);
  ReinitialiserRecherche();
  Redessiner();
}

void TVelmoListe::SetFixedRows(int N) {
  if (N == FFixedRows) return;
  FFixedRows = N;
  DeplacerHautGauche(FFixedCols, FFixedRows);
  ReinitialiserRecherche();
  Redessiner();
}

void TVelmoListe::SetListLineWidth(int N) {
  if (N == FListLineWidth) return;
  FListLineWidth = N;
  Redessiner();
}

void TVelmoListe::SetCouleurLigneCreation(TColor C) {
  if (C == FCouleurLigneCreation) return;
  FCouleurLigneCreation = C;
  Redessiner();
}

void TVelmoListe::SetOptions(TListOptions S) {
  if (S == FOptions) return;
  const bool avant = FOptions.Contains(goCellSelect), apres = S.Contains(goCellSelect);
  FOptions = S;
  if (apres && !avant) ViderSelectionLignes();
  if (avant && !apres) ViderSelectionCellules();
  Redessiner();
}

void TVelmoListe::SetEdTOptions(TEdTOptions S) {
  if (S.Contains(SansSelection)) S.Exclude(AvecMultiSelec);
  if (S == FEdTOptions) return;
  FEdTOptions = S;
  // The creation row is the last fixed row: there must be one.
  if (S.Contains(AvecCreation) && FFixedRows == 0) SetFixedRows(1);
  Redessiner();
}

void TVelmoListe::SetInterfaceurListe(const ComPtr<IInterfaceurListe> &A) {
  if (FInterfaceurListe) DetacherInterfaceur();
  FInterfaceurListe = A;
  if (A) {
    A->SetSurModification(
        [this](const TNumerosXi &ANumeros, int32_t AHigh, TypeModificationXi AGenre) {
          SurModificationInterfaceur(ANumeros, AHigh, AGenre);
        });
    A->SetSurDestruction([this](TCustomXi *) { SurDestructionInterfaceur(); });
    A->SetDrawControlManager(FGestionControles);
    A->SetSelectionManager(ComPtr<ISelectionManager>(GetGestionSelection()));
    PhotographierLignes();
  }
  if (FListe) FListe->InterfaceurChange(A != nullptr);
  Redessiner();
}

IInterfaceurListe *TVelmoListe::GetInterfaceurListe() const {
  return FInterfaceurListe.get();
}

TCanvas *TVelmoListe::GetCanvasDessin() {
  if (FCanevasExport) return FCanevasExport;
  if (FCanevasPeinture) return FCanevasPeinture;
  TCanvas *canvas = FBitmapHorsEcran->GetCanvas();
  // A paint sets the zoomed font on the bitmap's canvas and keeps it for every cell; outside a
  // paint the canvas gets that same font, so that what is measured or drawn then has the paint's
  // size (the control's own font, scaled with the window, can be a pixel taller).
  if (!FEnPeinture) {
    canvas->GetFont()->Assign(*GetFont());
    canvas->GetFont()->SetSize(TaillePoliceListe(FZoom));
  }
  return canvas;
}

TCanvas *TVelmoListe::GetCanvasControle() {
  return TCustomControl::GetCanvas();
}

void TVelmoListe::Invalidate() {
  if (FMiseAJourBloquee) return;
  TCustomControl::Invalidate();
  InvaliderEnfants(this);
}

void TVelmoListe::InvaliderEnfants(TWinControl *AControle) {
  for (int i = 0; i < AControle->GetControlCount(); ++i) {
    TControl *c = AControle->GetControls(i);
    c->Invalidate();
    if (auto *w = dynamic_cast<TWinControl *>(c)) InvaliderEnfants(w);
  }
}

void TVelmoListe::Redessiner() {
  Invalidate();
}

void TVelmoListe::DebutMiseAJour() {
  if (FMiseAJourBloquee) return;
  FMiseAJourBloquee = true;
  FMisesAJourDifferees = {};
}

void TVelmoListe::FinMiseAJour() {
  const TMisesAJourDifferees differees = FMisesAJourDifferees;
  FMisesAJourDifferees = {};
  if (!FMiseAJourBloquee) return;
  FMiseAJourBloquee = false;
  if (differees.Contains(mddLargeurs)) SynchroniserLargeurs();
  if (differees.Contains(mddHauteurs)) RowHeightsChanged();
  if (differees.Contains(mddColonnes)) {
    ReinitialiserColonnes();
    InitialiserHautGauche();
  }
  Invalidate();
}

void TVelmoListe::ViderSelectionLignes() {
  FLignesSelectionnees.Clear();
  FAncreLignes = 0;
}

void TVelmoListe::ViderSelectionCellules() {
  FCellulesSelectionnees.clear();
}

TAbstractInfoColonne *TVelmoListe::ColonneAffichee(int I) const {
  return I >= 0 && I < FColonnesAffichees->Count() ? (*FColonnesAffichees)[I] : nullptr;
}

void TVelmoListe::SynchroniserLargeurs() {
  if (FMiseAJourBloquee) {
    FMisesAJourDifferees.Include(mddLargeurs);
    return;
  }
  // A descriptor beyond the grid's columns has no width of the grid to take.
  for (int i = 0; i < std::min(FColonnesAffichees->Count(), FColCount); ++i) {
    TAbstractInfoColonne *c = (*FColonnesAffichees)[i];
    if (c->Largeur == LargeurColonne(i)) continue;
    c->Largeur = LargeurColonne(i);
    if (FListe) FListe->NotifierTailleColonne(c->Numero);
  }
  if (FListe) FListe->NotifierLargeursColonnes();
}

void TVelmoListe::MasquerColonne(int ANumero) {
  TAbstractInfoColonne *c = FColonnesAffichees->GetByNumero(ANumero);
  if (!c || c->ToujoursVisible) return;
  const int index = FColonnesAffichees->IndexOf(c);
  // Its width leaves with it: the columns after it keep theirs.
  if (index < NombreEtendues(FLargeursColonnes))
    DeplacerEtendue(FLargeursColonnes, index, NombreEtendues(FLargeursColonnes) - 1);
  OublierMiseEnPage();
  FColonnesAffichees->Delete(index);
  if (FColCount > FColonnesAffichees->Count()) SetColCount(FColonnesAffichees->Count());
  Redessiner();
}

void TVelmoListe::SupprimerControleDessine(TDrawControl *AControle) {
  if (FControleSurvole == AControle) FControleSurvole = nullptr;
  if (FControleCapture == AControle) FControleCapture = nullptr;
  std::erase_if(FControlesDessines,
                [AControle](const ComPtr<TDrawControl> &c) { return c.get() == AControle; });
}
