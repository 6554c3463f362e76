// The SMTP client on a thread of its own. The client's session blocks its thread from the
// connection to QUIT, so it cannot run on the main thread; what it reports travels back as
// messages in a queue that the main thread empties when it is woken, and the mails it asks for
// are handed over by the main thread. The two threads share only that queue and the mails handed
// over, under one lock; whatever crosses is a private copy.
#pragma once
#include <QString>
#include <memory>
#include <mutex>

#include "core/objets/I_Attente.h"
#include "core/objets/ObjetInterfacable.h"
#include "core/objets/QvThread.h"
#include "mail/smtp/ClientSmtp.h"
#include "serialisation/invocateurs/PileObjetsEmpilables.h"

class TThreadClientSmtp;

// A report of the SMTP thread, run on the main thread against the real callback.
class TParamThreadClientSmtp : public TObjetEmpilable {
 public:
  virtual void InvoquerCallBack(const ComPtr<ICallBackClientSmtp> &ACallBack) = 0;
};

class TParamDemanderApprovisionement final : public TParamThreadClientSmtp {
 public:
  explicit TParamDemanderApprovisionement(TThreadClientSmtp *AThread) : FThread(AThread) {}
  void InvoquerCallBack(const ComPtr<ICallBackClientSmtp> &ACallBack) override;

 private:
  TThreadClientSmtp *FThread;
};

class TParamTraiterTrace final : public TParamThreadClientSmtp {
 public:
  explicit TParamTraiterTrace(const QString &ATrace) : FTrace(CopiePrivee(ATrace)) {}
  void InvoquerCallBack(const ComPtr<ICallBackClientSmtp> &ACallBack) override;

 private:
  QString FTrace;
};

class TParamTraiterErreur final : public TParamThreadClientSmtp {
 public:
  explicit TParamTraiterErreur(const QString &AErreur) : FErreur(CopiePrivee(AErreur)) {}
  void InvoquerCallBack(const ComPtr<ICallBackClientSmtp> &ACallBack) override;

 private:
  QString FErreur;
};

class TParamTraiterEchecCourrierEnvoye final : public TParamThreadClientSmtp {
 public:
  TParamTraiterEchecCourrierEnvoye(const QString &AErreur, const TypeCourrierSmtp &ACourrier)
      : FErreur(CopiePrivee(AErreur)), FCourrier(ACourrier.Dupliquer()) {}
  void InvoquerCallBack(const ComPtr<ICallBackClientSmtp> &ACallBack) override;

 private:
  QString FErreur;
  TypeCourrierSmtp FCourrier;
};

class TParamTraiterSuccesCourrierEnvoye final : public TParamThreadClientSmtp {
 public:
  explicit TParamTraiterSuccesCourrierEnvoye(const TypeCourrierSmtp &ACourrier)
      : FCourrier(ACourrier.Dupliquer()) {}
  void InvoquerCallBack(const ComPtr<ICallBackClientSmtp> &ACallBack) override;

 private:
  TypeCourrierSmtp FCourrier;
};

// The callback the client calls on the SMTP thread: each call becomes a report message; the mails
// come from what the main thread handed over, and a non-empty batch asks the main thread for
// more, so the client can work on these meanwhile.
class TProxyCallBackClientSmtp final : public TInterfacedObject, public ICallBackClientSmtp {
  INTERFACES_OBJET(TProxyCallBackClientSmtp, TInterfacedObject, ICallBackClientSmtp);

 public:
  explicit TProxyCallBackClientSmtp(TThreadClientSmtp *AThread) : FThread(AThread) {}

  TypeCourriersSmtp DemanderApprovisionement() override;
  void TraiterTrace(const QString &ATrace) override;
  void TraiterErreur(const QString &AErreur) override;
  void TraiterEchecCourrierEnvoye(const QString &AErreur,
                                  const TypeCourrierSmtp &ACourrier) override;
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp &ACourrier) override;

 private:
  TThreadClientSmtp *FThread;
};

class TThreadClientSmtp final : public TQvThread {
 public:
  // Suspended; the client is created here over a copy of AConfigSmtp, so an incomplete
  // configuration or an unknown server raises now, before anything is sent. AReveilThreadControle
  // is woken once per burst of reports.
  // APointDAttache: the client's channel end point when it is not the server of the configuration
  // (the tests give theirs).
  TThreadClientSmtp(const ComPtr<IReveilThread> &AReveilThreadControle,
                    const TypeConfigSmtp &AConfigSmtp,
                    ComPtr<IPointDAttacheCanauxCommunication> APointDAttache = nullptr);
  // A session still running is asked to stop, and waited for.
  ~TThreadClientSmtp() override;

  // Main thread: asks ACallBack for mails and hands copies of them to the client.
  void Approvisionner(const ComPtr<ICallBackClientSmtp> &ACallBack);
  // SMTP thread: the mails handed over so far, which are then forgotten here.
  TypeCourriersSmtp RecupererCourriersNonSoumis();
  // Main thread: moves every queued report to the tail of APileParam at once.
  void RecupererParam(TPileObjetsEmpilables &APileParam);
  // Main thread: only the first request reaches the client.
  void DemanderInterruption(const QString &ARaison);
  bool GetInterruptionDemandee() const;
  // Whether the session is over (normally or by an exception). Set, and the controlling thread
  // woken, before Execute returns: the thread's own finished flag comes later and wakes nobody,
  // so a wait that looked at it could sleep past the end.
  bool GetSessionTerminee() const;

  // SMTP thread: queues a report (taking it over) and wakes the controlling thread when the queue
  // was empty, so a burst of reports costs one wake-up.
  void Poster(TParamThreadClientSmtp *AParam);

 protected:
  void Execute() override;

 private:
  mutable std::mutex FSectionCritique;
  TypeCourriersSmtp FCourriers;
  TPileObjetsEmpilables FPileParam;
  bool FInterruptionDemandee = false;
  bool FSessionTerminee = false;
  std::unique_ptr<TClientSmtp> FClientSmtp;
};
