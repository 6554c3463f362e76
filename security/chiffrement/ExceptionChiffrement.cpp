/*
 * Loads the message at each call and returns the exception object without throwing.
 */
#include "security/chiffrement/ExceptionChiffrement.h"

RESOURCESTRING(ExceptionChiffrement_RS_EchecChiffrement, u"Échec de l'opération de chiffrement");

EExceptionChiffrement ExceptionEchecChiffrement() {
  return EExceptionChiffrement(LoadResString(ExceptionChiffrement_RS_EchecChiffrement));
}
