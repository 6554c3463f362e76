// The root of every column descriptor of the list grid: a column's name, titles, title picture,
// widths and drawing flags, and the questions the grid asks a column (the description of a cell,
// its own painting of cells, titles, group rows and fixed rows, hints, cursors, in-place edit).
// The base answers each with its neutral answer (nothing, false, 0, an empty text); the grid's
// own descriptor and those of the forms override what they need.
//
// A descriptor is a plain object: the grid's column table owns it (std::unique_ptr) and frees it.
// Main thread only, like the grid.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include <QString>

#include "controls/saisies/I_Saisies.h"
#include "drawing/QvGlyvonCombinaisons.h"
#include "listgrid/types/cellules/InfosCellule.h"
#include "listgrid/types/liste/InfoCumul.h"
#include "listgrid/types/liste/TypesListeVelmo.h"
#include "platform/base/Set.h"
#include "platform/rtti/Classe.h"
#include "platform/vcl/graphique/Geometrie.h"

class TCanvas;
class TGraphic;
struct TypeCleRecherche;

// Which vertical borders of a column are drawn.
enum TCellBorder : uint8_t { cbLeft, cbRight };
DECLARER_BORNES_ENUM(TCellBorder, cbLeft, cbRight);
using TCellBorders = TSet<TCellBorder>;

// Shared objects a descriptor may take at its creation, by their class.
using TObjetsParClasse = std::map<TClass, void *>;

// A default width given as a number of digit characters rather than in pixels (the two would
// otherwise be the same integer argument).
struct TNombreCaracteres {
  int Valeur = 0;
};

class TAbstractInfoColonneBase {
 public:
  // ALargeur: the width in pixels at 96 DPI, also the current width.
  TAbstractInfoColonneBase(const QString &ANom, const QString &ATitreCourt,
                           const QString &ATitreLong, int ALargeur,
                           const QString &ADefaultHintCelluleTitre, bool AToujoursVisible,
                           TGraphic *AImage);
  // The width is left 0: the grid computes it from the number of digits.
  TAbstractInfoColonneBase(const QString &ANom, const QString &ATitreCourt,
                           const QString &ATitreLong, TNombreCaracteres ANombreDefaultChar,
                           const QString &ADefaultHintCelluleTitre, bool AToujoursVisible,
                           TGraphic *AImage);
  // The width is left 0: the grid computes it from the bold width of the sample text.
  TAbstractInfoColonneBase(const QString &ANom, const QString &ATitreCourt,
                           const QString &ATitreLong, const QString &AChaineLargeurInitialeUC,
                           const QString &ADefaultHintCelluleTitre, bool AToujoursVisible,
                           TGraphic *AImage);
  // No titles (the class library's CreateNom).
  TAbstractInfoColonneBase(const QString &ANom, int ALargeur,
                           const QString &ADefaultHintCelluleTitre);
  virtual ~TAbstractInfoColonneBase() = default;
  TAbstractInfoColonneBase(const TAbstractInfoColonneBase &) = delete;
  TAbstractInfoColonneBase &operator=(const TAbstractInfoColonneBase &) = delete;

  // The defaults every constructor starts from.
  virtual void Initialiser();
  // The canvas texts are measured on; none in the base.
  virtual TCanvas *GetCanvas() { return nullptr; }
  virtual bool GetEditable() { return FEditable; }
  // A fixed column cannot be hidden by the user anyway: it loses ToujoursVisible.
  virtual void SetFixed(bool AValue);
  // The default width at the screen's DPI; 0 in the base.
  virtual int GetLargeurDefaultAuDPI() { return 0; }
  // Whether column ACol lies in the indentation of the group row of article ANumero.
  virtual bool EstColonneRetraitCumul(uint32_t ANumero, int ACol, const TypeInfoCumul &AInfo);
  // Whether column ACol carries the expand arrow of that group row.
  virtual bool EstColonneFlecheCumul(uint32_t ANumero, int ACol, const TypeInfoCumul &AInfo);
  virtual void RecupererObjets(const TObjetsParClasse &AObjets);
  virtual QString HintCelluleTitre() { return FDefaultHintCelluleTitre; }
  // True when AInfosCell was filled for article ANumero.
  virtual bool GetInfosCell(uint32_t ANumero, TListEdTDrawState &AState, TypeInfosCell &AInfosCell);
  virtual void DessinerCellule(int ACol, int ARow, TRect &ARect, TListEdTDrawState AState);
  virtual void DessinerCumulPersonnalise(uint32_t ANumero, const TRect &ACellRect,
                                         const TRect &ALineRect, TListEdTDrawState AState,
                                         const TypeInfoCumul &AInfosCumul);
  // Adjusts a group row; true to draw it.
  virtual bool CompleterInfosCumul(uint32_t ANumero, TypeInfoCumul &AInfosCumul,
                                   bool &ASpecialiserCell);
  virtual void DessinerCelluleOverlay(int ACol, int ARow, const TRect &ARect,
                                      TCanvas *ACanvasOverlay, bool ASurLigneCreation,
                                      bool &ARefresh);
  virtual void DessinerCelluleTitre(int ACol, int ARow, TRect &ARect, TListEdTDrawState AState);
  // The creation row.
  virtual void DessinerCelluleCreation(int ACol, int ARow, TRect &ARect, TListEdTDrawState AState);
  virtual void AppliquerProcedureEdition(int ACol, int ARow, TypeToucheDeValidation &AToucheFinale,
                                         bool &AContinuerEdition);
  virtual bool EditableAvecProcedureEdition() { return GetEditable(); }
  // Which user action starts editing the cell of article ANumero.
  virtual TypeActionEdition GetActionEdition(uint32_t ANumero, int ARang);
  virtual void DessinerFixedBottomRowTitre(int ACol, int ARow, const TRect &ATitleRect,
                                           TListEdTDrawState AState);
  virtual void DessinerFixedBottomRow(int ACol, int ARow, const TRect &ACellRect,
                                      TListEdTDrawState AState);
  virtual void DoubleClickFixedBottomRow(int ACol, int ARow);
  virtual QString HintFixedBottomRow(int ARow);
  // A cursor number of the toolkit; 0 is the default cursor.
  virtual int GetFixedBottomCursor(int AX, int AY, int ACol, int ARow);
  virtual void DessinerFixedRightColTitre(int ACol, int ARow, const TRect &ATitleRect,
                                          TListEdTDrawState AState);
  virtual void DessinerFixedRightCol(int ACol, int ARow, const TRect &ACellRect,
                                     TListEdTDrawState AState);
  virtual void DoubleClickFixedRightCol(int ACol, int ARow);
  virtual QString HintFixedRightCol(int ARow);
  virtual int GetFixedRightCursor(int AX, int AY, int ACol, int ARow);
  // The kind of value the column's cells hold, when the column knows it without describing them
  // (AGenre set, true): the type-ahead compares by it and reads the cells only as far as its
  // search goes. False in the base: unknown, the most common kind of the described cells decides.
  virtual bool GenreCellules(TypeDrawCell &AGenre);
  // The type-ahead's key of a row.
  // What the type-ahead reads of article ANumero's cell (kind, value, search text), false when
  // the row has no cell. The base describes the whole cell and reads the key from it; a column
  // that knows its texts or dates answers the same key without describing the cell.
  virtual bool GetCleRecherche(uint32_t ANumero, TypeCleRecherche &ACle);
  // The buttons the column shows over its hot cell (article ANumero, 0 on the creation row;
  // ARect the cell): hosted controls of the grid placed over the cells, which the column
  // places and makes visible; true when it shows some. None in the base.
  virtual bool AfficherBoutonsSurvol(uint32_t ANumero, int ARow, const TRect &ARect);
  // What the copy and the statistics read of a cell without its full description.
  // The text alone of article ANumero's cell as the copy writes it (its description's CSV text),
  // when the column knows it without describing the cell: true with ATexte set. The answer is
  // for a plain cell only (not HTML, spanning no other column); false in the base and whenever
  // the column prefers its full description to be read.
  virtual bool GetTexteCellule(uint32_t ANumero, QString &ATexte);
  // The kind and value the statistics count for article ANumero's cell (its description's
  // FDrawCell and FValue), false when the column describes no cell there. The base describes the
  // cell and reads them; a column that knows its numbers answers without the description.
  virtual bool GetValeurStat(uint32_t ANumero, TypeDrawCell &AGenre, double &AValeur);
  // The same for the ANombre articles APremier, APremier + 1, ... in one call (a whole selected
  // column): AGenres[i] and AValeurs[i] for article APremier + i, AGenres[i] dwDefault where
  // GetValeurStat would answer false. The base asks GetValeurStat of each article.
  virtual void GetValeursStat(uint32_t APremier, int32_t ANombre, TypeDrawCell *AGenres,
                              double *AValeurs);

  // The width was read from the saved column layout: a later default no longer replaces it.
  void SetLargeurLuePersistance() { FLargeurLuePersistance = true; }
  bool GetLargeurLuePersistance() const { return FLargeurLuePersistance; }
  void ParametrerImageTitre(TGraphic *AImage, TPicTextPosition APosition);
  void ParametrerGlyvonTitre(const TypeInfoChar &AGlyvon, TPicTextPosition APosition);
  // The least and greatest Level of the statistics cells from AStart on (both -1 when there is
  // none); true when AMin is 0 or more.
  bool BornesNiveauxStat(int AStart, int &AMin, int &AMax) const;

  bool GetIsListBreaker() const { return FIsListBreaker; }
  // A column that separates two parts of the list draws no title line (setting it back to false
  // does not bring the line back).
  void SetIsListBreaker(bool AValue);
  bool Editable() { return GetEditable(); }
  void SetEditable(bool AValue) { FEditable = AValue; }
  bool GetFixed() const { return FFixed; }
  const TRect &GetDisplayRect() const { return FRect; }
  void SetDisplayRect(const TRect &AValue) { FRect = AValue; }
  int GetNombreDefaultChar() const { return FNombreDefaultChar; }
  // A positive number of digits replaces the other default widths and, unless the width came
  // from the saved layout, the current width.
  void SetNombreDefaultChar(int AValue);
  int LargeurDefaultAuDPI() { return GetLargeurDefaultAuDPI(); }
  TGraphic *GetImage() const { return FImage; }
  void SetImage(TGraphic *AValue) { FImage = AValue; }
  const TypeInfoChar &GetGlyvon() const { return FGlyvon; }
  void SetGlyvon(const TypeInfoChar &AValue) { FGlyvon = AValue; }
  TPicTextPosition GetTitrePicTxtPosition() const { return FTitrePicTxtPosition; }
  void SetTitrePicTxtPosition(TPicTextPosition AValue) { FTitrePicTxtPosition = AValue; }
  int GetLargeurDefautDPI96() const { return FLargeurDefautDPI96; }

 private:
  // What every constructor does first: the defaults, the name, shown and editable.
  void Commencer(const QString &ANom);
  void DefinirTitres(const QString &ATitreCourt, const QString &ATitreLong);

  bool FEditable = true;
  bool FFixed = false;
  TRect FRect;
  TGraphic *FImage = nullptr;  // not owned
  TypeInfoChar FGlyvon;
  TPicTextPosition FTitrePicTxtPosition = ptpRightPicCenterTxt;
  bool FIsListBreaker = false;

 protected:
  bool FLargeurLuePersistance = false;
  int FLargeurDefautDPI96 = 0;
  QString FDefaultHintCelluleTitre;
  int FNombreDefaultChar = 0;

 public:
  int NombreMinChar = 3;
  int NombreMaxChar = 100;
  TypeInfosCell ChaineTypeCol;
  QString Nom;
  int Largeur = 0;
  int LargeurMM = 0;
  QString ChaineLargeurInitialeUC;
  int Numero = 0;
  bool Autorisee = true;
  QString TitreCourt;
  QString TitreLong;
  bool ToujoursVisible = false;
  TCellBorders Borders{cbLeft, cbRight};
  bool DrawLines = true;
  bool DrawTitleLine = true;
  bool Highlighted = false;
  TypeDrawCell FStatTypeCell = dwDefault;
  // Created and freed by the grid's descriptor; none in the base.
  std::vector<TypeInfosCell> *FStatInfosCell = nullptr;
  bool Selected = false;
};
