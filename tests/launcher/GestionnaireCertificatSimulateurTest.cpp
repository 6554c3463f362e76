// The client-certificate manager with the hosting simulator: the PFX it issues is installed,
// found again by the search, and opens the console-address service, which asks for it.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "core/objets/AttenteBloquante.h"
#include "core/systeme/ImplInformationApplication.h"
#include "launcher/certificat/GestionnaireCertificat.h"
#include "launcher/soap/InterrogationService.h"
#include "network/http/ClientHttp.h"
#include "security/certificats/Certificat.h"
#include "security/chiffrement/Type_LoginChiffre.h"
#include "security/chiffrement/Type_MotDePasseChiffre.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"
#include "tests/support/hebergement/FixtureHebergement.h"

namespace {

// Gives the service client a constant application identity, so that the test does not depend on
// the machine it runs on.
class TInformationSimCertificat : public TInformationApplication {
 public:
  TInformationSimCertificat()
      : TInformationApplication(QStringLiteral("ABC"), MODE_ENVIRONNEMENT_FIXE, FRANCE, 1,
                                TypeVersion{1, 0, 0, 9}, GAI_Monoposte, PQV_NONASSIGNE) {}
  Byte GetEnvironnementDeploiement() override { return 0; }
};

// Copies the fingerprint into a value that outlives the local array. Comparing the ComPtr objects
// instead would compare addresses, not certificates.
QByteArray EmpreinteSimCertificat(const ComPtr<ICertificat> &c) {
  TypeEmpreinteSha1 e{};
  c->GetEmpreinteSha1(e);
  return QByteArray(reinterpret_cast<const char *>(e.data()), static_cast<qsizetype>(e.size()));
}

class GestionnaireCertificatSimulateur : public testhebergement::THebergementTest {};

TEST_F(GestionnaireCertificatSimulateur, LePfxInstalleEstRetrouveEtOuvreLAdresseDeLaConsole) {
  // Must be in place before the installation, which also writes to a browser database under HOME.
  const testenv::TVariableEnvironnement home("HOME",
                                             testenv::NouveauDossier(QStringLiteral("home")));
  // With zero here the test can call DemanderCertificat once and expect success, with no waiting
  // loop.
  Simulateur().Scenario(R"({"InterrogationsAvantCertificat": 0})");
  TypeInfoCreationSessionClientsHttp info;
  info.UserAgent = QStringLiteral("Velmo tests (Linux 64 bits)");
  info.InfoProxy = {WINHTTP_ACCESS_TYPE_NO_PROXY, {}, {}};
  // Declared before the client, which keeps its address, so that it is destroyed after it.
  TSessionClientsHttp session(info);
  TInterrogationService client(Simulateur().UrlInstallation(), Simulateur().UrlConsole(), &session,
                               NouvelleAttenteBloquante(),
                               ComPtr<IInformationApplication>(Creer<TInformationSimCertificat>()));
  const QString numero = QStringLiteral("12345");
  const TypeLoginChiffre email(QStringLiteral("gestion@ecole.test"));
  const TypeMotDePasseChiffre motDePasse(QStringLiteral("Gestion-2026"));

  client.DemandeNumeroFactureHebergement(numero, email, motDePasse);
  // The code comes from the latest mail the simulator recorded, so this must follow the request
  // above. CreerCertificat needs it to obtain the id that DemanderCertificat then takes.
  const QString facture =
      Simulateur().Courrier().last().toObject()[QStringLiteral("Code")].toString();
  const QString id = client.CreerCertificat(numero, email, motDePasse, facture);
  TRetourTelechargementCertificat retour;
  ASSERT_TRUE(client.DemanderCertificat(numero, email, motDePasse, id, retour));

  // The PFX opens with the password returned alongside it, not with the account's password used in
  // the requests.
  const ComPtr<ICertificat> installe = TGestionnaireCertificat::InstallerCertificat(
      retour.Certificat, TypeMotDePasseChiffre(retour.MotDePasse));
  const TResultatRechercheCertificat trouve = TGestionnaireCertificat::RechercherCertificat(numero);
  ASSERT_TRUE(trouve.Valide);
  EXPECT_EQ(EmpreinteSimCertificat(trouve.Certificat), EmpreinteSimCertificat(installe));
  EXPECT_EQ(trouve.TickcountAbsFinValidite, installe->GetFinValidite());

  // Uses the certificate found by the search rather than the one returned by the installation, so
  // the copy read back from the store must itself be usable for the connection.
  const QString url =
      client.DemanderUrlDozorevIzaergement(trouve.Certificat, numero, email, motDePasse);
  EXPECT_TRUE(url.startsWith(QStringLiteral("https://"))) << url.toStdString();
}

}  // namespace
