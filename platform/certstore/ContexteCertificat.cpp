// Certificate contexts: one certificate, its properties and its private key (loaded lazily from
// the store that holds it).
#include "platform/certstore/CertStore.h"

#include <sys/stat.h>

#include <QFile>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include "platform/base/ErreursSysteme.h"
#include "platform/certstore/OutilsOpenSsl.h"

namespace certstore {

TContexteCertificat::~TContexteCertificat() {
  X509_free(cert_);
  EVP_PKEY_free(cle_);
}

PContexteCertificat TContexteCertificat::Creer(const QByteArray &derOuPem) {
  X509 *c = X509Depuis(derOuPem);
  if (!c) {
    SetLastError(CRYPT_E_BAD_ENCODE);
    return nullptr;
  }
  PContexteCertificat r(new TContexteCertificat);
  r->cert_ = c;
  r->der_ = DerDe(c);
  r->cleChargee_ = true;
  return r;
}

PContexteCertificat TContexteCertificat::Creer(X509 *cert, EVP_PKEY *cle) {
  PContexteCertificat r(new TContexteCertificat);
  X509_up_ref(cert);
  r->cert_ = cert;
  r->der_ = DerDe(cert);
  if (cle) EVP_PKEY_up_ref(cle);
  r->cle_ = cle;
  r->cleChargee_ = true;
  return r;
}

QByteArray TContexteCertificat::EmpreinteSha1() const {
  unsigned char md[20];
  unsigned int n = 0;
  X509_digest(cert_, EVP_sha1(), md, &n);
  return QByteArray(reinterpret_cast<char *>(md), static_cast<int>(n));
}

bool TContexteCertificat::Propriete(DWORD id, QByteArray &valeur) const {
  if (id == CERT_SHA1_HASH_PROP_ID) {
    valeur = EmpreinteSha1();
    return true;
  }
  if (id == CERT_KEY_PROV_INFO_PROP_ID) {
    std::lock_guard<std::mutex> l(verrouCle_);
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

EVP_PKEY *TContexteCertificat::ClePrivee() const {
  std::lock_guard<std::mutex> l(verrouCle_);
  if (!cleChargee_) {
    cleChargee_ = true;
    if (!fichierCle_.isEmpty()) {
      QFile f(fichierCle_);
      if (!f.open(QIODevice::ReadOnly)) {
        SetLastError(f.error() == QFileDevice::PermissionsError ? ERROR_ACCESS_DENIED
                                                                : NTE_BAD_KEYSET);
        cleChargee_ = false;  // another try may succeed once the rights are given
        return nullptr;
      }
      cle_ = CleDepuisPem(f.readAll());
    }
  }
  if (!cle_) SetLastError(CRYPT_E_NO_KEY_PROPERTY);
  return cle_;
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

void TContexteCertificat::SetClePrivee(EVP_PKEY *cle, bool exportable) {
  std::lock_guard<std::mutex> l(verrouCle_);
  if (cle) EVP_PKEY_up_ref(cle);
  EVP_PKEY_free(cle_);
  cle_ = cle;
  cleChargee_ = true;
  exportable_ = exportable;
}

QByteArray NumeroSerie(const TContexteCertificat &c) {
  const ASN1_INTEGER *s = X509_get0_serialNumber(c.Certificat());
  // The DER content octets of the INTEGER (with the leading zero of a positive number whose
  // top bit is set), least significant first as CryptoAPI gives them.
  unsigned char *p = nullptr;
  const int n = i2d_ASN1_INTEGER(const_cast<ASN1_INTEGER *>(s), &p);
  QByteArray der(reinterpret_cast<char *>(p), n);
  OPENSSL_free(p);
  // skip tag and length
  int debut = 2;
  if (n > 1 && (static_cast<unsigned char>(der[1]) & 0x80))
    debut = 2 + (static_cast<unsigned char>(der[1]) & 0x7F);
  QByteArray r = der.mid(debut);
  std::reverse(r.begin(), r.end());
  return r;
}

}  // namespace certstore
