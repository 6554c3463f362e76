// Durations in days, converted to and from counts of a unit (units per day: 24 for hours,
// 1440 for minutes...).
#pragma once
#include <cstdint>

using TypeDuree = double;

int64_t DureeEnNombreUnites(TypeDuree duree, double unitesParJour);  // rounded to nearest
TypeDuree DureeDeNombreUnites(int64_t nombre, double unitesParJour);
TypeDuree DureeDeReelUnites(double nombre, double unitesParJour);
