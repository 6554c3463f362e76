#include "platform/certstore/SessionTls.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "platform/base/Frontiere.h"
#include "platform/base/ResourceString.h"
#include "platform/certstore/CertStoreOpenSsl.h"

RESOURCESTRING(SessionTls_RS_HandleInvalide, u"Le handle spécifié n'est pas valide.");
RESOURCESTRING(SessionTls_RS_FonctionNonGeree, u"La fonction demandée n'est pas prise en charge.");
RESOURCESTRING(SessionTls_RS_ErreurInterne, u"Une erreur interne s'est produite.");
RESOURCESTRING(SessionTls_RS_JetonInvalide, u"Le jeton fourni à la fonction n'est pas valide.");
RESOURCESTRING(
    SessionTls_RS_PasIdentifiants,
    u"Aucune information d'identification n'est disponible dans le package de sécurité.");
RESOURCESTRING(SessionTls_RS_MessageAltere,
               u"Le message ou la signature fournis pour la vérification ont été modifiés.");
RESOURCESTRING(SessionTls_RS_MessageIncomplet,
               u"Le message fourni est incomplet. La signature n'a pas été vérifiée.");
RESOURCESTRING(SessionTls_RS_NomIncorrect, u"Le nom principal de la cible est incorrect.");
RESOURCESTRING(SessionTls_RS_RacineNonApprouvee,
               u"La chaîne de certificats a été émise par une autorité qui n'est pas approuvée.");
RESOURCESTRING(SessionTls_RS_MessageIllegal,
               u"Le message reçu était inattendu ou formaté de façon incorrecte.");
RESOURCESTRING(SessionTls_RS_CertificatInconnu,
               u"Une erreur inconnue s'est produite lors du traitement du certificat.");
RESOURCESTRING(SessionTls_RS_CertificatExpire, u"Le certificat reçu a expiré.");
RESOURCESTRING(SessionTls_RS_AlgorithmesIncompatibles,
               u"Le client et le serveur ne peuvent pas communiquer car ils ne possèdent pas "
               u"d'algorithme commun.");

namespace certstore {

QString MessageStatut(SECURITY_STATUS statut) {
  switch (statut) {
    case SEC_E_INVALID_HANDLE:
      return LoadResString(SessionTls_RS_HandleInvalide);
    case SEC_E_UNSUPPORTED_FUNCTION:
      return LoadResString(SessionTls_RS_FonctionNonGeree);
    case SEC_E_INTERNAL_ERROR:
      return LoadResString(SessionTls_RS_ErreurInterne);
    case SEC_E_INVALID_TOKEN:
      return LoadResString(SessionTls_RS_JetonInvalide);
    case SEC_E_NO_CREDENTIALS:
      return LoadResString(SessionTls_RS_PasIdentifiants);
    case SEC_E_MESSAGE_ALTERED:
      return LoadResString(SessionTls_RS_MessageAltere);
    case SEC_E_INCOMPLETE_MESSAGE:
      return LoadResString(SessionTls_RS_MessageIncomplet);
    case SEC_E_WRONG_PRINCIPAL:
      return LoadResString(SessionTls_RS_NomIncorrect);
    case SEC_E_UNTRUSTED_ROOT:
      return LoadResString(SessionTls_RS_RacineNonApprouvee);
    case SEC_E_ILLEGAL_MESSAGE:
      return LoadResString(SessionTls_RS_MessageIllegal);
    case SEC_E_CERT_UNKNOWN:
      return LoadResString(SessionTls_RS_CertificatInconnu);
    case SEC_E_CERT_EXPIRED:
      return LoadResString(SessionTls_RS_CertificatExpire);
    case SEC_E_ALGORITHM_MISMATCH:
      return LoadResString(SessionTls_RS_AlgorithmesIncompatibles);
    default:
      return MessageErreur(static_cast<DWORD>(statut));
  }
}

namespace {

constexpr int TailleMaxClair = 16384;
constexpr qsizetype TailleEntete = 5;

// The body's length written in the 5-byte header that starts `d`.
qsizetype TailleCorps(QByteArrayView d) {
  const auto *p = reinterpret_cast<const unsigned char *>(d.data());
  return (p[3] << 8) | p[4];
}

}  // namespace

int OctetsManquantsEnregistrement(QByteArrayView entree) {
  if (entree.size() < TailleEntete) return static_cast<int>(TailleEntete - entree.size());
  return static_cast<int>(
      std::max<qsizetype>(TailleEntete + TailleCorps(entree) - entree.size(), 0));
}

namespace {

// The length of the complete TLS record at `pos`, or 0 when it is not complete yet.
int TailleEnregistrement(QByteArrayView d, qsizetype pos) {
  const QByteArrayView reste = d.sliced(pos);
  if (reste.size() < TailleEntete || OctetsManquantsEnregistrement(reste) > 0) return 0;
  return static_cast<int>(TailleEntete + TailleCorps(reste));
}

struct TVersion {
  DWORD client, serveur;
  int version;
};
constexpr TVersion GVersions[] = {
    {SP_PROT_TLS1_0_CLIENT, SP_PROT_TLS1_0_SERVER, TLS1_VERSION},
    {SP_PROT_TLS1_1_CLIENT, SP_PROT_TLS1_1_SERVER, TLS1_1_VERSION},
    {SP_PROT_TLS1_2_CLIENT, SP_PROT_TLS1_2_SERVER, TLS1_2_VERSION},
    {SP_PROT_TLS1_3_CLIENT, SP_PROT_TLS1_3_SERVER, TLS1_3_VERSION},
};

SECURITY_STATUS StatutChaine(DWORD statut) {
  switch (statut) {
    case CERT_E_UNTRUSTEDROOT:
    case CERT_E_CHAINING:
      return SEC_E_UNTRUSTED_ROOT;
    case CERT_E_CN_NO_MATCH:
      return SEC_E_WRONG_PRINCIPAL;
    case CERT_E_EXPIRED:
      return SEC_E_CERT_EXPIRED;
    default:
      return SEC_E_CERT_UNKNOWN;
  }
}

template <class P>
SSL *SslDe(const P &p) {
  return reinterpret_cast<SSL *>(p.get());
}

// The issuers a client certificate may come from: the subjects of the machine's roots and
// intermediates. Null when the list cannot be made.
void LibererNoms(STACK_OF(X509_NAME) * noms) noexcept {
  sk_X509_NAME_pop_free(noms, X509_NAME_free);
}
using PtrNoms = std::unique_ptr<STACK_OF(X509_NAME), openssl::TLiberateur<LibererNoms>>;

PtrNoms EmetteursClientsAcceptes() {
  PtrNoms noms(sk_X509_NAME_new_null());
  if (!noms) return nullptr;
  for (const QString &nom : {QStringLiteral("ROOT"), QStringLiteral("CA")}) {
    if (PMagasin m = TMagasinInterne::OuvrirSysteme(nom, true))
      for (const auto &c : m->Enumerer()) {
        openssl::PtrX509Name sujet(X509_NAME_dup(X509_get_subject_name(X509De(*c))));
        if (!sujet || sk_X509_NAME_push(noms.get(), sujet.get()) <= 0) return nullptr;
        sujet.release();  // the list owns it now
      }
  }
  return noms;
}

}  // namespace

// OpenSSL's callbacks of the TLS stand-in, each a noexcept entry into the session it serves.
class TRappelsTls {
 public:
  // Called when the server asks for a certificate that the SSL object does not hold yet, and
  // again when a paused handshake goes on: the current credentials answer. 1 with a
  // certificate and its key, 0 to go on without, -1 to pause the handshake.
  static int CertificatClient(SSL *ssl, X509 **cert, EVP_PKEY **cle) noexcept {
    return ResultatSansException(0, [&]() -> int {
      auto *s = static_cast<TSessionTls *>(SSL_get_app_data(ssl));
      if (!s) return 0;
      const PContexteCertificat &c = s->identifiants_->certificat_;
      if (c) {
        openssl::PtrEvpPkey k = openssl::Partager(EvpDe(c->ClePrivee()));
        openssl::PtrX509 x = openssl::Partager(X509De(*c));
        if (!k || !x) return 0;
        *cert = x.release();
        *cle = k.release();
        return 1;
      }
      if (s->drapeaux_ & ISC_REQ_USE_SUPPLIED_CREDS) return 0;
      s->attenteIdentifiants_ = true;
      return -1;
    });
  }

  // The connection's transport (one BIO for both ways, its data the session). A read takes the
  // bytes the session was handed and has not given yet; with none it asks to be called again,
  // as a memory buffer with no end does.
  static int Lire(BIO *bio, char *dest, int taille) noexcept {
    BIO_clear_retry_flags(bio);
    auto *s = static_cast<TSessionTls *>(BIO_get_data(bio));
    if (!s || taille <= 0) return 0;
    return ResultatSansException(-1, [&]() -> int {
      QByteArrayView source = s->reste_.isEmpty() ? s->fenetre_ : QByteArrayView(s->reste_);
      if (source.isEmpty()) {
        BIO_set_retry_read(bio);
        return -1;
      }
      const qsizetype n = std::min<qsizetype>(taille, source.size());
      std::memcpy(dest, source.data(), static_cast<size_t>(n));
      if (s->reste_.isEmpty())
        s->fenetre_ = s->fenetre_.sliced(n);
      else
        s->reste_.remove(0, n);
      return static_cast<int>(n);
    });
  }
  // A write is appended to the session's array of the moment.
  static int Ecrire(BIO *bio, const char *source, int taille) noexcept {
    BIO_clear_retry_flags(bio);
    auto *s = static_cast<TSessionTls *>(BIO_get_data(bio));
    if (!s || taille < 0) return -1;
    return ResultatSansException(-1, [&] {
      s->cible_->append(source, taille);
      return taille;
    });
  }
  static long Commande(BIO *bio, int commande, long, void *) noexcept {
    auto *s = static_cast<TSessionTls *>(BIO_get_data(bio));
    switch (commande) {
      case BIO_CTRL_FLUSH:
        return 1;  // nothing is held back
      case BIO_CTRL_PENDING:
        return s ? static_cast<long>(s->reste_.size() + s->fenetre_.size()) : 0;
      default:
        return 0;
    }
  }
  static int Creer(BIO *bio) noexcept {
    BIO_set_init(bio, 1);
    return 1;
  }
  static int Detruire(BIO *bio) noexcept {
    BIO_set_data(bio, nullptr);
    return 1;
  }

  // Made once and kept for the whole process: a BIO made from it may be freed as late as the
  // last static session.
  static const BIO_METHOD *MethodeTransport() {
    static BIO_METHOD *const methode = []() -> BIO_METHOD * {
      const int index = BIO_get_new_index();
      BIO_METHOD *m =
          index > 0 ? BIO_meth_new(index | BIO_TYPE_SOURCE_SINK, "velmo tls transport") : nullptr;
      if (m && BIO_meth_set_read(m, &Lire) == 1 && BIO_meth_set_write(m, &Ecrire) == 1 &&
          BIO_meth_set_ctrl(m, &Commande) == 1 && BIO_meth_set_create(m, &Creer) == 1 &&
          BIO_meth_set_destroy(m, &Detruire) == 1)
        return m;
      BIO_meth_free(m);
      ERR_clear_error();
      return nullptr;
    }();
    return methode;
  }
};

// The bytes the connection reads during one call of the session, in the caller's buffer: on
// the way out, what it did not read of them is kept, since the buffer goes with the call.
class TSessionTls::TFenetre {
 public:
  explicit TFenetre(TSessionTls &session) : FSession(session) {}
  TFenetre(const TFenetre &) = delete;
  TFenetre &operator=(const TFenetre &) = delete;
  ~TFenetre() {
    if (FSession.fenetre_.isEmpty()) return;
    const bool garde = ResultatSansException(false, [&] {
      FSession.reste_.append(FSession.fenetre_);
      return true;
    });
    FSession.fenetre_ = {};
    // Bytes of the stream lost: the connection cannot go on.
    if (!garde) FSession.ssl_.reset();
  }
  // The bytes the connection reads next, after what it has not read yet.
  void Fournir(QByteArrayView octets) {
    if (!FSession.fenetre_.isEmpty()) FSession.reste_.append(FSession.fenetre_);
    FSession.fenetre_ = octets;
  }

 private:
  TSessionTls &FSession;
};

// ---------------------------------------------------------------------------------------------

void TIdentifiantsTls::TLiberateur::operator()(TConfigurationTlsNative *c) const noexcept {
  SSL_CTX_free(reinterpret_cast<SSL_CTX *>(c));
}

PIdentifiantsTls TIdentifiantsTls::Creer(bool client, const PContexteCertificat &certificat,
                                         DWORD protocoles, SECURITY_STATUS &statut) {
  statut = SEC_E_INTERNAL_ERROR;
  PIdentifiantsTls r(new TIdentifiantsTls);
  r->client_ = client;
  r->certificat_ = certificat;
  r->protocoles_ = protocoles;
  SSL_CTX *ctx = SSL_CTX_new(client ? TLS_client_method() : TLS_server_method());
  r->ctx_.reset(reinterpret_cast<TConfigurationTlsNative *>(ctx));
  auto echec = [](SECURITY_STATUS s, SECURITY_STATUS &statut) {
    ERR_clear_error();
    statut = s;
    return nullptr;
  };
  if (!ctx) return echec(SEC_E_INTERNAL_ERROR, statut);

  // Enabled versions; none given means the system's defaults (1.2 and 1.3).
  int min = 0, max = 0;
  for (const TVersion &v : GVersions) {
    if (protocoles & (client ? v.client : v.serveur)) {
      if (!min) min = v.version;
      max = v.version;
    }
  }
  if (!min) {
    min = TLS1_2_VERSION;
    max = TLS1_3_VERSION;
  }
  if (SSL_CTX_set_min_proto_version(ctx, min) != 1 || SSL_CTX_set_max_proto_version(ctx, max) != 1)
    return echec(SEC_E_INTERNAL_ERROR, statut);
  if (min < TLS1_2_VERSION) {
    // The old versions need the SHA-1 based suites that the default security level refuses.
    SSL_CTX_set_security_level(ctx, 0);
    if (SSL_CTX_set_cipher_list(ctx, "DEFAULT:@SECLEVEL=0") != 1)
      return echec(SEC_E_ALGORITHM_MISMATCH, statut);
  }
  SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_OFF);
  if (!client && SSL_CTX_set_num_tickets(ctx, 0) != 1) return echec(SEC_E_INTERNAL_ERROR, statut);

  // Trust: the user engine for a client checking its server, the machine's for a server
  // checking its clients. Intermediates of the "CA" stores help build the chain (they are no
  // trust anchors: the chain must still end at a root of a "ROOT" store).
  openssl::PtrX509Store st = NouveauMagasinConfiance(!client);
  if (!st) return echec(SEC_E_INTERNAL_ERROR, statut);
  for (const openssl::PtrX509 &x : Intermediaires(!client)) {
    if (X509_STORE_add_cert(st.get(), x.get()) != 1 &&
        ERR_GET_REASON(ERR_peek_last_error()) != X509_R_CERT_ALREADY_IN_HASH_TABLE)
      return echec(SEC_E_INTERNAL_ERROR, statut);
    ERR_clear_error();
  }
  SSL_CTX_set_cert_store(ctx, st.release());

  if (certificat) {
    EVP_PKEY *cle = EvpDe(certificat->ClePrivee());
    if (!cle || SSL_CTX_use_certificate(ctx, X509De(*certificat)) != 1 ||
        SSL_CTX_use_PrivateKey(ctx, cle) != 1 || SSL_CTX_check_private_key(ctx) != 1)
      return echec(SEC_E_NO_CREDENTIALS, statut);
    // Send the intermediates we know of, not the root.
    const TResultatChaine chaine = ConstruireChaine(certificat, !client);
    for (size_t i = 1; i < chaine.Elements.size(); ++i) {
      X509 *x = X509De(*chaine.Elements[i]);
      if (X509_check_issued(x, x) == X509_V_OK) break;
      if (SSL_CTX_add1_chain_cert(ctx, x) != 1) return echec(SEC_E_INTERNAL_ERROR, statut);
    }
  }

  if (!client) {
    auto noms = EmetteursClientsAcceptes();
    if (!noms) return echec(SEC_E_INTERNAL_ERROR, statut);
    SSL_CTX_set_client_CA_list(ctx, noms.release());
  } else {
    SSL_CTX_set_client_cert_cb(ctx, &TRappelsTls::CertificatClient);
  }
  ERR_clear_error();
  statut = SEC_E_OK;
  return r;
}

TIdentifiantsTls::~TIdentifiantsTls() = default;

// ---------------------------------------------------------------------------------------------

void TSessionTls::TLiberateur::operator()(TConnexionTlsNative *c) const noexcept {
  SSL_free(reinterpret_cast<SSL *>(c));
}

TSessionTls::TSessionTls(const PIdentifiantsTls &identifiants, const QString &nomCible,
                         DWORD drapeaux)
    : identifiants_(identifiants), nomCible_(nomCible), drapeaux_(drapeaux) {
  // A connection that cannot be set up entirely is not kept: every call then answers
  // SEC_E_INVALID_HANDLE rather than run a handshake without its checks.
  std::unique_ptr<TConnexionTlsNative, TLiberateur> ssl(reinterpret_cast<TConnexionTlsNative *>(
      identifiants_ && identifiants_->ctx_
          ? SSL_new(reinterpret_cast<SSL_CTX *>(identifiants_->ctx_.get()))
          : nullptr));
  SSL *s = SslDe(ssl);
  const BIO_METHOD *methode = TRappelsTls::MethodeTransport();
  BIO *transport = s && methode ? BIO_new(methode) : nullptr;
  if (!transport) {
    ERR_clear_error();
    return;
  }
  BIO_set_data(transport, this);
  SSL_set_bio(s, transport, transport);  // the connection owns it now, for both ways
  bool ok = SSL_set_app_data(s, this) == 1;
  if (identifiants_->client_) {
    SSL_set_connect_state(s);
    SSL_set_verify(s, SSL_VERIFY_PEER, nullptr);
    if (ok && !nomCible_.isEmpty()) {
      const QByteArray nom = nomCible_.toUtf8();
      X509_VERIFY_PARAM *param = SSL_get0_param(s);
      if (X509_VERIFY_PARAM_set1_ip_asc(param, nom.constData()) != 1) {
        ERR_clear_error();
        ok = SSL_set_tlsext_host_name(s, nom.constData()) == 1 &&
             SSL_set1_host(s, nom.constData()) == 1;
      }
    }
  } else {
    SSL_set_accept_state(s);
    SSL_set_verify(s, (drapeaux_ & ASC_REQ_MUTUAL_AUTH) ? SSL_VERIFY_PEER : SSL_VERIFY_NONE,
                   nullptr);
  }
  ERR_clear_error();
  if (ok) ssl_ = std::move(ssl);
}

TSessionTls::~TSessionTls() = default;

QByteArray TSessionTls::Sortie() {
  return std::exchange(sortie_, QByteArray());
}

SECURITY_STATUS TSessionTls::StatutEchec(int retour, bool dechiffrement) {
  const int err = SSL_get_error(SslDe(ssl_), retour);
  SECURITY_STATUS statut = SEC_E_ILLEGAL_MESSAGE;
  if (err == SSL_ERROR_SSL) {
    const unsigned long e = ERR_peek_error();
    const int raison = ERR_GET_REASON(e);
    if (raison == SSL_R_CERTIFICATE_VERIFY_FAILED) {
      statut = StatutChaine(
          StatutVerificationX509(static_cast<int>(SSL_get_verify_result(SslDe(ssl_)))));
    } else if (raison == SSL_R_UNSUPPORTED_PROTOCOL || raison == SSL_R_NO_PROTOCOLS_AVAILABLE ||
               raison == SSL_R_WRONG_VERSION_NUMBER ||
               raison == SSL_R_TLSV1_ALERT_PROTOCOL_VERSION || raison == SSL_R_NO_SHARED_CIPHER ||
               raison == SSL_R_SSLV3_ALERT_HANDSHAKE_FAILURE ||
               raison == SSL_R_UNSUPPORTED_SSL_VERSION) {
      statut = SEC_E_ALGORITHM_MISMATCH;
    } else if (raison == SSL_R_DECRYPTION_FAILED_OR_BAD_RECORD_MAC) {
      statut = dechiffrement ? SEC_E_MESSAGE_ALTERED : SEC_E_ILLEGAL_MESSAGE;
    } else if (raison == SSL_R_TLSV1_ALERT_UNKNOWN_CA ||
               raison == SSL_R_SSLV3_ALERT_BAD_CERTIFICATE ||
               raison == SSL_R_SSLV3_ALERT_CERTIFICATE_UNKNOWN ||
               raison == SSL_R_PEER_DID_NOT_RETURN_A_CERTIFICATE) {
      statut = SEC_E_CERT_UNKNOWN;
    }
  } else if (err == SSL_ERROR_SYSCALL || err == SSL_ERROR_ZERO_RETURN) {
    statut = SEC_E_ILLEGAL_MESSAGE;
  }
  ERR_clear_error();
  return statut;
}

SECURITY_STATUS TSessionTls::Negocier(const PIdentifiantsTls &identifiants, DWORD drapeaux,
                                      const QByteArray &entree, int &extra, QByteArray &sortie) {
  extra = 0;
  sortie.clear();
  if (!ssl_) return SEC_E_INVALID_HANDLE;
  if (identifiants) identifiants_ = identifiants;
  drapeaux_ = drapeaux;

  TFenetre fenetre(*this);
  if (fermeture_) {
    // After the shutdown token: any records are read and dropped, and our close-notify goes out.
    int pos = 0;
    while (const int n = TailleEnregistrement(entree, pos)) pos += n;
    fenetre.Fournir(QByteArrayView(entree).first(pos));
    char tampon[4096];
    while (SSL_read(SslDe(ssl_), tampon, sizeof tampon) > 0) {
    }
    if (!(SSL_get_shutdown(SslDe(ssl_)) & SSL_SENT_SHUTDOWN)) SSL_shutdown(SslDe(ssl_));
    ERR_clear_error();
    sortie = Sortie();
    extra = entree.size() - pos;
    return SEC_E_OK;
  }
  if (SSL_is_init_finished(SslDe(ssl_))) {
    extra = entree.size();
    return SEC_E_OK;
  }
  // The bytes swallowed before a pause for credentials come again with this call.
  int pos = attenteIdentifiants_ ? std::min<int>(dejaAbsorbes_, entree.size()) : 0;
  attenteIdentifiants_ = false;
  dejaAbsorbes_ = 0;
  const int debut = pos;
  bool termine = false;
  for (;;) {
    const int r = SSL_do_handshake(SslDe(ssl_));
    if (r == 1) {
      termine = true;
      break;
    }
    const int err = SSL_get_error(SslDe(ssl_), r);
    if (err == SSL_ERROR_WANT_X509_LOOKUP || attenteIdentifiants_) {
      ERR_clear_error();
      attenteIdentifiants_ = true;
      dejaAbsorbes_ = pos;
      sortie = Sortie();
      extra = entree.size();
      return SEC_I_INCOMPLETE_CREDENTIALS;
    }
    if (err == SSL_ERROR_WANT_READ) {
      ERR_clear_error();
      const int n = TailleEnregistrement(entree, pos);
      if (!n) break;
      fenetre.Fournir(QByteArrayView(entree).sliced(pos, n));
      pos += n;
      continue;
    }
    const SECURITY_STATUS statut = StatutEchec(r, false);
    sortie = Sortie();  // the alert for the peer
    extra = 0;
    return statut;
  }
  sortie = Sortie();
  extra = entree.size() - pos;
  if (termine) return SEC_E_OK;
  if (!entree.isEmpty() && pos == debut && sortie.isEmpty()) return SEC_E_INCOMPLETE_MESSAGE;
  return SEC_I_CONTINUE_NEEDED;
}

SECURITY_STATUS TSessionTls::Dechiffrer(QByteArrayView entree, QByteArray &clair, int &extra) {
  extra = 0;
  if (!ssl_ || fermeture_) return SEC_E_INVALID_HANDLE;
  const int n = TailleEnregistrement(entree, 0);
  if (!n) return SEC_E_INCOMPLETE_MESSAGE;
  extra = static_cast<int>(entree.size() - n);
  TFenetre fenetre(*this);
  fenetre.Fournir(entree.first(n));
  // The clear bytes are read straight into the caller's array, a record's room at a time.
  const qsizetype avant = clair.size();
  for (;;) {
    const qsizetype fin = clair.size();
    clair.resize(fin + TailleMaxClair);
    size_t lus = 0;
    const int r = SSL_read_ex(SslDe(ssl_), clair.data() + fin, TailleMaxClair, &lus);
    clair.resize(fin + (r == 1 ? static_cast<qsizetype>(lus) : 0));
    if (r == 1) {
      // The record read whole, with nothing left in the transport nor in the connection: one
      // more read would only end on "want read", and the error queue be looked at and cleared
      // for it, at each record.
      if (fenetre_.isEmpty() && reste_.isEmpty() && !SSL_has_pending(SslDe(ssl_))) return SEC_E_OK;
      continue;
    }
    const int err = SSL_get_error(SslDe(ssl_), r);
    if (err == SSL_ERROR_WANT_READ) break;
    clair.resize(avant);
    if (err == SSL_ERROR_ZERO_RETURN) {
      ERR_clear_error();
      return SEC_I_CONTEXT_EXPIRED;
    }
    return StatutEchec(r, true);
  }
  ERR_clear_error();
  return SEC_E_OK;
}

SECURITY_STATUS TSessionTls::Chiffrer(QByteArrayView clair, QByteArray &enregistrement) {
  if (!ssl_ || fermeture_ || !SSL_is_init_finished(SslDe(ssl_))) return SEC_E_INVALID_HANDLE;
  if (clair.size() > TailleMaxClair) return SEC_E_INVALID_TOKEN;
  const qsizetype avant = enregistrement.size();
  enregistrement += Sortie();
  if (clair.isEmpty()) return SEC_E_OK;
  // The record is written straight into the caller's array.
  cible_ = &enregistrement;
  size_t ecrits = 0;
  const int r = SSL_write_ex(SslDe(ssl_), clair.data(), static_cast<size_t>(clair.size()), &ecrits);
  cible_ = &sortie_;
  if (r == 1) return SEC_E_OK;
  // What a failed call produced (an alert) waits for the next output, as before the call.
  sortie_ = enregistrement.sliced(avant);
  enregistrement.truncate(avant);
  return StatutEchec(r, false);
}

SECURITY_STATUS TSessionTls::AppliquerFermeture() {
  if (!ssl_) return SEC_E_INVALID_HANDLE;
  fermeture_ = true;
  return SEC_E_OK;
}

bool TSessionTls::NegociationTerminee() const {
  return ssl_ && SSL_is_init_finished(SslDe(ssl_));
}

TTaillesFlux TSessionTls::TaillesFlux() const {
  TTaillesFlux t;
  t.MessageMax = TailleMaxClair;
  if (!ssl_) return t;
  const SSL_CIPHER *c = SSL_get_current_cipher(SslDe(ssl_));
  const int version = SSL_version(SslDe(ssl_));
  t.Entete = 5;
  if (!c) {
    t.Fin = 256;
    return t;
  }
  if (SSL_CIPHER_is_aead(c)) {
    const int nid = SSL_CIPHER_get_cipher_nid(c);
    const bool nonceExplicite = version == TLS1_2_VERSION && nid != NID_chacha20_poly1305;
    if (nonceExplicite) t.Entete += 8;
    t.Fin = version == TLS1_3_VERSION ? 17 : 16;
  } else {
    // Block ciphers: explicit IV from TLS 1.1, then MAC and padding.
    if (version >= TLS1_1_VERSION) t.Entete += 16;
    const EVP_MD *md = SSL_CIPHER_get_handshake_digest(c);
    t.Fin = (md ? EVP_MD_get_size(md) : 48) + 16;
  }
  return t;
}

DWORD TSessionTls::Protocole() const {
  if (!ssl_) return 0;
  const int v = SSL_version(SslDe(ssl_));
  for (const TVersion &x : GVersions)
    if (x.version == v) return identifiants_->client_ ? x.client : x.serveur;
  return static_cast<DWORD>(v);
}

bool TSessionTls::InfosSuite(QString &nom, Word &numero) const {
  const SSL_CIPHER *c = ssl_ ? SSL_get_current_cipher(SslDe(ssl_)) : nullptr;
  if (!c) return false;
  nom = QString::fromLatin1(SSL_CIPHER_standard_name(c));
  numero = SSL_CIPHER_get_protocol_id(c);
  return true;
}

QList<QByteArray> TSessionTls::EmetteursAcceptes() const {
  QList<QByteArray> r;
  const STACK_OF(X509_NAME) *noms = ssl_ ? SSL_get_client_CA_list(SslDe(ssl_)) : nullptr;
  for (int i = 0; noms && i < sk_X509_NAME_num(noms); ++i)
    r << NomEncode(sk_X509_NAME_value(noms, i));
  return r;
}

PContexteCertificat TSessionTls::CertificatDistant() const {
  const openssl::PtrX509 x(ssl_ ? SSL_get1_peer_certificate(SslDe(ssl_)) : nullptr);
  if (!x) return nullptr;
  return TContexteCertificat::Creer(Natif(x.get()), nullptr);
}

}  // namespace certstore
