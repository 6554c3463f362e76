// What every index of the store answers: how many articles it holds, the article of a rank, the
// rank of an article, the numbers in its order, and a walk in that order. An index hears the
// store's changes as a hook (the creation-order index reads the store's numbering instead).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "listgrid/xi/arbre/NoeudArbre.h"
#include "listgrid/xi/champs/ComparateurChamps.h"
#include "listgrid/xi/table/HookXi.h"

// Compares two contents on their first ANiveau key fields (all when ANiveau <= 0).
using TComparaisonIndex =
    std::function<int32_t(const void *AContenu1, const void *AContenu2, int32_t ANiveau)>;

class TIndexXi : public THookXi {
 public:
  // "TIndexComparaison_ nom, !date": the class name, then the comparer's text when there is one.
  QString ToString() const;

  // A walk: PremierElement gives rank 1, its position, its number (0 on an empty index) and the
  // index's change mark; each ElementSuivant steps on, ANumero 0 at the end.
  virtual void PremierElement(int32_t &ARang, LeafNodeRef &APosition, int32_t &ANumero,
                              int64_t &AMarque) = 0;
  virtual void ElementSuivant(int32_t &ARang, LeafNodeRef &APosition, int32_t &ANumero,
                              int64_t &AMarque) = 0;
  // The number of the article of rank ARang (from 1), 0 out of range.
  virtual int32_t NumeroDuRang(int32_t ARang) = 0;
  // The rank of article ANumero, 0 when it is not in the index.
  virtual int32_t RangDuNumero(int32_t ANumero) = 0;
  virtual std::vector<int32_t> GetNumeros() = 0;
  virtual int32_t GetNombre() = 0;

  // An index keeps no state of its own for the store's transactions unless it says otherwise.
  std::unique_ptr<TEtatHookXi> DebutTransaction() override { return nullptr; }
  void AnnulerTransaction(TEtatHookXi *) override {}
  void ValiderTransaction(TEtatHookXi *) override {}

  // The comparer behind FComparaison, owned; nil when the index compares by itself.
  std::unique_ptr<TComparateurChamps> FObjetComparaison;
  TComparaisonIndex FComparaison;
};
