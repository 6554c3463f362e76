// Captions shared by the administration tool's dialogs.
#pragma once
#include <QString>

#include "platform/base/ResourceString.h"

DECLARE_RESOURCESTRING(Libelles_RS_AvecDeuxPoints_S);

// The label of a field: the text, a blank and a colon ("%s :").
QString LibelleAvecDeuxPoints(const QString &ATexte);
