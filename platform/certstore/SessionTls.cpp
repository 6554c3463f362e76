#include "platform/certstore/SessionTls.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "platform/base/ResourceString.h"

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

// The length of the complete TLS record at `pos`, or 0 when it is not complete yet.
int TailleEnregistrement(const QByteArray &d, int pos) {
  if (d.size() - pos < 5) return 0;
  const auto *p = reinterpret_cast<const unsigned char *>(d.constData()) + pos;
  const int total = 5 + ((p[3] << 8) | p[4]);
  return d.size() - pos >= total ? total : 0;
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

}  // namespace

// ---------------------------------------------------------------------------------------------

PIdentifiantsTls TIdentifiantsTls::Creer(bool client, const PContexteCertificat &certificat,
                                         DWORD protocoles, SECURITY_STATUS &statut) {
  statut = SEC_E_OK;
  PIdentifiantsTls r(new TIdentifiantsTls);
  r->client_ = client;
  r->certificat_ = certificat;
  r->protocoles_ = protocoles;
  SSL_CTX *ctx = SSL_CTX_new(client ? TLS_client_method() : TLS_server_method());
  r->ctx_ = ctx;
  if (!ctx) {
    statut = SEC_E_INTERNAL_ERROR;
    return nullptr;
  }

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
  SSL_CTX_set_min_proto_version(ctx, min);
  SSL_CTX_set_max_proto_version(ctx, max);
  if (min < TLS1_2_VERSION) {
    // The old versions need the SHA-1 based suites that the default security level refuses.
    SSL_CTX_set_security_level(ctx, 0);
    SSL_CTX_set_cipher_list(ctx, "DEFAULT:@SECLEVEL=0");
  }
  SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_OFF);
  if (!client) SSL_CTX_set_num_tickets(ctx, 0);

  // Trust: the user engine for a client checking its server, the machine's for a server
  // checking its clients. Intermediates of the "CA" stores help build the chain (they are no
  // trust anchors: the chain must still end at a root of a "ROOT" store).
  X509_STORE *st = NouveauMagasinConfiance(!client);
  for (X509 *x : Intermediaires(!client)) {
    X509_STORE_add_cert(st, x);
    X509_free(x);
  }
  ERR_clear_error();
  SSL_CTX_set_cert_store(ctx, st);

  if (certificat) {
    EVP_PKEY *cle = certificat->ClePrivee();
    if (!cle || SSL_CTX_use_certificate(ctx, certificat->Certificat()) != 1 ||
        SSL_CTX_use_PrivateKey(ctx, cle) != 1 || SSL_CTX_check_private_key(ctx) != 1) {
      ERR_clear_error();
      statut = SEC_E_NO_CREDENTIALS;
      return nullptr;
    }
    // Send the intermediates we know of, not the root.
    TResultatChaine chaine = ConstruireChaine(certificat, !client);
    for (size_t i = 1; i < chaine.Elements.size(); ++i) {
      X509 *x = chaine.Elements[i]->Certificat();
      if (X509_check_issued(x, x) == X509_V_OK) break;
      SSL_CTX_add1_chain_cert(ctx, x);
    }
  }

  if (!client) {
    // The issuers a client certificate may come from: the machine's roots and intermediates.
    STACK_OF(X509_NAME) *noms = sk_X509_NAME_new_null();
    for (const QString &nom : {QStringLiteral("ROOT"), QStringLiteral("CA")}) {
      if (PMagasin m = TMagasinInterne::OuvrirSysteme(nom, true))
        for (const auto &c : m->Enumerer())
          sk_X509_NAME_push(noms, X509_NAME_dup(X509_get_subject_name(c->Certificat())));
    }
    SSL_CTX_set_client_CA_list(ctx, noms);
  } else {
    SSL_CTX_set_client_cert_cb(ctx, &TSessionTls::RappelCertificatClient);
  }
  ERR_clear_error();
  return r;
}

TIdentifiantsTls::~TIdentifiantsTls() {
  SSL_CTX_free(ctx_);
}

// ---------------------------------------------------------------------------------------------

TSessionTls::TSessionTls(const PIdentifiantsTls &identifiants, const QString &nomCible,
                         DWORD drapeaux)
    : identifiants_(identifiants), nomCible_(nomCible), drapeaux_(drapeaux) {
  ssl_ = SSL_new(identifiants_->ctx_);
  entree_ = BIO_new(BIO_s_mem());
  sortie_ = BIO_new(BIO_s_mem());
  BIO_set_mem_eof_return(entree_, -1);
  SSL_set_bio(ssl_, entree_, sortie_);
  SSL_set_app_data(ssl_, this);
  if (identifiants_->client_) {
    SSL_set_connect_state(ssl_);
    SSL_set_verify(ssl_, SSL_VERIFY_PEER, nullptr);
    if (!nomCible_.isEmpty()) {
      const QByteArray nom = nomCible_.toUtf8();
      X509_VERIFY_PARAM *param = SSL_get0_param(ssl_);
      if (X509_VERIFY_PARAM_set1_ip_asc(param, nom.constData()) != 1) {
        ERR_clear_error();
        SSL_set_tlsext_host_name(ssl_, nom.constData());
        SSL_set1_host(ssl_, nom.constData());
      }
    }
  } else {
    SSL_set_accept_state(ssl_);
    SSL_set_verify(ssl_, (drapeaux_ & ASC_REQ_MUTUAL_AUTH) ? SSL_VERIFY_PEER : SSL_VERIFY_NONE,
                   nullptr);
  }
}

TSessionTls::~TSessionTls() {
  SSL_free(ssl_);
}

int TSessionTls::RappelCertificatClient(SSL *ssl, X509 **cert, EVP_PKEY **cle) {
  // Called when the server asks for a certificate that the SSL object does not hold yet, and
  // again when a paused handshake goes on: the current credentials answer.
  auto *s = static_cast<TSessionTls *>(SSL_get_app_data(ssl));
  const PContexteCertificat &c = s->identifiants_->certificat_;
  if (c) {
    if (EVP_PKEY *k = c->ClePrivee()) {
      X509_up_ref(c->Certificat());
      EVP_PKEY_up_ref(k);
      *cert = c->Certificat();
      *cle = k;
      return 1;
    }
    return 0;
  }
  if (s->drapeaux_ & ISC_REQ_USE_SUPPLIED_CREDS) return 0;
  s->attenteIdentifiants_ = true;
  return -1;
}

QByteArray TSessionTls::Sortie() {
  QByteArray r;
  char *data = nullptr;
  const long n = BIO_get_mem_data(sortie_, &data);
  if (n > 0) r = QByteArray(data, static_cast<int>(n));
  (void)BIO_reset(sortie_);
  return r;
}

SECURITY_STATUS TSessionTls::StatutEchec(int retour, bool dechiffrement) {
  const int err = SSL_get_error(ssl_, retour);
  SECURITY_STATUS statut = SEC_E_ILLEGAL_MESSAGE;
  if (err == SSL_ERROR_SSL) {
    const unsigned long e = ERR_peek_error();
    const int raison = ERR_GET_REASON(e);
    if (raison == SSL_R_CERTIFICATE_VERIFY_FAILED) {
      statut = StatutChaine(StatutVerificationX509(static_cast<int>(SSL_get_verify_result(ssl_))));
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

  if (fermeture_) {
    // After the shutdown token: any records are read and dropped, and our close-notify goes out.
    int pos = 0;
    while (const int n = TailleEnregistrement(entree, pos)) {
      BIO_write(entree_, entree.constData() + pos, n);
      pos += n;
    }
    char tampon[4096];
    while (SSL_read(ssl_, tampon, sizeof tampon) > 0) {
    }
    if (!(SSL_get_shutdown(ssl_) & SSL_SENT_SHUTDOWN)) SSL_shutdown(ssl_);
    ERR_clear_error();
    sortie = Sortie();
    extra = entree.size() - pos;
    return SEC_E_OK;
  }
  if (SSL_is_init_finished(ssl_)) {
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
    const int r = SSL_do_handshake(ssl_);
    if (r == 1) {
      termine = true;
      break;
    }
    const int err = SSL_get_error(ssl_, r);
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
      BIO_write(entree_, entree.constData() + pos, n);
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

SECURITY_STATUS TSessionTls::Dechiffrer(const QByteArray &entree, QByteArray &clair, int &extra) {
  extra = 0;
  clair.clear();
  if (!ssl_ || fermeture_) return SEC_E_INVALID_HANDLE;
  const int n = TailleEnregistrement(entree, 0);
  if (!n) return SEC_E_INCOMPLETE_MESSAGE;
  BIO_write(entree_, entree.constData(), n);
  extra = entree.size() - n;
  char tampon[TailleMaxClair];
  for (;;) {
    const int r = SSL_read(ssl_, tampon, sizeof tampon);
    if (r > 0) {
      clair.append(tampon, r);
      continue;
    }
    const int err = SSL_get_error(ssl_, r);
    if (err == SSL_ERROR_WANT_READ) break;
    if (err == SSL_ERROR_ZERO_RETURN) {
      ERR_clear_error();
      return SEC_I_CONTEXT_EXPIRED;
    }
    return StatutEchec(r, true);
  }
  ERR_clear_error();
  return SEC_E_OK;
}

SECURITY_STATUS TSessionTls::Chiffrer(const QByteArray &clair, QByteArray &enregistrement) {
  enregistrement.clear();
  if (!ssl_ || fermeture_ || !SSL_is_init_finished(ssl_)) return SEC_E_INVALID_HANDLE;
  if (clair.size() > TailleMaxClair) return SEC_E_INVALID_TOKEN;
  if (!clair.isEmpty()) {
    const int r = SSL_write(ssl_, clair.constData(), clair.size());
    if (r <= 0) return StatutEchec(r, false);
  }
  enregistrement = Sortie();
  return SEC_E_OK;
}

SECURITY_STATUS TSessionTls::AppliquerFermeture() {
  if (!ssl_) return SEC_E_INVALID_HANDLE;
  fermeture_ = true;
  return SEC_E_OK;
}

bool TSessionTls::NegociationTerminee() const {
  return ssl_ && SSL_is_init_finished(ssl_);
}

TTaillesFlux TSessionTls::TaillesFlux() const {
  TTaillesFlux t;
  t.MessageMax = TailleMaxClair;
  const SSL_CIPHER *c = SSL_get_current_cipher(ssl_);
  const int version = SSL_version(ssl_);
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
  const int v = SSL_version(ssl_);
  for (const TVersion &x : GVersions)
    if (x.version == v) return identifiants_->client_ ? x.client : x.serveur;
  return static_cast<DWORD>(v);
}

bool TSessionTls::InfosSuite(QString &nom, Word &numero) const {
  const SSL_CIPHER *c = SSL_get_current_cipher(ssl_);
  if (!c) return false;
  nom = QString::fromLatin1(SSL_CIPHER_standard_name(c));
  numero = SSL_CIPHER_get_protocol_id(c);
  return true;
}

QList<QByteArray> TSessionTls::EmetteursAcceptes() const {
  QList<QByteArray> r;
  const STACK_OF(X509_NAME) *noms = SSL_get_client_CA_list(ssl_);
  for (int i = 0; noms && i < sk_X509_NAME_num(noms); ++i)
    r << NomEncode(sk_X509_NAME_value(noms, i));
  return r;
}

PContexteCertificat TSessionTls::CertificatDistant() const {
  X509 *x = SSL_get1_peer_certificate(ssl_);
  if (!x) return nullptr;
  PContexteCertificat c = TContexteCertificat::Creer(x, nullptr);
  X509_free(x);
  return c;
}

}  // namespace certstore
