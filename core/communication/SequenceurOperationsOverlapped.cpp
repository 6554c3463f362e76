/*
 * Turns completions into calls of Terminer on the operations that started the work. A filed
 * operation sits in a table, found by its OVERLAPPED, and in a linked list that keeps filing
 * order; Boucler runs until that list is empty. Completions arrive as packets from the port or,
 * when the start code was already final, through FAExaminer, and both paths end in Completer. An
 * operation must have its start code set before the loop's next turn, otherwise it is taken for a
 * pending one.
 */
#include "core/communication/SequenceurOperationsOverlapped.h"

#include <algorithm>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"

TSequenceurOperationsOverlapped::TSequenceurOperationsOverlapped() {
  FPortTerminaison = CreateIoCompletionPort(INVALID_HANDLE_VALUE, 0, 0, 1);
  if (FPortTerminaison == 0)
    throw ExceptionDerniereErreurRes(Chaine_RS_ErreurInterne,
                                     QStringLiteral("CreateIoCompletionPort"));
}

TSequenceurOperationsOverlapped::~TSequenceurOperationsOverlapped() {
  [[maybe_unused]] const bool ferme = CloseHandle(FPortTerminaison);
}

void TSequenceurOperationsOverlapped::DetruireParamCommandes() {
  delete FParamCommandes;
  FParamCommandes = nullptr;
}

void TSequenceurOperationsOverlapped::AjouterParamOperation(
    std::unique_ptr<TParamOperationOverlapped> AParam) {
  TParamOperationOverlapped *p = AParam.get();
  FDicParamOperations[p->FPtrOverlapped] = std::move(AParam);
  // The number tells apart two operations that had the same address: if number 5 is freed and
  // number 9 is allocated in its place, the entry left in FAExaminer with 5 no longer matches.
  p->FNumero = ++FNumeroSuivant;
  p->FPrecedent = FDernier;
  p->FSuivant = nullptr;
  (FDernier ? FDernier->FSuivant : FPremier) = p;
  FDernier = p;
  FAExaminer.emplace_back(p->FPtrOverlapped, p->FNumero);
}

void TSequenceurOperationsOverlapped::Detacher(TParamOperationOverlapped *AParam) {
  (AParam->FPrecedent ? AParam->FPrecedent->FSuivant : FPremier) = AParam->FSuivant;
  (AParam->FSuivant ? AParam->FSuivant->FPrecedent : FDernier) = AParam->FPrecedent;
  AParam->FPrecedent = AParam->FSuivant = nullptr;
}

// Hands ownership back to the caller, who must free the operation; one that is not filed is left
// alone. Its entry in FAExaminer stays and is dropped later, when the lookup fails.
void TSequenceurOperationsOverlapped::EnleverParamOperation(TParamOperationOverlapped *AParam) {
  auto it = FDicParamOperations.find(AParam->FPtrOverlapped);
  if (it == FDicParamOperations.end()) return;
  it->second.release();
  FDicParamOperations.erase(it);
  Detacher(AParam);
}

std::vector<TParamOperationOverlapped *> TSequenceurOperationsOverlapped::ParamOperations() const {
  std::vector<TParamOperationOverlapped *> r;
  r.reserve(FDicParamOperations.size());
  for (TParamOperationOverlapped *p = FPremier; p; p = p->FSuivant) r.push_back(p);
  return r;
}

TParamOperationOverlapped *TSequenceurOperationsOverlapped::PremiereTermineeAuDebut() {
  // An operation's start code is set once, right after it is filed and before the loop's next
  // turn: one found pending here completes through the port, and is looked at no more.
  while (!FAExaminer.empty()) {
    // The entry found stays at the front: if a port packet is served first in this turn, the next
    // turn finds the same operation again.
    const auto [ov, numero] = FAExaminer.front();
    auto it = FDicParamOperations.find(ov);
    if (it != FDicParamOperations.end() && it->second->FNumero == numero &&
        it->second->FCodeDebut != ERROR_IO_PENDING)
      return it->second.get();
    FAExaminer.pop_front();
  }
  return nullptr;
}

void TSequenceurOperationsOverlapped::SignalerPtrOverlapped(OVERLAPPED *APtrOverlapped) {
  if (!PostQueuedCompletionStatus(FPortTerminaison, 0, 0, APtrOverlapped))
    throw ExceptionDerniereErreurRes(Chaine_RS_ErreurInterne,
                                     QStringLiteral("PostQueuedCompletionStatus"));
}

void TSequenceurOperationsOverlapped::SignalerParamOperation(TParamOperationOverlapped *AParam) {
  SignalerPtrOverlapped(AParam->FPtrOverlapped);
}

void TSequenceurOperationsOverlapped::SetAvantAttente(std::function<void()> AAvantAttente,
                                                      DWORD ADelaiMs) {
  if (!DefinirAvantBlocagePort(FPortTerminaison, std::move(AAvantAttente), ADelaiMs))
    throw ExceptionDerniereErreurRes(Chaine_RS_ErreurInterne,
                                     QStringLiteral("DefinirAvantBlocagePort"));
}

void TSequenceurOperationsOverlapped::SignalerCommandes() {
  if (FParamCommandes) SignalerPtrOverlapped(FParamCommandes->FPtrOverlapped);
}

void TSequenceurOperationsOverlapped::Completer(TParamOperationOverlapped *AParam, DWORD ACode,
                                                DWORD ANbOctets) {
  // AParam must be filed, since the result of the lookup is not checked. The operation leaves the
  // table and the list before Terminer runs, so Terminer may file new ones, and p frees it on
  // return, even by an exception.
  auto it = FDicParamOperations.find(AParam->FPtrOverlapped);
  std::unique_ptr<TParamOperationOverlapped> p = std::move(it->second);
  FDicParamOperations.erase(it);
  Detacher(AParam);
  if (!p->FOperationAnnulee) p->Terminer(ACode, ANbOctets);
}

void TSequenceurOperationsOverlapped::Boucler() {
  // The limit stops one short of INFINITE, which would mean no limit at all.
  const DWORD t =
      FAttenteMax > 0 ? static_cast<DWORD>(std::min<int64_t>(FAttenteMax, INFINITE - 1)) : INFINITE;
  while (FPremier) {
    TParamOperationOverlapped *termineeAuDebut = PremiereTermineeAuDebut();
    DWORD octets = 0;
    uintptr_t cle = 0;
    OVERLAPPED *ov = nullptr;
    const bool ok =
        GetQueuedCompletionStatus(FPortTerminaison, octets, cle, ov, termineeAuDebut ? 0 : t);
    // A failed call that returns an OVERLAPPED still carries a completion: the I/O failed, and its
    // error code goes to the operation.
    const DWORD code = ok ? 0 : GetLastError();
    if (ov) {
      auto it = FDicParamOperations.find(ov);
      if (it != FDicParamOperations.end())
        Completer(it->second.get(), code, octets);
      else if (FParamCommandes && ov == FParamCommandes->FPtrOverlapped)
        FParamCommandes->Terminer(code, octets);
      else
        TraiterOverlappedInconnu(ov, code, octets);
    } else if (code != WAIT_TIMEOUT) {
      throw ExceptionErreurSystemeRes(Chaine_RS_ErreurInterne, code,
                                      QStringLiteral("GetQueuedCompletionStatus"));
    } else if (termineeAuDebut) {
      // A wait of 0 that times out shows that the port had no packet, so this operation takes the
      // turn.
      Completer(termineeAuDebut, termineeAuDebut->FCodeDebut, termineeAuDebut->FNbOctetsDebut);
    } else if (FParamCommandes) {
      FParamCommandes->Terminer(WAIT_TIMEOUT, 0);
    }
  }
}
