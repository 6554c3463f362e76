// The text of the message box shown when a call to a web service failed: an HTML fragment with a
// bold title and an indented block, chosen by the exact class of the exception.
#pragma once
#include <exception>

#include <QString>

#include "platform/base/ResourceString.h"

DECLARE_RESOURCESTRING(GestionException_RS_TitreConnexionImpossible);
DECLARE_RESOURCESTRING(GestionException_RS_ExceptionSOAP_D);
DECLARE_RESOURCESTRING(GestionException_RS_CorrectionPossible);
DECLARE_RESOURCESTRING(GestionException_RS_VerifierInternet);

// The longest server text put into the box; a longer one is cut there.
inline constexpr int kLongueurMaxTexteServeur = 4000;

QString MessageErreurConnexion(const std::exception &AException);
