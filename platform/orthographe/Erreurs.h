// The exceptions of spell checking: a dictionary that cannot be loaded or a text that cannot be
// split, and a custom dictionary file that is refused.
#pragma once
#include "platform/base/Exceptions.h"

DECLARE_EXCEPTION(EOrthographe, Exception);
DECLARE_EXCEPTION(EDictionnairePersonnel, EOrthographe);
