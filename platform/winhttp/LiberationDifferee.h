// Memory freed on a thread of its own, for a caller whose time is counted: the blocks a proxy
// script's heap lets go once its call has run out of time (tens of thousands of small strings
// take tens of milliseconds to free, more under a sanitizer), handed over in one chain so that
// the call returns at its deadline. What waits is bounded: past a ceiling the caller frees its
// chain itself, so calls that keep timing out never make memory grow without end.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <thread>
#include "platform/base/AnalyseThreads.h"

// The first bytes of a block handed over (a block of std::malloc, at least this large): the
// link to the next block of its chain, written over whatever the block held.
struct TBlocALiberer {
  TBlocALiberer *Suivant = nullptr;
};

// A chain being built by one owner, then handed over whole.
struct TChaineALiberer {
  TBlocALiberer *Tete = nullptr;
  // The first block added, whose link the chain's next owner sets.
  TBlocALiberer *Queue = nullptr;
  // What the blocks hold, as their owner counts it (the ceiling compares these).
  std::size_t Octets = 0;

  // Takes the block (std::malloc's pointer); its bytes are no longer read.
  void Ajouter(void *ABloc, std::size_t AOctets);
};

class TLiberationDifferee {
 public:
  explicit TLiberationDifferee(std::size_t APlafondOctets);
  // Frees what still waits (the thread ends once its chains are freed).
  ~TLiberationDifferee();
  TLiberationDifferee(const TLiberationDifferee &) = delete;
  TLiberationDifferee &operator=(const TLiberationDifferee &) = delete;

  // Hands the chain over and empties it. The caller frees it itself when the bytes already
  // waiting and its own would pass the ceiling.
  void Confier(TChaineALiberer &AChaine);

  // Bytes handed over and not freed yet, never more than the ceiling.
  std::size_t OctetsEnAttente() const;
  std::size_t Plafond() const { return plafond_; }

  // Blocks until everything handed over so far has been freed.
  void AttendreVide();

  // Holds the thread before its next chain (tests look at what waits), then lets it go on.
  void Suspendre();
  void Reprendre();

 private:
  void Boucle();

  const std::size_t plafond_;
  mutable TMutex m_;
  std::condition_variable cv_;
  TBlocALiberer *tete_ = nullptr;
  std::size_t octets_ = 0;
  // True while the thread frees a chain it has taken (its bytes still count as waiting).
  bool enCours_ = false;
  bool suspendu_ = false;
  bool fin_ = false;
  std::thread thread_;
};

// The one instance of the proxy scripts' engine (a ceiling of a few of their heaps), which lives
// to the process's end.
TLiberationDifferee &LiberationDiffereeScriptsPac();
