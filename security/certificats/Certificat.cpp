/*
 * Wraps the certificate contexts and stores of certstore in COM-style interfaces, and turns its
 * null or false answers into exceptions that carry the GetLastError code and its text. A store is
 * opened by name or imported from a PFX; its additions, searches and enumeration hand back
 * certificates, all built through CertificatDepuisContexte. A certificate then serves its names,
 * usages, properties and key operations from the one context it holds. That context can be
 * detached, which deletion relies on, and after that most readings raise. The free functions at
 * the end are the entry points for callers.
 */
#include "security/certificats/Certificat.h"

#include "platform/base/DateTime.h"

#include "core/objets/RestrictionsApiWindows.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "security/chiffrement/ExceptionChiffrement.h"
#include "security/chiffrement/I_DroitsWindows.h"
#include "security/chiffrement/Type_MotDePasseChiffre.h"

RESOURCESTRING(Certificat_RS_ClePubliqueInaccessible,
               u"Impossible d'accéder à la clé publique du certificat.");
RESOURCESTRING(Certificat_RS_ClePriveeInaccessible,
               u"Impossible d'accéder à la clé privée du certificat.");
RESOURCESTRING(Certificat_RS_AlgoHachageNonGere_D,
               u"L'algorithme de hachage 0x%.8x n'est pas géré par l'ancienne API cryptographque.");
// The placeholders are numbered from 0, so a translation may reorder them, but the callers must
// keep passing the code first and its text second. The code is padded to eight hexadecimal digits:
// 5 shows as 0x00000005.
RESOURCESTRING(Certificat_RS_EchecSetDroits_DS,
               u"Impossible de modifier les droits du conteneur de la clé privée du certificat "
               u"importé [0x%0:.8x] : %1:s");
RESOURCESTRING(Certificat_RS_ErreurEmpreinteSha1_DS,
               u"Erreur d'évaluation de l'empreinte numérique d'un certificat [0x%0:.8x] : %1:s");
RESOURCESTRING(Certificat_RS_EchecOuverturePfx_DS,
               u"Impossible d'ouvrir le magasin de certificats [0x%0:.8x] : %1:s");
RESOURCESTRING(
    Certificat_RS_EchecProtectionPolicy,
    u"Veuillez exécuter le fichier de registre « ProtectionPolicy » disponible par le lien "
    u"ci-dessous, "
    u"puis réessayer.<br><a href=\"https://www.velmo.fr/telechargements/ProtectionPolicy.zip\">"
    u"ProtectionPolicy.zip</a>");
RESOURCESTRING(Certificat_RS_EchecAccesMagasinSysteme_SDS,
               u"Impossible d'ouvrir le magasin de certificats \"%0:s\" [0x%1:.8x] : %2:s");
RESOURCESTRING(
    Certificat_RS_EchecAjoutCertificat_DS,
    u"Échec de l'ajout d'un certificat dans un magasin de certificats [0x%0:.8x] : %1:s");
RESOURCESTRING(
    Certificat_RS_EchecSuppressionCertificat_DS,
    u"Échec de la suppression d'un certificat d'un magasin de certificats [0x%0:.8x] : %1:s");
RESOURCESTRING(Certificat_RS_SignatureXmlNonGeree,
               u"La signature XML n'est pas disponible sur ce système.");
RESOURCESTRING(Certificat_RS_NomX500Incorrect, u"Le nom « %s » n'est pas un nom X.500 valide.");

namespace {

// Compared with the failure code of a PFX import, to add the advice about the registry file to the
// message.
constexpr DWORD SEC_E_DELEGATION_REQUIRED = 0x80090345u;

QString TexteErreur(DWORD code) {
  return certstore::MessageErreur(code);
}

// The CNG name of a hash algorithm, from its digest length (the algorithms the system hashes
// with have distinct lengths).
QString NomAlgorithme(BCRYPT_ALG_HANDLE AAlgorithme) {
  // The handle itself carries no name here, so the length in bytes decides: a 32-byte digest gives
  // "SHA256". Adding an algorithm that shares a length with one of these would make the name
  // ambiguous. Any other length raises, with the low 32 bits of the handle in the message.
  switch (LongueurEmpreinte(AAlgorithme)) {
    case 16:
      return QStringLiteral("MD5");
    case 20:
      return QStringLiteral("SHA1");
    case 32:
      return QStringLiteral("SHA256");
    case 48:
      return QStringLiteral("SHA384");
    case 64:
      return QStringLiteral("SHA512");
    default:
      throw EExceptionChiffrement(
          Format(Certificat_RS_AlgoHachageNonGere_D,
                 static_cast<uint32_t>(reinterpret_cast<uintptr_t>(AAlgorithme))));
  }
}

// One certificate seen through its context. FContexte may be null, either from construction or
// after GetContexte(true), so methods go through Contexte(), ClePrivee() or ClePublique(), or test
// it themselves, before using it.
class TCertificat : public TObjetInterfacable, public ICertificat {
  INTERFACES_OBJET(TCertificat, TObjetInterfacable, ICertificat);

 public:
  explicit TCertificat(PCCERT_CONTEXT AContexte)
      : TObjetInterfacable(true), FContexte(std::move(AContexte)) {}

  QString GetNomEmetteur(DWORD ATypeChaine) override {
    return Contexte().TexteEmetteur(ATypeChaine);
  }
  QString GetNomSujet(DWORD ATypeChaine) override { return Contexte().TexteSujet(ATypeChaine); }

  // Folds the extended usage identifiers into a bit mask; those not listed here are ignored. A
  // certificate without the list gives 0, the same as one whose list names none of the three.
  Byte GetUsagesEtendus() override {
    const std::optional<QStringList> usages = Contexte().UsagesEtendus();
    if (!usages) return 0;
    Byte r = 0;
    for (const QString &oid : *usages) {
      if (oid == QLatin1String("1.3.6.1.5.5.7.3.2")) r |= USAGE_ETENDU_AUTHENTIFICATION_CLIENT;
      if (oid == QLatin1String("1.3.6.1.5.5.7.3.1")) r |= USAGE_ETENDU_AUTHENTIFICATION_SERVEUR;
      if (oid == QLatin1String("1.3.6.1.4.1.311.20.2.2")) r |= USAGE_ETENDU_OUVERTURE_SESSION_CARTE;
    }
    return r;
  }

  bool PossedeClePrivee() override { return FContexte && FContexte->ClePrivee() != nullptr; }

  // Only the low byte of the usage bits is read, so usages coded above it are not reported. No
  // usage information at all gives the empty set.
  TypeUsagesCle GetUsagesCle() override {
    TypeUsagesCle r;
    const std::optional<uint32_t> bits = Contexte().UsagesCle();
    if (!bits) return r;
    const uint32_t octet = *bits & 0xFF;
    // The bit 0x02 appears twice on purpose of the loop below, which does not stop at the first
    // match: it sets both CRL usages. For example 0xA0 is 0x80 + 0x20 and gives
    // ucSignatureNumerique and ucChiffrementCle.
    struct {
      uint32_t bit;
      TypeUsageCle usage;
    } static constexpr table[] = {
        {0x01, TypeUsageCle::ucChiffrementSeul},    {0x02, TypeUsageCle::ucSignatureCrlHorsLigne},
        {0x02, TypeUsageCle::ucSignatureCrl},       {0x04, TypeUsageCle::ucSignatureCertificat},
        {0x08, TypeUsageCle::ucAccordCle},          {0x10, TypeUsageCle::ucChiffrementDonnees},
        {0x20, TypeUsageCle::ucChiffrementCle},     {0x40, TypeUsageCle::ucNonRepudiation},
        {0x80, TypeUsageCle::ucSignatureNumerique},
    };
    for (const auto &e : table)
      if (octet & e.bit) r.Include(e.usage);
    return r;
  }

  Int64 GetDebutValidite() override { return Validite().first; }
  Int64 GetFinValidite() override { return Validite().second; }

  void GetEmpreinteSha1(TypeEmpreinteSha1 &AEmpreinte) override {
    QByteArray valeur;
    if (!FContexte || !FContexte->Propriete(certstore::CERT_SHA1_HASH_PROP_ID, valeur)) {
      // Without a context no call was made, so GetLastError would hold an unrelated code; a fixed
      // one is used instead.
      const DWORD code = FContexte ? GetLastError() : static_cast<DWORD>(ERROR_INVALID_HANDLE);
      throw Exception(Format(Certificat_RS_ErreurEmpreinteSha1_DS, code, TexteErreur(code)));
    }
    // The destination is a fixed-size array: the length must match before the copy, which would
    // otherwise overrun it or leave part of it unset.
    if (valeur.size() != static_cast<qsizetype>(AEmpreinte.size()))
      throw Exception(LoadResString(Hachage_RS_MauvaiseTaille));
    std::copy(valeur.begin(), valeur.end(), AEmpreinte.begin());
  }

  QString GetNomConvivial() override {
    QByteArray v;
    if (!FContexte || !FContexte->Propriete(certstore::CERT_FRIENDLY_NAME_PROP_ID, v)) return {};
    // The property is UTF-16 stored as bytes, hence the halved size: 6 bytes make 3 units.
    // Terminating zeros counted in that size are then removed, so "AB" followed by a zero comes
    // out as "AB".
    QString r = QString::fromUtf16(reinterpret_cast<const char16_t *>(v.constData()), v.size() / 2);
    while (r.endsWith(QChar(0))) r.chop(1);
    return r;
  }

  // The handle is copied before the reset, so the caller still receives it when detaching. From
  // then on this object has no context: PossedeClePrivee answers false, GetNomConvivial answers
  // empty, and the readings that go through Contexte() raise.
  PCCERT_CONTEXT GetContexte(bool ADetacher) override {
    PCCERT_CONTEXT r = FContexte;
    if (ADetacher) FContexte.reset();
    return r;
  }

  TBytes GetPropriete(DWORD AIdentifiant) override {
    QByteArray v;
    if (!FContexte)
      throw Exception(MessageErreurSystemeRes(Chaine_RS_ErreurInterne, ERROR_INVALID_HANDLE,
                                              QStringLiteral("CertGetCertificateContext")));
    if (FContexte->Propriete(AIdentifiant, v)) return v;
    const DWORD code = GetLastError();
    // A property the certificate does not have is an ordinary answer, given as empty bytes; only
    // the other codes raise.
    if (code == certstore::CRYPT_E_NOT_FOUND) return {};
    throw Exception(Format(Chaine_RS_ErreurInterne, code, TexteErreur(code),
                           QStringLiteral("CertGetCertificateContext")));
  }

  void SetDroitsConteneurCle(const QString &ASddl) override {
    // Called for its check alone: it raises when there is no context or no private key, which is
    // what allows FContexte to be dereferenced below without a test.
    ClePrivee();
    // The key's container is its file in the store: the descriptor's meaning on Linux is a set
    // of permission bits.
    ComPtr<IDroitsWindows> droits = CreerDroitsWindows(ASddl, false);
    if (!FContexte->DefinirDroitsCle(
            ModePosixDescripteurSecurite(droits->GetDescripteurSecurite()))) {
      const DWORD code = GetLastError();
      throw Exception(Format(Certificat_RS_EchecSetDroits_DS, code, TexteErreur(code)));
    }
  }

  // The key is obtained first, so a certificate without one raises before anything is hashed. The
  // name and the digest must come from the same algorithm handle, since the signature is made over
  // the digest under that name.
  TBytes Signer(const TBytes &ADonnees, BCRYPT_ALG_HANDLE AAlgorithmeHachage) override {
    certstore::TCleNative *cle = ClePrivee();
    const QString nom = NomAlgorithme(AAlgorithmeHachage);
    const QByteArray empreinte = CalculerEmpreinte(AAlgorithmeHachage, ADonnees);
    QByteArray signature;
    if (!certstore::SignerEmpreinte(cle, empreinte, nom, signature))
      throw ExceptionEchecChiffrement();
    return signature;
  }

  // Always raises: for the inaccessible key when there is none, otherwise because XML signatures
  // are not available.
  void SignerXml(void *, const void *, const void *) override {
    ClePrivee();
    throw EExceptionChiffrement(LoadResString(Certificat_RS_SignatureXmlNonGeree));
  }

  // Returning normally means that the signature matches; a mismatch is reported by the exception,
  // not by a result.
  void VerifierSignature(const TBytes &ADonnees, const TBytes &ASignature,
                         BCRYPT_ALG_HANDLE AAlgorithmeHachage) override {
    certstore::TCleNative *cle = ClePublique();
    const QString nom = NomAlgorithme(AAlgorithmeHachage);
    const QByteArray empreinte = CalculerEmpreinte(AAlgorithmeHachage, ADonnees);
    if (!certstore::VerifierEmpreinte(cle, empreinte, nom, ASignature))
      throw ExceptionEchecChiffrement();
  }

  TBytes Chiffrer(const TBytes &ADonnees, const TypeRembourrage &ARembourrage, DWORD) override {
    QByteArray r;
    if (!certstore::ChiffrerClePublique(ClePublique(), ADonnees, ARembourrage, r))
      throw ExceptionEchecChiffrement();
    return r;
  }

  // Unlike Chiffrer, a failed operation is returned as false rather than raised. A missing private
  // key still raises, from ClePrivee().
  bool Dechiffrer(const TBytes &ADonnees, const TypeRembourrage &ARembourrage, DWORD,
                  TBytes &AClair) override {
    return certstore::DechiffrerClePrivee(ClePrivee(), ADonnees, ARembourrage, AClair);
  }

  bool EstEmisPar(const QString &AEmetteur, const TBytes &ANumeroSerie) override {
    // A certificate whose context was detached raises, as every other reading does.
    const certstore::TContexteCertificat &c = Contexte();
    if (!SerieCorrespond(c, ANumeroSerie)) return false;
    // The issuer is compared with the certificate's own encoded name, not with a text made
    // from it: a name text does not always encode back (a value the attribute's type limits
    // refuse), and a failed conversion must never pass for a name.
    const QByteArray a = certstore::TexteVersNom(AEmetteur);
    return !a.isEmpty() && certstore::NomsEgaux(a, c.EmetteurEncode());
  }

  // The new object receives the same context in a handle of its own, so detaching one of the two
  // does not empty the other. A detached certificate is duplicated without raising, into one that
  // has no context either.
  ComPtr<ICertificat> Dupliquer() override { return CertificatDepuisContexte(FContexte, true); }

  // A serial given shorter than the certificate's is completed with zero bytes at its most
  // significant end (CryptoAPI order: least significant first); a longer one never matches.
  static bool SerieCorrespond(const certstore::TContexteCertificat &c, const TBytes &ANumeroSerie) {
    const QByteArray serie = certstore::NumeroSerie(c);
    // Must come before the copy, which would otherwise write past the end of the completed buffer.
    if (ANumeroSerie.size() > serie.size()) return false;
    // With a certificate serial of 0A 0B 00, the serial 0A 0B is completed to 0A 0B 00 and
    // matches, while 0B 0A is completed to 0B 0A 00 and does not. An empty serial matches only one
    // made of zeros.
    QByteArray complete(serie.size(), '\0');
    std::copy(ANumeroSerie.begin(), ANumeroSerie.end(), complete.begin());
    return complete == serie;
  }

 private:
  // The common gate of the readings that need a context: it raises the invalid handle error
  // instead of letting a null one be dereferenced.
  const certstore::TContexteCertificat &Contexte() const {
    if (!FContexte)
      throw Exception(MessageErreurSystemeRes(Chaine_RS_ErreurInterne, ERROR_INVALID_HANDLE,
                                              QStringLiteral("TCertificat")));
    return *FContexte;
  }
  std::pair<Int64, Int64> Validite() const {
    int64_t debut = 0, fin = 0;
    if (!Contexte().Validite(debut, fin)) {
      const DWORD code = GetLastError();
      throw Exception(Format(Chaine_RS_ErreurInterne, code, TexteErreur(code),
                             QStringLiteral("CertGetCertificateContext")));
    }
    return {debut, fin};
  }
  // A missing context and a missing key raise the same error. The callers use the pointer for the
  // length of one operation and do not free it.
  certstore::TCleNative *ClePrivee() {
    certstore::TCleNative *k = FContexte ? FContexte->ClePrivee() : nullptr;
    if (!k) throw EExceptionChiffrement(LoadResString(Certificat_RS_ClePriveeInaccessible));
    return k;
  }
  certstore::TCleNative *ClePublique() {
    certstore::TCleNative *k = FContexte ? FContexte->ClePublique() : nullptr;
    if (!k) throw EExceptionChiffrement(LoadResString(Certificat_RS_ClePubliqueInaccessible));
    return k;
  }

  PCCERT_CONTEXT FContexte;
};

// A certificate store. FHandle is dereferenced without a test, so it must not be null: both
// functions that create this object raise first when opening or importing fails.
class TMagasinCertificats : public TObjetInterfacable, public IMagasinCertificats {
  INTERFACES_OBJET(TMagasinCertificats, TObjetInterfacable, IMagasinCertificats);

 public:
  explicit TMagasinCertificats(HCERTSTORE AHandle)
      : TObjetInterfacable(true), FHandle(std::move(AHandle)) {}

  HCERTSTORE GetHandle() override { return FHandle; }

  TypeCertificats GetCertificats() override {
    TypeCertificats r;
    for (const auto &c : FHandle->Enumerer()) r << CertificatDepuisContexte(c, false);
    return r;
  }

  ComPtr<ICertificat> AjouterCertificat(const ComPtr<ICertificat> &ACertificat,
                                        const QString &ASddl) override {
    // The caller's certificate keeps its context, and the object returned wraps the stored one. A
    // matching certificate already in the store is replaced.
    PCCERT_CONTEXT stocke = FHandle->Ajouter(ACertificat->GetContexte(false),
                                             certstore::CERT_STORE_ADD_REPLACE_EXISTING);
    if (!stocke) {
      const DWORD code = GetLastError();
      throw Exception(Format(Certificat_RS_EchecAjoutCertificat_DS, code, TexteErreur(code)));
    }
    ComPtr<ICertificat> r = CertificatDepuisContexte(stocke, false);
    // The rights are set on the stored certificate's key, once it is in the store: an exception
    // raised here therefore comes after the addition. An empty descriptor or a certificate without
    // a private key skips the step.
    if (!ASddl.isEmpty() && r->PossedeClePrivee()) r->SetDroitsConteneurCle(ASddl);
    return r;
  }

  void SupprimerCertificat(const ComPtr<ICertificat> &ACertificat) override {
    // The context is detached first: the deletion ends it, and the object must not use it
    // afterwards.
    PCCERT_CONTEXT c = ACertificat->GetContexte(true);
    // The context's own store is preferred, so a certificate found in another store is deleted
    // from there; this store serves only when the context names none.
    std::shared_ptr<certstore::TMagasinInterne> magasin = c ? c->Magasin() : nullptr;
    if (!magasin) magasin = FHandle;
    if (!c || !magasin->Supprimer(c)) {
      // A null context means that Supprimer was not called and set no error, hence the fixed code.
      const DWORD code = c ? GetLastError() : static_cast<DWORD>(ERROR_INVALID_PARAMETER);
      throw Exception(Format(Certificat_RS_EchecSuppressionCertificat_DS, code, TexteErreur(code)));
    }
  }

  ComPtr<ICertificat> ChercherParEmpreinteSha1(const TypeEmpreinteSha1 &AEmpreinte) override {
    const QByteArray h(reinterpret_cast<const char *>(AEmpreinte.data()),
                       static_cast<qsizetype>(AEmpreinte.size()));
    PCCERT_CONTEXT c = FHandle->ChercherParEmpreinte(h);
    return c ? CertificatDepuisContexte(c, false) : nullptr;
  }

  ComPtr<ICertificat> ChercherParSujet(const QString &ATexte) override {
    PCCERT_CONTEXT c = FHandle->ChercherParSujet(ATexte);
    return c ? CertificatDepuisContexte(c, false) : nullptr;
  }

  // The issuer text is encoded once and the store compares names; several certificates may share
  // an issuer, so the serial picks the first that matches. A text that cannot be encoded finds
  // nothing rather than raising, unlike in EncoderNomCertificat.
  ComPtr<ICertificat> ChercherParEmetteur(const QString &AEmetteur,
                                          const TBytes &ANumeroSerie) override {
    const QByteArray nom = certstore::TexteVersNom(AEmetteur);
    if (nom.isEmpty()) return nullptr;
    for (const auto &c : FHandle->ChercherParEmetteur(nom))
      if (TCertificat::SerieCorrespond(*c, ANumeroSerie)) return CertificatDepuisContexte(c, false);
    return nullptr;
  }

 private:
  HCERTSTORE FHandle;
};

}  // namespace

// The second argument is ignored: true and false give the same object.
ComPtr<ICertificat> CertificatDepuisContexte(const PCCERT_CONTEXT &AContexte, bool) {
  return CreerInterface<ICertificat, TCertificat>(AContexte);
}

ComPtr<IMagasinCertificats> OuvrirMagasinSysteme(const QString &ANom, bool AMachine) {
  HCERTSTORE h = certstore::TMagasinInterne::OuvrirSysteme(ANom, AMachine);
  if (!h) {
    const DWORD code = GetLastError();
    throw Exception(
        Format(Certificat_RS_EchecAccesMagasinSysteme_SDS, ANom, code, TexteErreur(code)));
  }
  return CreerInterface<IMagasinCertificats, TMagasinCertificats>(h);
}

ComPtr<ICertificat> ChercherCertificatSysteme(const QString &ANomMagasin,
                                              const std::optional<TypeEmpreinteSha1> &AEmpreinte,
                                              const TypeUsagesCle &AUsagesRequis, bool AMachine) {
  if (!AEmpreinte) return nullptr;
  ComPtr<ICertificat> c =
      OuvrirMagasinSysteme(ANomMagasin, AMachine)->ChercherParEmpreinteSha1(*AEmpreinte);
  // Set inclusion: every required usage must be among the certificate's. With usages from 0xA0,
  // requiring ucChiffrementCle passes and requiring ucNonRepudiation gives null. An empty
  // requirement accepts any certificate, while one without usage information fails any other
  // requirement.
  if (c && !(AUsagesRequis <= c->GetUsagesCle())) return nullptr;
  return c;
}

ComPtr<IMagasinCertificats> OuvrirMagasinPfx(const TBytes &APfx,
                                             const TypeMotDePasseChiffre &AMotDePasse,
                                             int AGenreCle, bool AExportable) {
  const TypeRestrictionsApiWindows &r = RestrictionsApiWindows();
  DWORD drapeaux = 0;
  // Both import options are left out on systems whose restrictions say they are not supported when
  // opening a PFX.
  if (!r.SansSupportPropEtenduesOuverturePfx)
    drapeaux |= certstore::PKCS12_INCLUDE_EXTENDED_PROPERTIES;
  if (!r.SansSupportCngOuverturePfx) drapeaux |= certstore::PKCS12_ALWAYS_CNG_KSP;
  if (AExportable) drapeaux |= certstore::CRYPT_EXPORTABLE;
  // Where the private keys go: 0 for the machine's key set, 1 for the user's, 2 for keys that are
  // not persisted. Any other value adds no flag and leaves the choice to the import.
  switch (AGenreCle) {
    case 0:
      drapeaux |= certstore::CRYPT_MACHINE_KEYSET;
      break;
    case 1:
      drapeaux |= certstore::CRYPT_USER_KEYSET;
      break;
    case 2:
      // Not persisting the keys goes with the CNG option above: where that is unsupported, the
      // user's key set is used instead, so the keys are then stored.
      drapeaux |= r.SansSupportCngOuverturePfx ? certstore::CRYPT_USER_KEYSET
                                               : certstore::PKCS12_NO_PERSIST_KEY;
      break;
    default:
      break;
  }
  // Declared outside the block so that the store outlives the clear text.
  HCERTSTORE h;
  {
    // The clear password lives only for the call.
    const QString clair = AMotDePasse.GetEnClair();
    h = certstore::TMagasinInterne::ImporterPfx(APfx, clair, drapeaux);
  }
  if (!h) {
    const DWORD code = GetLastError();
    QString message = Format(Certificat_RS_EchecOuverturePfx_DS, code, TexteErreur(code));
    if (code == SEC_E_DELEGATION_REQUIRED)
      message += u'\n' + LoadResString(Certificat_RS_EchecProtectionPolicy);
    throw Exception(message);
  }
  return CreerInterface<IMagasinCertificats, TMagasinCertificats>(h);
}

TBytes EncoderNomCertificat(const QString &ANom) {
  const QByteArray r = certstore::TexteVersNom(ANom);
  // An empty encoding is how the conversion reports failure; raising here keeps it from being used
  // as a name.
  if (r.isEmpty()) throw EExceptionChiffrement(Format(Certificat_RS_NomX500Incorrect, ANom));
  return r;
}

QString DecoderNomCertificat(const TBytes &ANomEncode, DWORD ATypeChaine) {
  return certstore::NomVersTexte(ANomEncode, ATypeChaine);
}
