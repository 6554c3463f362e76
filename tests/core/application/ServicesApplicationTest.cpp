/*
 * Checks how services attached to the main loop or to the idle step are run in passes. Each test
 * service writes its name to a global journal and then performs the action it was given, so the
 * journal shows order and presence while the pass's result shows how the answers combine. The
 * service lists are static state, so the fixture clears them before and after each test and
 * declares that a message loop exists. Passe runs one pass and returns its journal.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/application/BouclePrincipale.h"
#include "core/application/ServiceVelmo.h"
#include "platform/base/Exceptions.h"

namespace {
// Shared by the services and Passe. It is cleared at the start of each Passe, also when that call
// is nested in another pass.
std::vector<std::string> GJournal;

// A service that records each step in the journal and then does what the test asks.
class TServiceTest final : public TServiceVelmoNonReentrant {
 public:
  TServiceTest(
      std::string nom, std::function<bool()> action = [] { return true; })
      : nom_(std::move(nom)), action_(std::move(action)) {}
  bool Traiter() override {
    // Written before the action runs, so a service that throws still appears in the journal.
    GJournal.push_back(nom_);
    return action_();
  }

 private:
  std::string nom_;
  std::function<bool()> action_;
};

ComPtr<IServiceVelmo> Service(
    const std::string &nom, std::function<bool()> action = [] { return true; }) {
  return CreerInterface<IServiceVelmo, TServiceTest>(nom, std::move(action));
}

class ServicesApplication : public ::testing::Test {
 protected:
  void SetUp() override {
    TServicesApplication::Finaliser();
    // Without a message loop, main-loop services would land among the idle ones.
    DefinirBoucleMessagesVclExiste(true);
    GJournal.clear();
  }
  void TearDown() override {
    TServicesApplication::Finaliser();
    DefinirBoucleMessagesVclExiste(false);
  }
  // Returns a copy of the journal, which a later pass cannot change.
  static std::vector<std::string> Passe(TypeDeclenchementServiceVelmo d, bool *resultat = nullptr) {
    GJournal.clear();
    const bool r = TServicesApplication::Invoquer(d);
    if (resultat) *resultat = r;
    return GJournal;
  }
  using V = std::vector<std::string>;
};

TEST_F(ServicesApplication,
       LesBandesPassentDansLOrdreSurUnInstantaneEtChaqueServiceTourneMalgreUneReponseFausse) {
  // Declared before i1, whose action refers to them by reference and uses them during the passes.
  ComPtr<IServiceVelmo> nouveau = Service("nouveau");
  ComPtr<IServiceVelmo> i2 = Service("i2");
  ComPtr<IServiceVelmo> i1 = Service("i1", [&] {
    // Changes made during a pass apply from the next pass on.
    TServicesApplication::Enlever(i2);
    TServicesApplication::Ajouter(nouveau, dsiBouclePrincApp, psiEnPremier, true);
    return false;
  });
  TServicesApplication::Ajouter(Service("d1"), dsiBouclePrincApp, psiEnDernier, true);
  TServicesApplication::Ajouter(i1, dsiBouclePrincApp, psiIndifferent, true);
  TServicesApplication::Ajouter(i2, dsiBouclePrincApp, psiIndifferent, true);
  TServicesApplication::Ajouter(Service("p1"), dsiBouclePrincApp, psiEnPremier, true);
  TServicesApplication::Ajouter(Service("idle"), dsiIdle, psiEnPremier, true);
  TServicesApplication::Ajouter(Service("inactif"), dsiBouclePrincApp, psiEnPremier, false);

  bool r = true;
  // The pass works on a snapshot: i1 removes i2 and adds nouveau, yet i2 still runs and nouveau
  // does not. The band decides the order, so d1 comes last although it was attached first, and the
  // inactive service is left out.
  EXPECT_EQ(Passe(dsiBouclePrincApp, &r), (V{"p1", "i1", "i2", "d1"}));
  // One false answer, from i1, makes the whole pass false without stopping it.
  EXPECT_FALSE(r);
  // Now the changes show: nouveau sits behind p1 in the first band and i2 is gone.
  EXPECT_EQ(Passe(dsiBouclePrincApp), (V{"p1", "nouveau", "i1", "d1"}));
  EXPECT_EQ(Passe(dsiIdle, &r), (V{"idle"}));
  EXPECT_TRUE(r);
}

TEST_F(ServicesApplication, UnServiceQuiLeveLaisseLesAutresTournerEtResteAttache) {
  struct Cas {
    std::function<bool()> panne;
    bool reponseAutre;
    bool resultat;
  };
  // A service that throws does not weigh on the result: it is true when the others answer true and
  // false when "avant" answers false. The lambdas state their return type because a body that only
  // throws would be deduced as void.
  for (const Cas &c : {Cas{[]() -> bool { throw Exception(QStringLiteral("panne")); }, true, true},
                       Cas{[]() -> bool { throw EAbort(QString()); }, false, false}}) {
    // Detaches the services of the previous round, whose actions refer to variables that no longer
    // exist.
    TServicesApplication::Arreter();
    int tentatives = 0;
    TServicesApplication::Ajouter(Service("avant", [&] { return c.reponseAutre; }), dsiIdle,
                                  psiEnPremier, true);
    TServicesApplication::Ajouter(Service("panne",
                                          [&] {
                                            ++tentatives;
                                            return c.panne();
                                          }),
                                  dsiIdle, psiEnPremier, true);
    TServicesApplication::Ajouter(Service("apres"), dsiIdle, psiEnDernier, true);
    for (int passe = 0; passe < 2; ++passe) {
      bool r = !c.resultat;
      EXPECT_EQ(Passe(dsiIdle, &r), (V{"avant", "panne", "apres"}));
      EXPECT_EQ(r, c.resultat);
    }
    // Two attempts in two passes: the failure did not detach the service.
    EXPECT_EQ(tentatives, 2);
  }
}

// A failure the pass swallows is not lost: it leaves a warning in "velmo.services" naming the
// service and the exception; the silent abort only a debug line.
TEST_F(ServicesApplication, UneExceptionAvaleeLaisseUneTrace) {
  struct TTrace {
    QtMsgType type;
    QString categorie, message;
  };
  // Static because a Qt message handler is a plain function pointer, so the lambda cannot capture
  // a local variable.
  static std::vector<TTrace> traces;
  traces.clear();
  const QtMessageHandler precedent =
      qInstallMessageHandler([](QtMsgType t, const QMessageLogContext &c, const QString &m) {
        traces.push_back({t, QString::fromLatin1(c.category), m});
      });
  TServicesApplication::Ajouter(
      Service("panne", []() -> bool { throw EConvertError(QStringLiteral("valeur illisible")); }),
      dsiIdle, psiIndifferent, true);
  TServicesApplication::Ajouter(Service("abandon", []() -> bool { throw EAbort(QString()); }),
                                dsiIdle, psiIndifferent, true);
  TServicesApplication::Invoquer(dsiIdle);
  // Restored before the first assertion, since a failing ASSERT would return and leave the test's
  // handler installed.
  qInstallMessageHandler(precedent);
  std::vector<TTrace> avertissements;
  for (const TTrace &t : traces)
    if (t.type == QtWarningMsg) avertissements.push_back(t);
  // Two services failed but one warning is left; EAbort gives no warning.
  ASSERT_EQ(avertissements.size(), 1u);
  EXPECT_EQ(avertissements[0].categorie, QStringLiteral("velmo.services"));
  // The test's service class lives in an unnamed namespace, which its name shows.
  EXPECT_EQ(avertissements[0].message,
            QStringLiteral("service (anonymous namespace)::TServiceTest en échec, exception "
                           "ignorée : EConvertError : valeur illisible"));
}

TEST_F(ServicesApplication, UneExceptionEtrangereTraverseMaisLeServiceResteReentrable) {
  int appels = 0;
  TServicesApplication::Ajouter(Service("etranger",
                                        [&]() -> bool {
                                          // Throws on the first call only, so the second pass
                                          // shows whether the service can be entered again.
                                          if (++appels == 1)
                                            throw std::runtime_error("pas une Exception");
                                          return true;
                                        }),
                                dsiIdle, psiIndifferent, true);
  // std::runtime_error does not derive from the platform's Exception, and the pass lets it through
  // to the caller.
  EXPECT_THROW(TServicesApplication::Invoquer(dsiIdle), std::runtime_error);
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_EQ(appels, 2);
}

TEST_F(ServicesApplication, UnPassageImbriqueSauteLeServiceQuiAttend) {
  V imbrique;
  bool attendre = true;
  TServicesApplication::Ajouter(Service("attend",
                                        [&] {
                                          // The flag is swapped to false on first entry, so the
                                          // nested pass is started once and the later pass runs
                                          // normally.
                                          if (std::exchange(attendre, false))
                                            imbrique = Passe(dsiIdle);
                                          return true;
                                        }),
                                dsiIdle, psiEnPremier, true);
  TServicesApplication::Ajouter(Service("autre"), dsiIdle, psiEnPremier, true);
  GJournal.clear();
  TServicesApplication::Invoquer(dsiIdle);
  // The nested pass skips "attend", which is still inside its own Traiter, and runs the other
  // service.
  EXPECT_EQ(imbrique, (V{"autre"}));
  // Once the outer call has returned, "attend" runs again.
  EXPECT_EQ(Passe(dsiIdle), (V{"attend", "autre"}));
}

TEST_F(ServicesApplication,
       LesServicesDeBouclePrincipaleSeRabattentSurLInactiviteTantQueLaBoucleNExistePas) {
  DefinirBoucleMessagesVclExiste(false);
  ComPtr<IServiceVelmo> s = Service("boucle");
  EXPECT_TRUE(TServicesApplication::Ajouter(s, dsiBouclePrincApp, psiIndifferent, true));
  EXPECT_EQ(Passe(dsiIdle), (V{"boucle"}));
  EXPECT_EQ(Passe(dsiBouclePrincApp), (V{"boucle"}));  // runs with the idle services
  DefinirBoucleMessagesVclExiste(true);
  EXPECT_EQ(Passe(dsiBouclePrincApp), V{});  // it stays where it landed
  EXPECT_EQ(Passe(dsiIdle), (V{"boucle"}));
  // Attached again, it moves to the end of its new list and was attached before.
  EXPECT_FALSE(TServicesApplication::Ajouter(s, dsiBouclePrincApp, psiIndifferent, false));
  EXPECT_EQ(Passe(dsiIdle), V{});
  // It still runs although it was attached again with false: that argument did not switch off a
  // service that was already active.
  EXPECT_EQ(Passe(dsiBouclePrincApp), (V{"boucle"}));
}

TEST_F(ServicesApplication, ArreterDesactiveEtDetacheTout) {
  EXPECT_FALSE(TServicesApplication::Enlever(Service("jamais")));
  // Asking to remove an unknown service did not create the lists.
  EXPECT_FALSE(TServicesApplication::ListesExistent());
  std::vector<ComPtr<IServiceVelmo>> services;
  for (auto d : {dsiBouclePrincApp, dsiIdle})
    for (auto p : {psiEnPremier, psiIndifferent, psiEnDernier}) {
      // Each service answers false, so a true result after Arreter can come only from a pass with
      // nothing to run.
      services.push_back(Service("s", [] { return false; }));
      TServicesApplication::Ajouter(services.back(), d, p, true);
    }
  EXPECT_FALSE(TServicesApplication::Invoquer(dsiIdle));
  TServicesApplication::Arreter();
  for (const auto &s : services) {
    EXPECT_FALSE(s->GetActif());
    // False means the service was no longer attached, so Arreter had detached it as well as
    // switched it off.
    EXPECT_FALSE(TServicesApplication::Enlever(s));
  }
  // A pass without services answers true.
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiBouclePrincApp));
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
}

TEST_F(ServicesApplication,
       LaConditionDeBouclePrincipaleNeFaitTournerLesServicesQuALEtapeDInactivite) {
  bool satisfait = false;
  TServicesApplication::Ajouter(Service("boucle", [&] { return satisfait; }), dsiBouclePrincApp,
                                psiIndifferent, true);
  ComPtr<IConditionFinDAttente> cond =
      CreerInterface<IConditionFinDAttente, TConditionAttenteBouclePrincipale>();
  struct Cas {
    bool arret, inactivite, satisfait, attendu;
    size_t appels;
  };
  // The condition is met when the idle step runs the services and one answers false. With
  // inactivite false nothing runs and the condition is not met. In the last case arret is true as
  // well, and the satisfied service still gives false.
  for (const Cas &c : {Cas{false, false, false, false, 0}, Cas{true, false, false, false, 0},
                       Cas{false, true, false, true, 1}, Cas{false, true, true, false, 1},
                       Cas{true, true, true, false, 1}}) {
    satisfait = c.satisfait;
    GJournal.clear();
    EXPECT_EQ(cond->EstAtteinte(c.arret, c.inactivite), c.attendu);
    EXPECT_EQ(GJournal.size(), c.appels);
  }
}
}  // namespace
