#include "mail/asynchrone/ThreadClientSmtp.h"

#include <algorithm>

#include "platform/base/ResourceString.h"

RESOURCESTRING(ThreadClientSmtp_RS_EnvoiAbandonne, u"Envoi abandonné");

void TParamDemanderApprovisionement::InvoquerCallBack(
    const ComPtr<ICallBackClientSmtp> &ACallBack) {
  FThread->Approvisionner(ACallBack);
}

void TParamTraiterTrace::InvoquerCallBack(const ComPtr<ICallBackClientSmtp> &ACallBack) {
  ACallBack->TraiterTrace(FTrace);
}

void TParamTraiterErreur::InvoquerCallBack(const ComPtr<ICallBackClientSmtp> &ACallBack) {
  ACallBack->TraiterErreur(FErreur);
}

void TParamTraiterEchecCourrierEnvoye::InvoquerCallBack(
    const ComPtr<ICallBackClientSmtp> &ACallBack) {
  ACallBack->TraiterEchecCourrierEnvoye(FErreur, FCourrier);
}

void TParamTraiterSuccesCourrierEnvoye::InvoquerCallBack(
    const ComPtr<ICallBackClientSmtp> &ACallBack) {
  ACallBack->TraiterSuccesCourrierEnvoye(FCourrier);
}

// ---- proxy (SMTP thread) ------------------------------------------------------------------

TypeCourriersSmtp TProxyCallBackClientSmtp::DemanderApprovisionement() {
  bool nouveauLot = false;
  TypeCourriersSmtp courriers = FThread->RecupererCourriersNonSoumis(nouveauLot);
  // Urgent: the session may run out of mails before the controlling thread supplies more.
  if (nouveauLot) FThread->Poster(new TParamDemanderApprovisionement(FThread), true);
  return courriers;
}

void TProxyCallBackClientSmtp::TraiterTrace(const QString &ATrace) {
  FThread->Poster(new TParamTraiterTrace(ATrace));
}

void TProxyCallBackClientSmtp::TraiterErreur(const QString &AErreur) {
  FThread->Poster(new TParamTraiterErreur(AErreur));
}

void TProxyCallBackClientSmtp::TraiterEchecCourrierEnvoye(const QString &AErreur,
                                                          const TypeCourrierSmtp &ACourrier) {
  FThread->Poster(new TParamTraiterEchecCourrierEnvoye(AErreur, ACourrier));
}

void TProxyCallBackClientSmtp::TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp &ACourrier) {
  FThread->Poster(new TParamTraiterSuccesCourrierEnvoye(ACourrier));
}

// ---- thread -------------------------------------------------------------------------------

TThreadClientSmtp::TThreadClientSmtp(const ComPtr<IReveilThread> &AReveilThreadControle,
                                     const TypeConfigSmtp &AConfigSmtp,
                                     ComPtr<IPointDAttacheCanauxCommunication> APointDAttache)
    : TQvThread(AReveilThreadControle, false) {
  const ComPtr<ICallBackClientSmtp> proxy(Creer<TProxyCallBackClientSmtp>(this));
  if (APointDAttache)
    FClientSmtp = std::make_unique<TClientSmtp>(AConfigSmtp.Dupliquer(), proxy, false,
                                                std::move(APointDAttache));
  else
    FClientSmtp = std::make_unique<TClientSmtp>(AConfigSmtp.Dupliquer(), proxy, false);
  FClientSmtp->SetAvantAttente([this] { ReveillerPourRapportsRetenus(); }, DelaiRapportsMs);
}

TThreadClientSmtp::~TThreadClientSmtp() {
  // Execute uses the client: the session must be over before the client goes.
  if (GetStarted() && !GetFinished())
    FClientSmtp->DemanderInterruption(LoadResString(ThreadClientSmtp_RS_EnvoiAbandonne));
  Terminate();
  WaitFor();
}

void TThreadClientSmtp::Execute() {
  struct TFin {
    TThreadClientSmtp &thread;
    ~TFin() {
      {
        std::lock_guard verrou(thread.FSectionCritique);
        thread.FSessionEnCours = false;
        thread.FSessionTerminee = true;
        thread.FReveilEnvoye = true;
      }
      thread.ReveillerThreadControle();
    }
  };
  {
    std::lock_guard verrou(FSectionCritique);
    FSessionEnCours = true;
  }
  TFin fin{*this};
  FClientSmtp->EnvoyerTout();
}

bool TThreadClientSmtp::GetSessionTerminee() const {
  std::lock_guard verrou(FSectionCritique);
  return FSessionTerminee;
}

void TThreadClientSmtp::Approvisionner(const ComPtr<ICallBackClientSmtp> &ACallBack) {
  const TypeCourriersSmtp lot = ACallBack->DemanderApprovisionement();
  if (lot.isEmpty()) return;
  std::lock_guard verrou(FSectionCritique);
  FCourriers << lot;
  FNouveauLot = true;
}

TypeCourriersSmtp TThreadClientSmtp::RecupererCourriersNonSoumis(bool &ANouveauLot) {
  TypeCourriersSmtp pris;
  {
    std::lock_guard verrou(FSectionCritique);
    const qsizetype n = std::min<qsizetype>(FCourriers.size(), CourriersParPrise);
    ANouveauLot = n > 0 && std::exchange(FNouveauLot, false);
    if (n == FCourriers.size()) {
      pris = std::exchange(FCourriers, TypeCourriersSmtp());
    } else {
      pris = FCourriers.first(n);
      FCourriers.remove(0, n);
    }
  }
  // Copied outside the lock: the main thread may hand over more meanwhile.
  TypeCourriersSmtp copies;
  copies.reserve(pris.size());
  for (const TypeCourrierSmtp &courrier : pris) copies << courrier.Dupliquer();
  return copies;
}

void TThreadClientSmtp::RecupererParam(TPileObjetsEmpilables &APileParam) {
  std::lock_guard verrou(FSectionCritique);
  APileParam.TransfererDepuis(FPileParam);
  FReveilEnvoye = false;
  FRapportsRetenus = 0;
}

void TThreadClientSmtp::DemanderInterruption(const QString &ARaison) {
  {
    std::lock_guard verrou(FSectionCritique);
    if (FInterruptionDemandee) return;
    FInterruptionDemandee = true;
  }
  FClientSmtp->DemanderInterruption(ARaison);
}

bool TThreadClientSmtp::GetInterruptionDemandee() const {
  std::lock_guard verrou(FSectionCritique);
  return FInterruptionDemandee;
}

void TThreadClientSmtp::Poster(TParamThreadClientSmtp *AParam, bool AUrgent) {
  bool reveiller;
  {
    std::lock_guard verrou(FSectionCritique);
    FPileParam.Empiler(AParam);
    ++FRapportsRetenus;
    reveiller =
        !FReveilEnvoye && (AUrgent || !FSessionEnCours || FRapportsRetenus >= RapportsParReveil);
    if (reveiller) {
      FReveilEnvoye = true;
      FRapportsRetenus = 0;
    }
  }
  if (reveiller) ReveillerThreadControle();
}

void TThreadClientSmtp::ReveillerPourRapportsRetenus() {
  {
    std::lock_guard verrou(FSectionCritique);
    if (FReveilEnvoye || FPileParam.EstVide()) return;
    FReveilEnvoye = true;
    FRapportsRetenus = 0;
  }
  // Called from inside the session's wait, which nothing may leave by an exception: a wake-up
  // that failed leaves the reports for the next one, and the end of the session always wakes.
  try {
    ReveillerThreadControle();
  } catch (...) {
    std::lock_guard verrou(FSectionCritique);
    FReveilEnvoye = false;
  }
}
