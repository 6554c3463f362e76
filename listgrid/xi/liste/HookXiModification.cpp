/*
 * Passes each store event on to the adapter with its kind and article numbers, an emptying with
 * none; with a null adapter nothing is told.
 */
#include "listgrid/xi/liste/HookXiModification.h"

void THookXiModification::ApresAjout(int32_t ANumero) {
  if (FInterfaceur) FInterfaceur->NotifierModification({ANumero}, mxAjout);
}

void THookXiModification::ApresModification(int32_t ANumero) {
  if (FInterfaceur) FInterfaceur->NotifierModification({ANumero}, mxModification);
}

void THookXiModification::ApresSuppression(const std::vector<int32_t> &ANumeros) {
  if (FInterfaceur) FInterfaceur->NotifierModification(ANumeros, mxSuppression);
}

void THookXiModification::AvantVider() {
  if (FInterfaceur) FInterfaceur->NotifierModification({}, mxVidage);
}
