#include "tests/support/fabricant/SimulateurFabricantTest.h"

#include <mutex>
#include <set>

#include <QFile>

#include "platform/certstore/CertStore.h"
#include "tests/support/TestEnv.h"
#include "tests/support/http/ServeursTest.h"
#include "tests/support/pki/TestPki.h"

namespace testfabricant {

namespace {

// The simulator's authority (kept in its state folder) trusted by the test machine's store.
void FaireConfianceAutorite(const QString &AEtat) {
  const auto lire = [](const QString &AFichier) {
    QFile f(AFichier);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  testhttp::FaireConfianceMachine(
      testpki::TAutorite::Charger(lire(AEtat + QStringLiteral("/ca.crt")),
                                  lire(AEtat + QStringLiteral("/ca.key")))
          .Certificat());
}

std::unique_ptr<simfabricant::TSimulateurFabricant> Creer(const QString &AEtat) {
  return std::make_unique<simfabricant::TSimulateurFabricant>(
      simfabricant::TOptionsSimulateur{AEtat, 0, 0});
}

}  // namespace

std::unique_ptr<simfabricant::TSimulateurFabricant> NouveauSimulateur() {
  const QString etat = testenv::NouveauDossier(QStringLiteral("simfabricant"));
  auto s = Creer(etat);
  FaireConfianceAutorite(etat);
  return s;
}

simfabricant::TSimulateurFabricant &SimulateurDuProgramme() {
  // Trusted by the machine store the product reads at this call, not only by the first one: a
  // test may point VELMO_MACHINE_ROOT at a machine of its own and put it back at its end.
  static const QString etat = testenv::NouveauDossier(QStringLiteral("simfabricant"));
  static std::unique_ptr<simfabricant::TSimulateurFabricant> simulateur = Creer(etat);
  static std::mutex verrou;
  static std::set<QString> confiantes;
  std::lock_guard l(verrou);
  if (confiantes.insert(certstore::RacineMachine()).second) FaireConfianceAutorite(etat);
  return *simulateur;
}

}  // namespace testfabricant
