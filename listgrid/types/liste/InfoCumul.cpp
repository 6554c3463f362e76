/*
 * Builds group rows from a level and a deepest level, and tells from the record whether a row can
 * open.
 */
#include "listgrid/types/liste/InfoCumul.h"

#include <algorithm>

TypeInfoCumul TypeInfoCumul::CreateLevel(bool AEstDeploye, int32_t ALevel, int32_t ALevelMax,
                                         TypeDessinCumul ADessinCumul) {
  TypeInfoCumul r;
  r.DessinCumul = ADessinCumul;
  r.OptionsCumul = TypeOptionsCumul{ocDeployable};
  r.FEstDeploye = AEstDeploye;
  r.FLevel = ALevel;
  r.FLevelMax = ALevelMax;
  r.CustomColIndex = -1;
  r.AvecCouleurs = true;
  // Level 0 of 1 becomes 1 of 2, so 1 < 2 holds in EstDeployable; 0 of 0 stays and cannot open.
  if (ALevel == 0 && ALevelMax > 0) {
    r.FLevel = 1;
    r.FLevelMax = std::max(ALevelMax, 2);
  }
  return r;
}

bool TypeInfoCumul::EstDeployable() const {
  return OptionsCumul.Contains(ocDeployable) && DessinCumul != dcTitre && FLevel < FLevelMax;
}
