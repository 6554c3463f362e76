/*
 * Gives the parameterless closing notification its runtime type description, under its name.
 */
#include "application/GestionGlobaleEvenements.h"

#include "platform/rtti/Descriptions.h"

RTTI_DECRIRE_TYPE(TNotifFermetureApplication, t) {
  DecrireMethode<TNotifFermetureApplication>(t, "TNotifFermetureApplication", {});
}
