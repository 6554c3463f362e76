// Checks at run time, in debug builds, that an object is used on the one thread it belongs to: the
// state a lock cannot guard (what only a worker thread, or only the main thread, may touch). Bound
// to the first thread that checks, or to a given one; a call on another thread stops the process
// with the file and line of the check. Release builds keep no state and check nothing; clang's
// analysis still sees the check in both, so members guarded by the checker are reported when
// touched without one:
//
//   TVerificateurThread thread_;
//   int compteur_ VELMO_GUARDED_BY(thread_) = 0;
//   void Compter() { VELMO_VERIFIER_THREAD(thread_); ++compteur_; }
#pragma once
#include <atomic>
#include <thread>

#include "platform/base/AnalyseThreads.h"

class VELMO_CAPABILITY("thread") TVerificateurThread {
 public:
  // Bound to the first thread that checks.
  TVerificateurThread() = default;
  // Bound to the given thread.
  explicit TVerificateurThread(std::thread::id thread);
  TVerificateurThread(const TVerificateurThread &) = delete;
  TVerificateurThread &operator=(const TVerificateurThread &) = delete;

  // Stops the process when called on another thread than its own (debug builds); what
  // VELMO_VERIFIER_THREAD calls.
  void Verifier(const char *fichier, int ligne) const VELMO_ASSERT_CAPABILITY(this) {
#ifndef NDEBUG
    if (!SurSonThread()) Echouer(fichier, ligne);
#endif
  }
  // Whether the calling thread is its own (binds it when none is yet); always true in release
  // builds.
  bool SurSonThread() const;
  // Unbound again: the next thread that checks becomes its own (an object handed over to another
  // thread, once the first no longer touches it).
  void Detacher();

 private:
#ifndef NDEBUG
  [[noreturn]] void Echouer(const char *fichier, int ligne) const;
  mutable std::atomic<std::thread::id> thread_{};
#endif
};

// Checks that the calling thread is the checker's own; see TVerificateurThread.
#define VELMO_VERIFIER_THREAD(verificateur) (verificateur).Verifier(__FILE__, __LINE__)
