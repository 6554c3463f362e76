// What the simulators' programs share: the stopping signals taken by the main thread alone, the
// lines they print for the test or the demo run that started them, and the skeleton of an HTTPS
// simulator's program (its arguments, its scenario file, its control port, its ready line, its
// stop on a signal), around which each program says only its name and its own options.
#pragma once

#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/base/Exceptions.h"

namespace simserveur {

// Blocks SIGTERM and SIGINT in the calling thread (the service threads started afterwards
// inherit the mask) and fills AArret with them for sigwait. A signal the parent ignored stays
// ignored across exec, and an ignored signal is dropped even while blocked: the default
// disposition comes back first. False when the mask cannot be set.
bool BloquerSignauxArret(sigset_t &AArret);

// One line on the standard output, flushed at once: the starter waits for it.
void EcrireLigne(const QString &ALigne);

// An option of a simulator's program, always followed by its value: a port (a number, "N" in
// the usage line) or a text (ALibelle in the usage line).
struct TOptionProgramme {
  TOptionProgramme(const QString &ANom, int &APort) : Nom(ANom), Valeur(&APort), Libelle("N") {}
  TOptionProgramme(const QString &ANom, QString &ATexte, const QString &ALibelle)
      : Nom(ANom), Valeur(&ATexte), Libelle(ALibelle) {}
  QString Nom;
  std::variant<int *, QString *> Valeur;
  QString Libelle;
};

// What the arguments of an HTTPS simulator's program asked.
struct TArgumentsSimulateur {
  // --etat: by default the user's data folder, under the program's name.
  QString DossierEtat;
  // --scenario: the file of the scenario to play instead of the simulator's own.
  QString FichierScenario;
  // The program's usage line, for an error found later.
  QString Usage;
};

// Reads the arguments of the program ANom: --etat DOSSIER, --scenario FICHIER.json, the options
// AOptions and --port-controle N into APortControle. 0 when they are all understood; else the
// error and the usage line are on the standard error, and the program's exit code is given.
int LireArguments(int argc, char **argv, const QString &ANom,
                  const std::vector<TOptionProgramme> &AOptions, int &APortControle,
                  TArgumentsSimulateur &AArguments);

// The bytes of the scenario file of AArguments, at most ATailleMax + 1 of them so that the
// reader sees one too many; nothing when the file cannot be read, the error and the usage line
// then on the standard error.
std::optional<QByteArray> LireFichierScenario(const TArgumentsSimulateur &AArguments,
                                              qsizetype ATailleMax);

// The program of an HTTPS simulator, its options filled by its arguments: the stopping signals
// blocked first, the simulator made with AOptions, the scenario of --scenario put in place
// through ALireScenario, the ready line printed, then the wait for SIGTERM or SIGINT. The exit
// code: 0 after the signal, 1 when the simulator raised, 2 for arguments not understood or a
// scenario file that cannot be read.
template <class TSimulateur, class TOptions, class FLireScenario>
int ExecuterSimulateur(int argc, char **argv, const QString &ANom,
                       const std::vector<TOptionProgramme> &AOptionsPropres, TOptions &AOptions,
                       const FLireScenario &ALireScenario, qsizetype ATailleMaxScenario) {
  sigset_t arret;
  if (!BloquerSignauxArret(arret)) return 1;
  TArgumentsSimulateur arguments;
  if (const int code =
          LireArguments(argc, argv, ANom, AOptionsPropres, AOptions.PortControle, arguments))
    return code;
  AOptions.DossierEtat = arguments.DossierEtat;
  try {
    TSimulateur simulateur(AOptions);
    if (!arguments.FichierScenario.isEmpty()) {
      const std::optional<QByteArray> json = LireFichierScenario(arguments, ATailleMaxScenario);
      if (!json) return 2;
      simulateur.RemplacerScenario(ALireScenario(*json));
    }
    EcrireLigne(simulateur.LignePret());
    int signal = 0;
    sigwait(&arret, &signal);
  } catch (const Exception &e) {
    std::fprintf(stderr, "%s\n", e.Message().toUtf8().constData());
    return 1;
  }
  return 0;
}

}  // namespace simserveur
