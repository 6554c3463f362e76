// Certificate contexts: one certificate, its properties and its private key (loaded lazily from
// the store that holds it).
#include "platform/base/AnalyseThreads.h"
#include "platform/certstore/CertStore.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "platform/base/DateTime.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Fichiers.h"
#include "platform/certstore/OutilsOpenSsl.h"

namespace certstore {

void TContexteCertificat::TLiberateurCertificat::operator()(TCertificatNatif *c) const noexcept {
  X509_free(X509De(c));
}

void TContexteCertificat::TLiberateurCle::operator()(TCleNative *k) const noexcept {
  EVP_PKEY_free(EvpDe(k));
}

TContexteCertificat::~TContexteCertificat() = default;

PContexteCertificat TContexteCertificat::Creer(const QByteArray &derOuPem) {
  openssl::PtrX509 c = X509Depuis(derOuPem);
  QByteArray der = c ? DerDe(c.get()) : QByteArray();
  if (der.isEmpty()) {
    SetLastError(CRYPT_E_BAD_ENCODE);
    return nullptr;
  }
  PContexteCertificat r(new TContexteCertificat);
  r->cert_.reset(Natif(c.release()));
  r->der_ = std::move(der);
  r->cleChargee_ = true;
  return r;
}

PContexteCertificat TContexteCertificat::Creer(TCertificatNatif *cert, TCleNative *cle) {
  openssl::PtrX509 c = openssl::Partager(X509De(cert));
  QByteArray der = c ? DerDe(c.get()) : QByteArray();
  if (der.isEmpty()) {
    SetLastError(c || !cert ? static_cast<DWORD>(ERROR_INVALID_PARAMETER) : CRYPT_E_BAD_ENCODE);
    return nullptr;
  }
  PContexteCertificat r(new TContexteCertificat);
  r->cert_.reset(Natif(c.release()));
  r->der_ = std::move(der);
  r->cle_.reset(Natif(openssl::Partager(EvpDe(cle)).release()));
  r->cleChargee_ = true;
  return r;
}

QByteArray TContexteCertificat::EmpreinteSha1() const {
  unsigned char md[20];
  unsigned int n = 0;
  if (X509_digest(X509De(*this), EVP_sha1(), md, &n) != 1 || n != sizeof md) {
    // A context always holds a certificate that encodes (its DER was taken at creation), so
    // this only fails when memory runs out.
    ERR_clear_error();
    return {};
  }
  return QByteArray(reinterpret_cast<char *>(md), static_cast<int>(n));
}

bool TContexteCertificat::Propriete(DWORD id, QByteArray &valeur) const {
  if (id == CERT_SHA1_HASH_PROP_ID) {
    valeur = EmpreinteSha1();
    return true;
  }
  if (id == CERT_KEY_PROV_INFO_PROP_ID) {
    TVerrou l(verrouCle_);
    if (cle_ || !fichierCle_.isEmpty()) {
      // The key's location, as UTF-16 text (the provider information of the original).
      const QString lieu = fichierCle_.isEmpty() ? QStringLiteral("memoire") : fichierCle_;
      valeur = QByteArray(reinterpret_cast<const char *>(lieu.utf16()), (lieu.size() + 1) * 2);
      return true;
    }
    SetLastError(CRYPT_E_NOT_FOUND);
    return false;
  }
  const auto it = proprietes_.find(id);
  if (it == proprietes_.end()) {
    SetLastError(CRYPT_E_NOT_FOUND);
    return false;
  }
  valeur = it->second;
  return true;
}

void TContexteCertificat::SetPropriete(DWORD id, const QByteArray &valeur) {
  if (valeur.isNull())
    proprietes_.erase(id);
  else
    proprietes_[id] = valeur;
}

TCleNative *TContexteCertificat::ClePrivee() const {
  TVerrou l(verrouCle_);
  if (!cleChargee_) {
    cleChargee_ = true;
    if (!fichierCle_.isEmpty()) {
      // A plain read, as every read of the stores (LireFichier): any thread may ask for a key.
      TFichierDescripteur f;
      QByteArray pem;
      int e = f.Ouvrir(fichierCle_, TFichierDescripteur::TOuverture::Lecture);
      if (e == 0) e = f.LireTout(pem);
      if (e != 0) {
        SetLastError(e == EACCES || e == EPERM ? ERROR_ACCESS_DENIED : NTE_BAD_KEYSET);
        cleChargee_ = false;  // another try may succeed once the rights are given
        return nullptr;
      }
      cle_.reset(Natif(CleDepuisPem(pem).release()));
    }
  }
  if (!cle_) SetLastError(CRYPT_E_NO_KEY_PROPERTY);
  return cle_.get();
}

bool TContexteCertificat::DefinirDroitsCle(uint32_t modePosix) const {
  if (fichierCle_.isEmpty()) return true;
  // A key file is never executable: only the read and write bits are taken.
  if (::chmod(fichierCle_.toLocal8Bit().constData(), (modePosix & 0666) | 0600) != 0) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  return true;
}

void TContexteCertificat::SetClePrivee(TCleNative *cle, bool exportable) {
  TVerrou l(verrouCle_);
  cle_.reset(Natif(openssl::Partager(EvpDe(cle)).release()));
  cleChargee_ = true;
  exportable_ = exportable;
}

TCleNative *TContexteCertificat::ClePublique() const {
  EVP_PKEY *k = X509_get0_pubkey(X509De(*this));
  if (!k) {
    ERR_clear_error();
    SetLastError(CRYPT_E_NO_KEY_PROPERTY);
  }
  return Natif(k);
}

QByteArray TContexteCertificat::EmetteurEncode() const {
  return NomEncode(X509_get_issuer_name(X509De(*this)));
}

QByteArray TContexteCertificat::SujetEncode() const {
  return NomEncode(X509_get_subject_name(X509De(*this)));
}

QString TContexteCertificat::TexteEmetteur(DWORD typeTexte) const {
  return NomVersTexte(X509_get_issuer_name(X509De(*this)), typeTexte);
}

QString TContexteCertificat::TexteSujet(DWORD typeTexte) const {
  return NomVersTexte(X509_get_subject_name(X509De(*this)), typeTexte);
}

namespace {
void LibererUsagesEtendus(EXTENDED_KEY_USAGE *eku) noexcept {
  sk_ASN1_OBJECT_pop_free(eku, ASN1_OBJECT_free);
}
}  // namespace

std::optional<QStringList> TContexteCertificat::UsagesEtendus() const {
  int critique = 0;
  const std::unique_ptr<EXTENDED_KEY_USAGE, openssl::TLiberateur<LibererUsagesEtendus>> eku(
      static_cast<EXTENDED_KEY_USAGE *>(
          X509_get_ext_d2i(X509De(*this), NID_ext_key_usage, &critique, nullptr)));
  if (!eku) {
    ERR_clear_error();
    // -1: no extension, every usage allowed. An extension that cannot be decoded (-2 when it
    // is there twice, or a decoding error) allows nothing.
    if (critique == -1) return std::nullopt;
    return QStringList();
  }
  QStringList r;
  for (int i = 0; i < sk_ASN1_OBJECT_num(eku.get()); ++i)
    r << Oid(sk_ASN1_OBJECT_value(eku.get(), i));
  return r;
}

std::optional<uint32_t> TContexteCertificat::UsagesCle() const {
  if (!(X509_get_extension_flags(X509De(*this)) & EXFLAG_KUSAGE)) return std::nullopt;
  return X509_get_key_usage(X509De(*this)) & 0xFF;
}

namespace {
// Milliseconds since 1601 of a certificate time; false when the time cannot be read (the tm
// would otherwise stay zeroed and mean 1900).
bool Ms1601(const ASN1_TIME *t, int64_t &ms) {
  struct tm tm {};
  if (!t || ASN1_TIME_to_tm(t, &tm) != 1) {
    ERR_clear_error();
    return false;
  }
  const time_t secondes = timegm(&tm);
  if (secondes == static_cast<time_t>(-1) && tm.tm_year != 69) return false;
  ms = static_cast<int64_t>(secondes) * 1000 + Ms1601A1970;
  return true;
}
}  // namespace

bool TContexteCertificat::Validite(int64_t &debutMs1601, int64_t &finMs1601) const {
  if (!Ms1601(X509_get0_notBefore(X509De(*this)), debutMs1601) ||
      !Ms1601(X509_get0_notAfter(X509De(*this)), finMs1601)) {
    SetLastError(CRYPT_E_BAD_ENCODE);
    return false;
  }
  return true;
}

QByteArray NumeroSerie(const TContexteCertificat &c) {
  const ASN1_INTEGER *s = X509_get0_serialNumber(X509De(c));
  // The DER content octets of the INTEGER (with the leading zero of a positive number whose
  // top bit is set), least significant first as CryptoAPI gives them.
  unsigned char *p = nullptr;
  const int n = i2d_ASN1_INTEGER(const_cast<ASN1_INTEGER *>(s), &p);
  if (n <= 0) {
    ERR_clear_error();
    return {};
  }
  const openssl::PtrMemoire possede(p);
  const QByteArray der(reinterpret_cast<const char *>(p), n);
  // skip tag and length
  int debut = 2;
  if (n > 1 && (static_cast<unsigned char>(der[1]) & 0x80))
    debut = 2 + (static_cast<unsigned char>(der[1]) & 0x7F);
  QByteArray r = der.mid(debut);
  std::reverse(r.begin(), r.end());
  return r;
}

}  // namespace certstore
