/*
 * Checks text comparison through ICU: the order given at each strength, the hook that a live
 * TGestionIcu places under the process's locale comparisons, simultaneous first use from several
 * threads, and the platform comparison that answers when the option is off. The option and the
 * user locale belong to the whole process, so the fixture sets the locale and puts the option back
 * after each test. A test that depends on the option sets it before it creates the service. The
 * expected values are signs, not magnitudes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/systeme/GestionIcu.h"
#include "core/systeme/OptionsDynamiques.h"
#include "platform/base/Exceptions.h"

namespace {

class Collation : public ::testing::Test {
 protected:
  // The locale is fixed here because comparisons for the user's locale, and the name read back for
  // LOCALE_USER_DEFAULT, would otherwise follow the machine running the tests.
  void SetUp() override {
    DefinirLocaleUtilisateur(QStringLiteral("fr_FR"));
    optionAvant_ = OptionsLibrairies().ComparaisonsParIcu;
  }
  void TearDown() override { OptionsLibrairies().ComparaisonsParIcu = optionAvant_; }
  bool optionAvant_ = true;
};

// Reduces a comparison result to -1, 0 or 1, because a comparator promises only a sign: 7 gives 1
// - 0 = 1, and -3 gives 0 - 1 = -1.
int Signe(int v) {
  return (v > 0) - (v < 0);
}

TEST_F(Collation, LesForcesDecidentDeCeQuiCompte) {
  OptionsLibrairies().ComparaisonsParIcu = true;
  ComPtr<IGestionIcu> icu(Creer<TGestionIcu>());
  ASSERT_TRUE(icu->IcuDisponible());
  // Primary strength sees letters alone, secondary adds accents but still ignores case, and
  // identical also separates case, with the small letter first. So "é" against "e" is 0 at primary
  // and 1 at secondary, while "a" against "A" becomes -1 only at identical.
  struct Cas {
    int force;
    const char16_t *a, *b;
    int attendu;
  } cas[] = {
      {FORCE_COMPARAISON_PRIMAIRE, u"é", u"e", 0},
      {FORCE_COMPARAISON_SECONDAIRE, u"é", u"e", 1},
      {FORCE_COMPARAISON_PRIMAIRE, u"a", u"A", 0},
      {FORCE_COMPARAISON_SECONDAIRE, u"a", u"A", 0},
      {FORCE_COMPARAISON_IDENTIQUE, u"a", u"A", -1},
      {FORCE_COMPARAISON_PRIMAIRE, u"", u"a", -1},  // an empty text comes first
      {FORCE_COMPARAISON_IDENTIQUE, u"b", u"", 1},
      {FORCE_COMPARAISON_IDENTIQUE, u"", u"", 0},
      {FORCE_COMPARAISON_SECONDAIRE, u"école", u"ecole", 1},
      {FORCE_COMPARAISON_SECONDAIRE, u"Élève", u"élève", 0},
      {FORCE_COMPARAISON_PRIMAIRE, u"cote", u"côté", 0},
      {FORCE_COMPARAISON_IDENTIQUE, u"côte", u"cotes", -1},  // the letters first, then the accents
  };
  for (const auto &c : cas) {
    auto comparateur = icu->CreerComparateur(c.force, QStringLiteral("fr-FR"));
    const QString a = QString::fromUtf16(c.a), b = QString::fromUtf16(c.b);
    EXPECT_EQ(Signe(comparateur->Comparer(a, b)), c.attendu)
        << a.toStdString() << " / " << b.toStdString();
    // Swapping the texts must flip the sign: "é" against "e" at secondary gives 1, then -1. A row
    // expecting 0 must give 0 both ways.
    EXPECT_EQ(Signe(comparateur->Comparer(b, a)), -c.attendu)
        << b.toStdString() << " / " << a.toStdString();
  }
}

// With the option on, every locale comparison of the process goes through ICU at the strength
// its flags choose; releasing the service gives the platform comparison back.
TEST_F(Collation, LeServicePrendLaComparaisonLocaleTantQuIlVit) {
  OptionsLibrairies().ComparaisonsParIcu = true;
  {
    ComPtr<IGestionIcu> icu(Creer<TGestionIcu>());
    // Without the hook the platform comparison would answer below, and equal results would prove
    // nothing about ICU.
    ASSERT_TRUE(IntercepteurCompareString());
    EXPECT_EQ(ComparerChainesLocale(QStringLiteral("é"), QStringLiteral("e"), NORM_IGNORENONSPACE),
              0);
    EXPECT_EQ(ComparerChainesLocale(QStringLiteral("a"), QStringLiteral("A"), NORM_IGNORECASE), 0);
    EXPECT_NE(ComparerChainesLocale(QStringLiteral("a"), QStringLiteral("A")), 0);
    // A null QString compares like an empty text and comes before "a".
    EXPECT_EQ(ComparerChainesLocale(QString(), QStringLiteral("a")), -1);
    EXPECT_EQ(ComparerChainesInvariant(QStringLiteral("b"), QStringLiteral("a")), 1);
    // Same memory is equal without asking ICU; lengths given as -1 are measured.
    const char16_t *texte = u"abc";
    EXPECT_EQ(CompareString(LOCALE_USER_DEFAULT, 0, texte, -1, texte, 3), CSTR_EQUAL);
    // With case ignored the third letters decide, and D comes after c. Plain code unit order would
    // say the opposite, since 'A' is below 'a'. These two functions return CSTR_ codes, not signs.
    EXPECT_EQ(CompareStringEx(u"", NORM_IGNORECASE, u"ABD", -1, u"abc", -1), CSTR_GREATER_THAN);
  }
  // The block's end released the last reference to the service, and the hook must be gone with it.
  EXPECT_FALSE(IntercepteurCompareString());
}

// The collators are opened by the first comparison that needs them, from whichever thread asks
// first: threads that all start comparing on a fresh service, at every strength and in both
// locales, must each get the one collator of their strength and the right order.
TEST_F(Collation, LesPremieresComparaisonsSimultaneesOuvrentChaqueCollateurUneFois) {
  OptionsLibrairies().ComparaisonsParIcu = true;
  ComPtr<IGestionIcu> icu(Creer<TGestionIcu>());
  ASSERT_TRUE(IntercepteurCompareString());
  // NORM_IGNORENONSPACE drops case as well as accents, so "Côte" equals "cote"; NORM_IGNORECASE
  // still counts accents; 0 separates case too.
  struct Cas {
    bool invariant;
    DWORD options;
    const char *a, *b;
    int attendu;
  } cas[] = {
      {false, NORM_IGNORENONSPACE, "é", "e", 0},
      {false, NORM_IGNORECASE, "é", "e", 1},
      {false, NORM_IGNORECASE, "a", "A", 0},
      {false, 0, "a", "A", -1},
      {true, NORM_IGNORENONSPACE, "Côte", "cote", 0},
      {true, NORM_IGNORECASE, "b", "A", 1},
      {true, 0, "côte", "cotes", -1},
  };
  constexpr int NbThreads = 8;
  // Start gate: each thread adds one, then yields until all NbThreads have arrived, so that the
  // first comparisons overlap instead of following the creation of the threads.
  std::atomic<int> prets{0};
  std::atomic<int> erreurs{0};
  std::vector<std::thread> threads;
  // The number t is captured by value because the loop changes it while the threads run; the rest
  // is shared by reference.
  for (int t = 0; t < NbThreads; ++t)
    threads.emplace_back([&, t] {
      ++prets;
      while (prets.load() < NbThreads) std::this_thread::yield();
      for (size_t i = 0; i < std::size(cas); ++i) {
        // Each thread starts the table at its own row, so different collators are requested at
        // once. With 7 rows, thread 3 begins at row 3, and thread 7 begins at row 0 like thread 0,
        // which makes two threads race for the same collator.
        const Cas &c = cas[(i + static_cast<size_t>(t)) % std::size(cas)];
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        const int r = c.invariant ? ComparerChainesInvariant(a, b, c.options)
                                  : ComparerChainesLocale(a, b, c.options);
        if (Signe(r) != c.attendu) ++erreurs;
      }
    });
  // The join comes before the count is read, and keeps the captured locals and the service alive
  // until the last thread has finished.
  for (auto &t : threads) t.join();
  EXPECT_EQ(erreurs.load(), 0);
}

TEST_F(Collation, LOptionInactiveLaisseLaComparaisonDeLaPlateforme) {
  OptionsLibrairies().ComparaisonsParIcu = false;
  ComPtr<IGestionIcu> icu(Creer<TGestionIcu>());
  EXPECT_FALSE(icu->IcuDisponible());
  EXPECT_FALSE(IntercepteurCompareString());
  auto comparateur = icu->CreerComparateur(FORCE_COMPARAISON_PRIMAIRE, QStringLiteral("fr-FR"));
  // The class is checked because the results cannot tell the two comparators apart: ICU would also
  // find "É" equal to "e" at primary strength. The strengths keep their meaning without ICU.
  EXPECT_NE(dynamic_cast<TComparateurChainesNatif *>(comparateur.get()), nullptr);
  EXPECT_EQ(comparateur->Comparer(QStringLiteral("É"), QStringLiteral("e")), 0);
  EXPECT_EQ(icu->CreerComparateur(FORCE_COMPARAISON_SECONDAIRE, QString())
                ->Comparer(QStringLiteral("é"), QStringLiteral("e")),
            1);
}

TEST_F(Collation, LocalesParIdentifiant) {
  ComPtr<IGestionIcu> icu(Creer<TGestionIcu>());
  EXPECT_EQ(NomLocaleDeLcid(0x040C), QStringLiteral("fr-FR"));
  EXPECT_EQ(NomLocaleDeLcid(LOCALE_INVARIANT), QString());
  // The fixture's "fr_FR" comes back in the hyphenated form.
  EXPECT_EQ(NomLocaleDeLcid(LOCALE_USER_DEFAULT), QStringLiteral("fr-FR"));
  // 0x0407 is German: at primary strength neither the umlaut nor the capital counts.
  EXPECT_EQ(icu->CreerComparateurLangue(FORCE_COMPARAISON_PRIMAIRE, 0x0407)
                ->Comparer(QStringLiteral("Äpfel"), QStringLiteral("apfel")),
            0);
  try {
    // The identifier is resolved when the comparator is created, so the error comes before any
    // text is compared. The message carries the system code 0x57, invalid parameter.
    icu->CreerComparateurLangue(FORCE_COMPARAISON_PRIMAIRE, 0x7FFF0);
    FAIL() << "an unknown identifier must raise";
  } catch (const Exception &e) {
    EXPECT_TRUE(
        e.Message().startsWith(QStringLiteral("Erreur interne (LCIDToLocaleName, 0x00000057)")))
        << e.what();
  }
}

}  // namespace
