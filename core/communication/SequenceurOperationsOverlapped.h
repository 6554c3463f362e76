// The loop of one worker thread's overlapped operations: it owns a completion port and the table
// of pending operations, waits for completions and hands each to the operation that started it.
// Operations that ended when they were started (their start code is not ERROR_IO_PENDING) send
// no packet: the loop completes them itself, one per turn, before it blocks.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Types.h"
#include "platform/systeme/PortsCompletion.h"

class TParamOperationOverlapped {
 public:
  TParamOperationOverlapped() = default;
  virtual ~TParamOperationOverlapped() = default;
  TParamOperationOverlapped(const TParamOperationOverlapped &) = delete;
  TParamOperationOverlapped &operator=(const TParamOperationOverlapped &) = delete;

  virtual void Terminer(DWORD ACode, DWORD ANbOctets) = 0;
  // Whether a pending operation of this kind keeps its channel from an ordinary close.
  virtual bool EmpecheFermetureCanal() { return false; }

  OVERLAPPED FOverlapped{};
  OVERLAPPED *const FPtrOverlapped = &FOverlapped;
  // Until the operation is started it counts as pending, never as ended at once.
  DWORD FCodeDebut = ERROR_IO_PENDING;
  DWORD FNbOctetsDebut = 0;
  bool FOperationAnnulee = false;

 private:
  friend class TSequenceurOperationsOverlapped;
  // Its place among the sequencer's filed operations, and its filing number (never reused).
  TParamOperationOverlapped *FPrecedent = nullptr;
  TParamOperationOverlapped *FSuivant = nullptr;
  uint64_t FNumero = 0;
};

class TSequenceurOperationsOverlapped {
 public:
  // Raises the internal error "CreateIoCompletionPort" when the port cannot be made.
  TSequenceurOperationsOverlapped();
  virtual ~TSequenceurOperationsOverlapped();
  TSequenceurOperationsOverlapped(const TSequenceurOperationsOverlapped &) = delete;
  TSequenceurOperationsOverlapped &operator=(const TSequenceurOperationsOverlapped &) = delete;

  THandle PortTerminaison() const { return FPortTerminaison; }
  // The longest the loop blocks without activity (0 or less: no limit); then the commands
  // operation is told Terminer(WAIT_TIMEOUT, 0).
  void SetAttenteMax(int64_t AMs) { FAttenteMax = AMs; }
  // Called on the loop's thread each time the loop is about to sleep, waiting for its channels or
  // commands (not when work is at hand), or once it has slept ADelaiMs without any; it must not
  // raise. Set before the loop runs.
  void SetAvantAttente(std::function<void()> AAvantAttente, DWORD ADelaiMs = 0);
  // The commands operation (owned by the sequencer's owner, never filed in the table).
  void SetParamCommandes(TParamOperationOverlapped *AParam) { FParamCommandes = AParam; }
  TParamOperationOverlapped *ParamCommandes() const { return FParamCommandes; }
  void DetruireParamCommandes();

  // The sequencer owns a filed operation until it has completed.
  void AjouterParamOperation(std::unique_ptr<TParamOperationOverlapped> AParam);
  void EnleverParamOperation(TParamOperationOverlapped *AParam);
  void SignalerPtrOverlapped(OVERLAPPED *APtrOverlapped);
  void SignalerParamOperation(TParamOperationOverlapped *AParam);
  // Wakes the loop to run the queued commands: the only call another thread may make.
  void SignalerCommandes();
  // Returns when no operation is pending. Raises only when the port wait fails unexpectedly.
  void Boucler();

  // The pending operations, in the order they were filed.
  std::vector<TParamOperationOverlapped *> ParamOperations() const;

 protected:
  virtual void TraiterOverlappedInconnu(OVERLAPPED *APtrOverlapped, DWORD ACode, DWORD ANbOctets) {}
  // Takes a filed operation out of the table, calls its Terminer unless it was cancelled and
  // frees it.
  void Completer(TParamOperationOverlapped *AParam, DWORD ACode, DWORD ANbOctets);

 private:
  // Takes a filed operation out of the filing order.
  void Detacher(TParamOperationOverlapped *AParam);
  // The first filed operation, in filing order, that ended when it was started; null when none.
  TParamOperationOverlapped *PremiereTermineeAuDebut();

  THandle FPortTerminaison = 0;
  std::unordered_map<OVERLAPPED *, std::unique_ptr<TParamOperationOverlapped>> FDicParamOperations;
  // The filing order, a list through the operations themselves: taking one out costs the same
  // however many are pending (a peer that reads slowly leaves thousands of writes pending).
  TParamOperationOverlapped *FPremier = nullptr;
  TParamOperationOverlapped *FDernier = nullptr;
  uint64_t FNumeroSuivant = 0;
  // The operations filed and not yet looked at for an end at their start, in filing order, by
  // their key and number: one that has gone meanwhile is recognised by its number.
  std::deque<std::pair<OVERLAPPED *, uint64_t>> FAExaminer;
  TParamOperationOverlapped *FParamCommandes = nullptr;
  int64_t FAttenteMax = 0;
};
