// The OAuth token endpoint simulator as a program, for the tests and the demo run:
//
//   velmo-sim-oauth [--etat DOSSIER] [--scenario FICHIER.json] [--port-jeton N]
//                   [--port-controle N]
//
// It prints one ready line with its addresses ("PRET jeton=... controle=... ca=..."), and stops
// on SIGTERM or SIGINT. The state folder (by default the user's data folder) keeps its authority
// across runs.
#include "tools/oauth/SimulateurOAuth.h"
#include "tools/serveur/ProgrammeSimulateur.h"

using namespace Qt::StringLiterals;
using namespace simoauth;

int main(int argc, char **argv) {
  TOptionsSimulateur options;
  return simserveur::ExecuterSimulateur<TSimulateurOAuth>(argc, argv, u"velmo-sim-oauth"_s,
                                                          {{u"--port-jeton"_s, options.PortJeton}},
                                                          options, LireScenario, TailleMaxScenario);
}
