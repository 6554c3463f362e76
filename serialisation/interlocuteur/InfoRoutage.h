// Routing information, the payload of announcements and withdrawals: format number 2, the
// declarant, then each route entry with its itinerary, in the binary formatter's layout (UTF-8
// strings and byte arrays behind their Integer length, Booleans as one byte). It comes from a
// peer: every count, string and array is bounded by the bytes left before anything is
// allocated.
#pragma once
#include "platform/base/ResourceString.h"
#include "serialisation/services/I_Interlocuteur.h"

DECLARE_RESOURCESTRING(Interlocuteur_RS_InfoRoutageFormatIncorrect);

TBytes EcrireInfoRoutage(const TypeInfoInterlocuteursConnectesPortableEtDeclarant &AInfo);
// Raises EExceptionMauvaisFormatInfoRoutage "Les informations de routage ont un format
// incorrect" for anything malformed or truncated.
TypeInfoInterlocuteursConnectesPortableEtDeclarant LireInfoRoutage(const TBytes &AOctets);
