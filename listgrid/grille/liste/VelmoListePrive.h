// The state of the list grid TVelmoListe, behind its d-pointer: what it holds between calls (its
// dimensions, widths and heights, zoom, origin and selection, columns, hosted controls, bitmap,
// colours, the mouse, edit, drag, search and hover states, and the layouts it keeps). Only the
// grid's own sources include this header, so that a change to its state rebuilds them alone.
// Main thread only, like the grid.
#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/export/CanvasExportCSV.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/grille/liste/ControlesGrille.h"
#include "listgrid/grille/liste/CumulsHauteurs.h"
#include "listgrid/grille/liste/Etendues.h"
#include "listgrid/grille/liste/LiaisonGrille.h"
#include "listgrid/grille/liste/RechercheClavier.h"
#include "listgrid/grille/liste/SelectionGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/peinture/CouleursListe.h"
#include "listgrid/grille/peinture/DocumentsHtmlPeints.h"
#include "listgrid/grille/peinture/PeintreCellules.h"

// What the data-row heights depend on: the sums are built again when any of it changed.
struct TCleCumulsLignes {
  int Lignes = -1, Fixes = -1, Zoom = -1, ChiffreZoome = -1, ChiffreBase = -1, Defaut = -1;
  uint64_t VersionHauteurs = 0, VersionMasquees = 0;
  bool Recherche = false;
  const void *Liste = nullptr;
  bool operator==(const TCleCumulsLignes &) const = default;
};

// The drawing layout kept while nothing it depends on changes (liste/MiseEnPageGardee.cpp).
// Every value the layout reads, compared as it is; the width and height blocks and the
// displayed columns by their versions. Built and compared at every query.
struct TCleMiseEnPage {
  uint64_t VersionEtendues = 0, VersionColonnes = 0, VersionMasquees = 0;
  int32_t Largeur = 0, Hauteur = 0, TraitV = 0, TraitH = 0, Colonnes = 0, Lignes = 0;
  int32_t ColonnesFixes = 0, LignesFixes = 0, LargeurDefaut = 0, HauteurDefaut = 0;
  int32_t Gauche = 0, Haut = 0, Zoom = 0, ChiffreZoome = 0, ChiffreBase = 0;
  int32_t HauteurTitre = 0, HauteurTitreGroupe = 0, Tris = 0, Dpi = 0;
  // CleCreation, CleGroupes, CleTitresLibres, CleRecherche, and CleValide, which no key of
  // a grid never laid out has.
  uint32_t Drapeaux = 0;
  bool operator==(const TCleMiseEnPage &) const = default;
};
// The flags of TCleMiseEnPage::Drapeaux.
enum : uint32_t {
  CleCreation = 1,
  CleGroupes = 2,
  CleTitresLibres = 4,
  CleRecherche = 8,
  CleValide = 16,
};

// What the grid gives its selection (liste/SelectionGrille.h): its own state and helpers, read
// through the narrow interface the selection declares (liste/SelectionListe.cpp).
class TGrilleSelection final : public IGrilleSelection {
 public:
  explicit TGrilleSelection(TVelmoListe &AGrille);
  int GetColCount() const override;
  int GetRowCount() const override;
  int GetFixedCols() const override;
  int GetFixedRows() const override;
  TListOptions GetOptions() const override;
  TEdTOptions GetEdTOptions() const override;
  int HauteurLigne(int ARow) const override;
  bool LignesUniformes() const override;
  TQvCustomSkinListe *Proprietaire() const override;
  IInterfaceurListe *Interfaceur() const override;
  bool LigneDeCumul(TListCoord ACoord, bool &ASelectionnable) override;
  TListCoord CelluleMaitre(TListCoord ACoord) override;
  TListCoord GetCourante() const override;
  void DeplacerCourante(int ACol, int ARow, bool ADeplacerAncre) override;
  TTableInfoColonneOrdonnee *ColonnesAffichees() const override;
  void AnnulerModeEdition() override;
  void SelectionChangee() override;
  void Repeindre() override;

 private:
  TVelmoListe &FGrille;
};

struct TVelmoListePrive {
  // The binding to the adapter, made first: it only keeps the grid and this state.
  TLiaisonGrille FLiaison;

  // Geometry: the title heights the owner sets, half the gap a list-breaker column leaves at its
  // right, the extent of "0" in the grid font, the zoom allowed, the owner's level count, a right
  // click selecting.
  int FHauteurTitre = 30;
  int FHauteurTitreGroupe = 16;
  int FEcartRupture = 5;
  TSize FTailleChiffre;
  bool FZoomAutorise = true;
  int FNombreNiveaux = 0;
  bool FSelectionClicDroit = true;

  // Painting: colours, the creation row's captions and the column its long caption starts in,
  // the mark on the window, the veil over a disabled grid, the blinking frame's dashes, the
  // canvases a paint and an export lend, the cursors, whether clicks edit.
  TColor FCouleurFond;
  TColor FCouleurTraits = 0xD8D8D8;
  TColor FCouleurTraitsFixes = 0xD8D8D8;
  TColor FCouleurSelection = 0;
  QString FLibelleCreationCourt;
  QString FLibelleCreationLong;
  int FColonneLibelleCreation = 0;
  bool FMarqueDessinee = false;
  bool FVoileDesactive = false;
  int FPhaseClignotement = 0;
  int FPasClignotement = 0;
  TCanvas *FCanevasPeinture = nullptr;
  TCanvasExportCSV *FCanevasExport = nullptr;  // not owned: the export that runs holds it
  int FNormalCursor = 0;
  int FHintCursor = 2;
  bool FEditable = true;

  // The cells of a column gathered for the statistics and the width fit, their most frequent
  // kind, and the words a search highlights in the cells.
  TypeDrawCell FTypeCelluleRecherche = dwDefault;
  std::vector<TypeInfosCell> FCellulesRecherche;
  QStringList FMotsRecherche;

  // Mouse, drag and hover state: what the mouse does (GetEtatSouris), the sizing cursor shown,
  // the sizing mark's position, the owner's mouse-up skipped once, the running drag and the cell
  // it started from, the hosted control under the pointer.
  uint8_t FEtatSouris = 0;
  uint8_t FGenreCurseur = 0;
  int FPosDimension = 0;
  bool FSansSurMouseUp = false;
  TDragControlVelmo *FObjetGlisser = nullptr;
  TListCoord FCelluleSource{-1, -1};
  TDrawControl *FControleSurvole = nullptr;

  // Data binding: the selection's keys frozen until the next size change; a column's cell
  // description read (hosted controls hold meanwhile).
  bool FIdentitesGelees = false;
  bool FLectureInfosCellule = false;

  // Made in the grid's constructor (liste/VelmoListe.cpp), where every type of its state is whole.
  explicit TVelmoListePrive(TVelmoListe &AGrille);

  // Painting: the HTML documents a paint keeps, the level buttons, the fixed colour, the row
  // bands and the blinking frames.
  TDocumentsHtmlPeints FDocumentsHtml;
  int FLargeurBoutonNiveau = 0;
  TColor FCouleurFixe;
  uint8_t FAlternance = 0;
  std::vector<TRect> FRectsClignotants;

  // A paint runs (its nested paints counted), the owner's code runs from the grid (paints and
  // hosted controls held meanwhile), an in-place editor is open.
  bool FEnPeinture = false;
  int FReentreesPeinture = 0;
  bool FDansRappelListe = false;
  bool FEditeurOuvert = false;

  // Mouse, sizing, moving, edit and drag state.
  int FNumDimension = 0;
  int FDecalageDimension = 0;
  int FNumDeplacement = 0;
  int FPosDeplacement = 0;
  bool FSeuilDeplacementFranchi = false;
  bool FSeuilDimensionFranchi = false;
  TPoint FPointEnfoncement{-1, -1};
  TListCoord FDerniereCelluleBalayee{-1, -1};
  TRect FRectDeplacement;
  uint8_t FModeEdition = 0;
  bool FEditionEnCours = false;
  bool FRectEditeurDemande = false;
  TRect FRectEditeur;
  TRect FRectEditeurEcran;
  TListCoord FCelluleCible{-1, -1};
  bool FGlisserDemarre = false;
  bool FGlisserForce = false;
  bool FGlisserSurvolForce = false;

  // Data binding: the creation row's column order, the selection's identities, the services lent
  // to the adapter.
  std::vector<int> FOrdreCreation;
  // Data-row number to identity (article, or index in FClesSelection), by ascending row.
  std::vector<std::pair<uint32_t, uint32_t>> FIdentitesLignes;
  std::vector<std::vector<uint32_t>> FClesSelection;
  // A recording not restored yet: a restore without one keeps the selection as it is.
  bool FIdentitesEnregistrees = false;
  // The grid is expanding or collapsing through the adapter: the store's notifications meanwhile
  // leave the rows to the grid, which lays them out once the adapter answered.
  bool FDeploiementEnCours = false;
  // Selected articles (or keys) hidden by a collapse, selected again when they show.
  std::vector<uint32_t> FIdentitesMasquees;
  std::vector<std::vector<uint32_t>> FClesMasquees;
  // The articles of the data rows as last laid out: what a row showed before the store
  // changed under it.
  std::vector<int32_t> FNumerosAffiches;
  ComPtr<IPersistanceColonnes> FPersistanceColonnes;
  ComPtr<ISelectionManager> FGestionSelection;
  ComPtr<IDrawControlManager> FGestionControles;

  // Type-ahead search, export passes, drags, timers, debug views and hover.
  TRechercheClavier FRechercheClavier;
  std::unique_ptr<TCanvasExportCSV> FExportPropre;
  std::unique_ptr<TDragControlVelmo, TVelmoListe::TLibererGlisser> FObjetGlisserPossede;
  std::unique_ptr<TDragImageList, TVelmoListe::TLibererGlisser> FImagesGlisser;
  uint32_t FPeriodesTimers[6] = {};
  std::vector<TVelmoListe::TDocumentHtmlPeint> FHtmlPeints;
  // Held here too: a control removed by someone else never leaves a dangling pointer.
  std::vector<ComPtr<TDrawControl>> FBoutonsDebugHtml;
  // Where the source editor was last placed.
  TRect FRectEditeurSource;
  TRect FRectCelluleChaude;
  TListCoord FCelluleChaude{-1, -1};
  // GetDrapeauxSurvol's flags.
  uint8_t FSurcouche = 0;
  TListCoord FCelluleEditee{-1, -1};
  TPoint FPointHitTest{-1, -1};
  // A child window other than the drop-down list is hosted: the hover feedback stays off.
  bool FAvecFenetresEnfants = false;

  // The owner, the dimensions, the widths and heights, zoom, origin and selection, the columns,
  // the off-screen bitmap, colours and the paint trace.
  TQvCustomSkinListe *FListe = nullptr;
  int FColCount = 5;
  int FRowCount = 5;
  int FFixedCols = 1;
  int FFixedRows = 1;
  int FDefaultColWidth = 64;
  int FDefaultRowHeight = 24;
  int FDefaultMinColWidth = 5;
  int FListLineWidth = 1;
  TListOptions FOptions;
  TEdTOptions FEdTOptions{AvecMultiSelec};
  TEtendues FLargeursColonnes;
  TEtendues FHauteursLignes;
  int FZoom = 1;
  double FRatioZoomY = 1.0;
  double FRatioZoomX = 1.0;
  // Wheel deltas below a notch (fine-grained wheels and touchpads) add up to whole notches.
  int cumulMolette_ = 0;
  // FRatioZoomY as the digit heights it was measured from (zoomed over base).
  int hauteurChiffreZoome_ = 1;
  int hauteurChiffreBase_ = 1;
  TListCoord FHautGauche;
  TListCoord FCourante;
  TListCoord FAncre;
  TGrilleSelection FGrilleSelection;
  TSelectionGrille FSelection;
  TColonnesGrille FColonnes;
  TPeintreCellules FPeintre;
  ComPtr<IInstanciateurInfoColonne> FInstanciateurColonnes;
  ComPtr<IInterfaceurListe> FInterfaceurListe;
  std::unique_ptr<TBitmap> FBitmapHorsEcran;
  TJeuxCouleurs FJeuCouleurs = JeuCouleursNeutre;
  TCouleursListe FCouleurs;
  int FTraceProfondeur = 0;
  QStringList FTraceProcedures;
  int FTraceMax = 0;
  TListCoord FTraceCelluleMax{-1, -1};
  // The shared document of the cells drawn as HTML.
  std::unique_ptr<THtmlDocument> FDocumentHtml;
  // The layout of the paint in progress, which its line and cell loops read.
  TInfosDessin infosPeinture_;

  // Update batch, hover frame, search keys, hovered link, and the layouts kept between queries.
  TColor FCouleurLigneCreation = 0;
  bool FMiseAJourBloquee = false;
  TMisesAJourDifferees FMisesAJourDifferees;
  // The hover frame drawn alone over the shown bitmap, at the window surface's version that
  // followed it: while that version stays, erasing the frame is showing its zone again.
  TRect FZoneSurvol;
  uint64_t FVersionSurvol = 0;
  bool FSurvolSeul = false;
  // The pieces of that frame: the veiled band, the veiled fixed part, the outlined creation row.
  TRect FCadreSurvol, FFixeSurvol, FContourSurvol;
  // Compared only, never followed: the documents it belongs to go at every paint.
  const void *FNoeudLienSurvole = nullptr;
  TRect FZoneLienSurvole;
  uint64_t FVersionHauteurs = 0;
  TCleCumulsLignes FCleCumuls;
  TCumulsHauteurs FCumulsLignes;
  uint64_t versionEtendues_ = 0;
  TCleMiseEnPage cleMiseEnPage_;
  TInfosDessin miseEnPage_;

  // The hosted drawn controls (liste/ControlesGrille.h).
  TControlesGrille FControles;
  // The grid whose steps follow.
  TVelmoListe &FGrille;

  // The grid's private steps, declared here rather than in its header so that a change to one
  // rebuilds the grid's own sources alone. They read and call the grid through FGrille.

  // The layout (liste/GeometrieListe.cpp). Position of a column's left edge, or of a row's top,
  // by the rules of RectCellules.
  int PositionColonne(const TInfosDessin &AInfos, int C, bool AVisibleSeulement);
  int PositionLigne(const TInfosDessin &AInfos, int R, bool AVisibleSeulement);
  bool TitresUniformes();
  // The lengths of ChangeScale, inside its update batch.
  void RemettreALEchelle(int M, int D);
  // The step of a data row (height and line) when every data row has the default height, else
  // 0.
  int PasLignesUniformes(int ALargeurTrait);
  void Redessiner();
  void InvaliderEnfants(TWinControl *AControle);
  void ViderSelectionLignes();
  void ViderSelectionCellules();
  // The owner's selection-changed handling.
  void NotifierSelection();
  // The steps of SuivreSouris (liste/SurvolListe.cpp): a hosted control under the pointer, a
  // group row's arrow or button, the hover of the data rows, that of the titles.
  bool SuivreControleHeberge(TShiftState AShift, int X, int Y);
  bool SuivreBoutonCumul(TListCoord ACellule, int X);
  void SuivreSurvolLignes(TShiftState AShift, int X, int Y, TListCoord ACellule, bool ACreation,
                          const TInfosDessin &AInfos);
  bool PiecesSurvol(TListCoord ACellule, int AGenre, bool ACreation, const TInfosDessin &AInfos,
                    TRect &AVoile, TRect &AFixe, TRect &AContour);
  void PeindreSurvol(TCanvas &ACanvas, const TRect &AVoile, const TRect &AFixe,
                     const TRect &AContour);
  void SuivreSurvolTitres(int X, int Y, TListCoord ACellule, const TInfosDessin &AInfos);
  // The steps of KeyDown (liste/ClavierListe.cpp): where the key moves the current cell (and,
  // with Ctrl, the view), then the move.
  void CibleToucheCtrl(Word AKey, const TInfosDessin &AInfos, TListCoord &ACible,
                       TListCoord &AHaut);
  bool CibleTouche(Word AKey, bool AModeCellule, TListCoord AVisibles, TListCoord &ACible);
  void CibleFlecheCellule(bool ADroite, TListCoord &ACible);
  bool CibleFlecheArborescente(bool ADroite, TListCoord &ACible);
  bool SupprimerAuClavier();
  void AllerACibleClavier(Word &AKey, bool AModeCellule, bool AEtendre, TListCoord ACible,
                          TListCoord AHaut, TListCoord AVisibles, const TInfosDessin &AInfos);
  // The steps of KeyPress's search on the sorted column: the rows it runs over when the row it
  // starts from is in a tree (false when a group has no row after it), the column's keys made
  // ready, then the search over them (false when the column's cells cannot be searched).
  bool BornerRechercheAuGroupe(TListCoord ADepart);
  void PreparerClesRecherche(int AColonne, bool ADescendant);
  // The steps of MouseUp: a row or a column dragged to another place put there (the current
  // cell staying on what it showed), and a click released in a cell (a tree's arrow or button,
  // the HTML under the pointer, a mail address or link opened with Ctrl).
  void AcheverDeplacement(bool AColonnes);
  void RelacherClicCellule(TMouseButton AButton, TShiftState AShift, int X, int Y,
                           const TInfosDessin &AInfos);

  // The painting's steps.
  void CorpsPeinture();
  void PeindreLignesEtCellules(const TInfosDessin &AInfos, int W);
  void PeindreTitresEtMarques(const TInfosDessin &AInfos, int W);
  // Whether the window shows the bitmap with nothing over it but the hover frame of FZoneSurvol.
  bool SurvolSeulAffiche();
  // Shows the zone of the bitmap again on the window, as showing the whole bitmap would there.
  void MontrerZoneBitmap(const TRect &AZone);
  // The keys of the column's rows gathered up to row AJusque (excluded), from where they stop.
  void CompleterClesRecherche(int ARang, int AJusque);
  // The hover of HTML links (liste/SurvolControlesListe.cpp). A link of a painted HTML cell
  // under the point: veiled and framed, the hand cursor; true while the pointer is over one (the
  // rest of the hover gives way).
  bool SuivreLienSurvole(int X, int Y);
  // The link hovered before is no longer: its veil goes with the overlay, the cursor is normal.
  void OublierLienSurvole();

  // The row-height sums (liste/CumulsLignesListe.cpp). What the data-row heights depend on.
  TCleCumulsLignes CleCumulsLignes();
  // The sums, built again first when they no longer hold.
  const TCumulsHauteurs &CumulsLignes();
  // A change of heights the key cannot see (a height block rescaled, reordered or dropped).
  void OublierCumulsLignes();
  // Keeps built sums true after one row's height changed.
  void SuivreHauteurLigne(int ALigne);

  // The drawing layout kept while nothing it depends on changes (liste/MiseEnPageGardee.cpp).
  // Lays the grid out for a client area of W x H, placing the displayed columns.
  void MettreEnPage(TInfosDessin &AInfos, int W, int H);
  // A width or height block changed (values, count or order).
  void OublierMiseEnPage();
  // The mouse's steps (liste/SourisListe.cpp).
  // The sizing zone under a left press: AEtat 2 on a column's right edge (in the title rows), 1
  // on a row's bottom edge (in the fixed columns), else 0 with ANum -1.
  void EtatDimension(int X, int Y, const TInfosDessin &AInfos, int &ADecalage, int &APos, int &ANum,
                     uint8_t &AEtat);
  // Whether the point lies within the double-click rectangle of the last press (never without
  // one).
  bool DansToleranceClic(int X, int Y);
  void ReinitialiserEnfoncement();
  // Whether a press edits the cell: the column's edit action for the row (a double click, or a
  // plain left press); without column descriptor only a double click does.
  bool ActionEditionClic(TListCoord ACoord, TShiftState AShift);
  // A release on a drawn control: its click, then the owner's OnDrawControlClick.
  void ClicControleDessine(TDrawControl *AControle, TShiftState AShift, int X, int Y);
  // Row drags (liste/GlisserListe.cpp).
  // From a move with the left button held out of the click tolerance: a deletion drag or a
  // plain drag of the pressed cell, when the owner names it and agrees; true when it began.
  bool DemarrerGlisser();
  void ReinitialiserCellulesGlisser();
  // The grid's window timers (liste/MinuteriesListe.cpp, TVelmoListe::TimerSortie and its
  // siblings). Starting stops first; stopping twice is fine.
  void DemarrerTimer(UINT_PTR AId, uint32_t APeriode);
  void ArreterTimer(UINT_PTR AId);
  // Timer 2 with the dash length (half the height of "0"); stopped with it.
  void DemarrerClignotement();
  void ArreterClignotement();
  // The white frame and the green dashes at the current phase around each blinking rectangle.
  void DessinerClignotement();
  // The tick of one of the grid's timers; false for an identifier that is not the grid's.
  bool TraiterTimer(UINT_PTR AId);
  // Hints and debug views (liste/BullesListe.cpp, liste/DebugListe.cpp, liste/BoutonsListe.cpp).
  // The hint for a client point, as CM_HINTSHOW asks for it (AInfo.CursorPos).
  void HintAuPoint(THintInfo &AInfo);
  // The painting procedures of one cell, painted again on the recording canvas with the trace
  // on; false when none was recorded.
  bool EnregistrerProceduresCellule(TListCoord ACellule);
  // The HTML source of a cell's document, edited in the source editor. Turns the main loop.
  void OnShowSourceButtonClick(THtmlDocument *ADocument);
  // The edited source applied to the document; the grid repaints.
  void AppliquerSourceHtml(THtmlDocument *ADocument, const QString &ASource);
  // Under the library's debug option, a button at the top right of each HTML document of the
  // paint that ends, showing its source; the last paint's buttons go first.
  void PoserBoutonsDebugHtml();
  // The spy on, the worst cell forgotten, the owner's export run; the worst cell it painted is
  // brought into view and its row selected alone.
  void ClampInViewPireCellule();
  // A table of column descriptors; ARang runs on from one table to the next.
  QString TableDebugColonnes(const std::vector<TAbstractInfoColonne *> &AColonnes, bool AAffichees,
                             int &ARang);
  // The grid's toast (liste/ToastListe.cpp).
  // Nothing when no toast shows; otherwise hidden, timer 5 stopped, the bitmap shown again and
  // the focus back to the grid.
  void MasquerToastGrille();
  bool ToastGrilleVisible();
  // Window messages (liste/MessagesListe.cpp).
  // The grid's own messages before the toolkit's; true when handled.
  bool TraiterMessageGrille(TMessage &Message);
  // WM_CONTEXTMENU: the menu over the selection only; false leaves it to the toolkit. Turns the
  // main loop.
  bool MenuContextuelGrille(TMessage &Message);
  // CM_CONTROLCHANGE: whether windows placed over the grid stop its hover feedback.
  void ControleChange(TMessage &Message);
  // Cell descriptions and the statistics' values (liste/DescriptionsCellules.cpp,
  // liste/ValeursStatistiques.cpp).
  // The text and kind the main cell of ACoord records, painted in a describing export pass
  // with the owner's data cursor on its row (and put back).
  void TexteEtTypeCellule(TListCoord ACoord, TypeDrawCell &AType, QString &ATexte);
  // The object data row ARow shows, as the statistics and the copy read it: the adapter's
  // article when it has a display index, else the row's own number (1 for the first data row);
  // false for a title row or a row without article.
  bool NumeroObjetStatistiques(int ARow, uint32_t &ANumero);
  // One cell as the statistics count it (kind, value, place, group level): what its description
  // by InfosCelluleExport gives, read from its column alone when the column answers.
  TValeurStat ValeurStatistique(const TInfosDessin &AInfos, TListCoord ACoord);
  // The column's description of a data cell with the row's object (NumeroObjetStatistiques),
  // placed in ARect; false when the column gives none.
  bool InfosCelluleStatistiques(int ACol, int ARow, TypeInfosCell &ACell, const TRect &ARect);
  // Hover (liste/SurvolListe.cpp, peinture/SurcoucheRecherche.cpp).
  // A hot data cell beyond column 0 framed (overlay bit 3).
  void CadrerCelluleSurvolee();
  // The search overlay: the searched column framed over the range, the marker and its label.
  void DessinerSurcoucheRecherche();
  // The sizing zone under a client point: 1 row, 2 column, 0 none.
  uint8_t ZoneDimensionEn(int X, int Y);
};
