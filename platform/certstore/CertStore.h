// Certificate stores of our own, standing in for the Windows system stores: per-user and
// per-machine stores "MY", "ROOT" and "CA" kept as files (certificates in DER, private keys
// beside them readable only by their owner, an index that keeps the store's order, a file lock
// shared by every process), temporary in-memory stores (PFX import), certificate contexts with
// their properties and lazily loaded private keys, X.500 name texts and the chain engine.
//
// Roots: the user's stores live under $VELMO_CERTSTORE_USER_DIR, else
// $XDG_DATA_HOME/velmo/certstore (~/.local/share/velmo/certstore); the machine's under
// $VELMO_CERTSTORE_MACHINE_DIR, else $VELMO_MACHINE_ROOT/var/lib/velmo/certstore, else
// /var/lib/velmo/certstore. The machine "ROOT" store also holds, after its own certificates and
// read-only, the system CA bundle ($VELMO_CERTSTORE_SYSTEM_BUNDLE, else
// /etc/ssl/certs/ca-certificates.crt; an empty value turns it off).
//
// Failures return null/false and leave the Windows-style code in GetLastError().
//
// The certificate and key objects of the library behind the stand-in are opaque handles here
// (TCertificatNatif, TCleNative); the platform code that speaks that library converts them with
// platform/certstore/CertStoreOpenSsl.h. Nothing above platform/ sees the library.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/base/AnalyseThreads.h"
#include "platform/base/Types.h"

namespace certstore {

// Opaque handles: one certificate, one key (public, or private with its public part).
struct TCertificatNatif;
struct TCleNative;

// Context properties (CryptoAPI numbers).
constexpr DWORD CERT_KEY_PROV_INFO_PROP_ID = 2;
constexpr DWORD CERT_SHA1_HASH_PROP_ID = 3;
constexpr DWORD CERT_FRIENDLY_NAME_PROP_ID = 11;
// Name text kinds.
constexpr DWORD CERT_SIMPLE_NAME_STR = 1;
constexpr DWORD CERT_OID_NAME_STR = 2;
constexpr DWORD CERT_X500_NAME_STR = 3;
// Add modes.
constexpr DWORD CERT_STORE_ADD_NEW = 1;
constexpr DWORD CERT_STORE_ADD_USE_EXISTING = 2;
constexpr DWORD CERT_STORE_ADD_REPLACE_EXISTING = 3;
constexpr DWORD CERT_STORE_ADD_ALWAYS = 4;
// PFX import flags.
constexpr DWORD CRYPT_EXPORTABLE = 0x1;
constexpr DWORD PKCS12_INCLUDE_EXTENDED_PROPERTIES = 0x10;
constexpr DWORD CRYPT_MACHINE_KEYSET = 0x20;
constexpr DWORD PKCS12_ALWAYS_CNG_KSP = 0x200;
constexpr DWORD CRYPT_USER_KEYSET = 0x1000;
constexpr DWORD PKCS12_NO_PERSIST_KEY = 0x8000;

// Error codes (as HRESULT bit patterns).
constexpr DWORD CRYPT_E_NOT_FOUND = 0x80092004u;
constexpr DWORD CRYPT_E_EXISTS = 0x80092005u;
constexpr DWORD CRYPT_E_BAD_ENCODE = 0x80092002u;
constexpr DWORD CRYPT_E_NO_KEY_PROPERTY = 0x8009200Bu;
constexpr DWORD CRYPT_E_INVALID_X500_STRING = 0x80092023u;
constexpr DWORD NTE_BAD_KEYSET = 0x80090016u;
constexpr DWORD NTE_BAD_DATA = 0x80090005u;
constexpr DWORD NTE_BAD_SIGNATURE = 0x80090006u;
constexpr DWORD HRESULT_INVALID_PASSWORD = 0x80070056u;
constexpr DWORD CERT_E_EXPIRED = 0x800B0101u;
constexpr DWORD CERT_E_UNTRUSTEDROOT = 0x800B0109u;
constexpr DWORD CERT_E_CHAINING = 0x800B010Au;
constexpr DWORD CERT_E_CN_NO_MATCH = 0x800B010Fu;
constexpr DWORD CERT_E_WRONG_USAGE = 0x800B0110u;
constexpr DWORD TRUST_E_CERT_SIGNATURE = 0x80096004u;
constexpr DWORD TRUST_E_BASIC_CONSTRAINTS = 0x80096019u;
constexpr DWORD E_OUTOFMEMORY = 0x8007000Eu;

// The French text of the codes above and of the TLS statuses, else SysErrorMessage's.
QString MessageErreur(DWORD code);

class TMagasinInterne;

// One certificate with its properties and, when it has one, its private key.
class TContexteCertificat {
 public:
  ~TContexteCertificat();
  TContexteCertificat(const TContexteCertificat &) = delete;
  TContexteCertificat &operator=(const TContexteCertificat &) = delete;

  // A context of no store, from DER or PEM bytes (null and CRYPT_E_BAD_ENCODE when malformed).
  [[nodiscard]] static std::shared_ptr<TContexteCertificat> Creer(const QByteArray &derOuPem);
  // A context of no store over a certificate and its key (either may be shared: both are
  // counted, the context takes a reference of its own). Null when the certificate is null.
  [[nodiscard]] static std::shared_ptr<TContexteCertificat> Creer(TCertificatNatif *cert,
                                                                  TCleNative *cle);

  TCertificatNatif *Certificat() const { return cert_.get(); }
  const QByteArray &Der() const { return der_; }
  QByteArray EmpreinteSha1() const;

  // Issuer and subject: encoded, and as text (see NomVersTexte).
  QByteArray EmetteurEncode() const;
  QByteArray SujetEncode() const;
  QString TexteEmetteur(DWORD typeTexte) const;
  QString TexteSujet(DWORD typeTexte) const;
  // The object identifiers of the extended-key-usage extension, in its order; nothing when the
  // certificate has no such extension (which allows every usage).
  std::optional<QStringList> UsagesEtendus() const;
  // The key-usage bits of the first octet (0x80 digital signature ... 0x01 encipher only);
  // nothing when the certificate has no key-usage extension.
  std::optional<uint32_t> UsagesCle() const;
  // The validity period in milliseconds since 1601-01-01 UTC. False (and CRYPT_E_BAD_ENCODE)
  // when the certificate's time cannot be read.
  [[nodiscard]] bool Validite(int64_t &debutMs1601, int64_t &finMs1601) const;
  // The public key (owned by the certificate); null and CRYPT_E_NO_KEY_PROPERTY when it cannot
  // be decoded.
  TCleNative *ClePublique() const;

  // Any property; false (and CRYPT_E_NOT_FOUND) when absent. The SHA-1 hash is always there.
  [[nodiscard]] bool Propriete(DWORD id, QByteArray &valeur) const;
  void SetPropriete(DWORD id, const QByteArray &valeur);

  // The private key, loaded on first use from the store that holds it (null when none or
  // unreadable; GetLastError tells which). The returned key stays owned by the context.
  TCleNative *ClePrivee() const;
  bool ClePriveeExportable() const { return exportable_; }
  // False for a key imported with PKCS12_NO_PERSIST_KEY: it lives in memory only and is not
  // written when the certificate is added to a persisted store.
  bool ClePersistante() const { return persistante_; }
  // Replaces or removes the private key (written to the store when the context is stored).
  void SetClePrivee(TCleNative *cle, bool exportable);

  // Gives the key file of a persisted store the read and write permission bits (the owner's
  // are always kept); a key in memory has no file and nothing to change. False with the error of
  // chmod in GetLastError().
  [[nodiscard]] bool DefinirDroitsCle(uint32_t modePosix) const;

  // The store the context comes from (null for a context of no store).
  std::shared_ptr<TMagasinInterne> Magasin() const { return magasin_.lock(); }

 private:
  friend class TMagasinInterne;
  TContexteCertificat() = default;

  struct TLiberateurCertificat {
    void operator()(TCertificatNatif *c) const noexcept;
  };
  struct TLiberateurCle {
    void operator()(TCleNative *k) const noexcept;
  };

  std::unique_ptr<TCertificatNatif, TLiberateurCertificat> cert_;
  QByteArray der_;
  std::map<DWORD, QByteArray> proprietes_;
  mutable TMutex verrouCle_;
  mutable std::unique_ptr<TCleNative, TLiberateurCle> cle_;
  mutable bool cleChargee_ = false;
  QString fichierCle_;  // key of a persisted store, loaded lazily
  bool exportable_ = false;
  bool persistante_ = true;
  std::weak_ptr<TMagasinInterne> magasin_;
};

using PContexteCertificat = std::shared_ptr<TContexteCertificat>;

// One open store.
class TMagasinInterne : public std::enable_shared_from_this<TMagasinInterne> {
 public:
  ~TMagasinInterne();

  // The named stores "MY", "ROOT" and "CA" of the user or of the machine (created on first
  // use; one whose folder cannot be created opens empty and refuses writes); another name
  // gives null and ERROR_FILE_NOT_FOUND.
  [[nodiscard]] static std::shared_ptr<TMagasinInterne> OuvrirSysteme(const QString &nom,
                                                                      bool machine);
  // A temporary store in memory.
  static std::shared_ptr<TMagasinInterne> CreerMemoire();
  // Imports PFX bytes (password as UTF-8 text) into a temporary store: the certificates in the
  // file's order, the private key on the certificate it belongs to. Older files (RC2, 3DES)
  // import too. Null on failure (HRESULT_INVALID_PASSWORD for a wrong password).
  [[nodiscard]] static std::shared_ptr<TMagasinInterne> ImporterPfx(const QByteArray &pfx,
                                                                    const QString &motDePasse,
                                                                    DWORD drapeaux);

  QString Nom() const { return nom_; }
  bool EstMachine() const { return machine_; }
  bool EstPersistant() const { return !dossier_.isEmpty(); }
  QString Dossier() const { return dossier_; }

  // Every certificate in store order, each a context of this store.
  std::vector<PContexteCertificat> Enumerer() const;
  // The same without the system CA bundle that the machine's "ROOT" store lists after its own
  // certificates: for a reader that holds that file's certificates already.
  std::vector<PContexteCertificat> EnumererPropres() const;
  // Adds a copy of the context (with its properties and key); returns the stored context.
  [[nodiscard]] PContexteCertificat Ajouter(const PContexteCertificat &contexte, DWORD mode);
  // Deletes the certificate (matched by its hash) from this store.
  [[nodiscard]] bool Supprimer(const PContexteCertificat &contexte);

  PContexteCertificat ChercherParEmpreinte(const QByteArray &sha1) const;
  // First certificate whose subject (X.500 text) contains the text, case-insensitive.
  PContexteCertificat ChercherParSujet(const QString &texte) const;
  // Every certificate whose issuer is the given encoded name (compared in canonical form, so
  // string types and case of the encoding do not matter).
  std::vector<PContexteCertificat> ChercherParEmetteur(const QByteArray &nomEncode) const;

 private:
  TMagasinInterne() = default;
  struct TEntree;
  std::vector<PContexteCertificat> Enumerer(bool avecBundle) const;
  bool Charger(std::vector<TEntree> &entrees, bool avecBundle) const;
  PContexteCertificat ContexteDepuisEntree(const TEntree &e) const;
  int VerrouFichier(bool exclusif) const;

  QString nom_;
  bool machine_ = false;
  QString dossier_;  // empty: in memory
  mutable TMutex verrou_;
  std::vector<PContexteCertificat> memoire_;
};

using PMagasin = std::shared_ptr<TMagasinInterne>;

// The roots of the stores (see the top of this file).
QString RacineUtilisateur();
QString RacineMachine();
// The system CA bundle that the machine's "ROOT" store lists after its own certificates; empty
// when turned off.
QString CheminBundleSysteme();

// Name texts: encoded X.500 name -> text, and text -> encoded name (the parser accepts the
// X.500 keys CN, E, O, OU, L, S, ST, C, STREET, T, G, I, SN, DC, SERIALNUMBER and dotted OIDs,
// separated by "," or ";", values optionally in double quotes).
// Empty (and CRYPT_E_BAD_ENCODE) when the bytes are not an encoded name.
QString NomVersTexte(const QByteArray &nomEncode, DWORD typeTexte);
// Empty (and CRYPT_E_INVALID_X500_STRING) when the text is malformed.
[[nodiscard]] QByteArray TexteVersNom(const QString &texte);
// Compares two encoded names in canonical form.
bool NomsEgaux(const QByteArray &a, const QByteArray &b);
// The values of the e-mail attributes (E, 1.2.840.113549.1.9.1) of an encoded name, in its
// order; empty when it has none or the bytes are not a name.
QStringList AdressesEmailNom(const QByteArray &nomEncode);

// The serial in CryptoAPI order (least significant byte first).
QByteArray NumeroSerie(const TContexteCertificat &c);

// Chain engine. The user engine trusts the user's and the machine's "ROOT" stores and takes
// intermediates from both "CA" stores; the machine engine uses the machine's stores only.
struct TResultatChaine {
  DWORD Statut = 0;  // 0, or CERT_E_UNTRUSTEDROOT, CERT_E_EXPIRED, CERT_E_CHAINING, ...
  std::vector<PContexteCertificat> Elements;  // end certificate first, as far as it was built
};
[[nodiscard]] TResultatChaine ConstruireChaine(
    const PContexteCertificat &contexte, bool machine,
    const std::vector<PContexteCertificat> &supplementaires = {}, const char *usageOid = nullptr);

// CertFindChainInStore by issuer: the first certificate of the store that has a private key,
// allows the usage (an extended-key-usage extension that lists it, or none at all) and whose
// chain, built through the "CA" and "ROOT" stores of the user and of the machine, passes
// through one of the issuers (encoded names). Null when none does.
PContexteCertificat ChercherChaineParEmetteurs(const TMagasinInterne &magasin,
                                               const QList<QByteArray> &emetteurs,
                                               const char *usageOid);

// Key operations (RSA and EC keys). The digest algorithm is named as CNG names it ("SHA1",
// "SHA256", "SHA384", "SHA512", "MD5"). Failures return false with NTE_BAD_SIGNATURE,
// NTE_BAD_DATA or NTE_BAD_KEYSET in GetLastError().
constexpr DWORD BCRYPT_PAD_NONE = 0x1;
constexpr DWORD BCRYPT_PAD_PKCS1 = 0x2;
constexpr DWORD BCRYPT_PAD_OAEP = 0x4;
struct TRembourrage {
  DWORD Mode = BCRYPT_PAD_PKCS1;
  QString AlgorithmeOaep = QStringLiteral("SHA1");
  QByteArray EtiquetteOaep;
};
[[nodiscard]] bool SignerEmpreinte(TCleNative *cle, const QByteArray &empreinte,
                                   const QString &algorithme, QByteArray &signature);
[[nodiscard]] bool VerifierEmpreinte(TCleNative *cle, const QByteArray &empreinte,
                                     const QString &algorithme, const QByteArray &signature);
[[nodiscard]] bool ChiffrerClePublique(TCleNative *cle, const QByteArray &donnees,
                                       const TRembourrage &rembourrage, QByteArray &sortie);
[[nodiscard]] bool DechiffrerClePrivee(TCleNative *cle, const QByteArray &donnees,
                                       const TRembourrage &rembourrage, QByteArray &sortie);

// Loads the legacy provider next to the default one (older PFX files); idempotent.
void ChargerFournisseurAncien();

}  // namespace certstore
