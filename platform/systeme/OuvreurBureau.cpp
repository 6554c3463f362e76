/*
 * Keeps one process-wide opener under a mutex; scopes save and restore it, so they must end in
 * reverse order.
 */
#include "platform/systeme/OuvreurBureau.h"
#include "platform/base/AnalyseThreads.h"

#include <utility>

namespace {
TMutex GVerrouOuvreur;
TOuvreurBureau GOuvreur;
}  // namespace

TRemplacementOuvreurBureau::TRemplacementOuvreurBureau(TOuvreurBureau AOuvreur) {
  TVerrou l(GVerrouOuvreur);
  FPrecedent = std::exchange(GOuvreur, std::move(AOuvreur));
}

TRemplacementOuvreurBureau::~TRemplacementOuvreurBureau() {
  TVerrou l(GVerrouOuvreur);
  GOuvreur = std::move(FPrecedent);
}

TOuvreurBureau OuvreurBureauRemplacant() {
  TVerrou l(GVerrouOuvreur);
  // Returns a copy, which the caller runs without the lock.
  return GOuvreur;
}
