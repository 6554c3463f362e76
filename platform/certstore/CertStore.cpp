/*
 * Turns error codes into French text, converts certificates, keys and object identifiers between
 * OpenSSL objects and bytes or text, and reads and writes whole files. X509Depuis and CleDepuisPem
 * make objects from bytes, and DerDe and ClePem go the other way. These conversions report failure
 * as a null or empty result or as false, and clear OpenSSL's per-thread error queue so that a
 * stale entry is not blamed on a later call. EcrireFichier sets the last-error code instead. The
 * providers, loaded once per process, are the state kept between calls.
 */
#include "platform/certstore/CertStore.h"

#include "platform/base/Fichiers.h"

#include <cstdlib>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/provider.h>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/ResourceString.h"
#include "platform/certstore/OutilsOpenSsl.h"

RESOURCESTRING(CertStore_RS_NonTrouve, u"Objet ou propriété introuvable.");
RESOURCESTRING(CertStore_RS_Existe, u"L'objet ou la propriété existe déjà.");
RESOURCESTRING(CertStore_RS_MauvaisEncodage, u"Erreur lors du codage ou du décodage.");
RESOURCESTRING(CertStore_RS_PasDeCle, u"Le certificat n'a pas de propriété de clé privée.");
RESOURCESTRING(CertStore_RS_X500Invalide, u"Chaîne X.500 non valide.");
RESOURCESTRING(CertStore_RS_JeuDeClesAbsent, u"Jeu de clés non défini.");
RESOURCESTRING(CertStore_RS_DonneesIncorrectes, u"Données incorrectes.");
RESOURCESTRING(CertStore_RS_SignatureIncorrecte, u"Signature incorrecte.");
RESOURCESTRING(CertStore_RS_MotDePasseIncorrect, u"Le mot de passe réseau spécifié est incorrect.");
RESOURCESTRING(CertStore_RS_Expire, u"Un certificat requis n'est pas dans sa période de validité.");
RESOURCESTRING(CertStore_RS_RacineNonApprouvee,
               u"Une chaîne de certificats a été traitée mais s'est terminée par un certificat "
               u"racine qui n'est pas approuvé par le fournisseur d'approbation.");
RESOURCESTRING(
    CertStore_RS_Chainage,
    u"Une chaîne de certificats n'a pas pu être construite vers un certificat racine approuvé.");
RESOURCESTRING(CertStore_RS_NomNeCorrespondPas,
               u"Le nom principal du certificat ne correspond pas au nom de l'hôte.");
RESOURCESTRING(CertStore_RS_UsageIncorrect,
               u"Le certificat n'est pas valide pour l'usage demandé.");
RESOURCESTRING(CertStore_RS_SignatureCertificat,
               u"La signature du certificat n'a pas pu être vérifiée.");
RESOURCESTRING(CertStore_RS_ContraintesBase,
               u"Les contraintes de base du certificat ne sont pas valides ou sont absentes.");

namespace certstore {

// Codes without a text of their own go to the system's messages. The order matters:
// HRESULT_INVALID_PASSWORD (0x80070056) is also a wrapped Windows number and must meet its case
// before the low-word rule. E_OUTOFMEMORY (0x8007000E) has no case, so it is looked up as 14.
QString MessageErreur(DWORD code) {
  switch (code) {
    case CRYPT_E_NOT_FOUND:
      return LoadResString(CertStore_RS_NonTrouve);
    case CRYPT_E_EXISTS:
      return LoadResString(CertStore_RS_Existe);
    case CRYPT_E_BAD_ENCODE:
      return LoadResString(CertStore_RS_MauvaisEncodage);
    case CRYPT_E_NO_KEY_PROPERTY:
      return LoadResString(CertStore_RS_PasDeCle);
    case CRYPT_E_INVALID_X500_STRING:
      return LoadResString(CertStore_RS_X500Invalide);
    case NTE_BAD_KEYSET:
      return LoadResString(CertStore_RS_JeuDeClesAbsent);
    case NTE_BAD_DATA:
      return LoadResString(CertStore_RS_DonneesIncorrectes);
    case NTE_BAD_SIGNATURE:
      return LoadResString(CertStore_RS_SignatureIncorrecte);
    case HRESULT_INVALID_PASSWORD:
      return LoadResString(CertStore_RS_MotDePasseIncorrect);
    case CERT_E_EXPIRED:
      return LoadResString(CertStore_RS_Expire);
    case CERT_E_UNTRUSTEDROOT:
      return LoadResString(CertStore_RS_RacineNonApprouvee);
    case CERT_E_CHAINING:
      return LoadResString(CertStore_RS_Chainage);
    case CERT_E_CN_NO_MATCH:
      return LoadResString(CertStore_RS_NomNeCorrespondPas);
    case CERT_E_WRONG_USAGE:
      return LoadResString(CertStore_RS_UsageIncorrect);
    case TRUST_E_CERT_SIGNATURE:
      return LoadResString(CertStore_RS_SignatureCertificat);
    case TRUST_E_BASIC_CONSTRAINTS:
      return LoadResString(CertStore_RS_ContraintesBase);
    default:
      break;
  }
  // HRESULTs that wrap a Windows error number carry it in their low word.
  if ((code & 0xFFFF0000u) == 0x80070000u) return SysErrorMessage(code & 0xFFFFu);
  return SysErrorMessage(code);
}

void ChargerFournisseurAncien() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Loading any provider turns the implicit default one off, so both are loaded.
    static OSSL_PROVIDER *defaut = OSSL_PROVIDER_load(nullptr, "default");
    static OSSL_PROVIDER *ancien = OSSL_PROVIDER_load(nullptr, "legacy");
    // Unloaded before OpenSSL's own clean-up, so that the legacy module's library context is
    // freed with it.
    std::atexit([] {
      // The handler captures nothing, so the two pointers must be static to be readable at exit. A
      // provider that failed to load is null and is skipped.
      if (ancien) OSSL_PROVIDER_unload(ancien);
      if (defaut) OSSL_PROVIDER_unload(defaut);
    });
  });
}

QString Hex(const QByteArray &b) {
  return QString::fromLatin1(b.toHex().toUpper());
}

QByteArray DerDe(const X509 *cert) {
  unsigned char *p = nullptr;
  const int n = i2d_X509(cert, &p);
  if (n <= 0) {
    ERR_clear_error();
    return {};
  }
  // Given a null pointer, i2d_X509 allocates the buffer itself. This owner frees it after the
  // returned array has taken its copy.
  const openssl::PtrMemoire possede(p);
  return QByteArray(reinterpret_cast<const char *>(p), n);
}

// Answers a PEM password request with a password of length zero. Without a callback OpenSSL would
// ask at the terminal and block the process.
int SansMotDePasse(char *, int, int, void *) noexcept {
  return 0;
}

// Tries DER first, then PEM, of which the first certificate is taken. The PEM attempt starts again
// from the array because d2i_X509 works through its own pointer. Null when neither form parses.
openssl::PtrX509 X509Depuis(const QByteArray &octets) {
  const unsigned char *p = reinterpret_cast<const unsigned char *>(octets.constData());
  openssl::PtrX509 c(d2i_X509(nullptr, &p, octets.size()));
  if (!c) {
    ERR_clear_error();
    if (openssl::PtrBio b{BIO_new_mem_buf(octets.constData(), static_cast<int>(octets.size()))})
      c.reset(PEM_read_bio_X509(b.get(), nullptr, &SansMotDePasse, nullptr));
  }
  ERR_clear_error();
  return c;
}

// With no cipher given, the key is written as unencrypted PKCS#8, which CleDepuisPem reads back
// without a password. The output is emptied first, so a failure never leaves an earlier key in it.
bool ClePem(EVP_PKEY *cle, QByteArray &pem) {
  pem.clear();
  openssl::PtrBio b(BIO_new(BIO_s_mem()));
  char *data = nullptr;
  const bool ok =
      b && PEM_write_bio_PKCS8PrivateKey(b.get(), cle, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  const long n = ok ? BIO_get_mem_data(b.get(), &data) : 0;
  ERR_clear_error();
  if (n <= 0 || !data) return false;
  // The data pointer leads into the BIO's own memory, so the bytes are copied before the BIO is
  // freed on return.
  pem = QByteArray(data, static_cast<qsizetype>(n));
  return true;
}

// Null when the text holds no readable private key, including one encrypted under a password that
// is not empty.
openssl::PtrEvpPkey CleDepuisPem(const QByteArray &pem) {
  openssl::PtrEvpPkey k;
  if (openssl::PtrBio b{BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()))})
    k.reset(PEM_read_bio_PrivateKey(b.get(), nullptr, &SansMotDePasse, nullptr));
  ERR_clear_error();
  return k;
}

bool EcrireFichier(const QString &chemin, const QByteArray &donnees, mode_t mode) {
  // RemplacerFichier answers 0 or an errno value, which is translated here for callers that read
  // GetLastError().
  if (const int e = RemplacerFichier(chemin, donnees, mode)) {
    SetLastErrorFromErrno(e);
    return false;
  }
  return true;
}

QByteArray LireFichier(const QString &chemin) {
  // No QFile: a store is read on threads that Qt does not own (a connection's trusted roots are
  // set up on the HTTP layer's workers), and a Qt object made on such a thread has Qt adopt it,
  // its Qt data then torn down at the thread's end, after the application object if it ends late.
  TFichierDescripteur f;
  QByteArray octets;
  // Bytes gathered before a failed read are dropped. An empty result therefore means either an
  // empty file or one that could not be read.
  if (f.Ouvrir(chemin, TFichierDescripteur::TOuverture::Lecture) != 0 || f.LireTout(octets) != 0)
    return {};
  return octets;
}

QString Oid(const ASN1_OBJECT *o) {
  // The text is read at its full length: a cut identifier would name another attribute.
  char court[128];
  // The final 1 asks for the dotted numbers even when OpenSSL knows a name for the identifier. The
  // answer is the full length of the text, even when the buffer was too short for it.
  const int n = OBJ_obj2txt(court, sizeof court, o, 1);
  if (n <= 0) {
    ERR_clear_error();
    return {};
  }
  if (n < static_cast<int>(sizeof court)) return QString::fromLatin1(court, n);
  // Reached from 128 characters up: 127 and the closing zero just fill the first buffer. The
  // second call gets n + 1 bytes for the same reason, and a differing length gives an empty text
  // instead of a partial one.
  QByteArray complet(n + 1, '\0');
  const int m = OBJ_obj2txt(complet.data(), n + 1, o, 1);
  return m == n ? QString::fromLatin1(complet.constData(), n) : QString();
}

}  // namespace certstore
