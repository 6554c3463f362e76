#include "platform/vcl/boucle/ExtCtrls.h"

namespace {
constexpr UINT_PTR IdMinuterie = 1;
}

TTimer::TTimer() {
  FFenetre = AllocateHWnd([this](TMessage &m) { TraiterMessage(m); });
}

TTimer::~TTimer() {
  if (FArme) KillTimer(FFenetre, IdMinuterie);
  DeallocateHWnd(FFenetre);
}

void TTimer::SetInterval(uint32_t AValeur) {
  if (AValeur == FInterval) return;
  FInterval = AValeur;
  MettreAJour();
}

void TTimer::SetEnabled(bool AValeur) {
  if (AValeur == FEnabled) return;
  FEnabled = AValeur;
  MettreAJour();
}

void TTimer::SetOnTimer(std::function<void()> AGestionnaire) {
  FOnTimer = std::move(AGestionnaire);
  MettreAJour();
}

void TTimer::MettreAJour() {
  if (FArme) KillTimer(FFenetre, IdMinuterie);
  FArme = false;
  if (FInterval != 0 && FEnabled && FOnTimer)
    FArme = SetTimer(FFenetre, IdMinuterie, FInterval) != 0;
}

void TTimer::TraiterMessage(TMessage &AMessage) {
  if (AMessage.Msg != WM_TIMER || !FOnTimer) return;
  // A handler may replace or clear itself (a one-shot timer): it runs from a copy, so its own
  // captures outlive the call.
  const std::function<void()> gestionnaire = FOnTimer;
  gestionnaire();
}
