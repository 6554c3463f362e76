/*
 * Checks the user agent text, the workstation's full name, the proxy set-up of the HTTP sessions
 * service and the staff workstation test. The service tests make a TAdressesTest before the
 * service, then build the service over a common folder made for the test. That folder is the
 * shared state: a second service built over the same path plays a restart or another process, so
 * the first one is closed in its own block beforehand. Requests go through test proxies to a small
 * test server, and TSessionsAvecUtilisateur stands for the user, with queued Reponses and recorded
 * Questions.
 */
#include <cerrno>

#include <QFile>
#include <QSysInfo>

#include <gtest/gtest.h>

#include "network/sessionshttp/UtilitairesIpHlpApi.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/certstore/CertStoreOpenSsl.h"
#include "platform/registry/Registry.h"
#include "security/certificats/Certificat.h"
#include "tests/network/sessionshttp/BancSessions.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"

using namespace bancsessions;
using namespace Qt::StringLiterals;

namespace {

// Counts the broadcasts it receives.
class TAbonneCompteur : public TObjetInterfacable, public IAbonneChangementConfigClientsHttp {
  INTERFACES_OBJET(TAbonneCompteur, TObjetInterfacable, IAbonneChangementConfigClientsHttp);

 public:
  TAbonneCompteur() : TObjetInterfacable(true) {}
  void SurChangementConfig() override { ++Appels; }
  // Read directly by the tests as a running total since subscription; it is never reset, so each
  // check compares with the whole count so far.
  int Appels = 0;
};

// The platform shows up in the user agent as the word size: 0 gives "32bit", while 1 and 2 give
// "64bit". The folder is joined to the product name, so "X" gives "ABC_X" and an empty one gives
// plain "ABC".
ComPtr<IInformationApplication> Information(Byte plateforme = 1, const QString &dossier = u"X"_s) {
  return CreerInterface<IInformationApplication, TInformationTest>(plateforme, dossier);
}

// Two calls with the same path make two objects, yet services built over them find the same
// configuration file.
ComPtr<IDossierSpecial> Dossiers(const QString &commun) {
  return CreerInterface<IDossierSpecial, TDossiersTest>(commun);
}

// Runs a GET through the session and answers its status.
QString Obtenir(TSessionClientsHttp *session, int port, const char *chemin) {
  // The request works on the client and the client on the session, so they are declared in that
  // order and destroyed in reverse.
  TClientHttp client(session, QStringLiteral("127.0.0.1"), static_cast<Word>(port));
  TRequeteHttp requete(&client, NouvelleAttenteBloquante(), QStringLiteral("GET"),
                       QString::fromLatin1(chemin), false, false);
  requete.Executer();
  // The status comes back as text, which is why callers compare with "200" in quotes. It can only
  // be read once Executer has run.
  return requete.LireEntete(WINHTTP_QUERY_STATUS_CODE);
}

// The program's own set-up through one proxy, for HTTP and HTTPS alike.
void PasserParProxy(TSessionsClientsHttp &AService, const QString &AProxy) {
  // The kind of configuration and the two addresses are separate settings; a caller that needs
  // both protocols to pass through the proxy must set all three.
  AService.SetGenreConfigProxy(gcpConfigVelmo);
  AService.SetProxyHttpVelmo(AProxy);
  AService.SetProxyHttpsVelmo(AProxy);
}

}  // namespace

TEST(UserAgent, LaPlateformeEstDiteHonnetementEtLesValeursWindowsGardentLeurForme) {
  TypeInfoOS linux;
  linux.Systeme = u"Linux"_s;
  linux.Version = u"6.1.0"_s;
  linux.ProductType = u"Debian GNU/Linux 12"_s;
  linux.ProcesseurArchitecture = u"x86_64"_s;
  // Product type 1 is written VER_NT_WORKSTATION and architecture 9 PROCESSOR_ARCHITECTURE_AMD64.
  // The case below still expects "32bit", because that word follows the program's platform and not
  // the processor of the machine.
  const TypeInfoOS windows = TypeInfoOS::DepuisValeursWindows(10, 0, 19045, {}, 1, 9, {});
  // The service pack is joined to the version, giving "6.1.7601 Service Pack 1", and the last
  // value, "WINE", becomes an item of its own after the architecture.
  TypeInfoOS wine =
      TypeInfoOS::DepuisValeursWindows(6, 1, 7601, u"Service Pack 1"_s, 3, 0, u"WINE"_s);
  const struct {
    Byte Plateforme;
    const char16_t *Dossier;
    // A reference, so the three descriptions above must outlive the table.
    const TypeInfoOS &Os;
    // An empty name adds nothing, not even a separator: the text then ends with the architecture
    // or with "WINE". A given name comes last.
    const char16_t *Poste;
    const char16_t *Attendu;
  } cas[] = {
      {1, u"X", linux, u"", u"ABC_X/1.0.0.9 (64bit; FR; Linux 6.1.0; Debian GNU/Linux 12; x86_64)"},
      {0, u"X", windows, u"",
       u"ABC_X/1.0.0.9 (32bit; FR; Windows 10.0.19045; VER_NT_WORKSTATION; "
       u"PROCESSOR_ARCHITECTURE_AMD64)"},
      {2, u"", linux, u"poste.exemple.test",
       u"ABC/1.0.0.9 (64bit; FR; Linux 6.1.0; Debian GNU/Linux 12; x86_64; poste.exemple.test)"},
      {1, u"X", wine, u"",
       u"ABC_X/1.0.0.9 (64bit; FR; Windows 6.1.7601 Service Pack 1; VER_NT_SERVER; "
       u"PROCESSOR_ARCHITECTURE_INTEL; WINE)"},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(QString::fromUtf16(c.Attendu).toStdString());
    EXPECT_EQ(ConstruireUserAgent(Information(c.Plateforme, QString::fromUtf16(c.Dossier)), c.Os,
                                  QString::fromUtf16(c.Poste)),
              QString::fromUtf16(c.Attendu));
  }
  // A product type without a name is written as its number padded to eight digits, so 7 gives
  // "00000007".
  EXPECT_EQ(TypeInfoOS::DepuisValeursWindows(5, 1, 2600, {}, 7, 12, {}).ProductType, u"00000007");
}

// Reads the machine the test runs on, so the expected values come from Qt or are only required to
// be filled in.
TEST(UserAgent, LeSystemeEnCoursDonneLeNoyauLaDistributionEtLaMachine) {
  const TypeInfoOS &os = TypeInfoOS::Remplir();
  EXPECT_EQ(os.Systeme, u"Linux");
  EXPECT_FALSE(os.Version.isEmpty());
  // The version may be a shortened form of the kernel's, which is why a common beginning is
  // enough. An empty version would pass this check too, hence the one just before.
  EXPECT_TRUE(QSysInfo::kernelVersion().startsWith(os.Version)) << os.Version.toStdString();
  EXPECT_EQ(os.ProcesseurArchitecture, QSysInfo::currentCpuArchitecture());
  EXPECT_FALSE(os.ProductType.isEmpty());
  EXPECT_TRUE(os.ServicePack.isEmpty());
}

TEST(NomCompletPoste, LeNomDuPosteSuiviDuDomaine) {
  testenv::TVariableEnvironnement domaine("VELMO_DNS_DOMAINE", u"exemple.test"_s);
  // Keeps what stands before the first dot: "poste.lan" gives "poste". The domain must come from
  // the variable, not from the machine's own name.
  const QString hote = QSysInfo::machineHostName().section(u'.', 0, 0);
  EXPECT_EQ(NomCompletPoste(), hote + u".exemple.test"_s);
  // Set while the first object is still alive, so this later value is the one the next call sees.
  // Without a domain the name must not end in a dot.
  testenv::TVariableEnvironnement sansDomaine("VELMO_DNS_DOMAINE", QString());
  EXPECT_EQ(NomCompletPoste(), hote);
}

TEST(SessionsClientsHttp, UnSetterSansChangementNeReconfigureNiNeNotifieRien) {
  TAdressesTest adresses;
  const QString commun = NouveauDossierCommun();
  const auto service = CreerInterface<ISessionsClientsHttp, TSessionsClientsHttp>(
      Information(), Dossiers(commun), false);
  // The raw pointer serves to read the count, while the reference below keeps the object alive,
  // even after the service has let go of it.
  auto *abonne = Creer<TAbonneCompteur>();
  const ComPtr<IAbonneChangementConfigClientsHttp> ref(abonne);
  service->AjouterAbonne(ref);
  TSessionClientsHttp *session = service->GetSession();
  // Nineteen characters stop inside "64bit", before the system and machine parts, which change
  // from one computer to another.
  EXPECT_EQ(session->GetInfoCreation().UserAgent.left(19), u"ABC_X/1.0.0.9 (64bi");

  // Two setters, each bringing a new value, make two broadcasts: changes are not grouped. The
  // session obtained earlier must show the new proxy, so whoever holds its pointer sees the change
  // without asking for it again.
  service->SetGenreConfigProxy(gcpConfigVelmo);
  service->SetProxyHttpVelmo(u"proxy.exemple.test:3128"_s);
  EXPECT_EQ(abonne->Appels, 2);
  EXPECT_EQ(
      session->GetInfoCreation().InfoProxy.ServeurProxy.contains(u"proxy.exemple.test:3128"_s),
      true)
      << session->GetInfoCreation().InfoProxy.ServeurProxy.toStdString();

  // The same values again, renaming to the same name, removing nothing: no broadcast.
  service->SetGenreConfigProxy(gcpConfigVelmo);
  // The blanks around the address are dropped before the comparison with the current value;
  // otherwise this would count as a change and bring the total to three.
  service->SetProxyHttpVelmo(u" proxy.exemple.test:3128 "_s);
  service->RenommerProxyConnu(u"proxy.exemple.test:3128"_s, u"proxy.exemple.test:3128"_s);
  service->SupprimerTabProxiesConnus({});
  service->VerifierChangementConfig(false);
  EXPECT_EQ(abonne->Appels, 2);

  // Once removed, the subscriber hears nothing more and its total stays at two, although the next
  // setter does change the configuration, as the getter shows.
  service->SupprimerAbonne(ref);
  service->SetProxyHttpVelmo(u"autre.exemple.test:1"_s);
  EXPECT_EQ(abonne->Appels, 2);
  EXPECT_EQ(service->GetProxyHttpVelmo(), u"autre.exemple.test:1");
}

TEST(SessionsClientsHttp, SansDroitsSurLeDossierCommunLeFichierVaChezLUtilisateur) {
  TAdressesTest adresses;
  // A file where the machine-wide folder should be: it can be neither created nor written.
  const QString racine = NouveauDossierCommun();
  // An ordinary file takes the name "Velmo", so no folder of that name can be made in its place,
  // whatever the rights of the account running the test.
  QFile bloque(racine + u"/Velmo"_s);
  ASSERT_TRUE(bloque.open(QIODevice::WriteOnly));
  bloque.close();
  auto *service = Creer<TSessionsClientsHttp>(Information(), Dossiers(racine), false);
  const ComPtr<ISessionsClientsHttp> ref(service);
  // The fallback is built from XDG_DATA_HOME, so the variable must be set in the test environment
  // for this comparison to mean anything.
  EXPECT_EQ(service->GetDossierFichierConfig(),
            qEnvironmentVariable("XDG_DATA_HOME") + u"/Velmo/Commun/"_s);
  // One address added makes a list of two, the other being there without having been added here.
  // The service thus goes on working from the fallback folder.
  service->AjouterUrlTest(u"http://127.0.0.1:1/"_s);
  EXPECT_EQ(service->GetTabUrlTestPlusBuiltIn().size(), 2);
}

// Neither the machine's common folder nor the user's own can be made (a home folder that cannot
// be written): the message says which folder, why, and what to do, instead of the bare path.
TEST(SessionsClientsHttp, SansAucunDossierInscriptibleLeMessageDitPourquoiEtQueFaire) {
  TAdressesTest adresses;
  const QString racine = NouveauDossierCommun();
  QFile bloque(racine + u"/Velmo"_s);
  ASSERT_TRUE(bloque.open(QIODevice::WriteOnly));
  bloque.close();
  // The user's data folder lies under a file: no user, root included, can make it.
  testenv::TVariableEnvironnement donnees("XDG_DATA_HOME",
                                          QFile::encodeName(bloque.fileName() + u"/share"_s));
  // The failure must come out of the constructor itself, so no service is left behind without a
  // folder for its configuration.
  try {
    const ComPtr<ISessionsClientsHttp> service(
        Creer<TSessionsClientsHttp>(Information(), Dossiers(racine), false));
    ADD_FAILURE() << "made";
  } catch (const EFCreateError &e) {
    // The path runs through an ordinary file, for which the system reports ENOTDIR. The message
    // must carry that cause in the system's words, between the full path of the folder and the
    // advice.
    EXPECT_EQ(e.Message(),
              u"Le dossier "_s + bloque.fileName() +
                  u"/share/Velmo/Commun/, où le programme garde sa configuration Internet, ne "
                  u"peut pas être créé : "_s +
                  SysErrorMessage(ErreurDepuisErrno(ENOTDIR)) +
                  u"\r\nVérifiez que votre dossier personnel existe et que vous pouvez y "
                  u"écrire."_s);
    // Were the system's text empty, the comparison above could still hold with no reason shown;
    // this rules that out.
    EXPECT_FALSE(SysErrorMessage(ErreurDepuisErrno(ENOTDIR)).isEmpty());
  }
}

// A proxy asking for Digest credentials: the user's answer is stored (ciphered, in the file) and
// used by the next service without a question; a refused answer leads to the question again, and
// a refusal of the user ends the loop.
TEST(SessionsClientsHttp, LesIdentifiantsSaisisSontGardesApresUnRedemarrage) {
  testhttp::TProxyPython proxy({u"digest"_s, u"--user"_s, u"jean"_s, u"--password"_s, u"secret"_s});
  // A port of zero means there is no proxy to talk to, so the test stops here instead of failing
  // later for an unrelated cause.
  ASSERT_NE(proxy.Port(), 0);
  testhttp::TServeurTest cible;
  cible.Demarrer();
  // Built after the start, as the address needs the port the server listens on. The address list
  // and the request for "/texte" both rely on it.
  const QString urlCible = u"http://127.0.0.1:%1/texte"_s.arg(cible.Port());
  TAdressesTest adresses({urlCible});
  const QString commun = NouveauDossierCommun();
  {
    // The block ends this service before the next is made, so what the second one knows must come
    // from the stored file.
    auto *service = Creer<TSessionsAvecUtilisateur>(Information(), Dossiers(commun), false);
    const ComPtr<ISessionsClientsHttp> ref(service);
    PasserParProxy(*service, proxy.Adresse());
    // Wrong, then right.
    service->Reponses = {{u"jean"_s, u"faux"_s}, {u"jean"_s, u"secret"_s}};
    TypeTabResultatsTestsConfigClientsHttp resultats;
    service->TesterConfig(NouvelleAttenteBloquante(), resultats);
    // One question per queued answer: the first is refused by the proxy and the second accepted.
    // Both name the same proxy, and the target still ends in success.
    EXPECT_EQ(service->Questions, QStringList({proxy.Adresse(), proxy.Adresse()}));
    ASSERT_EQ(resultats.size(), 2u);
    EXPECT_FALSE(ExisteEchecCommunicationTestsConfig(resultats));
    TypeResultatTestConfigClientsHttp r;
    ASSERT_TRUE(TrouverResultatTest(resultats, urlCible, r));
    EXPECT_EQ(r.Etat, etcSucces) << r.InfoCompl.toStdString();
    EXPECT_EQ(service->GetTabProxiesAvecInfoAuth(), QStringList{proxy.Adresse()});
  }
  {
    auto *service = Creer<TSessionsAvecUtilisateur>(Information(), Dossiers(commun), false);
    const ComPtr<ISessionsClientsHttp> ref(service);
    // No answer is queued in this service, so a status of 200 through the Digest proxy shows that
    // the stored credentials were used.
    EXPECT_EQ(Obtenir(service->GetSession(), cible.Port(), "/texte"), u"200");
    TypeTabResultatsTestsConfigClientsHttp resultats;
    service->TesterConfig(NouvelleAttenteBloquante(), resultats);
    EXPECT_TRUE(service->Questions.isEmpty());
    EXPECT_FALSE(ExisteEchecCommunicationTestsConfig(resultats));

    // Credentials the proxy refuses: asked again; the user gives up.
    service->SupprimerInfoAuthDeProxies({proxy.Adresse()});
    // A single wrong answer leads to two questions: the first receives it, the proxy refuses it,
    // and the second finds the queue empty, which counts as giving up. The result is then
    // etcAuthProxyNecessaire.
    service->Reponses = {{u"jean"_s, u"faux"_s}};
    service->TesterProxy(proxy.Adresse(), NouvelleAttenteBloquante(), resultats);
    EXPECT_EQ(service->Questions.size(), 2);
    ASSERT_FALSE(resultats.empty());
    EXPECT_EQ(resultats[0].Etat, etcAuthProxyNecessaire);
  }
}

// A password that begins and ends with a blank, typed as such, reaches the proxy as typed, from
// the answer to the question to the stored file and the next service's requests.
TEST(SessionsClientsHttp, UnMotDePasseBordeDeBlancsArriveTelQuelAuProxy) {
  // One blank in front and two behind, so a trim at either end would change the password and the
  // proxy would refuse it.
  const QString motDePasse = u" s3cret  "_s;
  testhttp::TProxyPython proxy({u"digest"_s, u"--user"_s, u"jean"_s, u"--password"_s, motDePasse});
  ASSERT_NE(proxy.Port(), 0);
  testhttp::TServeurTest cible;
  cible.Demarrer();
  TAdressesTest adresses({u"http://127.0.0.1:%1/texte"_s.arg(cible.Port())});
  const QString commun = NouveauDossierCommun();
  {
    auto *service = Creer<TSessionsAvecUtilisateur>(Information(), Dossiers(commun), false);
    const ComPtr<ISessionsClientsHttp> ref(service);
    PasserParProxy(*service, proxy.Adresse());
    service->Reponses = {{u"jean"_s, motDePasse}};
    TypeTabResultatsTestsConfigClientsHttp resultats;
    service->TesterProxy(proxy.Adresse(), NouvelleAttenteBloquante(), resultats);
    // Exactly one question: a password altered on the way would be refused and bring a second one.
    EXPECT_EQ(service->Questions, QStringList{proxy.Adresse()});
    ASSERT_FALSE(resultats.empty());
    EXPECT_EQ(resultats[0].Etat, etcSucces) << resultats[0].InfoCompl.toStdString();
  }
  // With no queued answer, this service can only pass by reading the password from the file with
  // its blanks intact.
  auto *service = Creer<TSessionsAvecUtilisateur>(Information(), Dossiers(commun), false);
  const ComPtr<ISessionsClientsHttp> ref(service);
  EXPECT_EQ(Obtenir(service->GetSession(), cible.Port(), "/texte"), u"200");
  EXPECT_TRUE(service->Questions.isEmpty());
}

TEST(SessionsClientsHttp, UnProxyNtlmSeulNeMeneJamaisAUneQuestion) {
  testhttp::TProxyPython proxy({u"ntlm"_s});
  ASSERT_NE(proxy.Port(), 0);
  TAdressesTest adresses;
  auto *service =
      Creer<TSessionsAvecUtilisateur>(Information(), Dossiers(NouveauDossierCommun()), false);
  const ComPtr<ISessionsClientsHttp> ref(service);
  // An answer is ready but must stay unused: typed credentials are not asked for when the proxy
  // offers NTLM alone. The outcome is a communication error, not the state that calls for
  // credentials.
  service->Reponses = {{u"jean"_s, u"secret"_s}};
  TypeTabResultatsTestsConfigClientsHttp resultats;
  service->TesterProxy(proxy.Adresse(), NouvelleAttenteBloquante(), resultats);
  EXPECT_TRUE(service->Questions.isEmpty());
  ASSERT_EQ(resultats.size(), 1u);
  EXPECT_EQ(resultats[0].Etat, etcErreurComm);
}

// The configuration is read as the service is made, and its thread starts at the first need:
// what another process saved in between is taken as the thread starts, before the caller goes on.
TEST(SessionsClientsHttp, CeQuUnAutreProcessusASauveAvantLeDemarrageDuThreadEstLuAussitot) {
  TAdressesTest adresses;
  const QString commun = NouveauDossierCommun();
  const auto service = CreerInterface<ISessionsClientsHttp, TSessionsClientsHttp>(
      Information(), Dossiers(commun), false);
  EXPECT_TRUE(service->GetProxyHttpVelmo().isEmpty());
  {
    // Its service writes the change before its thread ends.
    const auto autre = CreerInterface<ISessionsClientsHttp, TSessionsClientsHttp>(
        Information(), Dossiers(commun), false);
    autre->SetProxyHttpVelmo(u"autre.exemple.test:3128"_s);
  }
  // No setter has been called on this service, so the new address can only come from what the
  // other one saved.
  service->VerifierChangementConfig(false);
  EXPECT_EQ(service->GetProxyHttpVelmo(), u"autre.exemple.test:3128");
}

TEST(SessionsClientsHttp, UnServiceSecondaireSuitLeMemeThread) {
  TAdressesTest adresses;
  const auto service = CreerInterface<ISessionsClientsHttp, TSessionsClientsHttp>(
      Information(), Dossiers(NouveauDossierCommun()), false);
  const ComPtr<ISessionsClientsHttp> secondaire = service->CreerSessions();
  service->AjouterProxyConnu(u"connu.exemple.test:8080"_s);
  // The secondary service keeps its own view of the configuration: a change made through the main
  // one shows only after the secondary has checked for changes itself.
  EXPECT_TRUE(secondaire->GetTabProxiesConnus().isEmpty());
  secondaire->VerifierChangementConfig(false);
  EXPECT_EQ(secondaire->GetTabProxiesConnus(), QStringList{u"connu.exemple.test:8080"_s});
  // Each service has its own session, and the sessions with and without old TLS versions are
  // distinct. Repeated calls to GetSession on one service return the same object, so a caller may
  // compare or keep the pointer.
  EXPECT_NE(secondaire->GetSession(), service->GetSession());
  EXPECT_NE(service->GetSessionSansAnciennesVersionsTLS(),
            service->GetSessionAvecAnciennesVersionsTLS());
  EXPECT_EQ(service->GetSession(), service->GetSession());
}

// The staff workstation: the first hash of the year in the machine's "MY" store, the answer kept
// for the year; never with the registry exemption; no table at all: never.
TEST(PosteEmploye, LeCertificatDuPersonnelSaufDerogation) {
  // Must run before any table is defined, since the table is kept outside this test's objects.
  EXPECT_FALSE(EstPosteEmploye(2024));
  const testpki::TCertificat c =
      PkiSessions().Autorite.EmettreClient(u"42"_s, -3600, 86400, testpki::TTypeCle::EcP256);
  const ComPtr<IMagasinCertificats> my = OuvrirMagasinSysteme(u"MY"_s, true);
  // The object handed back by the store is kept, as the removal further down needs it.
  const ComPtr<ICertificat> ajoute = my->AjouterCertificat(CertificatDepuisContexte(
      certstore::TContexteCertificat::Creer(certstore::Natif(c.Cert()), certstore::Natif(c.Cle())),
      false));
  const QString empreinte = QString::fromLatin1(c.EmpreinteSha1().toHex());
  // For 2024 one matching hash among several is enough. The 2023 entry is not hexadecimal and must
  // simply match nothing, without an error, and 2022 has no entry at all.
  DefinirEmpreintesPostesEmployes({{2024, {empreinte, u"00"_s}}, {2023, {u"pas de l'hexa"_s}}});
  EXPECT_TRUE(EstPosteEmploye(2024));
  EXPECT_FALSE(EstPosteEmploye(2023));
  EXPECT_FALSE(EstPosteEmploye(2022));
  // Kept for the year: the certificate gone, the answer stays.
  my->SupprimerCertificat(ajoute);
  EXPECT_TRUE(EstPosteEmploye(2024));
  {
    // The block closes the key before the next check, which must find the value already written.
    TRegistry r(KEY_ALL_ACCESS | KEY_WOW64_64KEY);
    r.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(r.OpenKey(u"\\Software\\Velmo\\UsageInterne"_s, true));
    r.WriteBool(u"DerogationPosteEmployeActive"_s, true);
  }
  // The exemption wins over the answer kept for the year, so it has to be looked up apart from
  // that answer.
  EXPECT_FALSE(EstPosteEmploye(2024));
  {
    TRegistry r(KEY_ALL_ACCESS | KEY_WOW64_64KEY);
    r.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(r.OpenKey(u"\\Software\\Velmo\\UsageInterne"_s, false));
    // The value is turned off and not deleted: false must act as no exemption. The kept answer
    // then applies again, even though the certificate is gone.
    r.WriteBool(u"DerogationPosteEmployeActive"_s, false);
  }
  EXPECT_TRUE(EstPosteEmploye(2024));
  // An empty table overrides the kept answer as well, and leaves no hashes behind for tests that
  // run later in the same process.
  DefinirEmpreintesPostesEmployes({});
  EXPECT_FALSE(EstPosteEmploye(2024));
}
