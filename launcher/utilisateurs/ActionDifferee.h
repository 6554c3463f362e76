// A one-shot action run on the main thread a delay after it is armed; arming again restarts the
// countdown. The delay is counted on the clock service, so a test's manual clock decides when the
// action runs: the real timer only wakes the thread to look at the clock (in one step on the
// system clock, in short slices on any other, as the manual clock's own waits do).
#pragma once
#include <cstdint>
#include <memory>

class TTimer;

class TActionDifferee {
 public:
  explicit TActionDifferee(uint32_t ADelaiAvantLancement);
  virtual ~TActionDifferee();
  TActionDifferee(const TActionDifferee &) = delete;
  TActionDifferee &operator=(const TActionDifferee &) = delete;

  uint32_t GetDelaiAvantLancement() const { return FDelai; }
  void SetDelaiAvantLancement(uint32_t ADelai) { FDelai = ADelai; }
  // The countdown starts again from now.
  void ArmerLancement();
  bool EstArmee() const { return FArmee; }
  // The tick count at which the armed action runs.
  uint64_t GetEcheance() const { return FEcheance; }
  // The earliest deadline of the armed actions of the process (EcheanceInfinie when none): a test
  // moves its manual clock there to make the next action run.
  static uint64_t ProchaineEcheanceArmee();

 protected:
  // Runs once per arming; it may free the action (nothing of it is touched afterwards).
  virtual void Lancer() = 0;

 private:
  void SurMinuterie();
  void Programmer();
  void Desarmer();

  uint32_t FDelai;
  bool FArmee = false;
  uint64_t FEcheance = 0;
  std::unique_ptr<TTimer> FMinuterie;
};
