// The SMTP client on a thread of its own. The client's session blocks its thread from the
// connection to QUIT, so it cannot run on the main thread; what it reports travels back as
// messages in a queue that the main thread empties when it is woken, and the mails it asks for
// are handed over by the main thread. The two threads share only that queue and the mails handed
// over, under one lock. Nothing the main thread gets shares a text with the session: texts are
// private copies, and a mail reported is the one the main thread handed over. The only data both
// threads hold is a mail's composed message, which nobody changes once it is submitted.
#pragma once
#include <QString>
#include <deque>
#include <memory>
#include <vector>

#include "core/objets/I_Attente.h"
#include "core/objets/ObjetInterfacable.h"
#include "core/objets/QvThread.h"
#include "mail/smtp/ClientSmtp.h"
#include "platform/base/AnalyseThreads.h"
#include "serialisation/invocateurs/PileObjetsEmpilables.h"

class TThreadClientSmtp;

// A report of the SMTP thread, run on the main thread against the real callback.
class TParamThreadClientSmtp : public TObjetEmpilable {
 public:
  virtual void InvoquerCallBack(const ComPtr<ICallBackClientSmtp> &ACallBack) = 0;
  // Whether a call that raised left part of the report still to run (a run of traces): it is
  // then run again, from where it stopped, before the reports after it.
  virtual bool GetResteAInvoquer() const { return false; }
};

class TParamDemanderApprovisionement final : public TParamThreadClientSmtp {
 public:
  explicit TParamDemanderApprovisionement(TThreadClientSmtp *AThread) : FThread(AThread) {}
  void InvoquerCallBack(const ComPtr<ICallBackClientSmtp> &ACallBack) override;

 private:
  TThreadClientSmtp *FThread;
};

// The traces a session made one after the other, between two other reports: one report for the
// run of them, each trace handed to the callback in turn. A trace whose call raises leaves the
// rest of the run for the next call, as separate reports would.
class TParamTraiterTrace final : public TParamThreadClientSmtp {
 public:
  // ATrace: a text nothing else holds (TProxyCallBackClientSmtp::TraiterTrace).
  explicit TParamTraiterTrace(QString ATrace) { FTraces.push_back(std::move(ATrace)); }
  // The next trace of the run (same kind of text).
  void Ajouter(QString ATrace) { FTraces.push_back(std::move(ATrace)); }
  void InvoquerCallBack(const ComPtr<ICallBackClientSmtp> &ACallBack) override;
  bool GetResteAInvoquer() const override { return FSuivante < FTraces.size(); }

 private:
  std::vector<QString> FTraces;
  size_t FSuivante = 0;
};

class TParamTraiterErreur final : public TParamThreadClientSmtp {
 public:
  explicit TParamTraiterErreur(const QString &AErreur) : FErreur(CopiePrivee(AErreur)) {}
  void InvoquerCallBack(const ComPtr<ICallBackClientSmtp> &ACallBack) override;

 private:
  QString FErreur;
};

// The mail of a report is the one the main thread handed over, or a private copy of the session's
// (TThreadClientSmtp::CourrierPourRapport): never one the session still holds.
class TParamTraiterEchecCourrierEnvoye final : public TParamThreadClientSmtp {
 public:
  TParamTraiterEchecCourrierEnvoye(const QString &AErreur, TypeCourrierSmtp ACourrier)
      : FErreur(CopiePrivee(AErreur)), FCourrier(std::move(ACourrier)) {}
  void InvoquerCallBack(const ComPtr<ICallBackClientSmtp> &ACallBack) override;

 private:
  QString FErreur;
  TypeCourrierSmtp FCourrier;
};

class TParamTraiterSuccesCourrierEnvoye final : public TParamThreadClientSmtp {
 public:
  explicit TParamTraiterSuccesCourrierEnvoye(TypeCourrierSmtp ACourrier)
      : FCourrier(std::move(ACourrier)) {}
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
  bool GetTracesVoulues() override;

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

  // Main thread, before Start: whether the callback the reports go to does anything with the
  // traces (ICallBackClientSmtp::GetTracesVoulues); read by the session without the lock.
  void SetTracesVoulues(bool AValeur) { FTracesVoulues = AValeur; }
  bool GetTracesVoulues() const { return FTracesVoulues; }
  // Main thread: asks ACallBack for mails and hands them over to the client.
  void Approvisionner(const ComPtr<ICallBackClientSmtp> &ACallBack);
  // SMTP thread: copies of the next CourriersParPrise mails handed over (empty when none waits),
  // which are then forgotten here. A copy's texts are its own; its message is the very bytes
  // handed over, immutable once submitted (a change by the main thread would detach them).
  // ANouveauLot tells whether the main thread handed over more since the last take: the first take
  // of each lot asks it for the next one.
  TypeCourriersSmtp RecupererCourriersNonSoumis(bool &ANouveauLot);
  TypeCourriersSmtp RecupererCourriersNonSoumis() {
    bool nouveau;
    return RecupererCourriersNonSoumis(nouveau);
  }
  // SMTP thread: what a report of the mail ACourrier carries to the main thread. When ACourrier
  // is the session's copy of a mail taken here, the mail the main thread handed over (its own
  // data, nothing of the session's), which is then forgotten here; otherwise a private copy.
  TypeCourrierSmtp CourrierPourRapport(const TypeCourrierSmtp &ACourrier);
  // Main thread: moves every queued report to the tail of APileParam at once.
  void RecupererParam(TPileObjetsEmpilables &APileParam);
  // Main thread: the reports already run, freed later on the SMTP thread (APileParam is left
  // empty). Their texts and copies were allocated there: freed on the main thread, each large one
  // went back to the SMTP thread's heap under its lock and made it shrink and grow again.
  void RendreParam(TPileObjetsEmpilables &APileParam);
  // Main thread: only the first request reaches the client.
  void DemanderInterruption(const QString &ARaison);
  bool GetInterruptionDemandee() const;
  // Whether the session is over (normally or by an exception). Set, and the controlling thread
  // woken, before Execute returns: the thread's own finished flag comes later and wakes nobody,
  // so a wait that looked at it could sleep past the end.
  bool GetSessionTerminee() const;

  // SMTP thread: a trace of the session (a text nothing else holds), joined to the run of traces
  // that the next report, the session's wait for the server or its end queues first. Each trace
  // made a report of its own before: about a dozen per mail, each an allocation and a turn of
  // the lock on the session's side, and as many calls on the main thread's.
  void Tracer(QString ATrace);
  // SMTP thread: queues a report (taking it over), after the traces gathered before it. While the
  // session runs, the controlling thread is woken when the session has waited DelaiRapportsMs for
  // the server, when RapportsParReveil reports wait, or at once for AUrgent (a report that asks the
  // controlling thread for something); outside a session, at the first report. Never again until it
  // has taken the queue: a burst of reports costs one wake-up.
  void Poster(TParamThreadClientSmtp *AParam, bool AUrgent = false);

  // The most reports a running session queues before it wakes the controlling thread: bounds
  // what the queue holds (each success holds a copy of its mail) and how long the progress lags.
  static constexpr int RapportsParReveil = 128;
  // How long the session waits for the server before it hands over what it holds: a server that
  // answers within it costs no wake-up, one that takes longer delays the reports by that much.
  static constexpr DWORD DelaiRapportsMs = 2;
  // The session copies the texts of the mails it is given a few at a time, as it reaches them: a
  // large lot is not copied whole on either thread before the first mail leaves. The messages are
  // not copied: a deep copy of each cost as much memory again as the whole composed batch.
  static constexpr int CourriersParPrise = 8;

 protected:
  void Execute() override;

 private:
  // SMTP thread, when the session is about to sleep: hands the held reports over.
  void ReveillerPourRapportsRetenus();
  // SMTP thread, under the lock: the traces gathered go to the queue.
  void EmpilerTracesRetenues() VELMO_REQUIRES(FSectionCritique);

  mutable TMutex FSectionCritique;
  // Handed over by the main thread, not yet taken; the session copies their texts as it takes
  // them (the main thread never changes them in place: they are shared, copy-on-write data).
  TypeCourriersSmtp FCourriers VELMO_GUARDED_BY(FSectionCritique);
  bool FNouveauLot VELMO_GUARDED_BY(FSectionCritique) = false;
  TPileObjetsEmpilables FPileParam VELMO_GUARDED_BY(FSectionCritique);
  // Run by the main thread, not yet taken by the SMTP thread.
  TPileObjetsEmpilables FParamRendus VELMO_GUARDED_BY(FSectionCritique);
  // SMTP thread only: taken from FParamRendus, freed a few at each report.
  TPileObjetsEmpilables FParamALiberer;
  bool FTracesVoulues = true;
  bool FInterruptionDemandee VELMO_GUARDED_BY(FSectionCritique) = false;
  bool FSessionTerminee VELMO_GUARDED_BY(FSectionCritique) = false;
  // While the session runs, reports are held until it sleeps: waking the controlling thread at
  // each report costs the session a system call per report and keeps both threads switching.
  bool FSessionEnCours VELMO_GUARDED_BY(FSectionCritique) = false;
  // The controlling thread was woken and has not taken the queue since.
  bool FReveilEnvoye VELMO_GUARDED_BY(FSectionCritique) = false;
  // Reports queued since the controlling thread was woken or took the queue.
  int FRapportsRetenus VELMO_GUARDED_BY(FSectionCritique) = 0;
  // SMTP thread only: the mails taken and not yet reported, in the order taken, each the
  // session's copy with the mail it was made from.
  struct TCourrierPris {
    TypeCourrierSmtp Copie;
    TypeCourrierSmtp Remis;
  };
  std::deque<TCourrierPris> FCourriersPris;
  // SMTP thread only: while the session runs, its traces are gathered into runs (outside it,
  // nothing would hand a run over, so each trace is queued at once).
  bool FTracesGroupees = false;
  // SMTP thread only: the traces made since the last report queued, not yet in the queue.
  std::unique_ptr<TParamTraiterTrace> FTracesRetenues;
  std::unique_ptr<TClientSmtp> FClientSmtp;
};
