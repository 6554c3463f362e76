// Compiled by tests/support/verifier-analyse-threads.sh with clang's thread-safety analysis, never
// linked: a caller touches a request's shared state only under its lock, and the worker's own
// state (the easy handle, its place in the multi handle) only on the worker. Each FAUTE_* define
// plants one access that breaks this, which must fail the build.
#include "platform/winhttp/HandlesWinHttp.h"

using namespace winhttp_interne;

void Appelant(TRequete &r) {
#ifdef FAUTE_ETAT_SANS_VERROU
  r.Termine = true;
#endif
#ifdef FAUTE_REPONSE_LUE_SANS_VERROU
  if (r.Statut == 200) return;
#endif
#ifdef FAUTE_ENVOI_CLOS_SANS_VERROU
  if (EnvoiClos(r)) return;
#endif
  TVerrou l(r.M);
  r.Termine = true;
  if (EnvoiClos(r)) r.Erreur = 0;
#ifdef FAUTE_POIGNEE_HORS_DU_TRAVAILLEUR
  r.Easy.reset();
#endif
#ifdef FAUTE_MULTI_HORS_DU_TRAVAILLEUR
  r.DansMulti = false;
#endif
}

void Travailleur(TRequete &r) {
  VELMO_VERIFIER_THREAD(r.Travailleur);
  r.DansMulti = true;
  r.Easy.reset();
}
