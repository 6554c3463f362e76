/*
 * Drives the scheduled-update notifier on a manual clock and checks what its subscriber hears.
 * Fixer sets a time of day, the clock is moved, and Tour runs the idle services; the notifier then
 * speaks through the invoker's broadcaster to TAbonneJournal, which notes each call. The tests pin
 * a long warning from two hours before, a short one from five minutes before, and a cancellation
 * three minutes after the time. MajProgrammee is also queried directly, without an idle run. Times
 * are local, so the zone is fixed to UTC except in the daylight-saving test.
 */
#include <gtest/gtest.h>

#include <time.h>

#include <string>
#include <vector>

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include "core/application/ServiceVelmo.h"
#include "platform/base/DateTime.h"
#include "platform/base/Horloge.h"
#include "serialisation/invocateurs/InvocateurMultiple.h"
#include "tests/support/TestEnv.h"
#include "updateclient/notification/NotificateurMajProgrammee.h"

namespace {

// Records every call as one line: "long 7200 v3", "court -179 v1", "annulee".
class TAbonneJournal : public TObjetInterfacable, public IAbonneClientSvcMaj {
  INTERFACES_OBJET(TAbonneJournal, TObjetInterfacable, IAbonneClientSvcMaj);

 public:
  TAbonneJournal() : TObjetInterfacable(true) {}
  void SurArretPourMaj() override { Journal.push_back("arret"); }
  void SurMajProgrammee(TypeProduitVelmo AProduit, TypeGenreApplicationVelmo AGenreApp,
                        const TypeVersion &AVersion, int32_t ANbSecondesAvantMaj,
                        TypeNatureDelaiAvantMaj ANatureDelai) override {
    // Product and kind must be those Fixer passes; they are checked here, so the journal line need
    // not carry them.
    EXPECT_EQ(AProduit, PQV_DOZOREVIZAQO);
    EXPECT_EQ(AGenreApp, GAI_Client);
    // Only the first version number is kept, so version 3.0 reads "v3"; an empty version reads
    // "v0" instead of reading past the end.
    Journal.push_back(std::string(ANatureDelai == ndmDelaiCourt ? "court " : "long ") +
                      std::to_string(ANbSecondesAvantMaj) + " v" +
                      std::to_string(AVersion.Numeros.empty() ? 0 : AVersion.Numeros.front()));
  }
  void SurMajAnnulee() override { Journal.push_back("annulee"); }
  std::vector<std::string> Journal;
};

constexpr uint64_t Minute = 60000;
constexpr uint64_t Heure = 60 * Minute;

// The date and time are taken in the zone in force at the call, so a test that changes zone must
// do so before calling this. The sum moves Unix milliseconds to the origin the system clock is
// given in.
int64_t MsLocal(int h, int m, int s, const QDate &ADate = QDate(2024, 3, 12)) {
  return QDateTime(ADate, QTime(h, m, s)).toMSecsSinceEpoch() + Ms1601A1970;
}

class NotificateurMajProgrammee : public ::testing::Test {
 protected:
  void SetUp() override {
    // Services are emptied before and after each test, so that Tour only reaches the notifiers of
    // the running one.
    TServicesApplication::Finaliser();
    invocateur_ = TInvocateurMultiple<IAbonneClientSvcMaj>::Creer(geiPoursuivre);
    abonne_ = Creer<TAbonneJournal>();
    ComPtr<IAbonneClientSvcMaj> a(static_cast<IAbonneClientSvcMaj *>(abonne_));
    invocateur_->Abonner(a, false);
    invocateur_->GetDiffuseur(diffuseur_);
    horloge_.FixerHeureSystemeMs(MsLocal(10, 0, 0));
  }
  void TearDown() override { TServicesApplication::Finaliser(); }

  // One idle run of the application services; what the subscriber heard during it.
  std::vector<std::string> Tour() {
    // Cleared first, so the result holds only this run's calls and a warning repeated by mistake
    // would show up as a new line.
    abonne_->Journal.clear();
    TServicesApplication::Invoquer(dsiIdle);
    return abonne_->Journal;
  }
  // The time goes in as minutes after midnight: 13:00 is 780.
  void Fixer(TNotificateurMajProgrammee &n, int AHeure, int AMinute, uint32_t AVersion = 1) {
    n.SetProchaineMaj(PQV_DOZOREVIZAQO, GAI_Client, TypeVersion{AVersion, 0},
                      AHeure * 60 + AMinute);
  }

  // Declaration order matters: the zone and the manual clock exist before the replacement that
  // refers to the clock, and they are destroyed after it.
  testenv::TFuseau fuseau_{"UTC"};
  THorlogeManuelle horloge_;
  TRemplacementHorloge remplacement_{horloge_};
  ComPtr<IInvocateurMultiple<IAbonneClientSvcMaj>> invocateur_;
  ComPtr<IAbonneClientSvcMaj> diffuseur_;
  // A plain pointer that owns nothing. Tour reads through it, so the subscriber has to outlive the
  // local ComPtr of SetUp.
  TAbonneJournal *abonne_ = nullptr;
  using V = std::vector<std::string>;
};

}  // namespace

TEST_F(NotificateurMajProgrammee, LesAvertissementsSuiventLeTempsRestantTourApresTour) {
  enum TypeAction { Fixe, Avance, Annule };
  struct Etape {
    TypeAction action;
    uint64_t valeur;  // minutes after midnight (and version * 10000), or ms to move forward
    V attendu;        // heard on the idle run that follows
  };
  struct Scenario {
    const char *nom;
    std::vector<Etape> etapes;
  };
  // Packs version and time into one number: 12:30 with version 3 gives 30750, which the loop
  // splits again into 3, 12 and 30. The last minute of a day is 1439, so the time never spills
  // into the version.
  const auto fixe = [](int h, int m, uint32_t v = 1) {
    return static_cast<uint64_t>(v) * 10000 + static_cast<uint64_t>(h * 60 + m);
  };
  // Each warning is given once. In the second scenario 13:00 is three hours away; the long warning
  // comes at 11:00 with 7200 seconds, the short one at 12:55 with 300, and 13:00 itself is silent
  // since expiry is three minutes later. Moving the time to 16:00 after a warning first cancels,
  // as five hours remain, whereas moving it to 12:30 is already inside two hours and gives 5400
  // seconds at once.
  const Scenario scenarios[] = {
      {"quatre minutes avant : le court seul, puis l'expiration annonce l'annulation",
       {{Fixe, fixe(10, 4), {"court 240 v1"}},
        {Avance, Minute, {}},
        {Avance, 5 * Minute + 59999, {}},
        {Avance, 1, {"annulee"}},
        {Avance, Heure, {}}}},
      {"trois heures avant : le long à deux heures, le court à cinq minutes",
       {{Fixe, fixe(13, 0), {}},
        {Avance, Heure - 1, {}},
        {Avance, 1, {"long 7200 v1"}},
        {Avance, Minute, {}},
        {Avance, 2 * Heure - 6 * Minute, {"court 300 v1"}},
        {Avance, 5 * Minute, {}}}},
      {"la même heure ne remplace que la version",
       {{Fixe, fixe(13, 0), {}},
        {Avance, Heure, {"long 7200 v1"}},
        {Fixe, fixe(13, 0, 2), {}},
        {Avance, 2 * Heure - 5 * Minute, {"court 300 v2"}}}},
      {"une nouvelle heure après un avertissement : l'annulation, puis ses propres avertissements",
       {{Fixe, fixe(13, 0), {}},
        {Avance, Heure, {"long 7200 v1"}},
        {Fixe, fixe(16, 0), {"annulee"}},
        {Avance, 3 * Heure, {"long 7200 v1"}}}},
      {"une nouvelle heure proche remplace l'annulation par son avertissement",
       {{Fixe, fixe(13, 0), {}},
        {Avance, Heure, {"long 7200 v1"}},
        {Fixe, fixe(12, 30, 3), {"long 5400 v3"}},
        {Avance, Heure + 26 * Minute, {"court 240 v3"}}}},
      {"l'annulation par le client après un avertissement s'annonce au tour suivant",
       {{Fixe, fixe(11, 0), {"long 3600 v1"}}, {Annule, 0, {"annulee"}}, {Avance, Heure, {}}}},
      {"l'annulation sans avertissement ne dit rien",
       {{Fixe, fixe(13, 0), {}}, {Annule, 0, {}}, {Avance, 3 * Heure, {}}}},
  };
  for (const Scenario &s : scenarios) {
    SCOPED_TRACE(s.nom);
    // Each scenario starts again at 10:00 with a new notifier, so no warning already given carries
    // over.
    horloge_.FixerHeureSystemeMs(MsLocal(10, 0, 0));
    TNotificateurMajProgrammee n(diffuseur_);
    int numero = 0;
    for (const Etape &e : s.etapes) {
      SCOPED_TRACE(++numero);
      if (e.action == Fixe)
        Fixer(n, static_cast<int>(e.valeur % 10000) / 60, static_cast<int>(e.valeur % 10000) % 60,
              static_cast<uint32_t>(e.valeur / 10000));
      else if (e.action == Annule)
        n.AnnulerMaj();
      else
        horloge_.Avancer(e.valeur);
      EXPECT_EQ(Tour(), e.attendu);
    }
  }
}

TEST_F(NotificateurMajProgrammee, JusteAvantLExpirationLeCourtPorteMoins179Secondes) {
  TNotificateurMajProgrammee n(diffuseur_);
  Fixer(n, 10, 1);
  // This is 10:03:59.999, 179.999 seconds past 10:01; the seconds are cut towards zero, giving
  // -179. One millisecond later the three minutes are up.
  horloge_.Avancer(Minute + 179999);
  EXPECT_EQ(Tour(), V{"court -179 v1"});
  horloge_.Avancer(1);
  EXPECT_EQ(Tour(), V{"annulee"});
}

TEST_F(NotificateurMajProgrammee, MajProgrammeeNAnnonceQueLesDeuxDernieresHeures) {
  TNotificateurMajProgrammee n(diffuseur_);
  TypeProduitVelmo produit = PQV_NONASSIGNE;
  TypeGenreApplicationVelmo genre = GAI_Monoposte;
  TypeVersion version{9, 9};
  int secondes = 0;
  TypeNatureDelaiAvantMaj nature = ndmDelaiLong;
  EXPECT_FALSE(n.MajProgrammee(produit, genre, version, secondes, nature));
  Fixer(n, 13, 0, 4);
  // Refilled so that the next call can be seen to empty it: with three hours left the answer is
  // false, yet the version does not keep its old value.
  version = TypeVersion{9, 9};
  EXPECT_FALSE(n.MajProgrammee(produit, genre, version, secondes, nature));
  EXPECT_TRUE(version.Numeros.empty());
  // 11:30, ninety minutes before 13:00, hence 5400 seconds and still the long kind.
  horloge_.Avancer(Heure + 30 * Minute);
  ASSERT_TRUE(n.MajProgrammee(produit, genre, version, secondes, nature));
  EXPECT_EQ(produit, PQV_DOZOREVIZAQO);
  EXPECT_EQ(genre, GAI_Client);
  EXPECT_EQ(version, (TypeVersion{4, 0}));
  EXPECT_EQ(secondes, 5400);
  EXPECT_EQ(nature, ndmDelaiLong);
  horloge_.Avancer(Heure + 32 * Minute);  // two minutes past the time
  ASSERT_TRUE(n.MajProgrammee(produit, genre, version, secondes, nature));
  EXPECT_EQ(secondes, -120);
  EXPECT_EQ(nature, ndmDelaiCourt);
  // 13:03 is the end of the three minutes, and the answer is already false with no idle run in
  // between.
  horloge_.Avancer(Minute);
  EXPECT_FALSE(n.MajProgrammee(produit, genre, version, secondes, nature));
}

TEST_F(NotificateurMajProgrammee, LHeureAtteinteSeProgrammeLeLendemainEtLaVeilleLeJourMeme) {
  struct Cas {
    int64_t maintenant;
    int64_t secondesAttendues;
  };
  // At exactly 14:00 the update goes to the next day, 86400 seconds on; one second earlier it is
  // still today's.
  for (const Cas &c : {Cas{MsLocal(14, 0, 0), 24 * 3600}, Cas{MsLocal(13, 59, 59), 1},
                       Cas{MsLocal(0, 0, 0), 14 * 3600}}) {
    horloge_.FixerHeureSystemeMs(c.maintenant);
    TNotificateurMajProgrammee n(diffuseur_);
    Fixer(n, 14, 0);
    // Moved to two hours before the expected time at most, where the answer is exact.
    const int64_t avance = std::max<int64_t>(0, c.secondesAttendues - 3600);
    // For 86400 seconds the clock moves 82800 and 3600 remain; for the one-second case it does not
    // move.
    horloge_.Avancer(static_cast<uint64_t>(avance) * 1000);
    TypeProduitVelmo produit;
    TypeGenreApplicationVelmo genre;
    TypeVersion version;
    int secondes = 0;
    TypeNatureDelaiAvantMaj nature;
    ASSERT_TRUE(n.MajProgrammee(produit, genre, version, secondes, nature));
    EXPECT_EQ(secondes, c.secondesAttendues - avance);
  }
}

TEST_F(NotificateurMajProgrammee, UnChangementDHeureDEteAvantLaMajEstCompte) {
  if (!QFile::exists(QStringLiteral("/usr/share/zoneinfo/Europe/Paris")))
    GTEST_SKIP() << "tzdata absent";
  testenv::TFuseau paris("Europe/Paris");
  // Saturday 15:00 in Paris; the clocks go forward that night, so 14:00 on Sunday is 22 hours on.
  horloge_.FixerHeureSystemeMs(MsLocal(15, 0, 0, QDate(2024, 3, 30)));
  TNotificateurMajProgrammee n(diffuseur_);
  Fixer(n, 14, 0);
  // One millisecond short of two hours before the update. If the lost hour were not counted, 23
  // hours would separate the two times and the warning would come an hour late.
  horloge_.Avancer(20 * Heure - 1);
  EXPECT_EQ(Tour(), V{});
  horloge_.Avancer(1);
  EXPECT_EQ(Tour(), V{"long 7200 v1"});
}

TEST_F(NotificateurMajProgrammee, LeNotificateurDetruitQuitteLesServicesDeLApplication) {
  {
    TNotificateurMajProgrammee n(diffuseur_);
    Fixer(n, 10, 2);
  }
  // At 10:00 an update at 10:02 would give a short warning at once, so silence shows that the
  // destroyed notifier is no longer called.
  EXPECT_EQ(Tour(), V{});
}
