/*
 * Finds the other processes that run this executable's file and, unless only searching, stops them
 * one after the other. Initialiser takes the path and the switch "RechercherUniquement", Executer
 * passes them to FermerApplicationsSoeurs and turns the count into an exit code. The exception
 * handlers replace the base ones and only leave a code, all of them through Sortir.
 */
#include "launcher/autresapplications/ApplicationFermetureApplicationSoeurs.h"

#include <vector>

#include "core/texte/LigneDeCommande.h"
#include "launcher/autresapplications/GestionMessagesWindowsInterProcessus.h"
#include "platform/base/ProcessusCourant.h"
#include "platform/systeme/Handles.h"
#include "platform/systeme/ListeProcessus.h"
#include "platform/systeme/Processus.h"

namespace {
constexpr size_t MaxProcessus = 1024;
constexpr int MaxCaracteresModule = 300;
}  // namespace

TApplicationFermetureApplicationSoeurs::TApplicationFermetureApplicationSoeurs()
    : TApplicationVelmo(nullptr, nullptr) {}

int TApplicationFermetureApplicationSoeurs::FermerApplicationsSoeurs(const QString &ACheminExe,
                                                                     bool AChercherSeulement) {
  // The debug privilege has no stand-in: OpenProcess refuses another user's process, as Windows
  // does without it.
  TIdentiteFichier identite;
  // 0 also stands for a file that cannot be identified or a process list that cannot be read;
  // Executer then leaves 1, as when no sister runs.
  if (!IdentiteFichier(ACheminExe, identite)) return 0;
  std::vector<DWORD> ids;
  if (!EnumProcesses(ids, MaxProcessus)) return 0;
  const DWORD moi = GetCurrentProcessId();
  int nombre = 0;
  for (const DWORD id : ids) {
    // This process runs the same file and would otherwise stop itself.
    if (id == moi) continue;
    const THandle processus = OpenProcess(id);
    if (processus == 0) continue;
    TIdentiteFichier autre;
    if (!GetModuleFileNameEx(processus, MaxCaracteresModule).isEmpty() &&
        IdentiteFichierProcessus(processus, autre) && autre == identite) {
      ++nombre;
      if (!AChercherSeulement) {
        // The message is named after the executable, so each broadcast addresses every sister, but
        // the wait below is for this process only. Waits follow one another: three sisters that do
        // not react take about 30 s.
        DiffuserMessageInterProcessus(
            EnregistrerMessageInterProcessus(ACheminExe, OIP_ArretDemande), false);
        // Any result but a finished process leads to termination, a failed wait included.
        if (WaitForMultipleObjects({processus}, DelaiArretMs) != WAIT_OBJECT_0)
          (void)TerminateProcess(processus, CodeTerminaisonSoeur);
      }
    }
    (void)CloseHandle(processus);
  }
  return nombre;
}

void TApplicationFermetureApplicationSoeurs::Initialiser() {
  TApplicationVelmo::Initialiser();
  FCheminCompletApplication = CheminModule();
  FChercherSeulement = TLigneDeCommande::ParametrePresent(QStringLiteral("RechercherUniquement"));
}

void TApplicationFermetureApplicationSoeurs::Executer() {
  const int nombre = FermerApplicationsSoeurs(FCheminCompletApplication, FChercherSeulement);
  // Searching with three sisters found leaves 2, searching with none leaves 1; after a closing run
  // it is 1 whatever the count.
  Sortir(FChercherSeulement && nombre > 0 ? 2 : 1);
}

void TApplicationFermetureApplicationSoeurs::Finaliser() {
  TApplicationVelmo::Finaliser();
}

void TApplicationFermetureApplicationSoeurs::TraiterExceptionInitialiser(const QString &,
                                                                         const QString &) {
  // The program ends with the low byte of the code, so -500 is seen outside as 12, -501 as 11 and
  // -502 as 10.
  Sortir(-500);
}

void TApplicationFermetureApplicationSoeurs::TraiterExceptionExecuter(const QString &,
                                                                      const QString &) {
  Sortir(-501);
}

void TApplicationFermetureApplicationSoeurs::TraiterExceptionFinaliser(const QString &,
                                                                       const QString &) {
  Sortir(-502);
}

void TApplicationFermetureApplicationSoeurs::Sortir(int ACode) {
  FCodeSortie = ACode;
  CodeSortieProcessus() = ACode;
}
