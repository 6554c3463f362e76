// The selection list's records: the option bits, the start-up comparers, the concatenation and
// the display options a content fills.
#include "listgrid/listeselec/Type_ListeSelec.h"

#include <cstring>

#include "listgrid/grille/liste/VelmoListe.h"

// Packs list options into a bit mask and back, orders coordinates and cell buttons, and fills the
// records that tell the list how to draw a cell or a title. Cell options start from Create, which
// applies the standard look; the other Init methods then override part of the fields, so the last
// call wins where they overlap. GetState derives the grid's draw state from the fields as they
// stand when it is called. Button helpers append to FBoutonsCellule, which therefore keeps the
// order of the calls.
uint32_t ValeurOptionsListeSelec(const TypeOptionsListeSelec &AOptions) {
  uint32_t r = 0;
  // An option's ordinal is its bit position, so ordinal 3 gives 1u << 3 = 8. Reordering the
  // enumeration changes the value of masks already produced, and olsTriActif must stay below 32
  // for the shift to be valid.
  for (int i = olsMultiSelection; i <= olsTriActif; ++i)
    if (AOptions.Contains(static_cast<TypeOptionListeSelec>(i))) r |= 1u << i;
  return r;
}

TypeOptionsListeSelec OptionsListeSelec(uint32_t AValeur) {
  TypeOptionsListeSelec r;
  // Bits beyond the last option name nothing and are dropped.
  for (int i = olsMultiSelection; i <= olsTriActif; ++i)
    if (AValeur & (1u << i)) r.Include(static_cast<TypeOptionListeSelec>(i));
  return r;
}

// The function-local static is built on first call, so code running during static initialisation
// in other files can use it whatever the order they start in.
TComparateurDemarrage<TypeCoordListeSelec> &ComparateurCoordListeSelec() {
  static TComparateurDemarrage<TypeCoordListeSelec> c;
  return c;
}

TComparateurDemarrage<TypeBoutonCellule> &ComparateurBoutonCellule() {
  static TComparateurDemarrage<TypeBoutonCellule> c;
  return c;
}

int ComparerCoordListeSelec(const TypeCoordListeSelec &A, const TypeCoordListeSelec &B) {
  // Compares raw bytes, which gives a stable order but not a numeric one: on a little-endian
  // machine a 32-bit 256 sorts before 1, because its lowest byte is 0.
  const int r = std::memcmp(&A, &B, sizeof(TypeCoordListeSelec));
  // memcmp promises only the sign of its result, hence the reduction to -1, 0 or 1.
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Name first, case-sensitively, then kind. Hint, image and handler don't count, so two buttons
// differing only in those compare equal.
int ComparerBoutonCellule(const TypeBoutonCellule &A, const TypeBoutonCellule &B) {
  const int r = QString::compare(A.Nom, B.Nom, Qt::CaseSensitive);
  if (r != 0) return r < 0 ? -1 : 1;
  return A.GenreBouton < B.GenreBouton ? -1 : (B.GenreBouton < A.GenreBouton ? 1 : 0);
}

bool TypeBoutonCellule::operator<(const TypeBoutonCellule &B) const {
  return ComparerBoutonCellule(*this, B) < 0;
}

std::vector<int32_t> TDynArray::Concat(const std::vector<int32_t> &A,
                                       const std::vector<int32_t> &B) {
  std::vector<int32_t> r;
  r.reserve(A.size() + B.size());
  r.insert(r.end(), A.begin(), A.end());
  r.insert(r.end(), B.begin(), B.end());
  return r;
}

// --- Display options ----------------------------------------------------------------------------

namespace {

// Common part of the three plain button helpers; each caller then sets only its own picture field.
TypeBoutonCellule BoutonAutre(const QString &ANom, const QString &AHint, TNotifyEvent AOnClick,
                              TPicTextPosition APos) {
  TypeBoutonCellule b;
  b.Nom = ANom;
  b.GenreBouton = GB_Autre;
  b.Hint = AHint;
  b.OnClick = std::move(AOnClick);
  b.Pos = APos;
  return b;
}

}  // namespace

TypeOptionsAffichageCellule TypeOptionsAffichageCellule::Create(TVelmoListe *AListe, int32_t ARang,
                                                                bool AFixedCell) {
  TypeOptionsAffichageCellule o;
  o.FListe = AListe;
  o.FRang = ARang;
  o.InitStandard();
  // The range starts and ends on the cell's own row: rank 4 gives {4, 4}, a single row.
  o.RowsViewAFusionner = {ARang, ARang};
  // Must follow InitStandard, which would otherwise put FontColor back to clBlack.
  if (AFixedCell) {
    o.FFixedCell = true;
    o.FontColor = clNone;
  }
  return o;
}

// Resets the look only: EstEditable, FFixedCell, InfosCumul and FusionLigneEntiere keep their
// values, so calling this after InitCumul doesn't undo the whole-row merge.
void TypeOptionsAffichageCellule::InitStandard() {
  FTypeCellule = caa_Standard;
  FAfficherEnHtml = false;
  FConserverFondCelluleHtml = true;
  HAlign = taLeftJustify;
  VAlign = taAlignTop;
  FontStyles = {};
  Indentation = 0;
  MargeGauche = 0;
  BrushStyle = bsSolid;
  FontColor = clBlack;
  FontColorMemeSurSelection = false;
  DecalageDroiteTexte = -1;
}

void TypeOptionsAffichageCellule::InitShade() {
  FTypeCellule = caa_Shade;
}

void TypeOptionsAffichageCellule::InitDeactivated() {
  FTypeCellule = caa_Deactivated;
}

void TypeOptionsAffichageCellule::InitCouleur(TColor AColor) {
  FTypeCellule = caa_Couleur;
  FCouleur = AColor;
}

void TypeOptionsAffichageCellule::InitTotal(TypeTotalStyle ATotalStyle) {
  FTypeCellule = caa_Total;
  HAlign = taRightJustify;
  FTotalStyle = ATotalStyle;
  FontStyles = {fsBold};
  FontColor = clNone;
}

void TypeOptionsAffichageCellule::InitCumul(int32_t ALvl, bool AEditable) {
  FTypeCellule = caa_Cumul;
  // Editing can only be withdrawn here: a cell already not editable stays so even when AEditable
  // is true.
  EstEditable = EstEditable && AEditable;
  HAlign = taLeftJustify;
  FTotalStyle = tsDarkTotal;
  FontStyles = {fsBold};
  FontColor = clBlack;
  FusionLigneEntiere = true;
  // The level record is rebuilt only when the level changes, carrying over FEstDeploye and
  // DessinCumul; level 2 passes 2 and 3.
  if (ALvl != InfosCumul.FLevel)
    InfosCumul =
        TypeInfoCumul::CreateLevel(InfosCumul.FEstDeploye, ALvl, ALvl + 1, InfosCumul.DessinCumul);
  FFixedCell = false;
}

void TypeOptionsAffichageCellule::AfficherHtml(bool AConserverFondCellule) {
  FConserverFondCelluleHtml = AConserverFondCellule;
  FAfficherEnHtml = true;
  // A clear brush lets the cell's existing background show behind the HTML. With false, BrushStyle
  // is left as it was.
  if (AConserverFondCellule) BrushStyle = bsClear;
}

TListEdTDrawState TypeOptionsAffichageCellule::GetState() const {
  TListEdTDrawState etat;
  if (!EstEditable) etat.Include(gdNotEditable);
  if (FEstSelectionne) etat.Include(gdSelected);
  // EtatAlterne receives the state built so far and its answer replaces it, so gdFixed is added
  // afterwards. Without a list, no alternation applies.
  if (AlternerCouleurs && FListe) etat = FListe->EtatAlterne(FRang + 1, etat);
  if (FFixedCell) etat.Include(gdFixed);
  return etat;
}

void TypeBoutonsAffichage::AjouterBouton(const QString &ANom, const QString &AImage,
                                         const QString &AHint, TNotifyEvent AOnClick,
                                         TPicTextPosition APos) {
  TypeBoutonCellule b = BoutonAutre(ANom, AHint, std::move(AOnClick), APos);
  b.Image5Etats = AImage;
  FBoutonsCellule.Append(b);
}

void TypeBoutonsAffichage::AjouterBouton(const QString &ANom, TypeCodeChar AGlyvon,
                                         const QString &AHint, TNotifyEvent AOnClick,
                                         TPicTextPosition APos) {
  TypeBoutonCellule b = BoutonAutre(ANom, AHint, std::move(AOnClick), APos);
  b.Glyvon = AGlyvon;
  FBoutonsCellule.Append(b);
}

void TypeBoutonsAffichage::AjouterBouton3Pts(const QString &ANom, const QString &AHint,
                                             TNotifyEvent AOnClick, TPicTextPosition APos) {
  TypeBoutonCellule b = BoutonAutre(ANom, AHint, std::move(AOnClick), APos);
  b.Btn3Pts = true;
  FBoutonsCellule.Append(b);
}

// A second call replaces the previous merge rather than adding to it.
void TypeOptionsAffichageTitre::FusionnerCellules(const std::vector<int32_t> &AColonnes,
                                                  TypeLigneTitre ATopRow,
                                                  TypeLigneTitre ABottomRow) {
  FCelluleFusionnee = true;
  FColsContenuFusion = AColonnes;
  FTopRowFusion = ATopRow;
  FBottomRowFusion = ABottomRow;
}

void TypeOptionsAffichageTitre::AjouterBoutonParametres(const QString &AHint,
                                                        TNotifyEvent AOnClick) {
  TypeBoutonCellule b;
  b.GenreBouton = GB_Parametre;
  b.Hint = AHint;
  b.OnClick = std::move(AOnClick);
  FBoutonsCellule.Append(b);
}

void TypeOptionsAffichageTitre::AjouterBoutonPopup(TPopupMenu *APopupMenu, const QString &AHint,
                                                   TNotifyEvent AOnClick) {
  TypeBoutonCellule b;
  b.GenreBouton = GB_Popup;
  // Only the pointer is stored, so the menu must outlive the button's use of it.
  b.PopupMenu = APopupMenu;
  b.Hint = AHint;
  b.OnClick = std::move(AOnClick);
  FBoutonsCellule.Append(b);
}

void TypeOptionsAffichageTitre::AjouterBoutonAction(const TypeInfoChar &AInfoChar,
                                                    const QString &AHint, TNotifyEvent AOnClick,
                                                    const QString &ATexte) {
  TypeBoutonCellule b;
  b.GenreBouton = GB_Action;
  b.InfoChar = AInfoChar;
  b.Hint = AHint;
  b.OnClick = std::move(AOnClick);
  // The text goes into Nom, which is also the first key of ComparerBoutonCellule: two action
  // buttons with the same text compare equal.
  b.Nom = ATexte;
  FBoutonsCellule.Append(b);
}

// Calling this turns the check display on whatever state is passed, an unchecked one included.
void TypeOptionsAffichageTitre::AfficherCoche(TypeCocheSelec AEtatCoche) {
  FAfficherCoche = true;
  FEtatCocheSelec = AEtatCoche;
}
