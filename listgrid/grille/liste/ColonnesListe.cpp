// The grid's columns as its owner and the program handle them: lookups by rank, position,
// number and name in the three column tables, registering and removing descriptors, moving,
// showing and hiding them, and rebuilding the grid's columns (count, widths, group title rows)
// from the displayed list, inside or outside an update batch.
#include <algorithm>
#include <set>

#include "drawing/QvDrawControls.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/base/Exceptions.h"

namespace {
TAbstractInfoColonne *ColonneAuRang(const TTableInfoColonne &ATable, int ARang) {
  return ARang >= 0 && ARang < ATable.Count() ? ATable[ARang] : nullptr;
}

// The displayed list again from the ordered one: its columns in the user's order, the allowed
// ones only.
void RebatirAffichees(const TTableInfoColonne &AOrdonnees, TTableInfoColonne &AAffichees) {
  std::vector<TAbstractInfoColonne *> affichees;
  for (TAbstractInfoColonne *c : AOrdonnees.Items())
    if (c->Autorisee && AAffichees.IndexOf(c) >= 0) affichees.push_back(c);
  AAffichees.Clear();
  for (TAbstractInfoColonne *c : affichees) AAffichees.Add(c);
}
}  // namespace

TAbstractInfoColonne *TVelmoListe::GetColonneAfficheeParRang(int ARang) const {
  return ColonneAuRang(*d_->FColonnesAffichees, ARang);
}

TAbstractInfoColonne *TVelmoListe::GetColonneOrdonneeParRang(int ARang) const {
  return ColonneAuRang(*d_->FColonnesOrdonnees, ARang);
}

TAbstractInfoColonne *TVelmoListe::GetColonneAffichee(int APosition) const {
  return ColonneAuRang(*d_->FColonnesAffichees, APosition - 1);
}

TAbstractInfoColonne *TVelmoListe::GetColonneParNumero(int ANumero) const {
  return d_->FColonnesParCreation->GetByNumero(ANumero);
}

TAbstractInfoColonne *TVelmoListe::GetColonneOrdonneeParNom(const QString &ANom) const {
  return d_->FColonnesOrdonnees->GetByNom(ANom);
}

TAbstractInfoColonne *TVelmoListe::GetColonneAfficheeParNom(const QString &ANom) const {
  return d_->FColonnesAffichees->GetByNom(ANom);
}

int TVelmoListe::GetNumeroColonneAffichee(int APosition) const {
  const TAbstractInfoColonne *c = GetColonneAffichee(APosition);
  return c ? c->Numero : -1;
}

int TVelmoListe::GetNumeroColonneOrdonnee(int APosition) const {
  const TAbstractInfoColonne *c = ColonneAuRang(*d_->FColonnesOrdonnees, APosition - 1);
  return c ? c->Numero : -1;
}

int TVelmoListe::GetNumeroColonneParNom(const QString &ANom) const {
  const TAbstractInfoColonne *c = d_->FColonnesParCreation->GetByNom(ANom);
  return c ? c->Numero : -1;
}

int TVelmoListe::GetPositionColonneOrdonnee(const QString &ANom) const {
  const TAbstractInfoColonne *c = d_->FColonnesOrdonnees->GetByNom(ANom);
  return c ? d_->FColonnesOrdonnees->IndexOf(c) + 1 : -1;
}

int TVelmoListe::GetPositionAfficheeParNumero(int ANumero) const {
  const TAbstractInfoColonne *c = GetColonneParNumero(ANumero);
  return c ? d_->FColonnesAffichees->IndexOf(c) + 1 : -1;
}

int TVelmoListe::GetPositionOrdonneeParNumero(int ANumero) const {
  const TAbstractInfoColonne *c = GetColonneParNumero(ANumero);
  return c ? d_->FColonnesOrdonnees->IndexOf(c) + 1 : -1;
}

QString TVelmoListe::GetNomColonne(int ANumero) const {
  const TAbstractInfoColonne *c = GetColonneParNumero(ANumero);
  return c ? c->Nom : QString();
}

QString TVelmoListe::GetNomColonneAffichee(int APosition) const {
  const TAbstractInfoColonne *c = GetColonneAffichee(APosition);
  return c ? c->Nom : QString();
}

QString TVelmoListe::GetNomColonneEnX(int X) const {
  const int n = d_->FColonnesAffichees->Count();
  if (X < 0 || n == 0) return QString();
  int droite = 0;
  for (int i = 0; i < n; ++i) {
    droite += LargeurColonne(i) + d_->FListLineWidth;
    if (droite >= X) return (*d_->FColonnesAffichees)[i]->Nom;
  }
  return (*d_->FColonnesAffichees)[n - 1]->Nom;
}

int TVelmoListe::GetXColonne(const QString &ANom) const {
  const int rang = d_->FColonnesAffichees->IndexOf(d_->FColonnesAffichees->GetByNom(ANom));
  if (rang < 0) return -1;
  int x = d_->FListLineWidth;
  for (int i = 0; i < rang; ++i) x += LargeurColonne(i) + d_->FListLineWidth;
  return x;
}

int TVelmoListe::GetLargeurColonne(const QString &ANom) const {
  const TAbstractInfoColonne *c = d_->FColonnesParCreation->GetByNom(ANom);
  return c ? c->Largeur : LargeurColonne(0);
}

int TVelmoListe::GetLargeurColonneParNumero(int ANumero) const {
  const TAbstractInfoColonne *c = GetColonneParNumero(ANumero);
  return c ? c->Largeur : LargeurColonne(ANumero - 1);
}

bool TVelmoListe::EstColonneVisible(const QString &ANom) const {
  return d_->FColonnesAffichees->GetByNom(ANom) != nullptr;
}

bool TVelmoListe::EstNumeroAffiche(int ANumero) const {
  return d_->FColonnesAffichees->GetByNumero(ANumero) != nullptr;
}

int TVelmoListe::GetNbColonnes() const {
  return d_->FColonnesParCreation->Count();
}

int TVelmoListe::GetFinColonneNiveau() const {
  return d_->FColCount > 0 && d_->FAvecColonneNiveaux ? LargeurColonne(0) + d_->FListLineWidth : 0;
}

bool TVelmoListe::AvecGroupesColonnes() const {
  return !d_->FGroupesColonnes.empty();
}

QStringList TVelmoListe::NomsColonnesAffichees() const {
  QStringList noms;
  for (const TAbstractInfoColonne *c : d_->FColonnesAffichees->Items()) noms.append(c->Nom);
  return noms;
}

void TVelmoListe::SetNumeroOrdreCreation(int ANumero, int APosition) {
  if (APosition >= 1 && APosition <= static_cast<int>(d_->FOrdreCreation.size()))
    d_->FOrdreCreation[static_cast<size_t>(APosition) - 1] = ANumero;
}

int TVelmoListe::InscrireColonne(TAbstractInfoColonne *AColonne) {
  if (!AColonne) return d_->FColonnesParCreation->Count();
  d_->FColonnesParCreation->Add(AColonne);
  AColonne->Numero = d_->FColonnesParCreation->Count();
  AColonne->KaldaStringList = this;
  if (!AColonne->GetLargeurLuePersistance()) {
    const int largeur = AColonne->GetLargeurDefaultAuDPI();
    if (largeur > 0) AColonne->Largeur = largeur;
  }
  d_->FColonnesOrdonnees->Add(AColonne);
  d_->FColonnesAffichees->Add(AColonne);
  d_->FOrdreCreation.push_back(AColonne->Numero);
  ReinitialiserColonnes();
  return d_->FColonnesParCreation->Count();
}

int TVelmoListe::AjouterColonne(std::unique_ptr<TAbstractInfoColonne> AColonne) {
  return InscrireColonne(AColonne.release());
}

void TVelmoListe::SupprimerColonnes() {
  d_->FColonnesOrdonnees->Clear();
  d_->FColonnesAffichees->Clear();
  for (TAbstractInfoColonne *c : d_->FColonnesParCreation->Items()) c->Liberer();
  d_->FColonnesParCreation->Clear();
  SetColCount(0);
  InitialiserHautGauche();
  for (TGroupeColonne &g : d_->FGroupesColonnes)
    for (TDrawButton *b : {g.BtnParametres, g.BtnAction, g.BtnPopup})
      if (b) SupprimerControleDessine(b);
  d_->FGroupesColonnes.clear();
}

void TVelmoListe::DeplacerColonne(int ANumero, int APosition) {
  if (APosition < 1) return;
  TAbstractInfoColonne *c = d_->FColonnesOrdonnees->GetByNumero(ANumero);
  if (!c) return;
  d_->FColonnesOrdonnees->Move(d_->FColonnesOrdonnees->IndexOf(c),
                               std::min(APosition - 1, d_->FColonnesOrdonnees->Count() - 1));
  RebatirAffichees(*d_->FColonnesOrdonnees, *d_->FColonnesAffichees);
  ReinitialiserColonnes();
}

void TVelmoListe::DeplacerColonneParNom(const QString &ANom, int APosition) {
  if (const TAbstractInfoColonne *c = d_->FColonnesOrdonnees->GetByNom(ANom))
    DeplacerColonne(c->Numero, APosition);
}

void TVelmoListe::DeplacerColonneAffichee(int ADe, int AVers) {
  const int n = d_->FColonnesAffichees->Count();
  if (ADe < 0 || ADe >= n || AVers < 0 || AVers >= n) return;
  TAbstractInfoColonne *c = (*d_->FColonnesAffichees)[ADe];
  const int rangOrdonne = d_->FColonnesOrdonnees->IndexOf((*d_->FColonnesAffichees)[AVers]);
  d_->FColonnesAffichees->Move(ADe, AVers);
  d_->FColonnesOrdonnees->Move(d_->FColonnesOrdonnees->IndexOf(c), rangOrdonne);
  // The grid column's width goes with its descriptor.
  if (std::max(ADe, AVers) < NombreEtendues(d_->FLargeursColonnes))
    DeplacerEtendue(d_->FLargeursColonnes, ADe, AVers);
  OublierMiseEnPage();
  Invalidate();
  if (d_->FListe) d_->FListe->NotifierColonneDeplacee(ADe, AVers);
}

void TVelmoListe::NotifierLigneDeplacee(int ADe, int AVers) {
  Invalidate();
  if (d_->FListe) d_->FListe->NotifierLigneDeplacee(ADe, AVers);
}

void TVelmoListe::SetColonneAffichee(int ANumero, bool AAffichee) {
  TAbstractInfoColonne *c = GetColonneParNumero(ANumero);
  bool change = false;
  if (c && AAffichee) {
    if (d_->FColonnesAffichees->IndexOf(c) < 0 && c->Autorisee) {
      d_->FColonnesAffichees->Add(c);
      RebatirAffichees(*d_->FColonnesOrdonnees, *d_->FColonnesAffichees);
      change = true;
    }
  } else if (c) {
    const int rang = d_->FColonnesAffichees->IndexOf(c);
    if (rang >= 0 && !c->ToujoursVisible) {
      d_->FColonnesAffichees->Delete(rang);
      change = true;
    }
  }
  if (change) ReinitialiserColonnes();
  if (!AAffichee && d_->FListe) d_->FListe->RafraichirCurseursTri();
}

void TVelmoListe::SetColonneAfficheeParNom(const QString &ANom, bool AAffichee) {
  const TAbstractInfoColonne *c = d_->FColonnesParCreation->GetByNom(ANom);
  SetColonneAffichee(c ? c->Numero : 0, AAffichee);
}

void TVelmoListe::SetLargeurColonne(const QString &ANom, int ALargeur) {
  TAbstractInfoColonne *c = d_->FColonnesParCreation->GetByNom(ANom);
  if (!c) return;
  c->Largeur = ALargeur;
  const int rang = d_->FColonnesAffichees->IndexOf(c);
  if (rang >= 0 && rang < d_->FColCount) SetColWidth(rang, ALargeur);
}

void TVelmoListe::RestaurerOrdreColonnes(const std::vector<int> &ANumeros,
                                         const std::vector<bool> &AAffichees) {
  if (ANumeros.size() != AAffichees.size()) return;
  std::set<TAbstractInfoColonne *> vues;
  d_->FColonnesOrdonnees->Clear();
  d_->FColonnesAffichees->Clear();
  for (size_t i = 0; i < ANumeros.size(); ++i) {
    TAbstractInfoColonne *c = GetColonneParNumero(ANumeros[i]);
    if (!c || !vues.insert(c).second) continue;
    d_->FColonnesOrdonnees->Add(c);
    if (AAffichees[i]) d_->FColonnesAffichees->Add(c);
  }
  // A column the saved order does not know (added since it was saved) stays in the ordered
  // list, hidden, so that it can still be shown.
  for (TAbstractInfoColonne *c : d_->FColonnesParCreation->Items())
    if (vues.count(c) == 0) d_->FColonnesOrdonnees->Add(c);
  ReinitialiserColonnes();
}

void TVelmoListe::RetablirLargeursParDefaut() {
  const bool dejaEnLot = d_->FMiseAJourBloquee;
  if (!dejaEnLot) DebutMiseAJour();
  const int n = std::min(d_->FColonnesAffichees->Count(), d_->FColCount);
  for (int i = 0; i < n; ++i)
    SetColWidth(i, (*d_->FColonnesAffichees)[i]->GetLargeurDefaultAuDPI());
  if (!dejaEnLot) FinMiseAJour();
}

void TVelmoListe::ReinitialiserColonnes() {
  SetColCount(d_->FColonnesAffichees->Count());
  const bool seulementMarquer = d_->FMiseAJourBloquee;
  if (seulementMarquer)
    d_->FMisesAJourDifferees.Include(mddColonnes);
  else
    DebutMiseAJour();
  const int n = std::min(d_->FColonnesAffichees->Count(), d_->FColCount);
  for (int i = 0; i < n; ++i) {
    try {
      SetColWidth(i, (*d_->FColonnesAffichees)[i]->Largeur);
    } catch (const Exception &) {
      // One column's width failing leaves that column at its width; the others still follow.
    }
  }
  if (seulementMarquer) return;
  FinMiseAJour();
  if (d_->FGroupesColonnes.empty()) return;
  int lignesGroupes = 0;
  for (const TGroupeColonne &g : d_->FGroupesColonnes) {
    const bool affiche = std::any_of(
        d_->FColonnesAffichees->Items().begin(), d_->FColonnesAffichees->Items().end(),
        [&g](const TAbstractInfoColonne *c) { return g.NomsColonnes.Contains(c->Nom); });
    if (affiche) lignesGroupes = std::max(lignesGroupes, g.Row + 1);
  }
  const int fixes = lignesGroupes + 1 + (d_->FEdTOptions.Contains(AvecCreation) ? 1 : 0);
  const int ecart = fixes - d_->FFixedRows;
  if (ecart == 0) return;
  const TListCoord origine = d_->FHautGauche;
  // The data rows keep their number: the grid grows or shrinks by the title rows it gains.
  if (ecart > 0) SetRowCount(d_->FRowCount + ecart);
  SetFixedRows(fixes);
  if (ecart < 0) SetRowCount(std::max(fixes + 1, d_->FRowCount + ecart));
  DeplacerHautGauche(origine.X, std::max(d_->FFixedRows, origine.Y + ecart));
}

void TVelmoListe::NotifierTailleGrille() {
  if (d_->FListe) d_->FListe->AjusterCellulesFixes();
}

void TVelmoListe::AjusterPositionDefilement() {
  TInfosDessin infos;
  CalculerInfosDessin(infos);
  const TListCoord max = HautGaucheMax(TListCoord{d_->FColCount - 1, d_->FRowCount - 1}, infos);
  TListCoord origine = d_->FHautGauche;
  if (origine.X > max.X && origine.X >= d_->FFixedCols) origine.X = std::max(max.X, d_->FFixedCols);
  if (origine.Y > max.Y && origine.Y >= d_->FFixedRows) origine.Y = std::max(max.Y, d_->FFixedRows);
  DeplacerHautGauche(origine.X, origine.Y);
}
