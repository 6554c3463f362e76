/*
 * Exercises the exception boundary through its two entry points, one that returns a value and one
 * that returns nothing. Each test passes a body and, in some calls, a failure handler as lambdas,
 * then checks the result and what the handler recorded through its captures. Handlers run while
 * the exception is still being handled, so they can describe, rethrow or keep it.
 */
#include "platform/base/Frontiere.h"

#include <exception>
#include <new>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/Exceptions.h"

namespace {

TEST(Frontiere, LeResultatDuCorpsPasseQuandIlNeLevePas) {
  bool echecAppele = false;
  EXPECT_EQ(ResultatSansException(
                -1, [] { return 7; }, [&] { echecAppele = true; }),
            7);
  EXPECT_FALSE(echecAppele);
  // The handler may be left out.
  EXPECT_EQ(ResultatSansException(-1, [] { return 8; }), 8);
}

// Whatever is thrown (ours, the standard library's, anything else) stops at the boundary, gives
// the fallback, and the failure handler sees that very exception.
TEST(Frontiere, ToutCeQuiEstLeveDonneLeRepliEtParvientAuTraitement) {
  struct TCas {
    const char *nom;
    // The lambdas in the table capture nothing, so they convert to this plain function pointer.
    void (*lever)();
    QString attendu;
  };
  const TCas cas[] = {
      {"Exception", [] { throw EConvertError(QStringLiteral("mauvais nombre")); },
       QStringLiteral("EConvertError : mauvais nombre")},
      {"std::exception", [] { throw std::runtime_error("panne"); },
       QStringLiteral("Erreur inattendue (std::runtime_error) : panne")},
      {"autre", [] { throw 42; }, QStringLiteral("Erreur inattendue (int)")},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    QString vu;
    EXPECT_EQ(ResultatSansException(
                  -1,
                  [&]() -> int {
                    c.lever();
                    // Never reached, as each case throws; 0 differs from the fallback -1, so the
                    // two outcomes cannot be confused.
                    return 0;
                  },
                  [&] { vu = TexteExceptionEnCours(); }),
              -1);
    EXPECT_EQ(vu, c.attendu);
    EXPECT_EQ(ResultatSansException(-1,
                                    [&]() -> int {
                                      c.lever();
                                      return 0;
                                    }),
              -1);
  }
}

TEST(Frontiere, LeTraitementPeutTrierEtGarderLExceptionEnCours) {
  std::exception_ptr gardee;
  bool memoire = false;
  AppelSansException([] { throw std::bad_alloc(); },
                     [&] {
                       // The exception_ptr keeps the exception alive after the boundary has
                       // returned, for the rethrow at the end.
                       gardee = std::current_exception();
                       try {
                         // A bare throw needs an exception being handled; without one it would
                         // call std::terminate.
                         throw;
                       } catch (const std::bad_alloc &) {
                         memoire = true;
                       }
                     });
  EXPECT_TRUE(memoire);
  EXPECT_THROW(std::rethrow_exception(gardee), std::bad_alloc);
}

TEST(Frontiere, UnTraitementQuiLeveNeLaissePasSortirSonException) {
  bool apres = false;
  AppelSansException([] { throw std::runtime_error("premiere"); },
                     [] { throw std::runtime_error("seconde"); });
  AppelSansException([] { throw 1; });
  apres = true;
  EXPECT_TRUE(apres);
  // The body throws 1, then the handler throws 2, and the caller still gets the fallback 3.
  EXPECT_EQ(ResultatSansException(
                3, []() -> int { throw 1; }, [] { throw 2; }),
            3);
}

}  // namespace
