// The readers of what the maker's support-contact web service answers: the final answer of an
// attachment's upload, the answer to the request, and the cookie of a partial upload. Outside
// bytes: a body over 1 MiB, a cookie carrying control characters and anything not shaped as
// expected are handled without trusting them.
#pragma once
#include <QByteArray>
#include <QString>

#include "platform/base/Exceptions.h"
#include "platform/base/ResourceString.h"

DECLARE_RESOURCESTRING(GestionContactAssistance_RS_ConnexionBddAssistanceImpossible);
DECLARE_RESOURCESTRING(GestionContactAssistance_RS_EnvoiMailImpossible_S);

// The largest answer body read from the service.
constexpr qsizetype TailleMaxReponseAssistance = 1024 * 1024;

enum class TEtatPieceJointeAssistance { Recue, Infectee, Refusee };

struct TypeReponseUploadAssistance {
  TEtatPieceJointeAssistance Etat = TEtatPieceJointeAssistance::Refusee;
  QString NomInfection;
  // Kept only when both are given: the name the service keeps the file under and its identifier.
  QString NomFichier;
  QString IdentifiantFichier;
};

// A 2xx status: an answer the service gave. Any other is a failure whatever the body says: an
// error page may be a JSON object too ({"message":"Internal Server Error"}).
bool StatutHttpReussi(int AStatutHttp);

// "Statut" 0 received (then "UploadStatus" 0 or absent accepted, 1 infected with
// "NomInfection", other refused); anything else, or a body that is not a JSON object, refused.
// The caller reads it only with a 2xx status: any other refuses the attachment.
TypeReponseUploadAssistance LireReponseUploadAssistance(const QByteArray &ACorps);

// The request's answer: returns when it went, raises Exception with the text to show when it did
// not. A status other than 2xx is a failure whatever the body (an error page of a proxy or of
// the server, JSON or not), given with its status text. Then "Statut" 1 gives "Exception", 2 the
// support database message, 3 to 5 the mail message with "Adresse"; a body that is not a JSON
// object is a success.
void VerifierReponseDemandeAssistance(int AStatutHttp, const QString &ATexteStatut,
                                      const QByteArray &ACorps);

// The cookie to send back after a partial upload: the Set-Cookie value, or empty when it holds a
// control character (it would add a header line to the next request) or passes 4096 characters.
QString CookieAssistance(const QString &ASetCookie);
