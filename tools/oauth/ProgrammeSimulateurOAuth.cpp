// The OAuth token endpoint simulator as a program, for the tests and the demo run:
//
//   velmo-sim-oauth [--etat DOSSIER] [--scenario FICHIER.json] [--port-jeton N]
//                   [--port-controle N]
//
// It prints one ready line with its addresses ("PRET jeton=... controle=... ca=..."), and stops
// on SIGTERM or SIGINT. The state folder (by default the user's data folder) keeps its authority
// across runs.
#include <csignal>
#include <cstdio>
#include <pthread.h>

#include <QFile>
#include <QStandardPaths>
#include <QStringList>

#include "tools/oauth/SimulateurOAuth.h"

using namespace Qt::StringLiterals;
using namespace simoauth;

namespace {
void Ecrire(const QString &ALigne) {
  const QByteArray octets = ALigne.toUtf8() + '\n';
  std::fwrite(octets.constData(), 1, static_cast<size_t>(octets.size()), stdout);
  std::fflush(stdout);
}

int Usage(const QString &AErreur) {
  std::fprintf(stderr, "%s\n", AErreur.toUtf8().constData());
  std::fprintf(stderr,
               "usage: velmo-sim-oauth [--etat DOSSIER] [--scenario FICHIER.json] "
               "[--port-jeton N] [--port-controle N]\n");
  return 2;
}
}  // namespace

int main(int argc, char **argv) {
  // The stopping signals are taken by the main thread alone, through sigwait; the service
  // threads inherit the mask. A signal the parent ignored stays ignored across exec, and an
  // ignored signal is dropped even while blocked: the default disposition comes back first.
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  sigset_t arret;
  sigemptyset(&arret);
  sigaddset(&arret, SIGTERM);
  sigaddset(&arret, SIGINT);
  if (pthread_sigmask(SIG_BLOCK, &arret, nullptr) != 0) return 1;

  TOptionsSimulateur options;
  options.DossierEtat =
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/velmo-sim-oauth"_s;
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
    else if (a == u"--port-jeton"_s)
      options.PortJeton = v.toInt(&ok);
    else if (a == u"--port-controle"_s)
      options.PortControle = v.toInt(&ok);
    else
      return Usage(u"Option inconnue : "_s + a);
    if (!ok) return Usage(u"Port invalide : "_s + v);
  }
  try {
    TSimulateurOAuth simulateur(options);
    if (!fichierScenario.isEmpty()) {
      QFile f(fichierScenario);
      if (!f.open(QIODevice::ReadOnly)) return Usage(u"Scénario illisible : "_s + fichierScenario);
      simulateur.RemplacerScenario(LireScenario(f.read(TailleMaxScenario + 1)));
    }
    Ecrire(simulateur.LignePret());
    int signal = 0;
    sigwait(&arret, &signal);
  } catch (const Exception &e) {
    std::fprintf(stderr, "%s\n", e.Message().toUtf8().constData());
    return 1;
  }
  return 0;
}
