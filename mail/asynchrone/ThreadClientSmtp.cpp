#include "mail/asynchrone/ThreadClientSmtp.h"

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
  TypeCourriersSmtp courriers = FThread->RecupererCourriersNonSoumis();
  if (!courriers.isEmpty()) FThread->Poster(new TParamDemanderApprovisionement(FThread));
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
        thread.FSessionTerminee = true;
      }
      thread.ReveillerThreadControle();
    }
  } fin{*this};
  FClientSmtp->EnvoyerTout();
}

bool TThreadClientSmtp::GetSessionTerminee() const {
  std::lock_guard verrou(FSectionCritique);
  return FSessionTerminee;
}

void TThreadClientSmtp::Approvisionner(const ComPtr<ICallBackClientSmtp> &ACallBack) {
  const TypeCourriersSmtp lot = ACallBack->DemanderApprovisionement();
  if (lot.isEmpty()) return;
  TypeCourriersSmtp copies;
  copies.reserve(lot.size());
  for (const TypeCourrierSmtp &courrier : lot) copies << courrier.Dupliquer();
  std::lock_guard verrou(FSectionCritique);
  FCourriers << copies;
}

TypeCourriersSmtp TThreadClientSmtp::RecupererCourriersNonSoumis() {
  std::lock_guard verrou(FSectionCritique);
  return std::exchange(FCourriers, TypeCourriersSmtp());
}

void TThreadClientSmtp::RecupererParam(TPileObjetsEmpilables &APileParam) {
  std::lock_guard verrou(FSectionCritique);
  APileParam.TransfererDepuis(FPileParam);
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

void TThreadClientSmtp::Poster(TParamThreadClientSmtp *AParam) {
  bool etaitVide;
  {
    std::lock_guard verrou(FSectionCritique);
    etaitVide = FPileParam.EstVide();
    FPileParam.Empiler(AParam);
  }
  if (etaitVide) ReveillerThreadControle();
}
