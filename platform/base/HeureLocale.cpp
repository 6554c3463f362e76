#include "platform/base/HeureLocale.h"

#include <cstdlib>
#include <ctime>

#include <string>

#include "platform/base/AnalyseThreads.h"

namespace {

// Past this many seconds the zone is read again when TZ is unset (the system's zone file may
// have been replaced, which the C library only sees in tzset).
constexpr int64_t SecondesEntreLectures = 1;

int64_t SecondesMonotones() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return int64_t(t.tv_sec);
}

int64_t Plancher(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return q * b > a ? q - 1 : q;
}

// The zone as last read, and the offset of the last second converted: rows of a log are mostly
// close in time, and the offset of a second never differs within it.
struct TFuseau {
  TMutex m;
  bool lu VELMO_GUARDED_BY(m) = false;
  bool tzDefini VELMO_GUARDED_BY(m) = false;
  std::string tz VELMO_GUARDED_BY(m);
  int64_t lecture VELMO_GUARDED_BY(m) = 0;
  bool secondeConnue VELMO_GUARDED_BY(m) = false;
  int64_t seconde VELMO_GUARDED_BY(m) = 0;
  int64_t decalage VELMO_GUARDED_BY(m) = 0;

  // Reads the zone again when TZ differs from the last reading, or when the system's zone file
  // stands for it and the last reading is more than a second old.
  void Actualiser() VELMO_REQUIRES(m) {
    const char *v = std::getenv("TZ");
    const bool defini = v != nullptr;
    const bool tzChange = defini != tzDefini || (defini && tz != v);
    const bool fichier = !defini && SecondesMonotones() - lecture >= SecondesEntreLectures;
    if (lu && !tzChange && !fichier) return;
    tzset();
    lu = true;
    tzDefini = defini;
    tz = defini ? v : "";
    lecture = SecondesMonotones();
    secondeConnue = false;
  }
};

TFuseau &Fuseau() {
  static TFuseau f;
  return f;
}

}  // namespace

bool MsLocalesDepuisUtc(int64_t AMsUtc, int64_t &AMsLocales) {
  const int64_t s = Plancher(AMsUtc, 1000);
  TFuseau &f = Fuseau();
  TVerrou l(f.m);
  f.Actualiser();
  if (!f.secondeConnue || f.seconde != s) {
    const time_t t = time_t(s);
    tm local{};
    if (localtime_r(&t, &local) == nullptr) return false;
    f.secondeConnue = true;
    f.seconde = s;
    f.decalage = int64_t(local.tm_gmtoff);
  }
  AMsLocales = AMsUtc + f.decalage * 1000;
  return true;
}
