// The trusted authorities and the TLS context of a new connection.
#include "platform/winhttp/RacinesWinHttp.h"
#include "platform/base/AnalyseThreads.h"

#include <optional>
#include <tuple>
#include <vector>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/stat.h>

#include <QFileInfo>

#include "platform/base/Fichiers.h"
#include "platform/base/Frontiere.h"
#include "platform/certstore/CertStoreOpenSsl.h"
#include "platform/crypto/PointeursOpenSsl.h"
#include "platform/winhttp/Curl.h"
#include "platform/winhttp/HandlesWinHttp.h"
#include "platform/winhttp/WinHttp.h"

namespace winhttp_interne {

namespace {

// Extra certificate authorities, and the count of their replacements.
TMutex GMutexAutorites;
std::vector<openssl::PtrX509> GAutorites;
uint64_t GGenerationAutorites = 0;

using PEtatTls = std::shared_ptr<TEtatTls>;

void LibererEtatTls(void *, void *etat, CRYPTO_EX_DATA *, int, long, void *) noexcept {
  delete static_cast<PEtatTls *>(etat);
}

// Where a connection's TLS settings keep their share of the state of the request that opened it;
// freed with the settings. -1 when OpenSSL could not give one.
int IndexEtatTls() {
  static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, LibererEtatTls);
  return index;
}

int TraiterCertificatClient(SSL *ssl) {
  SSL_CTX *ctx = SSL_get_SSL_CTX(ssl);
  const auto *etat = static_cast<const PEtatTls *>(SSL_CTX_get_ex_data(ctx, IndexEtatTls()));
  if (!etat || (*etat)->Mode == TCertificatClient::Aucun) return 0;
  // The server asks for a certificate and the caller chose none: stop the handshake here, before
  // anything is sent, so that the caller hears 12044 and decides.
  (*etat)->CertificatDemande = true;
  return -1;
}

int RappelCertificatClient(SSL *ssl, X509 **, EVP_PKEY **) noexcept {
  // -1 stops the handshake; nothing here is expected to throw.
  return ResultatSansException(-1, [&] { return TraiterCertificatClient(ssl); });
}

void RappelInfoTls(const SSL *ssl, int ou, int ret) noexcept {
  if (!(ou & (SSL_CB_ALERT | SSL_CB_HANDSHAKE_START | SSL_CB_EXIT))) return;
  const auto *etat =
      static_cast<const PEtatTls *>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), IndexEtatTls()));
  if (!etat) return;
  if (ou & SSL_CB_HANDSHAKE_START) (*etat)->HandshakeCommence = true;
  // A first record whose header is not TLS stops the handshake with this error and no alert
  // (nothing says the peer speaks TLS at all); later records that stray send one.
  if ((ou & SSL_CB_EXIT) && ret <= 0) {
    const unsigned long erreur = ERR_peek_last_error();
    if (ERR_GET_LIB(erreur) == ERR_LIB_SSL && ERR_GET_REASON(erreur) == SSL_R_WRONG_VERSION_NUMBER)
      (*etat)->ReponseNonTls = true;
  }
  // OpenSSL answers a connection closed in the middle of the handshake with an alert of its own;
  // its error, raised just before, tells it apart.
  if ((ou & SSL_CB_ALERT) && !((ou & SSL_CB_WRITE) && ERR_GET_REASON(ERR_peek_last_error()) ==
                                                          SSL_R_UNEXPECTED_EOF_WHILE_READING))
    (*etat)->Alerte = true;
}

// The secure-failure flag of an OpenSSL verification error.
DWORD RaisonCertificat(int erreur) {
  switch (erreur) {
    case X509_V_ERR_CERT_NOT_YET_VALID:
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_ERROR_IN_CERT_NOT_BEFORE_FIELD:
    case X509_V_ERR_ERROR_IN_CERT_NOT_AFTER_FIELD:
      return WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_CERT_UNTRUSTED:
    case X509_V_ERR_INVALID_CA:
    case X509_V_ERR_PATH_LENGTH_EXCEEDED:
      return WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA;
    case X509_V_ERR_INVALID_PURPOSE:
    case X509_V_ERR_KEYUSAGE_NO_CERTSIGN:
    case X509_V_ERR_CERT_REJECTED:
      return WINHTTP_CALLBACK_STATUS_FLAG_CERT_WRONG_USAGE;
    case X509_V_ERR_CERT_REVOKED:
      return WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED;
    case X509_V_ERR_UNABLE_TO_GET_CRL:
    case X509_V_ERR_CRL_HAS_EXPIRED:
    case X509_V_ERR_CRL_NOT_YET_VALID:
    case X509_V_ERR_CRL_SIGNATURE_FAILURE:
    case X509_V_ERR_UNABLE_TO_GET_CRL_ISSUER:
      return WINHTTP_CALLBACK_STATUS_FLAG_CERT_REV_FAILED;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
      return WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID;
    default:
      return WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT;
  }
}

int TraiterVerification(int valide, X509_STORE_CTX *x) {
  if (valide) return valide;
  const auto *ssl =
      static_cast<const SSL *>(X509_STORE_CTX_get_ex_data(x, SSL_get_ex_data_X509_STORE_CTX_idx()));
  const auto *etat =
      ssl ? static_cast<const PEtatTls *>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), IndexEtatTls()))
          : nullptr;
  if (etat) (*etat)->RaisonsCertificat |= RaisonCertificat(X509_STORE_CTX_get_error(x));
  // The verdict stays OpenSSL's: the handshake stops at the first fault.
  return valide;
}

int RappelVerification(int valide, X509_STORE_CTX *x) noexcept {
  return ResultatSansException(0, [&] { return TraiterVerification(valide, x); });
}

// The TLS versions the system's OpenSSL policy allows a client, read from a context made as the
// system configures them (libcurl sets its own range on the contexts it makes). False when
// OpenSSL cannot make one.
// The policy is read once, when OpenSSL starts: read here once too.
bool VersionsSysteme(long &min, long &max) {
  struct TVersions {
    bool Lues = false;
    long Min = 0, Max = 0;
  };
  static const TVersions versions = [] {
    TVersions v;
    const std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> reference(
        SSL_CTX_new(TLS_client_method()), &SSL_CTX_free);
    if (!reference) return v;
    v.Min = SSL_CTX_get_min_proto_version(reference.get());
    v.Max = SSL_CTX_get_max_proto_version(reference.get());
    v.Lues = true;
    return v;
  }();
  min = versions.Min;
  max = versions.Max;
  return versions.Lues;
}

// libcurl's built-in CA bundle (the system's), which it would otherwise parse again for every
// connection: parsed here once, and again whenever the file is replaced or rewritten.
class TBundleAutorites {
 public:
  static TBundleAutorites &Instance() {
    // Never destroyed: a connection may still be set up while the process ends.
    static auto *bundle = new TBundleAutorites;
    return *bundle;
  }
  const QByteArray &Chemin() const { return chemin_; }
  // The folder of hashed certificates libcurl gives a connection as well; empty when none.
  const QByteArray &Dossier() const { return dossier_; }
  // Parses the file again when it was replaced or rewritten; answers the count of its parses,
  // which tells whether it is still the one a store was made with.
  // The parse runs outside m_: the connections that only take the certificates already read
  // (Ajouter, Couvre) do not wait for it.
  uint64_t Actualiser() {
    if (chemin_.isEmpty()) return 0;
    TVerrou l(lecture_);
    struct stat st {};
    const bool present = ::stat(chemin_.constData(), &st) == 0;
    const auto signature =
        std::make_tuple(present, st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec,
                        st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    if (!lu_ || signature != signature_) {
      TContenu contenu = Lire();
      {
        TVerrou p(m_);
        std::swap(contenu_, contenu);
      }
      // The previous certificates are freed here, outside m_ too.
      signature_ = signature;
      lu_ = true;
      ++generation_;
    }
    return generation_;
  }
  // Whether the store gets every certificate of this file from here: its last reading took the
  // whole file, so it holds whatever another reader of the same file finds in it.
  bool Couvre(const QString &fichier) {
    if (fichier.isEmpty()) return false;
    const QString canonique = QFileInfo(fichier).canonicalFilePath();
    TVerrou l(m_);
    return contenu_.Complet && !canonique.isEmpty() && canonique == contenu_.Canonique;
  }
  void Ajouter(X509_STORE *magasin) {
    TVerrou l(m_);
    for (const auto &x : contenu_.Certificats)
      if (x) X509_STORE_add_cert(magasin, x.get());
    for (const auto &c : contenu_.Revocations) X509_STORE_add_crl(magasin, c.get());
  }

 private:
  TBundleAutorites() {
    // The default that libcurl gives every handle (CURLOPT_CAINFO).
    if (const PCurl e{curl_easy_init()}) {
      char *chemin = nullptr;
      if (curl_easy_getinfo(e.get(), CURLINFO_CAINFO, &chemin) == CURLE_OK && chemin)
        chemin_ = chemin;
      char *dossier = nullptr;
      if (curl_easy_getinfo(e.get(), CURLINFO_CAPATH, &dossier) == CURLE_OK && dossier)
        dossier_ = dossier;
    }
  }
  // As libcurl reads the file: certificates and revocation lists of a PEM file.
  struct TLibererInfos {
    void operator()(STACK_OF(X509_INFO) * infos) const noexcept {
      sk_X509_INFO_pop_free(infos, X509_INFO_free);
    }
  };
  struct TLibererCrl {
    void operator()(X509_CRL *c) const noexcept { X509_CRL_free(c); }
  };

  // One reading of the file.
  struct TContenu {
    // The file (its links resolved), and whether the reading took all of it.
    QString Canonique;
    bool Complet = false;
    std::vector<openssl::PtrX509> Certificats;
    std::vector<std::unique_ptr<X509_CRL, TLibererCrl>> Revocations;
  };

  TContenu Lire() const {
    TContenu c;
    c.Canonique = QFileInfo(QString::fromLocal8Bit(chemin_)).canonicalFilePath();
    const openssl::PtrBio bio(BIO_new_file(chemin_.constData(), "r"));
    if (!bio) {
      ERR_clear_error();
      return c;
    }
    const std::unique_ptr<STACK_OF(X509_INFO), TLibererInfos> infos(
        PEM_X509_INFO_read_bio(bio.get(), nullptr, nullptr, nullptr));
    // OpenSSL gives the whole file or nothing.
    c.Complet = infos != nullptr;
    for (int i = 0; infos && i < sk_X509_INFO_num(infos.get()); ++i) {
      X509_INFO *info = sk_X509_INFO_value(infos.get(), i);
      if (info->x509) c.Certificats.push_back(openssl::Partager(info->x509));
      if (info->crl && X509_CRL_up_ref(info->crl)) c.Revocations.emplace_back(info->crl);
    }
    ERR_clear_error();
    return c;
  }

  QByteArray chemin_, dossier_;
  // One reading at a time; the file as last seen.
  TMutex lecture_;
  bool lu_ VELMO_GUARDED_BY(lecture_) = false;
  uint64_t generation_ VELMO_GUARDED_BY(lecture_) = 0;
  std::tuple<bool, dev_t, ino_t, off_t, time_t, long, time_t, long> signature_
      VELMO_GUARDED_BY(lecture_){};
  // What the last reading found, published under m_.
  TMutex m_;
  TContenu contenu_ VELMO_GUARDED_BY(m_);
};

// What tells whether the machine's "ROOT" store may have changed: where it lives, which system
// bundle it includes, and its index, which lists its own certificates by their SHA-1 (each
// certificate file is named by its hash, so the index alone tells the content); and whether
// libcurl's bundle gives the store that system bundle already.
struct TSignatureRacines {
  QString Dossier;
  QString Bundle;
  QByteArray Index;
  bool SansBundle = false;
  bool operator==(const TSignatureRacines &o) const = default;
};

TSignatureRacines SignatureRacines(const certstore::TMagasinInterne &magasin) {
  TSignatureRacines s;
  s.Dossier = magasin.Dossier();
  s.Bundle = certstore::CheminBundleSysteme();
  // Read on the thread setting a connection up, often a worker that Qt does not own: a plain
  // read, as the store's own (a QFile would have Qt adopt the thread, whose Qt data is then torn
  // down at the thread's end, after the application object if that end comes late).
  TFichierDescripteur index;
  if (index.Ouvrir(s.Dossier + QStringLiteral("/index"),
                   TFichierDescripteur::TOuverture::Lecture) != 0 ||
      index.LireTout(s.Index) != 0)
    s.Index.clear();
  return s;
}

// The certificates of the machine's "ROOT" store. Reading the store parses every certificate of
// the system bundle it includes, tens of milliseconds that every new connection would pay: the
// list is read again only when the store may have changed. That bundle is usually the very file
// libcurl names (the distribution's), whose certificates the store gets whole from
// TBundleAutorites: then only the store's own certificates are read, which spares the first
// connection of a process a second parse of the whole file.
class TRacinesMachine {
 public:
  static TRacinesMachine &Instance() {
    // Never destroyed: a connection may still be set up while the process ends.
    static auto *racines = new TRacinesMachine;
    return *racines;
  }
  // Reads the list again when the store may have changed; answers the count of its readings,
  // which tells whether it is still the one a store was made with. The store is read outside
  // verrou_: the connections that only take the list already read (Ajouter) do not wait for it.
  uint64_t Actualiser() {
    auto magasin = certstore::TMagasinInterne::OuvrirSysteme(QStringLiteral("ROOT"), true);
    TVerrou l(lecture_);
    std::vector<certstore::PContexteCertificat> racines;
    if (!magasin) {
      if (signature_ || !vide_) ++generation_;
      signature_.reset();
    } else {
      TSignatureRacines actuelle = SignatureRacines(*magasin);
      actuelle.SansBundle = TBundleAutorites::Instance().Couvre(actuelle.Bundle);
      if (signature_ == actuelle) return generation_;
      racines = actuelle.SansBundle ? magasin->EnumererPropres() : magasin->Enumerer();
      // The index was read before the store: a change made in between shows at the next
      // connection.
      signature_ = std::move(actuelle);
      ++generation_;
    }
    vide_ = racines.empty();
    {
      TVerrou p(verrou_);
      std::swap(racines_, racines);
    }
    return generation_;
  }
  void Ajouter(X509_STORE *magasin) {
    TVerrou l(verrou_);
    for (const auto &c : racines_) X509_STORE_add_cert(magasin, certstore::X509De(*c));
  }

 private:
  // One reading at a time, and the store as last seen.
  TMutex lecture_;
  std::optional<TSignatureRacines> signature_ VELMO_GUARDED_BY(lecture_);
  bool vide_ VELMO_GUARDED_BY(lecture_) = true;
  uint64_t generation_ VELMO_GUARDED_BY(lecture_) = 0;
  // The list the last reading found, published under verrou_.
  TMutex verrou_;
  std::vector<certstore::PContexteCertificat> racines_ VELMO_GUARDED_BY(verrou_);
};

}  // namespace

const QByteArray &CheminBundleAutorites() {
  return TBundleAutorites::Instance().Chemin();
}

namespace {

// The store of trusted authorities that new connections share. Filling a store costs a sort of
// its whole list for each certificate added, milliseconds per connection with the system bundle:
// one store is filled and shared until one of its sources changes. OpenSSL stores are made to be
// shared by several contexts and threads.
class TMagasinPartage {
 public:
  static TMagasinPartage &Instance() {
    // Never destroyed: a connection may still be set up while the process ends.
    static auto *magasin = new TMagasinPartage;
    return *magasin;
  }

  // The store for a new connection whose own store, as libcurl prepared it, has these
  // verification settings; null when OpenSSL cannot make one.
  openssl::PtrX509Store Obtenir(const X509_VERIFY_PARAM *reglages) {
    TBundleAutorites &bundle = TBundleAutorites::Instance();
    uint64_t autorites;
    {
      TVerrou l(GMutexAutorites);
      autorites = GGenerationAutorites;
    }
    // The machine's "ROOT" store is checked at each new connection so that a change is seen at
    // once.
    const TCle cle{bundle.Actualiser(), autorites, TRacinesMachine::Instance().Actualiser(),
                   X509_VERIFY_PARAM_get_flags(reglages), X509_VERIFY_PARAM_get_depth(reglages)};
    TVerrou l(verrou_);
    if (!magasin_ || !(cle_ == cle)) {
      magasin_ = Remplir(reglages);
      cle_ = cle;
    }
    if (!magasin_ || !X509_STORE_up_ref(magasin_.get())) return nullptr;
    return openssl::PtrX509Store(magasin_.get());
  }

  bool Rempli() {
    TVerrou l(verrou_);
    return magasin_ != nullptr;
  }

 private:
  struct TCle {
    uint64_t Bundle = 0, Autorites = 0, Racines = 0;
    unsigned long Drapeaux = 0;
    int Profondeur = 0;
    bool operator==(const TCle &) const = default;
  };

  // What libcurl puts in a connection's store (its verification settings and the folder of
  // hashed certificates), then the system bundle, the extra authorities and the machine's roots.
  static openssl::PtrX509Store Remplir(const X509_VERIFY_PARAM *reglages) {
    openssl::PtrX509Store m(X509_STORE_new());
    if (!m || !X509_VERIFY_PARAM_set1(X509_STORE_get0_param(m.get()), reglages)) {
      ERR_clear_error();
      return nullptr;
    }
    TBundleAutorites &bundle = TBundleAutorites::Instance();
    // A folder that cannot be read adds nothing, as for libcurl's own store.
    if (!bundle.Dossier().isEmpty())
      (void)X509_STORE_load_path(m.get(), bundle.Dossier().constData());
    bundle.Ajouter(m.get());
    {
      TVerrou l(GMutexAutorites);
      for (const auto &x : GAutorites) X509_STORE_add_cert(m.get(), x.get());
    }
    TRacinesMachine::Instance().Ajouter(m.get());
    ERR_clear_error();
    return m;
  }

  TMutex verrou_;
  TCle cle_;
  openssl::PtrX509Store magasin_;
};

CURLcode TraiterContexteSsl(SSL_CTX *ctx, TRequete &r) {
  openssl::PtrX509Store magasin =
      TMagasinPartage::Instance().Obtenir(X509_STORE_get0_param(SSL_CTX_get_cert_store(ctx)));
  if (!magasin) return CURLE_OUT_OF_MEMORY;
  // The context takes its own share.
  SSL_CTX_set1_cert_store(ctx, magasin.get());
  const int index = IndexEtatTls();
  std::shared_ptr<TEtatTls> tls;
  {
    TVerrou l(r.M);
    tls = r.Tls;
  }
  if (index < 0 || !tls) return CURLE_OUT_OF_MEMORY;
  auto etat = std::make_unique<PEtatTls>(tls);
  if (!SSL_CTX_set_ex_data(ctx, index, etat.get())) return CURLE_OUT_OF_MEMORY;
  (void)etat.release();  // the settings own it now
  SSL_CTX_set_client_cert_cb(ctx, RappelCertificatClient);
  SSL_CTX_set_info_callback(ctx, RappelInfoTls);
  SSL_CTX_set_verify(ctx, SSL_CTX_get_verify_mode(ctx), RappelVerification);
  if (tls->VersionsSysteme) {
    // "The system's versions": what its OpenSSL policy allows, not libcurl's wider default.
    long min = 0, max = 0;
    if (!VersionsSysteme(min, max) || !SSL_CTX_set_min_proto_version(ctx, min) ||
        !SSL_CTX_set_max_proto_version(ctx, max)) {
      ERR_clear_error();
      return CURLE_SSL_CONNECT_ERROR;
    }
  }
  return CURLE_OK;
}

}  // namespace

bool MagasinAutoritesRempli() {
  return TMagasinPartage::Instance().Rempli();
}

CURLcode RappelContexteSsl(CURL *, void *sslctx, void *p) noexcept {
  auto *r = static_cast<TRequete *>(p);
  return ResultatSansException(
      CURLE_ABORTED_BY_CALLBACK,
      [&] { return TraiterContexteSsl(static_cast<SSL_CTX *>(sslctx), *r); },
      [r] {
        const DWORD erreur = ErreurWinHttpEnCours();
        TVerrou l(r->M);
        if (!r->ErreurInterne) r->ErreurInterne = erreur;
      });
}
}  // namespace winhttp_interne

using namespace winhttp_interne;

void WinHttpDefinirAutoritesSupplementaires(const QByteArray &pem) {
  std::vector<openssl::PtrX509> nouvelles;
  if (const openssl::PtrBio bio{BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()))})
    while (openssl::PtrX509 x{PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)})
      nouvelles.push_back(std::move(x));
  ERR_clear_error();
  TVerrou l(GMutexAutorites);
  GAutorites = std::move(nouvelles);
  ++GGenerationAutorites;
}
