#include "platform/base/PolitiqueTas.h"

#include <malloc.h>

bool AppliquerPolitiqueTas() {
  // Either setting alone also stops the C library from moving the other one.
  return mallopt(M_MMAP_THRESHOLD, static_cast<int>(SeuilTasMappageOctets)) == 1 &&
         mallopt(M_TRIM_THRESHOLD, static_cast<int>(SeuilTasRestitutionOctets)) == 1;
}
