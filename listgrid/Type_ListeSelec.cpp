// The selection list's records: the option bits, the start-up comparers and the concatenation.
#include "listgrid/Type_ListeSelec.h"

#include <cstring>

// Each option sets the bit of its enum value, so an option of value 3 adds 8. Reordering the enum
// changes the meaning of numbers already produced.
uint32_t ValeurOptionsListeSelec(const TypeOptionsListeSelec &AOptions) {
  uint32_t r = 0;
  for (int i = olsMultiSelection; i <= olsTriActif; ++i)
    if (AOptions.Contains(static_cast<TypeOptionListeSelec>(i))) r |= 1u << i;
  return r;
}

TypeOptionsListeSelec OptionsListeSelec(uint32_t AValeur) {
  TypeOptionsListeSelec r;
  // Bits beyond the last option name nothing and are dropped.
  for (int i = olsMultiSelection; i <= olsTriActif; ++i)
    if (AValeur & (1u << i)) r.Include(static_cast<TypeOptionListeSelec>(i));
  return r;
}

// The static is built on first call and returned by reference, so start-up, release and users all
// act on one object.
TComparateurDemarrage<TypeCoordListeSelec> &ComparateurCoordListeSelec() {
  static TComparateurDemarrage<TypeCoordListeSelec> c;
  return c;
}

TComparateurDemarrage<TypeBoutonCellule> &ComparateurBoutonCellule() {
  static TComparateurDemarrage<TypeBoutonCellule> c;
  return c;
}

// Orders by raw bytes, not by field values: on a little-endian machine an integer 256 sorts before
// 1. Any padding bytes count too.
int ComparerCoordListeSelec(const TypeCoordListeSelec &A, const TypeCoordListeSelec &B) {
  const int r = std::memcmp(&A, &B, sizeof(TypeCoordListeSelec));
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// GenreBouton only separates equal names; records differing elsewhere compare as 0.
int ComparerBoutonCellule(const TypeBoutonCellule &A, const TypeBoutonCellule &B) {
  const int r = QString::compare(A.Nom, B.Nom, Qt::CaseSensitive);
  if (r != 0) return r < 0 ? -1 : 1;
  return A.GenreBouton < B.GenreBouton ? -1 : (B.GenreBouton < A.GenreBouton ? 1 : 0);
}

bool TypeBoutonCellule::operator<(const TypeBoutonCellule &B) const {
  return ComparerBoutonCellule(*this, B) < 0;
}

// A's elements come first, then B's, with order and duplicates kept.
std::vector<int32_t> TDynArray::Concat(const std::vector<int32_t> &A,
                                       const std::vector<int32_t> &B) {
  std::vector<int32_t> r;
  r.reserve(A.size() + B.size());
  r.insert(r.end(), A.begin(), A.end());
  r.insert(r.end(), B.begin(), B.end());
  return r;
}
