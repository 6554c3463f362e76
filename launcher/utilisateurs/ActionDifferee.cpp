/*
 * Runs an action once its deadline on the clock service has passed, with a timer that only wakes
 * the thread to compare tick counts. ArmerLancement sets the deadline and enters the action in a
 * set shared by the process; each wake then either programs the timer again or disarms and calls
 * Lancer. The destructor also leaves the set, so ProchaineEcheanceArmee never reads a destroyed
 * action.
 */
#include "launcher/utilisateurs/ActionDifferee.h"

#include <algorithm>
#include <set>

#include "platform/base/Horloge.h"
#include "platform/vcl/boucle/ExtCtrls.h"

namespace {
// A clock that does not move by itself is looked at this often (real milliseconds).
constexpr uint32_t TrancheHorlogeManuelle = 10;

std::set<const TActionDifferee *> &ActionsArmees() {
  static std::set<const TActionDifferee *> actions;  // main thread only
  return actions;
}

bool HorlogeSysteme() {
  return dynamic_cast<THorlogeSysteme *>(&Horloge()) != nullptr;
}
}  // namespace

TActionDifferee::TActionDifferee(uint32_t ADelaiAvantLancement)
    : FDelai(ADelaiAvantLancement), FMinuterie(std::make_unique<TTimer>()) {
  FMinuterie->SetEnabled(false);
  FMinuterie->SetOnTimer([this] { SurMinuterie(); });
}

TActionDifferee::~TActionDifferee() {
  ActionsArmees().erase(this);
}

uint64_t TActionDifferee::ProchaineEcheanceArmee() {
  uint64_t echeance = EcheanceInfinie;
  for (const TActionDifferee *a : ActionsArmees()) echeance = std::min(echeance, a->FEcheance);
  return echeance;
}

void TActionDifferee::ArmerLancement() {
  FMinuterie->SetEnabled(false);
  FEcheance = Horloge().Echeance(FDelai);
  FArmee = true;
  ActionsArmees().insert(this);
  Programmer();
}

void TActionDifferee::Desarmer() {
  FMinuterie->SetEnabled(false);
  FArmee = false;
  ActionsArmees().erase(this);
}

void TActionDifferee::Programmer() {
  const uint64_t maintenant = Horloge().TickCount();
  const uint64_t reste = FEcheance > maintenant ? FEcheance - maintenant : 0;
  FMinuterie->SetEnabled(false);
  // A deadline already passed gives 1 ms, not 0, which would stop a timer. One beyond 0x7FFFFFFF
  // ms takes several wakes.
  FMinuterie->SetInterval(HorlogeSysteme()
                              ? static_cast<uint32_t>(std::clamp<uint64_t>(reste, 1, 0x7FFFFFFF))
                              : TrancheHorlogeManuelle);
  FMinuterie->SetEnabled(true);
}

void TActionDifferee::SurMinuterie() {
  if (!FArmee) return;
  if (Horloge().TickCount() < FEcheance) {
    Programmer();
    return;
  }
  // Disarmed before the call, because Lancer may arm the action again or free it.
  Desarmer();
  Lancer();
}
