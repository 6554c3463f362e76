// The texts of the SMTP dialogue that do not depend on the session's state: the envelope form of
// an address (as it is with SMTPUTF8, else its domain by IDNA with Punycode), the DATA text of a
// message (line ends made CR LF, dot-stuffed, terminated), the AUTH texts, the visible form of
// traces, the continuation lines of replies and the two encodings of the dialogue.
#pragma once
#include <QByteArray>
#include <QString>

#include "platform/base/Exceptions.h"
#include "platform/base/ResourceString.h"

DECLARE_RESOURCESTRING(TextesSmtp_RS_AdresseIncorrecte_S);
DECLARE_RESOURCESTRING(TextesSmtp_RS_AdresseInternationale_S);
DECLARE_RESOURCESTRING(TextesSmtp_RS_TexteHuitBits);

// A mail the server cannot take as it is: refused before any of its commands goes, the session
// going on with the next mail.
DECLARE_EXCEPTION(ECourrierRefuseSmtp, Exception);

namespace smtp {

// "<adresse>", as it is when 7-bit or when the server announced SMTPUTF8; otherwise with its
// domain converted by IDNA. A local part is never converted: Punycode is for domain names, and a
// converted local part names another mailbox. Raises `Adresse e-mail incorrecte "%s"` for an
// address that holds a control character or a blank (it would cut the command or add parameters
// to it), or one that must be converted and has no "@"; raises ECourrierRefuseSmtp when the
// local part is not 7-bit and the server lacks SMTPUTF8.
QString FormeEnveloppe(const QString &AAdresse, bool ASmtpUtf8);
// Whether some byte of the message is above 127; AEntetes: of its header section only.
bool MessageHuitBits(const QByteArray &ADonnees, bool AEntetes);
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

// The commands' encoding (a message's bytes are sent as they are, never through it).
enum class TEncodage { UsAscii, Utf8 };
QByteArray Encoder(const QString &ATexte, TEncodage AEncodage);
QString Decoder(const QByteArray &AOctets, TEncodage AEncodage);

}  // namespace smtp
