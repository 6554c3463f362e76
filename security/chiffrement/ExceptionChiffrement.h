// The exception of failed cryptographic operations.
#pragma once
#include "platform/base/Exceptions.h"
#include "platform/base/ResourceString.h"

DECLARE_EXCEPTION(EExceptionChiffrement, Exception);

DECLARE_RESOURCESTRING(ExceptionChiffrement_RS_EchecChiffrement);

// "Échec de l'opération de chiffrement", to be raised by the caller.
EExceptionChiffrement ExceptionEchecChiffrement();
