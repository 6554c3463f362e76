// The selection list frame: its parts, the set-up with a content, reload, validation, deletion and
// edits through the content, the interface its container asks, and the column that shows the
// content's cells.
#include "listgrid/listeselec/QvListeSelec.h"
#include "listgrid/grille/liste/ColonnesGrille.h"

#include <algorithm>
#include <climits>

#include "controls/boutons/QvLabel.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "controls/saisies/QvComCtrls.h"
#include "core/application/I_MessageSimple.h"
#include "drawing/QvDPI.h"
#include "drawing/QvDrawControls.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "listgrid/xi/interfaceur/I_InterfaceurListe.h"
#include "platform/base/ALaSortie.h"
#include "platform/base/Exceptions.h"
#include "platform/vcl/boucle/ExtCtrls.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/standards/Listes.h"

// Shows a content's rows in a grid and lets the user choose among them by check boxes, row
// selection or both. SetContenu takes the options, hooks the content to the grid, loads the rows,
// then runs AppliquerOptions, which turns the options into grid settings; Recharger and Actualiser
// serve later changes. FCochesForcees and FDecochesForcees hold the choice; they go to the content
// as vectors, and what a load gives back is kept only when it succeeds. Columns are named by
// identifier and rows by rank, which small converters turn into grid positions.
RESOURCESTRING(QvListeSelec_RS_RegrouperPar, u"Regrouper par :");
RESOURCESTRING(QvListeSelec_RS_Nouveau, u"Nouveau");
RESOURCESTRING(QvListeSelec_RS_SuppressionRefusee, u"La sélection ne peut pas être supprimée.");
RESOURCESTRING(QvListeSelec_RS_SuppressionImpossible, u"Suppression impossible !");

namespace {

// The check column's name and identifier.
const QString NomColonneCoche = QStringLiteral("Check");
// GetIdentifiantColonne also answers -1 for a position that holds no column, so one comparison
// with this value rules out both cases. A content's column must not use it as its identifier.
constexpr int32_t IdentifiantCoche = -1;
constexpr int32_t LargeurCoche = 18;

// The content's calls take the choice as vectors they may change, so callers work on this copy and
// write it back with DepuisTableau once the call has succeeded.
std::vector<int32_t> EnTableau(const TypeEnsemble<int32_t> &AEnsemble) {
  std::vector<int32_t> r;
  for (int32_t v : AEnsemble) r.push_back(v);
  return r;
}

void DepuisTableau(TypeEnsemble<int32_t> &AEnsemble, const std::vector<int32_t> &ATableau) {
  AEnsemble.Clear();
  for (int32_t v : ATableau) AEnsemble.Add(v);
}

}  // namespace

// --- Frame ------------------------------------------------------------------------------------

TListeSelec::TListeSelec(TComponent *AOwner, ComPtr<IContainerListeSelec> AContainer)
    : TQvSkinFrame(AOwner), FContainer(std::move(AContainer)) {
  SetBounds(GetLeft(), GetTop(), 251, 304);
  SetTabStop(true);
  PanelTri = new TQvSkinPanel(this);
  PanelTri->SetParent(this);
  PanelTri->SetAlign(alTop);
  PanelTri->SetHeight(21);
  LabelPar = new TQvLabel(this);
  LabelPar->SetParent(PanelTri);
  LabelPar->SetLeft(0);
  LabelPar->SetAutoSize(true);
  LabelPar->SetTop(3);
  ComboBoxTri = new TQvComboBox(this);
  ComboBoxTri->SetParent(PanelTri);
  ComboBoxTri->SetBounds(51, 0, 60, ComboBoxTri->GetHeight());
  ComboBoxTri->OnChange = [this](TComponent *) { ComboBoxTriChange(); };
  ListeChoix = new TQvSkinListe(this);
  ListeChoix->SetParent(this);
  ListeChoix->SetAlign(alClient);
  // The grid belongs to ListeChoix; the frame keeps a pointer to it because columns, row heights
  // and the adapter are reached through the grid. DefinirColonnes below already needs it.
  FGrille = ListeChoix->GetGrille();
  ListeChoix->OnHtmlNodeMouseUp =
      [this](TComponent *, THtmlDocument *, const std::vector<THtmlBlock *> &ABlocs,
             const std::vector<THtmlInLine *> &AInlines, TMouseButton, TShiftState, int X, int Y,
             bool &) { ListeChoixHtmlNodeMouseUp(ABlocs, AInlines, X, Y); };
  ListeChoix->SurSelection = [this](TComponent *) {
    // The content hears of the new selection before the frame does its own handling. Without a
    // content neither happens, so selection changes in an empty frame go unnoticed.
    if (!FContenu) return;
    FContenu->SurNouvelleSelection(this);
    ListeChoixSurSelection();
  };
  ListeChoix->OnHtmlBeforeBrowse = [this](TComponent *, int ACol, int ARow, THtmlInLine *AHRef,
                                          bool &AExecuter) {
    ListeChoixHtmlBeforeBrowse(ACol, ARow, AHRef, AExecuter);
  };
  BrancherDefilement();
  BrancherSaisies();
  BrancherDisposition();
  ListeChoix->SetFixedCols(0);
  ListeChoix->SetFixedRows(0);
  ListeChoix->SetColCount(1);
  ListeChoix->SetRowCount(6);
  ListeChoix->SetDefaultMinColWidth(0);
  ListeChoix->SetDefaultColWidth(150);
  ListeChoix->SetEdTOptions({});
  ListeChoix->SetShowHintTitre(true);
  ListeChoix->SetAvecBoutonExportCSV(false);
  SetAlign(alNone);
  SetLibelleRegroupement(LoadResString(QvListeSelec_RS_RegrouperPar));
  FLibelleCreationCourt = LoadResString(QvListeSelec_RS_Nouveau);
  FLibelleCreationLong = FLibelleCreationCourt;
  // Needs ListeChoix, FGrille and the combo box to exist already, as it rebuilds the grid's
  // columns and measures the frame. The single column 0 takes the list's client width, or the
  // smallest column width if that is larger.
  DefinirColonnes({0}, {std::max(FLargeurMinColonne, ListeChoix->GetClientWidth())});
  ListeChoix->SetScrollBars(TScrollStyle::ssBoth);
  SetRegroupements({}, -1, nullptr);
}

TListeSelec::~TListeSelec() {
  // The scrolling and layout hooks are taken off before the reference to the container is let go.
  DebrancherDefilement();
  DebrancherDisposition();
  FContainer = nullptr;
}

HRESULT TListeSelec::QueryInterface(const TGUID &iid, void **obj) {
  // The frame's own interface table is asked first; what it does not know goes to the skinnable
  // base.
  if (QueryInterfaceTable<TListeSelec, IListeSelec>(this, iid, obj) == S_OK) return S_OK;
  return TSkinnableDelegue::QueryInterface(iid, obj);
}

void TListeSelec::SetOptions(const TypeOptionsListeSelec &AOptions) {
  FOptions = AOptions;
  FOptionsDefinies = true;
  static constexpr TypeOptionListeSelec ActionsLigne[] = {
      olsModification, olsBoutonCrayon, olsBoutonPoubelle, olsSuppression,
      olsToucheSuppr,  olsLectureSeule, olsBoutonsFleches};
  // True when at least one option acts on a row as such, which gives row selection a meaning apart
  // from the checks.
  bool action = false;
  for (TypeOptionListeSelec o : ActionsLigne) action = action || FOptions.Contains(o);
  // With check boxes and deletion, for instance, the checked rows are the choice and the selected
  // rows are what gets deleted, so GetLignesSelectionnees then reads the row selection. With check
  // boxes and multiple selection only, no row action is present: the flag is false and multiple
  // selection is removed below.
  FSelectionSeparee = FOptions.Contains(olsAvecCoches) && action;
  // Check boxes alone: the choice is made by checking, rows are not selected.
  if (FOptions.Contains(olsAvecCoches) && !action) {
    FOptions.Include(olsSansSelectionLigne);
    FOptions.Exclude(olsMultiSelection);
  }
}

bool TListeSelec::SetContenu(TContenuSelec *AContenu, const TypeOptionsListeSelec &AOptions) {
  // Another content's rows are other rows: its checks and selection mean nothing to this one.
  const bool autreContenu = FContenu != AContenu;
  // Set before the columns are looked at, because CreerColonnes and the branch that drops the
  // check column both read the new options.
  SetOptions(AOptions);
  // Done while the previous content is still attached and its columns still exist; both may be
  // gone a few lines further.
  if (FContenu) SauverDisposition();
  if (FContenu && FContenu != AContenu) {
    FGrille->Colonnes().SupprimerColonnes();
    FContenu = nullptr;
    // Once the content is gone: the captions refreshed meanwhile would take its providers again.
    OublierContenu();
    CreerColonnes();
  } else if (!FOptions.Contains(olsAvecCoches) && ListeChoix->GetColonneParNom(NomColonneCoche)) {
    // Options without check boxes: the column made for earlier ones goes, or every identifier
    // would read one grid column off.
    FGrille->Colonnes().SupprimerColonnes();
    CreerColonnes();
    ListeChoix->SetFixedCols(FColonnesFixesSup);
  }
  FContenu = AContenu;
  // A null content is a valid way to detach: the columns have been rebuilt above, nothing is
  // loaded, and the caller gets false.
  if (!FContenu) return false;
  ComPtr<IInterfaceurListe> interfaceur;
  FContenu->GetInterfaceurListe(interfaceur);
  FGrille->SetInterfaceurListe(interfaceur);
  ListeChoix->SetFixedRows(int(FHauteursTitres.size()));
  FContenu->Initialiser(this);
  // This first sort request passes no list, as the rows are not loaded yet. AppliquerOptions asks
  // again with the frame once they are.
  if (FOptions.Contains(olsTriActif)) FContenu->Trier(nullptr, FColonneTri1, FColonneTri2);
  // The same content starts from the choice already made, another one from nothing. Charger
  // receives both vectors by reference and may replace what they hold.
  std::vector<int32_t> coches = autreContenu ? std::vector<int32_t>{} : EnTableau(FCochesForcees);
  std::vector<int32_t> decoches =
      autreContenu ? std::vector<int32_t>{} : EnTableau(FDecochesForcees);
  // A copy, so that a failed load leaves FNbLignes as it was. Charger returns true for failure:
  // SetContenu then gives up before any option is applied.
  int32_t nombre = FNbLignes;
  if (FContenu->Charger(this, coches, decoches, nombre, false)) return false;
  FNbLignes = nombre;
  if (autreContenu) {
    // Emptied quietly, as the options applied below select what the new content chose.
    TNotifyEvent selection = std::move(ListeChoix->SurSelection);
    // A moved-from function has an unspecified state, so it is emptied explicitly; otherwise
    // ViderSelection could still raise the event.
    ListeChoix->SurSelection = nullptr;
    ListeChoix->ViderSelection();
    ListeChoix->SurSelection = std::move(selection);
    ViderCellulesSelectionnees();
  }
  // Stored before AppliquerOptions, whose call to Actualiser rebuilds the row selection from
  // FCochesForcees when there are no check boxes.
  DepuisTableau(FCochesForcees, coches);
  DepuisTableau(FDecochesForcees, decoches);
  AppliquerOptions();
  AppliquerTriSurListe();
  return true;
}

TContenuSelec *TListeSelec::RetirerContenu() {
  // The pointer is handed back to the caller and nothing is freed here. The grid loses its adapter
  // first, so it no longer reads through the content being removed.
  TContenuSelec *ancien = FContenu;
  FGrille->SetInterfaceurListe(nullptr);
  FContenu = nullptr;
  return ancien;
}

int32_t TListeSelec::LargeurColonne(int32_t AIdentifiant) const {
  // The width as declared, before DPI scaling and without its sign; an unknown identifier gives 0.
  auto it = FLargeursDeclarees.find(AIdentifiant);
  const int32_t declaree = it == FLargeursDeclarees.end() ? 0 : it->second;
  return std::abs(declaree);
}

void TListeSelec::DefinirColonnes(const std::vector<int32_t> &AColonnes,
                                  const std::vector<int32_t> &ALargeurs,
                                  const std::vector<int32_t> &AMasquees,
                                  const QStringList &ATitres) {
  // The layout is saved while the old columns are still there to be read. Before the first
  // complete load there is none worth keeping.
  if (FCharge) SauverDisposition();
  FColonnes = AColonnes;
  DepuisTableau(FColonnesMasquees, AMasquees);
  FColonnesMasqueesSauvegarde = FColonnesMasquees;
  // Displayed columns keep the order of AColonnes without the hidden ones: columns 4, 5, 7 with 5
  // hidden give 4, 7. GetColonneGrille counts positions in this list.
  FColonnesAffichees.clear();
  for (int32_t c : AColonnes)
    if (!FColonnesMasquees.Contains(c)) FColonnesAffichees.push_back(c);
  FLargeursDeclarees.clear();
  FLargeursCourantes.clear();
  FNomsColonnes.clear();
  const QString classe = NomClasseCadre();
  int32_t dernierePositive = -1;
  for (size_t i = 0; i < AColonnes.size(); ++i) {
    // A column without a matching width gets 0, which the test below leaves alone. With a smallest
    // width of 20, -5 becomes -20 and 5 becomes 20.
    int32_t largeur = i < ALargeurs.size() ? ALargeurs[i] : 0;
    // A width below the smallest one in magnitude is raised to it, keeping its kind.
    if (largeur != 0 && std::abs(largeur) < FLargeurMinColonne)
      largeur = largeur < 0 ? -FLargeurMinColonne : FLargeurMinColonne;
    FLargeursDeclarees[AColonnes[i]] = largeur;
    // Declared widths stay unscaled and current widths are in the screen's pixels; the sign is
    // carried by both. Mixing the two maps would scale a width twice or not at all.
    FLargeursCourantes[AColonnes[i]] = MettreALEchelleDPI(largeur, GetCurrentPPI());
    // Without titles the name is built from the frame's class name and the identifier, ending in
    // "_4" for column 4. The sort criteria are found again by this name after a rebuild.
    FNomsColonnes[AColonnes[i]] = !ATitres.isEmpty() && i < size_t(ATitres.size())
                                      ? ATitres[int(i)]
                                      : classe + u'_' + QString::number(AColonnes[i]);
    if (largeur > 0) dernierePositive = AColonnes[i];
  }
  // The last column with a positive width takes up what is missing to reach the frame's minimum
  // width. For a minimum of 300 and a wished width of 260, it gains 40. This comes after the loop
  // because GetLargeurSouhaitee adds up the current widths just filled in.
  if (dernierePositive >= 0) {
    const int32_t manque = GetConstraints().GetMinWidth() - GetLargeurSouhaitee();
    if (manque > 0) FLargeursCourantes[dernierePositive] += manque;
  }
  // The result is kept until the end: the columns must be rebuilt and the rows shown again before
  // SurChangementTri reports it.
  const int32_t changements = ReplacerTrisMasques();
  SansEvenementsTri([this] {
    // The criteria are kept by column name across the rebuild.
    const QString tri1 = ListeChoix->GetNomColonneTri(1);
    const QString tri2 = ListeChoix->GetNomColonneTri(2);
    FGrille->Colonnes().SupprimerColonnes();
    CreerColonnes();
    if (!tri1.isEmpty()) ListeChoix->SetNomColonneTri(1, tri1);
    if (!tri2.isEmpty()) ListeChoix->SetNomColonneTri(2, tri2);
  });
  // Until the first AppliquerOptions has finished there are no rows to refresh, so only the
  // frame's width follows the columns.
  if (!FCharge) {
    SetWidth(GetLargeurSouhaitee());
    return;
  }
  if (FOptions.Contains(olsAvecCoches)) AjouterColonneCoche();
  Actualiser();
  ChargerDisposition();
  if (AvecTri()) {
    AppliquerTriSurListe();
    SurChangementTri(changements);
  }
}

void TListeSelec::CreerColonnes() {
  // Hidden columns are created too and then marked as not displayed, so each identifier of
  // FColonnes has a grid column.
  for (int32_t id : FColonnes) {
    auto it = FNomsColonnes.find(id);
    const QString nom = it != FNomsColonnes.end() ? it->second : QString::number(id);
    // A declared width of 0 still yields a column of the smallest width. The maximum is taken
    // before scaling, as both values are unscaled.
    const int32_t largeur = std::max(FLargeurMinColonne, LargeurColonne(id));
    const bool editable =
        std::find(FColonnesEditables.begin(), FColonnesEditables.end(), id) !=
            FColonnesEditables.end() ||
        std::find(FChaineCreation.begin(), FChaineCreation.end(), id) != FChaineCreation.end();
    auto *c = new TInfoColonneListeSelec(
        this, nom, id, MettreALEchelleDPI(largeur, GetCurrentPPI()), QString(), editable);
    FGrille->Colonnes().InscrireColonne(c);
    if (FColonnesMasquees.Contains(id)) FGrille->Colonnes().SetColonneAffichee(c->Numero, false);
  }
  // The constructor creates columns too, before a caller can give options; the check column waits
  // until they have been set.
  if (FOptionsDefinies && FOptions.Contains(olsAvecCoches)) AjouterColonneCoche();
}

void TListeSelec::AjouterColonneCoche() {
  ListeChoix->SetFixedCols(FColonnesFixesSup + 1);
  // The method can be called repeatedly: an existing check column is kept and only the number of
  // fixed columns is set again.
  if (ListeChoix->GetColonneParNom(NomColonneCoche)) return;
  auto *c = new TInfoColonneListeSelec(this, NomColonneCoche, IdentifiantCoche,
                                       MettreALEchelleDPI(LargeurCoche, GetCurrentPPI()));
  c->SetEditable(true);
  FGrille->Colonnes().InscrireColonne(c);
  // A new column is registered after the others, while the converters expect it at the left, so it
  // is moved to position 1, positions being counted from 1 here.
  FGrille->Colonnes().DeplacerColonne(c->Numero, 1);
  // The content's columns are then lined up behind it in the order of FColonnes: for 4 and 7, the
  // check column is at 1, column 4 at 2 and column 7 at 3. The cast skips grid columns that are
  // not the frame's own.
  int position = 2;
  for (int32_t id : FColonnes) {
    for (TAbstractInfoColonne *x : FGrille->GetColonnesParCreation()->Items())
      if (auto *s = dynamic_cast<TInfoColonneListeSelec *>(x); s && s->GetIdentifiant() == id)
        FGrille->Colonnes().DeplacerColonne(s->Numero, position++);
  }
  ListeChoix->SetFixedCols(FColonnesFixesSup + 1);
}

void TListeSelec::AppliquerOptions() {
  if (FOptions.Contains(olsAvecCoches)) {
    AjouterColonneCoche();
    // Records the state each row has at this point; rows without a check box get no entry.
    FEtatsInitiaux.clear();
    for (int32_t r = 0; r < FNbLignes; ++r)
      if (FContenu->AvecCoche(r)) FEtatsInitiaux[r] = FContenu->GetEtatCoche(this, r);
  }
  // Sorting needs a first column. Dropping the option here also spares the later Trier call a
  // negative column.
  if (FColonneTri1 < 0) FOptions.Exclude(olsTriActif);
  AppliquerTotaux();
  ListeChoix->SetAvecBoutonsFleches(FOptions.Contains(olsBoutonsFleches));
  if (FOptions.Contains(olsBoutonsFleches)) {
    ListeChoix->OnBoutonFlecheClick = [this](TComponent *, int ASens) { BoutonFlecheClick(ASens); };
    ListeChoix->SurUpdateEtatBoutonsFleches = [this](TComponent *, bool &ABas, bool &AHaut) {
      EtatBoutonsFleches(ABas, AHaut);
    };
  } else {
    ListeChoix->OnBoutonFlecheClick = nullptr;
    ListeChoix->SurUpdateEtatBoutonsFleches = nullptr;
  }
  if (FOptions.Contains(olsLiensHtml)) ListeChoix->SurRequeteSelectionBloc = [](TComponent *) {};
  if (!FOptions.Contains(olsSansBoutonRecherche)) ListeChoix->SetAvecBoutonRecherche(true);
  // The set is rebuilt from empty, so editing options from an earlier content do not linger; only
  // AvecSelectionFixedCol is carried over from the list.
  TEdTOptions ed;
  if (ListeChoix->GetEdTOptions().Contains(AvecSelectionFixedCol))
    ed.Include(AvecSelectionFixedCol);
  if (FOptions.Contains(olsMultiSelection)) ed.Include(AvecMultiSelec);
  // Check boxes keep the list's general editing off even when modification is asked for; the check
  // column is made editable on its own.
  if (FOptions.Contains(olsModification) && !FOptions.Contains(olsAvecCoches))
    ed.Include(AvecModification);
  if (FOptions.Contains(olsSuppression)) ed.Include(AvecSuppression);
  if (FOptions.Contains(olsGlisserDeposer)) ed.Include(AvecDragDrop);
  if (FOptions.Contains(olsAvecCreation)) ed.Include(AvecCreation);
  ListeChoix->SetEdTOptions(ed);
  if (FOptions.Contains(olsSelectionCellules)) {
    TListOptions o = ListeChoix->GetOptions();
    o.Include(goCellSelect);
    ListeChoix->SetOptions(o);
    ListeChoix->OnSelectKind = [this](TComponent *, int ACol, TypeCellSelectKind &AKind, int ARow) {
      ListeChoixSelectKind(ACol, AKind, ARow);
    };
  }
  AppliquerTraitsVerticaux();
  // The list is emptied of data rows before the number of fixed rows changes; Actualiser puts the
  // FNbLignes rows back.
  ListeChoix->SetNbLignes(0, 2, 0);
  const int titres = int(FHauteursTitres.size());
  // The creation row is the last fixed row, just under the titles. With two titles there are three
  // fixed rows: grid row 2 has rank -1, the creation rank, and grid row 3 is data rank 0.
  if (FOptions.Contains(olsAvecCreation)) {
    FGrille->SetLibelleCreationCourt(FLibelleCreationCourt);
    FGrille->SetLibelleCreationLong(FLibelleCreationLong);
    ListeChoix->SetFixedRows(titres + 1);
  } else {
    ListeChoix->SetFixedRows(titres);
  }
  ListeChoix->SetPremiereColonneFixe(FOptions.Contains(olsAvecCoches));
  ListeChoix->SetAvecBoutonCrayon(FOptions.Contains(olsBoutonCrayon));
  ListeChoix->SetAvecBoutonPoubelle(FOptions.Contains(olsBoutonPoubelle));
  // Cleared first because options can be applied several times on the same list; a handler from
  // earlier options would otherwise stay connected.
  ListeChoix->OnBoutonCrayonClick = nullptr;
  if (FOptions.Contains(olsBoutonCrayon))
    ListeChoix->OnBoutonCrayonClick = [this](TComponent *) { BoutonCrayonClick(); };
  ListeChoix->OnBoutonPoubelleClick = nullptr;
  if (FOptions.Contains(olsBoutonPoubelle))
    ListeChoix->OnBoutonPoubelleClick = [this](TComponent *) { BoutonPoubelleClick(); };
  if (FOptions.Contains(olsLargeursLibres)) ListeChoix->SetScrollBars(TScrollStyle::ssBoth);
  Actualiser();
  ListeChoix->SetShowHintTitre(true);
  if (FOptions.Contains(olsSansAscenseurs)) ListeChoix->SetScrollBars(TScrollStyle::ssNone);
  TListOptions taille = ListeChoix->GetOptions();
  taille.Include(goColSizing);
  if (FOptions.Contains(olsColonnesPersonnalisables)) {
    taille.Include(goColMoving);
    ListeChoix->SurAutoriserDeplacementColonne = [this](TComponent *, int ACol, int APos) {
      return ListeChoixSurAutoriserDeplacementColonne(ACol, APos);
    };
  }
  ListeChoix->SetOptions(taille);
  // The declared widths are applied only when ChargerDisposition returns false, so a restored
  // layout is not overwritten. The bounds test passes over identifiers that have no grid position.
  if (!ChargerDisposition() && FOptions.Contains(olsLargeursLibres)) {
    for (int32_t id : FColonnesAffichees)
      if (const int c = GetColonneGrille(id); c >= 0 && c < ListeChoix->GetColCount())
        ListeChoix->SetColWidth(
            c, std::abs(MettreALEchelleDPI(GetLargeurDeclaree(id), GetCurrentPPI())));
  }
  if (FOptions.Contains(olsTriActif)) FContenu->Trier(this, FColonneTri1, FColonneTri2);
  if (FStockageDisposition) Actualiser();
  // Translates the chain of identifiers into grid column numbers. A hidden column has position -1
  // and is passed over instead of being used as an index; the list is closed by a 0.
  if (!FChaineCreation.empty()) {
    std::vector<int> &ordre = FGrille->OrdreCreation();
    ordre.clear();
    for (int32_t id : FChaineCreation) {
      const int col = GetColonneGrille(id);
      if (TAbstractInfoColonne *c = FGrille->GetColonnesAffichees()->Count() > col && col >= 0
                                        ? (*FGrille->GetColonnesAffichees())[col]
                                        : nullptr)
        ordre.push_back(c->Numero);
    }
    ordre.push_back(0);
  }
  for (TInfosLibelle *l : {ListeChoix->GetLibelleExtraction(), ListeChoix->GetLibelleSelection()})
    if (l) l->SetAutosize(true);
  MettreAJourBoutons();
  // From here DefinirColonnes saves and restores the layout and refreshes the list. The content is
  // told last, when the frame is completely set up.
  FCharge = true;
  FContenu->ApresInitialisation(this);
}

void TListeSelec::Actualiser(int32_t AHauteurMin) {
  // Marks the refresh as running while rows, selection and sizes change; it is lowered before the
  // list moves to the selection.
  FActualisation = true;
  PanelTri->SetVisible(ComboBoxTri->GetItems()->GetCount() > 0);
  ListeChoix->SetLibelleCreationCourt(FLibelleCreationCourt);
  ListeChoix->SetLibelleCreationLong(FLibelleCreationLong);
  ListeChoix->SetNbLignes(FNbLignes, 2, 0);
  if (FNbLignes > 0 && FOptions.Contains(olsHauteurLignesAuto)) AjusterHauteursLignes();
  if (!FOptions.Contains(olsAvecCoches)) {
    // Set directly on the list, its selection event detached: the choice is what it shows, not
    // what it reads back halfway.
    const std::vector<int32_t> choisis = EnTableau(FCochesForcees);
    // Ranks count from 0 and the list's selected rows from 1, so rank 0 is selected as row 1.
    // Ranks outside the loaded rows are passed over, since the forced choice may name rows that
    // are no longer there.
    TNotifyEvent selection = std::move(ListeChoix->SurSelection);
    ListeChoix->SurSelection = nullptr;
    ListeChoix->ViderSelection();
    for (int32_t r : choisis)
      if (r >= 0 && r < FNbLignes) ListeChoix->AjouterLigneSelection(uint32_t(r + 1));
    ListeChoix->SurSelection = std::move(selection);
  }
  AppliquerHauteursTitres();
  AppliquerTraitsVerticaux();
  const int32_t largeur = std::min(FLargeurMaximale, GetLargeurSouhaitee());
  int32_t hauteur = AHauteurMin > 0 ? AHauteurMin : GetHauteurSouhaitee();
  // The minimum is applied first and the maximum last, so the maximum wins if they conflict: a
  // minimum of 450 with a maximum of 400 gives 400.
  hauteur = std::min(FHauteurMaximale, std::max(FHauteurMinimale, hauteur));
  // A container receives the wished size and decides what to do with it. Without one the frame
  // sizes itself: only its width when aligned left, nothing when it fills its parent, both
  // otherwise.
  if (FContainer) {
    FContainer->SurTailleSouhaitee(this, largeur, hauteur);
  } else if (GetAlign() == alLeft) {
    SetWidth(largeur);
  } else if (GetAlign() != alClient) {
    SetBounds(GetLeft(), GetTop(), largeur, hauteur);
  }
  // Comes after the sizing above, because the columns share the width the frame really has and not
  // the one it wished for.
  if (!FOptions.Contains(olsLargeursLibres)) RepartirLargeurs(GetWidth());
  FActualisation = false;
  ListeChoix->AllerALaSelection();
  ListeChoix->Invalidate();
}

void TListeSelec::AppliquerTraitsVerticaux() {
  TListOptions o = ListeChoix->GetOptions();
  if (FOptions.Contains(olsSansTraitsVerticaux)) {
    o.Exclude(goFixedVertLine);
    o.Exclude(goVertLine);
  } else {
    o.Include(goFixedVertLine);
    o.Include(goVertLine);
  }
  ListeChoix->SetOptions(o);
}

int32_t TListeSelec::GetLargeurSouhaitee() {
  int32_t colonnes = 0;
  // Negative widths count by their magnitude. Hidden columns are absent from the list, so they add
  // nothing.
  for (int32_t id : FColonnesAffichees) {
    const int32_t c = GetColonneGrille(id);
    if (c >= 0) colonnes += std::abs(GetLargeurCourante(id));
  }
  int32_t l = colonnes + LargeurHorsColonnes();
  // The grouping box must stay fully visible, so its right edge is a lower limit on the width.
  if (ComboBoxTri->GetItems()->GetCount() > 0)
    l = std::max(l, ComboBoxTri->GetLeft() + ComboBoxTri->GetWidth());
  return l;
}

int32_t TListeSelec::GetHauteurSouhaitee() {
  const int32_t panneau = ComboBoxTri->GetItems()->GetCount() > 0 ? PanelTri->GetHeight() : 0;
  int32_t h = panneau + ListeChoix->GetHauteurTotale();
  const int fixes = ListeChoix->GetFixedRows();
  if (FNbLignesMaxVisibles != std::numeric_limits<int32_t>::max()) {
    // The rows past the visible maximum go with their vertical line's width.
    const TListOptions o = ListeChoix->GetOptions();
    const int trait = o.Contains(goVertLine) ? ListeChoix->GetListLineWidth() : 0;
    // Starts from the full height and takes off the rows past the limit. With 1 fixed row, 10 data
    // rows and 5 visible at most, grid rows 6 to 10 are subtracted.
    for (int r = fixes + std::max(0, FNbLignesMaxVisibles); r < ListeChoix->GetRowCount(); ++r)
      h -= FGrille->HauteurLigne(r) + trait;
  }
  // Computed once and then kept, so later calls reuse it; SetHauteurMinimale(0) makes the next
  // call compute it again. With rows of 18, a line of 1 and 3 minimum rows, the rows count for 57,
  // plus the panel, the fixed rows and a horizontal scroll bar if there is one.
  if (FHauteurMinimale == 0) {
    int32_t titres = 0;
    for (int r = 0; r < fixes; ++r) titres += FGrille->HauteurLigne(r);
    const TScrollStyle barres = ListeChoix->GetScrollBars();
    FHauteurMinimale = (ListeChoix->GetDefaultRowHeight() + ListeChoix->GetListLineWidth()) *
                           FNbLignesMinVisibles +
                       panneau + titres +
                       (barres == TScrollStyle::ssHorizontal || barres == TScrollStyle::ssBoth
                            ? ListeChoix->GetHauteurAscenseurH()
                            : 0);
  }
  return std::max(h, FHauteurMinimale);
}

void TListeSelec::DefinirColonnesEditables(const std::vector<int32_t> &AEditables,
                                           const std::vector<int32_t> &AChaineCreation) {
  // Both lists are stored for CreerColonnes, which reads them at each rebuild, and existing
  // columns are switched on at once. AppliquerOptions turns the creation chain into the grid's
  // entry order.
  FColonnesEditables = AEditables;
  FChaineCreation = AChaineCreation;
  for (TAbstractInfoColonne *x : FGrille->GetColonnesParCreation()->Items())
    if (auto *s = dynamic_cast<TInfoColonneListeSelec *>(x)) {
      const int32_t id = s->GetIdentifiant();
      if (std::find(AEditables.begin(), AEditables.end(), id) != AEditables.end() ||
          std::find(AChaineCreation.begin(), AChaineCreation.end(), id) != AChaineCreation.end())
        s->SetEditable(true);
    }
}

void TListeSelec::DefinirLignesTitre(const std::vector<double> &AHauteurs) {
  FHauteursTitres = AHauteurs;
  // The creation row is added to the titles: two titles, a creation row and 10 data rows make 3
  // fixed rows and 13 rows in all.
  const int fixes = int(AHauteurs.size()) + (FOptions.Contains(olsAvecCreation) ? 1 : 0);
  ListeChoix->SetFixedRows(fixes);
  ListeChoix->SetRowCount(fixes + FNbLignes);
}

void TListeSelec::SetHauteurMinimale(int32_t AValeur) {
  FHauteurMinimale = AValeur;
  // The frame grows at once if it is too low, but is not shrunk when the minimum goes down.
  if (GetHeight() < AValeur) SetHeight(AValeur);
}

void TListeSelec::SetRegroupements(const QStringList &AChoix, int32_t AIndex,
                                   std::function<void(TListeSelec *, int32_t)> ACallback) {
  FSurRegroupement = std::move(ACallback);
  ComboBoxTri->GetItems()->Clear();
  ComboBoxTri->SetItemIndex(0);
  for (const QString &c : AChoix) ComboBoxTri->GetItems()->Add(c);
  // An index outside the choices leaves the box with nothing selected. The width is measured
  // afterwards, once the items are in, and an empty list hides the whole panel.
  ComboBoxTri->SetItemIndex(AIndex >= 0 && AIndex < AChoix.size() ? AIndex : -1);
  ComboBoxTri->SetWidth(ComboBoxTri->LargeurIdeale());
  PanelTri->SetVisible(ComboBoxTri->GetItems()->GetCount() > 0);
}

void TListeSelec::SetLibelleRegroupement(const QString &ALibelle) {
  LabelPar->SetCaption(ALibelle);
  // The label sizes itself to its caption, so the box can only be placed after the caption is set.
  ComboBoxTri->SetLeft(LabelPar->GetLeft() + LabelPar->GetWidth() +
                       MettreALEchelleDPI(3, GetCurrentPPI()));
}

void TListeSelec::ComboBoxTriChange() {
  // The content is called on both sides of the owner's callback, which does the regrouping; the
  // refresh comes last so that it shows the result. The callback runs even without a content.
  if (FContenu) FContenu->AvantRegroupement(this);
  if (FSurRegroupement) FSurRegroupement(this, ComboBoxTri->GetItemIndex());
  if (FContenu) FContenu->ApresRegroupement(this);
  Actualiser();
  ListeChoix->Invalidate();
}

void TListeSelec::SetAvecBoutonExportCSV(bool AValeur) {
  ListeChoix->SetAvecBoutonExportCSV(AValeur);
}

void TListeSelec::SetLibellesCreation(const QString &ACourt, const QString &ALong) {
  // Only stored here; the list receives both captions at the next Actualiser.
  FLibelleCreationCourt = ACourt;
  FLibelleCreationLong = ALong;
}

bool TListeSelec::Rafraichir(bool AConserverSelection) {
  return Recharger(AConserverSelection);
}

bool TListeSelec::Recharger(bool AConserverSelection, const std::vector<int32_t> &ACochesAjoutees,
                            const std::vector<int32_t> &ADecochesAjoutees) {
  if (!FContenu) return false;
  // The rows to add are joined to the current choice in temporary vectors, and the content decides
  // what remains of them. The members change only after a successful load.
  std::vector<int32_t> coches = TDynArray::Concat(EnTableau(FCochesForcees), ACochesAjoutees);
  std::vector<int32_t> decoches = TDynArray::Concat(EnTableau(FDecochesForcees), ADecochesAjoutees);
  RafraichirControlesParesseux();
  if (!AConserverSelection) {
    ListeChoix->ViderSelection();
    FCellulesSelectionnees.Clear();
  }
  int32_t nombre = FNbLignes;
  // On failure the row count and the forced sets stay as they were, and neither the container nor
  // the display is told of a change.
  if (FContenu->Charger(this, coches, decoches, nombre, AConserverSelection)) return false;
  FNbLignes = nombre;
  DepuisTableau(FCochesForcees, coches);
  DepuisTableau(FDecochesForcees, decoches);
  NotifierChangementSelection();
  Actualiser();
  return true;
}

void TListeSelec::Valider() {
  if (!FContenu) return;
  // 3 is what the container receives when ValiderChoix returns true, or when an exception leaves
  // the method before another value is set.
  int resultat = 3;
  // Runs on leaving the method, so each path past this point notifies the container exactly once,
  // after any refresh. It refers to resultat, which must therefore be declared before it. With no
  // content the method has already returned and nothing is sent.
  const auto notifier = ALaSortie([this, &resultat] {
    if (FContainer && !FOptions.Contains(olsSansNotifierContainer))
      FContainer->SurValidation(this, resultat);
  });
  std::vector<int32_t> coches = EnTableau(FCochesForcees);
  std::vector<int32_t> decoches = EnTableau(FDecochesForcees);
  if (!FContenu->ValiderChoix(this, coches, decoches)) {
    // When ValiderChoix returns false the rows are loaded again: 2 reports that this load failed,
    // 0 that it succeeded and the list now shows the new rows.
    int32_t nombre = FNbLignes;
    if (FContenu->Charger(this, coches, decoches, nombre, false)) {
      resultat = 2;
    } else {
      resultat = 0;
      FNbLignes = nombre;
      DepuisTableau(FCochesForcees, coches);
      DepuisTableau(FDecochesForcees, decoches);
      Actualiser();
    }
  }
}

void TListeSelec::AjusterNbLignesVisibles() {
  int fixes = 0;
  for (int i = 0; i < ListeChoix->GetFixedRows(); ++i) fixes += FGrille->HauteurLigne(i);
  const TScrollStyle barres = ListeChoix->GetScrollBars();
  if (barres == TScrollStyle::ssHorizontal || barres == TScrollStyle::ssBoth)
    fixes += ListeChoix->GetHauteurAscenseurH() - 1;
  const int pas = ListeChoix->GetDefaultRowHeight() + ListeChoix->GetListLineWidth();
  // With a height of 304, fixed parts of 40 and a step of 19, 13 rows fit. At least 2 are kept,
  // and the inner maximum prevents a division by zero. Both limits receive the value, which pins
  // the number of visible rows.
  const int n = std::max(2, (ListeChoix->GetHeight() - fixes) / std::max(1, pas));
  FNbLignesMaxVisibles = n;
  FNbLignesMinVisibles = n;
}

std::vector<int32_t> TListeSelec::RangsSelectionnes() {
  std::vector<int32_t> r;
  // The list counts its selected rows from 1.
  for (int i = 1; i <= ListeChoix->GetNbLignesSelectionnees(); ++i)
    r.push_back(int32_t(ListeChoix->GetLigneSelectionnee(i)) - 1);
  return r;
}

void TListeSelec::NotifierChangementSelection() {
  // The buttons follow the selection even when the options keep the container from being told.
  MettreAJourBoutons();
  if (FContainer && !FOptions.Contains(olsSansNotifierContainer))
    FContainer->SurChangementSelection(this);
}

void TListeSelec::ListeChoixHtmlNodeMouseUp(const std::vector<THtmlBlock *> &ABlocs,
                                            const std::vector<THtmlInLine *> &AInlines, int X,
                                            int Y) {
  if (!FContenu || !FOptions.Contains(olsLiensHtml)) return;
  const TListCoord c = ListeChoix->GetCelluleEnPoint(X, Y);
  if (c.X < 0 || c.Y < 0) return;
  // The rank is negative in the fixed rows; -1 passes the test below when the list has a creation
  // row, so a click there reaches the content.
  const int32_t rang = c.Y - ListeChoix->GetFixedRows();
  const int32_t colonne = GetIdentifiantColonne(c.X);
  // Titles and the check column (or no column) hold no links of the content's.
  if (EstRangHorsDonnees(rang) || colonne == IdentifiantCoche) return;
  FContenu->SurClicHtml(this, colonne, rang, ABlocs, AInlines);
}

int32_t TListeSelec::GetLigneGrille(int32_t ARang) const {
  // Inverse of subtracting the fixed rows: with three of them, rank 0 is grid row 3 and the
  // creation rank -1 is grid row 2.
  return ARang + ListeChoix->GetFixedRows();
}

int32_t TListeSelec::GetColonneGrille(int32_t AIdentifiant) const {
  const bool coche = FOptions.Contains(olsAvecCoches);
  if (AIdentifiant == IdentifiantCoche) return coche ? 0 : -1;
  // With check boxes and displayed columns 4 and 7, identifier 7 gives grid column 2; without
  // check boxes it gives 1. A hidden or unknown column gives -1, which callers must test before
  // using it.
  auto it = std::find(FColonnesAffichees.begin(), FColonnesAffichees.end(), AIdentifiant);
  if (it == FColonnesAffichees.end()) return -1;
  return int32_t(it - FColonnesAffichees.begin()) + (coche ? 1 : 0);
}

int32_t TListeSelec::GetIdentifiantColonne(int32_t AColonneGrille) const {
  const bool coche = FOptions.Contains(olsAvecCoches);
  if (coche && AColonneGrille == 0) return IdentifiantCoche;
  // Reverses GetColonneGrille: with check boxes and displayed columns 4 and 7, grid column 2 gives
  // 7.
  const int32_t p = AColonneGrille - (coche ? 1 : 0);
  return p >= 0 && p < int32_t(FColonnesAffichees.size()) ? FColonnesAffichees[size_t(p)] : -1;
}

bool TListeSelec::EstRangCreation(int32_t ARang) const {
  return ARang == -1 && FOptions.Contains(olsAvecCreation);
}

bool TListeSelec::EstRangHorsDonnees(int32_t ARang) const {
  // Tests the low side only: titles are out, and rank -1 is out unless it is the creation row.
  // Ranks at or beyond FNbLignes also give false.
  return ARang < -1 || (ARang == -1 && !FOptions.Contains(olsAvecCreation));
}

// --- IListeSelec ------------------------------------------------------------------------------

void TListeSelec::GetLignesSelectionnees(std::vector<int32_t> &ALignes) {
  // Where rows are selected apart from the checks, the answer is the highlighted rows; otherwise
  // the checked rows are the selection.
  if (FSelectionSeparee)
    ALignes = RangsSelectionnes();
  else
    GetLignesCochees(ALignes);
}

void TListeSelec::GetLignesSelectionnables(std::vector<int32_t> &ALignes) {
  ALignes.clear();
  if (!FContenu || FColonnesAffichees.empty()) return;
  // The column of the cell last asked to be selected; a position not chosen yet counts from the
  // end.
  const int32_t id = IdentifiantALaPosition(FPositionColonneCourante);
  if (id < 0) return;
  for (int32_t r = 0; r < FNbLignes; ++r)
    if (FContenu->EstSelectionnable(this, r, id)) ALignes.push_back(r);
}

void TListeSelec::GetElementsSelectionnes(TypeEnsemble<int32_t> &AEnsemble) {
  AEnsemble = FCochesForcees;
}

void TListeSelec::GetElementsDeselectionnes(TypeEnsemble<int32_t> &AEnsemble) {
  AEnsemble = FDecochesForcees;
}

void TListeSelec::GetCellulesSelectionnees(TypeListe<TypeCoordListeSelec> &ACellules) {
  ACellules = FCellulesSelectionnees;
}

void TListeSelec::SetLignesSelectionnees(const std::vector<int32_t> &ALignes) {
  // Without a selection apart from the checks the call has no effect, because the choice is then
  // held by the forced sets.
  if (!FSelectionSeparee) return;
  ListeChoix->ViderSelection();
  for (int32_t l : ALignes)
    if (l > 0) ListeChoix->AjouterLigneSelection(uint32_t(l));
}

bool TListeSelec::PeutValider() {
  // The mandatory choice and read-only tests come first, so olsSansControleValidation cannot lift
  // them; it only spares the question to the content. A frame without a content that passes both
  // may validate.
  if (FOptions.Contains(olsChoixObligatoire) && !AuMoinsUnChoix()) return false;
  if (FOptions.Contains(olsLectureSeule)) return false;
  if (FOptions.Contains(olsSansControleValidation) || !FContenu) return true;
  return FContenu->AutoriserValidation(this, EnTableau(FCochesForcees),
                                       EnTableau(FDecochesForcees));
}
