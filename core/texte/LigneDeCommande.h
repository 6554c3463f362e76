// The command line. A switch is its name behind "-" or "/" (case-sensitive); its value is the
// next argument; only the arguments before the first "--" count.
//
// The program entry hands main's arguments in once (DefinirArguments) before anything reads
// them; until then the process's own command line is read.
#pragma once
#include <QString>
#include <QStringList>

class TLigneDeCommande {
 public:
  TLigneDeCommande() = delete;

  static void DefinirArguments(int argc, const char *const *argv);
  // Index 0 is the program. Also for tests, which set the arguments they need.
  static void DefinirArguments(const QStringList &AArguments);

  // The number of arguments before the first one that is exactly "--" (all when there is none).
  static int ParamCount();
  // The argument, or the empty text above ParamCount (index 0 is the program).
  static QString ParamStr(int AIndex);
  static bool IemeParametreEst(int AIndex, const QString &aCommutateur);
  // Whether the text is the switch: its name behind "-" or "/", letter case compared or not.
  static bool EstCommutateur(const QString &AParametre, const QString &aCommutateur,
                             bool AIgnorerCasse = false);
  // Every argument after the program, those after a "--" and the "--" itself included, for the
  // few readers that look past it.
  static QStringList TousLesParametres();
  static bool ParametrePresent(const QString &aCommutateur);
  // The value of the first occurrence of the switch (the next argument, empty when none follows
  // within ParamCount); false, aValeur unchanged, when the switch is absent.
  static bool ValeurParam(const QString &aCommutateur, QString &aValeur);
};
