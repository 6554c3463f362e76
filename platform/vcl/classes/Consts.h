// The class library's own texts: the standard button captions.
#pragma once
#include "platform/base/ResourceString.h"

DECLARE_RESOURCESTRING(Consts_RS_SMsgDlgYes);
DECLARE_RESOURCESTRING(Consts_RS_SMsgDlgNo);
DECLARE_RESOURCESTRING(Consts_RS_SMsgDlgOK);
DECLARE_RESOURCESTRING(Consts_RS_SMsgDlgCancel);
DECLARE_RESOURCESTRING(Consts_RS_SCloseButton);
