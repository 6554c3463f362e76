// The standard text of one value known only by its address and its type description, as a
// field's content is shown in debug views and checks: numbers in decimal, enumerations by name,
// sets as "[a,b]", texts as they are. Arrays are joined by the field descriptors themselves.
#pragma once
#include <QString>

#include "platform/rtti/TypeInfo.h"

// Raises EInvalidOperation for a kind that has no text (the caller shows its own fixed text).
QString TexteValeur(const TTypeInfo *AType, const void *AValeur);

// The stored ordinal of an integer, character or enumeration value, read by its storage size.
int64_t OrdinalStocke(const TTypeInfo *AType, const void *AValeur);
