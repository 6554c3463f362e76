// Results shown to users: a result's message with the messages of all its sub-results, and
// the message box that shows it.
#pragma once
#include "serialisation/resultats/Resultat.h"

// The message; with sub-results (all of them, depth first) their messages follow, each on its
// own line after "Détail :" (normal form) or joined by " - " in parentheses (compact form).
QString FormaterResultat(const ComPtr<IResultat> &AResultat, bool ACompact = false);

// Shows FormaterResultat through the simple messages, as an error for an error, otherwise as
// information, with the close button only. An ignored cancellation shows nothing and answers 1.
int32_t AfficherResultat(const ComPtr<IResultat> &AResultat, const QString &ATitre,
                         bool AIgnorerAnnulations = true, bool AOption1 = false,
                         bool AOption3 = false);
