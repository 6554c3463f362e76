// The selection list's own records: a cell of its content (column identifier and rank), its
// options, and the button a cell may carry; the class-wide comparer their lists use, set by the
// list units' start-up; and the concatenation of rank arrays. Main thread only.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include <QString>

#include "core/texte/Generics_Commun.h"
#include "core/texte/Generics_Liste.h"
#include "drawing/QvGlyvonCombinaisons.h"
#include "listgrid/types/cellules/InfosCellule.h"
#include "listgrid/types/liste/InfoCumul.h"
#include "listgrid/types/liste/TypesListeVelmo.h"
#include "platform/base/Set.h"
#include "platform/vcl/classes/Classes.h"
#include "platform/vcl/controles/Alignements.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/graphique/Crayons.h"

class TPopupMenu;
class TVelmoListe;

// A cell of the content: its column identifier and its rank.
struct TypeCoordListeSelec {
  int32_t Colonne = 0;
  int32_t Rang = 0;
  static TypeCoordListeSelec Create(int32_t AColonne, int32_t ARang) { return {AColonne, ARang}; }
  void Clear() { *this = {}; }
  bool operator==(const TypeCoordListeSelec &) const = default;
};

enum TypeOptionListeSelec : uint8_t {
  olsMultiSelection,
  olsAvecCoches,
  olsAvecCreation,
  olsCentrerCellules,
  olsSansTraitsVerticaux,
  olsSansRechercheFrappe,
  olsModification,
  olsBoutonCrayon,
  olsSansNotifierContainer,
  olsBoutonPoubelle,
  olsSuppression,
  olsToucheSuppr,
  olsGlisserDeposer,
  olsSansSelectionLigne,
  olsSelectionCellules,
  olsSansControleValidation,
  olsChoixObligatoire,
  olsCreationEnChaine,
  olsLargeursLibres,
  olsLectureSeule,
  olsSansAscenseurs,
  olsBoutonsFleches,
  olsSansBoutonRecherche,
  olsColonnesPersonnalisables,
  olsHauteurLignesAuto,
  olsSansCocheTitre,
  olsLiensHtml,
  olsTriActif,
};
DECLARER_BORNES_ENUM(TypeOptionListeSelec, olsMultiSelection, olsTriActif);
using TypeOptionsListeSelec = TSet<TypeOptionListeSelec>;
// The 32-bit value callers store (bit n for the option of ordinal n) and back.
uint32_t ValeurOptionsListeSelec(const TypeOptionsListeSelec &AOptions);
TypeOptionsListeSelec OptionsListeSelec(uint32_t AValeur);

// How a content wants a cell's picture shown (picture cells and total cells).
struct TypeOptionsAffichageImageCellule {
  TAlignment HAlign = taCenter;
  TVerticalAlignment VAlign = taVerticalCenter;
  // True shows only the picture and keeps the text for the CSV export.
  bool TextePourExportCSVUniquement = false;
  TColor FontColor = 0;
  // The hint of the picture's click zone.
  QString Hint;
};

// How a content wants a title cell's picture shown.
struct TypeOptionsImageTitre {
  TPicTextPosition Position = ptpCenterPicRightTxt;
  // True drops the picture while the long title fits beside it.
  bool SiPlaceManquante = false;
};

enum TypeGenreBoutonCellule : uint8_t { GB_Action, GB_Parametre, GB_Popup, GB_Autre };

// A button a cell or a title shows.
struct TypeBoutonCellule {
  QString Nom;
  QString Image5Etats;
  TypeGenreBoutonCellule GenreBouton = GB_Autre;
  TypeInfoChar InfoChar;
  TypeCodeChar Glyvon = 0;
  TPopupMenu *PopupMenu = nullptr;
  bool Btn3Pts = false;
  QString Hint;
  TNotifyEvent OnClick;
  TPicTextPosition Pos = ptpLeftPicCenterTxt;
  // By name, then kind.
  bool operator<(const TypeBoutonCellule &B) const;
};

// The class-wide comparer of a record that the list units set at start-up and release at their
// end: until then, and after, comparing two of them (which every list of them does as it grows)
// raises "Initialisation manquante". Once set it may be replaced once.
template <class T>
class TComparateurDemarrage {
 public:
  void Initialiser(TFonctionComparaison<T> ADefaut) {
    FFonction = std::move(ADefaut);
    FReaffecte = false;
  }
  void Liberer() {
    FFonction = nullptr;
    FReaffecte = false;
  }
  bool Initialise() const { return static_cast<bool>(FFonction); }
  void Reaffecter(TFonctionComparaison<T> AComparateur) {
    if (!FFonction) generics_detail::ErreurInitialisation();
    if (FReaffecte) generics_detail::ErreurNonReaffectable();
    FFonction = std::move(AComparateur);
    FReaffecte = true;
  }
  int Comparer(const T &A, const T &B) const {
    if (!FFonction) generics_detail::ErreurInitialisation();
    return FFonction(A, B);
  }

 private:
  TFonctionComparaison<T> FFonction;
  bool FReaffecte = false;
};

TComparateurDemarrage<TypeCoordListeSelec> &ComparateurCoordListeSelec();
TComparateurDemarrage<TypeBoutonCellule> &ComparateurBoutonCellule();
// The orders the start-up sets: the record's bytes for a cell, as the platform compares a plain
// record; a button by its name, then its kind.
int ComparerCoordListeSelec(const TypeCoordListeSelec &A, const TypeCoordListeSelec &B);
int ComparerBoutonCellule(const TypeBoutonCellule &A, const TypeBoutonCellule &B);

// Every list and set of these records shares the one start-up comparer of its record.
template <class T, TComparateurDemarrage<T> &(*Etat)()>
struct TComparateurDeClasseDemarrage {
  bool ParDefaut = false;
  TFonctionComparaison<T> Fonction = [](const T &A, const T &B) { return Etat().Comparer(A, B); };
  void Reaffecter(TFonctionComparaison<T> A) { Etat().Reaffecter(std::move(A)); }
  int Comparer(const T &A, const T &B) const { return Etat().Comparer(A, B); }
};
namespace generics_detail {
template <>
struct TComparateurDeClasse<TypeCoordListeSelec>
    : TComparateurDeClasseDemarrage<TypeCoordListeSelec, &ComparateurCoordListeSelec> {};
template <>
struct TComparateurDeClasse<TypeBoutonCellule>
    : TComparateurDeClasseDemarrage<TypeBoutonCellule, &ComparateurBoutonCellule> {};
}  // namespace generics_detail

struct TDynArray {
  // The first array's items followed by the second's.
  static std::vector<int32_t> Concat(const std::vector<int32_t> &A, const std::vector<int32_t> &B);
};

// Display options of a cell and a title, the way a content fills them.

enum TypeAffichageCellule : uint8_t {
  caa_Standard,
  caa_Shade,
  caa_Total,
  caa_Deactivated,
  caa_Cumul,
  caa_Couleur,
};

// A title index: -1 the title row just above the data, -2 the one above it.
using TypeLigneTitre = int32_t;

// The buttons a cell or a title shows, and how a content adds them: a five-state picture, an
// icon-font character, or the three-dot look.
struct TypeBoutonsAffichage {
  void AjouterBouton(const QString &ANom, const QString &AImage, const QString &AHint,
                     TNotifyEvent AOnClick, TPicTextPosition APos = ptpLeftPicCenterTxt);
  void AjouterBouton(const QString &ANom, TypeCodeChar AGlyvon, const QString &AHint,
                     TNotifyEvent AOnClick, TPicTextPosition APos = ptpLeftPicCenterTxt);
  void AjouterBouton3Pts(const QString &ANom, const QString &AHint, TNotifyEvent AOnClick,
                         TPicTextPosition APos = ptpRightPicCenterTxt);

  TypeListe<TypeBoutonCellule> FBoutonsCellule;
};

// How a content wants a data, group or total cell drawn. Create before anything else: the rank,
// the grid and the fixed look are only set there.
struct TypeOptionsAffichageCellule : TypeBoutonsAffichage {
  // Everything cleared, then the standard look; no vertical merge (the rank to itself); a fixed
  // cell takes the fixed cell's own font colour.
  static TypeOptionsAffichageCellule Create(TVelmoListe *AListe, int32_t ARang, bool AFixedCell);
  void InitStandard();
  void InitShade();
  void InitDeactivated();
  void InitCouleur(TColor AColor);
  void InitTotal(TypeTotalStyle ATotalStyle);
  // A group row of level ALvl: bold, the whole row, editable only when both agree.
  void InitCumul(int32_t ALvl, bool AEditable);
  void AfficherHtml(bool AConserverFondCellule);
  // The grid's drawing state of the cell: selection, editability, alternate rows, fixed look.
  TListEdTDrawState GetState() const;

  int32_t GetRang() const { return FRang; }
  TVelmoListe *GetListe() const { return FListe; }
  bool GetFixedCell() const { return FFixedCell; }
  // No vertical merge: the first and last merged ranks are the same.
  bool AvecFusionVerticale() const { return RowsViewAFusionner.first != RowsViewAFusionner.second; }

 private:
  int32_t FRang = 0;
  TVelmoListe *FListe = nullptr;
  bool FFixedCell = false;

 public:
  TypeAffichageCellule FTypeCellule = caa_Standard;
  bool FAfficherEnHtml = false;
  bool FConserverFondCelluleHtml = true;
  TColor FCouleur = 0;
  bool FEstSelectionne = false;
  TypeTotalStyle FTotalStyle = tsDarkTotal;
  bool AlternerCouleurs = false;
  bool EstEditable = false;
  bool FusionLigneEntiere = false;
  std::vector<int32_t> ColsContenuAFusionner;
  std::pair<int32_t, int32_t> RowsViewAFusionner{0, 0};
  TAlignment HAlign = taLeftJustify;
  TVerticalAlignment VAlign = taAlignTop;
  TFontStyles FontStyles;
  TColor FontColor = 0;
  bool FontColorMemeSurSelection = false;
  TBrushStyle BrushStyle = bsSolid;
  int32_t Indentation = 0;
  int32_t MargeGauche = 0;
  int32_t MargeDroite = 0;
  int32_t DecalageDroiteTexte = -1;
  bool AppliquerHauteurLigneDefaut = false;
  TypeInfoCumul InfosCumul;
  TypeInfosCell SpecialiserCell;
};

// How a content wants a title cell drawn.
struct TypeOptionsAffichageTitre : TypeBoutonsAffichage {
  static TypeOptionsAffichageTitre Create() { return {}; }
  // The columns whose adjacent displayed titles merge, between two title rows.
  void FusionnerCellules(const std::vector<int32_t> &AColonnes, TypeLigneTitre ATopRow,
                         TypeLigneTitre ABottomRow);
  void AjouterBoutonParametres(const QString &AHint, TNotifyEvent AOnClick);
  void AjouterBoutonPopup(TPopupMenu *APopupMenu, const QString &AHint, TNotifyEvent AOnClick);
  void AjouterBoutonAction(const TypeInfoChar &AInfoChar, const QString &AHint,
                           TNotifyEvent AOnClick, const QString &ATexte);
  void AfficherCoche(TypeCocheSelec AEtatCoche);

  bool FCelluleFusionnee = false;
  std::vector<int32_t> FColsContenuFusion;
  TypeLigneTitre FBottomRowFusion = 0;
  TypeLigneTitre FTopRowFusion = 0;
  bool FAfficherCoche = false;
  TypeCocheSelec FEtatCocheSelec = csPasDeCoche;
  QString FTitreColBtnCle;
  TBrushStyle BrushStyle = bsSolid;
};
