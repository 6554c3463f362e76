// The options of a new password that the installation service announces: one bit per rule, the
// same bits as the service's integer "Options".
#pragma once
#include <cstdint>

#include "platform/base/Set.h"
#include "platform/rtti/TypeInfo.h"

enum TypeOptionGenerationMotDePasse : uint8_t {
  OGMDP_AvecAuMoinsUneLettre,
  OGMDP_AvecAuMoinsUnChiffre,
  OGMDP_AvecAuMoinsUnCaractereSpecial,
  OGMDP_AvecMelangeMinusculeMajuscule,
  // Only decides whether the rule is listed: the check itself always runs.
  OGMDP_AvecControleIdentifiantDifferent
};
DECLARER_BORNES_ENUM(TypeOptionGenerationMotDePasse, OGMDP_AvecAuMoinsUneLettre,
                     OGMDP_AvecControleIdentifiantDifferent);
using TypeOptionsGenerationMotDePasse = TSet<TypeOptionGenerationMotDePasse>;
static_assert(TypeOptionsGenerationMotDePasse::Taille == 1);

RTTI_DECLARER_TYPE(TypeOptionGenerationMotDePasse);
RTTI_DECLARER_TYPE(TypeOptionsGenerationMotDePasse);

// The set of the service's integer: bit i is value i; the bits past the last value are dropped.
TypeOptionsGenerationMotDePasse OptionsGenerationMotDePasseDepuisEntier(int32_t AOptions);
int32_t EntierDepuisOptionsGenerationMotDePasse(TypeOptionsGenerationMotDePasse AOptions);
