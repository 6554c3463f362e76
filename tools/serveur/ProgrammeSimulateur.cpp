#include "tools/serveur/ProgrammeSimulateur.h"

#include <pthread.h>
#include <algorithm>

#include <QFile>
#include <QStandardPaths>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace simserveur {

namespace {
QString LigneUsage(const QString &ANom, const std::vector<TOptionProgramme> &AOptions) {
  QString ligne = u"usage: "_s + ANom;
  for (const TOptionProgramme &o : AOptions) {
    ligne += u" ["_s + o.Nom;
    if (!std::holds_alternative<bool *>(o.Valeur)) ligne += u' ' + o.Libelle;
    ligne += u']';
  }
  return ligne;
}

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
                  const std::vector<TOptionProgramme> &AOptions, QString &AUsage) {
  AUsage = LigneUsage(ANom, AOptions);
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString &a = arguments.at(i);
    const auto option = std::find_if(AOptions.begin(), AOptions.end(),
                                     [&](const TOptionProgramme &o) { return o.Nom == a; });
    if (option == AOptions.end()) return Usage(u"Option inconnue : "_s + a, AUsage);
    if (bool *const *drapeau = std::get_if<bool *>(&option->Valeur)) {
      **drapeau = true;
      continue;
    }
    if (i + 1 >= arguments.size()) return Usage(u"Valeur manquante : "_s + a, AUsage);
    const QString v = arguments.at(++i);
    if (QString *const *texte = std::get_if<QString *>(&option->Valeur)) {
      **texte = v;
      continue;
    }
    bool ok = false;
    *std::get<int *>(option->Valeur) = v.toInt(&ok);
    if (!ok) return Usage(u"Port invalide : "_s + v, AUsage);
  }
  return 0;
}

std::optional<QByteArray> LireFichierScenario(const QString &AFichier, qsizetype ATailleMax,
                                              const QString &AUsage) {
  QFile f(AFichier);
  if (!f.open(QIODevice::ReadOnly)) {
    Usage(u"Scénario illisible : "_s + AFichier, AUsage);
    return std::nullopt;
  }
  return f.read(ATailleMax + 1);
}

QString DossierEtatParDefaut(const QString &ANom) {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' + ANom;
}

}  // namespace simserveur
