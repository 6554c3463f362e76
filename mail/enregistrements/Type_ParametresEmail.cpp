/*
 * Judges whether a batch can be sent by its method alone, whatever the converter.
 */
#include "mail/enregistrements/Type_ParametresEmail.h"

bool TypeParametresEmail::ParametresIncomplets() const {
  return !MethodeEnvoiEMail || !MethodeEnvoiEMail->EstPret();
}
