// The computer's full name from the IP Helper's network parameters.
#pragma once
#include <QString>

#include "platform/base/ResourceString.h"

DECLARE_RESOURCESTRING(UtilitairesIpHlpApi_RS_EchecGetNetworkParams_DS);

// The host name, followed by "." and the DNS domain when there is one; raises on failure.
QString NomCompletPoste();
