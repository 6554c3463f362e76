// The maker's services simulator as a program, for the tests and the demo run:
//
//   velmo-sim-fabricant [--etat DOSSIER] [--scenario FICHIER.json] [--port-assistance N]
//                       [--port-controle N]
//
// It prints one ready line with its addresses ("PRET assistance=... controle=... ca=..."), and
// stops on SIGTERM or SIGINT. The state folder (by default the user's data folder) keeps its
// authority across runs.
#include <csignal>
#include <cstdio>

#include <QFile>
#include <QStandardPaths>
#include <QStringList>

#include "tools/fabricant/SimulateurFabricant.h"
#include "tools/serveur/ProgrammeSimulateur.h"

using namespace Qt::StringLiterals;
using namespace simfabricant;

namespace {
int Usage(const QString &AErreur) {
  std::fprintf(stderr, "%s\n", AErreur.toUtf8().constData());
  std::fprintf(stderr,
               "usage: velmo-sim-fabricant [--etat DOSSIER] [--scenario FICHIER.json] "
               "[--port-assistance N] [--port-controle N]\n");
  return 2;
}
}  // namespace

int main(int argc, char **argv) {
  // The service threads started below inherit the mask: the main thread alone takes the
  // stopping signals, through sigwait.
  sigset_t arret;
  if (!simserveur::BloquerSignauxArret(arret)) return 1;

  TOptionsSimulateur options;
  options.DossierEtat = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                        u"/velmo-sim-fabricant"_s;
  QString fichierScenario;
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString &a = arguments.at(i);
    if (i + 1 >= arguments.size()) return Usage(u"Valeur manquante : "_s + a);
    const QString v = arguments.at(++i);
    bool ok = true;
    if (a == u"--etat"_s)
      options.DossierEtat = v;
    else if (a == u"--scenario"_s)
      fichierScenario = v;
    else if (a == u"--port-assistance"_s)
      options.PortService = v.toInt(&ok);
    else if (a == u"--port-controle"_s)
      options.PortControle = v.toInt(&ok);
    else
      return Usage(u"Option inconnue : "_s + a);
    if (!ok) return Usage(u"Port invalide : "_s + v);
  }
  try {
    TSimulateurFabricant simulateur(options);
    if (!fichierScenario.isEmpty()) {
      QFile f(fichierScenario);
      if (!f.open(QIODevice::ReadOnly)) return Usage(u"Scénario illisible : "_s + fichierScenario);
      simulateur.RemplacerScenario(LireScenario(f.read(TailleMaxScenario + 1)));
    }
    simserveur::EcrireLigne(simulateur.LignePret());
    int signal = 0;
    sigwait(&arret, &signal);
  } catch (const Exception &e) {
    std::fprintf(stderr, "%s\n", e.Message().toUtf8().constData());
    return 1;
  }
  return 0;
}
