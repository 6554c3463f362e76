// The skinned list forms place wherever records are listed: the grid's owner completed with its
// published surface (each property read and written on the grid, with the list's own rules where
// it adds one), its built-in buttons' visibility and state, its update batch, the layout and
// painting of the grid, its free text zone and its two bars (skinned panels that scroll the grid
// by pixels, the bottom one with the captions and zoom buttons), and its menus.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QString>

#include "controls/panneaux/QvSkinPanel.h"
#include "drawing/TypeJeuCouleur.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "listgrid/skinliste/FicheStatistiquesListe.h"
#include "listgrid/skinliste/PersonnalisationColonnes.h"
#include "listgrid/skinliste/StockageDispositionColonnes.h"
#include "listgrid/skinliste/VisuTableAff.h"
#include "listgrid/xi/interfaceur/I_InterfaceurListe.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/controles/Defilement.h"
#include "platform/vcl/saisie/Saisie.h"

class TAbstractInfoColonne;
class TypeDicoDebug;
struct IInterfaceurListe;
struct TInfosDessin;
class TCanvas;
class TMenuContextuel;
class TQvFlatBoutonImage;
class TQvSkinListeBoutonImage;
class TMenuItem;
class TQvPopupMenu;
class TQvScrollBar;
class TDrawControl;
struct THintInfo;
class TGenStatsObject;
class TSearchResults;

// The built-in buttons of the vertical bar; the ordinal is the button's index.
enum TypeBoutonInterne : uint8_t {
  bRecherche,
  bCle,
  bCrayon,
  bPlus,
  bPoubelle,
  bDeploiement,
  bVisuTableAff,
  bStat,
  bCumulEnListe,
  bExport,
  bImport,
  bFlecheHaut,
  bFlecheBas
};
inline constexpr int NombreBoutonsInternes = bFlecheBas + 1;
// The side bar's level slots; the last holds the no-grouping button.
inline constexpr int NombreSlotsNiveaux = 10;

// The service that exports several lists at once; its operations come with that export.
struct IGestionExportCSVMultiListes : IInterface {
  DECLARE_IID(IInterface, "{5E0C6B1A-93D4-4F27-8A61-C2B7D40E9F13}");
  // The text of every list it gathers, cells joined by ASeparateur; empty: nothing to copy.
  virtual QString GetTexteExport(QChar ASeparateur) = 0;
};

// The zoom buttons' shared hint (HTML).
DECLARE_RESOURCESTRING(QvSkinListe_RS_HintZoom);

// While true, the CSV export and import buttons stay hidden whatever the lists ask (a dialog
// clears it while it makes its list). Main thread only.
extern bool MasquerBoutonsCSV;

// Gives the move-down and move-up buttons' states instead of the list's own rule.
using TFlechesEvent =
    std::function<void(TComponent *Sender, bool &ABasEnabled, bool &AHautEnabled)>;

class TQvSkinListe;
class TQvLabel;
// The list's search edit (listgrid/skinliste/ListeSmartSearch.h).
class TListeSmartSearch;

// The colour that stands for none: the caption takes its bar's colour.
inline constexpr TColor CouleurAucune = 0x1FFFFFFF;

// A bar of the list: a skinned panel holding one of the list's scroll bars, which translates the
// bar's pixel positions into the grid's first visible row or column, so that rows of different
// heights and hidden rows scroll smoothly and the thumb reflects the real extent.
class TQvAscenseurListe : public TQvCustomSkinPanel {
 public:
  // Takes the list's scroll bar ABarre as its child named ANomBarre; the bar is named ANom,
  // has no caption and the skin's grey background. No scroll reaches the grid while a cell is
  // being edited in place.
  TQvAscenseurListe(TQvSkinListe *AListe, TQvScrollBar *ABarre, const QString &ANom,
                    const QString &ANomBarre);
  TQvScrollBar *GetBarre() const { return FBarre; }
  // Buttons the list or the application adds, laid out with the built-in ones; the bar owns
  // them as components.
  std::vector<TQvFlatBoutonImage *> &BoutonsSupplementaires() { return FBoutonsSupplementaires; }
  const std::vector<TQvFlatBoutonImage *> &BoutonsSupplementaires() const {
    return FBoutonsSupplementaires;
  }
  // Places the children.
  virtual void DisposerControles() = 0;
  // Recomputes whether the bar is shown from its children; during the list's update only notes
  // that it must. A change re-lays the list out.
  virtual void MettreAJourVisibilite() = 0;
  // One row's height or column's width; 0 outside the grid.
  virtual int TailleElement(int ARang) const = 0;
  // Every scrollable item with its line, none after the last.
  int TailleTotale() const;
  // Ignored outside the scrollable items.
  virtual void DefinirPremierVisible(int ARang) = 0;
  // Range and page over the visible extent; the bar is enabled only when something is hidden.
  void MettreAJourPlage();
  // The bar's position from the grid's first visible item.
  void MettreAJourPosition();
  // The handler of the bar's scroll codes; APosition is where the bar ends up.
  void Defiler(TScrollCode ACode, int &APosition);

 protected:
  virtual int NombreFixes() const = 0;
  virtual int Nombre() const = 0;
  virtual int PremierVisible() const = 0;
  // The grid's client extent on the bar's axis.
  virtual int TailleClient() const = 0;
  // The list's extent on the bar's axis left to the scrollable items (never below 0).
  virtual int EtendueVisible() const = 0;
  virtual int Trait() const = 0;
  // Whether an item of size 0 keeps its line in the extent and the position (a column does, a
  // hidden row does not).
  virtual bool TraitSiVide() const = 0;
  TVelmoListe *Grille() const;
  TQvSkinListe *Liste() const { return FListe; }
  // The fixed items with their lines.
  int TailleFixes() const;
  // Both bars fill their client with the border grey, so that the one-pixel gaps between the
  // children read as lines.
  void Paint() override;
  void DoPostResize() override;
  void ApresCreationFenetre() override;
  // Sums over the items for the bar's position, range and thumb drags: a walk here, the side
  // bar asks the grid's running sums so that a long list scrolls as fast as a short one.
  // Items ADebut to AFin - 1 as the extent counts them (AEtendue) or as the offsets do.
  virtual int64_t SommeCumuls(int ADebut, int AFin, bool AEtendue) const;
  // The first scrollable item whose end, counted as the offsets do, lies past APosition;
  // Nombre() when none does.
  virtual int PremierApres(int64_t APosition) const;

 private:
  // An item with its line; nothing for an item of size 0.
  int Cumul(int ARang) const;
  // An item as the extent and the position count it.
  int CumulEtendue(int ARang) const;
  int Decalage(int ARang) const;
  void Haut(int &APosition);
  void Bas(int &APosition);

  TQvSkinListe *FListe;
  TQvScrollBar *FBarre;
  std::vector<TQvFlatBoutonImage *> FBoutonsSupplementaires;
};

// The side bar: scrolls the rows; the built-in buttons stand above its scroll bar.
class TQvAscenseurVListe final : public TQvAscenseurListe {
 public:
  TQvAscenseurVListe(TQvSkinListe *AListe, TQvScrollBar *ABarre);
  // The built-in button of that kind, made hidden on first access.
  TQvFlatBoutonImage *GetBoutonInterne(TypeBoutonInterne AType);
  // Null until first accessed.
  TQvFlatBoutonImage *BoutonInterne(TypeBoutonInterne AType) const { return FBoutons[AType]; }
  // The shown buttons from the top, one bar-wide square each with a pixel between them and in
  // tab order: the first built-in ones, the no-grouping and level buttons (level 1 first), the
  // extra buttons, then export, import, the arrows and the debug view; the scroll bar fills the
  // rest.
  void DisposerControles() override;
  // Shown while any child is.
  void MettreAJourVisibilite() override;
  // The shown buttons and room for the scroll bar's two arrows.
  int HauteurMinimale() const;
  // The bottom of the buttons: where the scroll bar starts.
  int HautBarre() const;
  int TailleElement(int ARang) const override;
  void DefinirPremierVisible(int ARang) override;

 protected:
  int NombreFixes() const override;
  int Nombre() const override;
  int PremierVisible() const override;
  int TailleClient() const override;
  int EtendueVisible() const override;
  int Trait() const override;
  bool TraitSiVide() const override { return false; }
  int64_t SommeCumuls(int ADebut, int AFin, bool AEtendue) const override;
  int PremierApres(int64_t APosition) const override;

 private:
  // The shown buttons, top to bottom.
  std::vector<TWinControl *> BoutonsDansLOrdre() const;
  std::array<TQvFlatBoutonImage *, NombreBoutonsInternes> FBoutons{};
};

// The bottom bar: scrolls the columns; the selection and extraction captions and the zoom
// buttons stand left of its scroll bar.
class TQvAscenseurHListe final : public TQvAscenseurListe {
 public:
  // Takes the list's zoom buttons along.
  TQvAscenseurHListe(TQvSkinListe *AListe, TQvScrollBar *ABarre);
  TQvLabel *GetLabelExtraction() const { return FLabelExtraction; }
  TQvLabel *GetLabelSelection() const { return FLabelSelection; }
  // The captions, the extra buttons, the zoom buttons while they fit, then the scroll bar; the
  // captions give way so that the scroll bar keeps three or four of its heights.
  void DisposerControles() override;
  // Shown while its scroll bar or a caption is; the zoom buttons while the grid may zoom.
  void MettreAJourVisibilite() override;
  // Where the scroll bar may start at the least: under the first scrollable column.
  int BordGaucheMinimal = 0;
  // The scroll bar ends one pixel short of the bar's right edge.
  bool UnPixelEnMoins = false;
  int TailleElement(int ARang) const override;
  void DefinirPremierVisible(int ARang) override;

 protected:
  int NombreFixes() const override;
  int Nombre() const override;
  int PremierVisible() const override;
  int TailleClient() const override;
  int EtendueVisible() const override;
  int Trait() const override;
  bool TraitSiVide() const override { return true; }
  // The grey between the last child and the scroll bar.
  void Paint() override;

 private:
  bool ZoomPermis() const;

  TQvLabel *FLabelExtraction = nullptr;
  TQvLabel *FLabelSelection = nullptr;
};

// One caption of the bottom bar: its label (a child of the bar, not owned), whether the list
// writes its text, and its own colours (CouleurAucune and clNone: the bar's and a readable one).
class TInfosLibelle {
 public:
  TInfosLibelle(TQvSkinListe *AListe, TQvLabel *ALabel);
  TQvLabel *GetLabel() const { return FLabel; }
  TAlignment GetAlignment() const;
  void SetAlignment(TAlignment A);
  QString GetCaption() const;
  // Re-lays the bottom bar out.
  void SetCaption(const QString &A);
  bool GetVisible() const;
  // The bottom bar's visibility follows.
  void SetVisible(bool A);
  // The list writes the text (row or selection count).
  bool Automatique = true;
  bool GetAutosize() const { return FAutosize; }
  void SetAutosize(bool A);
  QString GetHint() const;
  // Shown as the label's hint.
  void SetHint(const QString &A);
  TColor GetCustomColor() const { return FCustomColor; }
  // A new colour refreshes the list's captions.
  void SetCustomColor(TColor A);
  TColor GetFontColor() const { return FCustomFontColor; }
  void SetFontColor(TColor A);

 private:
  TQvSkinListe *FSkinListe;
  TQvLabel *FLabel;
  bool FAutosize = true;
  TColor FCustomColor = CouleurAucune;
  TColor FCustomFontColor = clNone;
};

// The free text zone under the grid: hidden and empty at first; its text is kept trimmed.
class TInfosZoneLibre {
 public:
  explicit TInfosZoneLibre(TQvSkinListe *AListe) : FSkinListe(AListe) {}
  bool GetVisible() const { return FVisible; }
  // A change re-lays the shown list out.
  void SetVisible(bool A);
  const QString &GetCaption() const { return FCaption; }
  // A text other than the stored one (compared before trimming) is stored trimmed and re-lays
  // the shown list out.
  void SetCaption(const QString &A);

 private:
  TQvSkinListe *FSkinListe;
  bool FVisible = false;
  QString FCaption;
};

class TQvSkinListe : public TQvCustomSkinListe, public IDropTarget {
 public:
  explicit TQvSkinListe(TComponent *AOwner);
  // The context-menu model goes before the popup menu it builds.
  ~TQvSkinListe() override;

  // Published surface (QvSkinListeSurface.cpp).
  int GetFixedCols() const;
  // Re-lays the list out.
  void SetFixedCols(int N);
  int GetFixedRows() const;
  // Refreshes the buttons' state.
  void SetFixedRows(int N);
  int GetColCount() const;
  // A count not above FixedCols lowers FixedCols to count - 1 (0 for a count of 0).
  void SetColCount(int N);
  int GetRowCount() const;
  // At least 1; FixedRows is lowered to it.
  void SetRowCount(int N);
  int GetDefaultColWidth() const;
  void SetDefaultColWidth(int N);
  int GetDefaultRowHeight() const;
  void SetDefaultRowHeight(int N);
  int GetDefaultMinColWidth() const;
  void SetDefaultMinColWidth(int N);
  int GetListLineWidth() const;
  void SetListLineWidth(int N);
  TListOptions GetOptions() const;
  void SetOptions(TListOptions S);
  TEdTOptions GetEdTOptions() const;
  // SansSelection drops AvecMultiSelec; AvecCreation raises FixedRows to 1.
  void SetEdTOptions(TEdTOptions S);
  // Derived from the two bars' visibility.
  TScrollStyle GetScrollBars() const;
  void SetScrollBars(TScrollStyle A);
  bool GetShowHintTitre() const { return FShowHintTitre; }
  void SetShowHintTitre(bool A) { FShowHintTitre = A; }

  // The built-in buttons (made on first access, hidden).
  TQvFlatBoutonImage *GetBoutonInterne(TypeBoutonInterne AType);
  // True when the button exists and is shown.
  bool GetAvecBouton(TypeBoutonInterne AType) const;
  // Export and import stay hidden while MasquerBoutonsCSV; the up arrow takes the down one along.
  void SetAvecBouton(TypeBoutonInterne AType, bool AValeur);
  bool GetAvecBoutonRecherche() const { return GetAvecBouton(bRecherche); }
  void SetAvecBoutonRecherche(bool A) { SetAvecBouton(bRecherche, A); }
  bool GetAvecBoutonCle() const { return GetAvecBouton(bCle); }
  void SetAvecBoutonCle(bool A) { SetAvecBouton(bCle, A); }
  bool GetAvecBoutonCrayon() const { return GetAvecBouton(bCrayon); }
  void SetAvecBoutonCrayon(bool A) { SetAvecBouton(bCrayon, A); }
  bool GetAvecBoutonPlus() const { return GetAvecBouton(bPlus); }
  void SetAvecBoutonPlus(bool A) { SetAvecBouton(bPlus, A); }
  bool GetAvecBoutonPoubelle() const { return GetAvecBouton(bPoubelle); }
  void SetAvecBoutonPoubelle(bool A) { SetAvecBouton(bPoubelle, A); }
  bool GetAvecBoutonDeploiement() const { return GetAvecBouton(bDeploiement); }
  void SetAvecBoutonDeploiement(bool A) { SetAvecBouton(bDeploiement, A); }
  bool GetAvecBoutonStat() const { return GetAvecBouton(bStat); }
  void SetAvecBoutonStat(bool A) { SetAvecBouton(bStat, A); }
  bool GetAvecBoutonFamilles() const { return GetAvecBouton(bCumulEnListe); }
  void SetAvecBoutonFamilles(bool A) { SetAvecBouton(bCumulEnListe, A); }
  bool GetAvecBoutonExportCSV() const { return GetAvecBouton(bExport); }
  void SetAvecBoutonExportCSV(bool A) { SetAvecBouton(bExport, A); }
  bool GetAvecBoutonImportCSV() const { return GetAvecBouton(bImport); }
  void SetAvecBoutonImportCSV(bool A) { SetAvecBouton(bImport, A); }
  bool GetAvecBoutonsFleches() const { return GetAvecBouton(bFlecheHaut); }
  void SetAvecBoutonsFleches(bool A) { SetAvecBouton(bFlecheHaut, A); }
  // Whether the side bar's no-grouping button exists and is shown.
  bool GetAvecBoutonSansCumul() const;
  void SetAvecBoutonSansCumul(bool A);

  // Grouping levels 0..9: other values, and the current count, are ignored; a count sets the
  // current level to Min(1, count) and 0 switches the no-grouping button off.
  int GetNombreNiveaux() const { return FNombreNiveaux; }
  void SetNombreNiveaux(int N);
  int GetNiveauCourant() const { return NiveauCourant; }
  // 0..NombreNiveaux, 0 only while the no-grouping button is on.
  void SetNiveauCourant(int N);
  // Sort criteria, clamped to 0..2.
  void SetNombreTris(int N);

  // The move buttons' states, the search button's, after anything that can change them.
  void MettreAJourEtatBoutons() override;
  TFlechesEvent SurUpdateEtatBoutonsFleches;

  // Public operations forwarded to the grid.
  // FixedCols becomes at least 1 and column 0 stays in place.
  void SetPremiereColonneFixe(bool AValeur);
  // By number (from 1 in creation order) or name; null when absent.
  TAbstractInfoColonne *GetColonneParNumero(int ANumero) const;
  TAbstractInfoColonne *GetColonneParNom(const QString &ANom) const;
  // The N-th selected data row (N from 1); 0 outside.
  uint32_t GetLigneSelectionnee(int N) const;
  int GetNbLignesSelectionnees() const;
  // Removes a data row from the selection; true when it was selected.
  bool DeselectionnerLigne(uint32_t ALigne);
  // Adds a selectable data row and makes it current; the buttons' state follows.
  bool AjouterLigneSelection(uint32_t ALigne);
  // Empties the row selection; the buttons' state follows.
  void ViderSelection();
  // Every selectable row, or cell in cell mode (needs AvecMultiSelec, not SansSelection).
  void SelectionnerTout();
  // RowCount := N + FixedRows, scrolled to data row ATopRow when positive; mode 2 shows the
  // selection. The buttons' state follows.
  void SetNbLignes(int N, int AMode, int ATopRow);
  // The grid cell under a point of the grid; (-1, -1) when none.
  TListCoord GetCelluleEnPoint(int X, int Y);
  // "Indice de grille hors limites" past the last row or column.
  void SetRowHeight(int ALigne, int AHauteur);
  void SetColWidth(int AColonne, int ALargeur);
  int GetValeurPersistee() const { return FValeurPersistee; }
  void SetValeurPersistee(int A) { FValeurPersistee = A; }
  int GetLargeurAscenseurV() const { return FLargeurAscenseurV; }
  int GetHauteurAscenseurH() const { return FHauteurAscenseurH; }
  bool EstAscenseurVVisible() const;
  bool EstAscenseurHVisible() const { return FAscenseurH && FAscenseurH->GetVisible(); }

  // The rest of the published surface (QvSkinListeSurface.cpp): the grid's cursors, drag
  // settings, editability and creation-row labels; the list itself stays enabled, its grid
  // takes the state.
  int GetCursor() const;
  void SetCursor(int A);
  int GetHintCursor() const;
  void SetHintCursor(int A);
  int GetNormalCursor() const;
  void SetNormalCursor(int A);
  int GetDragCursor() const;
  // The grid and the list both take it.
  void SetDragCursor(int A);
  TDragMode GetDragMode() const;
  void SetDragMode(TDragMode A);
  bool GetEditable() const;
  void SetEditable(bool A);
  // The grid's state once the window exists, true before.
  bool GetEnabled() const;
  void SetEnabled(bool A) override;
  QString GetLibelleCreationCourt() const;
  void SetLibelleCreationCourt(const QString &A);
  QString GetLibelleCreationLong() const;
  void SetLibelleCreationLong(const QString &A);
  const ComPtr<IGestionExportCSVMultiListes> &GetGestionExportCSVMultiListes() const {
    return FGestionExportCSVMultiListes;
  }
  void SetGestionExportCSVMultiListes(const ComPtr<IGestionExportCSVMultiListes> &A) {
    FGestionExportCSVMultiListes = A;
  }
  // The grid's colour set, then JeuCouleursChange.
  void SetJeuCouleurs(const TJeuxCouleurs &AJeu);
  // The grid's cell-control factories (IDrawControlManager), forwarded unchanged; the grid lends
  // the same object to its data adapter.
  IDrawControlManager *GetGestionControles() const;
  // The grid's selection by business keys (ISelectionManager), forwarded unchanged.
  void SelectionnerCle(uint32_t ACle);
  void SelectionnerCles(const std::vector<uint32_t> &ACles);
  void SelectionnerCleComposee(const TCleComposee &ACle);
  void SelectionnerClesComposees(const std::vector<TCleComposee> &ACles);
  uint32_t CleSelection();
  void ClesSelection(std::vector<uint32_t> &ACles);
  void CleComposeeSelection(TCleComposee &ACle);
  void ClesComposeesSelection(std::vector<TCleComposee> &ACles);
  void EnregistrerIdentites();
  void RestaurerIdentites();
  // The list's popup menu (made on first use and set as the control's), and the context-menu
  // model over it (QvSkinListeMenus.cpp).
  TQvPopupMenu *GetPopupMenu();
  TMenuContextuel *GetMenuContextuel();

  // The debug information (QvSkinListeDebug.cpp): "Calcul automatique des hauteurs titre
  // incompatible" when the title rows cannot take the automatic heights, then the sort criteria.
  std::unique_ptr<TypeDicoDebug> GetInfosDebug();

  // Columns by number (from 1 in creation order), name and position (from 1, among the displayed
  // columns or in the order of all of them), rows and cells (QvSkinListeColonnes.cpp). A column
  // that does not exist answers -1, 0, null or an empty name.
  IInterfaceurListe *GetInterfaceurListe() const;
  int GetColWidths(int AIndex) const;
  int GetRowHeights(int AIndex) const;
  int GetTopRow() const;
  void SetTopRow(int N);
  int GetLeftCol() const;
  int GetNumeroColonneAffichee(int APosition) const;
  int GetNumeroColonneOrdonnee(int APosition) const;
  int GetPositionColonneParNom(const QString &ANom) const;
  // Clamped to the last position; below 1 nothing.
  void DeplacerColonne(const QString &ANom, int APosition);
  int GetNumeroColonne(const QString &ANom) const;
  // -1 for a hidden column too.
  int GetPositionColonneAffichee(int ANumero) const;
  int GetPositionColonneOrdonnee(int ANumero) const;
  int GetLargeurColonneParNumero(int ANumero) const;
  int GetLargeurColonne(const QString &ANom) const;
  void SetLargeurColonne(const QString &ANom, int ALargeur);
  QString GetNomColonne(int ANumero) const;
  QString GetNomColonneAffichee(int APosition) const;
  // The first displayed column whose right edge reaches X, scrolling ignored.
  QString GetNomColonneEnX(int X) const;
  int GetPositionXColonne(const QString &ANom) const;
  bool EstColonneAffichee(int ANumero) const;
  bool EstColonneVisible(const QString &ANom) const;
  // Shown only when allowed, never hidden when always visible.
  void SetColonneVisible(const QString &ANom, bool A);
  int GetNbColonnes() const;
  // Answers the descriptor count.
  int AjouterColonne(std::unique_ptr<TAbstractInfoColonne> AColonne);
  void SupprimerColonnes();
  void MettreAJourColonnes();
  // An integer the application attaches to a column (its number at first); ignored past the
  // last column.
  void SetValeurColonne(int AValeur, int ANumero);
  int GetValeurColonne(int ANumero) const;
  std::vector<uint32_t> GetLignesSelectionnees() const;
  // Brings the first selected row into view unless a selected row is shown.
  void AllerALaSelection();
  TRect GetRectCellule(int ACol, int ARow, bool AVisible);
  TInfosDessin GetInfosDessin();
  TCanvas *GetCanvasDessin();

  // The bars (QvSkinListeAscenseurs.cpp).
  TQvAscenseurVListe &GetAscenseurV() { return *FAscenseurV; }
  TQvAscenseurHListe &GetAscenseurH() { return *FAscenseurH; }
  // Both bars' ranges and positions, the zoom buttons' state.
  void MettreAJourBarres() override;
  // A drag of either bar starts and ends (Sender: the bar).
  TNotifyEvent OnBeginScroll;
  TNotifyEvent OnEndScroll;
  // The bottom captions (QvSkinListeLibelles.cpp): the data-row count and the selection.
  TInfosLibelle *GetLibelleExtraction() const { return FLibelleExtraction.get(); }
  TInfosLibelle *GetLibelleSelection() const { return FLibelleSelection.get(); }
  TInfosZoneLibre *GetZoneLibre() const { return FZoneLibre.get(); }

  // Layout and sizing (QvSkinListeDisposition.cpp).
  // Starts an update batch: true when this call started it (the flag is not a counter).
  virtual bool BeginUpdate();
  // Ends the batch: the bars' visibility asked during it is recomputed and a layout asked runs,
  // once each; the buttons' state follows.
  virtual void EndUpdate();
  bool EnMiseAJour() const { return FEnMiseAJour; }
  // Notes that the bars' visibility must be recomputed at the end of the update.
  void DiffererBarres() { FBarresDifferees = true; }
  // During an update only notes that a layout is pending.
  void Realigner() override;
  // N rows of the default height with their lines, and the horizontal bar when shown.
  int GetHauteurPourLignes(int N) const;
  // Every row with its line, the frame and the horizontal bar; at least GetHauteurMinimale.
  int GetHauteurTotale() const;
  // The side bar's buttons and arrows with the bottom bar; less when every row fits in less.
  int GetHauteurMinimale() const;
  // Every column with its line and the frame and vertical bar.
  int GetLargeurTotaleColonnes() const;
  // The width column ANumero may take so that all columns fill the control.
  int GetLargeurDisponibleColonne(int ANumero) const;
  // Spreads the client width over the columns in proportion to their reference widths.
  void AjusterLargeursColonnes();
  // Forgets the reference widths (a row count change does).
  void OublierLargeursReference() { FLargeursReference.clear(); }
  // Row density: default row height 18 (0), 22 (1) or 26 (other) at the DPI, in proportion to the
  // program's font-size level; title rows 30 and 16.
  void SetDensiteLignes(int ADensite);
  // The height the free zone takes under the grid (0: hidden or empty).
  int GetHauteurZoneLibre() const { return FHauteurZoneLibre; }

  // The side bar's level buttons and the buttons' states kept during a search
  // (QvSkinListeNiveaux.cpp).
  // Whether the built-in button of that kind was made.
  bool BoutonExiste(TypeBoutonInterne AGenre) const {
    return FAscenseurV && FAscenseurV->BoutonInterne(AGenre) != nullptr;
  }
  // One button per level, level 1 in slot N - 1 down to level N in slot 0; the no-grouping
  // button of slot 9 goes with them.
  void CreerBoutonsNiveaux();
  // Shows or hides the no-grouping button (made on first showing; nothing without levels).
  void SetBoutonSansCumul(bool AVisible);
  // Slot 0..9; null when empty.
  TQvSkinListeBoutonImage *GetBoutonNiveau(int ASlot) const;
  // Disables the search, customisation, add, expand, statistics, families and arrow buttons,
  // the side bar's extra buttons and every level button, keeping their enabled and down states;
  // RestaurerEtatBoutons gives them back exactly.
  void SauvegarderEtatBoutons();
  void RestaurerEtatBoutons();
  // A level button was clicked (Sender: the list); without it the grid collapses to the level.
  TNotifyEvent OnBoutonNiveauClick;

  // The built-in buttons' clicks (QvSkinListeClicsBoutons.cpp), Sender: the list. The delete
  // button without its event asks the grid to delete; the expand button has the grid expand or
  // collapse every group first; the arrows raise OnBoutonFlecheClick with -1 (up) or +1 (down),
  // then the buttons' state follows and the grid repaints.
  void CliquerBoutonInterne(TypeBoutonInterne AGenre);
  TNotifyEvent OnBoutonCleClick;
  TNotifyEvent OnBoutonCrayonClick;
  TNotifyEvent OnBoutonPlusClick;
  TNotifyEvent OnBoutonPoubelleClick;
  TNotifyEvent OnBoutonDeploiementClick;
  TNotifyEvent OnBoutonStatClick;
  TNotifyEvent OnBoutonFamillesClick;
  TNotifyEvent OnBoutonImportClick;
  std::function<void(TComponent *Sender, int ASens)> OnBoutonFlecheClick;

  // The export button's menu (QvSkinListeMenuExport.cpp). Fills ABouton's menu (made on the side
  // bar when it has none): the copy of the whole list (Ctrl+Shift+C), of the selection
  // (Ctrl+C), and under the structure spy the spreadsheet entry.
  void PreparerMenuExport(TQvFlatBoutonImage *ABouton);
  // The export button's click, before its menu opens: the copy of the selection is enabled only
  // while rows or cells are selected. Nothing while OnBoutonCSVClick is set.
  void ConstruireMenuExport();
  // The copy of the whole list: OnBoutonCSVClick when set, else the list as tab-separated text
  // on the clipboard, unless the item carries level entries.
  void CliquerExportTout();
  // The list (or its selection), rows of ANiveau (-1: all), tab-separated on the clipboard;
  // nothing for a grid without columns or rows.
  void CopierTexte(bool ASelectionSeule, int ANiveau);
  // The grid's debug export pass: the export button is shown and clicked.
  void LancerExportDebug();
  TMenuItem *GetItemExportTout() const { return FItemExportTout; }
  TMenuItem *GetItemExportSelection() const { return FItemExportSelection; }
  // Null without the structure spy.
  TMenuItem *GetItemTableur() const { return FItemTableur; }
  // Replaces the export menu's copies.
  TNotifyEvent OnBoutonCSVClick;

  // The grid's maker, the export menu's level entries (QvSkinListeNiveauxExport.cpp).
  // A list showing a descendant of TVelmoListe gives its maker here (a constructor cannot call an
  // override); the other constructor makes a plain grid.
  TQvSkinListe(TComponent *AOwner, const TFabriqueListe &ACreerListe);
  // Under the structure spy, when the first displayed column shows the first data row as a group
  // row at least two levels deep: one copy entry per level under the copy-all item, each copying
  // the displayed rows of its level (0: without the group rows, -1: all rows).
  void AjouterEntreesNiveauxExport();
  // Sort criteria, column layout and customisation, spreadsheet mode, copy and table view
  // (QvSkinListeTri.cpp, QvSkinListePersistance.cpp, QvSkinListeTableur.cpp,
  // QvSkinListeCopie.cpp).
  // The cursor of criterion 1 or 2, made for this list when missing; a cursor dropped by a lower
  // NombreTris is kept and comes back with it. Null for another number.
  TCurseurTri *GetCurseurTri(int ACritere);
  // Criterion 1 or 2 sorts by that column (the cursor made when missing); ignored otherwise.
  void SetNomColonneTri(int ACritere, const QString &ANom);
  // A grid position as it would be with the columns not scrolled; the fixed columns' unchanged.
  int GetXNonDefile(int X);
  // The adapter's objects in display order; empty without an adapter or its display index.
  std::vector<uint32_t> GetNumerosObjetsAffiches() const;
  // With two criteria: the four items "Tri %d croissant" / "Tri %d décroissant" (two items
  // "Tri %d" without an adapter), each with its triangle; tag: the criterion, negated downwards.
  void ConstruireMenuTri();
  TQvPopupMenu *GetMenuTri() const { return FMenuTri; }
  // The sort menu's item of tag ATag for the column last clicked: swaps the criteria when the
  // other one sorts that column, else applies the criterion unless it already sorts it so.
  void ChoisirMenuTri(int ATag);

  // Writes the arrangement of AFlags (StockageDispositionColonnes.h) into the store.
  void SauverColonnes(IStockageDispositionColonnes &AStockage, uint8_t AFlags);
  // Reads it back; true when the store knew at least one column. Ends scrolled to the first
  // scrollable cell.
  bool ChargerColonnes(IStockageDispositionColonnes &AStockage, uint8_t AFlags);
  // Shows "Personnalisation de la liste" through the registered dialog service; true when the
  // user confirmed (APosition then holds the dialog's). Name sets: fixed, hidden, with the colour
  // palette, cumulable. False without a registered service.
  bool PersonnaliserColonnes(const QStringList &AFixes, const QStringList &ACachees,
                             const QStringList &APalette, const QStringList &ACumulables,
                             int AOptions, bool AAvecReinitialisation, TPoint &APosition);
  // Every displayed column back to its default width, unless OnActionPersoColonne(pcParDefaut)
  // answers true.
  void ReinitialiserLargeursColonnes();
  TActionPersoColonneEvent OnActionPersoColonne;

  // Spreadsheet and statistics mode: enters it with the statistics form of the registered
  // factory (nothing without one or while the form is open); leaving closes the form and gives
  // the options back.
  void ActiverModeTableur();
  void QuitterModeTableur();
  bool EnModeTableur() const { return ModeStatistiques; }
  // Column statistics cleared (the form's figures too in the mode); then, in the mode, the form
  // refreshes.
  void ViderStatistiquesColonnes();
  void RafraichirStatistiques();
  IGestionFicheStatistiques *GetFicheStatistiques() const { return FFicheStatistiques.get(); }
  // The spreadsheet headers: painted left of and above the grid, pressed and hovered (mouse in
  // the list's client coordinates); true when the press or move was handled.
  void PeindreEntetesTableur();
  bool EnteteTableurMouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y);
  bool EnteteTableurMouseMove(TShiftState AShift, int X, int Y);
  void EnteteTableurMouseUp(TMouseButton AButton);
  // The room the headers take left of and above the grid (0 outside the mode).
  int LargeurEntetesLignes() const;
  int HauteurEntetesColonnes() const;
  // Header hover and drag (QvSkinListeSurvolTableur.cpp): the hovered header cell ((-1, -1) none,
  // (-2, -2) the corner), the pressed one, whether a header drag runs; the veil of the hovered
  // header over the grid for the pointer at (X, Y) of the list: the corner veils the rows from
  // the first scrolled one down, a column header its column, a row header its row; then both
  // cells forgotten and the veil taken off (the pointer leaving the list, a key released).
  TListCoord GetEnteteSurvole() const { return FEnteteSurvole; }
  TListCoord GetEntetePresse() const { return FEntetePresse; }
  bool GlissementEnteteEnCours() const { return FGlissementEntete; }
  void VoilerEnteteSurvole(int X, int Y);
  void OublierEntetesTableur();

  // The list, or rows of ANiveau (-1: all), tab-separated on the clipboard; the multi-list
  // service takes over when set. Nothing for a grid without columns or rows.
  void CopierListe(int ANiveau);
  // Ctrl+C (selection only) and Ctrl+Shift+C.
  void CopierParClavier(bool ASelectionSeule);
  // The table view of the selected row's record (a registered factory makes it), or brought
  // forward when open.
  void OuvrirVisuTableAff();
  void FermerVisuTableAff();
  IGestionFicheVisuTableAff *GetVisuTableAff() const { return FVisuTableAff.get(); }
  // While the table view is open, it shows the first selected row's object.
  void SuivreSelectionVisuTableAff();
  // Search in the displayed rows (QvSkinListeRecherche.cpp): a panel at the top right filters
  // the rows by a typed text, the rows that do not match taking height 0 and the group rows
  // above a match staying. Opens it with a snapshot of the rows (every group deployed first)
  // and the selection saved; false, nothing shown, when there is no data row to search.
  bool LancerRecherche();
  // Nothing while the panel is hidden. ARestaurer: with no row selected the rows saved at the
  // start are selected again, else the first selected row is brought into view.
  void FermerRecherche(bool ARestaurer);
  bool RechercheActive() const;
  // A new snapshot of the rows with the typed text and caret kept, which filters again (after a
  // sort or a reload); nothing while the panel is hidden.
  void RelancerRecherche();
  // At the top right, as wide as it may be up to the side bar's right edge.
  void PlacerPanneauRecherche();
  // Null until the first search.
  TQvSkinPanel *GetPanneauRecherche() const { return FPanneauRecherche; }
  TListeSmartSearch *GetEditRecherche() const { return FEditRecherche; }
  TQvFlatBoutonImage *GetBoutonRelancerRecherche() const { return FBoutonRelancerRecherche; }
  // The data rows selected when the search started.
  const std::vector<uint32_t> &GetSelectionRecherche() const { return FSelectionRecherche; }
  // The rows changed under the search: the relaunch button is offered while a text is typed.
  void RafraichirRecherche() override;
  void FermerRechercheParGrille(bool ARestaurer) override;

  // Fixed bottom rows and fixed right columns (QvSkinListeZonesFixes.cpp): totals under the last
  // data row and columns right of the last column, painted off-screen by their column
  // descriptors and copied beside the grid; the grid makes room for them.
  // Adds rows that follow the default height or deletes the last ones; the export button shows.
  void SetNbFixedBottomRows(int N);
  int GetNbFixedBottomRows() const { return int(FixedBottomRows.size()); }
  // 0: no title; otherwise the bottom rows show one title cell over the grid columns before
  // that index and their values from it.
  void SetColonneTitreFixedBottom(int AIndex);
  int GetColonneTitreFixedBottom() const { return PremiereColonneValeurBas; }
  // While it follows the default: the grid's zoomed default row height; else its own height,
  // zoomed, at the screen's DPI.
  int GetHauteurFixedBottomRow(int ARang) const;
  // Its own height from now on; re-lays out.
  void SetHauteurFixedBottomRow(int ARang, int AHauteur);
  // A right column showing AInfoColonne (not owned) with AFooterCellCnt cells beside the bottom
  // rows, following the default width; answers its index.
  int AjouterFixedRightCol(TAbstractInfoColonne *AInfoColonne, int AFooterCellCnt);
  int GetLargeurFixedRightCol(int ARang) const;
  void SetLargeurFixedRightCol(int ARang, int ALargeur);
  bool EstFixedRightCol(const TAbstractInfoColonne *AColonne) const;
  // Right columns without descriptor take no width.
  int GetLargeurFixedRightCols() const;
  int GetHauteurFixedBottomRows() const;
  // Every bottom row gets ColCount cells; re-lays out.
  void AjusterCellulesFixedBottomRows();
  // Every right column gets RowCount + its footer cells; the areas are painted again.
  void AjusterCellulesFixedRightCols();
  void AjusterCellulesFixes() override;
  // In the list's coordinates.
  TPoint GetOrigineFixedRightCols() const;
  TPoint GetOrigineFixedBottomRows() const;
  // The descriptor of the fixed cell under a point of the list with the cell's position (bottom
  // rows: column from the first value column, bottom row; right columns: right column, grid
  // row); null and (-1, -1) when none.
  TAbstractInfoColonne *GetFixedBottomCellEnPoint(TPoint APoint, TListCoord &ACellule);
  TAbstractInfoColonne *GetFixedRightCellEnPoint(TPoint APoint, TListCoord &ACellule);
  // Paints both areas into their bitmaps (each side at most 65535 pixels; a bitmap that cannot
  // be allocated leaves its area unpainted).
  void RedessinerZonesFixes();
  // Copies the bitmaps beside the grid; answers the y under the bottom rows (and their bar).
  int AfficherZonesFixes();
  bool ZonesFixesSales() const { return FZonesFixesSales; }
  // Own heights and widths follow a DPI change; those that follow the defaults are left alone.
  void ChangeScale(int M, int D) override;

  // Input, hints and drag wiring (QvSkinListeSaisie.cpp).
  // The hint of a grid cell: over a title the auto-size hint while the resize cursor shows,
  // else with ShowHintTitre OnHintTitre's or the column's title hint; over a data cell the
  // owner's text, a mail or link cell's text with the Ctrl-click hint, or the cell's own text,
  // shown only when it does not fit or SurForcerHint forces it.
  bool DonnerHintCellule(int ACol, int ARow, QString &AHint) override;
  // Escape closes the search. The shortcuts, on the key's press: Ctrl+A selects everything
  // (statistics mode only), Ctrl+C and Ctrl+Insert copy the selection and Ctrl+Shift+C the
  // whole list, Ctrl+F opens the search when its button is shown and enabled, Ctrl+0 and Ctrl
  // with the numeric pad's plus and minus zoom unless the zoom is locked.
  void ToucheGrilleEnfoncee(Word &AKey, TShiftState AShift) override;
  // A key's release ends the spreadsheet mode's header hover unless a header drag runs.
  void ToucheGrilleRelachee(Word &AKey, TShiftState AShift) override;
  // Where a file dragged over a point of the grid would go: its cell, the whole creation row,
  // nothing over the other title rows or outside the cells; OnFileCustomDrag may change it.
  TRect GetRectDepotFichier(TPoint APoint);
  // A file drag from another program over the grid: entering, moving (the drop rectangle is
  // veiled in the colour of AAccepte) and leaving or dropping (the veil goes).
  void FichierGlisseEntree();
  void FichierGlisseSurvol(TPoint APoint, bool AAccepte);
  void FichierGlisseFin();
  const TRect &GetDernierRectDepot() const { return FRectDepotFichier; }
  // The grid's drag events, then every control AControle owns (recursively), relayed to the
  // list's own drag handling with a control inside the list standing for the list itself.
  void CablerGlisserDeposer(TComponent *AControle);
  // Whether the list is among the control's parents.
  bool EstControleInterne(TComponent *AControle) const;
  TDrawControl *GetControleChaud() const { return FControleChaud; }
  std::function<void(TComponent *Sender, int ACol, int ARow, QString &AHint)> OnHintTitre;
  TSurForcerHintEvent SurForcerHint;
  std::function<void(TComponent *ASender, TPoint APos, int ACol, int ARow, TRect &ADragRect)>
      OnFileCustomDrag;
  // Files dragged from other programs (QvSkinListeDepotFichiers.cpp). Registered as a skinned
  // panel is (RegisterDragDrop(liste, liste)), the list hears a drag wherever it passes over it,
  // its grid and children included: only existing files count, the handlers' answers (true
  // without one) give the effect, and the drop rectangle under the pointer is veiled on the grid
  // in the colour of OnFileDragOver's answer. Sender: the list; points in its coordinates.
  HRESULT QueryInterface(const TGUID &iid, void **obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  HRESULT DragEnter(IDataObject *ADataObj, DWORD AKeyState, TPoint APoint, DWORD &AEffect) override;
  HRESULT DragOver(DWORD AKeyState, TPoint APoint, DWORD &AEffect) override;
  HRESULT DragLeave() override;
  HRESULT Drop(IDataObject *ADataObj, DWORD AKeyState, TPoint APoint, DWORD &AEffect) override;
  // The existing files of the drag in progress (or of the last one).
  const QStringList &GetFichiers() const { return FFichiersDepot; }
  TQvCustomSkinPanel::TFileDragAction OnFileDragEnter;
  TQvCustomSkinPanel::TFileDragAction OnFileDrop;
  TQvCustomSkinPanel::TFileDragOver OnFileDragOver;
  TQvCustomSkinPanel::TFileDragLeave OnFileDragLeave;

 protected:
  void Disposer() override;
  void AppliquerLibelles() override;
  // After the colour set changed (nothing here).
  virtual void JeuCouleursChange() {}
  // The reference widths follow the rows.
  void NombreLignesChange() override { OublierLargeursReference(); }
  // The free zone, the frame and the corner between the bars (QvSkinListePeinture.cpp).
  void Paint() override;
  // Input on the list's own surface (QvSkinListeSaisie.cpp): the fixed areas' drawn controls,
  // double clicks, cursors and right columns' titles; OnMouseDown, OnMouseMove and OnMouseUp
  // are raised once each, after the list's handling.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Scrolls the grid.
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void DoContextPopup(const TPoint &MousePos, bool &Handled) override;
  void WndProc(TMessage &Message) override;

 private:
  // The frame and bar around the grid, on each axis.
  int BaseLargeur() const;
  int BaseHauteur() const;
  bool BarreHVisible() const;
  // The free zone's height for a grid AC pixels wide.
  int CalculerHauteurZoneLibre(int AC) const;

  void BrancherAscenseurs();

  TQvAscenseurVListe *FAscenseurV = nullptr;
  TQvAscenseurHListe *FAscenseurH = nullptr;
  std::unique_ptr<TInfosLibelle> FLibelleExtraction;
  std::unique_ptr<TInfosLibelle> FLibelleSelection;
  std::unique_ptr<TInfosZoneLibre> FZoneLibre;
  int FLargeurAscenseurV = 0;
  int FHauteurAscenseurH = 0;
  int FHauteurZoneLibre = 0;
  bool FEnMiseAJour = false;
  // A layout was asked during the update.
  bool FDispositionDifferee = false;
  // The bars' visibility must be recomputed at the end of the update.
  bool FBarresDifferees = false;
  bool FBarreVAffichee = true;
  bool FBarreHAffichee = true;
  bool FShowHintTitre = false;
  int FNombreNiveaux = 0;
  int FValeurPersistee = 0;
  std::vector<int> FLargeursReference;

  // Level buttons and saved states (QvSkinListeNiveaux.cpp).
  struct TBackupBouton {
    TQvFlatBoutonImage *Flat;
    bool Enabled;
    bool Down;
  };
  void BoutonNiveauClick(TComponent *Sender);
  std::array<TQvSkinListeBoutonImage *, NombreSlotsNiveaux> FBoutonsNiveaux{};
  std::unique_ptr<std::vector<TBackupBouton>> FEtatsBoutons;
  std::vector<int> FValeursColonnes;
  ComPtr<IGestionExportCSVMultiListes> FGestionExportCSVMultiListes;
  TQvPopupMenu *FPopupMenu = nullptr;
  std::unique_ptr<TMenuContextuel> FMenuContextuel;
  // The export menu's items, owned by its menu.
  TMenuItem *FItemExportTout = nullptr;
  TMenuItem *FItemExportSelection = nullptr;
  TMenuItem *FItemTableur = nullptr;

  // Sort criteria, spreadsheet mode and table view.
  void AvantTriLignes() override;
  void ApresTriLignes() override;
  void OuvrirMenuTri(TPoint APointEcran) override;
  void ApresSelectionChangee() override { SuivreSelectionVisuTableAff(); }
  void EntrerModeTableur();
  void SortirModeTableur();
  void CopierParService();
  TQvPopupMenu *FMenuTri = nullptr;
  // Cursors dropped by a lower NombreTris, with whether each exists.
  std::array<TCurseurTri, 2> FCurseursGardes{};
  std::array<bool, 2> FCurseursGardesExistent{};
  // Object number to its row's own height, while a sort runs (empty: none taken).
  std::unique_ptr<std::unordered_map<uint32_t, int>> FHauteursTri;
  // The statistics source is an owned object, not a counted one: freed through Free.
  struct TLibererObjet {
    void operator()(TGenStatsObject *A) const;
  };
  std::unique_ptr<TGenStatsObject, TLibererObjet> FSourceTableur;
  ComPtr<IGestionFicheStatistiques> FFicheStatistiques;
  TListOptions FOptionsAvantTableur;
  TEdTOptions FEdTOptionsAvantTableur;
  TListCoord FEntetePresse{-1, -1};
  TListCoord FEnteteSurvole{-1, -1};
  bool FGlissementEntete = false;
  ComPtr<IGestionFicheVisuTableAff> FVisuTableAff;
  // Search in the displayed rows (QvSkinListeRecherche.cpp).
  bool PreparerRecherche();
  void CreerPanneauRecherche();
  void AppliquerResultatsRecherche(const QString &ATexte, const TSearchResults &AResultats);
  void ResultatRechercheChoisi();
  void SortieEditRecherche();
  TQvSkinPanel *FPanneauRecherche = nullptr;
  TQvFlatBoutonImage *FBoutonRelancerRecherche = nullptr;
  TListeSmartSearch *FEditRecherche = nullptr;
  std::vector<uint32_t> FSelectionRecherche;

  // Fixed bottom rows and right columns (QvSkinListeZonesFixes.cpp).
  void DessinerFixedBottomRows();
  void DessinerFixedRightCols();
  bool FZonesFixesSales = true;

  // Input, hints and drag wiring (QvSkinListeSaisie.cpp).
  // The shown drawn control of a fixed area under a point of the list (enabled only, with
  // AActifSeulement), and a point in its area's coordinates.
  TDrawControl *ControleFixeEn(TPoint APoint, bool AActifSeulement);
  TPoint PointControleFixe(TDrawControl *AControle, TPoint APoint);
  void HintSurface(THintInfo &AInfo);
  void RelaiDragOver(TComponent *Sender, TComponent *Source, int X, int Y, TDragState State,
                     bool &Accept);
  void RelaiDragDrop(TComponent *Sender, TComponent *Source, int X, int Y);
  void RelaiEndDrag(TComponent *Sender, TComponent *Target, int X, int Y);
  TDrawControl *FControleChaud = nullptr;
  TListCoord FCelluleSurvolee{-1, -1};
  TRect FRectDepotFichier{};
  // Files dragged from other programs (QvSkinListeDepotFichiers.cpp).
  QStringList FFichiersDepot;
  // The answer the veil shows.
  bool FDepotAccepte = false;
};
