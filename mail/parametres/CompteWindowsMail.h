// The reader of a Windows Mail account file ("*.oeaccount"): the few SMTP fields the parameter
// storage imports when the program has no parameters of its own yet. The file comes from outside:
// anything but a well-formed account document is refused with an exception, and an oversized
// file is not read at all.
#pragma once
#include <optional>

#include <QByteArray>
#include <QString>

#include "platform/base/Types.h"

struct TypeCompteWindowsMail {
  QString ServeurSmtp;
  std::optional<Word> PortSmtp;         // only when the text is a hexadecimal number
  std::optional<DWORD> UtiliserSicily;  // idem
  QString UtilisateurPop3;
  QString UtilisateurSmtp;
  QString NomAffiche;
  QString AdresseEMail;
  std::optional<QString> AdresseReponse;  // only when present
};

// Larger than any account file by far.
constexpr qsizetype TailleMaxCompteWindowsMail = 1024 * 1024;

// Windows Mail keeps its numbers as hexadecimal text ("0000024b" is 587): at most 8 digits,
// nothing else.
std::optional<DWORD> LireHexaWindowsMail(const QString &ATexte);

// EDOMParseError, or Exception for an oversized file. Fields missing from the document (or a
// document with another root) read as empty.
TypeCompteWindowsMail LireCompteWindowsMail(const QByteArray &AOctets);
