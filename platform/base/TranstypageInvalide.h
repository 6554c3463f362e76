// The error of a class typecast that does not hold (an object used as a class it is not).
#pragma once
#include "platform/base/Exceptions.h"

DECLARE_EXCEPTION(EInvalidCast, Exception);

// Raises EInvalidCast with the platform's message.
[[noreturn]] void LeverTranstypageInvalide();
