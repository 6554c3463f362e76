/*
 * Registers the password options and their set type with the runtime type information, and
 * converts the set to and from an integer mask.
 */
#include "launcher/motdepasse/Type_OptionsGenerationMotDePasse.h"

#include "platform/rtti/Descriptions.h"

RTTI_DECRIRE_TYPE(TypeOptionGenerationMotDePasse, t) {
  // The names carry no values, so they keep the enumeration's order.
  DecrireEnumeration<TypeOptionGenerationMotDePasse>(
      t, "TypeOptionGenerationMotDePasse",
      {"OGMDP_AvecAuMoinsUneLettre", "OGMDP_AvecAuMoinsUnChiffre",
       "OGMDP_AvecAuMoinsUnCaractereSpecial", "OGMDP_AvecMelangeMinusculeMajuscule",
       "OGMDP_AvecControleIdentifiantDifferent"});
}
RTTI_DECRIRE_TYPE(TypeOptionsGenerationMotDePasse, t) {
  t.Kind = tkSet;
  t.TypeElement = TypeInfo<TypeOptionGenerationMotDePasse>();
  t.Nom = QStringLiteral("TypeOptionsGenerationMotDePasse");
}

// Bits 0 to 4 survive the mask: 37 (0x25) becomes 5, the letter and special-character options.
TypeOptionsGenerationMotDePasse OptionsGenerationMotDePasseDepuisEntier(int32_t AOptions) {
  return TypeOptionsGenerationMotDePasse::FromBytes(
      QByteArray(1, static_cast<char>(AOptions & 0x1F)));
}

int32_t EntierDepuisOptionsGenerationMotDePasse(TypeOptionsGenerationMotDePasse AOptions) {
  return static_cast<int32_t>(AOptions.ToMask());
}
