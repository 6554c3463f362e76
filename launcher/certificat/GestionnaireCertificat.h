// The client-certificate manager: finds the certificate issued for a hosting in the user's
// "MY" store, installs a newly issued one there and removes the outdated ones of the same
// e-mail subject. Class methods without state. After an installation, and when a search finds
// a usable certificate, the browsers' certificate databases are brought in line with "MY"
// (platform/certstore/MiroirNss.h), so the browser presents the certificate to the console;
// a failure there never changes what these methods answer.
#pragma once
#include <QString>

#include "platform/base/Interface.h"
#include "platform/base/ResourceString.h"
#include "platform/base/Types.h"

struct ICertificat;
struct IMagasinCertificats;
class TypeMotDePasseChiffre;

struct TResultatRechercheCertificat {
  bool Valide = false;
  // The latest expiry (milliseconds since 1601 UTC) among the matching certificates looked at;
  // 0 when none matched.
  Int64 TickcountAbsFinValidite = 0;
  ComPtr<ICertificat> Certificat;  // nil when not Valide
};

class TGestionnaireCertificat {
 public:
  TGestionnaireCertificat() = delete;

  // The first usable certificate of "MY", in store order, for the hosting number: its subject
  // text holds "E=<number>@", it allows client authentication, its private key can be acquired
  // and its expiry is not earlier than now. Never raises: a failure ends the search with what
  // was found.
  static TResultatRechercheCertificat RechercherCertificat(const QString &AEmetteur);
  // Installs the client certificate of a PKCS #12 file into "MY" (user key set, key not
  // exportable), removes the outdated certificates of its e-mail subject and returns the
  // installed certificate. Raises on failure.
  static ComPtr<ICertificat> InstallerCertificat(const TBytes &AFichierPfx,
                                                 const TypeMotDePasseChiffre &AMotDePasse);
  // Deletes from the store the certificates whose subject's e-mail attribute equals the one of
  // AChampObjet ("E=<address>") and that are expired or without an accessible private key.
  // Nothing for an empty text, nor with the options debug on and EffacerCertificatExpire off.
  // Returns 0.
  static Int64 NettoyerCertificat(const QString &AChampObjet,
                                  const ComPtr<IMagasinCertificats> &AMagasin);
};

DECLARE_RESOURCESTRING(GestionnaireCertificat_RS_CertificatAInstallerPerime);
DECLARE_RESOURCESTRING(GestionnaireCertificat_RS_InstallationCertificateImpossible);
DECLARE_RESOURCESTRING(GestionnaireCertificat_RS_ErreurAccesClePrivee);
