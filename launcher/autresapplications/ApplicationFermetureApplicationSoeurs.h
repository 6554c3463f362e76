// The kind that asks every other running instance of this executable to stop: the stop request
// broadcast to the session, 10 s of the clock for each sister to end, then its termination. No
// window; every outcome is told by the exit code only (1; 2 when only looking and a sister runs;
// -500, -501, -502 after a failure of the first, run or last phase).
#pragma once
#include <QString>

#include "application/ApplicationVelmo.h"

class TApplicationFermetureApplicationSoeurs : public TApplicationVelmo {
 public:
  TApplicationFermetureApplicationSoeurs();

  // The number of other processes running the file of ACheminExe. A sister is a process running
  // that very file (same device and inode): two paths that differ by case only are two programs
  // here. Unless AChercherSeulement, each is asked to stop and, when it has not ended after
  // DelaiArretMs of the clock, terminated (SIGKILL: the code 1460 it would be given cannot be
  // set). Processes of other users are neither counted nor stopped.
  static int FermerApplicationsSoeurs(const QString &ACheminExe, bool AChercherSeulement);
  static constexpr DWORD DelaiArretMs = 10000;
  static constexpr DWORD CodeTerminaisonSoeur = 1460;

  // The exit code the run left, also the process's (the program ends with its low byte).
  int GetCodeSortie() const { return FCodeSortie; }

 protected:
  void Initialiser() override;
  void Executer() override;
  void Finaliser() override;
  void TraiterExceptionInitialiser(const QString &AClasse, const QString &AMessage) override;
  void TraiterExceptionExecuter(const QString &AClasse, const QString &AMessage) override;
  void TraiterExceptionFinaliser(const QString &AClasse, const QString &AMessage) override;

 private:
  void Sortir(int ACode);
  QString FCheminCompletApplication;
  bool FChercherSeulement = false;
  int FCodeSortie = 0;
};
