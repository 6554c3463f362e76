/*
 * Holds the process's one service object and closes it down. DefinirServiceNT installs it and
 * registers the finaliser, which sends the last status and releases the object. Without an object,
 * EstLance goes by the command line.
 */
#include "updateclient/service/ServiceNTVelmo.h"

#include <QStringList>

#include "core/systeme/OptionsDynamiques.h"
#include "core/texte/LigneDeCommande.h"

namespace {

std::unique_ptr<TServiceNTVelmo> GService;
bool GFinalisationEnregistree = false;

void RapportArretFinal(TServiceNTVelmo &AService) {
  // The thread is ended first: otherwise it could still send its pending status after
  // SERVICE_STOPPED.
  if (AService.FThreadSignalement) {
    AService.FThreadSignalement->Arreter();
    AService.FThreadSignalement.reset();
  }
  AService.FServiceStatus.dwCurrentState = SERVICE_STOPPED;
  AService.FServiceStatus.dwServiceSpecificExitCode = CodeSortieRaisonArret(AService.FRaisonArret);
  SetServiceStatus(AService.FHServiceStatus, AService.FServiceStatus);
  // The result of the wait is ignored, so after 5000 ms the end proceeds even if the work has not
  // signalled.
  if (AService.FObjetFin) {
    (void)AService.FObjetFin->Attendre(TSingletonServiceNTVelmo::AttenteObjetFinMs);
    AService.FObjetFin.reset();
  }
}

}  // namespace

DWORD CodeSortieRaisonArret(TypeRaisonArretServiceNT ARaison) {
  switch (ARaison) {
    case RA_MiseAJour:
      return 1000;
    case RA_TropInstancesLancees:
      return 1001;
    case RA_ServeurMemeContexteExecution:
      return 1002;
    case RA_FichierControleIncorrect:
      return 1003;
    default:
      return 0;
  }
}

bool TSingletonServiceNTVelmo::EstLance() {
  if (GService) return GService->FEstLanceCommeService;
  const QString svc = QStringLiteral("svc");
  for (const QString &p : TLigneDeCommande::TousLesParametres())
    if (TLigneDeCommande::EstCommutateur(p, svc, true)) return true;
  return false;
}

void TSingletonServiceNTVelmo::DefinirServiceNT(std::unique_ptr<TServiceNTVelmo> AService) {
  GService = std::move(AService);
  // Replacing the object does not register the finaliser again; Finaliser clears the flag, so a
  // later installation does.
  if (GService && !GFinalisationEnregistree) {
    GFinalisationEnregistree = true;
    EnregistrerFinalisation<TSingletonServiceNTVelmo>(cfFinalisationTardive);
  }
}

TServiceNTVelmo *TSingletonServiceNTVelmo::ServiceNT() {
  return GService.get();
}

void TSingletonServiceNTVelmo::Finaliser() {
  GFinalisationEnregistree = false;
  const int32_t ralentissement = OptionsLibrairies().TempsRalentissementArretServiceWindows;
  // Widened before the multiplication: 3,000,000 seconds give 3,000,000,000 ms, too much for an
  // int32_t.
  if (ralentissement > 0) Horloge().Dormir(static_cast<uint64_t>(ralentissement) * 1000);
  if (GService && GService->FHServiceStatus) RapportArretFinal(*GService);
  GService.reset();
}
