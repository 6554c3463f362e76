/*
 * Scales durations by the units in a day: 0.5 at 24 gives 12, and 12 / 24 gives 0.5 again.
 */
#include "core/donnees/Duree.h"

#include "core/donnees/Mathematique.h"

int64_t DureeEnNombreUnites(TypeDuree duree, double unitesParJour) {
  return Arrondir(TRoundingMode::rmNearest, duree * unitesParJour);
}

TypeDuree DureeDeNombreUnites(int64_t nombre, double unitesParJour) {
  return static_cast<double>(nombre) / unitesParJour;
}

TypeDuree DureeDeReelUnites(double nombre, double unitesParJour) {
  return nombre / unitesParJour;
}
