#include "platform/systeme/OuvreurBureau.h"

#include <mutex>
#include <utility>

namespace {
std::mutex GVerrouOuvreur;
TOuvreurBureau GOuvreur;
}  // namespace

TRemplacementOuvreurBureau::TRemplacementOuvreurBureau(TOuvreurBureau AOuvreur) {
  std::lock_guard<std::mutex> l(GVerrouOuvreur);
  FPrecedent = std::exchange(GOuvreur, std::move(AOuvreur));
}

TRemplacementOuvreurBureau::~TRemplacementOuvreurBureau() {
  std::lock_guard<std::mutex> l(GVerrouOuvreur);
  GOuvreur = std::move(FPrecedent);
}

TOuvreurBureau OuvreurBureauRemplacant() {
  std::lock_guard<std::mutex> l(GVerrouOuvreur);
  return GOuvreur;
}
