#include "listgrid/xi/table/TrousXi.h"

#include <algorithm>

#include "platform/base/ALaSortie.h"

std::vector<uint32_t> TTrousXi::Items() const {
  std::vector<uint32_t> items = FArbre.GetItems();
  items.reserve(items.size() + std::size_t(FNbSuite));
  for (int32_t i = 0; i < FNbSuite; ++i) items.push_back(FDebutSuite + uint32_t(i));
  return items;
}

void TTrousXi::VerserSuite() {
  while (FNbSuite > 0) {
    FArbre.Append(FDebutSuite);
    ++FDebutSuite;
    --FNbSuite;
  }
}

void TTrousXi::Ajouter(uint32_t AVal) {
  if (FNbSuite == 0) {
    if (!FArbre.IsEmpty() && AVal < FArbre.Root()->GetMax()) {
      FArbre.Add(AVal);
    } else {
      FDebutSuite = AVal;
      FNbSuite = 1;
    }
    return;
  }
  const uint32_t fin = FDebutSuite + uint32_t(FNbSuite);  // just above the run
  if (AVal == fin) {
    ++FNbSuite;
  } else if (AVal + 1 == FDebutSuite) {
    // Every number of the tree is below the run's first, so below this one too.
    FDebutSuite = AVal;
    ++FNbSuite;
  } else if (AVal > fin) {
    // A new highest run: the former one goes into the tree first.
    VerserSuite();
    FDebutSuite = AVal;
    FNbSuite = 1;
  } else {
    FArbre.Add(AVal);
  }
}

void TTrousXi::RetirerPremier() {
  if (!FArbre.IsEmpty()) {
    FArbre.DeleteNth(1);
  } else if (FNbSuite > 0) {
    ++FDebutSuite;
    --FNbSuite;
  }
}

void TTrousXi::OublierAuDessusDe(uint32_t AVal) {
  // The tree first: its new root (Clear) is the one thing here that can fail.
  if (!FArbre.IsEmpty()) {
    if (FArbre.Root()->GetMin() > AVal) {
      FArbre.Clear();
    } else {
      while (FArbre.Root()->GetMax() > AVal) FArbre.DeleteNth(FArbre.Count());
    }
  }
  if (FNbSuite > 0 && FDebutSuite > AVal)
    FNbSuite = 0;
  else if (FNbSuite > 0 && int64_t(FDebutSuite) + FNbSuite - 1 > int64_t(AVal))
    FNbSuite = int32_t(AVal - FDebutSuite + 1);
}

void TTrousXi::Clear() {
  FArbre.Clear();
  FNbSuite = 0;
}

int32_t TTrousXi::NombreAvant(uint32_t AVal) const {
  int32_t nb = 0;
  // The rank a position would have is one more than the count of the values before it.
  if (!FArbre.IsEmpty()) nb = FArbre.FindNodeRef(AVal).GetOrder(FArbre.Count()) - 1;
  if (FNbSuite > 0 && AVal > FDebutSuite)
    nb += int32_t(std::min<uint32_t>(AVal - FDebutSuite, uint32_t(FNbSuite)));
  return nb;
}

int32_t TTrousXi::NombreAvantRang(int32_t ARang, int32_t ALimiteLineaire) const {
  // The hole of index i (from 0) and value h comes before the rank when h <= rank + i.
  auto avant = [&](uint32_t AValeur, int32_t AIndex) {
    return int64_t(AValeur) <= int64_t(ARang) + AIndex;
  };
  const int32_t nb = FArbre.Count();
  int32_t k = 0;
  if (nb == 0) {
    k = 0;
  } else if (nb <= ALimiteLineaire) {
    LeafNodeRef r = FArbre.FindNThElementNodeRef(1);
    while (k < nb && avant(r.Value(), k)) {
      ++k;
      r.Next();
    }
  } else {
    // One descent: those holes are a prefix, so each node sends the search to its last child
    // whose first hole (the separator before it) still comes before the rank.
    const Node *n = FArbre.Root();
    int32_t gauche = 0;  // the holes of the subtrees left of n
    while (!n->isLeaf()) {
      int32_t j = 0;
      while (j < n->keysCount) {
        const int32_t suivant = gauche + n->counts()[j];
        if (!avant(n->keys()[j], suivant)) break;
        gauche = suivant;
        ++j;
      }
      n = n->children[j];
    }
    while (k < n->keysCount && avant(n->keys()[k], gauche + k)) ++k;
    k += gauche;
  }
  // The run's numbers follow the tree's with the same difference: all of them or none.
  if (k == nb && FNbSuite > 0 && avant(FDebutSuite, nb)) k += FNbSuite;
  return k;
}

void TTrousXi::InitTrans() {
  FSuitesSauvees.push_back({FDebutSuite, FNbSuite});
  auto retirer = ALaSortie([this] { FSuitesSauvees.pop_back(); });
  FArbre.InitTrans();
  retirer.release();
}

void TTrousXi::Commit() {
  FArbre.Commit();
  FSuitesSauvees.pop_back();
}

void TTrousXi::Rollback() {
  FArbre.Rollback();
  FDebutSuite = FSuitesSauvees.back().Debut;
  FNbSuite = FSuitesSauvees.back().Nb;
  FSuitesSauvees.pop_back();
}
