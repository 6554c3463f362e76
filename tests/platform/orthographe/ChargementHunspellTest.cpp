// libhunspell comes into the process with the first checker, not with the program: listing the
// installed languages does not bring it. Its own suite, so that its process has made no checker
// before it (the test program does not link hunspell).
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "platform/orthographe/Correcteur.h"
#include "platform/orthographe/Langues.h"

namespace {

bool Chargee(const char *bibliotheque) {
  void *h = ::dlopen(bibliotheque, RTLD_NOW | RTLD_NOLOAD);
  if (h) ::dlclose(h);
  return h != nullptr;
}

TEST(ChargementHunspell, HunspellNEntreQuAvecLePremierCorrecteur) {
  ASSERT_FALSE(Chargee("libhunspell-1.7.so.0")) << "libhunspell is loaded with the program";
  const std::vector<TLangueOrthographe> langues = LanguesOrthographe();
  ASSERT_FALSE(langues.empty());
  EXPECT_FALSE(Chargee("libhunspell-1.7.so.0"));

  TCorrecteurOrthographe correcteur(langues.front());
  EXPECT_TRUE(Chargee("libhunspell-1.7.so.0"));
  EXPECT_FALSE(correcteur.Correct(QStringLiteral("Orlancz")));
}

}  // namespace
