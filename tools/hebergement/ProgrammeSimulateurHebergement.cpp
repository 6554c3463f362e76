// The hosting simulator as a program, for the tests (one per suite) and the demo run:
//
//   velmo-sim-hebergement [--etat DOSSIER] [--scenario FICHIER.json] [--hote-espace-noms HOTE]
//                         [--port-installation N] [--port-console N] [--port-controle N]
//
// It prints one ready line with its addresses ("PRET installation=... console=... controle=...
// ca=..."), then each mail it sends ("COURRIER ..."), and stops on SIGTERM or SIGINT. The state
// folder (by default the user's data folder) keeps its authority across runs.
#include "tools/hebergement/SimulateurHebergement.h"
#include "tools/serveur/ProgrammeSimulateur.h"

using namespace Qt::StringLiterals;
using namespace simhebergement;

int main(int argc, char **argv) {
  TOptionsSimulateur options;
  options.SurCourrier = [](const QString &AA, const QString &AObjet, const QString &ACorps) {
    simserveur::EcrireLigne(u"COURRIER a=%1 objet=%2 : %3"_s.arg(AA, AObjet, ACorps));
  };
  return simserveur::ExecuterSimulateur<TSimulateurHebergement>(
      argc, argv, u"velmo-sim-hebergement"_s,
      {{u"--hote-espace-noms"_s, options.HoteEspaceNoms, u"HOTE"_s},
       {u"--port-installation"_s, options.PortInstallation},
       {u"--port-console"_s, options.PortConsole}},
      options, LireScenario, TailleMaxScenario);
}
