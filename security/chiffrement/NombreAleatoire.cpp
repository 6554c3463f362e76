#include "security/chiffrement/NombreAleatoire.h"

#include <atomic>
#include <chrono>

namespace {

uint32_t GraineHorloge() {
  const auto t = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  return static_cast<uint32_t>(t) ^ static_cast<uint32_t>(static_cast<uint64_t>(t) >> 32);
}

// Seeded from the clock on first use; the initialisation of a local static is finished before
// any other thread can see the variable, so no draw ever starts from an unseeded value.
std::atomic<uint32_t> &Graine() {
  static std::atomic<uint32_t> graine{GraineHorloge()};
  return graine;
}

}  // namespace

uint32_t NombreAleatoire() {
  std::atomic<uint32_t> &graine = Graine();
  // The original generator is process-wide and meant for one thread at a time; the draw is made
  // atomic here so that two threads ciphering at once never tear the seed.
  uint32_t ancienne = graine.load(std::memory_order_relaxed);
  uint32_t nouvelle;
  do {
    nouvelle = ancienne * 0x08088405u + 1u;
  } while (!graine.compare_exchange_weak(ancienne, nouvelle, std::memory_order_relaxed));
  return nouvelle;
}
