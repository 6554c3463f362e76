// The administration of the HTTP Server API's configuration for the product's HTTP servers: URL
// reservations with their access rules (SDDL, explained in French), and SSL certificate bindings
// by IP address and port or by host name (SNI), with the check of the certificates bound to a
// port. Without the rights to change the configuration, reading still works and every change
// raises the API's "access denied".
#pragma once
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "network/url/Type_UrlDecomposee.h"
#include "platform/base/Guid.h"
#include "platform/base/ResourceString.h"
#include "platform/systeme/Winsock.h"
#include "security/certificats/Certificat.h"
#include "security/chiffrement/Hachage.h"

DECLARE_RESOURCESTRING(AdminConfigHttp_RS_EchecInitialisation_DS);
DECLARE_RESOURCESTRING(AdminConfigHttp_RS_EchecFinalisation_DS);
DECLARE_RESOURCESTRING(AdminConfigHttp_RS_EchecInterrogation_DS);
DECLARE_RESOURCESTRING(AdminConfigHttp_RS_Doublon_S);
DECLARE_RESOURCESTRING(AdminConfigHttp_RS_Conflit_SS);
DECLARE_RESOURCESTRING(AdminConfigHttp_RS_EchecCreationReservation_SDS);
DECLARE_RESOURCESTRING(AdminConfigHttp_RS_EchecSuppressionReservation_SDS);
DECLARE_RESOURCESTRING(AdminConfigHttp_RS_EchecCreationLiaison_SDS);
DECLARE_RESOURCESTRING(AdminConfigHttp_RS_EchecSuppressionLiaison_SDS);
DECLARE_RESOURCESTRING(AdminConfigHttp_RS_LiaisonIncorrecte_SSS);
DECLARE_RESOURCESTRING(AdminConfigHttp_RS_LiaisonNonTrouvee_D);
DECLARE_RESOURCESTRING(AdminConfigHttp_RS_MasqueReseauIpV4);
DECLARE_RESOURCESTRING(AdminConfigHttp_RS_DefautIpV4);
DECLARE_RESOURCESTRING(AdminConfigHttp_RS_DefautIpV6);
DECLARE_RESOURCESTRING(AdminConfigHttp_RS_MasqueReseauIpV6);
DECLARE_RESOURCESTRING(AdminConfigHttp_RS_MasqueReseauAutre);
DECLARE_RESOURCESTRING(AdminConfigHttp_RS_MasqueReseauInvalide);
DECLARE_RESOURCESTRING(AdminConfigHttp_RS_CertificatIntrouvable_S);
DECLARE_RESOURCESTRING(AdminConfigHttp_RS_DaclVide);
DECLARE_RESOURCESTRING(AdminConfigHttp_RS_DaclNulle);
DECLARE_RESOURCESTRING(AdminConfigHttp_RS_Sddl_S);

struct TypeReservationUrl {
  QString PrefixeUrl;
  QString Sddl;
  TypeUrlDecomposee PrefixeUrlDecompose;  // all empty when the prefix cannot be cracked
  static TypeReservationUrl Create(const QString &APrefixeUrl, const QString &ASddl);
  // Cracks PrefixeUrl again.
  void MajPrefixeDecompose();
};
using TypeTabReservationsUrl = std::vector<TypeReservationUrl>;

struct TypeLiaisonCertificat {
  SOCKADDR_STORAGE MasqueReseau{};
  QString Hote;
  TypeEmpreinteSha1 Sha1Certificat{};
  TGUID AppId;
  QString NomMagasin;
  QString StrHote;
  QString StrPortTcp;
  QString ObjetCertificat;

  // The certificate of the machine store NomMagasin ("MY" when empty) with that hash, or nil.
  ComPtr<ICertificat> GetCertificat() const;
  void MajChampsCalcules();
  // The same, the certificate given by ACertificat (a listing opens each store once for all its
  // bindings); a failure of ACertificat reads as a certificate not found.
  void MajChampsCalcules(const std::function<ComPtr<ICertificat>()> &ACertificat);
};
using TypeTabLiaisonsCertificats = std::vector<TypeLiaisonCertificat>;

// HTTPS first; host "+" first, named hosts in locale order, "*" last; port; path; extra.
struct TComparateurReservationsUrl {
  static int Compare(const TypeReservationUrl &AGauche, const TypeReservationUrl &ADroite);
};

class TAdminConfigHttp {
 public:
  TAdminConfigHttp();
  // Fermer, its failure dropped: call Fermer first to see it.
  ~TAdminConfigHttp();
  // Ends the API and Winsock; raises the closing message on failure. Once only.
  void Fermer();
  TAdminConfigHttp(const TAdminConfigHttp &) = delete;
  TAdminConfigHttp &operator=(const TAdminConfigHttp &) = delete;

  TypeTabReservationsUrl ListerReservationsUrl();
  static void TrierListeReservationsUrl(TypeTabReservationsUrl &AReservations);
  bool ChercherReservationParPrefixe(TypeReservationUrl &AReservation);
  bool PrefixeUrlDejaReserve(const QString &APrefixe);
  void CreerReservation(const TypeReservationUrl &AReservation);
  void SupprimerReservation(const TypeReservationUrl &AReservation);

  TypeTabLiaisonsCertificats ListerLiaisonsCertificats();
  void CreerLiaisonCertificat(TypeLiaisonCertificat ALiaison);
  void SupprimerLiaisonCertificat(TypeLiaisonCertificat ALiaison);
  void VerifierLiaisonsCertificatsAveclePort(Word APortTcp);

  static QString SddlEnClair(const QString &ASddl, bool AInclureSddl);
  static QStringList DroitsEnClair(const TypeTabReservationsUrl &AReservations, bool AInclureSddl);

  bool GetAccesRefuse() const { return FAccesRefuse; }
  bool GetSupporteSni() const { return FSupporteSni; }
  bool GetIpV4Actif() const { return FIpV4Actif; }
  bool GetIpV6Actif() const { return FIpV6Actif; }
  bool GetSansSupportHttpApi() const { return FSansSupportHttpApi; }

 private:
  bool ApiDisponible() const { return FHttpInitializeOk; }
  bool FWSAStartupOk = false;
  bool FHttpInitializeOk = false;
  bool FSupporteSni = false;
  bool FIpV4Actif = false;
  bool FIpV6Actif = false;
  bool FAccesRefuse = false;
  bool FSansSupportHttpApi = false;
};
