/*
 * Supplies the process clock, real or manual, and the events that wait on it. Horloge() gives the
 * installed clock, or the real one when none is installed. A time-out becomes an absolute deadline
 * through Echeance, then a loop calls the clock's AttendreJusqua, which may return early, and
 * tests its condition again. An event passes its own mutex and condition variable to the clock, so
 * either a signal or the clock can end the wait.
 */
#include "platform/base/Horloge.h"

#include "platform/base/DateTime.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/base/Types.h"

namespace {

// Milliseconds from 1601-01-01 to 1970-01-01.

int64_t MsDe(clockid_t horloge) {
  timespec ts{};
  clock_gettime(horloge, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

THorlogeSysteme &HorlogeSysteme() {
  // Never destroyed: threads that live until the process ends (the HTTP workers) read the clock
  // while the static objects are destroyed.
  static auto *h = new THorlogeSysteme;
  return *h;
}

// Null stands for the real clock.
std::atomic<THorloge *> HorlogeCourante{nullptr};

}  // namespace

void THorloge::Dormir(uint64_t ms) {
  std::mutex m;
  std::condition_variable cv;
  std::unique_lock<std::mutex> verrou(m);
  // Fixed once, so that early returns from the wait do not lengthen the sleep. Nothing notifies
  // this local cv: only the deadline ends the loop.
  const uint64_t echeance = Echeance(ms);
  while (TickCount() < echeance) AttendreJusqua(verrou, cv, echeance);
}

uint64_t THorloge::Echeance(uint64_t delaiMs) {
  const uint64_t maintenant = TickCount();
  // Compared by subtraction because the sum could wrap: at tick 1000, a delay of UINT64_MAX would
  // otherwise give 999, a deadline already past.
  return delaiMs >= EcheanceInfinie - maintenant ? EcheanceInfinie : maintenant + delaiMs;
}

uint64_t THorlogeSysteme::TickCount() {
  // CLOCK_BOOTTIME also counts the time the system spends suspended.
  return static_cast<uint64_t>(MsDe(CLOCK_BOOTTIME));
}

int64_t THorlogeSysteme::HeureSystemeMs() {
  return MsDe(CLOCK_REALTIME) + Ms1601A1970;
}

uint64_t THorlogeSysteme::TempsProcesseurFil() {
  return static_cast<uint64_t>(MsDe(CLOCK_THREAD_CPUTIME_ID));
}

void THorlogeSysteme::AttendreJusqua(std::unique_lock<std::mutex> &verrou,
                                     std::condition_variable &cv, uint64_t echeance) {
  if (echeance == EcheanceInfinie) {
    cv.wait(verrou);
    return;
  }
  const uint64_t maintenant = TickCount();
  if (maintenant >= echeance) return;
  // A far deadline is reached in slices of a day: a longer duration would overflow the
  // library's nanosecond clock.
  constexpr uint64_t TrancheMax = 86400000;
  const uint64_t reste = echeance - maintenant;
  cv.wait_for(verrou, std::chrono::milliseconds(reste < TrancheMax ? reste : TrancheMax));
}

THorlogeManuelle::THorlogeManuelle(uint64_t tickCount, int64_t heureSystemeMs)
    : tick_(tickCount), heure_(heureSystemeMs) {}

void THorlogeManuelle::AttendreJusqua(std::unique_lock<std::mutex> &verrou,
                                      std::condition_variable &cv, uint64_t echeance) {
  if (TickCount() >= echeance) return;
  // Short real slices: the waiter notices a move of the clock without the clock having to
  // know (and lock) every waiter's own mutex.
  ++attentes_;
  cv.wait_for(verrou, std::chrono::milliseconds(2));
  --attentes_;
}

void THorlogeManuelle::Avancer(uint64_t ms) {
  tick_ += ms;
  heure_ += static_cast<int64_t>(ms);
}

bool THorlogeManuelle::AttendreAttentes(int n, int maxMsReelles) const {
  // Measured on the steady clock, since the manual one stands still while this waits.
  const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMsReelles);
  while (attentes_.load() < n) {
    if (std::chrono::steady_clock::now() >= fin) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

THorloge &Horloge() {
  THorloge *h = HorlogeCourante.load(std::memory_order_acquire);
  return h ? *h : HorlogeSysteme();
}

// Gives the real clock rather than null when none was installed, so the result can be used
// directly or passed back to restore it.
THorloge *RemplacerHorloge(THorloge *horloge) {
  THorloge *precedente = HorlogeCourante.exchange(horloge, std::memory_order_acq_rel);
  return precedente ? precedente : &HorlogeSysteme();
}

void TEvenement::Signaler() {
  {
    // Set under the mutex, so a waiter cannot miss the signal between its test of signale_ and its
    // wait.
    std::lock_guard<std::mutex> g(m_);
    signale_ = true;
  }
  if (resetManuel_)
    cv_.notify_all();
  else
    cv_.notify_one();
}

void TEvenement::Reinitialiser() {
  std::lock_guard<std::mutex> g(m_);
  signale_ = false;
}

bool TEvenement::EstSignale() const {
  std::lock_guard<std::mutex> g(m_);
  return signale_;
}

bool TEvenement::Attendre(uint32_t timeoutMs) {
  return AttendreJusqua(timeoutMs == INFINITE ? EcheanceInfinie : Horloge().Echeance(timeoutMs));
}

bool TEvenement::AttendreJusqua(uint64_t echeance) {
  // Taken once: a wait already begun keeps its clock, and the deadline its scale, even if another
  // clock is installed meanwhile.
  THorloge &h = Horloge();
  std::unique_lock<std::mutex> verrou(m_);
  for (;;) {
    if (signale_) {
      // Consumed under the mutex, so one waiter alone takes the signal. Signals do not add up: two
      // before any wait release a single waiter.
      if (!resetManuel_) signale_ = false;
      return true;
    }
    // Tested after the signal, so a time-out of 0 still succeeds on an event already signalled.
    if (echeance != EcheanceInfinie && h.TickCount() >= echeance) return false;
    h.AttendreJusqua(verrou, cv_, echeance);
  }
}
