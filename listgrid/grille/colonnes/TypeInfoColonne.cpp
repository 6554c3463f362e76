/*
 * Sets up a column descriptor and supplies the answers a derived column inherits when it overrides
 * nothing. Each constructor runs Commencer first, then stores its own arguments, among them one
 * source of default width: pixels at 96 DPI, a number of digits or a sample text. Most of the
 * virtual methods do nothing. The logic to watch is in the search key, which is read through the
 * virtual GetInfosCell, in the range of statistics levels, and in the setters that change other
 * fields besides their own.
 */
#include "listgrid/grille/colonnes/TypeInfoColonne.h"

#include <algorithm>

#include "listgrid/recherche/ClesRecherche.h"

TAbstractInfoColonneBase::TAbstractInfoColonneBase(const QString &ANom, const QString &ATitreCourt,
                                                   const QString &ATitreLong, int ALargeur,
                                                   const QString &ADefaultHintCelluleTitre,
                                                   bool AToujoursVisible, TGraphic *AImage) {
  Commencer(ANom);
  DefinirTitres(ATitreCourt, ATitreLong);
  // The current width starts as the 96 DPI figure, unscaled: 80 gives 80 in both fields whatever
  // the screen.
  Largeur = FLargeurDefautDPI96 = ALargeur;
  FDefaultHintCelluleTitre = ADefaultHintCelluleTitre;
  ToujoursVisible = AToujoursVisible;
  FImage = AImage;
}

TAbstractInfoColonneBase::TAbstractInfoColonneBase(const QString &ANom, const QString &ATitreCourt,
                                                   const QString &ATitreLong,
                                                   TNombreCaracteres ANombreDefaultChar,
                                                   const QString &ADefaultHintCelluleTitre,
                                                   bool AToujoursVisible, TGraphic *AImage) {
  Commencer(ANom);
  DefinirTitres(ATitreCourt, ATitreLong);
  // The field itself: the setter would also size the column, which the grid does later at its
  // own DPI.
  FNombreDefaultChar = ANombreDefaultChar.Valeur;
  FDefaultHintCelluleTitre = ADefaultHintCelluleTitre;
  ToujoursVisible = AToujoursVisible;
  FImage = AImage;
}

TAbstractInfoColonneBase::TAbstractInfoColonneBase(const QString &ANom, const QString &ATitreCourt,
                                                   const QString &ATitreLong,
                                                   const QString &AChaineLargeurInitialeUC,
                                                   const QString &ADefaultHintCelluleTitre,
                                                   bool AToujoursVisible, TGraphic *AImage) {
  Commencer(ANom);
  DefinirTitres(ATitreCourt, ATitreLong);
  // With no pixel width and FNombreDefaultChar still 0, the sample text is the only default width
  // this column carries.
  Largeur = FLargeurDefautDPI96 = 0;
  ChaineLargeurInitialeUC = AChaineLargeurInitialeUC;
  FDefaultHintCelluleTitre = ADefaultHintCelluleTitre;
  ToujoursVisible = AToujoursVisible;
  FImage = AImage;
}

TAbstractInfoColonneBase::TAbstractInfoColonneBase(const QString &ANom, int ALargeur,
                                                   const QString &ADefaultHintCelluleTitre) {
  Commencer(ANom);
  Largeur = FLargeurDefautDPI96 = ALargeur;
  FDefaultHintCelluleTitre = ADefaultHintCelluleTitre;
}

// Has to come before the constructors store their arguments, since Initialiser overwrites the
// limits, borders and title settings. Autorisee and FEditable are set here and not in Initialiser,
// so a later call of Initialiser leaves them as they are.
void TAbstractInfoColonneBase::Commencer(const QString &ANom) {
  // Initialiser is virtual, but a derived descriptor is not built yet here: the base's own runs,
  // as it would in any constructor.
  TAbstractInfoColonneBase::Initialiser();
  Nom = ANom;
  Autorisee = true;
  FEditable = true;
}

void TAbstractInfoColonneBase::DefinirTitres(const QString &ATitreCourt,
                                             const QString &ATitreLong) {
  // Each title falls back on the other: an empty short title with the long title "Quantity" gives
  // "Quantity" twice, and two empty ones stay empty. Both lines read the arguments, not the
  // fields, so their order does not matter.
  TitreCourt = ATitreCourt.isEmpty() ? ATitreLong : ATitreCourt;
  TitreLong = ATitreLong.isEmpty() ? ATitreCourt : ATitreLong;
}

// Resets only the character limits, borders, lines and title glyph. Name, titles, widths and
// FImage keep their values, so this does not bring a used descriptor back to new.
void TAbstractInfoColonneBase::Initialiser() {
  NombreMinChar = 3;
  NombreMaxChar = 100;
  Borders = {cbLeft, cbRight};
  DrawLines = true;
  DrawTitleLine = true;
  FTitrePicTxtPosition = ptpRightPicCenterTxt;
  FGlyvon.Reset();
}

void TAbstractInfoColonneBase::SetFixed(bool AValue) {
  FFixed = AValue;
  // One way only: SetFixed(false) does not give ToujoursVisible back.
  if (AValue) ToujoursVisible = false;
}

bool TAbstractInfoColonneBase::EstColonneRetraitCumul(uint32_t, int, const TypeInfoCumul &) {
  return false;
}

bool TAbstractInfoColonneBase::EstColonneFlecheCumul(uint32_t, int, const TypeInfoCumul &) {
  return false;
}

void TAbstractInfoColonneBase::RecupererObjets(const TObjetsParClasse &) {}

bool TAbstractInfoColonneBase::GetInfosCell(uint32_t, TListEdTDrawState &, TypeInfosCell &) {
  return false;
}

void TAbstractInfoColonneBase::DessinerCellule(int, int, TRect &, TListEdTDrawState) {}

void TAbstractInfoColonneBase::DessinerCumulPersonnalise(uint32_t, const TRect &, const TRect &,
                                                         TListEdTDrawState, const TypeInfoCumul &) {
}

// True here, unlike the other yes-or-no answers of the base: false would keep the group row from
// being drawn. The row and the last argument are left as the caller set them.
bool TAbstractInfoColonneBase::CompleterInfosCumul(uint32_t, TypeInfoCumul &, bool &) {
  return true;
}

void TAbstractInfoColonneBase::DessinerCelluleOverlay(int, int, const TRect &, TCanvas *, bool,
                                                      bool &ARefresh) {
  // Written even though nothing is drawn, so the caller reads a definite answer and not whatever
  // its variable held.
  ARefresh = false;
}

void TAbstractInfoColonneBase::DessinerCelluleTitre(int, int, TRect &, TListEdTDrawState) {}

void TAbstractInfoColonneBase::DessinerCelluleCreation(int, int, TRect &, TListEdTDrawState) {}

void TAbstractInfoColonneBase::AppliquerProcedureEdition(int, int, TypeToucheDeValidation &,
                                                         bool &) {}

TypeActionEdition TAbstractInfoColonneBase::GetActionEdition(uint32_t, int) {
  return aeDblClick;
}

void TAbstractInfoColonneBase::DessinerFixedBottomRowTitre(int, int, const TRect &,
                                                           TListEdTDrawState) {}

void TAbstractInfoColonneBase::DessinerFixedBottomRow(int, int, const TRect &, TListEdTDrawState) {}

void TAbstractInfoColonneBase::DoubleClickFixedBottomRow(int, int) {}

QString TAbstractInfoColonneBase::HintFixedBottomRow(int) {
  return {};
}

int TAbstractInfoColonneBase::GetFixedBottomCursor(int, int, int, int) {
  return 0;
}

void TAbstractInfoColonneBase::DessinerFixedRightColTitre(int, int, const TRect &,
                                                          TListEdTDrawState) {}

void TAbstractInfoColonneBase::DessinerFixedRightCol(int, int, const TRect &, TListEdTDrawState) {}

void TAbstractInfoColonneBase::DoubleClickFixedRightCol(int, int) {}

QString TAbstractInfoColonneBase::HintFixedRightCol(int) {
  return {};
}

int TAbstractInfoColonneBase::GetFixedRightCursor(int, int, int, int) {
  return 0;
}

bool TAbstractInfoColonneBase::GenreCellules(TypeDrawCell &) {
  return false;
}

bool TAbstractInfoColonneBase::GetCleRecherche(uint32_t ANumero, TypeCleRecherche &ACle) {
  TypeInfosCell cellule;
  TListEdTDrawState etat;
  // GetInfosCell is virtual, so a derived column that describes its cells gets a search key
  // without more code. The cell is described in a default state, as no painting is under way. On
  // false ACle is left untouched.
  if (!GetInfosCell(ANumero, etat, cellule)) return false;
  ACle = TypeCleRecherche::DeCellule(cellule);
  return true;
}

bool TAbstractInfoColonneBase::AfficherBoutonsSurvol(uint32_t, int, const TRect &) {
  return false;
}

void TAbstractInfoColonneBase::ParametrerImageTitre(TGraphic *AImage, TPicTextPosition APosition) {
  FImage = AImage;
  FTitrePicTxtPosition = APosition;
}

// The glyph and the image share one position field, so the last of the two Parametrer calls
// decides it for both. Neither call clears what the other one set.
void TAbstractInfoColonneBase::ParametrerGlyvonTitre(const TypeInfoChar &AGlyvon,
                                                     TPicTextPosition APosition) {
  FGlyvon = AGlyvon;
  FTitrePicTxtPosition = APosition;
}

// Scans from AStart, a negative start counting as 0. Levels 2, 0, 1 give 0 and 2 from index 0, and
// 0 and 1 from index 1. A start past the end leaves both at -1 and answers false.
bool TAbstractInfoColonneBase::BornesNiveauxStat(int AStart, int &AMin, int &AMax) const {
  AMin = -1;
  AMax = -1;
  if (!FStatInfosCell) return false;
  const int n = int(FStatInfosCell->size());
  bool trouve = false;
  for (int i = std::max(AStart, 0); i < n; ++i) {
    const int niveau = (*FStatInfosCell)[size_t(i)].Level;
    // The first level is taken as it is: compared with the starting -1, the minimum would never
    // rise above -1.
    AMin = trouve ? std::min(AMin, niveau) : niveau;
    AMax = trouve ? std::max(AMax, niveau) : niveau;
    trouve = true;
  }
  // False does not always mean that no cell was found: levels -1 and 2 give AMin -1 and AMax 2,
  // and still false.
  return AMin >= 0;
}

void TAbstractInfoColonneBase::SetIsListBreaker(bool AValue) {
  FIsListBreaker = AValue;
  if (AValue) DrawTitleLine = false;
}

void TAbstractInfoColonneBase::SetNombreDefaultChar(int AValue) {
  FNombreDefaultChar = AValue;
  // Zero or less is stored but leaves the other default widths and the current width alone.
  if (AValue <= 0) return;
  FLargeurDefautDPI96 = 0;
  ChaineLargeurInitialeUC.clear();
  // Comes after the two resets, so that an override of GetLargeurDefaultAuDPI finds the digit
  // count as the only default. With the base's own answer the width becomes 0.
  if (!FLargeurLuePersistance) Largeur = GetLargeurDefaultAuDPI();
}
