// The skinned list's column arrangement written into a layout store and read back (order,
// widths, visibility, allowed and editable flags, sort criteria, the free integer, grouping
// levels, as the flags choose), the customisation dialog "Personnalisation de la liste" and the
// reset of the widths.
#include <algorithm>
#include <cmath>

#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/grille/liste/LiaisonGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/fiches/Fiches.h"

namespace {

// One column met while loading: it sorts by rank, then by number.
struct TypeRangVisibilite {
  int FNumero = 0;
  // Starts as the column's current position, counted from 1, and is replaced by the stored rank if
  // there is one.
  int FRang = 0;
  bool FVisibilite = false;
  friend bool operator<(const TypeRangVisibilite &a, const TypeRangVisibilite &b) {
    return a.FRang != b.FRang ? a.FRang < b.FRang : a.FNumero < b.FNumero;
  }
};

}  // namespace

// One service shared by all lists of the program. Until something is assigned to it,
// PersonnaliserColonnes returns false.
TServicePersonnalisationColonnes &ServicePersonnalisationColonnes() {
  static TServicePersonnalisationColonnes service;
  return service;
}

// Writes one group of values per column, under the column's name, for hidden columns as well as
// displayed ones. The flags must match those given to ChargerColonnes for a value to come back.
void TQvSkinListe::SauverColonnes(IStockageDispositionColonnes &AStockage, uint8_t AFlags) {
  TVelmoListe *g = GetGrille();
  const int dpi = g->GetCurrentPPI();
  AStockage.DebuterEcriture(dpi);
  // Must come before the loop, which reads each column's Largeur.
  g->Colonnes().SynchroniserLargeurs();
  // Widths are stored only if the user can resize columns; loading applies the same condition.
  const bool largeurs = (AFlags & pdcLargeurs) && g->GetOptions().Contains(goColSizing);
  IInterfaceurListe *adaptateur = g->GetInterfaceurListe();
  const TypeSensTri sens = adaptateur ? adaptateur->GetSensTri() : TypeSensTri{};
  TTableInfoColonneOrdonnee *ordre = g->GetColonnesOrdonnees();
  for (int i = 0; i < ordre->Count(); ++i) {
    TAbstractInfoColonne *c = (*ordre)[i];
    if (largeurs) {
      AStockage.EcrireLargeur(c->Nom, c->Largeur);
      // The width in millimetres does not depend on the screen: 96 pixels at 96 dpi are 25.4 mm,
      // stored as 25.
      AStockage.EcrireLargeurMM(c->Nom, static_cast<int>(std::lround(c->Largeur * 25.4 / dpi)));
    }
    // Ranks count from 1. They are not written when the columns come from an instantiator.
    if ((AFlags & pdcOrdre) && !g->Liaison().GetInstanciateurColonnes())
      AStockage.EcrireRang(c->Nom, i + 1);
    if (AFlags & pdcVisibilite)
      AStockage.EcrireVisible(c->Nom, g->GetColonnesAffichees()->IndexOf(c) >= 0);
    if (AFlags & pdcAutorisee) AStockage.EcrireAutorisee(c->Nom, c->Autorisee);
    if (AFlags & pdcEditable) AStockage.EcrireEditable(c->Nom, c->Editable());
    if (AFlags & pdcTris) {
      // A criterion of 0 or less means that the column is not sorted. The direction comes from the
      // adapter, and without one it is ascending; the store receives only -1 or 1.
      const int critere = CritereTriDeColonne(c->Numero);
      int s = 1;
      if (critere > 0 && adaptateur) s = critere == 1 ? sens.Sens1 : sens.Sens2;
      AStockage.EcrireTri(c->Nom, critere > 0, s < 0 ? -1 : 1, adaptateur != nullptr, critere);
    }
  }
  if (AFlags & pdcValeur) AStockage.EcrireValeurPersistee(GetValeurPersistee());
  if (AFlags & pdcNiveaux) AStockage.EcrireNiveaux(GetNombreNiveaux(), GetNiveauCourant());
}

// Reads the columns' properties first, then the sort, then applies order and visibility, and last
// the free integer and the levels. Values missing from the store mostly leave the current state in
// place. Returns true if the store knows at least one column, even if no flag made use of it.
bool TQvSkinListe::ChargerColonnes(IStockageDispositionColonnes &AStockage, uint8_t AFlags) {
  TVelmoListe *g = GetGrille();
  const bool debut = BeginUpdate();
  bool connue = false;
  // Whatever happens, the grid goes back to its first scrollable cell and the update ends.
  struct TFin {
    TQvSkinListe *Liste;
    // Tells whether this call opened the update; inside a caller's update, the caller ends it.
    bool Debut;
    ~TFin() {
      Liste->GetGrille()->InitialiserHautGauche();
      if (Debut) Liste->EndUpdate();
    }
  } fin{this, debut};

  const int dpi = g->GetCurrentPPI();
  const bool largeurs = (AFlags & pdcLargeurs) && g->GetOptions().Contains(goColSizing);
  TTableInfoColonneOrdonnee *ordre = g->GetColonnesOrdonnees();
  std::vector<TypeRangVisibilite> entrees;
  for (int p = 1; p <= ordre->Count(); ++p) {
    TAbstractInfoColonne *c = (*ordre)[p - 1];
    if (!c) break;
    if (largeurs) {
      int largeur = 0;
      if (AStockage.LireLargeur(c->Nom, dpi, largeur)) {
        c->Largeur = largeur;
        c->SetLargeurLuePersistance();
      }
      int mm = 0;
      if (AStockage.LireLargeurMM(c->Nom, mm)) c->LargeurMM = mm;
    }
    bool b = false;
    if ((AFlags & pdcAutorisee) && AStockage.LireAutorisee(c->Nom, b)) c->Autorisee = b;
    if ((AFlags & pdcEditable) && AStockage.LireEditable(c->Nom, b)) c->SetEditable(b);
    // The current rank and visibility serve as defaults, so a column unknown to the store stays
    // near its place.
    TypeRangVisibilite e{c->Numero, p, g->GetColonnesAffichees()->IndexOf(c) >= 0};
    int rang = 0;
    if ((AFlags & pdcOrdre) && AStockage.LireRang(c->Nom, rang)) e.FRang = rang;
    if ((AFlags & pdcVisibilite) && AStockage.LireVisible(c->Nom, b)) e.FVisibilite = b;
    entrees.push_back(e);
    // A single known column is enough to accept the stored order below.
    if (AStockage.ContientColonne(c->Nom)) connue = true;
  }

  if (AFlags & pdcTris) {
    std::array<int, 2> sensGardes{1, 1};
    std::array<QString, 2> nomsGardes;
    std::array<QString, 2> noms;
    // Keeps the present criteria before they are cleared, as a fallback for those the store does
    // not mention.
    for (int k = 1; k <= 2; ++k) {
      if (k <= NombreTris()) {
        const TCurseurTri &c = CriteresTri()[size_t(k - 1)];
        if (c.FNumeroColonne > 0) {
          sensGardes[size_t(k - 1)] = c.FSensTri;
          nomsGardes[size_t(k - 1)] = GetNomColonneTri(k);
        }
      }
    }
    // Read before the clear, which would lose the number of criteria.
    const int avant = NombreTris();
    CriteresTri().clear();
    FCurseursGardesExistent = {};
    int triees = 0;
    bool sensLus = false;
    TypeSensTri sensAdaptateur;
    for (TypeRangVisibilite &e : entrees) {
      const TAbstractInfoColonne *c = g->Colonnes().GetColonneParNumero(e.FNumero);
      if (!c || c->Nom.isEmpty()) continue;
      int critere = 0;
      int sens = 1;
      bool sensTrouve = false;
      // Only criteria 1 and 2 exist; any other value is skipped, which also protects the
      // two-element arrays indexed below.
      if (!AStockage.LireTri(c->Nom, critere, sens, sensTrouve) || critere < 1 || critere > 2)
        continue;
      // A sorted column is forced to be displayed, even if the store says hidden.
      e.FVisibilite = true;
      // Counts criteria and not columns: if two columns claim the same one, the last read wins and
      // the count stays at 1.
      if (noms[size_t(critere - 1)].isEmpty()) ++triees;
      noms[size_t(critere - 1)] = c->Nom;
      if (sensTrouve) {
        sensGardes[size_t(critere - 1)] = sens;
        sensLus = true;
      }
    }
    // The number of criteria never drops on loading: with 2 before and 1 stored, there are still
    // 2, and the second is filled by the fallbacks below.
    SetNombreTris(std::max(triees, avant));
    if (NombreTris() > 0) {
      // The callbacks are set aside while the criteria are filled, so that the application does
      // not react to a half-built sort, and are put back afterwards.
      const auto surTrier = std::move(SurTrierColonnes);
      const auto surAutoriser = std::move(SurAutoriserTri);
      SurTrierColonnes = nullptr;
      SurAutoriserTri = nullptr;
      for (int k = 1; k <= NombreTris(); ++k) {
        QString nom = noms[size_t(k - 1)];
        // A store that says nothing of criterion k leaves it on its column; only a criterion
        // without one takes the k-th displayed column.
        if (nom.isEmpty() && g->Colonnes().GetNumeroColonneParNom(nomsGardes[size_t(k - 1)]) > 0)
          nom = nomsGardes[size_t(k - 1)];
        if (nom.isEmpty()) {
          const TTableInfoColonneOrdonnee *affichees = g->GetColonnesAffichees();
          if (k <= affichees->Count()) nom = (*affichees)[k - 1]->Nom;
        }
        TCurseurTri &cur = CriteresTri()[size_t(k - 1)];
        const int numero = g->Colonnes().GetNumeroColonneParNom(nom);
        // A name that matches no column leaves the criterion on 0, meaning no column.
        cur.FNumeroColonne = std::max(0, numero);
        cur.FSensTri = sensGardes[size_t(k - 1)] < 0 ? -1 : 1;
        (k == 1 ? sensAdaptateur.Sens1 : sensAdaptateur.Sens2) = static_cast<int8_t>(cur.FSensTri);
      }
      SurTrierColonnes = surTrier;
      SurAutoriserTri = surAutoriser;
      // The adapter's own directions are left alone unless the store supplied at least one.
      if (sensLus)
        if (IInterfaceurListe *a = g->GetInterfaceurListe()) a->SetSensTri(sensAdaptateur);
    }
  }

  if ((AFlags & pdcOrdre) && connue) {
    // Equal ranks are settled by column number. If columns 1 and 3 have stored ranks 2 and 1, and
    // column 2 has none and keeps its position 2, the order becomes 3, 1, 2.
    std::stable_sort(entrees.begin(), entrees.end());
    std::vector<std::pair<QString, bool>> liste;
    for (const TypeRangVisibilite &e : entrees)
      if (const TAbstractInfoColonne *c = g->Colonnes().GetColonneParNumero(e.FNumero))
        liste.emplace_back(c->Nom, e.FVisibilite);
    g->Liaison().ChargerColonnes(liste);
  } else {
    // Without the order, the shown state read (or forced by a sort) still applies.
    for (const TypeRangVisibilite &e : entrees) {
      const TAbstractInfoColonne *c = g->Colonnes().GetColonneParNumero(e.FNumero);
      if (c && e.FVisibilite != (g->GetColonnesAffichees()->IndexOf(c) >= 0))
        SetColonneVisible(c->Nom, e.FVisibilite);
    }
  }
  MettreAJourColonnes();

  // A store that knows none of the columns changes neither the free integer nor the levels.
  if (connue) {
    int valeur = 0;
    if ((AFlags & pdcValeur) && AStockage.LireValeurPersistee(valeur)) SetValeurPersistee(valeur);
    int nombre = 0, courant = 0;
    // For a known store, levels not requested or not found count as 0, so the list returns to
    // having no level.
    if (!(AFlags & pdcNiveaux) || !AStockage.LireNiveaux(nombre, courant)) nombre = courant = 0;
    SetNombreNiveaux(nombre);
    SetNiveauCourant(courant);
  }
  return connue;
}

// Describes every column to a modal dialog and applies the arrangement it returns. Returns false
// without touching the columns' order when no dialog is available or the user cancels; APosition
// is updated only on acceptance. The pcAvantModale event is sent first in every case,
// pcApresModale only after acceptance.
bool TQvSkinListe::PersonnaliserColonnes(const QStringList &AFixes, const QStringList &ACachees,
                                         const QStringList &APalette,
                                         const QStringList &ACumulables, int AOptions,
                                         bool AAvecReinitialisation, TPoint &APosition) {
  if (OnActionPersoColonne) OnActionPersoColonne(this, pcAvantModale);
  const TServicePersonnalisationColonnes &service = ServicePersonnalisationColonnes();
  if (!service) return false;
  TComponent *fiche = GetParentForm(this);
  std::unique_ptr<IDialoguePersonnalisationColonnes> dialogue = service(fiche);
  if (!dialogue) return false;
  TVelmoListe *g = GetGrille();
  TParametresPersonnalisation p;
  TTableInfoColonneOrdonnee *ordre = g->GetColonnesOrdonnees();
  for (int i = 0; i < ordre->Count(); ++i) {
    TAbstractInfoColonne *c = (*ordre)[i];
    QString libelle;
    // Prefixes the column's title with its group titles, from level 0 down to the first level
    // where no group contains it. Groups Client and Adresse over a column Ville give "Client >
    // Adresse > Ville".
    for (int niveau = 0;; ++niveau) {
      const auto &groupes = g->Colonnes().GetGroupesColonnes();
      const auto groupe =
          std::find_if(groupes.begin(), groupes.end(), [&](const TGroupeColonne &G) {
            return G.Row == niveau && G.NomsColonnes.Contains(c->Nom);
          });
      if (groupe == groupes.end()) break;
      libelle += groupe->Titre + QStringLiteral(" > ");
      // With two or more fixed rows, only the first level's title is used.
      if (g->GetFixedRows() >= 2) break;
    }
    libelle = (libelle + c->TitreLong).trimmed();
    // A column is fixed by its position among the grid's fixed columns or by its name in AFixes.
    // Either way it is also described as always visible.
    const bool fixe = i < g->GetFixedCols() || AFixes.contains(c->Nom);
    TypeDescriptifColonne d = TypeDescriptifColonne::Create(
        c->Nom, c->TitreCourt, libelle, c->HintCelluleTitre(),
        g->GetColonnesAffichees()->IndexOf(c) >= 0, fixe || c->ToujoursVisible, fixe, i, 0);
    d.Cachee = ACachees.contains(c->Nom);
    d.AvecImgPaletteCouleur = APalette.contains(c->Nom);
    d.Cumulable = ACumulables.contains(c->Nom);
    d.FixedRight = std::any_of(FixedRightCols.begin(), FixedRightCols.end(),
                               [c](const TypeFixedRightCol &f) { return f.FInfoColonne == c; });
    d.Image = c->GetImage();
    d.InfoGlyvon = c->GetGlyvon();
    if (d.Visible) ++p.NombreVisibles;
    if (!c->TitreCourt.isEmpty()) p.AvecLibellesCourts = true;
    p.Colonnes.push_back(std::move(d));
  }
  TUtilitaireDescriptifColonne::Trier(p.Colonnes);
  p.Options = AOptions;
  p.Position = APosition;
  p.Titre = QStringLiteral("Personnalisation de la liste");
  // Captures this list, so it must be called only while the dialog is running. It acts on the list
  // directly, not through the dialog's result.
  if (AAvecReinitialisation) p.Reinitialiser = [this] { ReinitialiserLargeursColonnes(); };
  TResultatPersonnalisation r;
  if (!dialogue->Executer(p, r)) return false;
  g->Liaison().ChargerColonnes(r.Colonnes);
  APosition = r.Position;
  if (OnActionPersoColonne) OnActionPersoColonne(this, pcApresModale);
  return true;
}

// A handler that returns true for pcParDefaut takes over the reset, and nothing else happens here.
// Otherwise each displayed column goes back to its default width.
void TQvSkinListe::ReinitialiserLargeursColonnes() {
  if (OnActionPersoColonne && OnActionPersoColonne(this, pcParDefaut)) return;
  TVelmoListe *g = GetGrille();
  TTableInfoColonneOrdonnee *affichees = g->GetColonnesAffichees();
  // The rank among displayed columns serves as the grid's column index, so the loop stops at the
  // shorter of the two counts.
  for (int i = 0; i < affichees->Count() && i < g->GetColCount(); ++i) {
    TAbstractInfoColonne *c = (*affichees)[i];
    int largeur = c->LargeurDefaultAuDPI();
    // A column without a default width takes the grid's, scaled here because it is not yet at the
    // screen's DPI.
    if (largeur <= 0) largeur = g->MisALEchelle(g->GetDefaultColWidth());
    // The width is set on both the column and the grid, so that saving and display start from the
    // same value.
    c->Largeur = largeur;
    g->SetColWidth(i, largeur);
  }
}
