/*
 * Lookups, writes and CleSuivante all start with the binary search of Rang over FTries, whose
 * elements are indexes into FEntrees. Only those indexes shift when a key comes or goes; an entry
 * keeps its slot until its key is removed.
 */
#include "controls/images/AssociationCardinalCardinal.h"

template <class T>
void TAssociationCardinalCardinal::Reserver(std::vector<T> &AVecteur) {
  if (AVecteur.size() == AVecteur.capacity()) AVecteur.reserve(AVecteur.capacity() + 20);
}

// Searches the half-open range from bas to haut. With keys 10, 20 and 30, key 20 gives rank 1, key
// 25 gives 2 and key 40 gives 3, which is past the end, so callers test before reading.
size_t TAssociationCardinalCardinal::Rang(uint32_t ACle, bool &ATrouve) const {
  size_t bas = 0;
  size_t haut = FTries.size();
  while (bas < haut) {
    const size_t milieu = bas + (haut - bas) / 2;
    const uint32_t cle = FEntrees[FTries[milieu]].Cle;
    if (cle == ACle) {
      ATrouve = true;
      return milieu;
    }
    if (cle < ACle)
      bas = milieu + 1;
    else
      haut = milieu;
  }
  ATrouve = false;
  return bas;
}

void TAssociationCardinalCardinal::SetValeur(uint32_t ACle, uint32_t AValeur) {
  bool trouve;
  const size_t rang = Rang(ACle, trouve);
  if (AValeur == FDefaut) {
    if (!trouve) return;
    // The slot goes to FLibres for the next new key, and FEntrees does not shrink.
    Reserver(FLibres);
    FLibres.push_back(FTries[rang]);
    FTries.erase(FTries.begin() + static_cast<std::ptrdiff_t>(rang));
    return;
  }
  if (trouve) {
    FEntrees[FTries[rang]].Valeur = AValeur;
    return;
  }
  uint32_t position;
  if (!FLibres.empty()) {
    position = FLibres.back();
    FLibres.pop_back();
    FEntrees[position] = {ACle, AValeur};
  } else {
    Reserver(FEntrees);
    position = static_cast<uint32_t>(FEntrees.size());
    FEntrees.push_back({ACle, AValeur});
  }
  Reserver(FTries);
  FTries.insert(FTries.begin() + static_cast<std::ptrdiff_t>(rang), position);
}

uint32_t TAssociationCardinalCardinal::GetValeur(uint32_t ACle) const {
  bool trouve;
  const size_t rang = Rang(ACle, trouve);
  return trouve ? FEntrees[FTries[rang]].Valeur : FDefaut;
}

bool TAssociationCardinalCardinal::Existe(uint32_t ACle) const {
  bool trouve;
  Rang(ACle, trouve);
  return trouve;
}

bool TAssociationCardinalCardinal::PremiereCle(uint32_t &ACle) const {
  if (FTries.empty()) return false;
  ACle = FEntrees[FTries.front()].Cle;
  return true;
}

// ACle need not be present: with 10, 20 and 30, the key after 20 is 30, and still is once 20 has
// been removed.
bool TAssociationCardinalCardinal::CleSuivante(uint32_t &ACle) const {
  bool trouve;
  size_t rang = Rang(ACle, trouve);
  if (trouve) ++rang;
  if (rang >= FTries.size()) return false;
  ACle = FEntrees[FTries[rang]].Cle;
  return true;
}

void TAssociationCardinalCardinal::Vider() {
  FEntrees.clear();
  FLibres.clear();
  FTries.clear();
}
