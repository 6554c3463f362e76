/*
 * Turns the bytes of an account file into a plain record: the document is parsed once, then each
 * field is fetched by its own XPath query below the MessageAccount root. A field that isn't found
 * doesn't stop the reading; it ends as an empty string or an unset optional.
 */
#include "mail/parametres/CompteWindowsMail.h"

#include "platform/base/Exceptions.h"
#include "platform/xml/Dom.h"

namespace {

std::optional<QString> TexteCompte(const TDomDocument &ADocument, const QString &AChamp) {
  // The path ends on the text node, so an element that is present but empty gives no node and
  // reads like a missing one.
  const TDomNode noeud =
      ADocument.SelectNode(QStringLiteral("/MessageAccount/") + AChamp + QStringLiteral("/text()"));
  if (!noeud) return std::nullopt;
  return noeud.NodeValue();
}

}  // namespace

std::optional<DWORD> LireHexaWindowsMail(const QString &ATexte) {
  // Eight hexadecimal digits fill the 32 bits of a DWORD exactly, so the shifts below can't push a
  // digit out.
  if (ATexte.isEmpty() || ATexte.size() > 8) return std::nullopt;
  DWORD valeur = 0;
  for (QChar c : ATexte) {
    int chiffre;
    if (c >= u'0' && c <= u'9')
      chiffre = c.unicode() - u'0';
    else if (c >= u'a' && c <= u'f')
      chiffre = c.unicode() - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
      chiffre = c.unicode() - u'A' + 10;
    else
      return std::nullopt;
    // For "24b": 2, then 2 * 16 + 4 = 36, then 36 * 16 + 11 = 587.
    valeur = valeur << 4 | static_cast<DWORD>(chiffre);
  }
  return valeur;
}

TypeCompteWindowsMail LireCompteWindowsMail(const QByteArray &AOctets) {
  // Checked before parsing, so an oversized file never costs a document tree.
  if (AOctets.size() > TailleMaxCompteWindowsMail)
    throw Exception(QStringLiteral("Fichier de compte Windows Mail trop volumineux."));
  const TDomDocument document = TDomDocument::ChargerOctets(AOctets);
  if (!document.DocumentElement())
    throw Exception(QStringLiteral("Ce fichier n'est pas un document XML."));
  TypeCompteWindowsMail r;
  r.ServeurSmtp = TexteCompte(document, QStringLiteral("SMTP_Server")).value_or(QString());
  if (const auto port = TexteCompte(document, QStringLiteral("SMTP_Port")))
    if (const auto n = LireHexaWindowsMail(*port)) r.PortSmtp = static_cast<Word>(*n);
  if (const auto sicily = TexteCompte(document, QStringLiteral("SMTP_Use_Sicily")))
    r.UtiliserSicily = LireHexaWindowsMail(*sicily);
  r.UtilisateurPop3 = TexteCompte(document, QStringLiteral("POP3_User_Name")).value_or(QString());
  r.UtilisateurSmtp = TexteCompte(document, QStringLiteral("SMTP_User_Name")).value_or(QString());
  r.NomAffiche = TexteCompte(document, QStringLiteral("SMTP_Display_Name")).value_or(QString());
  r.AdresseEMail = TexteCompte(document, QStringLiteral("SMTP_Email_Address")).value_or(QString());
  r.AdresseReponse = TexteCompte(document, QStringLiteral("SMTP_Reply_To_Email_Address"));
  return r;
}
