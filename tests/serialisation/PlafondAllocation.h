// The largest single allocation made on this thread while a TPlafondAllocation lives, so that a
// test shows a reader refusing a hostile count before it allocates for it. The sanitizers' hooks
// see every allocation, malloc and operator new alike; without them nothing is measured and
// Mesure() answers false.
#pragma once
#include <cstddef>

class TPlafondAllocation {
 public:
  TPlafondAllocation();
  ~TPlafondAllocation();
  TPlafondAllocation(const TPlafondAllocation &) = delete;
  TPlafondAllocation &operator=(const TPlafondAllocation &) = delete;
  static bool Mesure();
  std::size_t PlusGrande() const;
};
