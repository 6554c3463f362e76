// The one clock of the program. Every deadline, poll, time-out and timer takes its time from
// Horloge(): the tick count (monotonic milliseconds since the system started) and the system
// time (milliseconds since 1601-01-01 00:00 UTC). Tests replace it with THorlogeManuelle and move
// time forward themselves, so nothing in a test has to sleep for real to reach a deadline.
//
// Blocking with a time-out goes through the clock as well (AttendreJusqua, or TEvenement which is
// built on it), so that a manual clock ends those waits when it is moved past their deadline.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// A deadline that is never reached.
constexpr uint64_t EcheanceInfinie = UINT64_MAX;

class THorloge {
 public:
  virtual ~THorloge() = default;
  // Milliseconds since the system started; never goes back.
  virtual uint64_t TickCount() = 0;
  // Milliseconds since 1601-01-01 00:00:00 UTC.
  virtual int64_t HeureSystemeMs() = 0;
  // Processor milliseconds the calling thread has used so far; never goes back. What bounds a
  // piece of work (not a wait) counts: a loaded machine stretches the tick count between two
  // steps of the work, not this. A clock of tests answers its tick count, so that moving it
  // moves this too.
  virtual uint64_t TempsProcesseurFil() { return TickCount(); }
  // With `verrou` held by the caller: blocks (releasing it) until `cv` is notified or the tick
  // count reaches `echeance`, then returns with `verrou` held again. It may also return early:
  // the caller re-checks its own state and the deadline in a loop.
  virtual void AttendreJusqua(std::unique_lock<std::mutex> &verrou, std::condition_variable &cv,
                              uint64_t echeance) = 0;

  // A wait that does not block through AttendreJusqua (a kernel wait in slices, say) reports
  // itself here while it has a deadline, so that a test sees it waiting before moving the time.
  virtual void CompterAttente(int /*delta*/) {}

  // The calling thread sleeps for `ms` milliseconds of this clock.
  void Dormir(uint64_t ms);
  // TickCount() + delay, saturated (a huge delay never wraps to a past deadline).
  uint64_t Echeance(uint64_t delaiMs);
};

// The real clock (CLOCK_BOOTTIME, CLOCK_REALTIME and CLOCK_THREAD_CPUTIME_ID).
class THorlogeSysteme final : public THorloge {
 public:
  uint64_t TickCount() override;
  int64_t HeureSystemeMs() override;
  uint64_t TempsProcesseurFil() override;
  void AttendreJusqua(std::unique_lock<std::mutex> &verrou, std::condition_variable &cv,
                      uint64_t echeance) override;
};

// A clock for tests: time stands still until Avancer moves it. Waits on it end within a few
// real milliseconds once the clock has passed their deadline.
class THorlogeManuelle final : public THorloge {
 public:
  // By default the tick count starts at one day and the system time at 2024-01-01 00:00 UTC.
  explicit THorlogeManuelle(uint64_t tickCount = 86400000, int64_t heureSystemeMs = 13348540800000);

  uint64_t TickCount() override { return tick_.load(); }
  int64_t HeureSystemeMs() override { return heure_.load(); }
  void AttendreJusqua(std::unique_lock<std::mutex> &verrou, std::condition_variable &cv,
                      uint64_t echeance) override;

  // Moves both scales forward together.
  void Avancer(uint64_t ms);
  void FixerHeureSystemeMs(int64_t ms) { heure_.store(ms); }
  void CompterAttente(int delta) override { attentes_ += delta; }
  // Threads currently blocked in AttendreJusqua on this clock (lets a test wait until a worker
  // is really waiting before it moves the time).
  int NombreAttentes() const { return attentes_.load(); }
  // Blocks (in real time, at most `maxMsReelles`) until at least `n` threads wait on this clock.
  [[nodiscard]] bool AttendreAttentes(int n, int maxMsReelles = 10000) const;

 private:
  std::atomic<uint64_t> tick_;
  std::atomic<int64_t> heure_;
  std::atomic<int> attentes_{0};
};

// The current clock of the process.
THorloge &Horloge();

// Reports the calling thread as waiting on `horloge` for the life of a scope.
class TAttenteSurHorloge {
 public:
  explicit TAttenteSurHorloge(THorloge &horloge) : horloge_(horloge) { horloge_.CompterAttente(1); }
  ~TAttenteSurHorloge() { horloge_.CompterAttente(-1); }
  TAttenteSurHorloge(const TAttenteSurHorloge &) = delete;
  TAttenteSurHorloge &operator=(const TAttenteSurHorloge &) = delete;

 private:
  THorloge &horloge_;
};
// Installs `horloge` (nullptr: the real clock again) and returns the previous one. The caller
// keeps ownership and keeps it alive while installed.
THorloge *RemplacerHorloge(THorloge *horloge);

// Installs a clock for the life of a scope (typically a test).
class TRemplacementHorloge {
 public:
  explicit TRemplacementHorloge(THorloge &horloge) : precedente_(RemplacerHorloge(&horloge)) {}
  ~TRemplacementHorloge() { RemplacerHorloge(precedente_); }
  TRemplacementHorloge(const TRemplacementHorloge &) = delete;
  TRemplacementHorloge &operator=(const TRemplacementHorloge &) = delete;

 private:
  THorloge *precedente_;
};

// A Windows-style event on the process clock: auto-reset (one Signaler releases one waiter, or
// the next one to wait) or manual-reset (stays signalled until Reinitialiser).
class TEvenement {
 public:
  explicit TEvenement(bool resetManuel = false, bool signale = false)
      : resetManuel_(resetManuel), signale_(signale) {}
  TEvenement(const TEvenement &) = delete;
  TEvenement &operator=(const TEvenement &) = delete;

  void Signaler();
  void Reinitialiser();
  bool EstSignale() const;
  // True when signalled within `timeoutMs` (INFINITE: no limit; 0: just a test), false on time-out.
  [[nodiscard]] bool Attendre(uint32_t timeoutMs);
  // The same, with a deadline of the process clock.
  [[nodiscard]] bool AttendreJusqua(uint64_t echeance);

 private:
  mutable std::mutex m_;
  std::condition_variable cv_;
  bool resetManuel_;
  bool signale_;
};
