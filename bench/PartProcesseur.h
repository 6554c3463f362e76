// The processor share of a phase of the main loop, for the programs that measure what a window
// costs while it shows (getrusage: user + system time of every thread of the process).
#pragma once
#include <sys/resource.h>

#include <chrono>

#include <QObject>
#include <QTimer>

#include "platform/vcl/boucle/Forms.h"

inline double TempsProcesseurS() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
         static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// Turns the loop for ASecondes of real time; answers the share of one core used meanwhile.
inline double MesurerPhase(TApplication &AApp, int ASecondes) {
  bool fini = false;
  QTimer fin;
  fin.setSingleShot(true);
  QObject::connect(&fin, &QTimer::timeout, [&fini] { fini = true; });
  const double processeur0 = TempsProcesseurS();
  const auto debut = std::chrono::steady_clock::now();
  fin.start(ASecondes * 1000);
  while (!fini) AApp.TraiterMessage(nullptr);
  const double reel =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
  return (TempsProcesseurS() - processeur0) / reel;
}
