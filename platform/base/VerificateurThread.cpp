#include "platform/base/VerificateurThread.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

TVerificateurThread::TVerificateurThread(std::thread::id thread) {
#ifndef NDEBUG
  thread_.store(thread);
#else
  (void)thread;
#endif
}

bool TVerificateurThread::SurSonThread() const {
#ifndef NDEBUG
  const std::thread::id moi = std::this_thread::get_id();
  std::thread::id sien{};
  // The first check binds; afterwards only the bound thread passes.
  return thread_.compare_exchange_strong(sien, moi) || sien == moi;
#else
  return true;
#endif
}

void TVerificateurThread::Detacher() {
#ifndef NDEBUG
  thread_.store(std::thread::id{});
#endif
}

#ifndef NDEBUG
void TVerificateurThread::Echouer(const char *fichier, int ligne) const {
  // The ids as numbers: std::thread::id prints only through a stream, which may allocate.
  const std::hash<std::thread::id> h;
  std::fprintf(stderr,
               "%s:%d: VELMO_VERIFIER_THREAD: called on thread %zx, the object belongs to thread "
               "%zx\n",
               fichier, ligne, h(std::this_thread::get_id()), h(thread_.load()));
  std::fflush(stderr);
  std::abort();
}
#endif
