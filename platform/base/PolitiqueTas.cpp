#include "platform/base/PolitiqueTas.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {
// A block below the mapping threshold comes from the heap's top and goes back to it when freed:
// its pages, made resident while it is held, are the free top the next allocations use.
void RendreResident(std::size_t AOctets) {
  void *bloc = std::malloc(AOctets);
  if (!bloc) return;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto adresse = reinterpret_cast<std::uintptr_t>(bloc);
  const std::uintptr_t debut = (adresse + page - 1) & ~(page - 1);
  const std::uintptr_t fin = (adresse + AOctets) & ~(page - 1);
  // Refused by a system older than the request: the pages then come as they are touched.
  if (fin > debut) (void)madvise(reinterpret_cast<void *>(debut), fin - debut, MADV_POPULATE_WRITE);
  std::free(bloc);
}
}  // namespace

bool AppliquerPolitiqueTas(std::size_t AResidentOctets) {
  // Either setting alone also stops the C library from moving the other one.
  const bool fixes = mallopt(M_MMAP_THRESHOLD, static_cast<int>(SeuilTasMappageOctets)) == 1 &&
                     mallopt(M_TRIM_THRESHOLD, static_cast<int>(SeuilTasRestitutionOctets)) == 1;
  // Under the default thresholds such a block would have a mapping of its own, gone when freed.
  if (fixes && AResidentOctets > 0 && AResidentOctets < SeuilTasMappageOctets)
    RendreResident(AResidentOctets);
  return fixes;
}
