// The maker simulator behind the support letter in a test: a machine root of the test, a
// simulator of its own (authority trusted), and the common options that send the letter to it.
#pragma once
#include <memory>

#include <QJsonArray>
#include <QJsonDocument>

#include "core/systeme/OptionsCommunProduits.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"
#include "tests/support/fabricant/SimulateurFabricantTest.h"

namespace banccourrierassistance {

class TBancFabricant {
 public:
  TBancFabricant()
      : racine(testenv::NouveauDossier(QStringLiteral("machine"))),
        machine(std::in_place, "VELMO_MACHINE_ROOT", racine.toUtf8()) {
    simulateur = testfabricant::NouveauSimulateur();
    options = OptionsCommunProduitsParDefaut;
    options.CourrierAssistance.urltestactive = true;
    options.CourrierAssistance.urltest = simulateur->UrlAssistance().chopped(1);
    remplacement = std::make_unique<TRemplacementOptionsCommunProduits>(options);
  }
  ~TBancFabricant() {
    remplacement.reset();
    machine.reset();
  }
  TBancFabricant(const TBancFabricant &) = delete;
  TBancFabricant &operator=(const TBancFabricant &) = delete;

  // The letters the simulator received, oldest first.
  QJsonArray Demandes() const { return QJsonDocument::fromJson(simulateur->Demandes()).array(); }

  QString racine;
  std::optional<testenv::TVariableEnvironnement> machine;
  std::unique_ptr<simfabricant::TSimulateurFabricant> simulateur;
  TypeOptionsCommunProduits options;
  std::unique_ptr<TRemplacementOptionsCommunProduits> remplacement;
};

}  // namespace banccourrierassistance
