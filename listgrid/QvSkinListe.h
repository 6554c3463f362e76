// The skinned list forms place wherever records are listed: the grid's owner completed with its
// published surface (each property read and written on the grid, with the list's own rules where
// it adds one), its built-in buttons' visibility and state, its update batch and the layout of the
// grid and its two bars.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/vcl/controles/Defilement.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/saisie/Saisie.h"

class TAbstractInfoColonne;
class TQvFlatBoutonImage;
class TQvSkinListeBoutonImage;
class TQvScrollBar;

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

// The zoom buttons' shared hint (HTML).
DECLARE_RESOURCESTRING(QvSkinListe_RS_HintZoom);

// While true, the CSV export and import buttons stay hidden whatever the lists ask (a dialog
// clears it while it makes its list). Main thread only.
extern bool MasquerBoutonsCSV;

// Gives the move-down and move-up buttons' states instead of the list's own rule.
using TFlechesEvent =
    std::function<void(TComponent *Sender, bool &ABasEnabled, bool &AHautEnabled)>;

// Translates a bar's pixel positions into the grid's first visible row or column, so that rows of
// different heights and hidden rows scroll smoothly and the thumb reflects the real extent.
class TQvAscenseurListe {
 public:
  TQvAscenseurListe(TQvCustomSkinListe *AListe, TQvScrollBar *ABarre);
  virtual ~TQvAscenseurListe() = default;
  TQvScrollBar *GetBarre() const { return FBarre; }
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
  virtual int Trait() const = 0;
  TVelmoListe *Grille() const;

 private:
  // An item with its line; nothing for an item of size 0.
  int Cumul(int ARang) const;
  int Decalage(int ARang) const;
  void Haut(int &APosition);
  void Bas(int &APosition);

  TQvCustomSkinListe *FListe;
  TQvScrollBar *FBarre;
};

// The side bar: scrolls the rows.
class TQvAscenseurVListe final : public TQvAscenseurListe {
 public:
  using TQvAscenseurListe::TQvAscenseurListe;
  int TailleElement(int ARang) const override;
  void DefinirPremierVisible(int ARang) override;

 protected:
  int NombreFixes() const override;
  int Nombre() const override;
  int PremierVisible() const override;
  int TailleClient() const override;
  int Trait() const override;
};

// The bottom bar: scrolls the columns.
class TQvAscenseurHListe final : public TQvAscenseurListe {
 public:
  using TQvAscenseurListe::TQvAscenseurListe;
  int TailleElement(int ARang) const override;
  void DefinirPremierVisible(int ARang) override;

 protected:
  int NombreFixes() const override;
  int Nombre() const override;
  int PremierVisible() const override;
  int TailleClient() const override;
  int Trait() const override;
};

class TQvSkinListe : public TQvCustomSkinListe {
 public:
  explicit TQvSkinListe(TComponent *AOwner);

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
  bool GetAvecBoutonSansCumul() const { return FAvecBoutonSansCumul; }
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

  // The bars (QvSkinListeAscenseurs.cpp).
  TQvAscenseurVListe &GetAscenseurV() { return *FAscenseurV; }
  TQvAscenseurHListe &GetAscenseurH() { return *FAscenseurH; }
  // Both bars' ranges and positions, the zoom buttons' state.
  void MettreAJourBarres() override;
  // A drag of either bar starts and ends (Sender: the bar).
  TNotifyEvent OnBeginScroll;
  TNotifyEvent OnEndScroll;

  // Layout and sizing (QvSkinListeDisposition.cpp).
  // Starts an update batch: true when this call started it (the flag is not a counter).
  virtual bool BeginUpdate();
  // Ends the batch: a layout asked during it runs once now; the buttons' state follows.
  virtual void EndUpdate();
  bool EnMiseAJour() const { return FEnMiseAJour; }
  // During an update only notes that a layout is pending.
  void Realigner() override;
  // N rows of the default height with their lines, and the horizontal bar when shown.
  int GetHauteurPourLignes(int N) const;
  // Every row with its line, the frame and the horizontal bar.
  int GetHauteurTotale() const;
  // Every column with its line and the frame and vertical bar.
  int GetLargeurTotaleColonnes() const;
  // The width column ANumero may take so that all columns fill the control.
  int GetLargeurDisponibleColonne(int ANumero) const;
  // Spreads the client width over the columns in proportion to their reference widths.
  void AjusterLargeursColonnes();
  // Forgets the reference widths (a row count change does).
  void OublierLargeursReference() { FLargeursReference.clear(); }

  // The side bar's level buttons and the buttons' states kept during a search
  // (QvSkinListeNiveaux.cpp).
  // Whether the built-in button of that kind was made.
  bool BoutonExiste(TypeBoutonInterne AGenre) const { return FBoutons[AGenre] != nullptr; }
  // One button per level, level 1 in slot N - 1 down to level N in slot 0; the no-grouping
  // button of slot 9 goes with them.
  void CreerBoutonsNiveaux();
  // Shows or hides the no-grouping button (made on first showing; nothing without levels).
  void SetBoutonSansCumul(bool AVisible);
  // Slot 0..9; null when empty.
  TQvSkinListeBoutonImage *GetBoutonNiveau(int ASlot) const;
  // Disables the search, customisation, add, expand, statistics, families and arrow buttons and
  // every level button, keeping their enabled and down states; RestaurerEtatBoutons gives them
  // back exactly.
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

 protected:
  void Disposer() override;

 private:
  // The frame and bar around the grid, on each axis.
  int BaseLargeur() const;
  int BaseHauteur() const;

  void BrancherAscenseurs();

  std::array<TQvFlatBoutonImage *, NombreBoutonsInternes> FBoutons{};
  std::unique_ptr<TQvAscenseurVListe> FAscenseurV;
  std::unique_ptr<TQvAscenseurHListe> FAscenseurH;
  int FLargeurAscenseurV = 0;
  int FHauteurAscenseurH = 0;
  bool FEnMiseAJour = false;
  // A layout was asked during the update.
  bool FDispositionDifferee = false;
  bool FBarreVAffichee = true;
  bool FBarreHAffichee = true;
  bool FShowHintTitre = false;
  bool FAvecBoutonSansCumul = false;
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
  std::array<TQvSkinListeBoutonImage *, 10> FBoutonsNiveaux{};
  std::unique_ptr<std::vector<TBackupBouton>> FEtatsBoutons;
};
