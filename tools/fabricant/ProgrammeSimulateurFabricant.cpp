// The maker's services simulator as a program, for the tests and the demo run:
//
//   velmo-sim-fabricant [--etat DOSSIER] [--scenario FICHIER.json] [--port-assistance N]
//                       [--port-controle N]
//
// It prints one ready line with its addresses ("PRET assistance=... controle=... ca=..."), and
// stops on SIGTERM or SIGINT. The state folder (by default the user's data folder) keeps its
// authority across runs.
#include "tools/fabricant/SimulateurFabricant.h"
#include "tools/serveur/ProgrammeSimulateur.h"

using namespace Qt::StringLiterals;
using namespace simfabricant;

int main(int argc, char **argv) {
  TOptionsSimulateur options;
  return simserveur::ExecuterSimulateur<TSimulateurFabricant>(
      argc, argv, u"velmo-sim-fabricant"_s, {{u"--port-assistance"_s, options.PortService}},
      options, LireScenario, TailleMaxScenario);
}
