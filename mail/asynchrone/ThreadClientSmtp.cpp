#include "mail/asynchrone/ThreadClientSmtp.h"

#include <algorithm>
#include <iterator>

#include "platform/base/ResourceString.h"

RESOURCESTRING(ThreadClientSmtp_RS_EnvoiAbandonne, u"Envoi abandonné");

void TParamDemanderApprovisionement::InvoquerCallBack(
    const ComPtr<ICallBackClientSmtp> &ACallBack) {
  FThread->Approvisionner(ACallBack);
}

void TParamTraiterTrace::InvoquerCallBack(const ComPtr<ICallBackClientSmtp> &ACallBack) {
  while (FSuivante < FTraces.size()) ACallBack->TraiterTrace(FTraces[FSuivante++]);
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

namespace {

template <class T>
bool MemeTexte(const T &A, const T &B) {
  return A.isSharedWith(B) || (A.isEmpty() && B.isEmpty());
}

// Whether A holds the very data of B, field by field (so has its value): a cheap test, whatever
// the size of the mail. A field added to the record must be compared here too.
bool MemesDonnees(const TypeCourrierSmtp &A, const TypeCourrierSmtp &B) {
  for (int genre = gdeDirect; genre <= gdeEnCopieCachee; ++genre)
    if (!A.Destinataires[genre].isSharedWith(B.Destinataires[genre])) return false;
  return MemeTexte(A.Identifiant, B.Identifiant) && MemeTexte(A.Expediteur.Nom, B.Expediteur.Nom) &&
         MemeTexte(A.Expediteur.Adresse, B.Expediteur.Adresse) && MemeTexte(A.Objet, B.Objet) &&
         A.AvecAttachement == B.AvecAttachement && MemeTexte(A.Donnees, B.Donnees) &&
         MemeTexte(A.ComplErreur, B.ComplErreur);
}

// The session's copy of a mail handed over: its texts and lists are its own, since the main
// thread may still change its record; its bytes are the ones handed over. The bytes of a mail
// submitted for sending are never changed in place, and a change would detach them (the sharing
// is copy-on-write, its count atomic): the session sees no later change, and the composed message
// is not copied once more on its way to the socket.
TypeCourrierSmtp CopiePourSession(const TypeCourrierSmtp &ACourrier) {
  return TypeCourrierSmtp::Create(
      CopiePrivee(ACourrier.Identifiant), ACourrier.Expediteur.Dupliquer(),
      DupliquerDestinataires(ACourrier.Destinataires), CopiePrivee(ACourrier.Objet),
      ACourrier.AvecAttachement, ACourrier.Donnees, CopiePrivee(ACourrier.ComplErreur));
}

}  // namespace

// ---- proxy (SMTP thread) ------------------------------------------------------------------

TypeCourriersSmtp TProxyCallBackClientSmtp::DemanderApprovisionement() {
  bool nouveauLot = false;
  TypeCourriersSmtp courriers = FThread->RecupererCourriersNonSoumis(nouveauLot);
  // Urgent: the session may run out of mails before the controlling thread supplies more.
  if (nouveauLot) FThread->Poster(new TParamDemanderApprovisionement(FThread), true);
  return courriers;
}

void TProxyCallBackClientSmtp::TraiterTrace(const QString &ATrace) {
  // The client hands each trace referenced by nothing else and drops it once the call is over
  // (TClientSmtp::Tracer): taken as it is, it is then the report's alone, and the trace of DATA
  // (the whole message) is not copied once more. A text held elsewhere too is copied.
  FThread->Tracer(ATrace.isDetached() ? ATrace : CopiePrivee(ATrace));
}

bool TProxyCallBackClientSmtp::GetTracesVoulues() {
  return FThread->GetTracesVoulues();
}

void TProxyCallBackClientSmtp::TraiterErreur(const QString &AErreur) {
  FThread->Poster(new TParamTraiterErreur(AErreur));
}

void TProxyCallBackClientSmtp::TraiterEchecCourrierEnvoye(const QString &AErreur,
                                                          const TypeCourrierSmtp &ACourrier) {
  FThread->Poster(
      new TParamTraiterEchecCourrierEnvoye(AErreur, FThread->CourrierPourRapport(ACourrier)));
}

void TProxyCallBackClientSmtp::TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp &ACourrier) {
  FThread->Poster(new TParamTraiterSuccesCourrierEnvoye(FThread->CourrierPourRapport(ACourrier)));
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
      thread.FTracesGroupees = false;
      {
        TVerrou verrou(thread.FSectionCritique);
        thread.EmpilerTracesRetenues();
        thread.FSessionEnCours = false;
        thread.FSessionTerminee = true;
        thread.FReveilEnvoye = true;
      }
      thread.ReveillerThreadControle();
    }
  };
  {
    TVerrou verrou(FSectionCritique);
    FSessionEnCours = true;
  }
  FTracesGroupees = true;
  TFin fin{*this};
  FClientSmtp->EnvoyerTout();
}

bool TThreadClientSmtp::GetSessionTerminee() const {
  TVerrou verrou(FSectionCritique);
  return FSessionTerminee;
}

void TThreadClientSmtp::Approvisionner(const ComPtr<ICallBackClientSmtp> &ACallBack) {
  const TypeCourriersSmtp lot = ACallBack->DemanderApprovisionement();
  if (lot.isEmpty()) return;
  TVerrou verrou(FSectionCritique);
  FCourriers << lot;
  FNouveauLot = true;
}

TypeCourriersSmtp TThreadClientSmtp::RecupererCourriersNonSoumis(bool &ANouveauLot) {
  TypeCourriersSmtp pris;
  {
    TVerrou verrou(FSectionCritique);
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
  for (const TypeCourrierSmtp &courrier : pris) {
    copies << CopiePourSession(courrier);
    FCourriersPris.push_back({copies.constLast(), courrier});
  }
  return copies;
}

TypeCourrierSmtp TThreadClientSmtp::CourrierPourRapport(const TypeCourrierSmtp &ACourrier) {
  // The client reports its mails once each, in the order it took them: the first one is the
  // one looked for, and those before the one found will not be reported any more.
  const auto pris =
      std::find_if(FCourriersPris.begin(), FCourriersPris.end(),
                   [&](const TCourrierPris &p) { return MemesDonnees(ACourrier, p.Copie); });
  if (pris == FCourriersPris.end()) return ACourrier.Dupliquer();
  TypeCourrierSmtp remis = std::move(pris->Remis);
  FCourriersPris.erase(FCourriersPris.begin(), std::next(pris));
  return remis;
}

void TThreadClientSmtp::RecupererParam(TPileObjetsEmpilables &APileParam) {
  TVerrou verrou(FSectionCritique);
  APileParam.TransfererDepuis(FPileParam);
  FReveilEnvoye = false;
  FRapportsRetenus = 0;
}

void TThreadClientSmtp::RendreParam(TPileObjetsEmpilables &APileParam) {
  TVerrou verrou(FSectionCritique);
  FParamRendus.TransfererDepuis(APileParam);
}

void TThreadClientSmtp::DemanderInterruption(const QString &ARaison) {
  {
    TVerrou verrou(FSectionCritique);
    if (FInterruptionDemandee) return;
    FInterruptionDemandee = true;
  }
  FClientSmtp->DemanderInterruption(ARaison);
}

bool TThreadClientSmtp::GetInterruptionDemandee() const {
  TVerrou verrou(FSectionCritique);
  return FInterruptionDemandee;
}

void TThreadClientSmtp::Tracer(QString ATrace) {
  if (!FTracesGroupees) return Poster(new TParamTraiterTrace(std::move(ATrace)));
  if (FTracesRetenues)
    FTracesRetenues->Ajouter(std::move(ATrace));
  else
    FTracesRetenues = std::make_unique<TParamTraiterTrace>(std::move(ATrace));
}

void TThreadClientSmtp::EmpilerTracesRetenues() {
  if (!FTracesRetenues) return;
  FPileParam.Empiler(FTracesRetenues.release());
  ++FRapportsRetenus;
}

void TThreadClientSmtp::Poster(TParamThreadClientSmtp *AParam, bool AUrgent) {
  bool reveiller;
  {
    TVerrou verrou(FSectionCritique);
    FParamALiberer.TransfererDepuis(FParamRendus);
    EmpilerTracesRetenues();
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
  // Two for each one made: the heap keeps the size the session needs instead of getting back a
  // burst of freed reports at once, which it would give back to the system and take again.
  TObjetEmpilable *rendu = nullptr;
  for (int i = 0; i < 2 && FParamALiberer.TryDepiler(rendu); ++i) delete rendu;
}

void TThreadClientSmtp::ReveillerPourRapportsRetenus() {
  {
    TVerrou verrou(FSectionCritique);
    EmpilerTracesRetenues();
    if (FReveilEnvoye || FPileParam.EstVide()) return;
    FReveilEnvoye = true;
    FRapportsRetenus = 0;
  }
  // Called from inside the session's wait, which nothing may leave by an exception: a wake-up
  // that failed leaves the reports for the next one, and the end of the session always wakes.
  try {
    ReveillerThreadControle();
  } catch (...) {
    TVerrou verrou(FSectionCritique);
    FReveilEnvoye = false;
  }
}
