// The jobs that run one HTTP request on a secondary thread: what the idle turn hands to the job on
// the main thread (the body, or the exception that ended the request), the statuses that count as
// success, the bound on the answer's size, and the job that starts another one from its end.
#include <gtest/gtest.h>

#include <httplib.h>

#include "core/application/ServiceVelmo.h"
#include "mail/threadsecondaire/ServiceTraitementThreadSecondaire.h"
#include "mail/threadsecondaire/ThreadRequeteHttp.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ProcessusCourant.h"
#include "tests/network/sessionshttp/BancSessions.h"
#include "tests/support/http/ServeursTest.h"

namespace testthreadsecondaire {

using namespace Qt::StringLiterals;

// A job that keeps what reaches it and may start the next request from its end.
class TJobEssai final : public TServiceRequeteHttpThreadSecondaire {
 public:
  // One delivery as TraiterReponse saw it. The exception text starts as the marker "(aucune)", so
  // a test can tell a request that ended without exception from one whose exception has an empty
  // message.
  struct TRecu {
    QByteArray corps;
    QString typeMime;
    QString exception = u"(aucune)"_s;
    bool surPrincipal = false;
    bool detacheAvant = false;
  };

  explicit TJobEssai(ComPtr<ISessionsClientsHttp> ASessions) : sessions(std::move(ASessions)) {}

  // Each call hands Lancer a new thread object, while the sessions service is shared by all the
  // requests of the job.
  void Demarrer(const QString &AUrl, const QString &AEntetes = {}) {
    Lancer(std::make_unique<TThreadRequeteHttp>(sessions, AUrl, u"GET"_s, AEntetes, QByteArray(),
                                                5000, 5000, 5000, 10000));
  }
  // Waits for the held thread's end, then gives the application one idle turn.
  void TourApresFin() {
    // Waiting first makes the tests independent of timing: the request is over before the idle
    // turn looks for something to collect. FThread is null when nothing was started or the thread
    // was already freed.
    if (FThread) FThread->WaitFor();
    TServicesApplication::Invoquer(dsiIdle);
  }

  std::vector<TRecu> recus;
  QStringList suivantes;  // addresses to start, one per end
  int apres = 0;
  ComPtr<ISessionsClientsHttp> sessions;

 protected:
  // Enlever returning false means the job was no longer registered. The flag has to be set before
  // the base method runs, because that call leads to TraiterReponse, which copies the flag into
  // the record.
  void TraiterFinThread() override {
    // Detached before the result: a removal now finds nothing.
    detacheAvant =
        !TServicesApplication::Enlever(ComPtr<IServiceVelmo>(static_cast<IServiceVelmo *>(this)));
    TServiceRequeteHttpThreadSecondaire::TraiterFinThread();
  }
  void TraiterReponse(const QByteArray &AReponse, const QString &ATypeMime,
                      std::exception_ptr AException) override {
    TRecu r;
    r.corps = AReponse;
    r.typeMime = ATypeMime;
    r.surPrincipal = EstThreadPrincipal();
    r.detacheAvant = detacheAvant;
    // An exception_ptr can only be read by rethrowing it. The catch covers Exception and its
    // descendants; anything else would leave this method.
    if (AException) {
      try {
        std::rethrow_exception(AException);
      } catch (const Exception &e) {
        r.exception = e.Message();
      }
    }
    recus.push_back(r);
  }
  // Activity is checked before the next request starts, since Demarrer makes the job active again.
  // Taking the address off the list as it is used ends the chain once the list is empty.
  void ApresTraitement() override {
    ++apres;
    EXPECT_FALSE(GetActif());  // the thread is already freed
    if (!suivantes.isEmpty()) Demarrer(suivantes.takeFirst());
  }

 private:
  bool detacheAvant = false;
};

// Length and first character decide together: "20" and "2000" start with 2 but have the wrong
// length, "302" has the right length but the wrong start. "299" passes, so success is not limited
// to well-known codes, and the empty text must be refused without reading a first character.
TEST(ServiceRequeteHttpThreadSecondaire, UnSuccesEstUnStatutDeTroisCaracteresCommencantPar2) {
  struct TCas {
    QString statut;
    bool succes;
  };
  for (const TCas &c : {TCas{u"200"_s, true}, TCas{u"204"_s, true}, TCas{u"299"_s, true},
                        TCas{u"2"_s, false}, TCas{u"20"_s, false}, TCas{u"2000"_s, false},
                        TCas{u"500"_s, false}, TCas{u"302"_s, false}, TCas{u""_s, false}})
    EXPECT_EQ(TServiceRequeteHttpThreadSecondaire::EstStatutSucces(c.statut), c.succes)
        << c.statut.toStdString();
}

class JobHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    serveur.Http().Get("/vide",
                       [](const httplib::Request &, httplib::Response &res) { res.status = 204; });
    serveur.Http().Get("/erreur", [](const httplib::Request &, httplib::Response &res) {
      res.status = 500;
      res.set_content("panne", "text/plain");
    });
    serveur.Http().Get("/entetes", [](const httplib::Request &req, httplib::Response &res) {
      res.set_content(req.get_header_value("X-Essai") + "|" + req.get_header_value("Authorization"),
                      "text/plain");
    });
    // Started once the routes above are in place, and before any test calls Url, which reads the
    // port of the running server.
    serveur.Demarrer();
    job = ComPtr<TJobEssai>(Creer<TJobEssai>(bancsessions::NouveauServiceSessions()));
  }
  void TearDown() override {
    // The services are stopped while the fixture still holds its reference, so the job cannot be
    // destroyed before this call returns.
    TServicesApplication::Arreter();
    job = nullptr;
  }
  // The path follows the port directly, so it must begin with a slash.
  QString Url(const char *chemin) const {
    return u"http://127.0.0.1:"_s + QString::number(serveur.Port()) + QString::fromLatin1(chemin);
  }

  testhttp::TServeurTest serveur;
  ComPtr<TJobEssai> job;
};

// The same job runs the three requests in turn, hence the clearing of its records each round. The
// 500 case shows that an error status delivers both things: the body "panne" and an exception
// carrying the status text.
TEST_F(JobHttp, LaReponseOuLExceptionArriventSurLeThreadPrincipalAuTourSuivantLaFin) {
  struct TCas {
    const char *nom;
    QString url;
    QByteArray corps;
    QString exception;
  };
  const TCas cas[] = {
      {"texte", Url("/texte"), "Bonjour", u"(aucune)"_s},
      {"204 sans corps", Url("/vide"), "", u"(aucune)"_s},
      {"500 : le texte du statut", Url("/erreur"), "panne", u"Internal Server Error"_s},
  };
  for (const TCas &c : cas) {
    job->recus.clear();
    job->Demarrer(c.url);
    // Active means a thread is still held, not that the request is still running, so this holds
    // even if the local server has already answered.
    EXPECT_TRUE(job->GetActif()) << c.nom;
    job->TourApresFin();
    ASSERT_EQ(job->recus.size(), 1u) << c.nom;
    const auto &r = job->recus[0];
    EXPECT_EQ(r.corps, c.corps) << c.nom;
    EXPECT_EQ(r.exception, c.exception) << c.nom;
    EXPECT_TRUE(r.surPrincipal) << c.nom;
    EXPECT_TRUE(r.detacheAvant) << c.nom;
    EXPECT_FALSE(job->GetActif()) << c.nom;
  }
}

TEST_F(JobHttp, UnPortSansServeurFinitParLExceptionDuTransport) {
  job->Demarrer(u"http://127.0.0.1:"_s + QString::number(testhttp::PortLibre()) + u"/texte"_s);
  job->TourApresFin();
  ASSERT_EQ(job->recus.size(), 1u);
  // The wording belongs to the transport, so the test only requires some text other than the
  // marker.
  EXPECT_NE(job->recus[0].exception, u"(aucune)"_s);
  EXPECT_FALSE(job->recus[0].exception.isEmpty());
  EXPECT_TRUE(job->recus[0].corps.isEmpty());
}

// The bound is inclusive: 16777216 bytes arrive whole, while 16777217 end in an exception with an
// empty body, not a truncated one. The second request also shows that the job can be used again
// after a refusal.
TEST_F(JobHttp, UneReponseDePlusDe16MioFinitParUneExceptionSansLaGarder) {
  const qint64 limite = TThreadRequeteHttp::kTailleMaxReponse;
  ASSERT_EQ(limite, 16 * 1024 * 1024);
  job->Demarrer(Url("/gros?octets=") + QString::number(limite + 1));
  job->TourApresFin();
  ASSERT_EQ(job->recus.size(), 1u);
  EXPECT_NE(job->recus[0].exception, u"(aucune)"_s);
  EXPECT_TRUE(job->recus[0].corps.isEmpty());
  // Exactly at the bound, the answer is whole.
  job->recus.clear();
  job->Demarrer(Url("/gros?octets=") + QString::number(limite));
  job->TourApresFin();
  ASSERT_EQ(job->recus.size(), 1u);
  EXPECT_EQ(job->recus[0].exception, u"(aucune)"_s);
  EXPECT_EQ(job->recus[0].corps.size(), limite);
}

TEST_F(JobHttp, LUtilisateurDeLAdresseDevientUneAutorisationBasicApresLesEntetes) {
  QString url = Url("/entetes");
  // Puts a user and password in front of the host. The route echoes both headers around a "|", so
  // a single body proves that the caller's own header survives next to the generated
  // Authorization.
  url.replace(u"http://"_s, u"http://alice:s3cret@"_s);
  job->Demarrer(url, u"X-Essai: 1"_s);
  job->TourApresFin();
  ASSERT_EQ(job->recus.size(), 1u);
  EXPECT_EQ(job->recus[0].corps, QByteArray("1|Basic ") + QByteArray("alice:s3cret").toBase64());
}

TEST_F(JobHttp, UnTravailLanceDepuisLaFinDuPrecedentEstSurveilleDeNouveau) {
  job->suivantes << Url("/vide");
  job->Demarrer(Url("/texte"));
  // This one turn collects "/texte" and, from ApresTraitement, starts "/vide" before it returns.
  // The job is therefore active again with apres at 1, and the next call waits on the new thread.
  job->TourApresFin();
  ASSERT_EQ(job->apres, 1);
  EXPECT_TRUE(job->GetActif());
  // Attached again: the next idle turn after its end collects it.
  job->TourApresFin();
  EXPECT_EQ(job->apres, 2);
  ASSERT_EQ(job->recus.size(), 2u);
  EXPECT_EQ(job->recus[0].corps, QByteArray("Bonjour"));
  EXPECT_EQ(job->recus[1].exception, u"(aucune)"_s);
  EXPECT_TRUE(job->recus[1].detacheAvant);
  EXPECT_FALSE(job->GetActif());
}

TEST_F(JobHttp, ArreterAttendLaFinDuThreadEtLeLibere) {
  job->Demarrer(Url("/texte"));
  job->SetActif(true);
  EXPECT_TRUE(job->GetActif());
  // Stopping waits for the thread and frees it without delivering its answer, which is why the
  // idle turn that follows records nothing.
  job->SetActif(false);
  EXPECT_FALSE(job->GetActif());
  // Nothing is left to collect.
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_TRUE(job->recus.empty());
  // Non-reentrance: one entry at a time.
  EXPECT_TRUE(job->TryEntrer());
  // Refused even on the thread that already entered. A failed attempt takes nothing, so the single
  // Sortir below is enough to make entry possible again.
  EXPECT_FALSE(job->TryEntrer());
  job->Sortir();
  EXPECT_TRUE(job->TryEntrer());
  job->Sortir();
}

}  // namespace testthreadsecondaire
