// The list grid: a focusable window control that paints, hit-tests and scrolls a table of cells
// itself, with fixed title rows and fixed columns. It always lives inside its owner, the skinned
// list control, which holds the scroll bars and answers every question an application may
// override. This unit gives the grid's coordinate model, the operations it adds for its owner
// and its layout: column widths and row heights, the drawing layout of the visible part, the
// rectangle of a range of cells and the cell under a point. The state the grid keeps between
// calls, with its defaults, is behind the d-pointer (liste/VelmoListePrive.h, read by the grid's
// own sources only); the fields left here are those its owner, the skinned list and the tests
// read and set.
//
// Cells: column X and row Y from 0; (-1, -1) is no cell. Data rows are numbered from 1: data row
// n is grid row n + FixedRows - 1. Main thread only.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "controls/images/I_FournisseurTexteRemplacementImage.h"
#include "controls/panneaux/I_Toast.h"
#include "controls/saisies/I_Saisies.h"
#include "core/parametres/I_InfoDebug.h"
#include "core/texte/Generics_Ensemble.h"
#include "drawing/QvGlyvonCombinaisons.h"
#include "listgrid/grille/export/CanvasExportCSV.h"
#include "listgrid/grille/liste/CellulesSelection.h"
#include "listgrid/grille/liste/InfosDessin.h"
#include "listgrid/grille/peinture/CouleursListe.h"
#include "listgrid/recherche/ParseurListe.h"
#include "listgrid/types/cellules/InfosCellule.h"
#include "listgrid/types/liste/GroupeColonne.h"
#include "listgrid/types/liste/InfoCumul.h"
#include "listgrid/types/liste/TypesListeVelmo.h"
#include "platform/base/Interface.h"
#include "platform/vcl/controles/Controls.h"
// Hosted drawn controls.
#include "drawing/QvDrawControls.h"
#include "platform/rtti/Classe.h"

class TAbstractInfoColonne;
class TBitmap;
class TColonnesGrille;
class TPeintreCellules;
class TCumulsHauteurs;
class TDrawButton;
class TDragImageList;
class TDrawControl;
class TGraphic;
class TLiaisonGrille;
class THtmlDocument;
class TQvCustomSkinListe;
class TRechercheClavier;
class TTableInfoColonneOrdonnee;
class TTableInfoColonneOrdreCreation;
struct TVelmoListePrive;
struct TCleCumulsLignes;
struct THintInfo;
struct IInterfaceurListe;
class TSelectionGrille;
// Hosted drawn controls.
class TAutoCloseListBoxAbstractLinker;
class TPopupMenu;
// The statistics' values of cells.
struct TValeurStat;

class TVelmoListe : public TCustomControl, public ICommandesDebug, public IInfoDebug {
 public:
  // The owner is also the parent and the component owner.
  explicit TVelmoListe(TQvCustomSkinListe *AListe);
  ~TVelmoListe() override;

  // The operations the grid adds, in their slot order.
  // A zoom step of ADelta levels, kept between 1 and 6, when the grid and its owner allow it.
  virtual void ChangerZoom(int ADelta);
  // A drop handed to the owner (OnDropInfos) with the dragged cell and the cell under the pointer.
  virtual void TraiterDepot(TDragControlVelmo *AObjetGlisser, TDropTargetInfo AMode);
  // True unless the owner's OnSelectCell says no.
  virtual bool SelectCell(int ACol, int ARow);
  // The owner updates its scroll bars, then raises OnTopLeftChanged.
  virtual void TopLeftChanged();
  // After the new counts were stored and before the heights follow them.
  virtual void RowCountChanging(int ANouveauNombre);
  // After the heights followed the new row count.
  virtual void RowCountChanged();
  // Before the scrolled origin moves: the owner raises OnPreTopLeftChanged.
  virtual void TopLeftMoved(TListCoord AAncien, TListCoord ANouveau);
  virtual bool PeutEditer();
  // The owner's SurCreation answer, false without handler.
  virtual bool DemanderCreation(int ACol, int ARow);
  virtual void DemanderModification(int ACol, int ARow);
  // Then the grid takes the focus.
  virtual void DemanderSuppression(int ACol, int ARow);
  virtual bool Reserve12() { return true; }
  virtual bool CanGridAcceptKey(Word AKey, TShiftState AShift);
  virtual void RowHeightsChanged();
  // Frames the in-place editor area while it is open.
  virtual void DessinerCadreEditeur();

  // Dimensions.
  int GetColCount() const;
  int GetRowCount() const;
  int GetFixedCols() const;
  int GetFixedRows() const;
  // 0 leaves no fixed column, a negative count becomes 1; the fixed columns stay fewer than the
  // columns. Selection kept.
  void SetColCount(int N);
  // At least 1; the fixed rows never outnumber the rows. Selection kept.
  void SetRowCount(int N);
  // Both reset the scrolled origin to the first scrollable cell and the type-ahead search.
  void SetFixedCols(int N);
  void SetFixedRows(int N);
  int GetListLineWidth() const;
  void SetListLineWidth(int N);
  TColor GetCouleurLigneCreation() const;
  void SetCouleurLigneCreation(TColor C);
  TListOptions GetOptions() const;
  // Turning cell selection on empties the row selection, off the cell selection.
  void SetOptions(TListOptions S);
  TEdTOptions GetEdTOptions() const;
  // SansSelection removes AvecMultiSelec; AvecCreation needs a fixed row for the creation row.
  void SetEdTOptions(TEdTOptions S);
  int GetDefaultColWidth() const;
  int GetDefaultRowHeight() const;
  int GetDefaultMinColWidth() const;
  // Drops every width of its own; never below the minimum width.
  void SetDefaultColWidth(int N);
  // Drops every height of its own.
  void SetDefaultRowHeight(int N);
  // Widens every narrower column.
  void SetDefaultMinColWidth(int N);
  // Raise "Indice de grille hors limites" past the last column or row.
  void SetColWidth(int I, int N);
  void SetRowHeight(int I, int N);
  int GetLeftCol() const;
  int GetTopRow() const;
  void SetLeftCol(int N);
  void SetTopRow(int N);

  // Scrolling. Every move of the origin raises the owner's pre and post events once.
  // Nothing when equal; otherwise TopLeftMoved, a repaint and TopLeftChanged.
  void DeplacerHautGauche(int ALeft, int ATop);
  // Back to the first scrollable cell (the current cell and anchor there), then the type-ahead
  // search starts again.
  void InitialiserHautGauche();
  // The smallest origin that still shows ACoord at the right and bottom edges.
  TListCoord HautGaucheMax(TListCoord ACoord, const TInfosDessin &AInfos) const;
  // Brings the cell completely into view; nothing (no event) when it already is.
  void MontrerCellule(TListCoord ACoord);
  // MontrerCellule for a column other than the last while columns may be sized.
  void MontrerSiPasDerniere(TListCoord ACoord);
  // One notch: the in-cell drop-down list first, Ctrl zooms, else one row. Answers whether the
  // wheel was handled.
  bool DoMouseWheelDown(TShiftState AShift, TPoint APos);
  bool DoMouseWheelUp(TShiftState AShift, TPoint APos);
  TListCoord GetCourante() const;
  TListCoord GetAncre() const;
  // Only a reference is kept; the binding to the list's rows is the adapter's.
  void SetInterfaceurListe(const ComPtr<IInterfaceurListe> &A);
  IInterfaceurListe *GetInterfaceurListe() const;
  TQvCustomSkinListe *GetListe() const;

  // The canvas all drawing uses: the export canvas while an export runs, else the paint's,
  // else the off-screen bitmap's.
  TCanvas *GetCanvasDessin();
  // The window's own canvas, for marks drawn straight on it.
  TCanvas *GetCanvasControle();
  void Invalidate() override;

  // Update batch: width and height changes only note what is pending until FinMiseAJour.
  void DebutMiseAJour();
  void FinMiseAJour();
  bool GetMiseAJourBloquee() const;
  TMisesAJourDifferees GetMisesAJourDifferees() const;

  // Layout.
  int LargeurColonne(int I) const;
  int HauteurLigneBrute(int I) const;
  // The height used everywhere: title rows, rows hidden by the owner's search, zoom.
  int HauteurLigne(int I) const;
  // n at the current zoom, rounded to even on a tie.
  int Zoome(int N) const;
  // n at the screen's DPI and the current zoom.
  int MisALEchelle(int N) const;
  int GetMargeTexte() const { return MisALEchelle(4); }
  // For the client size. Kept from one call to the next while nothing it depends on changed,
  // so that a mouse move over a still grid does not lay it out again.
  void CalculerInfosDessin(TInfosDessin &AInfos);
  void CalculerInfosDessinXY(TInfosDessin &AInfos, int W, int H);
  TRect RectCellules(int ACol1, int ARow1, int ACol2, int ARow2, bool AVisibleSeulement,
                     bool AAvecTrait);
  TRect RectCellules(const TInfosDessin &AInfos, int ACol1, int ARow1, int ACol2, int ARow2,
                     bool AVisibleSeulement, bool AAvecTrait) const;
  TRect CellRect(int ACol, int ARow, bool AVisibleSeulement = true);
  TRect CellRectEcran(int ACol, int ARow, bool AVisibleSeulement = true);
  // (-1, -1) outside the cells; never a row of height 0.
  TListCoord MouseCoord(int X, int Y);
  TListCoord MouseCoord(const TInfosDessin &AInfos, int X, int Y) const;
  // The displayed descriptor whose rectangle contains X, bounds included.
  TAbstractInfoColonne *ColonneEnX(int X);
  bool InfosFusion(TListCoord ACoord, TInfosFusion &AInfos, bool ADepuisDebut);
  // The cell with its column moved to the first column of its merged cell.
  TListCoord CelluleMaitre(TListCoord ACoord);
  // X: columns, Y: rows, each at least 1.
  TListCoord NbCellulesVisibles();
  int NbColonnesCompletes();
  int LargeurDessinee();
  int GaucheLibelleCreation();
  // The size change; on failure the old counts and extents come back and the error goes on.
  void ModifierTaille(int ANbCols, int ANbLignes, bool APreserverSelection);
  // Rows get back to their stored heights and the columns to their widths at the new DPI.
  void ChangeScale(int M, int D) override;

  // Cell painting (peinture/PeintreCellules.h): the painters of every cell kind and title.
  TPeintreCellules &Peintre();
  const TPeintreCellules &Peintre() const;
  // Columns (liste/ColonnesGrille.h): the tables, groups, widths and their operations. The
  // three tables' names forward to it, for the many descriptors and screens that read them.
  TColonnesGrille &Colonnes();
  const TColonnesGrille &Colonnes() const;
  TTableInfoColonneOrdreCreation *GetColonnesParCreation() const;
  TTableInfoColonneOrdonnee *GetColonnesOrdonnees() const;
  TTableInfoColonneOrdonnee *GetColonnesAffichees() const;
  // Takes a drawn control out of the grid and frees it.
  void SupprimerControleDessine(TDrawControl *AControle);
  const std::vector<ComPtr<TDrawControl>> &GetControlesDessines() const;

  // Zoom.
  int GetZoom() const;
  double GetRatioZoomX() const;
  double GetRatioZoomY() const;
  // The zoom buttons to level 1 (zoom-out off, zoom-in on); unless already there, the level
  // back to 1 with ratios 1, the digit measured again and the level button width.
  void ReinitialiserZoom(bool ARepeindre);
  // The grid font at the zoomed size of the program's font-size level, plain or bold.
  void PoliceNormale();
  void PoliceGrasse();
  // The plain font, then FTailleChiffre = the extent of "0".
  void MesurerChiffre();

  // Painting: colours (peinture/CouleursCellule.cpp).
  // Copies the set and fills every colour role for the current theme.
  void SetJeuxCouleurs(const TJeuxCouleurs &AJeu);
  const TJeuxCouleurs &GetJeuxCouleurs() const;
  const TCouleursListe &GetCouleurs() const;
  // FCouleurSelection when selected, else the state's entry of the colour table.
  TColor CouleurFondCellule(TListEdTDrawState AEtat) const;
  TColor CouleurTexteCellule(TListEdTDrawState AEtat, TColor ACouleur) const;
  // The selection colour while the grid or its owner has the focus (or the editor is open).
  TColor CouleurFocus();
  TColor GetCouleurTitre() const;
  TColor GetCouleurCadreEditeur() const;
  // gdAlternate1 on even data rows, gdAlternate2 on odd ones.
  TListEdTDrawState EtatAlterne(int ARow, TListEdTDrawState AEtat) const;
  // The alternate bit of this paint's row band and gdNotEditable, as the cell says.
  void EtatDepuisCellule(const TypeInfosCell &ACell, TListEdTDrawState &AEtat) const;
  // Scaled lengths: screen DPI and zoom.
  int GetEcartImage() const { return MisALEchelle(2); }
  int GetEcartBouton() const { return MisALEchelle(3); }
  int GetUnPixel() const { return MisALEchelle(1); }

  // Painting: the export hook and the trace (peinture/ExportPeinture.cpp). While the drawing
  // canvas has no device context every painting procedure records its text instead of drawing.
  bool EnExport();
  bool EnCalculTaille();
  bool EnCalculInfoCellule();
  // False and ARectSortie = ACellRect when not exporting; else the text recorded at the cell's
  // left + ADecalage, ARectSortie its measured extent when it has a width, and true.
  bool ExporterTexte(const TRect &ACellRect, TRect &ARectSortie, TColor AFond, TColor ATexte,
                     TFontStyles AStyle, const QString &AText, int ADecalage);
  bool ExporterTexteEnPoint(int X, int Y, TColor AFond, TColor ATexte, TFontStyles AStyle,
                            const QString &AText);
  // The painting procedures met in a cell, while the unit-wide trace is on.
  void DebutProcedurePeinture(const QString &ANom);
  void FinProcedurePeinture();
  // Before a cell: the trace starts again. After it: the badge of the count of outermost
  // procedures, and the busiest cell remembered.
  void DebutTraceCellule();
  void FinTraceCellule(TListCoord ACellule, const TRect &ARect);
  static bool TracePeinture;
  const QStringList &GetTraceProcedures() const;
  int GetTraceMax() const;
  TListCoord GetTraceCelluleMax() const;

  // Painting: the pipeline (peinture/PeintureListe.cpp).
  // Phase 0 (false replaces the paint), 1 (false replaces lines and cells), 2 (the end).
  std::function<void(TComponent *Sender, int APhase, bool &ADefaut)> SurPeindre;
  // After the column sizing band is drawn on the window.
  std::function<void(TCanvas *ACanvas, const TRect &ABande, int AIndex)> SurDessinerDimension;
  void DessinerLignes(bool AHoriz, bool AVert, int ACol, int ALigne, int AX1, int AY1, int AX2,
                      int AY2, TColor ACouleurOn, TColor ACouleurOff);
  void DessinerCellules(int ACol, TListEdTDrawState AEtat, TColor ACouleur, int AX1, int AY1,
                        int AX2, int AY2, int ALigne);
  void DessinerLigneCreation();
  // The central cell painter: the column's title, creation or data cell; a column whose own
  // drawing raises gets the error cell.
  virtual void DrawCell(int ACol, int ARow, TRect ARect, TListEdTDrawState AEtat);
  // The bitmap shown on the window.
  void RestaurerEcran();
  TBitmap *GetBitmapHorsEcran() const;

  // Marks and frames (peinture/MarquesListe.cpp).
  void EncadrerCellule(TCanvas &ACanvas, const TRect &ARect);
  void EffacerMarque();
  void DessinerMarqueDimension();
  void DessinerMarqueDeplacement();
  void SetRectsClignotants(const std::vector<TRect> &ARects);

  // The selection, its state and operations (liste/SelectionGrille.h); the names below, which
  // many screens call, forward to it. The current cell and the scrolling stay the grid's.
  TSelectionGrille &Selection();
  const TSelectionGrille &Selection() const;
  const TypeEnsemble<uint32_t> &GetLignesSelectionnees() const;
  TypeEnsemble<uint32_t> &LignesSelectionnees();
  TGridCellsSelection &CellulesSelectionnees();
  bool EstSelectionnable(TListCoord ACoord, bool AVerifierColonneFixe);
  uint32_t LigneSelectionnee(int I) const;
  int NbLignesSelectionnees() const;
  std::vector<TListCoord> CellulesSelectionnees(int AMode) const;
  // Scrolls the first selected row into view when no selected row is completely visible.
  void MontrerSelection();
  // Nothing outside the grid or when SelectCell refuses. The anchor follows unless
  // ADeplacerAncre is false under goRangeSelect; outside cell mode its column is the last.
  void DeplacerCourante(int ACol, int ARow, bool ADeplacerAncre);

  // Row information from the list adapter (liste/LignesListe.cpp).
  // The article of a data row through the adapter's display index (with AArbre, a tree adapter
  // only); false and 0 without one.
  bool RecordLigne(int ARow, uint32_t &ARecord, bool AArbre);
  // Whether a tree adapter gives the article any child; true for a flat one.
  bool AEnfants(uint32_t ARecord);
  // The group-row description of a row, completed by the first displayed column that does;
  // false for a row that is no group row.
  bool InfosCumulLigne(int ARow, TypeInfoCumul &AInfos);
  // The group-row description of one cell: which part of the group the column shows, completed
  // by that column; false (both cleared) for no group row or a column that declines it.
  bool InfosCumulCellule(int ACol, int ARow, TypeInfosCell &ACell, TypeInfoCumul &AInfos);

  // Geometry the owner sets at its DPI: the heights of a title row and of a group title row.
  int GetHauteurTitre() const;
  void SetHauteurTitre(int N);
  int GetHauteurTitreGroupe() const;
  void SetHauteurTitreGroupe(int N);
  // Whether Ctrl and the wheel may zoom the grid (its owner may still block the zoom).
  bool GetZoomAutorise() const;
  // The owner's count of group levels, which NomsNiveaux and DeployerNiveau read.
  int GetNombreNiveaux() const;
  void SetNombreNiveaux(int N);

  // Painting: the background the owner sets, the grid lines' colour it draws its own parts in.
  TColor GetCouleurFond() const;
  void SetCouleurFond(TColor C);
  TColor GetCouleurTraits() const;
  // The creation row's captions, short and long.
  const QString &GetLibelleCreationCourt() const;
  void SetLibelleCreationCourt(const QString &A);
  const QString &GetLibelleCreationLong() const;
  void SetLibelleCreationLong(const QString &A);
  // A mark is on the window over the shown bitmap: the next hover erases it.
  void SetMarqueDessinee(bool A);
  // The canvas a paint lends the cell painters, which also stops the search words' highlight;
  // null outside a paint.
  TCanvas *GetCanevasPeinture() const;
  void SetCanevasPeinture(TCanvas *ACanvas);
  std::vector<TypeDrawHint> FBullesDessinees;
  // The cursor outside the sizing zones and the one over hints, as the owner sets them.
  int GetNormalCursor() const;
  void SetNormalCursor(int A);
  int GetHintCursor() const;
  void SetHintCursor(int A);
  // Whether a click may edit, create or delete a row.
  bool GetEditable() const;
  void SetEditable(bool A);

  // The cells of a column gathered for the statistics and the width fit, their most frequent
  // kind; the type-ahead search's own state is TRechercheClavier's.
  const std::vector<TypeInfosCell> &GetCellulesRecherche() const;
  TypeDrawCell GetTypeCelluleRecherche() const;
  // Empties the typed text and the state of the type-ahead search.
  void ReinitialiserRecherche();

  // What the mouse does: 0 nothing, 1 sizes a row, 2 a column, 3 moves rows, 4 a column,
  // 5 selects a range (the skinned list's header drag sets it too).
  uint8_t GetEtatSouris() const;
  void SetEtatSouris(uint8_t AEtat);
  // The drag the grid made, while it runs; null otherwise.
  TDragControlVelmo *GetObjetGlisser() const;

  // Title layout and clicks (peinture/TitresListe.cpp); their painters are the cell painting's.
  // The title area of column ANom at displayed position APosition (from 1) on title row ARow:
  // a group's merged title (its ID is the answer, the group stored with its Rect), or the
  // column's own title stretched over the title rows its groups leave free (0).
  int CalculerRectTitre(const QString &ANom, int APosition, bool ALimiterVisible,
                        bool AEtendreSiGroupe, int ARow, TRect &ARect);
  // A click on a title: the owner may refuse; one criterion sorts (again: the other way), two
  // open the sort menu at the click.
  void CliquerTitre(const QString &ANom, int X, int Y);

  // The binding to the list adapter, its group rows, the selection's identities and the column
  // persistence (liste/LiaisonGrille.h); the grid keeps the adapter's reference, the cell
  // descriptions it reads and its row count (liste/LiaisonListe.cpp).
  TLiaisonGrille &Liaison();
  // The cell description of a row's article from the column (a column read runs meanwhile: the
  // hosted controls hold).
  bool InfosCellule(int ACol, int ARow, TypeInfosCell &ACell, const TRect &ARect);
  // N data rows, the selection kept; ALigneHaut > 0 becomes the top row; AMode 2 shows the
  // selection.
  void SetNbLignes(int N, int AMode, int ALigneHaut);

  // Keyboard and type-ahead search (liste/ClavierListe.cpp).
  // Moves the current cell and the selection; Ctrl+Up and Ctrl+Down scroll one selectable row
  // and leave the current cell where it is. The handled key becomes 0.
  void KeyDown(Word &AKey, TShiftState AShift) override;
  // Type-ahead: the typed text finds a row in the column of the first sort criterion (or
  // through the owner's SurParseur) and selects it; the sequence ends with the search timer.
  void KeyPress(QChar &AChar) override;
  // The next (previous) selectable row, without the fixed-column test. LigneSuivante puts the
  // start row back when it found none; LignePrecedente stops on the first data row untested.
  bool LigneSuivante(TListCoord &ACoord);
  bool LignePrecedente(TListCoord &ACoord);
  // The type-ahead search (liste/RechercheClavier.h), made with the grid.
  TRechercheClavier &RechercheClavier();
  const TRechercheClavier &RechercheClavier() const;
  static constexpr UINT_PTR TimerRecherche = 4;

  // In-place edit sequences and the creation row (liste/EditionListe.cpp).
  // AvecModification and the owner's SurRequeteModification.
  bool PeutModifier(TListCoord ACoord);
  // AvecCreation, ACoord on the creation row and the owner's SurRequeteCreation.
  bool PeutCreer(TListCoord ACoord);
  // Edits from the main cell of ACoord, moving after each edit by the step of its final key,
  // until the edit procedure or the owner stops; true when an edit ended with Enter. The
  // editor area is closed and the sequence ended even when an edit procedure raises.
  bool SequenceEdition(TListCoord ACoord);
  // Fills the creation row column by column in FOrdreCreation's order, again and again while
  // the owner's SurTerminerCreation agrees.
  void SequenceCreation(int ACol);
  void OuvrirZoneEditeur(TListCoord ACoord);
  void FermerZoneEditeur();
  // Runs the column's edit procedure on the cell; the grid repaints after it.
  void AppliquerEdition(TAbstractInfoColonne *AColonne, int ACol, bool &AContinuer,
                        TypeToucheDeValidation &ACode, int ARow);
  // The default step after an edit that ended with ACode.
  void DeplacementApresEdition(TypeToucheDeValidation ACode, int &ADx, int &ADy) const;
  // While an edit is open on ARow and the cell's merged origin is the edited column.
  bool EstCelluleEditee(int ACol, int ARow);
  // EstCelluleEditee once the editor asked for its rectangle: painting leaves the cell alone.
  bool EstCelluleSousEditeur(int ACol, int ARow);
  uint8_t GetModeEdition() const;
  bool GetEditeurOuvert() const;
  TListCoord GetCelluleEditee() const;
  TRect GetRectEditeur() const;
  std::vector<int> &OrdreCreation();

  // Editor rectangles and export passes (liste/EditeurExportListe.cpp).
  // The rectangle of an editor over the cell: merged cells whole, a group row's cell after its
  // buttons; with AMarge > 0 one line high inside the margins; with ARepeindre the area shows
  // white at once.
  void RectEditeur(int ACol, int ARow, TRect &ARect, bool ARepeindre, int AMarge);
  // The editor rectangle of the cell at ARect's centre (ARect itself when there is none).
  void RectEditeurDansRect(const TRect &ARect, TRect &ARectSortie);
  // An export pass owns its recording canvas until FermerExport, which always follows.
  void OuvrirExport(TModeExport AMode);
  void FermerExport();
  void PreparerCelluleExport(const TRect &ARect);
  void MettreAJourRectExport(const TRect &ARect);
  // Neutral (0, none, empty) without an open export.
  int GetLargeurExport() const;
  TGraphic *GetImageExport() const;
  QString GetTexteExport() const;

  // Mouse, row drag and drop, timers and the blinking frame (liste/SourisListe.cpp,
  // liste/GlisserListe.cpp, liste/MinuteriesListe.cpp).
  // The press, move and release of the grid: drawn controls first, then sizing and moving of
  // rows and columns, selection (by click and by dragging a range), group rows, edits, drags,
  // links in mail, link and HTML cells. Every one is relayed to the owner.
  void MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) override;
  void MouseMove(TShiftState AShift, int X, int Y) override;
  void MouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y) override;
  // The link under the pointer while Ctrl is held (an HTML cell's), empty when none.
  QString FLienSurvole;

  // Row drag and drop. The image list the grid's drags show when they have nothing to show.
  TDragImageList *GetDragImages();
  void DoStartDrag(TDragObject *&ADragObject) override;
  // Over this grid: the target cell, the owner's OnDragInfos, the veil and drop line drawn.
  void DragOver(TControl *ASource, int X, int Y, TDragState AState, bool &AAccept) override;
  // A deletion released outside asks for it; an accepted drop is handed to the owner (mode 0 on
  // this grid, 2 elsewhere). The drag state is always reset.
  void DoEndDrag(TControl *ATarget, int X, int Y) override;
  // Another grid's rows dropped here (mode 1).
  void DragDrop(TControl *ASource, int X, int Y) override;
  // Posted to itself: the running drag is evaluated again as leaving.
  static constexpr uint32_t MessageGlisserForce = 0x2401;
  // How the drag the grid made, and owns until it ends, is released.
  struct TLibererGlisser {
    void operator()(TDragControlVelmo *AObjet) const;
    void operator()(TDragImageList *AImages) const;
  };

  // Window timers: 1 leaving detection, 2 blinking frame, 3 auto-scroll while dragging, 4 end
  // of the type-ahead sequence, 5 end of a toast. Starting stops first; stopping twice is fine.
  static constexpr UINT_PTR TimerSortie = 1;
  static constexpr UINT_PTR TimerClignotement = 2;
  static constexpr UINT_PTR TimerDefilement = 3;
  static constexpr UINT_PTR TimerToast = 5;
  // The period of a running timer of the grid, 0 when it is stopped.
  uint32_t PeriodeTimer(UINT_PTR AId) const;
  // A mark is on the window: timer 1 watches for the pointer leaving.
  void DemarrerSuiviSortie();
  // What the skinned list's debug information reads.
  // Whether the title rows take the automatic title heights.
  bool GetTitresUniformes() const;
  // The Ctrl frame, the grid's hints, debug views and debug commands (liste/CadreCtrlListe.cpp,
  // liste/BullesListe.cpp, liste/DebugListe.cpp).
  // The shown Ctrl frame goes; then the owner hears of the key.
  void KeyUp(Word &AKey, TShiftState AShift) override;
  TListCoord GetCelluleChaude() const;
  // Overlay flags: bit 0 hosted controls, 1 column buttons, 2 row or cell frame, 3 Ctrl frame,
  // 4 title hover, 5 hot group-row zone.
  uint8_t GetDrapeauxSurvol() const;
  static constexpr uint8_t SurvolCadreCtrl = 8;
  // Hint zones recorded while painting: none while exporting, none without text.
  void AjouterZoneHint(const QString &ATexte, const TRect &ARect, bool APicto);
  void AjouterHintCaractere(const TypeInfoChar &AChar, const TRect &ARect);
  void AjouterHintForme(const TShapeInfos &AForme, const TRect &ARect);
  // The last picture zone under the point wins, else the last zone under it; false for none.
  bool HintZoneDessin(TPoint APoint, QString &ATexte) const;
  const std::vector<TypeDrawHint> &GetZonesHint() const { return FBullesDessinees; }
  // An HTML hint in the grid's font size: a text is escaped (line breaks kept), a text marked as
  // HTML keeps its HTML and its marker number; an empty (trimmed) text gives an empty hint.
  void FormaterHintHtml(const QString &ATexte, const std::array<TColor, 3> &ACouleurs,
                        QString &ASortie, TFontStyles AStyle);
  void FormaterHintHtmlBrut(const QString &AHtml, const std::array<TColor, 3> &ACouleurs,
                            QString &ASortie, int AMarqueur, TFontStyles AStyle);
  // The hint followed by the table describing the cell under (X, Y), marked as HTML.
  void TableDebugCellule(const QString &AHint, int X, int Y, QString &ASortie);
  // The HTML documents the paint in progress drew, with the rectangle each took and its source.
  struct TDocumentHtmlPeint {
    THtmlDocument *Document;
    TRect Rect;
    QString Source;
  };
  // The debug views: the commands "Activer espion structure peintures", "Désactiver espion
  // structure peintures" and "ClampInView pire cellule", and the description of the grid.
  HRESULT QueryInterface(const TGUID &iid, void **obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  std::unique_ptr<TDbgCommandList> GetCommandesDebug() override;
  std::unique_ptr<TypeDicoDebug> GetInfosDebug() override;
  // Hosted drawn controls (liste/ControlesGrille.h): their registration, factories, placement,
  // lookup and removal, the mouse they take and their hover.
  class TControlesGrille &Controles();
  const class TControlesGrille &Controles() const;
  // The copy notice (liste/ControlesListe.cpp).
  // Nothing for an empty text; else the text on the clipboard and AMessage as a notice.
  void CopierDansPressePapiers(const QString &ATexte, const QString &AMessage);
  // The notice over the list: the grid's toast, hidden by timer 5 after 2.5 s, a button release
  // over the grid or the list's layout.
  void AfficherNotice(const QString &AMessage);
  void MasquerNotice();
  bool NoticeAffichee();
  // Copy of the list as text and the grid's toast (liste/CopieListe.cpp, liste/ToastListe.cpp).
  // The lines of the list, one per title row (the creation row left out) and per copied row,
  // fields joined by ASeparateur without quoting (a field holding the separator or a line
  // break is copied as it is). ASelectionSeule copies the selected rows or the bounding box of
  // the selected cells (everything when nothing is selected); ANiveau -1 every row, else only
  // the rows of that group level. The owner's fixed bottom rows and right columns follow, tab
  // separated. With APressePapiers the text goes to the clipboard with its message and nothing
  // is returned. Columns whose cells painted only a picture nobody could name go to
  // AColonnesSansTexte. The hourglass shows meanwhile; the export pass is closed and the
  // cursor restored even when a column raises, and the error goes on.
  struct TParamsCopie {
    QChar Separateur = u'\t';
    TQvCustomSkinListe *Liste = nullptr;
    bool PressePapiers = false;
    bool SelectionSeule = false;
    int Niveau = -1;
    QStringList *ColonnesSansTexte = nullptr;
    TSurAccederHintEvent TexteCellule;
    IFournisseurTexteRemplacementImage *Convertisseur = nullptr;
  };
  QStringList CopierTexteListe(const TParamsCopie &AParams);
  // The same, the parameters in the order of TParamsCopie.
  QStringList CopierTexteListe(QChar ASeparateur, TQvCustomSkinListe *AListe, bool APressePapiers,
                               bool ASelectionSeule, int ANiveau, QStringList *AColonnesSansTexte,
                               const TSurAccederHintEvent &ATexteCellule,
                               IFournisseurTexteRemplacementImage *AConvertisseur);
  // The copy's steps (liste/CopieListe.cpp).
  friend class TCopieListe;
  // The text of one cell painted into the open export pass (a pass of its own when none runs);
  // a cell that left only a picture asks ATexteCellule (data rows), then AConvertisseur.
  QString ExporterCellule(int ACol, int ARow, QStringList *AColonnesSansTexte,
                          const TSurAccederHintEvent &ATexteCellule,
                          IFournisseurTexteRemplacementImage *AConvertisseur);
  // The text an HTML cell shows, laid out as wide and high as the grid.
  QString TexteCelluleHtml(TypeInfosCell &ACell);
  // The program-wide service that names a picture of the image cache, for the statistics of
  // cells that painted only a picture; empty unless the program registers one.
  static ComPtr<IFournisseurTexteRemplacementImage> &ServiceTexteImage();
  // A toast over the owner (when a toast provider exists) hidden by timer 5 after 2500 ms.
  void AfficherToastGrille(int ACode, const QString &AMessage);
  static constexpr uint32_t DelaiToast = 2500;
  // The delay of the toast's timer while it runs, else 0.
  uint32_t GetDelaiToast() const { return PeriodeTimer(TimerToast); }
  ComPtr<IToast> FToastGrille;

  // Cell descriptions for the statistics, the export and the owner
  // (liste/DescriptionsCellules.cpp).
  // The description of one cell: the column's, else what its painting records (a picture named
  // by the owner's SurAccederHint or the image-to-text service); only the main cell of a merged
  // cell reports. AMode 2 normalises the text as a search key. Position, rectangle and group
  // level set.
  void InfosCelluleExport(const TInfosDessin &AInfos, TListCoord ACoord, TypeInfosCell &ACell,
                          int AMode);
  // In the owner's statistics mode: the selected cells' descriptions, in list order, to its
  // statistics source, then its view refreshed.
  void RecalculerStatistiques();
  // The width the picture elements of a cell take, gaps and text margin included; 0 without.
  int LargeurElements(const TypeInfosCell &ACell);

  // Window messages, hover feedback and the search overlay (liste/MessagesListe.cpp,
  // liste/SurvolListe.cpp, peinture/SurcoucheRecherche.cpp). The feedback is drawn on the
  // window over the shown bitmap and goes when the bitmap is shown again.
  // The grid's hover, refreshed at the end of each mouse handler: a hosted control under the
  // pointer, the frame of the hot row or cell, the hot group-row arrow, the title hover with its
  // sort arrow; nothing while the editor is open or child windows are hosted.
  void SuivreSouris(TShiftState AShift, int X, int Y);
  // The overlay flags cleared, the hot cell and group-row zone forgotten, the bitmap shown.
  void OublierSurvol();
  // Unless already framed (then false), the cell under the pointer becomes the hot cell,
  // framed; whether there was one.
  bool AfficherCadreCtrl();
  // Translucent (alpha 30) in CouleurFocus, grey with SansSelection.
  void RemplirSurvol(TCanvas &ACanvas, const TRect &ARect);
  // The fixed part of a row from x 0 to the right of its last fixed column (merged included).
  TRect RectPartieFixe(int ARow);
  // The fixed part of each row holding selected cells, filled with a bar at its right (the
  // owner's OnSelectCustomRect may change it; an empty one stops).
  void MarquerLignesSelection();
  // The bitmap shown again without the feedback, the search overlay drawn again.
  void EffacerSurcouche();
  // The search display ended: result reset, text cleared, the screen shown again.
  void ArreterRecherche();
  TRect FZoneCumulChaude;
  // The private message that fits a column to its content after a double click on its edge.
  static constexpr uint32_t MessageAjusterColonne = 0x2400;
  // The grouping a column reports for a row (liste/NiveauxCumulListe.cpp).
  // The deepest level and the row's own level when the column shows ARow as a group row; false
  // (both 0) for a row that is no group row or a column that declines it.
  bool NiveauxCumulColonne(int ACol, int ARow, int &AProfondeur, int &APremierNiveau);

 protected:
  void WndProc(TMessage &Message) override;
  void Paint() override;
  // Whole notches go to DoMouseWheelDown / DoMouseWheelUp once OnMouseWheel left the wheel.
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

 public:
  // The zone of the HTML link under the pointer, veiled on the window; empty when none.
  TRect GetZoneLienSurvole() const;
  // The grid's statistics cells (FCellulesRecherche) become those of the displayed column
  // ARang; nothing for a column that has none (liste/CellulesStatistiquesListe.cpp).
  void RemplirCellulesStatistiques(int ARang);
  // Running sums of the data rows' heights (liste/CumulsLignesListe.cpp), for the scroll bars.
  // The heights of rows ADebut to AFin - 1 (clamped to the grid's rows), each row that shows
  // (HauteurLigne above 0) with ALargeurTrait under it; O(log n) for the data rows.
  int64_t HauteurCumulee(int ADebut, int AFin, int ALargeurTrait) const;
  // The first data row whose bottom, lines included, lies past ADecalage measured from the top
  // of the first data row; a row of height 0 is never it; GetRowCount() when none.
  int LigneAuDecalage(int64_t ADecalage, int ALargeurTrait) const;

 private:
  // The grid's state and its private steps (painting, hover, keyboard, mouse, row-height sums,
  // the kept layout) in liste/VelmoListePrive.h, made with the grid and gone with it, before the
  // fields above.
  friend struct TVelmoListePrive;
  // The grid's parts, which read its state and call its helpers.
  friend class TColonnesGrille;
  friend class TPeintreCellules;
  friend class TGrilleSelection;
  friend class TControlesGrille;
  // The states tests put the grid in, and read, by name (liste/CrochetsTestsListe.h).
  friend struct TCrochetsTestsListe;
  std::unique_ptr<TVelmoListePrive> d_;
};
