// An address split into what the HTTP classes need (secure or not, server, port, path) and built
// back from its parts. An address whose scheme is neither http nor https keeps that scheme in
// Protocole while its other parts are read as for http.
#pragma once
#include <QString>

#include "platform/base/Types.h"

struct TypeUrlDecomposee {
  bool Https = false;
  QString Protocole;  // "http", "https", another scheme made of letters, or empty
  QString NomServeur;
  Word PortTcp = 0;  // the scheme's default port when the address gives none
  QString Identifiant;
  QString MotDePasse;
  QString ParamUrl;   // the path
  QString ExtraInfo;  // query and fragment, with their leading character

  TypeUrlDecomposee() = default;
  // Raises as SetUrlComplete.
  explicit TypeUrlDecomposee(const QString &AUrlComplete) { SetUrlComplete(AUrlComplete); }
  static TypeUrlDecomposee Create(const QString &AUrlComplete) {
    return TypeUrlDecomposee(AUrlComplete);
  }

  // False when the address cannot be split (the record may then be partly changed); the
  // thread's last error tells why (12005 invalid address, 12006 unrecognised scheme).
  bool TrySetUrlComplete(const QString &AUrl);
  // EExceptionWinhttp with the last error and "WinHttpCrackUrl".
  void SetUrlComplete(const QString &AUrl);
  // False and an empty text when the parts do not make an address.
  bool TryGetUrlComplete(QString &AUrl) const;
  // EExceptionWinhttp with the last error and "WinHttpCreateUrl".
  QString GetUrlComplete() const;

  // "Authorization: Basic " and the Base64 of Identifiant:MotDePasse in the ANSI code page;
  // empty when Identifiant is empty.
  QString AuthentificationBasique() const;
};
