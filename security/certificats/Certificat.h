// Certificates and certificate stores as counted interfaces: ICertificat (one certificate with
// its keys, opened on first use) and IMagasinCertificats (one open store), over the store
// stand-in of platform/certstore.
#pragma once
#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

#include "core/objets/ObjetInterfacable.h"
#include "platform/base/ResourceString.h"
#include "platform/base/Set.h"
#include "platform/certstore/CertStore.h"
#include "platform/crypto/BCrypt.h"
#include "security/chiffrement/Hachage.h"

class TypeMotDePasseChiffre;

// Extended key usages, as GetUsagesEtendus gives them.
constexpr Byte USAGE_ETENDU_AUTHENTIFICATION_CLIENT = 0x01;   // 1.3.6.1.5.5.7.3.2
constexpr Byte USAGE_ETENDU_AUTHENTIFICATION_SERVEUR = 0x02;  // 1.3.6.1.5.5.7.3.1
constexpr Byte USAGE_ETENDU_OUVERTURE_SESSION_CARTE = 0x04;   // 1.3.6.1.4.1.311.20.2.2

// Key usages, in the bit order of the set (bit 0 first).
enum class TypeUsageCle : uint8_t {
  ucChiffrementSeul,
  ucSignatureCrlHorsLigne,
  ucSignatureCrl,
  ucSignatureCertificat,
  ucAccordCle,
  ucChiffrementDonnees,
  ucChiffrementCle,
  ucNonRepudiation,
  ucSignatureNumerique,
};
DECLARER_BORNES_ENUM(TypeUsageCle, ucChiffrementSeul, ucSignatureNumerique);
using TypeUsagesCle = TSet<TypeUsageCle>;

// The padding of Chiffrer/Dechiffrer (BCRYPT_PAD_PKCS1, BCRYPT_PAD_OAEP with its hash).
using TypeRembourrage = certstore::TRembourrage;

// Name text kinds of GetNomEmetteur/GetNomSujet (CERT_SIMPLE_NAME_STR, CERT_OID_NAME_STR,
// CERT_X500_NAME_STR).
using certstore::CERT_OID_NAME_STR;
using certstore::CERT_SIMPLE_NAME_STR;
using certstore::CERT_X500_NAME_STR;

using PCCERT_CONTEXT = certstore::PContexteCertificat;

struct ICertificat : IInterface {
  DECLARE_IID(IInterface, "{3E0C5B7A-41D2-4F6B-9A51-7C2E8D4F1B63}");
  virtual QString GetNomEmetteur(DWORD ATypeChaine) = 0;
  virtual QString GetNomSujet(DWORD ATypeChaine) = 0;
  virtual Byte GetUsagesEtendus() = 0;
  virtual bool PossedeClePrivee() = 0;
  virtual TypeUsagesCle GetUsagesCle() = 0;
  virtual Int64 GetDebutValidite() = 0;
  virtual Int64 GetFinValidite() = 0;
  virtual void GetEmpreinteSha1(TypeEmpreinteSha1 &AEmpreinte) = 0;
  virtual QString GetNomConvivial() = 0;
  virtual PCCERT_CONTEXT GetContexte(bool ADetacher) = 0;
  virtual TBytes GetPropriete(DWORD AIdentifiant) = 0;
  virtual void SetDroitsConteneurCle(const QString &ASddl) = 0;
  virtual TBytes Signer(const TBytes &ADonnees, BCRYPT_ALG_HANDLE AAlgorithmeHachage) = 0;
  // XML signatures have no stand-in here: raises EExceptionChiffrement.
  virtual void SignerXml(void *ASignature, const void *ACanonisation,
                         const void *AMethodeSignature) = 0;
  virtual void VerifierSignature(const TBytes &ADonnees, const TBytes &ASignature,
                                 BCRYPT_ALG_HANDLE AAlgorithmeHachage) = 0;
  virtual TBytes Chiffrer(const TBytes &ADonnees, const TypeRembourrage &ARembourrage,
                          DWORD AFlags) = 0;
  virtual bool Dechiffrer(const TBytes &ADonnees, const TypeRembourrage &ARembourrage, DWORD AFlags,
                          TBytes &AClair) = 0;
  virtual bool EstEmisPar(const QString &AEmetteur, const TBytes &ANumeroSerie) = 0;
  virtual ComPtr<ICertificat> Dupliquer() = 0;
};

using TypeCertificats = QList<ComPtr<ICertificat>>;
using HCERTSTORE = certstore::PMagasin;

struct IMagasinCertificats : IInterface {
  DECLARE_IID(IInterface, "{B7D94E21-6C3A-4E85-8F0D-2A9C51E7B348}");
  virtual HCERTSTORE GetHandle() = 0;
  virtual TypeCertificats GetCertificats() = 0;
  virtual ComPtr<ICertificat> AjouterCertificat(const ComPtr<ICertificat> &ACertificat,
                                                const QString &ASddl = QString()) = 0;
  virtual void SupprimerCertificat(const ComPtr<ICertificat> &ACertificat) = 0;
  virtual ComPtr<ICertificat> ChercherParEmpreinteSha1(const TypeEmpreinteSha1 &AEmpreinte) = 0;
  virtual ComPtr<ICertificat> ChercherParSujet(const QString &ATexte) = 0;
  virtual ComPtr<ICertificat> ChercherParEmetteur(const QString &AEmetteur,
                                                  const TBytes &ANumeroSerie) = 0;
};

DECLARE_RESOURCESTRING(Certificat_RS_ClePubliqueInaccessible);
DECLARE_RESOURCESTRING(Certificat_RS_ClePriveeInaccessible);
DECLARE_RESOURCESTRING(Certificat_RS_EchecAccesMagasinSysteme_SDS);
DECLARE_RESOURCESTRING(Certificat_RS_EchecOuverturePfx_DS);

// Wraps a context; with ADupliquer the object holds its own reference, otherwise it takes over
// the one given (both share the certificate: contexts are counted).
ComPtr<ICertificat> CertificatDepuisContexte(const PCCERT_CONTEXT &AContexte, bool ADupliquer);
// The store "MY", "ROOT" or "CA" of the machine (AMachine) or of the current user.
ComPtr<IMagasinCertificats> OuvrirMagasinSysteme(const QString &ANom, bool AMachine);
// Nil without hash; else the certificate of that hash when its key usages hold all the
// required ones.
ComPtr<ICertificat> ChercherCertificatSysteme(const QString &ANomMagasin,
                                              const std::optional<TypeEmpreinteSha1> &AEmpreinte,
                                              const TypeUsagesCle &AUsagesRequis, bool AMachine);
// Imports PFX bytes into a temporary store. AGenreCle: 0 machine key set, 1 user key set,
// 2 key not persisted.
ComPtr<IMagasinCertificats> OuvrirMagasinPfx(const TBytes &APfx,
                                             const TypeMotDePasseChiffre &AMotDePasse,
                                             int AGenreCle, bool AExportable);
// Name text -> encoded X.500 name (EExceptionChiffrement when malformed), and back.
TBytes EncoderNomCertificat(const QString &ANom);
QString DecoderNomCertificat(const TBytes &ANomEncode, DWORD ATypeChaine);
