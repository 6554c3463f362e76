// A short watch, awake, for another thread's answer: cheaper than putting the watcher to sleep
// and waking it again when the answer usually comes within tens of microseconds.
#pragma once
#include <sched.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace attente_active {

// The watches under way in the process.
inline std::atomic<int> &Veilleurs() {
  static std::atomic<int> veilleurs{0};
  return veilleurs;
}

// How many watches may run at once: one processor of those this process may run on is always
// left to the partners they wait for. Many threads each waiting for its own answer (parallel
// requests) would otherwise spin on every processor, and the answers they wait for would come
// later.
inline int VeilleursMax() {
  static const int max = [] {
    cpu_set_t ensemble;
    CPU_ZERO(&ensemble);
    const int processeurs = sched_getaffinity(0, sizeof ensemble, &ensemble) == 0
                                ? CPU_COUNT(&ensemble)
                                : static_cast<int>(std::thread::hardware_concurrency());
    return processeurs > 1 ? processeurs - 1 : 0;
  }();
  return max;
}

}  // namespace attente_active

// Tries `pret` until it answers true or `duree` of real time has passed; answers whether it did.
// It pauses the processor between tries and yields after every 64 of them: the partner just
// woken is often queued on this very processor (the scheduler places a wakee beside its waker),
// and spinning without yielding would hold it off for the whole watch. On a single processor the
// partner cannot run meanwhile, and when as many watches run as processors less one another
// would only take a processor from the partners: then `pret` is tried once. Real time on
// purpose: the replaceable clock may stand still in tests, and the watch would then never end.
template <class F>
bool AttendreActivement(std::chrono::microseconds duree, F pret) {
  std::atomic<int> &veilleurs = attente_active::Veilleurs();
  if (veilleurs.fetch_add(1, std::memory_order_relaxed) >= attente_active::VeilleursMax()) {
    veilleurs.fetch_sub(1, std::memory_order_relaxed);
    return pret();
  }
  struct TFin {
    std::atomic<int> &Veilleurs;
    ~TFin() { Veilleurs.fetch_sub(1, std::memory_order_relaxed); }
  } finVeille{veilleurs};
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
