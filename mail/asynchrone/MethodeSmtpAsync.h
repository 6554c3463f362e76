// The SMTP method of this program: each sending runs the SMTP client on a thread of its own while
// the main thread waits through the application's message-pumping wait, so the windows stay
// alive; whenever the SMTP thread reports, its reports run on the main thread against the real
// callback. Its builder is the one the sending-method manager gets at start.
#pragma once
#include "core/objets/I_Attente.h"
#include "mail/asynchrone/ThreadClientSmtp.h"
#include "mail/envoi/GestionnaireMethodeEnvoiEMail.h"
#include "mail/envoi/MethodeSmtp.h"
#include "platform/base/ResourceString.h"

// The reason given to a sending that the closing of the application interrupts.
DECLARE_RESOURCESTRING(MethodeSmtpAsync_RS_ArretApplication);

// The end of a sending, as the wait sees it: each time it is asked it runs on this thread the
// reports queued so far, in order, and ends once it has found the SMTP thread finished; a stopping
// application asks the SMTP thread, once, to interrupt the session.
class TConditionAttenteThreadClientSmtp final : public TObjetInterfacable,
                                                public IConditionFinDAttente {
  INTERFACES_OBJET(TConditionAttenteThreadClientSmtp, TObjetInterfacable, IConditionFinDAttente);

 public:
  TConditionAttenteThreadClientSmtp(TThreadClientSmtp *AThread,
                                    const ComPtr<ICallBackClientSmtp> &ACallBack)
      : TObjetInterfacable(true), FThread(AThread), FCallBack(ACallBack) {}

  // Whatever the flags: the message-pumping wait asks with the second one from its idle step
  // only, and with the first one when the application is terminating (then never from the idle
  // step); a blocking wait never sets the second one. Only the wait that owns the condition asks
  // it, on the main thread; a report that pumps messages does not run the queue again. A report
  // that raises is freed all the same (a run of traces once the rest of it has run too); the
  // exception leaves the wait.
  bool EstAtteinte(bool AArretApplication, bool AEvaluerMaintenant) override;

 private:
  void Distribuer();

  TThreadClientSmtp *FThread;
  ComPtr<ICallBackClientSmtp> FCallBack;
  TPileObjetsEmpilables FPileParam;
  bool FFini = false;
  // A report that pumps messages must not run the queue again from inside itself.
  bool FEnDistribution = false;
};

class TMethodeSmtpAsync : public TMethodeSmtp {
 public:
  TMethodeSmtpAsync(const TypeParametresSmtp &AParametres, const ComPtr<IAttente> &AAttente)
      : TMethodeSmtp(AParametres), FAttente(AAttente) {}
  ~TMethodeSmtpAsync() override;

 protected:
  // Main thread: creates, supplies and starts the SMTP thread, waits for its end through the
  // wait service, then raises here whatever ended the thread. Turns the main loop.
  void EnvoyerAvecCallBack(const ComPtr<ICallBackClientSmtp> &ACallBack) override;
  void DemanderInterruptionSmtp(const QString &ARaison) override;
  // The thread of one sending, woken through AReveil; raises as the thread's creation does.
  virtual std::unique_ptr<TThreadClientSmtp> CreerThreadClientSmtp(
      const ComPtr<IReveilThread> &AReveil);

 private:
  ComPtr<IAttente> FAttente;
  TThreadClientSmtp *FThread = nullptr;  // the running sending's, owned by EnvoyerAvecCallBack
};

class TConstructeurMethodeSmtpAsync final : public TConstructeurMethodeEnvoiEMail {
 public:
  explicit TConstructeurMethodeSmtpAsync(const ComPtr<IAttente> &AAttente) : FAttente(AAttente) {}
  bool Accepte(const TypeParametresSmtp &) override { return true; }
  void Construire(const TypeParametresSmtp &AParametres,
                  ComPtr<IMethodeEnvoiEMail> &AMethode) override;

 private:
  ComPtr<IAttente> FAttente;
};
