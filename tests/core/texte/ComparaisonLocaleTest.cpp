/*
 * Checks text comparison by the user's locale, and the hook that lets another object take it over.
 * The first test fixes the order under each option; the second installs an interceptor, counts the
 * calls reaching it, then removes it. Locale and interceptor are both process-wide, so a test sets
 * the one it needs and the interceptor must be taken out again.
 */
#include <gtest/gtest.h>

#include "tests/core/texte/Impression.h"

#include "core/texte/Chaine.h"
#include "core/texte/ComparaisonLocale.h"
#include "tests/core/texte/Utf16Test.h"

namespace {

TEST(ComparaisonLocale, OptionsDeCasseEtDAccents) {
  DefinirLocaleUtilisateur(QStringLiteral("fr_FR"));
  // An accent outweighs case: ignoring case, "é" still follows "E". Ignoring accents, the same
  // pair is decided by case, and small letters come first, giving -1.
  struct Cas {
    const char16_t *A, *B;
    DWORD Options;
    int Attendu;
  } cas[] = {
      {u"é", u"f", 0, -1},  // the locale's order, not the code units' (é is U+00E9)
      {u"a", u"A", 0, -1},
      {u"a", u"A", NORM_IGNORECASE, 0},
      {u"é", u"E", NORM_IGNORECASE, 1},
      {u"é", u"e", NORM_IGNORENONSPACE, 0},
      {u"é", u"E", NORM_IGNORENONSPACE, -1},
      {u"é", u"E", NORM_IGNORECASE | NORM_IGNORENONSPACE, 0},
      {u"", u"a", NORM_IGNORECASE | NORM_IGNORENONSPACE, -1},
      {u"cote", u"côte", 0, -1},
      {u"Zoé", u"zoe", NORM_IGNORECASE, 1},
  };
  for (const auto &c : cas)
    EXPECT_EQ(ComparerChainesLocale(S(c.A), S(c.B), c.Options), c.Attendu)
        << S(c.A).toStdString() << " / " << S(c.B).toStdString() << " " << c.Options;
  // A length of -1 runs to the terminating zero, as the platform's call does.
  EXPECT_EQ(CompareString(LOCALE_USER_DEFAULT, NORM_IGNORECASE, u"abc", -1, u"ABC", 3), CSTR_EQUAL);
  // An unknown option is an error, reported as 0, which is distinct from CSTR_EQUAL (2).
  EXPECT_EQ(CompareString(LOCALE_USER_DEFAULT, 0x40000000, u"a", 1, u"a", 1), 0);
}

// A stand-in collation service: takes every comparison over and counts them.
class TIntercepteurTest final : public IIntercepteurCompareString {
 public:
  int Appels = 0;
  DWORD DernieresOptions = 0;
  HRESULT QueryInterface(const TGUID &iid, void **obj) override {
    return QueryInterfaceTable<TIntercepteurTest, IIntercepteurCompareString>(this, iid, obj);
  }
  int32_t _AddRef() override { return ++FRefs; }
  int32_t _Release() override {
    const int r = --FRefs;
    if (r == 0) delete this;
    return r;
  }
  int CompareStringLcid(LCID, DWORD AOptions, const char16_t *, int, const char16_t *,
                        int) override {
    ++Appels;
    DernieresOptions = AOptions;
    return CSTR_EQUAL;
  }
  int CompareStringLocale(const char16_t *, DWORD AOptions, const char16_t *, int, const char16_t *,
                          int) override {
    ++Appels;
    DernieresOptions = AOptions;
    return CSTR_EQUAL;
  }

 private:
  // Starts at zero: the first holder must add a reference, and the last release deletes the
  // object.
  int FRefs = 0;
};

TEST(ComparaisonLocale, UnIntercepteurPrendToutesLesComparaisons) {
  // This reference keeps the object alive after the hook is removed, so its counter can still be
  // read.
  ComPtr<TIntercepteurTest> i(new TIntercepteurTest);
  DefinirIntercepteurCompareString(ComPtr<IIntercepteurCompareString>(i));
  EXPECT_EQ(ComparerChainesLocale(S(u"a"), S(u"b")), 0);
  // "x" does not begin "yz"; the result is true only because the interceptor answers "equal".
  EXPECT_TRUE(CommenceParTexte(S(u"x"), S(u"yz")));
  EXPECT_EQ(CompareStringEx(nullptr, 0, u"a", 1, u"b", 1), CSTR_EQUAL);
  EXPECT_EQ(i->Appels, 3);
  EXPECT_EQ(i->DernieresOptions, 0u);
  DefinirIntercepteurCompareString(nullptr);
  EXPECT_EQ(ComparerChainesLocale(S(u"a"), S(u"b")), -1);
  EXPECT_EQ(i->Appels, 3);
}

}  // namespace
