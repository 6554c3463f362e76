/*
 * Runs two of the launcher's application kinds, installation and administration, inside the test
 * process, and judges each run by its exit code, the messages shown, the parameter file or form
 * request it produced, and the services registered at chosen moments. The fixture installs a
 * recording message service, and the administration test adds factories for the sessions, the
 * update client and the form before each run. Those factories double as probes: each snapshot of
 * the registry is taken while a phase is under way and compared once Execute has returned.
 * Messages from either path end up in one namespace-level list, so it has to be emptied between
 * runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QTimer>

#include "application/ApplicationVelmo.h"
#include "application/I_ClientSvcMajPrincipal.h"
#include "controls/skin/I_GestionSkin.h"
#include "core/application/I_MessageSimple.h"
#include "core/application/ServiceVelmo.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/parametres/PersistanceParametresApplicatif.h"
#include "core/systeme/I_DossiersApplication.h"
#include "drawing/QvDrawControls.h"
#include "launcher/application/CommunDozorevIzaergement.h"
#include "launcher/application/FabriquesServicesLanceur.h"
#include "launcher/autresapplications/ApplicationConfigAdminWindows.h"
#include "launcher/autresapplications/ApplicationInstallationDozorevIzaergement.h"
#include "network/sessionshttp/SessionsClientsHttp.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ProcessusCourant.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/xml/Dom.h"
#include "tests/launcher/ApplicationLanceurTest.h"
#include "tests/support/ClientSvcMajInerte.h"
#include "tests/support/GestionMessageEnregistree.h"

using namespace Qt::StringLiterals;

namespace autres_genres_test {
// Filled by both the callback given to Preparer and the recording message service, so a test sees
// one sequence of texts whichever way a message was shown.
std::vector<QString> GAutresGenresMessages;

// Which of the administration kind's services the registry holds now, in registration order.
std::string AutresGenresPresents() {
  // The names come back joined by commas, and an empty registry gives "". One update client
  // accounts for two names, "maj,majprincipal", because both its interfaces are looked up.
  return testlanceur::ServicesPresents({{"skin", IGestionSkin::IID},
                                        {"messages", IPileGestionMessageSimple::IID},
                                        {"cache", IGestionCacheImages::IID},
                                        {"sessions", ISessionsClientsHttp::IID},
                                        {"maj", IClientSvcMaj::IID},
                                        {"majprincipal", IClientSvcMajPrincipal::IID}});
}

// The installation kind, telling where its parameter file is.
class TInstallationEssai final : public TApplicationInstallationDozorevIzaergement {
 public:
  using TApplicationInstallationDozorevIzaergement::TApplicationInstallationDozorevIzaergement;
  // Stays empty until CreerFiches has run, so a non-empty value also shows that the run got that
  // far.
  QString Fichier;

 protected:
  void CreerFiches() override {
    TApplicationInstallationDozorevIzaergement::CreerFiches();
    ObtenirDossierSpecial()->CheminDossierApplication(RACINE_DONNEES_COMMUNES, NDS_Produit, Fichier,
                                                      QString(), OPTION_DOSSIER_PAYS);
    // The separator is added only when the folder lacks one: "/d/p" and "/d/p/" both end as
    // "/d/p/config.xcfg".
    if (!Fichier.endsWith(u'/')) Fichier += u'/';
    Fichier += u"config.xcfg"_s;
  }
};

// The launcher test base is inherited as protected, which still lets the test bodies, being
// derived classes, call Information().
class AutresGenresApplication : public ::testing::Test,
                                protected testlanceur::TApplicationLanceurTest {
 protected:
  void SetUp() override {
    GAutresGenresMessages.clear();
    Preparer([](const QString &ATexte) { GAutresGenresMessages.push_back(ATexte); });
    FabriquesServicesLanceur().GestionMessageSimple = [] {
      auto *messages = Creer<testmessages::TGestionMessageEnregistree>();
      messages->Drapeau = true;
      // Captures nothing: the list is global, so the callback stays valid however long the service
      // outlives this factory call.
      messages->ApresMessage =
          [](const testmessages::TGestionMessageEnregistree::TMessage &AMessage) {
            GAutresGenresMessages.push_back(AMessage.Texte);
          };
      return ComPtr<IGestionMessageSimple>(static_cast<IGestionMessageSimple *>(messages));
    };
  }
  // Done here and not at the end of the test bodies, because a failed ASSERT leaves the body early
  // while TearDown still runs.
  void TearDown() override { Nettoyer(); }
};
}  // namespace autres_genres_test

using namespace autres_genres_test;

// Runs in turn on the same file: the path is written only with the switch, and a run without it
// leaves the recorded path as it was.
TEST_F(AutresGenresApplication, LInstallationNEcritLeCheminQuAvecLeCommutateur) {
  // The order of the cases matters: the third expects the path that the second recorded. The
  // element is expected in all three, so the empty path of the first means an element without a
  // path, not a missing element.
  struct Cas {
    const char *nom;
    bool installation;
    bool elementAttendu;
    QString cheminAttendu;
  };
  // The application runs inside the test process, so the path it should record is that of the
  // test's own module.
  const QString exe = CheminModule();
  const Cas cas[] = {
      {"sans commutateur, fichier neuf", false, true, QString()},
      {"avec commutateur", true, true, exe},
      {"sans commutateur ensuite", false, true, exe},
  };
  // Keeps the path beyond the loop, since each application object dies with its iteration.
  QString dernier;
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    TInstallationEssai application(Information(), c.installation);
    application.Execute();
    EXPECT_EQ(CodeSortieProcessus(), 0);
    EXPECT_TRUE(GAutresGenresMessages.empty());
    ASSERT_FALSE(application.Fichier.isEmpty());
    ASSERT_TRUE(QFileInfo(application.Fichier).isFile());
    // Reads the file back through a new persistence object, so the checks bear on what reached the
    // disk and not on what the application holds in memory.
    const ComPtr<IPersistanceParametresApplicatif> fichier =
        TPersistanceParametresApplicatif::CreateVersionApplication(application.Fichier, nullptr);
    TDomNode element;
    int version = 0;
    bool depuisModele = false;
    EXPECT_EQ(fichier->GetNoeud(u"INSTALLATION"_s, element, version, depuisModele),
              c.elementAttendu);
    EXPECT_FALSE(depuisModele);
    EXPECT_EQ(element.GetAttribute(u"CheminCompletExe"_s), c.cheminAttendu);
    dernier = application.Fichier;
  }
  // A file that cannot be written: the installer that started the program must learn it.
  ASSERT_TRUE(QFile::remove(dernier));
  // A folder standing at the file's own path makes opening it for writing fail even for a
  // privileged user, which permission bits would not ensure. The file had to be removed first, as
  // a folder cannot be created over it.
  ASSERT_TRUE(QDir().mkpath(dernier));
  TInstallationEssai application(Information(), true);
  application.Execute();
  EXPECT_EQ(CodeSortieProcessus(), 1);
  QDir(dernier).removeRecursively();
}

// The administration kind sets up its services, reads its parameter, registers an update client
// when the caller had one, and hands the parameter to the tool's form factory; with nothing to
// show there is no main form: the pending messages are shown and the application ends (exit code
// 0). A parameter that does not read has its box and exit code 1. Every service is gone after
// the last phase.
TEST_F(AutresGenresApplication, LAdministrationPrepareSesServicesPuisConfigureLOutil) {
  TypeParamConfigAdminWindows parDefaut;
  parDefaut.Affichages = {cawServeurHttp, cawServices};
  // What the long CAW3 text of the second case must read as; the fields not set here are expected
  // to come out at their defaults.
  TypeParamConfigAdminWindows demarrage;
  demarrage.Titre = u"Gestion des services Windows"_s;
  demarrage.SignalementSvcMiseAJour = true;
  demarrage.ServiceWindows.Action = GASW_Demarrage;
  demarrage.ServiceWindows.Identifiant = u"MajVelmoService"_s;
  struct Cas {
    const char *nom;
    QString parametre;
    bool sessionsEnPanne;
    TypeParamConfigAdminWindows attendu;
    std::vector<QString> messages;
    int codeSortie;
    const char *servicesVusParLaFiche;  // empty: no form asked for
  };
  // The last case passes the same empty parameter as the first but expects a default-constructed
  // value instead of parDefaut: when the sessions fail, the run ends before the parameter is
  // settled. The incorrect parameter likewise leaves the default-constructed value.
  const Cas cas[] = {
      {"sans paramètre", QString(), false, parDefaut, {}, 0, "skin,messages,cache,sessions"},
      {"paramètre lu",
       u"CAW3;0;0;00;Gestion des services Windows;-1;;0;;;;GASW_Demarrage;;MajVelmoService;;;;;;;"_s,
       false,
       demarrage,
       {},
       0,
       "skin,messages,cache,sessions,maj,majprincipal"},
      {"paramètre incorrect", u"CAW3;1;0;"_s, false, {}, {u"Paramètre incorrect"_s}, 1, ""},
      {"sessions impossibles", QString(), true, {}, {u"Sessions impossibles"_s}, 1, ""},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    GAutresGenresMessages.clear();
    // The exit code belongs to the process, so the 1 left by a failing case would otherwise carry
    // over to the next.
    CodeSortieProcessus() = 0;
    std::string avantSessions;
    FabriquesServicesLanceur().SessionsClientsHttp =
        [&](const TContexteServicesLanceur &AContexte) -> ComPtr<ISessionsClientsHttp> {
      // Taken before the throw and before the sessions exist, so every case, the failing one
      // included, must show "skin,messages,cache" here.
      avantSessions = AutresGenresPresents();
      if (c.sessionsEnPanne) throw EConvertError(u"Sessions impossibles"_s);
      return CreerInterface<ISessionsClientsHttp, TSessionsClientsHttp>(AContexte.Information,
                                                                        AContexte.Dossiers, false);
    };
    FabriquesServicesLanceur().ClientSvcMaj = [](const TContexteServicesLanceur &) {
      return CreerInterface<IClientSvcMajPrincipal, TClientSvcMajInerte>();
    };
    std::string vusParLaFiche;
    std::optional<TypeParamConfigAdminWindows> recu;
    bool messagePosteTraite = false;
    FabriqueFicheConfigAdminWindows() = [&](const TypeParamConfigAdminWindows &AParam,
                                            const ComPtr<IConfigClientsHttp> &AConfig,
                                            const ComPtr<IAttente> &AAttente) -> TCustomForm * {
      vusParLaFiche = AutresGenresPresents();
      recu = AParam;
      EXPECT_TRUE(AConfig);
      EXPECT_TRUE(AAttente);
      // The timer fires only if the event loop turns after the factory has returned, so the flag
      // tells whether the application handled what was pending before it ended.
      QTimer::singleShot(0, [&] { messagePosteTraite = true; });
      // No form means no main form, so Execute returns without waiting for a user.
      return nullptr;
    };
    TApplicationConfigAdminWindows application(Information(), c.parametre);
    application.Execute();
    // The factory refers to this iteration's local variables, so it is withdrawn before they go
    // out of scope.
    FabriqueFicheConfigAdminWindows() = nullptr;
    EXPECT_EQ(avantSessions, "skin,messages,cache");
    EXPECT_EQ(CodeSortieProcessus(), c.codeSortie);
    EXPECT_EQ(GAutresGenresMessages, c.messages);
    EXPECT_EQ(vusParLaFiche, c.servicesVusParLaFiche);
    // Tests the first character: "" starts with the terminating zero, so no form request is
    // expected, while "skin,..." calls for one.
    EXPECT_EQ(recu.has_value(), *c.servicesVusParLaFiche != 0);
    if (recu) {
      EXPECT_TRUE(*recu == c.attendu);
      EXPECT_TRUE(messagePosteTraite) << "pending messages processed before the end";
    }
    EXPECT_EQ(Vcl().GetMainForm(), nullptr);
    // The application object is still alive here, so the services must have been removed by
    // Execute itself and not by the destructor.
    EXPECT_EQ(AutresGenresPresents(), "");
    EXPECT_TRUE(application.GetParam() == c.attendu);
  }
}
