// The median of a benchmark's own samples (per start, per iteration), for the counters that
// report one: the middle value, or the mean of the two middle ones; 0 for no sample.
#pragma once
#include <algorithm>
#include <vector>

inline double Mediane(std::vector<double> AValeurs) {
  if (AValeurs.empty()) return 0;
  std::sort(AValeurs.begin(), AValeurs.end());
  const size_t n = AValeurs.size();
  return n % 2 ? AValeurs[n / 2] : (AValeurs[n / 2 - 1] + AValeurs[n / 2]) / 2;
}
