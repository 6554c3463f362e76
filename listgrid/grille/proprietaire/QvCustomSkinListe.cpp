/*
 * Builds a composite list control: a grid framed by two scroll bars and two zoom buttons, laid out
 * from the client size at the current DPI. The grid reports back through the Notifier and Relai
 * methods, which refresh the bars, layout or buttons where needed and raise the application's
 * event, or give a default answer when none is assigned. A selection change runs through
 * SelectionChangee, which repaints, recomputes the captions and then notifies. Virtual steps such
 * as Realigner and MettreAJourEtatBoutons let a descendant join in. Several methods test FGrille
 * because calls can arrive while the grid is still being made.
 */
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <tuple>
#include <vector>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "controls/boutons/QvStdCtrls.h"
#include "core/texte/Chaine.h"
#include "drawing/QvDPI.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/LiaisonGrille.h"
#include "listgrid/grille/liste/TaillePoliceListe.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "platform/vcl/graphique/Bitmap.h"

namespace {
// Indexed by TTailleListe, so the order must follow the enum: tlPetite 18, tlMoyenne 22, tlGrande
// 26.
constexpr int HauteursLignes[] = {18, 22, 26};
constexpr int EpaisseurBarre = 17;
constexpr TypeCodeChar GlypheZoomPlus = 0xF00E;
constexpr TypeCodeChar GlypheZoomMoins = 0xF010;

// How many distinct rows the cells are on: the runs' row spans put in order and joined, so that a
// selected column of a long list counts as one span.
int NombreLignesDistinctes(const TGridCellsSelection &ACellules) {
  std::vector<std::pair<int64_t, int64_t>> etendues;
  etendues.reserve(ACellules.Suites().size());
  // Each run becomes a half-open span [Y, Y + N), computed in 64 bits so that a run near the top
  // of the int range cannot overflow.
  for (const TSuiteCellules &s : ACellules.Suites()) etendues.emplace_back(s.Y, int64_t(s.Y) + s.N);
  std::sort(etendues.begin(), etendues.end());
  int64_t nombre = 0, fin = std::numeric_limits<int64_t>::min();
  // The spans come sorted by start, and fin is the end of what is already counted, so only the
  // part beyond it is added. Spans [2,5), [3,7) and [9,10) add 3, 2 and 1, giving 6 rows.
  for (const auto &[debut, finSuite] : etendues) {
    if (finSuite <= fin) continue;
    nombre += finSuite - std::max(debut, fin);
    fin = finSuite;
  }
  return static_cast<int>(nombre);
}

// How many distinct columns the cells are in: one question per run.
int NombreColonnesDistinctes(const TGridCellsSelection &ACellules) {
  std::vector<int32_t> colonnes;
  colonnes.reserve(ACellules.Suites().size());
  for (const TSuiteCellules &s : ACellules.Suites()) colonnes.push_back(s.X);
  // std::unique drops only neighbouring duplicates, so the columns have to be sorted first.
  std::sort(colonnes.begin(), colonnes.end());
  return static_cast<int>(std::unique(colonnes.begin(), colonnes.end()) - colonnes.begin());
}
}  // namespace

TQvCustomSkinListe::TQvCustomSkinListe(TComponent *AOwner) : TQvCustomSkinListe(AOwner, nullptr) {}

TQvCustomSkinListe::TQvCustomSkinListe(TComponent *AOwner, const TFabriqueListe &ACreerListe)
    : TCustomControl(AOwner) {
  FBarreVerticale = new TQvScrollBar(this);
  FBarreVerticale->SetKind(sbVertical);
  FBarreVerticale->SetParent(this);
  FBarreHorizontale = new TQvScrollBar(this);
  FBarreHorizontale->SetParent(this);
  // The icon font's magnifiers, flat and out of the tab order.
  for (auto [bouton, nom, glyphe] : {std::tuple{&FBoutonZoomMoins, "ZoomMoins", GlypheZoomMoins},
                                     std::tuple{&FBoutonZoomPlus, "ZoomPlus", GlypheZoomPlus}}) {
    *bouton = new TQvFlatBoutonImage(this);
    (*bouton)->SetName(QString::fromLatin1(nom));
    (*bouton)->SetCaractereGlyvon(glyphe, clNone);
    (*bouton)->SetAutoSize(false);
    (*bouton)->SetDrawButtonFace(false);
    (*bouton)->SetTabStop(false);
    (*bouton)->SetParent(this);
  }
  // While the maker runs, FGrille is still null, so a callback from the new grid meets the null
  // tests in this class. The bars and buttons already exist by then.
  if (ACreerListe) FGrille = ACreerListe(this);
  if (!FGrille) FGrille = new TVelmoListe(this);
  FGrille->SetName(QStringLiteral("Liste"));
  // Needs the grid, since the heights are written straight into it.
  SetTaille(tlPetite);
  FGrille->ReinitialiserZoom(false);
  SetBounds(0, 0, 320, 200);
  // Inside the constructor a virtual call reaches this class's own version, so a descendant with
  // another layout has to place its parts itself once it is built.
  Disposer();
}

// The body runs before the members and the base class are destroyed, so events and state are still
// there if the release calls back. Overrides of a descendant no longer answer at this point.
TQvCustomSkinListe::~TQvCustomSkinListe() {
  if (FGrille) FGrille->Liaison().LibererLiaison();
}

// Only the flag changes. The set of hidden rows is kept, and EstLigneMasquee ignores it while the
// flag is false.
void TQvCustomSkinListe::SetRechercheAffichee(bool AValeur) {
  if (FRechercheAffichee == AValeur) return;
  FRechercheAffichee = AValeur;
  FGrille->Invalidate();
}

QString TQvCustomSkinListe::GetNomColonneTri(int ACritere) const {
  // The second bound follows the criteria that exist: with one criterion, asking for number 2
  // gives an empty name instead of reading past the vector.
  if (ACritere < 1 || ACritere > std::min(2, NombreTris())) return QString();
  const TAbstractInfoColonne *c = FGrille->GetColonnesParCreation()->GetByNumero(
      FCriteresTri[static_cast<size_t>(ACritere - 1)].FNumeroColonne);
  return c ? c->Nom : QString();
}

// There is no shortcut for an unchanged value: the constructor passes the size the field already
// holds, and the heights must still be written.
void TQvCustomSkinListe::SetTaille(TTailleListe AValeur) {
  FTaille = AValeur;
  // At the list's own resolution: one made at 96 DPI is scaled where it shows, whatever the
  // main form's monitor.
  const int dpi = GetCurrentPPI();
  FGrille->SetHauteurTitre(MettreALEchelleDPI(30, dpi));
  FGrille->SetHauteurTitreGroupe(MettreALEchelleDPI(16, dpi));
  FGrille->SetDefaultRowHeight(MettreALEchelleDPI(HauteursLignes[AValeur], dpi));
}

void TQvCustomSkinListe::Resize() {
  TCustomControl::Resize();
  // Goes through the virtual Realigner, so a descendant's layout is used on every resize.
  Realigner();
}

void TQvCustomSkinListe::Disposer() {
  if (!FGrille) return;
  const int e = MettreALEchelleDPI(EpaisseurBarre, GetCurrentPPI());
  // The client area can be smaller than the bars, so sizes derived from it are held at 0 or more.
  const int l = std::max(0, GetClientWidth()), h = std::max(0, GetClientHeight());
  // The zoom buttons open the horizontal bar; the vertical bar stops above it.
  FBoutonZoomMoins->SetBounds(0, h - e, e, e);
  FBoutonZoomPlus->SetBounds(e, h - e, e, e);
  // With a 320 x 200 client and e = 17, this bar runs from x = 34 for 269 pixels and ends at 303,
  // where the vertical bar's column starts. The grid gets 303 x 183 and the 17 x 17 bottom right
  // corner stays free.
  FBarreHorizontale->SetBounds(2 * e, h - e, std::max(0, l - 3 * e), e);
  FBarreVerticale->SetBounds(l - e, 0, e, std::max(0, h - e));
  FGrille->SetBounds(0, 0, std::max(0, l - e), std::max(0, h - e));
}

void TQvCustomSkinListe::MettreAJourLibelles() {
  if (!FGrille) return;
  // Fixed rows are titles, not data, so they are left out of the count; the lower bound of 0
  // covers a grid with no data row.
  FLibelleExtraction =
      FormaterEntierMilliers(std::max(0, FGrille->GetRowCount() - FGrille->GetFixedRows()));
  if (FGrille->GetOptions().Contains(goCellSelect)) {
    const TGridCellsSelection &cellules = FGrille->CellulesSelectionnees();
    // Distinct rows and columns, not the bounding box: cells picked one by one far apart must
    // not read as a large block.
    const int lignes = NombreLignesDistinctes(cellules);
    const int colonnes = NombreColonnesDistinctes(cellules);
    // Two cells picked at (column 1, row 5) and (column 4, row 90) read as 2x2. A selection within
    // a single row or column shows its number of cells instead.
    if (lignes >= 2 && colonnes >= 2)
      FLibelleSelection = QString::asprintf("%dx%d", lignes, colonnes);
    else
      FLibelleSelection = FormaterEntierMilliers(Int64(cellules.size()));
  } else {
    FLibelleSelection = FormaterEntierMilliers(FGrille->NbLignesSelectionnees());
  }
  AppliquerLibelles();
  // Raised last, so that a handler finds both captions already up to date.
  if (SurAfficherInfos) SurAfficherInfos(this);
}

void TQvCustomSkinListe::SelectionChangee() {
  if (!FGrille) return;
  // In statistics mode the selection is only shown: the next paint shows it, and the figures
  // that follow the change are not held up by a paint of the grid at each step.
  if (ModeStatistiques)
    FGrille->Invalidate();
  else
    FGrille->Repaint();
  // The captions and the descendant's step come before SurSelection, so its handler sees a state
  // that matches the new selection.
  MettreAJourLibelles();
  ApresSelectionChangee();
  // The statistics of the selection are not kept by this control: in statistics mode the
  // selection is only shown.
  if (!ModeStatistiques) {
    if (SurSelection) SurSelection(this);
    // The handler may have changed what the cells show, so the grid is painted once more after it.
    FGrille->Invalidate();
  }
  MettreAJourEtatBoutons();
}

QString TQvCustomSkinListe::TexteRechercheNormalise() const {
  return TexteRecherche.trimmed().toLower();
}

// Nothing to recompute at this level. RelaiRequeteSuppression calls it after each query, which is
// where a descendant's override takes effect.
void TQvCustomSkinListe::RafraichirRecherche() {}

void TQvCustomSkinListe::EffacerRecherche(bool AGarderSiMemeNombre) {
  if (AGarderSiMemeNombre) return;
  // Goes through the writable accessor on purpose: it raises the version number that tells the
  // grid its sums of heights are out of date.
  LignesMasquees().clear();
}

void TQvCustomSkinListe::MettreAJourBarres() {
  // The grid raises its first top-left change while it is being made.
  if (!FGrille) return;
  TInfosDessin infos;
  FGrille->CalculerInfosDessin(infos);
  const int premiereLigne = FGrille->GetFixedRows(), derniereLigne = FGrille->GetRowCount() - 1;
  // A bar is enabled when something is out of view on either side: the first row shown is past the
  // first data row, or the last complete row comes before the final one.
  const bool defileV =
      FGrille->GetTopRow() > premiereLigne || infos.DerniereLigneComplete < derniereLigne;
  FBarreVerticale->SetEnabled(defileV);
  // std::clamp requires its low bound not to exceed its high one. A grid with only fixed rows, say
  // 1 of 1, gives the range 1..0, so the bar's parameters are left alone. Positions are row
  // numbers, not pixels.
  if (derniereLigne >= premiereLigne)
    FBarreVerticale->SetParams(std::clamp(FGrille->GetTopRow(), premiereLigne, derniereLigne),
                               premiereLigne, derniereLigne);
  const int premiereCol = FGrille->GetFixedCols(), derniereCol = FGrille->GetColCount() - 1;
  const bool defileH =
      FGrille->GetLeftCol() > premiereCol || infos.DerniereColComplete < derniereCol;
  FBarreHorizontale->SetEnabled(defileH);
  if (derniereCol >= premiereCol)
    FBarreHorizontale->SetParams(std::clamp(FGrille->GetLeftCol(), premiereCol, derniereCol),
                                 premiereCol, derniereCol);
  // ZoomBloque stops only enlarging; a grid already above the smallest zoom can still be reduced.
  FBoutonZoomMoins->SetEnabled(FGrille->GetZoom() > 1);
  FBoutonZoomPlus->SetEnabled(!ZoomBloque && FGrille->GetZoom() < ZoomListeMax);
}

void TQvCustomSkinListe::NotifierRowCountChanging(int ANouveauNombre) {
  if (OnRowCountChanging) OnRowCountChanging(this, ANouveauNombre);
}

void TQvCustomSkinListe::NotifierRowCountChanged() {
  // Descendants drop what they derived from the old rows before the layout, bars and buttons are
  // worked out again; the application hears of the change last.
  NombreLignesChange();
  Realigner();
  MettreAJourBarres();
  MettreAJourEtatBoutons();
  if (OnRowCountChanged) OnRowCountChanged(this);
}

void TQvCustomSkinListe::NotifierRowHeightsChanged() {
  Realigner();
  if (OnRowHeightsChanged) OnRowHeightsChanged(this);
}

void TQvCustomSkinListe::NotifierLargeursColonnes() {
  if (OnColWidthsChanged) OnColWidthsChanged(this);
}

bool TQvCustomSkinListe::RelaiSelectCell(int ACol, int ARow) {
  // Accepted unless the handler clears the flag, which it receives by reference.
  bool accepte = true;
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, accepte);
  return accepte;
}

void TQvCustomSkinListe::RelaiPreTopLeftChanged(TListCoord AAncien, TListCoord ANouveau) {
  if (OnPreTopLeftChanged) OnPreTopLeftChanged(this, AAncien, ANouveau);
}

void TQvCustomSkinListe::RelaiTopLeftChanged() {
  // The bars follow the scroll before the application's handler runs.
  MettreAJourBarres();
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

bool TQvCustomSkinListe::RelaiCreation() {
  // Without a handler the answer is false, unlike the SurRequete relays for selection, deletion,
  // move and edit, which answer true.
  return SurCreation ? SurCreation(this) : false;
}

void TQvCustomSkinListe::RelaiModification() {
  if (SurModification) SurModification(this);
}

void TQvCustomSkinListe::RelaiSuppression() {
  if (SurSuppression) SurSuppression(this);
  if (FGrille) FGrille->Invalidate();
}

bool TQvCustomSkinListe::RelaiRequeteSelection(TListCoord ACellule) {
  return SurRequeteSelection ? SurRequeteSelection(this, ACellule) : true;
}

bool TQvCustomSkinListe::RelaiRequeteSuppression(TListCoord ACellule) {
  const bool r = SurRequeteSuppression ? SurRequeteSuppression(this, ACellule) : true;
  // The search is refreshed after the handler has run, whether it agreed or refused, and the
  // answer is held in r meanwhile.
  RafraichirRecherche();
  return r;
}

bool TQvCustomSkinListe::RelaiRequeteDeplacement(TListCoord ACellule) {
  return SurRequeteDeplacement ? SurRequeteDeplacement(this, ACellule) : true;
}

bool TQvCustomSkinListe::RelaiRequeteModification(TListCoord ACellule) {
  return SurRequeteModification ? SurRequeteModification(this, ACellule) : true;
}

bool TQvCustomSkinListe::RelaiRequeteCreation(TListCoord ACellule) {
  // A row created while the search hides rows might not be shown at all.
  if (SurRequeteCreation) return SurRequeteCreation(this, ACellule);
  // An assigned handler decides alone, even during a search; this default applies only without
  // one.
  return !FRechercheAffichee;
}

void TQvCustomSkinListe::RelaiRequeteSelectionBloc() {
  if (!ModeStatistiques && SurRequeteSelectionBloc) SurRequeteSelectionBloc(this);
}

TypeCellSelectKind TQvCustomSkinListe::RelaiSelectKind(int ACol, int ARow) {
  // The grid's mode gives the starting kind, which the handler may replace.
  TypeCellSelectKind genre = FGrille->GetOptions().Contains(goCellSelect) ? ctkCell : ctkRow;
  if (OnSelectKind) OnSelectKind(this, ACol, genre, ARow);
  return genre;
}

bool TQvCustomSkinListe::RelaiAutoriserDeplacementColonne(int ACol, int APosColDest) {
  // The grid's option takes precedence: without goColMoving the application is not even asked.
  if (!FGrille->GetOptions().Contains(goColMoving)) return false;
  // The first fixed column stays first.
  if ((PremiereColonneFixe || FGrille->GetFixedCols() > 0) && (ACol < 1 || APosColDest < 1))
    return false;
  return SurAutoriserDeplacementColonne ? SurAutoriserDeplacementColonne(this, ACol, APosColDest)
                                        : true;
}

bool TQvCustomSkinListe::RelaiAutoriserChangerTailleColonne(int ACol, bool ADepart) {
  // The caller's own verdict is the starting answer, and the handler can overturn it either way.
  bool accepte = ADepart;
  if (SurAutoriserChangerTailleColonne) SurAutoriserChangerTailleColonne(this, ACol, accepte);
  return accepte;
}

void TQvCustomSkinListe::RelaiDropInfos(TDragControlVelmo *ADragInfos, TDropTargetInfo AMode,
                                        TListCoord AOrigine, TListCoord ADestination) {
  if (OnDropInfos) OnDropInfos(this, ADragInfos, AMode, AOrigine, ADestination);
}
