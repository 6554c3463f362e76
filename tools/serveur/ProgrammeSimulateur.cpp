/*
 * Gives a simulator's program its start and its output: the signal mask, the parsing of its
 * arguments, the bytes of its scenario and flushed lines. The mask must be set before other
 * threads start, since they inherit it. LireArguments keeps the usage line in AArguments, where
 * LireFichierScenario finds it if the file cannot be opened later.
 */
#include "tools/serveur/ProgrammeSimulateur.h"

#include <pthread.h>
#include <algorithm>

#include <QFile>
#include <QStandardPaths>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace simserveur {

namespace {
const QString PortControle = u"--port-controle"_s;

QString LigneUsage(const QString &ANom, const std::vector<TOptionProgramme> &AOptions) {
  QString ligne = u"usage: "_s + ANom + u" [--etat DOSSIER] [--scenario FICHIER.json]"_s;
  for (const TOptionProgramme &o : AOptions) ligne += u" ["_s + o.Nom + u' ' + o.Libelle + u']';
  return ligne + u" ["_s + PortControle + u" N]"_s;
}

// The value returned is the exit code LireArguments passes on; LireFichierScenario drops it and
// reports failure by an empty optional.
int Usage(const QString &AErreur, const QString &ALigneUsage) {
  std::fprintf(stderr, "%s\n%s\n", AErreur.toUtf8().constData(), ALigneUsage.toUtf8().constData());
  return 2;
}
}  // namespace

bool BloquerSignauxArret(sigset_t &AArret) {
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  sigemptyset(&AArret);
  sigaddset(&AArret, SIGTERM);
  sigaddset(&AArret, SIGINT);
  return pthread_sigmask(SIG_BLOCK, &AArret, nullptr) == 0;
}

void EcrireLigne(const QString &ALigne) {
  const QByteArray octets = ALigne.toUtf8() + '\n';
  std::fwrite(octets.constData(), 1, static_cast<size_t>(octets.size()), stdout);
  std::fflush(stdout);
}

int LireArguments(int argc, char **argv, const QString &ANom,
                  const std::vector<TOptionProgramme> &AOptions, int &APortControle,
                  TArgumentsSimulateur &AArguments) {
  // Set before the loop because every refusal below prints it; the default folder also comes
  // first, so that --etat replaces it.
  AArguments.Usage = LigneUsage(ANom, AOptions);
  AArguments.DossierEtat =
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' + ANom;
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString &a = arguments.at(i);
    // Each option takes the next word whatever it looks like, so a last word standing alone is
    // refused before its name is even compared. For "--etat X", i goes from 0 to 1 on the value,
    // then the loop moves it to 2.
    if (i + 1 >= arguments.size()) return Usage(u"Valeur manquante : "_s + a, AArguments.Usage);
    const QString v = arguments.at(++i);
    bool ok = true;
    if (a == u"--etat"_s) {
      AArguments.DossierEtat = v;
    } else if (a == u"--scenario"_s) {
      AArguments.FichierScenario = v;
    } else if (a == PortControle) {
      APortControle = v.toInt(&ok);
    } else {
      const auto option = std::find_if(AOptions.begin(), AOptions.end(),
                                       [&](const TOptionProgramme &o) { return o.Nom == a; });
      if (option == AOptions.end()) return Usage(u"Option inconnue : "_s + a, AArguments.Usage);
      if (int *const *port = std::get_if<int *>(&option->Valeur))
        **port = v.toInt(&ok);
      else
        *std::get<QString *>(option->Valeur) = v;
    }
    // A failed toInt has already stored 0 in the port; the text options leave ok true.
    if (!ok) return Usage(u"Port invalide : "_s + v, AArguments.Usage);
  }
  return 0;
}

std::optional<QByteArray> LireFichierScenario(const TArgumentsSimulateur &AArguments,
                                              qsizetype ATailleMax) {
  QFile f(AArguments.FichierScenario);
  if (!f.open(QIODevice::ReadOnly)) {
    Usage(u"Scénario illisible : "_s + AArguments.FichierScenario, AArguments.Usage);
    return std::nullopt;
  }
  return f.read(ATailleMax + 1);
}

}  // namespace simserveur
