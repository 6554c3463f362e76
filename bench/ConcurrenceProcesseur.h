// A busy machine for the benchmarks of requests: processes that only burn processor time, one per
// processor this process may run on and on those same processors, so that each wake-up of a
// thread of ours waits for the scheduler as it does among other programs. Processes, not
// threads, so that the process's processor time stays ours. And the context switches of this
// process (all its threads), which count its wake-ups.
#pragma once
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

inline long ChangementsContexte() {
  rusage r{};
  if (getrusage(RUSAGE_SELF, &r) != 0) return 0;
  return r.ru_nvcsw + r.ru_nivcsw;
}

class TConcurrentsProcesseur {
 public:
  // Nothing when AActifs is false, so that one benchmark serves both cases.
  explicit TConcurrentsProcesseur(bool AActifs) {
    if (!AActifs) return;
    cpu_set_t ensemble;
    CPU_ZERO(&ensemble);
    if (sched_getaffinity(0, sizeof ensemble, &ensemble) != 0) std::abort();
    for (int i = 0; i < CPU_COUNT(&ensemble); ++i) {
      const pid_t pid = fork();
      if (pid < 0) std::abort();
      if (pid == 0) {
        // Only a loop in the child: nothing that the parent's other threads could have left
        // locked is touched.
        for (;;) asm volatile("" ::: "memory");
      }
      enfants_.push_back(pid);
    }
  }
  ~TConcurrentsProcesseur() {
    for (const pid_t pid : enfants_) kill(pid, SIGKILL);
    for (const pid_t pid : enfants_) waitpid(pid, nullptr, 0);
  }
  TConcurrentsProcesseur(const TConcurrentsProcesseur &) = delete;
  TConcurrentsProcesseur &operator=(const TConcurrentsProcesseur &) = delete;

 private:
  std::vector<pid_t> enfants_;
};
