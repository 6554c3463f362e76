#include "security/chiffrement/NombreAleatoire.h"

#include <atomic>
#include <chrono>

namespace {

std::atomic<uint32_t> GGraine{0};
std::atomic<bool> GGraineInitialisee{false};

uint32_t GraineHorloge() {
  const auto t = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  return static_cast<uint32_t>(t) ^ static_cast<uint32_t>(static_cast<uint64_t>(t) >> 32);
}

}  // namespace

uint32_t NombreAleatoire() {
  if (!GGraineInitialisee.exchange(true)) GGraine.store(GraineHorloge());
  // The original generator is process-wide and meant for one thread at a time; the draw is made
  // atomic here so that two threads ciphering at once never tear the seed.
  uint32_t ancienne = GGraine.load(std::memory_order_relaxed);
  uint32_t nouvelle;
  do {
    nouvelle = ancienne * 0x08088405u + 1u;
  } while (!GGraine.compare_exchange_weak(ancienne, nouvelle, std::memory_order_relaxed));
  return nouvelle;
}
