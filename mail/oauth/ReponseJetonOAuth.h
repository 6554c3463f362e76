// The reader of a token endpoint's answer to a refresh-token grant: status, content type and body
// in, the new tokens or the reason of the refusal out. It never raises: anything it cannot take
// as a clean success is a refusal whose reason the user can be shown, so that a revoked refresh
// token is told plainly rather than as a generic failure.
#pragma once
#include <QByteArray>
#include <QString>

#include "platform/base/Types.h"

struct TypeReponseJetonOAuth {
  bool Acceptee = false;
  QString JetonAcces;
  // Seconds, between 0 and DureeMaxJetonOAuthSecondes.
  Int64 ExpireDansSecondes = 0;
  bool AvecJetonActualisation = false;
  QString JetonActualisation;
  // Refused answers only: the status and the server's "error" / "error_description", each of the
  // server's texts cut to LongueurMaxMotifOAuth characters. Never holds a token.
  QString MotifRefus;
};

// An answer past this size is not read at all: a token answer is a few kilobytes.
constexpr qsizetype TailleMaxReponseJetonOAuth = 64 * 1024;
// Ten years: a longer life is not a token lifetime but a malformed or hostile answer, and the
// expiry computed from it must stay far from the 64-bit limit.
constexpr Int64 DureeMaxJetonOAuthSecondes = Int64(10) * 36525 * 864;
constexpr qsizetype LongueurMaxMotifOAuth = 200;

// Accepted only for the status "200" exactly, a Content-Type starting with "application/json"
// (case-sensitive), and a JSON object holding a non-empty string "access_token" and an
// "expires_in" that is an integer (number or decimal text) within the bounds above; a string
// "refresh_token", when present, replaces the stored one.
TypeReponseJetonOAuth LireReponseJetonOAuth(const QString &AStatut, const QString &ATypeContenu,
                                            const QByteArray &ACorps);

// A refusal the server means as temporary: a server error (5xx) or too many requests (429). The
// same request is made again later; any other refusal stands until the request changes.
bool RefusTemporaireJetonOAuth(const QString &AStatut);

// Bounds of the wait a Retry-After asks for: a shorter one would make a server that says "now"
// answer a stream of requests, a longer one would stop mail for longer than a token lives.
constexpr Int64 DelaiMinNouvelleTentativeJetonOAuthMs = 60000;
constexpr Int64 DelaiMaxNouvelleTentativeJetonOAuthMs = 3600000;

// The wait, in ms, before the same request after a temporary refusal: the answer's Retry-After
// (a number of seconds, or an HTTP date against AHeureSystemeMs, ms since 1601-01-01 UTC, the
// clock's system time) within the bounds above; ADefautMs when it is absent or unreadable.
Int64 DelaiNouvelleTentativeJetonOAuth(const QString &ARetryAfter, Int64 AHeureSystemeMs,
                                       Int64 ADefautMs);
