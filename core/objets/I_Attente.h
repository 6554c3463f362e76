// Waits: the abstraction through which long operations block until a condition holds.
//
// A wait (IAttente) re-tests its end condition (IConditionFinDAttente) before blocking, after
// every wake-up and after every time-out step. The owner of a condition (a request, a thread's
// result, ...) calls Reveiller on the wait object it was given whenever its state changes;
// Reveiller may be called from any thread.
#pragma once
#include <memory>

#include "core/objets/ObjetInterfacable.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Types.h"

class TResourceString;
extern const TResourceString I_Attente_RS_ArretApplicationEnCours;

struct IReveilThread : IInterface {
  DECLARE_IID(IInterface, "{7A54F219-AD74-47D7-8DFD-568CED38C47A}");
  // Wakes the thread waiting on this object.
  virtual void Reveiller() = 0;
};

struct IConditionFinDAttente : IInterface {
  DECLARE_IID(IInterface, "{3A396640-40FE-44EA-BF9E-1BBC07562A9B}");
  // Whether the wait may end. With AForcer the condition must accept to end now;
  // AArretApplication tells that the application is stopping.
  virtual bool EstAtteinte(bool AForcer, bool AArretApplication) = 0;
};

// The windows a wait disabled, handed back to ReactiverFenetres. The message-pumping wait
// derives its own list from it; the blocking wait has none.
class TListeFenetres {
 public:
  virtual ~TListeFenetres() = default;
};

struct IAttente : IReveilThread {
  DECLARE_IID(IReveilThread, "{6D833844-7B19-415A-8A8E-41181CDF1B18}");
  // Blocks until ACondition holds. ADelaiMs bounds each blocking step (0 or less: no bound), so
  // the condition is asked again at least that often even when nobody wakes the wait.
  // Turns the main loop. (The wait registered for the main thread, TAttenteApplicationVcl, runs
  // its messages, timers and idle services meanwhile: never call it from a destructor.)
  virtual void Attendre(const ComPtr<IConditionFinDAttente> &ACondition, Int64 ADelaiMs) = 0;
  virtual bool EstEnAttente() = 0;
  // Whether, while it blocks, the wait turns the calling thread's Qt event loop (the
  // message-pumping wait does): a socket or timer watched on that loop then wakes it.
  virtual bool TourneBoucleDuThread() { return false; }
  // Empty when the implementation has no windows to disable.
  virtual std::unique_ptr<TListeFenetres> DesactiverFenetres() = 0;
  virtual void ReactiverFenetres(std::unique_ptr<TListeFenetres> AListe) = 0;
};

// The deadline condition: reached once the tick count has passed creation time + the delay
// (strictly), or when forced; a true answer is remembered. Frees itself on its last release.
class TConditionAttenteDelai : public TObjetInterfacable, public IConditionFinDAttente {
  INTERFACES_OBJET(TConditionAttenteDelai, TObjetInterfacable, IConditionFinDAttente);

 public:
  explicit TConditionAttenteDelai(Int64 ADelaiMs);
  bool EstAtteinte(bool AForcer, bool AArretApplication) override;
  UInt64 GetEcheance() const { return FEcheance; }

 private:
  UInt64 FEcheance;
  bool FAtteinte = false;
};

ComPtr<IConditionFinDAttente> NouvelleConditionAttenteDelai(Int64 ADelaiMs);

// Waits ADelaiMs on AAttente (nothing at all when the delay is 0). Turns the main loop (through
// IAttente::Attendre).
void AttendreDelai(const ComPtr<IAttente> &AAttente, Int64 ADelaiMs);

// The error with which waits end when the application stops: EAbort "Arrêt de l'application en
// cours...". The caller raises it.
EAbort ExceptionArretApplication();
