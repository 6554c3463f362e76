/*
 * Runs one sending from the calling thread's side: a first lot of mails is queued, the session
 * thread starts, and the wait keeps asking its condition until the session is over. Each ask
 * drains the thread's reports into the callback, which may in turn supply more mails. An exception
 * from a callback leaves the wait, and unwinding then stops the thread and joins it.
 */
#include "mail/asynchrone/MethodeSmtpAsync.h"

RESOURCESTRING(MethodeSmtpAsync_RS_ArretApplication, u"Arrêt de l'application en cours...");

bool TConditionAttenteThreadClientSmtp::EstAtteinte(bool AArretApplication, bool) {
  if (!FFini && !FEnDistribution) {
    // Read before the queue is taken: every report of a finished thread is then in the queue.
    const bool fini = FThread->GetSessionTerminee();
    Distribuer();
    // Set only after the reports have run: a nested ask made by one of them still gets false, and
    // a report that raises leaves the wait unfinished.
    FFini = fini;
    if (AArretApplication && !fini && !FThread->GetInterruptionDemandee())
      FThread->DemanderInterruption(LoadResString(MethodeSmtpAsync_RS_ArretApplication));
  }
  return FFini;
}

void TConditionAttenteThreadClientSmtp::Distribuer() {
  FEnDistribution = true;
  // Each report run, also one that raised, goes back to the thread that made it, to be freed
  // there.
  TPileObjetsEmpilables executes;
  struct TFin {
    bool &enDistribution;
    TThreadClientSmtp &thread;
    TPileObjetsEmpilables &executes;
    ~TFin() {
      thread.RendreParam(executes);
      enDistribution = false;
    }
  } fin{FEnDistribution, *FThread, executes};
  // Taking the queue also rearms the wake-up, so a report posted while these run can wake the wait
  // again.
  FThread->RecupererParam(FPileParam);
  TObjetEmpilable *objet = nullptr;
  while (FPileParam.TryDepiler(objet)) {
    struct TRendu {
      TPileObjetsEmpilables &executes;
      TPileObjetsEmpilables &aDistribuer;
      TObjetEmpilable *objet;
      ~TRendu() {
        if (!static_cast<TParamThreadClientSmtp *>(objet)->GetResteAInvoquer()) {
          executes.Empiler(objet);
          return;
        }
        // Raised in the middle: back at the head, the rest of it runs first next time.
        TPileObjetsEmpilables tete;
        // With traces 1 to 3 and a raise in 2, FSuivante is already 2: the next ask resumes at
        // trace 3, ahead of the later reports.
        tete.Empiler(objet);
        tete.TransfererDepuis(aDistribuer);
        aDistribuer.TransfererDepuis(tete);
      }
    } rendu{executes, FPileParam, objet};
    static_cast<TParamThreadClientSmtp *>(objet)->InvoquerCallBack(FCallBack);
  }
}

TMethodeSmtpAsync::~TMethodeSmtpAsync() = default;

void TMethodeSmtpAsync::EnvoyerAvecCallBack(const ComPtr<ICallBackClientSmtp> &ACallBack) {
  std::unique_ptr<TThreadClientSmtp> thread =
      CreerThreadClientSmtp(ComPtr<IReveilThread>(FAttente));
  FThread = thread.get();
  // Declared after the owning pointer, so destroyed before it: FThread never points to a freed
  // thread.
  struct TOubli {
    TThreadClientSmtp *&thread;
    ~TOubli() { thread = nullptr; }
  } oubli{FThread};
  thread->SetTracesVoulues(ACallBack->GetTracesVoulues());
  // Must precede Start: a session whose first take is empty posts no request for more.
  thread->Approvisionner(ACallBack);
  thread->Start();
  {
    const ComPtr<IConditionFinDAttente> condition(
        Creer<TConditionAttenteThreadClientSmtp>(thread.get(), ACallBack));
    FAttente->Attendre(condition, 0);
  }
  thread->AttendreArret();
}

std::unique_ptr<TThreadClientSmtp> TMethodeSmtpAsync::CreerThreadClientSmtp(
    const ComPtr<IReveilThread> &AReveil) {
  return std::make_unique<TThreadClientSmtp>(AReveil, FParametresSmtp.ConfigSmtp);
}

void TMethodeSmtpAsync::DemanderInterruptionSmtp(const QString &ARaison) {
  // Between sendings FThread is null and the request is dropped, not kept for the next one.
  if (FThread) FThread->DemanderInterruption(ARaison);
}

void TConstructeurMethodeSmtpAsync::Construire(const TypeParametresSmtp &AParametres,
                                               ComPtr<IMethodeEnvoiEMail> &AMethode) {
  AMethode = ComPtr<IMethodeEnvoiEMail>(
      static_cast<IMethodeEnvoiEMail *>(Creer<TMethodeSmtpAsync>(AParametres, FAttente)));
}
