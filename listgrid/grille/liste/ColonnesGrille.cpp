// The grid's column part: its tables made and freed, the column groups, and the operations the
// grid's other sources do not hold (lookups by rank and groups, the widths given back to the
// descriptors, hiding a column).
#include "listgrid/grille/liste/ColonnesGrille.h"

#include <algorithm>

#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"

// Keeps the column tables alive from construction to LibererTables, carries widths set in the grid
// back to the descriptors, hides a displayed column and searches the title-row groups. The ordered
// and displayed tables point at the same descriptors as the creation table, so a change to a
// descriptor shows through whichever table reaches it. Widths and the column count sit in the
// grid's private state, and hiding has to keep them in step with the displayed table. Group
// searches hand out copies, which a caller changes and gives back through MettreAJourGroupe.
TColonnesGrille::TColonnesGrille(TVelmoListe &AGrille)
    : FGrille(AGrille),
      FParCreation(std::make_unique<TTableInfoColonneOrdreCreation>()),
      FOrdonnees(std::make_unique<TTableInfoColonneOrdonnee>()),
      FAffichees(std::make_unique<TTableInfoColonneOrdonnee>()) {}

// Defined here because unique_ptr needs the complete table types to delete them, and the header
// only declares them.
TColonnesGrille::~TColonnesGrille() = default;

TTableInfoColonneOrdreCreation *TColonnesGrille::GetColonnesParCreation() const {
  return FParCreation.get();
}

TTableInfoColonneOrdonnee *TColonnesGrille::GetColonnesOrdonnees() const {
  return FOrdonnees.get();
}

TTableInfoColonneOrdonnee *TColonnesGrille::GetColonnesAffichees() const {
  return FAffichees.get();
}

void TColonnesGrille::LibererTables() {
  // A second call finds the pointer null and does nothing. The lookups dereference the tables
  // without a test, so they belong before this call.
  if (!FParCreation) return;
  for (TAbstractInfoColonne *c : FParCreation->Items()) c->Liberer();
  FAffichees.reset();
  FOrdonnees.reset();
  FParCreation.reset();
}

const std::vector<TGroupeColonne> &TColonnesGrille::GetGroupesColonnes() const {
  return FGroupes;
}

TAbstractInfoColonne *TColonnesGrille::ColonneAffichee(int I) const {
  return I >= 0 && I < FAffichees->Count() ? (*FAffichees)[I] : nullptr;
}

void TColonnesGrille::SynchroniserLargeurs() {
  if (FGrille.d_->FMiseAJourBloquee) {
    FGrille.d_->FMisesAJourDifferees.Include(mddLargeurs);
    return;
  }
  // A descriptor beyond the grid's columns has no width of the grid to take.
  for (int i = 0; i < std::min(FAffichees->Count(), FGrille.d_->FColCount); ++i) {
    TAbstractInfoColonne *c = (*FAffichees)[i];
    // Only a differing width is written and announced; the write comes first, so the owner finds
    // the new width on the descriptor.
    if (c->Largeur == FGrille.LargeurColonne(i)) continue;
    c->Largeur = FGrille.LargeurColonne(i);
    if (FGrille.d_->FListe) FGrille.d_->FListe->NotifierTailleColonne(c->Numero);
  }
  if (FGrille.d_->FListe) FGrille.d_->FListe->NotifierLargeursColonnes();
}

void TColonnesGrille::MasquerColonne(int ANumero) {
  TAbstractInfoColonne *c = FAffichees->GetByNumero(ANumero);
  if (!c || c->ToujoursVisible) return;
  const int index = FAffichees->IndexOf(c);
  // Its width leaves with it: the columns after it keep theirs.
  if (index < NombreEtendues(FGrille.d_->FLargeursColonnes))
    DeplacerEtendue(FGrille.d_->FLargeursColonnes, index,
                    NombreEtendues(FGrille.d_->FLargeursColonnes) - 1);
  // FOrdonnees is left alone, so the column gets its old place back when SetColonneAffichee shows
  // it again.
  FGrille.d_->OublierMiseEnPage();
  FAffichees->Delete(index);
  if (FGrille.d_->FColCount > FAffichees->Count()) FGrille.SetColCount(FAffichees->Count());
  FGrille.d_->Redessiner();
}

std::vector<TGroupeColonne> &TColonnesGrille::GetGroupesColonnes() {
  return FGroupes;
}

bool TColonnesGrille::GetAvecColonneNiveaux() const {
  return FAvecColonneNiveaux;
}

void TColonnesGrille::SetAvecColonneNiveaux(bool AValeur) {
  FAvecColonneNiveaux = AValeur;
}

bool TColonnesGrille::ChercherGroupeParNom(const QString &ANom, TGroupeColonne &AGroupe,
                                           int ARow) const {
  for (const TGroupeColonne &g : FGroupes)
    if (g.Row == ARow && g.NomsColonnes.Contains(ANom)) {
      // AGroupe is written only on a match, and the first group that matches wins.
      AGroupe = g;
      return true;
    }
  return false;
}

bool TColonnesGrille::ChercherGroupeParId(int AId, TGroupeColonne &AGroupe, int ARow) const {
  for (const TGroupeColonne &g : FGroupes)
    if (g.Row == ARow && g.ID == AId) {
      AGroupe = g;
      return true;
    }
  return false;
}

void TColonnesGrille::MettreAJourGroupe(const TGroupeColonne &AGroupe) {
  // Relies on Index being the group's place in FGroupes; an index outside the vector changes
  // nothing.
  if (AGroupe.Index >= 0 && AGroupe.Index < static_cast<int>(FGroupes.size()))
    FGroupes[static_cast<size_t>(AGroupe.Index)] = AGroupe;
}
