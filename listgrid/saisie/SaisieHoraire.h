// The reading of a typed time of day or duration: "8h30", "830", "0830", "8 h 30 mn", "-1:15",
// "1,5" in hours with decimals or "2" sequences, checked against the edit's limits.
#pragma once
#include <QString>

#include "listgrid/saisie/Type_OptionSaisieDuree.h"

// A duration in days: one hour is 1/24, one minute 1/1440.
using TypeDuree = double;

// The undefined duration: a NaN held by this constant, compared with DoublesEgaux (under which it
// equals itself), never with ==.
TypeDuree DureeIndefinie();
bool EstDureeIndefinie(TypeDuree ADuree);

class TSaisieHoraire final {
 public:
  enum TypeErreurSaisieHoraire { esAucune, esFormatInvalide, esDureeHorsLimite };

  TSaisieHoraire() = delete;

  // Reads AChaine into ADureeSaisie (0 on a format error). Hours and minutes by default, a bare
  // number being whole hours unless it starts with 0 or reaches both 100 and the maximum in
  // hours (then HHMM); hours with decimals under SD_EnCentieme; a count of sequences of
  // ADureeSequence under SD_EnSequence. ADureeMin is allowed, ADureeMax is not; a number beyond
  // 35204649 in either group, and a value that is not a finite number, are out of limits.
  static TypeErreurSaisieHoraire ValiderSaisie(const QString &AChaine,
                                               const TypeOptionsSaisieDuree &AOptionSaisieDuree,
                                               TypeDuree ADureeMin, TypeDuree ADureeMax,
                                               TypeDuree ADureeSequence, TypeDuree &ADureeSaisie);
};
