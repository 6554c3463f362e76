/*
 * Joins the toolkit's message loop to wait conditions and to the application services. A step
 * handles pending messages or, when there are none, asks the condition before blocking; a timer
 * tick or a posted wake-up message ends the block. The Brancher functions hook the idle services
 * to the toolkit's idle event.
 */
#include "core/application/BouclePrincipale.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>

#include "core/application/ServiceVelmo.h"
#include "platform/vcl/boucle/ExtCtrls.h"

namespace {
// The windows a message-pumping wait disabled.
class TListeFenetresVcl final : public TListeFenetres {
 public:
  explicit TListeFenetresVcl(std::unique_ptr<TTaskWindowList> liste) : Liste(std::move(liste)) {}
  std::unique_ptr<TTaskWindowList> Liste;
};
}  // namespace

bool TConditionAttenteBouclePrincipale::EstAtteinte(bool, bool ADepuisInactivite) {
  if (!ADepuisInactivite) return false;
  // Invoquer answers false when a service has more to do, which becomes true here: do not block.
  return !TServicesApplication::Invoquer(dsiBouclePrincApp);
}

TBoucleApplicationQt::TBoucleApplicationQt() : FTimer(std::make_unique<TTimer>()) {
  FTimer->SetInterval(0);
  // A handler that does nothing: the timer's message alone ends a blocking step.
  FTimer->SetOnTimer([] {});
  // An exchange rather than a plain store: it also reads the flag, so what a thread wrote before a
  // Reveiller that posted nothing is visible when the condition is next asked.
  FFenetre = AllocateHWnd([this](TMessage &) { FReveilEnAttente.exchange(false); });
}

TBoucleApplicationQt::~TBoucleApplicationQt() {
  // The window goes before the members do, since its handler uses the flag through this.
  DeallocateHWnd(FFenetre);
}

bool TBoucleApplicationQt::EstTerminee() {
  return Application && Application->GetTerminated();
}

void TBoucleApplicationQt::TraiterMessage(IConditionFinDAttente *ACondition) {
  TAdaptateurConditionBoucle condition(ACondition);
  if (Application) {
    Application->TraiterMessage(&condition);
    return;
  }
  QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance();
  // Handled events end the step, so the caller can ask its condition again before anything blocks.
  if (!d || d->processEvents(QEventLoop::AllEvents)) return;
  if (!condition.EstAtteinte(false, true))
    d->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void TBoucleApplicationQt::Reveiller() {
  // A flag already set means a wake-up is still to be taken, and that one serves this call too.
  if (FReveilEnAttente.exchange(true)) return;
  // After a failed post the flag must be cleared, or every later call would return without
  // posting.
  if (!PostMessage(FFenetre, WM_NULL, 0, 0)) FReveilEnAttente.store(false);
}

uint32_t TBoucleApplicationQt::GetIntervalleMinuterie() {
  return FTimer->GetInterval();
}

void TBoucleApplicationQt::SetIntervalleMinuterie(uint32_t AIntervalle) {
  FTimer->SetInterval(AIntervalle);
}

std::unique_ptr<TListeFenetres> TBoucleApplicationQt::DesactiverFenetres() {
  return std::make_unique<TListeFenetresVcl>(DisableTaskWindows(nullptr));
}

void TBoucleApplicationQt::ReactiverFenetres(std::unique_ptr<TListeFenetres> AListe) {
  // A null list, or one of another type, enables nothing.
  if (auto *l = dynamic_cast<TListeFenetresVcl *>(AListe.get()))
    EnableTaskWindows(std::move(l->Liste));
}

void ExecuterBoucleApplication(TApplication &AApplication,
                               const ComPtr<IConditionFinDAttente> &ACondition) {
  // Lives on the stack until the run loop returns; without a condition the loop gets nullptr, not
  // an empty adapter.
  TAdaptateurConditionBoucle condition(ACondition.get());
  AApplication.ExecuterBoucle(ACondition ? &condition : nullptr);
}

namespace {
void InvoquerServicesInactivite(bool &Done) {
  // Invoquer stands first so that the services run even when Done is already false; a false Done
  // is never turned back to true.
  Done = TServicesApplication::Invoquer(dsiIdle) && Done;
}
}  // namespace

void BrancherServicesApplication(TApplication &AApplication) {
  AApplication.OnIdle = InvoquerServicesInactivite;
  DefinirBoucleMessagesVclExiste(true);
}

void BrancherServicesApplication(TApplicationEvents &AEvenements) {
  AEvenements.OnIdle = InvoquerServicesInactivite;
  DefinirBoucleMessagesVclExiste(true);
}
