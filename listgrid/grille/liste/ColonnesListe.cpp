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
// Answers column lookups from the three tables and applies column changes to them. Positions
// counted from 1 become ranks from 0 here: position 3 reads rank 2, and position 0 becomes rank -1
// and gives nullptr. Most changes edit the ordered and displayed tables first, then end in
// ReinitialiserColonnes, which pushes count, widths and group title rows to the grid.
// DeplacerColonneAffichee instead moves the grid's width itself, since the count stays the same.
// The creation table is the reference for numbers and names, so hidden columns are still found
// there.
TAbstractInfoColonne *ColonneAuRang(const TTableInfoColonne &ATable, int ARang) {
  return ARang >= 0 && ARang < ATable.Count() ? ATable[ARang] : nullptr;
}

// The displayed list again from the ordered one: its columns in the user's order, the allowed
// ones only.
void RebatirAffichees(const TTableInfoColonne &AOrdonnees, TTableInfoColonne &AAffichees) {
  // Collected aside first, because the membership test reads the table that is about to be
  // cleared. With 3, 1, 2 ordered and 1, 2, 3 displayed, column 2 not being allowed, the result is
  // 3, 1.
  std::vector<TAbstractInfoColonne *> affichees;
  for (TAbstractInfoColonne *c : AOrdonnees.Items())
    if (c->Autorisee && AAffichees.IndexOf(c) >= 0) affichees.push_back(c);
  AAffichees.Clear();
  for (TAbstractInfoColonne *c : affichees) AAffichees.Add(c);
}
}  // namespace

TAbstractInfoColonne *TColonnesGrille::GetColonneAfficheeParRang(int ARang) const {
  return ColonneAuRang(*FAffichees, ARang);
}

TAbstractInfoColonne *TColonnesGrille::GetColonneOrdonneeParRang(int ARang) const {
  return ColonneAuRang(*FOrdonnees, ARang);
}

TAbstractInfoColonne *TColonnesGrille::GetColonneAffichee(int APosition) const {
  return ColonneAuRang(*FAffichees, APosition - 1);
}

TAbstractInfoColonne *TColonnesGrille::GetColonneParNumero(int ANumero) const {
  return FParCreation->GetByNumero(ANumero);
}

TAbstractInfoColonne *TColonnesGrille::GetColonneOrdonneeParNom(const QString &ANom) const {
  return FOrdonnees->GetByNom(ANom);
}

TAbstractInfoColonne *TColonnesGrille::GetColonneAfficheeParNom(const QString &ANom) const {
  return FAffichees->GetByNom(ANom);
}

int TColonnesGrille::GetNumeroColonneAffichee(int APosition) const {
  const TAbstractInfoColonne *c = GetColonneAffichee(APosition);
  return c ? c->Numero : -1;
}

int TColonnesGrille::GetNumeroColonneOrdonnee(int APosition) const {
  const TAbstractInfoColonne *c = ColonneAuRang(*FOrdonnees, APosition - 1);
  return c ? c->Numero : -1;
}

int TColonnesGrille::GetNumeroColonneParNom(const QString &ANom) const {
  const TAbstractInfoColonne *c = FParCreation->GetByNom(ANom);
  return c ? c->Numero : -1;
}

int TColonnesGrille::GetPositionColonneOrdonnee(const QString &ANom) const {
  const TAbstractInfoColonne *c = FOrdonnees->GetByNom(ANom);
  return c ? FOrdonnees->IndexOf(c) + 1 : -1;
}

int TColonnesGrille::GetPositionAfficheeParNumero(int ANumero) const {
  const TAbstractInfoColonne *c = GetColonneParNumero(ANumero);
  // A hidden column has rank -1 and so gives 0, the first displayed one gives 1, and an unknown
  // number gives -1.
  return c ? FAffichees->IndexOf(c) + 1 : -1;
}

int TColonnesGrille::GetPositionOrdonneeParNumero(int ANumero) const {
  const TAbstractInfoColonne *c = GetColonneParNumero(ANumero);
  return c ? FOrdonnees->IndexOf(c) + 1 : -1;
}

QString TColonnesGrille::GetNomColonne(int ANumero) const {
  const TAbstractInfoColonne *c = GetColonneParNumero(ANumero);
  return c ? c->Nom : QString();
}

QString TColonnesGrille::GetNomColonneAffichee(int APosition) const {
  const TAbstractInfoColonne *c = GetColonneAffichee(APosition);
  return c ? c->Nom : QString();
}

QString TColonnesGrille::GetNomColonneEnX(int X) const {
  const int n = FAffichees->Count();
  if (X < 0 || n == 0) return QString();
  int droite = 0;
  for (int i = 0; i < n; ++i) {
    // Each right edge includes the separator line. With widths 50 and 80 and a line of 1, the
    // edges are 51 and 132: X 51 names the first column, X 52 the second, and so does X 500.
    droite += FGrille.LargeurColonne(i) + FGrille.d_->FListLineWidth;
    if (droite >= X) return (*FAffichees)[i]->Nom;
  }
  return (*FAffichees)[n - 1]->Nom;
}

int TColonnesGrille::GetXColonne(const QString &ANom) const {
  const int rang = FAffichees->IndexOf(FAffichees->GetByNom(ANom));
  if (rang < 0) return -1;
  int x = FGrille.d_->FListLineWidth;
  // With widths 50 and 80 before it and a line of 1, the third column starts at 1 + 51 + 81 = 133.
  for (int i = 0; i < rang; ++i) x += FGrille.LargeurColonne(i) + FGrille.d_->FListLineWidth;
  return x;
}

int TColonnesGrille::GetLargeurColonne(const QString &ANom) const {
  const TAbstractInfoColonne *c = FParCreation->GetByNom(ANom);
  // Read from the descriptor, so a hidden column also answers with its own width.
  return c ? c->Largeur : FGrille.LargeurColonne(0);
}

int TColonnesGrille::GetLargeurColonneParNumero(int ANumero) const {
  const TAbstractInfoColonne *c = GetColonneParNumero(ANumero);
  return c ? c->Largeur : FGrille.LargeurColonne(ANumero - 1);
}

bool TColonnesGrille::EstColonneVisible(const QString &ANom) const {
  return FAffichees->GetByNom(ANom) != nullptr;
}

bool TColonnesGrille::EstNumeroAffiche(int ANumero) const {
  return FAffichees->GetByNumero(ANumero) != nullptr;
}

int TColonnesGrille::GetNbColonnes() const {
  return FParCreation->Count();
}

int TColonnesGrille::GetFinColonneNiveau() const {
  return FGrille.d_->FColCount > 0 && FAvecColonneNiveaux
             ? FGrille.LargeurColonne(0) + FGrille.d_->FListLineWidth
             : 0;
}

bool TColonnesGrille::AvecGroupesColonnes() const {
  return !FGroupes.empty();
}

QStringList TColonnesGrille::NomsColonnesAffichees() const {
  QStringList noms;
  for (const TAbstractInfoColonne *c : FAffichees->Items()) noms.append(c->Nom);
  return noms;
}

// Changes only the recorded creation order; the tables and the descriptor's Numero stay as they
// are.
void TColonnesGrille::SetNumeroOrdreCreation(int ANumero, int APosition) {
  if (APosition >= 1 && APosition <= static_cast<int>(FGrille.d_->FOrdreCreation.size()))
    FGrille.d_->FOrdreCreation[static_cast<size_t>(APosition) - 1] = ANumero;
}

int TColonnesGrille::InscrireColonne(TAbstractInfoColonne *AColonne) {
  if (!AColonne) return FParCreation->Count();
  FParCreation->Add(AColonne);
  // Numbered after the Add, so the first column gets 1 and the third gets 3; no column registered
  // here has number 0.
  AColonne->Numero = FParCreation->Count();
  AColonne->KaldaStringList = &FGrille;
  // A width read back from saved settings wins over the default. A default of 0 or less leaves the
  // descriptor's width as it was.
  if (!AColonne->GetLargeurLuePersistance()) {
    const int largeur = AColonne->GetLargeurDefaultAuDPI();
    if (largeur > 0) AColonne->Largeur = largeur;
  }
  FOrdonnees->Add(AColonne);
  FAffichees->Add(AColonne);
  FGrille.d_->FOrdreCreation.push_back(AColonne->Numero);
  // Comes last because the grid's count and widths are taken from the displayed table, which must
  // already list the new column.
  ReinitialiserColonnes();
  return FParCreation->Count();
}

int TColonnesGrille::AjouterColonne(std::unique_ptr<TAbstractInfoColonne> AColonne) {
  return InscrireColonne(AColonne.release());
}

void TColonnesGrille::SupprimerColonnes() {
  // The two listing tables are emptied before the descriptors go, so neither is left pointing at a
  // freed one.
  FOrdonnees->Clear();
  FAffichees->Clear();
  for (TAbstractInfoColonne *c : FParCreation->Items()) c->Liberer();
  FParCreation->Clear();
  FGrille.SetColCount(0);
  FGrille.InitialiserHautGauche();
  // The buttons leave the grid before FGroupes is cleared, as the groups hold the pointers needed
  // to find them. A group may lack some of the three.
  for (TGroupeColonne &g : FGroupes)
    for (TDrawButton *b : {g.BtnParametres, g.BtnAction, g.BtnPopup})
      if (b) FGrille.SupprimerControleDessine(b);
  FGroupes.clear();
}

void TColonnesGrille::DeplacerColonne(int ANumero, int APosition) {
  if (APosition < 1) return;
  TAbstractInfoColonne *c = FOrdonnees->GetByNumero(ANumero);
  if (!c) return;
  // The position counts hidden columns too. With 5 ordered columns, position 9 gives min(8, 4),
  // the last rank.
  FOrdonnees->Move(FOrdonnees->IndexOf(c), std::min(APosition - 1, FOrdonnees->Count() - 1));
  RebatirAffichees(*FOrdonnees, *FAffichees);
  ReinitialiserColonnes();
}

void TColonnesGrille::DeplacerColonneParNom(const QString &ANom, int APosition) {
  if (const TAbstractInfoColonne *c = FOrdonnees->GetByNom(ANom))
    DeplacerColonne(c->Numero, APosition);
}

void TColonnesGrille::DeplacerColonneAffichee(int ADe, int AVers) {
  const int n = FAffichees->Count();
  if (ADe < 0 || ADe >= n || AVers < 0 || AVers >= n) return;
  TAbstractInfoColonne *c = (*FAffichees)[ADe];
  // Read before the displayed table moves, since afterwards rank AVers holds the moved column
  // itself. With A, B, C, D ordered and B hidden, moving A from displayed rank 0 to 2 targets D,
  // at ordered rank 3.
  const int rangOrdonne = FOrdonnees->IndexOf((*FAffichees)[AVers]);
  FAffichees->Move(ADe, AVers);
  FOrdonnees->Move(FOrdonnees->IndexOf(c), rangOrdonne);
  // The grid column's width goes with its descriptor.
  if (std::max(ADe, AVers) < NombreEtendues(FGrille.d_->FLargeursColonnes))
    DeplacerEtendue(FGrille.d_->FLargeursColonnes, ADe, AVers);
  FGrille.d_->OublierMiseEnPage();
  FGrille.Invalidate();
  if (FGrille.d_->FListe) FGrille.d_->FListe->NotifierColonneDeplacee(ADe, AVers);
}

void TColonnesGrille::NotifierLigneDeplacee(int ADe, int AVers) {
  FGrille.Invalidate();
  if (FGrille.d_->FListe) FGrille.d_->FListe->NotifierLigneDeplacee(ADe, AVers);
}

void TColonnesGrille::SetColonneAffichee(int ANumero, bool AAffichee) {
  TAbstractInfoColonne *c = GetColonneParNumero(ANumero);
  bool change = false;
  if (c && AAffichee) {
    if (FAffichees->IndexOf(c) < 0 && c->Autorisee) {
      // Added at the end only so that RebatirAffichees finds it as a member; the rebuild then puts
      // it at its place in the user's order.
      FAffichees->Add(c);
      RebatirAffichees(*FOrdonnees, *FAffichees);
      change = true;
    }
  } else if (c) {
    const int rang = FAffichees->IndexOf(c);
    if (rang >= 0 && !c->ToujoursVisible) {
      FAffichees->Delete(rang);
      change = true;
    }
  }
  if (change) ReinitialiserColonnes();
  if (!AAffichee && FGrille.d_->FListe) FGrille.d_->FListe->RafraichirCurseursTri();
}

void TColonnesGrille::SetColonneAfficheeParNom(const QString &ANom, bool AAffichee) {
  const TAbstractInfoColonne *c = FParCreation->GetByNom(ANom);
  // An unknown name becomes number 0, which matches no registered column: nothing is shown or
  // hidden, though a hide request still reaches the owner.
  SetColonneAffichee(c ? c->Numero : 0, AAffichee);
}

void TColonnesGrille::SetLargeurColonne(const QString &ANom, int ALargeur) {
  TAbstractInfoColonne *c = FParCreation->GetByNom(ANom);
  if (!c) return;
  c->Largeur = ALargeur;
  const int rang = FAffichees->IndexOf(c);
  // A hidden column keeps the width on its descriptor alone, and ReinitialiserColonnes applies it
  // once the column is shown.
  if (rang >= 0 && rang < FGrille.d_->FColCount) FGrille.SetColWidth(rang, ALargeur);
}

void TColonnesGrille::RestaurerOrdreColonnes(const std::vector<int> &ANumeros,
                                             const std::vector<bool> &AAffichees) {
  if (ANumeros.size() != AAffichees.size()) return;
  std::set<TAbstractInfoColonne *> vues;
  FOrdonnees->Clear();
  FAffichees->Clear();
  for (size_t i = 0; i < ANumeros.size(); ++i) {
    TAbstractInfoColonne *c = GetColonneParNumero(ANumeros[i]);
    // Unknown numbers are skipped and a repeated one counts at its first place: 2, 2, 7, 1 without
    // a column 7 restores 2, 1.
    if (!c || !vues.insert(c).second) continue;
    FOrdonnees->Add(c);
    if (AAffichees[i]) FAffichees->Add(c);
  }
  // A column the saved order does not know (added since it was saved) stays in the ordered
  // list, hidden, so that it can still be shown.
  for (TAbstractInfoColonne *c : FParCreation->Items())
    if (vues.count(c) == 0) FOrdonnees->Add(c);
  ReinitialiserColonnes();
}

void TColonnesGrille::RetablirLargeursParDefaut() {
  // Only the call that opened the batch closes it, so a batch already opened by the caller stays
  // open.
  const bool dejaEnLot = FGrille.d_->FMiseAJourBloquee;
  if (!dejaEnLot) FGrille.DebutMiseAJour();
  const int n = std::min(FAffichees->Count(), FGrille.d_->FColCount);
  for (int i = 0; i < n; ++i) FGrille.SetColWidth(i, (*FAffichees)[i]->GetLargeurDefaultAuDPI());
  if (!dejaEnLot) FGrille.FinMiseAJour();
}

// Widths go from the descriptors to the grid here, the reverse of SynchroniserLargeurs. The count
// is set first, so that each displayed column has a grid column to take its width.
void TColonnesGrille::ReinitialiserColonnes() {
  FGrille.SetColCount(FAffichees->Count());
  const bool seulementMarquer = FGrille.d_->FMiseAJourBloquee;
  if (seulementMarquer)
    FGrille.d_->FMisesAJourDifferees.Include(mddColonnes);
  else
    FGrille.DebutMiseAJour();
  const int n = std::min(FAffichees->Count(), FGrille.d_->FColCount);
  for (int i = 0; i < n; ++i) {
    try {
      FGrille.SetColWidth(i, (*FAffichees)[i]->Largeur);
    } catch (const Exception &) {
      // One column's width failing leaves that column at its width; the others still follow.
    }
  }
  // Inside a caller's batch the title rows are left untouched; the mddColonnes mark records that
  // the columns changed.
  if (seulementMarquer) return;
  FGrille.FinMiseAJour();
  if (FGroupes.empty()) return;
  int lignesGroupes = 0;
  for (const TGroupeColonne &g : FGroupes) {
    const bool affiche = std::any_of(
        FAffichees->Items().begin(), FAffichees->Items().end(),
        [&g](const TAbstractInfoColonne *c) { return g.NomsColonnes.Contains(c->Nom); });
    // Only groups with at least one displayed column count, and the highest Row decides: a group
    // on row 1 alone still needs 2 rows.
    if (affiche) lignesGroupes = std::max(lignesGroupes, g.Row + 1);
  }
  // One title row for the columns themselves is added to the group rows, plus one for the creation
  // option. Groups on rows 0 and 1 with that option give 2 + 1 + 1 = 4.
  const int fixes = lignesGroupes + 1 + (FGrille.d_->FEdTOptions.Contains(AvecCreation) ? 1 : 0);
  const int ecart = fixes - FGrille.d_->FFixedRows;
  if (ecart == 0) return;
  // Copied before the row counts change, so the shift at the end starts from the old origin.
  const TListCoord origine = FGrille.d_->FHautGauche;
  // The data rows keep their number: the grid grows or shrinks by the title rows it gains.
  if (ecart > 0) FGrille.SetRowCount(FGrille.d_->FRowCount + ecart);
  FGrille.SetFixedRows(fixes);
  // Rows are added before the fixed count rises and removed after it falls, so the fixed rows do
  // not outnumber the rows in between. At least one row stays below the titles.
  if (ecart < 0) FGrille.SetRowCount(std::max(fixes + 1, FGrille.d_->FRowCount + ecart));
  // The origin shifts with the data: at row 10 with 2 title rows gained it becomes 12, so the same
  // data row stays on top. It does not go above the first row after the titles.
  FGrille.DeplacerHautGauche(origine.X, std::max(FGrille.d_->FFixedRows, origine.Y + ecart));
}

void TColonnesGrille::NotifierTailleGrille() {
  if (FGrille.d_->FListe) FGrille.d_->FListe->AjusterCellulesFixes();
}

void TColonnesGrille::AjusterPositionDefilement() {
  TInfosDessin infos;
  FGrille.CalculerInfosDessin(infos);
  const TListCoord max = FGrille.HautGaucheMax(
      TListCoord{FGrille.d_->FColCount - 1, FGrille.d_->FRowCount - 1}, infos);
  TListCoord origine = FGrille.d_->FHautGauche;
  // Only an origin past the limit is pulled back, and not into the fixed columns. With 1 fixed
  // column, an origin of 8 becomes 5 when the limit is 5, and 1 when the limit is 0.
  if (origine.X > max.X && origine.X >= FGrille.d_->FFixedCols)
    origine.X = std::max(max.X, FGrille.d_->FFixedCols);
  if (origine.Y > max.Y && origine.Y >= FGrille.d_->FFixedRows)
    origine.Y = std::max(max.Y, FGrille.d_->FFixedRows);
  FGrille.DeplacerHautGauche(origine.X, origine.Y);
}
