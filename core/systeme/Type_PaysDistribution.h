// The countries where the maker distributes its products, and their naming routines.
#pragma once
#include <QString>

#include "platform/base/Types.h"

enum TypePaysDistribution : Byte {
  FRANCE,
  ITALIE,
  BELGIQUE,
  SUISSE,
  PAYSBAS,
  ALLEMAGNE,
  ANGLETERRE,
  MAROC,
  CANADA,
  USA
};

// The two-letter code ("FR", "IT", ...); empty for a value out of range.
QString CodePaysDistribution(TypePaysDistribution APays);
// The name of the country's flag image: "flag" + code ("flagFR").
QString NomDrapeauPaysDistribution(TypePaysDistribution APays);
// Every country but FRANCE shows its flag.
bool PaysAvecDrapeau(TypePaysDistribution APays);
