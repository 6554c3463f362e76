/*
 * Holds descriptor pointers in order and draws a new version at every change. Delete and Move are
 * built on Extract and Insert, which do the stamping. Only Delete and Clear free descriptors, and
 * only in an owning table; the destructor goes through Clear.
 */
#include "listgrid/grille/colonnes/TableInfoColonne.h"

#include <algorithm>
#include <atomic>

#include "listgrid/grille/colonnes/InfoColonne.h"

namespace {
// Versions are drawn from one counter, so that a table made where another was freed does not
// take up its numbers.
uint64_t NouvelleVersionTable() {
  static std::atomic<uint64_t> derniere{0};
  return derniere.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

TTableInfoColonne::TTableInfoColonne(bool AProprietaire)
    : FProprietaire(AProprietaire), version_(NouvelleVersionTable()) {}

TTableInfoColonne::~TTableInfoColonne() {
  Clear();
}

void TTableInfoColonne::Add(TAbstractInfoColonne *AColonne) {
  FItems.push_back(AColonne);
  version_ = NouvelleVersionTable();
}

void TTableInfoColonne::Insert(int AIndex, TAbstractInfoColonne *AColonne) {
  // An index out of range lands at the nearer end: with 3 items, -1 inserts at 0 and 9 at 3.
  FItems.insert(FItems.begin() + std::clamp(AIndex, 0, Count()), AColonne);
  version_ = NouvelleVersionTable();
}

void TTableInfoColonne::Delete(int AIndex) {
  TAbstractInfoColonne *c = Extract(AIndex);
  if (FProprietaire) delete c;
}

TAbstractInfoColonne *TTableInfoColonne::Extract(int AIndex) {
  TAbstractInfoColonne *c = FItems.at(static_cast<size_t>(AIndex));
  FItems.erase(FItems.begin() + AIndex);
  version_ = NouvelleVersionTable();
  return c;
}

int TTableInfoColonne::IndexOf(const TAbstractInfoColonne *AColonne) const {
  const auto it = std::find(FItems.begin(), FItems.end(), AColonne);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TTableInfoColonne::Move(int ADe, int AVers) {
  if (ADe == AVers) return;
  TAbstractInfoColonne *c = Extract(ADe);
  // AVers counts in the list without the moved item: A B C with Move(0, 2) becomes B C, then B C
  // A.
  Insert(AVers, c);
}

void TTableInfoColonne::Clear() {
  std::vector<TAbstractInfoColonne *> items;
  // Emptied before the deletes, so a descriptor's destructor that looked at the table would find
  // no freed items.
  items.swap(FItems);
  version_ = NouvelleVersionTable();
  if (FProprietaire)
    for (TAbstractInfoColonne *c : items) delete c;
}

TAbstractInfoColonne *TTableInfoColonne::GetByNom(const QString &ANom) const {
  for (TAbstractInfoColonne *c : FItems)
    if (c->Nom == ANom) return c;
  return nullptr;
}

TAbstractInfoColonne *TTableInfoColonneOrdreCreation::GetByNumero(int ANumero) const {
  if (ANumero < 1 || ANumero > Count()) return nullptr;
  return (*this)[ANumero - 1];
}

TAbstractInfoColonne *TTableInfoColonneOrdonnee::GetByNumero(int ANumero) const {
  // Position says nothing of the number here, hence the scan.
  for (TAbstractInfoColonne *c : Items())
    if (c->Numero == ANumero) return c;
  return nullptr;
}
