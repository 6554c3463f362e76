// The selection list's layout around its columns: the columns' names and declared widths, the
// list's column events (moves, resizes, computed widths, the reset to the defaults), the bin and
// pencil buttons' states, the grouping combo's width and the frame's own resize and showing.
#include <algorithm>
#include <cstdlib>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "controls/boutons/QvLabel.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "controls/saisies/QvComCtrls.h"
#include "core/objets/ObjetInterfacable.h"
#include "drawing/QvDPI.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/listeselec/QvListeSelec.h"
#include "listgrid/skinliste/QvSkinListe.h"

// Keeps the frame's record of column order and widths in step with the grid's. BrancherDisposition
// ties the list's events to the handlers, and DebrancherDisposition must cut them before the
// frame's fields go. Declared widths are unscaled and current ones are scaled to the DPI; a
// negative declared width bars the user from resizing the column. After a user's change the
// handlers update the frame's record, tell SurColonnesChangees and save through SauverDisposition.
QString TListeSelec::NomClasseCadre() const {
  QString nom = NomClasseObjet(typeid(*this));
  // The name as its unit declares it, whatever namespace holds the class.
  const qsizetype fin = nom.lastIndexOf(QStringLiteral("::"));
  if (fin >= 0) nom.remove(0, fin + 2);
  return nom;
}

// An undeclared column gives 0, which SurAutoriserChangerTailleColonne accepts as resizable.
int32_t TListeSelec::GetLargeurDeclaree(int32_t AIdentifiant) const {
  auto it = FLargeursDeclarees.find(AIdentifiant);
  return it == FLargeursDeclarees.end() ? 0 : it->second;
}

QString TListeSelec::GetNomColonne(int32_t AIdentifiant) const {
  auto it = FNomsColonnes.find(AIdentifiant);
  return it == FNomsColonnes.end() ? QString() : it->second;
}

// Replaces the previous columns. A negative line count becomes 0, which GetColonneTitreBas takes
// as having no totals.
void TListeSelec::SetTotaux(const std::vector<int32_t> &AColonnes, int32_t ANbLignes) {
  FColonnesTotaux.Clear();
  for (int32_t c : AColonnes) FColonnesTotaux.Add(c);
  FNbLignesTotaux = std::max(0, ANbLignes);
}

void TListeSelec::SetColonnesRegroupement(const std::vector<int32_t> &AColonnes) {
  FColonnesRegroupement = AColonnes;
}

void TListeSelec::SetStockageDisposition(std::shared_ptr<IStockageDispositionColonnes> AStockage) {
  FStockageDisposition = std::move(AStockage);
}

// Looks for the first displayed column that carries a total. Failing that, it gives the first
// column after the check column: 1 with checks, 0 without.
int32_t TListeSelec::GetColonneTitreBas() const {
  if (FNbLignesTotaux <= 0) return 0;
  for (int32_t id : FColonnesAffichees)
    if (FColonnesTotaux.Contains(id)) return GetColonneGrille(id);
  return FOptions.Contains(olsAvecCoches) ? 1 : 0;
}

// While no search is active, any rank counts as displayed and the grid is not asked.
bool TListeSelec::EstRangAffiche(int32_t ARang) const {
  return !ListeChoix->RechercheActive() || !ListeChoix->EstLigneMasquee(GetLigneGrille(ARang));
}

// Only widens, and never past the list's right edge: with an ideal of 200, a list 300 wide and the
// combo at 150, the limit is 150. A combo of 120 grows to 150, one of 160 stays.
void TListeSelec::ElargirComboTri() {
  const int ideale = ComboBoxTri->LargeurIdeale();
  if (ComboBoxTri->GetWidth() >= ideale) return;
  const int largeur = std::min(ideale, ListeChoix->GetWidth() - ComboBoxTri->GetLeft());
  if (largeur > ComboBoxTri->GetWidth()) ComboBoxTri->SetWidth(largeur);
}

// The bin needs a selected rank, the pencil at least one editable cell among the selected ranks.
// The search stops at the first such cell, since its worst case visits each displayed column of
// each selected rank.
void TListeSelec::MettreAJourBoutons() {
  std::vector<int32_t> rangs;
  GetLignesSelectionnees(rangs);
  if (FOptions.Contains(olsBoutonPoubelle) && ListeChoix->GetAvecBoutonPoubelle())
    ListeChoix->GetBoutonInterne(bPoubelle)->SetEnabled(!rangs.empty());
  if (FOptions.Contains(olsBoutonCrayon) && ListeChoix->GetAvecBoutonCrayon()) {
    bool modifiable = false;
    for (int32_t r : rangs) {
      for (int32_t id : FColonnesAffichees)
        if (EstCelluleModifiable(id, r)) {
          modifiable = true;
          break;
        }
      if (modifiable) break;
    }
    ListeChoix->GetBoutonInterne(bCrayon)->SetEnabled(modifiable);
  }
  ElargirComboTri();
}

// Runs the action with both sort handlers detached, so a sort it sets on the list does not come
// back to the frame as a user's sort.
void TListeSelec::SansEvenementsTri(const std::function<void()> &AAction) {
  auto tri = std::move(ListeChoix->SurTrierColonnes);
  auto autoriser = std::move(ListeChoix->SurAutoriserTri);
  // Cleared explicitly, because a handler that has been moved from is not guaranteed to be empty.
  ListeChoix->SurTrierColonnes = nullptr;
  ListeChoix->SurAutoriserTri = nullptr;
  // Given back whatever happens, or the list would stop telling the frame of its sorts.
  struct TRetour {
    TQvSkinListe *Liste;
    decltype(tri) &Tri;
    decltype(autoriser) &Autoriser;
    ~TRetour() {
      Liste->SurTrierColonnes = std::move(Tri);
      Liste->SurAutoriserTri = std::move(Autoriser);
    }
  } retour{ListeChoix, tri, autoriser};
  AAction();
}

// The handlers capture this frame, hence DebrancherDisposition. Call it once: a second call would
// chain the resize handler onto itself and widen the combo twice per resize.
void TListeSelec::BrancherDisposition() {
  OnPostInitSkinData = [this](TComponent *) { QvSkinFramePostInitSkinData(); };
  ListeChoix->SurTrierColonnes = [this](TComponent *, const std::vector<int> &ACriteres) {
    int32_t drapeaux = 0;
    // Criterion 1 sets bit 2, criterion 2 sets bit 4, and others add nothing: {1, 0, 2} gives 6.
    for (int k : ACriteres) drapeaux |= k == 1 ? 2 : k == 2 ? 4 : 0;
    SurChangementTri(drapeaux);
  };
  ListeChoix->SurAutoriserTri = [this](TComponent *, int X, int Y, const QString &ANom,
                                       bool &AAccepte) {
    ListeChoixSurAutoriserTri(X, Y, ANom, AAccepte);
  };
  ListeChoix->SurAfficherInfos = [this](TComponent *) { ListeChoixSurAfficherInfos(); };
  ListeChoix->OnColumnMoved = [this](TComponent *, int ADe, int AVers) {
    ListeChoixColumnMoved(ADe, AVers);
  };
  ListeChoix->OnColWidthsChanged = [this](TComponent *) { ListeChoixColWidthsChanged(); };
  ListeChoix->SurAutoriserChangerTailleColonne = [this](TComponent *, int ACol, bool &AAccepte) {
    SurAutoriserChangerTailleColonne(ACol, AAccepte);
  };
  ListeChoix->OnCalcColWidth = [this](TComponent *, int ACol, int &ALargeur, bool &AAccepte) {
    ListeChoixCalcColWidth(ACol, ALargeur, AAccepte);
  };
  ListeChoix->OnActionPersoColonne = [this](TComponent *, TypeActionPersoColonne AAction) {
    return ListeChoixActionPersoColonne(AAction);
  };
  // After the lazy controls' own handling of the list's resize.
  TNotifyEvent avant = std::move(ListeChoix->OnResize);
  ListeChoix->OnResize = [this, avant = std::move(avant)](TComponent *Sender) {
    if (avant) avant(Sender);
    ElargirComboTri();
  };
}

void TListeSelec::DebrancherDisposition() {
  if (!ListeChoix) return;
  // The list outlives the frame's own fields while the frame is freed.
  ListeChoix->SurTrierColonnes = nullptr;
  ListeChoix->SurAutoriserTri = nullptr;
  ListeChoix->SurAfficherInfos = nullptr;
  ListeChoix->OnColumnMoved = nullptr;
  ListeChoix->OnColWidthsChanged = nullptr;
  ListeChoix->SurAutoriserChangerTailleColonne = nullptr;
  ListeChoix->OnCalcColWidth = nullptr;
  ListeChoix->OnActionPersoColonne = nullptr;
  ListeChoix->OnResize = nullptr;
}

// Computed from the label's actual place and width, so it must run after the label has its final
// size.
void TListeSelec::QvSkinFramePostInitSkinData() {
  ComboBoxTri->SetLeft(LabelPar->GetLeft() + LabelPar->GetWidth() +
                       MettreALEchelleDPI(3, GetCurrentPPI()));
}

void TListeSelec::DoShowingChanged() {
  TQvSkinFrame::DoShowingChanged();
  // Widths are spread only once the options are known, since they decide whether the columns share
  // the frame's width or keep their own.
  if (FOptionsDefinies && !FOptions.Contains(olsLargeursLibres)) RepartirLargeurs(GetWidth());
}

void TListeSelec::ListeChoixColumnMoved(int AFromIndex, int AToIndex) {
  if (AFromIndex == AToIndex || !FCharge) return;
  // Must come first: the order given to SurOrdreColonnes below is read from FColonnesAffichees.
  RelireColonnes();
  if (SurOrdreColonnes) {
    // Bounded on both sides: a persisted value of -1 gives no column, and 5 with three displayed
    // columns gives those three.
    const size_t v = size_t(std::max(0, ListeChoix->GetValeurPersistee()));
    const std::vector<int32_t> premieres(
        FColonnesAffichees.begin(),
        FColonnesAffichees.begin() + std::ptrdiff_t(std::min(v, FColonnesAffichees.size())));
    SurOrdreColonnes(this, premieres);
  }
  Resize();
  AppliquerTriSurListe();
  if (SurColonnesChangees) SurColonnesChangees(this);
  SauverDisposition();
}

void TListeSelec::ListeChoixColWidthsChanged() {
  // Only the user's drag of a column border: the widths the frame spreads itself come back here
  // too.
  if (FGrille->GetEtatSouris() != 2 || FColonnesAffichees.empty()) return;
  // Detached because SetColWidth below would raise this same event again.
  TNotifyEvent garde = std::move(ListeChoix->OnColWidthsChanged);
  ListeChoix->OnColWidthsChanged = nullptr;
  struct TRetour {
    TListeSelec *Cadre;
    TNotifyEvent &Garde;
    ~TRetour() {
      // Saving in the destructor makes it follow the last width change and the SurColonnesChangees
      // call, on each way out, while the handler is still detached.
      Cadre->SauverDisposition();
      Cadre->ListeChoix->OnColWidthsChanged = std::move(Garde);
    }
  } retour{this, garde};
  int64_t avant = 0;
  // Current widths can be negative, so totals use absolute values.
  for (int32_t id : FColonnesAffichees) avant += std::abs(GetLargeurCourante(id));
  const bool libres = FOptions.Contains(olsLargeursLibres);
  const int32_t derniere = FColonnesAffichees.back();
  int64_t autres = 0;
  for (int32_t id : FColonnesAffichees) {
    // With shared widths the last column absorbs the change. From 100, 100, 100, dragging the
    // first to 150 makes the others 250 and leaves 50 for the last; dragging it to 190 would leave
    // 10, so the last gets 20 and the layout is refreshed.
    if (id == derniere && !libres) continue;
    const int c = GetColonneGrille(id);
    // A negative current width is kept as it is, not replaced by the grid's figure.
    if (c >= 0 && GetLargeurCourante(id) >= 0) FLargeursCourantes[id] = FGrille->LargeurColonne(c);
    autres += std::abs(GetLargeurCourante(id));
  }
  if (libres) {
    Actualiser();
  } else {
    const int c = GetColonneGrille(derniere);
    const int32_t largeur = c >= 0 ? FGrille->LargeurColonne(c) : 0;
    int64_t reste = avant - autres;
    const bool etroite = reste < std::min(20, largeur);
    // The last column takes what the others left it, never less than a grip's width.
    if (etroite) reste = 20;
    FLargeursCourantes[derniere] = int32_t(reste);
    if (c >= 0 && c < ListeChoix->GetColCount()) ListeChoix->SetColWidth(c, int32_t(reste));
    if (etroite) Actualiser();
  }
  if (SurColonnesChangees) SurColonnesChangees(this);
}

void TListeSelec::ListeChoixCalcColWidth(int ACol, int &, bool &AAccept) {
  const int32_t id = GetIdentifiantColonne(ACol);
  // A column without an identifier, such as the check column, keeps the answer the list came with.
  if (FContenu && id >= 0) AAccept = FContenu->AccepterLargeurCalculee(id);
}

// Two separate cases: after the dialog the frame reads the list's columns again; for the defaults
// it restores the declared widths itself, and only then returns false.
bool TListeSelec::ListeChoixActionPersoColonne(TypeActionPersoColonne AAction) {
  if (AAction == pcApresModale && FCharge) {
    // The dialog changed the list's columns: the frame's own view of them follows, or its
    // identifiers would read other grid columns.
    RelireColonnes(FOptions.Contains(olsColonnesPersonnalisables));
    Resize();
    AppliquerTriSurListe();
    if (SurColonnesChangees) SurColonnesChangees(this);
    SauverDisposition();
  }
  if (!FOptions.Contains(olsColonnesPersonnalisables) || AAction != pcParDefaut) return true;
  // Covers hidden columns too, and keeps the sign of each declared width; the grid, below,
  // receives absolute values for displayed columns.
  for (const auto &[id, declaree] : FLargeursDeclarees)
    FLargeursCourantes[id] = MettreALEchelleDPI(declaree, GetCurrentPPI());
  for (int32_t id : FColonnesAffichees)
    if (const int c = GetColonneGrille(id); c >= 0 && c < ListeChoix->GetColCount())
      ListeChoix->SetColWidth(
          c, std::abs(MettreALEchelleDPI(GetLargeurDeclaree(id), GetCurrentPPI())));
  return false;
}

void TListeSelec::SurAutoriserChangerTailleColonne(int ACol, bool &AAccept) {
  const int32_t id = GetIdentifiantColonne(ACol);
  const bool affichee = id >= 0 && std::find(FColonnesAffichees.begin(), FColonnesAffichees.end(),
                                             id) != FColonnesAffichees.end();
  // Can only withdraw the list's consent, never grant it: the column must also be displayed and
  // its declared width not negative.
  AAccept = AAccept && affichee && GetLargeurDeclaree(id) >= 0;
}
