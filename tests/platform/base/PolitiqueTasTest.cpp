// The heap made resident by the policy at a program's entry: the next allocations of that much
// write their pages without a fault each, and what lies beyond still comes page by page.
#include <sys/resource.h>

#include <cstddef>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/base/PolitiqueTas.h"
#include "tests/support/AvecAsan.h"

namespace politique_tas_test {
#ifndef VELMO_AVEC_ASAN
namespace {

constexpr std::size_t Mio = 1024 * 1024;
constexpr std::size_t Page = 4096;

long FautesMineures() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

// The faults taken while a fresh heap block of AOctets is written, one byte a page.
long FautesEnEcrivant(std::size_t AOctets) {
  auto *bloc = static_cast<volatile char *>(std::malloc(AOctets));
  if (!bloc) return -1;
  const long avant = FautesMineures();
  for (std::size_t i = 0; i < AOctets; i += Page) bloc[i] = 1;
  const long apres = FautesMineures();
  std::free(const_cast<char *>(bloc));
  return apres - avant;
}

}  // namespace
#endif

TEST(PolitiqueTas, CeQuiAEteRenduResidentSEcritSansFautesEtLaSuiteVientPageAPage) {
#ifdef VELMO_AVEC_ASAN
  GTEST_SKIP() << "AddressSanitizer's allocator has no heap top of the C library's";
#else
  ASSERT_TRUE(AppliquerPolitiqueTas(8 * Mio));
  const long dedans = FautesEnEcrivant(6 * Mio);
  // Below the mapping threshold: from the heap too, 10 MiB past what was made resident.
  const long audela = FautesEnEcrivant(18 * Mio);
  if (audela >= 0 && audela < static_cast<long>(10 * Mio / Page / 2))
    GTEST_SKIP() << "this system maps fresh heap pages by larger pages of its own";
  EXPECT_GE(dedans, 0);
  EXPECT_LT(dedans, 64) << "6 MiB inside the resident heap, " << 6 * Mio / Page << " pages";
  EXPECT_GT(audela, static_cast<long>(10 * Mio / Page / 2));
#endif
}

}  // namespace politique_tas_test
