// The hosting simulator for the tests: one child process per test suite, reset before each test,
// its authority trusted by the machine "ROOT" store of the test run and its addresses written in
// the machine's deployment file (production and development; pre-production has none). Each test
// also gets a fresh user "MY" store, a recorder of what would go to the desktop (no browser ever
// starts), a recording simple-message handler and a manual clock it may install.
//
//   class MonTest : public testhebergement::THebergementTest {};
//   TEST_F(MonTest, ...) { Simulateur().Scenario(R"({"InterrogationsAvantCertificat": 0})"); }
#pragma once
#include <memory>
#include <mutex>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QStringList>

#include "core/application/I_MessageSimple.h"
#include "core/objets/ObjetInterfacable.h"
#include "platform/base/Horloge.h"
#include "tests/support/GestionMessageEnregistree.h"
#include "tests/support/VariableEnvironnement.h"

class QProcess;
class TRemplacementOuvreurBureau;
struct IInformationApplication;
struct TypeInfoCreationSessionClientsHttp;

namespace testhebergement {

using testmessages::TGestionMessageEnregistree;

// A session of the tests: no proxy, a user agent naming the tests.
TypeInfoCreationSessionClientsHttp InfoSessionTest();
// The application information of the tests, in that deployment environment (1 has no address).
ComPtr<IInformationApplication> InformationTest(Byte AEnvironnement = 0);

// The simulator program, started with a state folder of the test run.
class TSimulateurEnfant {
 public:
  // Raises std::runtime_error when the program does not print its ready line.
  TSimulateurEnfant();
  // Asks the program to stop (SIGTERM) and waits for it.
  ~TSimulateurEnfant();

  QString UrlInstallation() const { return urlInstallation_; }
  QString UrlConsole() const { return urlConsole_; }
  QString UrlControle() const { return urlControle_; }
  QString FichierAutorite() const { return fichierAutorite_; }
  QString DossierEtat() const { return dossierEtat_; }
  // "https://127.0.0.1:<port>" of each service.
  QString OrigineInstallation() const;
  QString OrigineConsole() const;
  QProcess &Processus() { return *processus_; }

  // The default scenario, no request, no mail.
  void Reinitialiser();
  // Replaces the scenario; raises std::runtime_error with the simulator's reason when refused.
  void Scenario(const QByteArray &AJson);
  QJsonArray Journal();
  QJsonArray Courrier();

 private:
  QByteArray Demander(const char *AMethode, const char *AChemin, const QByteArray &ACorps = {});
  std::unique_ptr<QProcess> processus_;
  QString dossierEtat_, urlInstallation_, urlConsole_, urlControle_, fichierAutorite_;
};

class THebergementTest : public ::testing::Test {
 public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

 protected:
  THebergementTest();
  ~THebergementTest() override;
  void SetUp() override;
  void TearDown() override;

  static TSimulateurEnfant &Simulateur();
  // What was handed to the desktop during this test.
  QStringList LiensOuverts() const;
  // The manual clock replaces the process clock until the end of the test.
  THorlogeManuelle &UtiliserHorlogeManuelle();
  TGestionMessageEnregistree &Messages() { return *messages_; }
  const ComPtr<IGestionMessageSimple> &GestionMessages() const { return gestionMessages_; }

 private:
  mutable std::mutex verrouLiens_;
  QStringList liens_;
  std::unique_ptr<TRemplacementOuvreurBureau> ouvreur_;
  THorlogeManuelle horloge_;
  std::unique_ptr<TRemplacementHorloge> remplacementHorloge_;
  TGestionMessageEnregistree *messages_;
  ComPtr<IGestionMessageSimple> gestionMessages_;
  std::optional<testenv::TVariableEnvironnement> magasinUtilisateur_;
};

}  // namespace testhebergement
