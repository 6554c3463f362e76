// The main loop as the framework sees it: the condition the main message loop receives (it runs
// the main-loop services from the idle step), and the small loop interface through which the
// message-pumping wait drives the toolkit's loop. The Qt implementation is TBoucleApplicationQt;
// tests may give the wait a loop of their own.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/objets/I_Attente.h"
#include "core/objets/ObjetInterfacable.h"
#include "platform/vcl/boucle/Forms.h"

// The two Booleans of IConditionFinDAttente, as the loop asks them: the first tells that the
// application is terminating (the wait must accept to end), the second that the idle step asks
// before it blocks.
class TConditionAttenteBouclePrincipale : public TObjetInterfacable, public IConditionFinDAttente {
  INTERFACES_OBJET(TConditionAttenteBouclePrincipale, TObjetInterfacable, IConditionFinDAttente);

 public:
  TConditionAttenteBouclePrincipale() : TObjetInterfacable(true) {}
  // From outside the idle step: false. From it: runs the main-loop services and answers true
  // (do not block) when one of them has more to do.
  bool EstAtteinte(bool AArretDemande, bool ADepuisInactivite) override;
};

// What the message-pumping wait needs of a message loop.
class IBoucleApplication {
 public:
  virtual ~IBoucleApplication() = default;
  virtual bool EstTerminee() = 0;
  // One step of the loop: pending messages, or else the idle step, which asks ACondition (from
  // idle) before blocking until the next message. Turns the main loop.
  virtual void TraiterMessage(IConditionFinDAttente *ACondition) = 0;
  // Any thread: makes a blocked step return.
  virtual void Reveiller() = 0;
  // The interval timer whose messages end each blocking step; 0 = stopped.
  virtual uint32_t GetIntervalleMinuterie() = 0;
  virtual void SetIntervalleMinuterie(uint32_t AIntervalle) = 0;
  virtual std::unique_ptr<TListeFenetres> DesactiverFenetres() = 0;
  virtual void ReactiverFenetres(std::unique_ptr<TListeFenetres> AListe) = 0;
  // Whether a step blocks in the calling thread's Qt event loop, so that what the loop watches
  // (sockets, timers) ends it.
  virtual bool TourneBoucleDuThread() { return false; }
};

// The loop of the toolkit's application object (Application). Without one, it pumps Qt's
// dispatcher of the calling thread directly, with no idle event. Owns the interval timer and a
// hidden window that receives the wake-up messages, so each wait object wakes only itself.
class TBoucleApplicationQt final : public IBoucleApplication {
 public:
  TBoucleApplicationQt();
  ~TBoucleApplicationQt() override;

  bool EstTerminee() override;
  // Turns the main loop (one step).
  void TraiterMessage(IConditionFinDAttente *ACondition) override;
  void Reveiller() override;
  uint32_t GetIntervalleMinuterie() override;
  void SetIntervalleMinuterie(uint32_t AIntervalle) override;
  std::unique_ptr<TListeFenetres> DesactiverFenetres() override;
  void ReactiverFenetres(std::unique_ptr<TListeFenetres> AListe) override;
  bool TourneBoucleDuThread() override { return true; }

 private:
  std::unique_ptr<class TTimer> FTimer;
  HWND FFenetre = nullptr;
  // One wake-up message at a time: a worker that calls Reveiller at every step of its work
  // must not flood the queue. Cleared when the message is taken, before the loop asks the
  // condition again, so no state change is missed.
  std::atomic<bool> FReveilEnAttente{false};
};

// The toolkit's loop condition over a wait condition (the condition must outlive the adapter).
class TAdaptateurConditionBoucle final : public TConditionBoucle {
 public:
  explicit TAdaptateurConditionBoucle(IConditionFinDAttente *ACondition) : FCondition(ACondition) {}
  bool EstAtteinte(bool AArretDemande, bool ADepuisInactivite) override {
    return FCondition && FCondition->EstAtteinte(AArretDemande, ADepuisInactivite);
  }

 private:
  IConditionFinDAttente *FCondition;
};

// Runs the toolkit's run loop with ACondition until the application terminates. Turns the main
// loop.
void ExecuterBoucleApplication(TApplication &AApplication,
                               const ComPtr<IConditionFinDAttente> &ACondition);

// Connects the application services to the toolkit's application: its idle event runs the idle
// services (Done := Invoquer(dsiIdle) and Done), and the main-loop services leave the idle lists
// from now on. What the windowed application object does when it starts.
void BrancherServicesApplication(TApplication &AApplication);
// The same through an application-events component: its idle event runs the idle services.
void BrancherServicesApplication(TApplicationEvents &AEvenements);
