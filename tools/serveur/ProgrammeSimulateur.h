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

// An option of a simulator's program: a port (a number, "N" in the usage line) or a text
// (ALibelle in the usage line), each followed by its value, or a flag, which takes none.
struct TOptionProgramme {
  TOptionProgramme(const QString &ANom, int &APort)
      : Nom(ANom), Valeur(&APort), Libelle(QStringLiteral("N")) {}
  TOptionProgramme(const QString &ANom, QString &ATexte, const QString &ALibelle)
      : Nom(ANom), Valeur(&ATexte), Libelle(ALibelle) {}
  TOptionProgramme(const QString &ANom, bool &ADrapeau) : Nom(ANom), Valeur(&ADrapeau) {}
  QString Nom;
  std::variant<int *, QString *, bool *> Valeur;
  QString Libelle;
};

// Reads the arguments of the program ANom into the values of AOptions; AUsage gets the program's
// usage line. 0 when they are all understood; else the error and the usage line are on the
// standard error, and the program's exit code is given.
int LireArguments(int argc, char **argv, const QString &ANom,
                  const std::vector<TOptionProgramme> &AOptions, QString &AUsage);

// The bytes of the scenario file AFichier, at most ATailleMax + 1 of them so that the reader sees
// one too many; nothing when the file cannot be read, the error and AUsage then on the standard
// error.
std::optional<QByteArray> LireFichierScenario(const QString &AFichier, qsizetype ATailleMax,
                                              const QString &AUsage);

// The state folder of the program ANom when its arguments name none: under the user's data
// folder.
QString DossierEtatParDefaut(const QString &ANom);

// The program of an HTTPS simulator, its options filled by its arguments (--etat DOSSIER,
// --scenario FICHIER.json, AOptionsPropres, --port-controle N): the stopping signals blocked
// first, the simulator made with AOptions, the scenario of --scenario put in place through
// ALireScenario, the ready line printed, then the wait for SIGTERM or SIGINT. The exit code: 0
// after the signal, 1 when the simulator raised, 2 for arguments not understood or a scenario
// file that cannot be read.
template <class TSimulateur, class TOptions, class FLireScenario>
int ExecuterSimulateur(int argc, char **argv, const QString &ANom,
                       const std::vector<TOptionProgramme> &AOptionsPropres, TOptions &AOptions,
                       const FLireScenario &ALireScenario, qsizetype ATailleMaxScenario) {
  sigset_t arret;
  if (!BloquerSignauxArret(arret)) return 1;
  AOptions.DossierEtat = DossierEtatParDefaut(ANom);
  QString fichierScenario, usage;
  std::vector<TOptionProgramme> options{
      {QStringLiteral("--etat"), AOptions.DossierEtat, QStringLiteral("DOSSIER")},
      {QStringLiteral("--scenario"), fichierScenario, QStringLiteral("FICHIER.json")}};
  options.insert(options.end(), AOptionsPropres.begin(), AOptionsPropres.end());
  options.emplace_back(QStringLiteral("--port-controle"), AOptions.PortControle);
  if (const int code = LireArguments(argc, argv, ANom, options, usage)) return code;
  try {
    TSimulateur simulateur(AOptions);
    if (!fichierScenario.isEmpty()) {
      const std::optional<QByteArray> json =
          LireFichierScenario(fichierScenario, ATailleMaxScenario, usage);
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
