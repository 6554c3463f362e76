// The TLS security context on memory buffers: the caller moves the bytes between the context
// and its socket (or another context). Credentials (client or server) and the context follow
// the SSPI calling pattern over the TLS stand-in of platform/certstore.
//
// Calling order: Demarrer; then repeatedly send what LireDonneesAEnvoyer gives and feed what
// arrives to AjouterDonneesRecues until Etat is 2; then Chiffrer and send, receive and
// AjouterDonneesRecues then LireDonneesDechiffrees; finally Fermer and send the last bytes.
#pragma once
#include <memory>

#include <QString>

#include "core/objets/ObjetInterfacable.h"
#include "platform/base/ResourceString.h"
#include "platform/certstore/SessionTls.h"
#include "security/certificats/Certificat.h"

using certstore::SECURITY_STATUS;

// Context states.
constexpr Byte ETAT_TLS_NOUVEAU = 0;
constexpr Byte ETAT_TLS_NEGOCIATION = 1;
constexpr Byte ETAT_TLS_CONNECTE = 2;
constexpr Byte ETAT_TLS_FERMETURE = 3;
constexpr Byte ETAT_TLS_FERME = 4;
constexpr Byte ETAT_TLS_ABANDONNE = 5;

// Request flags used by the system.
constexpr Cardinal ISC_REQ_SEQUENCE_DETECT = 0x8;
constexpr Cardinal ISC_REQ_REPLAY_DETECT = 0x4;
constexpr Cardinal ISC_REQ_CONFIDENTIALITY = 0x10;
constexpr Cardinal ISC_REQ_STREAM = 0x8000;
constexpr Cardinal ASC_REQ_STREAM = 0x10000;
using certstore::ASC_REQ_MUTUAL_AUTH;
using certstore::ISC_REQ_USE_SUPPLIED_CREDS;

struct IInfoIdentificationTLS : IInterface {
  DECLARE_IID(IInterface, "{881813CB-1752-49AD-9869-CC61351C9A28}");
  // One negotiation call on AContexte; a null context is created first (ANouveauContexte).
  // AExtra: the trailing input bytes left unconsumed.
  virtual SECURITY_STATUS Negocier(std::unique_ptr<certstore::TSessionTls> &AContexte,
                                   const TBytes &AEntree, int &AExtra, TBytes &ASortie) = 0;
  // New credentials after the peer asked for a client certificate.
  virtual void NouvelleIdentification(certstore::TSessionTls &AContexte,
                                      ComPtr<IInfoIdentificationTLS> &AIdentification) = 0;
  virtual bool EstClient() = 0;
};

struct IContexteSecuriteTLS : IInterface {
  DECLARE_IID(IInterface, "{72A36F29-B556-4376-A3E3-9ABFB50C8C1F}");
  virtual Byte Etat() = 0;
  virtual void Demarrer() = 0;
  virtual void Fermer() = 0;
  virtual void Abandonner() = 0;
  virtual void Chiffrer(const TBytes &AClair) = 0;
  virtual void LireDonneesDechiffrees(TBytes &AClair) = 0;
  virtual bool AjouterDonneesRecues(const TBytes &ADonnees) = 0;
  virtual void LireDonneesAEnvoyer(TBytes &ADonnees) = 0;
  virtual void InfosChiffrement(bool &AObsolete, QString &ATexte) = 0;
};

DECLARE_RESOURCESTRING(ContexteSecuriteTLS_RS_ImpossibleEnLEtat_D);
DECLARE_RESOURCESTRING(ContexteSecuriteTLS_RS_EchecTLS_DS);
DECLARE_RESOURCESTRING(ContexteSecuriteTLS_RS_CertificatClientIntrouvable);
DECLARE_RESOURCESTRING(ContexteSecuriteTLS_RS_CertificatClientCoteServeur);

// Client credentials: TLS 1.2 and 1.3 (and 1.0, 1.1 with AAnciennesVersions); the server's
// chain and its name (ANomServeur) are checked during the handshake.
void CreerInfoIdentificationTLSClient(const QString &ANomServeur, bool AAnciennesVersions,
                                      const ComPtr<ICertificat> &ACertificat,
                                      ComPtr<IInfoIdentificationTLS> &AIdentification,
                                      Cardinal AFlags);
// Server credentials with the certificate (which must have its private key).
void CreerInfoIdentificationTLSServeur(const ComPtr<ICertificat> &ACertificat,
                                       bool AAnciennesVersions, Cardinal AFlags,
                                       ComPtr<IInfoIdentificationTLS> &AIdentification);
void CreerContexteSecuriteTLS(const ComPtr<IInfoIdentificationTLS> &AIdentification,
                              ComPtr<IContexteSecuriteTLS> &AContexte);
