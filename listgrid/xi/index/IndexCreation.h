// The creation-order index of a store: its live articles in number order. It is computed from the
// store's article count, base and holes, which the store's transactions already restore, so it is
// never attached as a hook and keeps no state of its own.
#pragma once
#include "listgrid/xi/index/IndexXi.h"

class TIndexCreation_ : public TIndexXi {
 public:
  explicit TIndexCreation_(TCustomXi *AXi) { FXi = AXi; }

  // A walk goes by rank through NumeroDuRang; the position is not used.
  void PremierElement(int32_t &ARang, LeafNodeRef &APosition, int32_t &ANumero,
                      int64_t &AMarque) override;
  void ElementSuivant(int32_t &ARang, LeafNodeRef &APosition, int32_t &ANumero,
                      int64_t &AMarque) override;
  int32_t NumeroDuRang(int32_t ARang) override;
  int32_t RangDuNumero(int32_t ANumero) override;
  std::vector<int32_t> GetNumeros() override;
  int32_t GetNombre() override;

  // Up to this many holes, the holes before a rank are counted by a scan; above, by bisection.
  static constexpr int32_t TrousParcourus = 7;
};
