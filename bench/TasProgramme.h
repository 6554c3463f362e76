// The program's heap policy (platform/base/PolitiqueTas.h) set before a benchmark's first large
// allocation, as the program's entry sets it, for the benchmarks whose containers are built again
// at each iteration. Under the C library's moving thresholds the store's blocks (up to 1 MiB each)
// went back to the system when a container was freed, and the next iteration faulted every page
// in again (tens of microseconds a page on the virtual machines measured), while the reference
// containers' small nodes stayed in the library's free lists: the figures then told what the
// allocator kept more than what the containers do. Both sides of every comparison run under it.
// Those benchmarks also warm up (MinWarmUpTime, which this version of Google Benchmark honours
// only beside a MinTime of the benchmark's own), so the first touch of the heap is not measured.
#pragma once
#include <cstdlib>

#include "platform/base/PolitiqueTas.h"

namespace banc_detail {
// Made before main: every allocation of the benchmark comes after it.
inline const bool gPolitiqueTasProgramme = [] {
  if (!AppliquerPolitiqueTas()) std::abort();
  return true;
}();
}  // namespace banc_detail
