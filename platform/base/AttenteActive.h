// A short watch, awake, for another thread's answer: cheaper than putting the watcher to sleep
// and waking it again when the answer usually comes within tens of microseconds.
#pragma once
#include <chrono>
#include <thread>

// Tries `pret` until it answers true or `duree` of real time has passed; answers whether it did.
// It pauses the processor between tries and yields after every 64 of them: the partner just
// woken is often queued on this very processor (the scheduler places a wakee beside its waker),
// and spinning without yielding would hold it off for the whole watch. On a single processor the
// partner cannot run meanwhile, so the watch gives up at once. Real time on purpose: the
// replaceable clock may stand still in tests, and the watch would then never end.
template <class F>
bool AttendreActivement(std::chrono::microseconds duree, F pret) {
  static const bool plusieursProcesseurs = std::thread::hardware_concurrency() > 1;
  if (!plusieursProcesseurs) return false;
  const auto fin = std::chrono::steady_clock::now() + duree;
  do {
    for (int i = 0; i < 64; ++i) {
      if (pret()) return true;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    std::this_thread::yield();
  } while (std::chrono::steady_clock::now() < fin);
  return false;
}
