#include "platform/vcl/boucle/PassageEvenements.h"

// gcc says so by a macro, clang by a feature.
#if defined(__SANITIZE_THREAD__)
#define VELMO_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELMO_TSAN 1
#endif
#endif
#ifdef VELMO_TSAN
#include <sanitizer/tsan_interface.h>
#endif

void PublierEvenementPoste([[maybe_unused]] QEvent *e) {
#ifdef VELMO_TSAN
  __tsan_release(e);
#endif
}

void PrendreEvenementRecu([[maybe_unused]] QEvent *e) {
#ifdef VELMO_TSAN
  __tsan_acquire(e);
#endif
}
