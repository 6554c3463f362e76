/*
 * Gives fuzz targets the test harness, set up once per process, and ends the run on a broken
 * property.
 */
#include "fuzz/EnvironnementFuzz.h"

#include <cstdio>
#include <cstdlib>

#include "tests/support/TestEnv.h"

namespace fuzz {

void Initialiser() {
  static bool fait = false;
  if (fait) return;
  fait = true;
  testenv::Initialiser();
  std::atexit(testenv::Terminer);
}

QString NouveauDossier(const QString &prefixe) {
  return testenv::NouveauDossier(prefixe);
}

void Violation(const char *propriete, const QString &detail) {
  std::fprintf(stderr, "\n*** propriété violée : %s\n%s\n", propriete, detail.toUtf8().constData());
  // Flushed first, because abort need not write out pending output.
  std::fflush(stderr);
  std::abort();
}

}  // namespace fuzz
