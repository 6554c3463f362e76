/*
 * Makes keys, X.509 certificates and PKCS#12 files with OpenSSL for tests. The authority's issuing
 * methods fill a TOptionsCertificat and hand it to Fabriquer together with the authority's own
 * certificate and key; a null issuer there means self-signed. The resulting TCertificat holds one
 * OpenSSL reference to the certificate and one to the key, and turns them into DER, PEM or PFX
 * bytes or files. OpenSSL failures that are checked go through Verifier and Echec and surface as
 * std::runtime_error.
 */
#include "tests/support/pki/TestPki.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>

#include <mutex>
#include <stdexcept>

#include <QDir>
#include <QFile>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace testpki {
namespace {

// Reports the earliest error in OpenSSL's per-thread queue, then empties the queue so that a later
// failure does not show a leftover entry.
[[noreturn]] void Echec(const char *what) {
  char buf[256];
  ERR_error_string_n(ERR_get_error(), buf, sizeof buf);
  ERR_clear_error();
  throw std::runtime_error(std::string("testpki: ") + what + ": " + buf);
}

void Verifier(bool ok, const char *what) {
  if (!ok) Echec(what);
}

// The caller owns the returned key. Any type other than Rsa2048 gives a P-256 key.
EVP_PKEY *NouvelleCle(TTypeCle type) {
  EVP_PKEY *k = type == TTypeCle::Rsa2048 ? EVP_RSA_gen(2048) : EVP_EC_gen("P-256");
  Verifier(k != nullptr, "key generation");
  return k;
}

// Takes over the memory BIO and frees it. The bytes are copied first because data points into the
// BIO's own buffer.
QByteArray Bio(BIO *b) {
  char *data = nullptr;
  const long n = BIO_get_mem_data(b, &data);
  QByteArray r(data, static_cast<int>(n));
  BIO_free(b);
  return r;
}

// "CN=a, O=b, E=c@d" -> X509_NAME, items in the order given.
X509_NAME *NomDepuisTexte(const QString &texte) {
  X509_NAME *nom = X509_NAME_new();
  // The separator is a comma and a space, with no escaping: "CN=a,O=b" is one item whose value is
  // "a,O=b", and a value cannot itself contain ", ".
  const QStringList items = texte.split(QStringLiteral(", "), Qt::SkipEmptyParts);
  for (const QString &item : items) {
    const int eq = item.indexOf(u'=');
    // Refuses both a missing "=" (-1) and an empty attribute name (0). Only the first "=" splits,
    // so the value may contain others.
    if (eq <= 0) throw std::runtime_error("testpki: malformed name item: " + item.toStdString());
    QString champ = item.left(eq).trimmed();
    const QByteArray valeur = item.mid(eq + 1).toUtf8();
    // OpenSSL looks attributes up by its own names, which are emailAddress and ST for these two.
    if (champ == QLatin1String("E")) champ = QStringLiteral("emailAddress");
    if (champ == QLatin1String("S")) champ = QStringLiteral("ST");
    const auto *octets = reinterpret_cast<const unsigned char *>(valeur.constData());
    if (valeur.startsWith('#')) {
      // "#" and hexadecimal: the value's encoding as it is, whatever its type.
      const QByteArray der = QByteArray::fromHex(valeur.mid(1));
      // d2i moves the pointer it is given, hence a separate variable. For example "#0C0161" is tag
      // 0C (UTF8String), length 1, byte 61, so the value is "a".
      const auto *p = reinterpret_cast<const unsigned char *>(der.constData());
      ASN1_STRING *brute = d2i_ASN1_PRINTABLE(nullptr, &p, der.size());
      Verifier(brute != nullptr, "name item in hexadecimal");
      // Passing the decoded string's own type, not an MBSTRING one, keeps type and bytes
      // unchanged. The result is kept in a bool so that brute is freed before Verifier can throw.
      const bool ajoute = X509_NAME_add_entry_by_txt(
                              nom, champ.toLatin1().constData(), ASN1_STRING_type(brute),
                              ASN1_STRING_get0_data(brute), ASN1_STRING_length(brute), -1, 0) == 1;
      ASN1_STRING_free(brute);
      Verifier(ajoute, "name item in hexadecimal");
      continue;
    }
    // MBSTRING_UTF8 lets OpenSSL choose the string type and apply the attribute's size limits.
    // Position -1 with set 0 appends each item as a separate RDN, which keeps the order of the
    // text.
    if (X509_NAME_add_entry_by_txt(nom, champ.toLatin1().constData(), MBSTRING_UTF8, octets,
                                   valeur.size(), -1, 0) != 1) {
      // Outside OpenSSL's limits for the attribute (an empty value, a country that is not two
      // letters): written as such issuers write it, a string of the attribute's usual type.
      ERR_clear_error();
      // "C=FRA", for instance, fails the two-letter limit above and is written here as a
      // PrintableString; an explicit type skips the limits.
      const int type = champ == QLatin1String("C") ? V_ASN1_PRINTABLESTRING : V_ASN1_UTF8STRING;
      Verifier(X509_NAME_add_entry_by_txt(nom, champ.toLatin1().constData(), type, octets,
                                          valeur.size(), -1, 0) == 1,
               "name item");
    }
  }
  return nom;
}

// The context gives OpenSSL the subject and issuer certificates, from which values such as "hash"
// and "keyid:always" are computed, so what they read must be set before the call. X509_add_ext
// stores a copy, so ext is freed here.
void AjouterExtension(X509 *cert, X509 *emetteur, int nid, const char *valeur) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, emetteur, cert, nullptr, nullptr, 0);
  X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valeur);
  Verifier(ext != nullptr, "extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// Builds the text OpenSSL's extension parser expects: 0xA0 gives
// "critical,digitalSignature,keyEncipherment". Zero would leave an empty list after "critical,",
// so Fabriquer calls this only for non-zero bits.
QString TexteUsagesCle(uint32_t bits) {
  QStringList l;
  if (bits & kuSignatureNumerique) l << QStringLiteral("digitalSignature");
  if (bits & kuNonRepudiation) l << QStringLiteral("nonRepudiation");
  if (bits & kuChiffrementCle) l << QStringLiteral("keyEncipherment");
  if (bits & kuChiffrementDonnees) l << QStringLiteral("dataEncipherment");
  if (bits & kuAccordCle) l << QStringLiteral("keyAgreement");
  if (bits & kuSignatureCertificat) l << QStringLiteral("keyCertSign");
  if (bits & kuSignatureCrl) l << QStringLiteral("cRLSign");
  if (bits & kuChiffrementSeul) l << QStringLiteral("encipherOnly");
  return QStringLiteral("critical,") + l.join(u',');
}

// Signs with the issuer's key; a self-signed certificate passes itself (cert, cle) as issuer.
TCertificat Fabriquer(const TOptionsCertificat &o, X509 *emetteurCert, EVP_PKEY *emetteurCle) {
  EVP_PKEY *cle = NouvelleCle(o.TypeCle);
  X509 *cert = X509_new();
  // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert, 2);

  ASN1_INTEGER *serie = nullptr;
  if (o.NumeroSerie.isEmpty()) {
    unsigned char octets[16];
    RAND_bytes(octets, sizeof octets);
    // Keeps the first byte between 0x10 and 0x7F, so the number is positive and its encoding stays
    // exactly 16 bytes long. For example 0x80 becomes 0x00, then 0x10; 0xE3 becomes 0x63, then
    // 0x73.
    octets[0] &= 0x7F;
    octets[0] |= 0x10;
    BIGNUM *bn = BN_bin2bn(octets, sizeof octets, nullptr);
    serie = BN_to_ASN1_INTEGER(bn, nullptr);
    BN_free(bn);
  } else {
    // The bytes are read as an unsigned number: leading zeros disappear (00 01 is serial 1) and a
    // first byte of 0x80 or more still gives a positive serial.
    BIGNUM *bn = BN_bin2bn(reinterpret_cast<const unsigned char *>(o.NumeroSerie.constData()),
                           o.NumeroSerie.size(), nullptr);
    serie = BN_to_ASN1_INTEGER(bn, nullptr);
    BN_free(bn);
  }
  X509_set_serialNumber(cert, serie);
  ASN1_INTEGER_free(serie);

  // The getm accessors return the certificate's own time fields, which are changed in place to now
  // plus the offset.
  X509_gmtime_adj(X509_getm_notBefore(cert), static_cast<long>(o.DebutSecondes));
  X509_gmtime_adj(X509_getm_notAfter(cert), static_cast<long>(o.FinSecondes));
  X509_NAME *sujet = NomDepuisTexte(o.Sujet);
  X509_set_subject_name(cert, sujet);
  X509_NAME_free(sujet);
  // A self-signed certificate copies its issuer name from its own subject, so the subject has to
  // be set before this point.
  X509 *emetteur = emetteurCert ? emetteurCert : cert;
  X509_set_issuer_name(cert, X509_get_subject_name(emetteur));
  // Must come before the extensions, because the subject key identifier is a hash of this public
  // key. The certificate takes its own reference; cle still belongs to this function.
  X509_set_pubkey(cert, cle);

  if (o.Autorite) {
    AjouterExtension(cert, emetteur, NID_basic_constraints, "critical,CA:TRUE");
  } else {
    AjouterExtension(cert, emetteur, NID_basic_constraints, "critical,CA:FALSE");
  }
  AjouterExtension(cert, emetteur, NID_subject_key_identifier, "hash");
  // "always" makes it an error if the issuer has no subject key identifier to copy. Issuers made
  // by this function have one; a loaded authority needs one too.
  if (emetteurCert) AjouterExtension(cert, emetteur, NID_authority_key_identifier, "keyid:always");
  if (o.UsagesCle)
    AjouterExtension(cert, emetteur, NID_key_usage,
                     TexteUsagesCle(o.UsagesCle).toLatin1().constData());
  // The extension is left out when neither usage is asked for, and SansUsagesEtendus overrides
  // both flags.
  if (!o.SansUsagesEtendus && (o.UsageServeur || o.UsageClient)) {
    QStringList eku;
    if (o.UsageServeur) eku << QStringLiteral("serverAuth");
    if (o.UsageClient) eku << QStringLiteral("clientAuth");
    AjouterExtension(cert, emetteur, NID_ext_key_usage, eku.join(u',').toLatin1().constData());
  }
  QStringList san;
  for (const QString &d : o.NomsDns) san << QStringLiteral("DNS:") + d;
  for (const QString &ip : o.AdressesIp) san << QStringLiteral("IP:") + ip;
  if (!san.isEmpty())
    AjouterExtension(cert, emetteur, NID_subject_alt_name, san.join(u',').toLatin1().constData());

  // Signing comes last because the signature covers all the fields and extensions set above.
  // X509_sign returns the signature's length, hence the test against zero.
  Verifier(X509_sign(cert, emetteurCle ? emetteurCle : cle, EVP_sha256()) > 0, "signature");
  return TCertificat(cert, cle);
}

// Accepts numeric addresses only and resolves nothing. The parsed bytes are discarded; 16 is the
// size of an IPv6 address, the larger of the two.
bool EstAdresseIp(const QString &nom) {
  const QByteArray n = nom.toLatin1();
  unsigned char tampon[16];
  return inet_pton(AF_INET, n.constData(), tampon) == 1 ||
         inet_pton(AF_INET6, n.constData(), tampon) == 1;
}

}  // namespace

void ChargerFournisseurAncien() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Loading any provider explicitly turns off the implicit default one, so load both.
    static OSSL_PROVIDER *defaut = OSSL_PROVIDER_load(nullptr, "default");
    // The exit handler is registered after both loads because handlers run in reverse order of
    // registration, which puts it ahead of the clean-up OpenSSL registers when it initialises.
    static OSSL_PROVIDER *ancien = OSSL_PROVIDER_load(nullptr, "legacy");
    // Unloaded before OpenSSL's own clean-up, so that the legacy module's library context is
    // freed with it.
    std::atexit([] {
      if (ancien) OSSL_PROVIDER_unload(ancien);
      if (defaut) OSSL_PROVIDER_unload(defaut);
    });
  });
}

TCertificat::TCertificat(X509 *cert, EVP_PKEY *cle) : cert_(cert), cle_(cle) {}
// A copy shares the same X509 and key objects and adds a reference to each, so a change made
// through Cert() shows in every copy.
TCertificat::TCertificat(const TCertificat &o) : cert_(o.cert_), cle_(o.cle_) {
  if (cert_) X509_up_ref(cert_);
  if (cle_) EVP_PKEY_up_ref(cle_);
}
// The copy takes its references first, then swaps with this object; the old handles are released
// when copie goes out of scope.
TCertificat &TCertificat::operator=(const TCertificat &o) {
  if (this != &o) {
    TCertificat copie(o);
    *this = std::move(copie);
  }
  return *this;
}
TCertificat::TCertificat(TCertificat &&o) noexcept : cert_(o.cert_), cle_(o.cle_) {
  o.cert_ = nullptr;
  o.cle_ = nullptr;
}
// Swapping leaves the old handles in o, which releases them when it is destroyed rather than now.
TCertificat &TCertificat::operator=(TCertificat &&o) noexcept {
  std::swap(cert_, o.cert_);
  std::swap(cle_, o.cle_);
  return *this;
}
// Both functions accept null, so an empty or moved-from object needs no test.
TCertificat::~TCertificat() {
  X509_free(cert_);
  EVP_PKEY_free(cle_);
}

// With a null pointer, i2d_X509 allocates the buffer itself; it is copied and then released with
// OPENSSL_free.
QByteArray TCertificat::Der() const {
  unsigned char *p = nullptr;
  const int n = i2d_X509(cert_, &p);
  Verifier(n > 0, "DER");
  QByteArray r(reinterpret_cast<char *>(p), n);
  OPENSSL_free(p);
  return r;
}

QByteArray TCertificat::Pem() const {
  BIO *b = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(b, cert_);
  return Bio(b);
}

QByteArray TCertificat::ClePem() const {
  if (!cle_) return {};
  BIO *b = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(b, cle_, nullptr, nullptr, 0, nullptr, nullptr);
  return Bio(b);
}

QByteArray TCertificat::EmpreinteSha1() const {
  unsigned char md[20];
  unsigned int n = 0;
  X509_digest(cert_, EVP_sha1(), md, &n);
  return QByteArray(reinterpret_cast<char *>(md), static_cast<int>(n));
}

QByteArray TCertificat::Pfx(const QString &motDePasse, TChiffrementPfx chiffrement,
                            const QList<TCertificat> &chaine, const QString &nomConvivial) const {
  // RC2-40 is in the legacy provider, so the providers must be loaded before PKCS12_create runs.
  ChargerFournisseurAncien();
  STACK_OF(X509) *ca = sk_X509_new_null();
  for (const TCertificat &c : chaine) {
    // The stack gets its own reference to each chain certificate. The pop_free below drops those
    // references and leaves the caller's list intact.
    X509_up_ref(c.Cert());
    sk_X509_push(ca, c.Cert());
  }
  const QByteArray mdp = motDePasse.toUtf8();
  const QByteArray nom = nomConvivial.toUtf8();
  PKCS12 *p12 = nullptr;
  if (chiffrement == TChiffrementPfx::Ancien) {
    // The key's cipher comes before the certificates' cipher. The final 1 is the MAC iteration
    // count, which matters little since PKCS12_set_mac then replaces that MAC with a
    // 2000-iteration one.
    p12 = PKCS12_create(mdp.constData(), nom.isEmpty() ? nullptr : nom.constData(), cle_, cert_, ca,
                        NID_pbe_WithSHA1And3_Key_TripleDES_CBC, NID_pbe_WithSHA1And40BitRC2_CBC,
                        2000, 1, 0);
    if (p12) {
      // The legacy MAC is HMAC-SHA1 (PKCS12_create's default in OpenSSL 3 is SHA-256).
      PKCS12_set_mac(p12, mdp.constData(), -1, nullptr, 0, 2000, EVP_sha1());
    }
  } else {
    p12 = PKCS12_create(mdp.constData(), nom.isEmpty() ? nullptr : nom.constData(), cle_, cert_, ca,
                        NID_aes_256_cbc, NID_aes_256_cbc, 10000, 1, 0);
    if (p12) PKCS12_set_mac(p12, mdp.constData(), -1, nullptr, 0, 10000, EVP_sha256());
  }
  // The stack is released before the check, so a throw does not leak it; p12 is likewise freed
  // before its length is checked.
  sk_X509_pop_free(ca, X509_free);
  Verifier(p12 != nullptr, "PKCS12_create");
  unsigned char *p = nullptr;
  const int n = i2d_PKCS12(p12, &p);
  PKCS12_free(p12);
  Verifier(n > 0, "PKCS12 DER");
  QByteArray r(reinterpret_cast<char *>(p), n);
  OPENSSL_free(p);
  return r;
}

namespace {
void Ecrire(const QString &chemin, const QByteArray &donnees, bool prive) {
  QFile f(chemin);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw std::runtime_error("testpki: cannot write " + chemin.toStdString());
  // Permissions are narrowed before any content is written, so key bytes do not reach the file
  // under the wider default mode.
  if (prive) f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  f.write(donnees);
}
}  // namespace

QString TCertificat::EcrireFichiers(const QString &dossier, const QString &nom) const {
  QDir().mkpath(dossier);
  const QString base = dossier + u'/' + nom;
  Ecrire(base + QStringLiteral(".crt"), Pem(), false);
  Ecrire(base + QStringLiteral(".der"), Der(), false);
  if (cle_) Ecrire(base + QStringLiteral(".key"), ClePem(), true);
  return base + QStringLiteral(".crt");
}

QString TCertificat::EcrirePfx(const QString &dossier, const QString &nom,
                               const QString &motDePasse, TChiffrementPfx chiffrement,
                               const QList<TCertificat> &chaine) const {
  QDir().mkpath(dossier);
  const QString chemin = dossier + u'/' + nom + QStringLiteral(".pfx");
  // Written with owner-only permissions, since a PFX carries the private key. No friendly name is
  // passed.
  Ecrire(chemin, Pfx(motDePasse, chiffrement, chaine), true);
  return chemin;
}

TAutorite TAutorite::Creer(const QString &sujet, TTypeCle typeCle) {
  TOptionsCertificat o;
  o.Sujet = sujet;
  o.Autorite = true;
  o.UsagesCle = kuSignatureCertificat | kuSignatureCrl | kuSignatureNumerique;
  // Starts a day back, so certificates with the default start of one hour ago fall inside the
  // authority's validity.
  o.DebutSecondes = -86400;
  o.FinSecondes = 10LL * 365 * 86400;
  o.TypeCle = typeCle;
  TAutorite a;
  a.cert_ = Fabriquer(o, nullptr, nullptr);
  return a;
}

TAutorite TAutorite::Charger(const QByteArray &certificatPem, const QByteArray &clePem) {
  BIO *bc = BIO_new_mem_buf(certificatPem.constData(), static_cast<int>(certificatPem.size()));
  Verifier(bc != nullptr, "BIO");
  X509 *cert = PEM_read_bio_X509(bc, nullptr, nullptr, nullptr);
  BIO_free(bc);
  Verifier(cert != nullptr, "certificat PEM");
  BIO *bk = BIO_new_mem_buf(clePem.constData(), static_cast<int>(clePem.size()));
  EVP_PKEY *cle = bk ? PEM_read_bio_PrivateKey(bk, nullptr, nullptr, nullptr) : nullptr;
  BIO_free(bk);
  if (!cle) {
    // No TCertificat owns cert yet, so it is freed by hand before Echec throws.
    X509_free(cert);
    Echec("clé PEM");
  }
  TAutorite a;
  // Ownership passes to the authority before the key check, so if that check throws, the
  // destructor frees both.
  a.cert_ = TCertificat(cert, cle);
  Verifier(X509_check_private_key(cert, cle) == 1, "clé de l'autorité");
  return a;
}

TAutorite TAutorite::CreerIntermediaire(const QString &sujet, TTypeCle typeCle) const {
  TOptionsCertificat o;
  o.Sujet = sujet;
  o.Autorite = true;
  o.UsagesCle = kuSignatureCertificat | kuSignatureCrl | kuSignatureNumerique;
  o.DebutSecondes = -86400;
  o.FinSecondes = 5LL * 365 * 86400;
  o.TypeCle = typeCle;
  TAutorite a;
  // Signed with this authority's key, while the result holds the new key and can issue
  // certificates in turn.
  a.cert_ = Emettre(o);
  return a;
}

// The pointers are only lent to Fabriquer. On a default-constructed authority both are null, so
// the result would be self-signed.
TCertificat TAutorite::Emettre(const TOptionsCertificat &options) const {
  return Fabriquer(options, cert_.Cert(), cert_.Cle());
}

TCertificat TAutorite::EmettreServeur(const QStringList &noms, int64_t debut, int64_t fin,
                                      TTypeCle typeCle) const {
  TOptionsCertificat o;
  const QStringList liste = noms.isEmpty()
                                ? QStringList{QStringLiteral("127.0.0.1"), QStringLiteral("::1"),
                                              QStringLiteral("localhost")}
                                : noms;
  // The common name is the last entry, which is localhost for the default list; all the names go
  // into the alternative names.
  o.Sujet = QStringLiteral("CN=") + liste.last() + QStringLiteral(", O=Velmo Tests");
  for (const QString &n : liste) (EstAdresseIp(n) ? o.AdressesIp : o.NomsDns) << n;
  o.UsageServeur = true;
  o.UsagesCle = kuSignatureNumerique | kuChiffrementCle;
  o.DebutSecondes = debut;
  o.FinSecondes = fin;
  o.TypeCle = typeCle;
  return Emettre(o);
}

TCertificat TAutorite::EmettreClient(const QString &numero, int64_t debut, int64_t fin,
                                     TTypeCle typeCle) const {
  return EmettreClientDomaine(numero, QStringLiteral("clients.velmo.test"), debut, fin, typeCle);
}

TCertificat TAutorite::EmettreClientDomaine(const QString &numero, const QString &domaine,
                                            int64_t debut, int64_t fin, TTypeCle typeCle) const {
  TOptionsCertificat o;
  // The two-argument arg() replaces both markers in one pass, so a "%2" inside numero is not
  // substituted again. The e-mail address appears only in the subject, not as an alternative name.
  o.Sujet = QStringLiteral("CN=Client %1, O=Velmo Tests, E=%1@%2").arg(numero, domaine);
  o.UsageClient = true;
  o.UsagesCle = kuSignatureNumerique | kuChiffrementCle;
  o.DebutSecondes = debut;
  o.FinSecondes = fin;
  o.TypeCle = typeCle;
  return Emettre(o);
}

// Null issuer pointers make Fabriquer sign with the new key itself. Whether the result is a CA
// follows options.Autorite, false by default.
TCertificat AutoSigne(const TOptionsCertificat &options) {
  return Fabriquer(options, nullptr, nullptr);
}

}  // namespace testpki
