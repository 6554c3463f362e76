/*
 * Records the largest allocation size requested on the current thread between a
 * TPlafondAllocation's construction and its destruction. The state is thread-local and shared by
 * the objects of one thread, so only one should be alive there at a time.
 */
#include "tests/serialisation/PlafondAllocation.h"

#include <mutex>

#include "tests/support/AvecAsan.h"

#ifdef VELMO_AVEC_ASAN
// The sanitizer runtime's hook interface (its header is not installed with every compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void *,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void *));
#endif

namespace {
thread_local bool Actif = false;
thread_local std::size_t PlusGrandeVue = 0;

#ifdef VELMO_AVEC_ASAN
void SurAllocation(const volatile void *, std::size_t taille) {
  if (Actif && taille > PlusGrandeVue) PlusGrandeVue = taille;
}
void SurLiberation(const volatile void *) {}

void InstallerCrochets() {
  // The hooks are installed once per process and stay in place; Actif decides whether an
  // allocation counts.
  static std::once_flag fait;
  std::call_once(fait,
                 [] { __sanitizer_install_malloc_and_free_hooks(SurAllocation, SurLiberation); });
}
#else
void InstallerCrochets() {}
#endif
}  // namespace

TPlafondAllocation::TPlafondAllocation() {
  InstallerCrochets();
  PlusGrandeVue = 0;
  // Set last, so that nothing allocated while installing the hooks is counted.
  Actif = true;
}

TPlafondAllocation::~TPlafondAllocation() {
  Actif = false;
}

bool TPlafondAllocation::Mesure() {
#ifdef VELMO_AVEC_ASAN
  return true;
#else
  return false;
#endif
}

std::size_t TPlafondAllocation::PlusGrande() const {
  return PlusGrandeVue;
}
