#include "tests/support/fabricant/SimulateurFabricantTest.h"

#include <QFile>

#include "tests/support/TestEnv.h"
#include "tests/support/http/ServeursTest.h"
#include "tests/support/pki/TestPki.h"

namespace testfabricant {

std::unique_ptr<simfabricant::TSimulateurFabricant> NouveauSimulateur() {
  const QString etat = testenv::NouveauDossier(QStringLiteral("simfabricant"));
  auto s = std::make_unique<simfabricant::TSimulateurFabricant>(
      simfabricant::TOptionsSimulateur{etat, 0, 0});
  const auto lire = [](const QString &AFichier) {
    QFile f(AFichier);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  testhttp::FaireConfianceMachine(
      testpki::TAutorite::Charger(lire(etat + QStringLiteral("/ca.crt")),
                                  lire(etat + QStringLiteral("/ca.key")))
          .Certificat());
  return s;
}

simfabricant::TSimulateurFabricant &SimulateurDuProgramme() {
  static std::unique_ptr<simfabricant::TSimulateurFabricant> simulateur = NouveauSimulateur();
  return *simulateur;
}

}  // namespace testfabricant
