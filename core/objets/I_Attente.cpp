/*
 * Ends waits at a deadline: the delay becomes an absolute tick count once, when the condition is
 * created, and each test compares the current tick with it.
 */
#include "core/objets/I_Attente.h"

#include "core/objets/QvTickCount.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(I_Attente_RS_ArretApplicationEnCours, u"Arrêt de l'application en cours...");

namespace {
// Tick + delay without wrapping: a huge delay never lands on a deadline in the past.
UInt64 EcheanceDe(UInt64 tick, Int64 delai) {
  if (delai >= 0) {
    const UInt64 d = static_cast<UInt64>(delai);
    return d > UINT64_MAX - tick ? UINT64_MAX : tick + d;
  }
  // Adding 1 before negating keeps the smallest Int64 from overflowing: -5 gives 4, then 5.
  const UInt64 d = static_cast<UInt64>(-(delai + 1)) + 1;
  return d > tick ? 0 : tick - d;
}
}  // namespace

TConditionAttenteDelai::TConditionAttenteDelai(Int64 ADelaiMs)
    : TObjetInterfacable(true), FEcheance(EcheanceDe(TickCountActuel(), ADelaiMs)) {}

bool TConditionAttenteDelai::EstAtteinte(bool AForcer, bool AArretApplication) {
  // Once FAtteinte is set, by force or by time, later tests answer true without reading the clock.
  if (AForcer || FAtteinte || TickCountActuel() > FEcheance) FAtteinte = true;
  return FAtteinte;
}

ComPtr<IConditionFinDAttente> NouvelleConditionAttenteDelai(Int64 ADelaiMs) {
  return CreerInterface<IConditionFinDAttente, TConditionAttenteDelai>(ADelaiMs);
}

void AttendreDelai(const ComPtr<IAttente> &AAttente, Int64 ADelaiMs) {
  if (ADelaiMs == 0) return;
  AAttente->Attendre(NouvelleConditionAttenteDelai(ADelaiMs), ADelaiMs);
}

EAbort ExceptionArretApplication() {
  return EAbort(LoadResString(I_Attente_RS_ArretApplicationEnCours));
}
