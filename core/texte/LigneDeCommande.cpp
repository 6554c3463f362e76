/*
 * Answers queries on the command line from one lock-guarded argument list, taken from the process
 * on first use unless DefinirArguments set one before. Switch lookups go through ParamCount and
 * ParamStr, so they stop before the first "--" after element 0; TousLesParametres reads the list
 * directly and keeps what follows.
 */
#include "core/texte/LigneDeCommande.h"

#include <atomic>

#include "platform/base/AnalyseThreads.h"
#include "platform/base/ProcessusCourant.h"

namespace {

TMutex GVerrouLigneDeCommande;
QStringList GArguments VELMO_GUARDED_BY(GVerrouLigneDeCommande);
// Kept apart from the list's contents, so an empty list that was set is not replaced by the
// process's own.
bool GArgumentsDefinis VELMO_GUARDED_BY(GVerrouLigneDeCommande) = false;
// -1 until counted; kept once it is 1 or more.
std::atomic<int> GNbParametres{-1};

QStringList Arguments() {
  TVerrou l(GVerrouLigneDeCommande);
  if (!GArgumentsDefinis) {
    GArguments = ArgumentsProcessus();
    GArgumentsDefinis = true;
  }
  return GArguments;
}

}  // namespace

void TLigneDeCommande::DefinirArguments(int argc, const char *const *argv) {
  QStringList a;
  for (int i = 0; i < argc && argv && argv[i]; ++i) a.append(QString::fromLocal8Bit(argv[i]));
  DefinirArguments(a);
}

void TLigneDeCommande::DefinirArguments(const QStringList &AArguments) {
  TVerrou l(GVerrouLigneDeCommande);
  GArguments = AArguments;
  GArgumentsDefinis = true;
  // -1 fails the test for a kept count, so the next ParamCount counts the new list.
  GNbParametres.store(-1);
}

int TLigneDeCommande::ParamCount() {
  const int cache = GNbParametres.load();
  if (cache >= 1) return cache;
  const QStringList a = Arguments();
  // Element 0 is not counted: {p, -a, x, --, y} gives 2.
  int n = 0;
  while (n + 1 < a.size() && a[n + 1] != u"--") ++n;
  if (n >= 1) GNbParametres.store(n);
  return n;
}

QString TLigneDeCommande::ParamStr(int AIndex) {
  if (AIndex < 0 || AIndex > ParamCount()) return QString();
  const QStringList a = Arguments();
  // An empty list also has a ParamCount of 0, so index 0 gets this far.
  return AIndex < a.size() ? a[AIndex] : QString();
}

bool TLigneDeCommande::IemeParametreEst(int AIndex, const QString &aCommutateur) {
  return EstCommutateur(ParamStr(AIndex), aCommutateur);
}

bool TLigneDeCommande::EstCommutateur(const QString &AParametre, const QString &aCommutateur,
                                      bool AIgnorerCasse) {
  // Also turns away an empty parameter, which keeps the [0] below in range.
  if (AParametre.size() != aCommutateur.size() + 1) return false;
  if (AParametre[0] != u'-' && AParametre[0] != u'/') return false;
  return QStringView(AParametre)
             .sliced(1)
             .compare(aCommutateur, AIgnorerCasse ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

QStringList TLigneDeCommande::TousLesParametres() {
  QStringList a = Arguments();
  if (!a.isEmpty()) a.removeFirst();
  return a;
}

bool TLigneDeCommande::ParametrePresent(const QString &aCommutateur) {
  const int n = ParamCount();
  for (int i = 0; i <= n; ++i)
    if (IemeParametreEst(i, aCommutateur)) return true;
  return false;
}

bool TLigneDeCommande::ValeurParam(const QString &aCommutateur, QString &aValeur) {
  const int n = ParamCount();
  for (int i = 0; i <= n; ++i)
    if (IemeParametreEst(i, aCommutateur)) {
      // Taken as it stands, even if it is a switch: for "-a -b", a yields "-b".
      aValeur = ParamStr(i + 1);  // empty beyond ParamCount
      return true;
    }
  return false;
}
