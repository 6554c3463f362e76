// The skinned list control that owns a list grid: it holds the grid, its two scroll bars and the
// zoom buttons, the state the grid reads (rows hidden by the search, free title heights, blocked
// zoom, sort criteria, statistics mode, size setting) and the events an application sets, each
// relayed to the grid with its default answer when unassigned. The full skinned list (search
// panel, side buttons, bottom captions) grows on this one.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include <QString>

#include "listgrid/types/liste/TypesListeVelmo.h"
#include "platform/vcl/controles/Controls.h"

class TAbstractInfoColonne;
class TDrawControl;
class THtmlBlock;
class THtmlDocument;
class THtmlInLine;
class TQvButton;
class TQvFlatBoutonImage;
class TQvScrollBar;
class TVelmoListe;
// The statistics view's data source (listgrid/xi/stats/GenStatsObject.h).
struct IDataSourceListe;
// Hosted drawn controls.
class TBitmap;

class TQvCustomSkinListe;

// A sort criterion of the list: which one it is (1 or 2), the sorted column's creation number
// (0: none) and the direction (1 up, -1 down), and where the list draws its arrow and text
// (proprietaire/CurseurTri.cpp).
class TCurseurTri {
 public:
  // Binds the criterion AIdxTri (1 or 2) to its list.
  void Init(int AIdxTri, TQvCustomSkinListe *AListe);
  int Numero() const { return FNumeroTri; }
  int GetNumeroColonne() const { return FNumeroColonne; }
  // Sorts by column N, or by the nearest column of the column order that may take the criterion
  // (displayed, not the other criterion's, accepted by SurAutoriserTri): first towards the
  // beginning, then towards the end. Nothing outside 1..column count or when none qualifies.
  void SetNumeroColonne(int N);
  QString GetNomColonne() const;
  // An unknown name changes nothing.
  void SetNomColonne(const QString &ANom);

  // The column and direction first: a criterion is written {column, direction} where the list
  // does not matter.
  int FNumeroColonne = 0;
  int FSensTri = 1;
  // Set when the other criterion's column was moved onto this one.
  bool FChange = false;
  TQvCustomSkinListe *FQvSkinListe = nullptr;
  int FNumeroTri = 0;
  // Kept for the sort menu: its direction entries read inverted.
  bool FInversionPopup = false;
  bool FDragging = false;
  TRect FArrowRect{};
  TRect FTextRect{};
};

// The row height the size setting gives: small, medium, large.
enum TTailleListe : uint8_t { tlPetite, tlMoyenne, tlGrande };

class TQvCustomSkinListe : public TCustomControl {
 public:
  explicit TQvCustomSkinListe(TComponent *AOwner);
  // Makers of the grid: a list that shows a descendant of TVelmoListe gives its maker to the
  // constructor, since a constructor cannot call an override; null (or a null answer) makes a
  // plain grid. The grid is named "Liste" either way.
  using TFabriqueListe = std::function<TVelmoListe *(TQvCustomSkinListe *AListe)>;
  TQvCustomSkinListe(TComponent *AOwner, const TFabriqueListe &ACreerListe);
  // The full skinned list lays its parts out its own way and keeps its built-in buttons' state.
  // Lays the grid, bars and zoom buttons out.
  virtual void Realigner() { Disposer(); }
  // The built-in buttons' state after the rows or the selection changed (none here).
  virtual void MettreAJourEtatBoutons() {}
  // Column 0 stays in place: it can be neither moved nor take another column's place.
  bool PremiereColonneFixe = false;
  // The grid lets its adapter go (saving its columns) while the owner is still whole.
  ~TQvCustomSkinListe() override;

  TVelmoListe *GetGrille() const { return FGrille; }
  TQvScrollBar *GetBarreVerticale() const { return FBarreVerticale; }
  TQvScrollBar *GetBarreHorizontale() const { return FBarreHorizontale; }
  TQvFlatBoutonImage *GetBoutonZoomMoins() const { return FBoutonZoomMoins; }
  TQvFlatBoutonImage *GetBoutonZoomPlus() const { return FBoutonZoomPlus; }

  // State the grid reads.
  bool RechercheAffichee() const { return FRechercheAffichee; }
  void SetRechercheAffichee(bool AValeur);
  // Grid rows hidden by the search while it is shown.
  // Every writable access counts as a change: the grid's running sums of heights follow it.
  std::unordered_set<int> &LignesMasquees() {
    ++FVersionMasquees;
    return FLignesMasquees;
  }
  bool EstLigneMasquee(int ALigne) const {
    return FRechercheAffichee && FLignesMasquees.count(ALigne) != 0;
  }
  // Changes whenever the hidden rows may have changed.
  uint64_t VersionLignesMasquees() const { return FVersionMasquees; }
  bool HauteursTitresLibres = false;
  bool ZoomBloque = false;
  bool RechercheAutoDesactivee = false;
  bool ModeStatistiques = false;
  // Set by an owner that places windows over its grid itself: the grid then keeps its hover
  // feedback whatever children it gets.
  bool SansSuiviFenetresEnfants = false;
  std::vector<TCurseurTri> &CriteresTri() { return FCriteresTri; }
  int NombreTris() const { return static_cast<int>(FCriteresTri.size()); }
  // The first criterion (1 or 2) sorting column ANumero, -1 when none does.
  int CritereTriDeColonne(int ANumero) const {
    for (size_t k = 0; k < FCriteresTri.size(); ++k)
      if (FCriteresTri[k].FNumeroColonne == ANumero) return static_cast<int>(k) + 1;
    return -1;
  }
  // The column name of sort criterion 1 or 2; empty when there is none.
  QString GetNomColonneTri(int ACritere) const;
  TTailleListe GetTaille() const { return FTaille; }
  // Row height 18, 22 or 26 and title heights 30 and 16, at the screen's DPI.
  void SetTaille(TTailleListe AValeur);

  // The drop-down list of the grid's in-cell combos: whether it is shown now (the wheel then
  // moves its selection instead of scrolling the grid behind it).
  bool ListeDeroulanteAffichee() const;
  // Moves the shown list's selected item by ADelta items (down for a positive one).
  void DeplacerSelectionListeDeroulante(int ADelta);
  // Hides the list when it is shown (a zoom would leave it floating off its cell).
  void MasquerListeDeroulante();

  // The search panel's text; the grid highlights its words while the panel is shown.
  QString TexteRecherche;
  // Trimmed and in lower case, as the search compares it.
  QString TexteRechercheNormalise() const;
  // Where a vertical separator line crosses the grid (0: none), and one pixel further left.
  int PositionSeparateur = 0;
  bool SeparateurDecale = false;
  // The owner's parts of a paint: its fixed right columns, then its end-of-paint step (nothing
  // until the owner has such columns).
  void PeindreColonnesFixesDroite() {}
  void TerminerPeinture() {}

  // Notifications from the grid.
  // The selection caption: the selected rows, or in cell mode the selected cells, read as
  // "rows x columns" once they span two rows and two columns.
  void MettreAJourLibelles();
  // After the grid's selection changed: the grid repainted, the captions, then SurSelection
  // (not in statistics mode) and the grid invalidated.
  void SelectionChangee();
  virtual void RafraichirRecherche();
  void EffacerRecherche(bool AGarderSiMemeNombre);
  // The grid closes the search (a press while its text is empty, the adapter's rows replaced);
  // the full list closes its panel, ARestaurer giving its saved selection back.
  virtual void FermerRechercheParGrille(bool) { SetRechercheAffichee(false); }
  // The full list's cell hints (AHint; true when it gives them) and its keys: the grid's key
  // down (after OnKeyDown) and key up (after OnKeyUp).
  virtual bool DonnerHintCellule(int, int, QString &) { return false; }
  virtual void ToucheGrilleEnfoncee(Word &, TShiftState) {}
  virtual void ToucheGrilleRelachee(Word &, TShiftState) {}
  virtual void MettreAJourBarres();
  void NotifierRowCountChanging(int ANouveauNombre);
  void NotifierRowCountChanged();
  void NotifierRowHeightsChanged();
  void NotifierLargeursColonnes();

  // Relays, each with the answer used when its event is unassigned.
  bool RelaiSelectCell(int ACol, int ARow);
  void RelaiPreTopLeftChanged(TListCoord AAncien, TListCoord ANouveau);
  void RelaiTopLeftChanged();
  bool RelaiCreation();
  void RelaiModification();
  void RelaiSuppression();
  bool RelaiRequeteSelection(TListCoord ACellule);
  bool RelaiRequeteSuppression(TListCoord ACellule);
  bool RelaiRequeteDeplacement(TListCoord ACellule);
  bool RelaiRequeteModification(TListCoord ACellule);
  bool RelaiRequeteCreation(TListCoord ACellule);
  void RelaiRequeteSelectionBloc();
  // What a cell selects: ctkCell in cell mode, else ctkRow, unless OnSelectKind says otherwise.
  TypeCellSelectKind RelaiSelectKind(int ACol, int ARow);
  bool RelaiAutoriserDeplacementColonne(int ACol, int APosColDest);
  bool RelaiAutoriserChangerTailleColonne(int ACol, bool ADepart);
  void RelaiDropInfos(TDragControlVelmo *ADragInfos, TDropTargetInfo AMode, TListCoord AOrigine,
                      TListCoord ADestination);

  TSelectCellEvent OnSelectCell;
  TTopLeftEvent OnPreTopLeftChanged;
  TNotifyEvent OnTopLeftChanged;
  TCreationEvent SurCreation;
  TNotifyEvent SurModification;
  TNotifyEvent SurSuppression;
  TRequeteEvent SurRequeteSelection;
  TRequeteEvent SurRequeteSuppression;
  TRequeteEvent SurRequeteDeplacement;
  TRequeteEvent SurRequeteModification;
  TRequeteEvent SurRequeteCreation;
  TNotifyEvent SurRequeteSelectionBloc;
  TAutoriserMoveEvent SurAutoriserDeplacementColonne;
  TAutoriserSizeEvent SurAutoriserChangerTailleColonne;
  TDropInfosEvent OnDropInfos;
  TNotifyEvent SurAfficherInfos;
  TNotifyEvent SurSelection;
  std::function<void(TComponent *Sender, int ACol, TypeCellSelectKind &AKind, int ARow)>
      OnSelectKind;
  // The data cursor the cell painters read, driven row by row while a region is painted: saved,
  // put on the first painted row, moved to each next one, and restored after.
  TNotifyEvent SurSauverPointeurs;
  std::function<void(TComponent *Sender, TListCoord ACellule)> SurAccederAuPremier;
  std::function<void(TComponent *Sender, TListCoord ACellule)> SurAvancer;
  TNotifyEvent SurRestaurerPointeurs;
  // The new row count, before the heights follow it.
  std::function<void(TComponent *Sender, int ANouveauNombre)> OnRowCountChanging;
  TNotifyEvent OnRowCountChanged;
  TNotifyEvent OnRowHeightsChanged;
  TNotifyEvent OnColWidthsChanged;
  TSizeEvent SurTailleColonneChangee;
  // After the grid painted a cell (whatever the cell showed, even nothing).
  std::function<void(TComponent *Sender, int ACol, TListEdTDrawState AEtat, const TRect &ARect,
                     int ARow)>
      OnDrawCell;

  // Keyboard relays of the grid.
  // The owner's own type-ahead search: the data-row number (from 1) for the typed text, below 0
  // for none.
  std::function<int32_t(TComponent *Sender, const QString &ATexte)> SurParseur;
  // A Shift range selection by the keyboard runs (the grid's mouse state is 5 meanwhile).
  TNotifyEvent SurSelectionClavier;
  // Edit sequences: the step after an edit that ended with ACode (replaces the grid's default),
  // the end of a sequence, whether a new creation starts, and the editor's rectangle.
  std::function<void(TComponent *Sender, int ACode, int &ADx, int &ADy)> SurContinuerEdition;
  TNotifyEvent SurTerminerEdition;
  std::function<bool(TComponent *Sender)> SurTerminerCreation;
  std::function<void(TComponent *Sender, int ACol, TRect &ARect, int ARow)> OnEditCustomRect;

  // Hints and debug views of the grid.
  // The hint of a group-row button: the row's article and the button's kind.
  std::function<void(TComponent *Sender, uint32_t AArticle, int ABouton, QString &AHint)>
      OnBoutonCumulHint;
  // The owner's hint for a cell (data row from 1), when nothing the grid drew gives one; also
  // the text of a cell that painted only a picture (column and data-row numbers from 1).
  TSurAccederHintEvent SurAccederHint;
  // Every hint ends with the table describing the cell under the mouse.
  bool TableDebugHint = false;
  // The list's export pass: the full skinned list shows its export button and clicks it. A
  // debug command runs it with the paint spy on.
  TNotifyEvent SurExportDebug;

  // The bottom-bar captions: data-row count, and selected rows or the cell block.
  QString LibelleExtraction() const { return FLibelleExtraction; }
  QString LibelleSelection() const { return FLibelleSelection; }

  // Sort criteria and column events (proprietaire/TriListe.cpp).
  // A sort by a column is asked: clearing AAccept refuses it (the direct sort and the menu).
  std::function<void(TComponent *Sender, int AX, int AY, const QString &AColName, bool &AAccept)>
      SurAutoriserTri;
  // After a sort: the criteria it changed (1, 2 or both).
  std::function<void(TComponent *Sender, const std::vector<int> &ACriteres)> SurTrierColonnes;
  TMovedEvent OnColumnMoved;
  TMovedEvent OnRowMoved;
  // May give a column's width (AColWidth positive) or forbid fitting it (AAccept false).
  TOnCalcColWidth OnCalcColWidth;
  // True unless SurAutoriserTri refuses.
  bool RelaiAutoriserTri(int AX, int AY, const QString &ANomColonne);
  // The column whose title was clicked last.
  int ColonneMenuTri = 0;
  // Where the sort menu was last asked for, in screen coordinates (the menu itself comes with
  // the full skinned list).
  TPoint PointMenuTri{-1, -1};
  void AfficherMenuTri(TPoint APointEcran);
  // Criterion ACritere (1 or 2) sorts by column ANumeroColonne in direction ASens (1 up, -1
  // down); the adapter's directions follow and it sorts its rows again.
  void AppliquerTri(int ACritere, int ANumeroColonne, int ASens);
  // Every criterion applied again on its own column, after the columns changed.
  void RafraichirCurseursTri();
  void NotifierColonneDeplacee(int ADe, int AVers);
  void NotifierLigneDeplacee(int ADe, int AVers);
  void NotifierTailleColonne(int ANumero);
  // The width OnCalcColWidth gives (0: none); false when it forbids the fit.
  bool RelaiCalcColWidth(int ACol, int &ALargeur);
  // The room a column may take: the client width less the vertical scroll bar.
  int LargeurUtile() const;
  // The fixed bottom rows and right columns follow the grid's size (this owner has none).
  virtual void AjusterCellulesFixes() {}

  // The grid bound to a list adapter (proprietaire/LiaisonProprietaire.cpp).
  // An adapter was connected or let go: the table-view button follows, the grid repaints.
  void InterfaceurChange(bool AConnecte);
  // Whether the table-view button is offered (an adapter is connected).
  bool VueTableDisponible = false;
  // A group row was expanded or collapsed (AArticle 0: every group).
  void DeploiementChange(uint32_t AArticle, bool ADeploye);
  std::function<void(TComponent *Sender, uint32_t AArticle, bool ADeploye)> SurDeploiement;
  // A column load: the grid's update batch around it.
  void DebutChargementColonnes();
  void FinChargementColonnes();
  int NiveauCourant = 0;
  // The ten level buttons, by slot (a button's tag is its slot; slot 9 the no-grouping
  // button); none until made. The grid names its levels by their captions.
  TControl *BoutonsNiveaux[10] = {};

  // The grid's mouse, row drags and timers: the events the grid raises through its owner.
  // The text a drag shows for the cell (empty: the cell's own text).
  TChaineEvent OnDragTitle;
  // Decides whether a drag of the cell begins; the handler may give its own drag object, which
  // the grid then owns.
  TDragCreateEvent OnDragCreate;
  // Fills the drag object's acceptance, action, overlay and drop line for the cell under the
  // pointer.
  TDragInfosEvent OnDragInfos;
  // The nodes of an HTML cell under the pointer (moves) and under a release; AHandled tells
  // whether the release was taken.
  std::function<void(TComponent *Sender, THtmlDocument *ADocument,
                     const std::vector<THtmlBlock *> &ABlocks,
                     const std::vector<THtmlInLine *> &AInlines, TShiftState AShift, int X, int Y)>
      OnHtmlNodeMouseMove;
  std::function<void(TComponent *Sender, THtmlDocument *ADocument,
                     const std::vector<THtmlBlock *> &ABlocks,
                     const std::vector<THtmlInLine *> &AInlines, TMouseButton AButton,
                     TShiftState AShift, int X, int Y, bool &AHandled)>
      OnHtmlNodeMouseUp;
  // A link of an HTML cell is about to open (Sender: the grid; the cell and the link's node);
  // clearing AAccept keeps it closed.
  std::function<void(TComponent *Sender, int ACol, int ARow, THtmlInLine *AHRef, bool &AAccept)>
      OnHtmlBeforeBrowse;
  TProcBoutonClick OnBoutonCumulClick;
  // A drawn control of a cell was clicked: the control, the row's article, 0 and the column.
  std::function<void(TComponent *Sender, TDrawControl *AControle, uint32_t ANumero, int ATag,
                     TAbstractInfoColonne *AColonne)>
      OnDrawControlClick;
  // The pointer left the grid, at APos in the owner's client coordinates.
  std::function<void(TComponent *Sender, TPoint APos)> SurSortieGrille;
  // The grid's press, move and release, in the owner's client coordinates; an error of the
  // press handler is ignored.
  void RelaiMouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y);
  void RelaiMouseMove(TShiftState AShift, int X, int Y);
  void RelaiMouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y);
  void NotifierSortieGrille(TPoint APos);
  // The grid's press before it handles it: a data cell's selection kind (RelaiSelectKind) switches
  // the cell mode (ctkCell on, ctkRow off, the other kinds leave it), then OnBeforeMouseDown is
  // raised in the owner's client coordinates (a press on a title keeps the mode).
  void RelaiAvantMouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y);
  TMouseEvent OnBeforeMouseDown;
  // Hosted drawn controls (proprietaire/ControlesProprietaire.cpp).
  // The list hosts drawn controls in the grid's cells: it repaints after each in-place edit.
  bool ControlesDansCellules = false;
  // While set, the drawn controls of its bottom rows and right columns do not paint.
  bool ControlesSuspendus = false;
  // Where its bottom rows and right columns start, in the grid's client coordinates.
  TPoint OrigineLignesBas;
  TPoint OrigineColonnesDroite;
  // The bitmaps those areas draw into, made on first use at the list's client size.
  TBitmap *BitmapLignesBas();
  TBitmap *BitmapColonnesDroite();
  std::unique_ptr<TBitmap> FBitmapLignesBas;
  std::unique_ptr<TBitmap> FBitmapColonnesDroite;
  // What the copy of the list as text reads of the owner (liste/CopieListe.cpp).
  // Asked first for each copied cell with the grid, the column, the data-row number: a text
  // given is a field; code 2 ends the line, another non-zero code skips the column.
  std::function<void(TComponent *AGrille, int ACol, int ARow, int &ACode, QString &ATexte)>
      OnIndexationLigne;
  // Fixed bottom rows (totals) and right columns, drawn by the grid's column descriptors.
  struct TypeFixedCell {
    TRect Rect;
    TRect TitleRect;
  };
  struct TypeFixedBottomRow {
    std::vector<TypeFixedCell> Cells;  // by displayed column
    // Its own height (96 DPI, unzoomed), used once written instead of the grid's default.
    int FRowHeight = 0;
    bool FDefaultRowHeight = true;
  };
  struct TypeFixedRightCol {
    TAbstractInfoColonne *FInfoColonne = nullptr;  // not owned
    std::vector<TypeFixedCell> Cells;              // by grid row
    int FFooterCellCnt = 0;
    // Its own width, used once written instead of the grid's default.
    int FColWidth = 0;
    bool FDefaultColWidth = true;
  };
  std::vector<TypeFixedBottomRow> FixedBottomRows;
  // The first displayed column of the bottom rows holding a value; the one before it holds
  // their title (none at 0).
  int PremiereColonneValeurBas = 0;
  std::vector<TypeFixedRightCol> FixedRightCols;
  // A non-empty text becomes the clipboard's and the message shows with its icon-font glyph
  // over the grid; an empty text changes nothing.
  void CopierTexteAvecMessage(const QString &ATexte, const QString &AMessage, int AGlyphe);
  // The statistics of the selection (statistics mode): the source the grid hands the selected
  // cells to, and the view's refresh after.
  IDataSourceListe *SourceStatistiques = nullptr;  // the statistics view's, not owned
  TNotifyEvent SurRafraichirStatistiques;
  // The rectangle of the hover frame (kind 0 row, 1 column, 2 cell) or of a selected row's
  // fixed part (kind 2); emptied, no frame.
  std::function<void(TComponent *Sender, int ACol, TRect &ARect, int AKind, int ARow)>
      OnSelectCustomRect;

 protected:
  void Resize() override;
  // The full list's bottom bar: where the captions just computed are shown.
  virtual void AppliquerLibelles() {}
  // The full list forgets what it derived from the rows (before OnRowCountChanged).
  virtual void NombreLignesChange() {}
  // Places the parts in the client area; an update batch of the full list holds it back.
  virtual void Disposer();
  // What the full skinned list adds to a sort (before the adapter sorts again, after it did: the
  // grid repaints here), the sort menu popped up at a screen point, and its selection followers.
  virtual void AvantTriLignes() {}
  virtual void ApresTriLignes() {}
  virtual void OuvrirMenuTri(TPoint) {}
  // After the selection changed and the captions followed.
  virtual void ApresSelectionChangee() {}

 private:
  TVelmoListe *FGrille = nullptr;
  TQvScrollBar *FBarreVerticale = nullptr;
  TQvScrollBar *FBarreHorizontale = nullptr;
  TQvFlatBoutonImage *FBoutonZoomMoins = nullptr;
  TQvFlatBoutonImage *FBoutonZoomPlus = nullptr;
  bool FRechercheAffichee = false;
  std::unordered_set<int> FLignesMasquees;
  uint64_t FVersionMasquees = 0;
  std::vector<TCurseurTri> FCriteresTri;
  TTailleListe FTaille = tlPetite;
  QString FLibelleExtraction;
  QString FLibelleSelection;
};
