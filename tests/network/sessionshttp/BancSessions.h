// The bench of the sessions service: the application's information and data folders of a test,
// the test addresses pointed at loopback servers (the built-in one over TLS with a trusted test
// authority), and a service that answers the user's credentials questions from a list.
#pragma once
#include <deque>
#include <memory>
#include <mutex>
#include <set>

#include <QDir>

#include <httplib.h>
#include "core/objets/AttenteBloquante.h"
#include "core/systeme/ImplInformationApplication.h"
#include "network/sessionshttp/SessionsClientsHttp.h"
#include "platform/certstore/CertStore.h"

#include "tests/support/TestEnv.h"
#include "tests/support/http/ServeursTest.h"
#include "tests/support/pki/TestPki.h"

namespace bancsessions {

// "ABC", application folder "X", version 1.0.0.9, 64-bit, France.
class TInformationTest : public TInformationApplication {
 public:
  explicit TInformationTest(Byte APlateforme = 1, QString ADossier = QStringLiteral("X"))
      : TInformationApplication(QStringLiteral("ABC"), 0, FRANCE, APlateforme,
                                TypeVersion{1, 0, 0, 9}, GAI_Monoposte, PQV_NONASSIGNE),
        FDossier(std::move(ADossier)) {}
  QString GetCodeProduit() override { return QStringLiteral("ABC"); }
  QString GetNomDossierApplication() override { return FDossier; }

 private:
  QString FDossier;
};

// Every folder asked for is ARacine's folder of the test, then the sub-folder.
class TDossiersTest : public TObjetInterfacable, public IDossierSpecial {
  INTERFACES_OBJET(TDossiersTest, TObjetInterfacable, IDossierSpecial);

 public:
  explicit TDossiersTest(QString ACommun) : TObjetInterfacable(true), FCommun(std::move(ACommun)) {}
  void CheminDossierApplication(int, TypeNiveauDossierSpecial, QString &AChemin,
                                const QString &ASousChemin, Byte) override {
    AChemin = FCommun + QStringLiteral("/Velmo/") + ASousChemin + u'/';
  }
  void CheminDossier(const QString &, int, QString &AChemin, const QString &ASousChemin, Byte,
                     TypeNiveauDossierSpecial) override {
    AChemin = FCommun + QStringLiteral("/Velmo/") + ASousChemin + u'/';
  }
  QString CheminDossierDonnees(const ComPtr<IContexteExecution> &) override { return FCommun; }
  QString GetDossierTravail() override { return FCommun; }
  void SetDossierTravail(const QString &) override {}

 private:
  QString FCommun;
};

// A service whose user answers the credentials questions from a list (none left: refused).
class TSessionsAvecUtilisateur : public TSessionsClientsHttp {
 public:
  using TSessionsClientsHttp::TSessionsClientsHttp;
  std::deque<std::pair<QString, QString>> Reponses;
  QStringList Questions;
  bool DemanderInfoAuthProxyUtilisateur(const QString &AProxy,
                                        TypeInfoAuthHttp &AInfoAuth) override {
    Questions << AProxy;
    if (Reponses.empty()) return false;
    AInfoAuth.Identifiant.SetEnClair(Reponses.front().first);
    AInfoAuth.MotDePasse.SetEnClair(Reponses.front().second);
    Reponses.pop_front();
    return true;
  }
};

struct TPkiSessions {
  testpki::TAutorite Autorite = testpki::TAutorite::Creer(
      QStringLiteral("CN=Velmo Test CA Sessions"), testpki::TTypeCle::EcP256);
  testpki::TCertificat Serveur =
      Autorite.EmettreServeur({}, -3600, 86400, testpki::TTypeCle::EcP256);
  // The machine stores (their root folders) that trust Autorite.
  std::mutex M;
  std::set<QString> Confiantes;
};
// The program's one authority of the sessions' servers, trusted by the machine store that the
// product reads at this call. A test may point VELMO_MACHINE_ROOT at a machine of its own and put
// it back at its end: trusting only the store of the first call would leave the authority unknown
// to every later test whenever that first call happened inside such a test.
inline const TPkiSessions &PkiSessions() {
  static TPkiSessions pki;
  std::lock_guard l(pki.M);
  if (pki.Confiantes.insert(certstore::RacineMachine()).second)
    testhttp::FaireConfianceMachine(pki.Autorite.Certificat());
  return pki;
}

// The built-in test address on a TLS server of the test (path /trs.html), and the given
// addresses as the default ones; put back as they were at the end.
class TAdressesTest {
 public:
  explicit TAdressesTest(const QStringList &AParDefaut = {}) {
    FAvant = AdressesTestConfigClientsHttp();
    testhttp::TOptionsServeur o;
    o.CertificatServeur = &PkiSessions().Serveur;
    FServeurTls = std::make_unique<testhttp::TServeurTest>(o);
    FServeurTls->Http().Get("/trs.html",
                            [](const auto &, auto &res) { res.set_content("trs", "text/html"); });
    FServeurTls->Demarrer();
    TAdressesTestConfigClientsHttp a;
    a.HoteAdresseIntegree = QStringLiteral("127.0.0.1:%1").arg(FServeurTls->Port());
    a.AdressesParDefaut = AParDefaut;
    DefinirAdressesTestConfigClientsHttp(a);
  }
  ~TAdressesTest() { DefinirAdressesTestConfigClientsHttp(FAvant); }
  // Other default addresses, the built-in one kept.
  void ParDefaut(const QStringList &AParDefaut) {
    TAdressesTestConfigClientsHttp a = AdressesTestConfigClientsHttp();
    a.AdressesParDefaut = AParDefaut;
    DefinirAdressesTestConfigClientsHttp(a);
  }
  testhttp::TServeurTest &ServeurTls() { return *FServeurTls; }
  int PortTls() const { return FServeurTls->Port(); }

 private:
  TAdressesTestConfigClientsHttp FAvant;
  std::unique_ptr<testhttp::TServeurTest> FServeurTls;
};

inline QString NouveauDossierCommun() {
  return testenv::NouveauDossier(QStringLiteral("commun"));
}

// A sessions service of the test's information, over a common folder of its own, not shared.
inline ComPtr<ISessionsClientsHttp> NouveauServiceSessions() {
  return CreerInterface<ISessionsClientsHttp, TSessionsClientsHttp>(
      CreerInterface<IInformationApplication, TInformationTest>(),
      CreerInterface<IDossierSpecial, TDossiersTest>(NouveauDossierCommun()), false);
}

}  // namespace bancsessions
