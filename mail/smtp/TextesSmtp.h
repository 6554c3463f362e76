// The texts of the SMTP dialogue that do not depend on the session's state: the envelope form of
// an address (SMTPUTF8 or IDNA with Punycode), the DATA text of a message (line ends made CR LF,
// dot-stuffed, terminated), the AUTH texts, the visible form of traces, the continuation lines
// of replies and the two encodings of the dialogue.
#pragma once
#include <QByteArray>
#include <QString>

#include "platform/base/ResourceString.h"

DECLARE_RESOURCESTRING(TextesSmtp_RS_AdresseIncorrecte_S);

namespace smtp {

// "<adresse>" when 7-bit; "<adresse> SMTPUTF8" with SMTPUTF8 announced; else the local part and
// the domain converted by IDNA. Raises `Adresse e-mail incorrecte "%s"` for an address that holds
// a control character or a blank (it would cut the command or add parameters to it), or one that
// must be converted and has no "@".
QString FormeEnveloppe(const QString &AAdresse, bool ASmtpUtf8);
// One label (or a dot-separated name) in ASCII: lower case, each label that is not plain ASCII as
// "xn--" and its Punycode (RFC 3492). Raises Exception when a label is too long to encode.
QString VersAscii(const QString &ANom);
// RFC 3492 Punycode of the code points of ALabel (no prefix).
QString Punycode(const QString &ALabel);

// The bytes sent after DATA: every lone CR or LF made CR LF (a bare line end would let the
// message end or smuggle commands on servers that take it as one), a final CR LF added when
// missing, each line starting with "." given another, then ".", CR LF.
QByteArray TexteDonnees(const QByteArray &ADonnees);

// The AUTH texts, each ending with CR LF (Base64 of RFC 4648, padded, without line breaks).
QString TexteAuthPlain(const QString &AUtilisateur, const QString &AMotDePasse);
QString TexteBase64Ligne(const QString &ATexte);
QString TexteAuthOAuthBearer(const QString &AUtilisateur, const QString &AServeur, int APort,
                             const QString &AJeton);
QString TexteAuthXOAuth2(const QString &AUtilisateur, const QString &AJeton);

// CR as "<cr>", LF as "<lf>" and a line break; a final CR LF dropped.
QString FormeVisible(const QString &ATexte);
// A reply line whose first "-" comes right after a reply code (digits only): "250-SIZE".
bool EstLigneContinuation(const QString &ALigne);

enum class TEncodage { UsAscii, Utf8 };
QByteArray Encoder(const QString &ATexte, TEncodage AEncodage);
// Bytes holding the UTF-8 of a text in the encoding: as they are in UTF-8 and when 7-bit (the
// same bytes, shared); otherwise each character above 127 as one "?", as Encoder writes it.
QByteArray EncoderOctets(const QByteArray &AUtf8, TEncodage AEncodage);
QString Decoder(const QByteArray &AOctets, TEncodage AEncodage);

}  // namespace smtp
