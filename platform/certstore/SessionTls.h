// TLS on memory buffers, standing in for SChannel through SSPI: credentials (one certificate,
// enabled protocols, request flags) and a security context that is fed bytes and gives bytes,
// answering with the SSPI status numbers so that the caller's state machine runs as it would
// on Windows. Built on OpenSSL SSL objects, over a transport of their own that reads the caller's
// buffers and writes into the caller's arrays.
//
// What the emulation keeps of SChannel:
// - a negotiation call consumes whole TLS records only; bytes of a record not yet complete come
//   back as "extra" (or SEC_E_INCOMPLETE_MESSAGE when no record at all is complete), and the
//   records that follow the end of the handshake are left as extra too;
// - Dechiffrer decrypts exactly one record per call and leaves the rest as extra;
// - the bytes handed to a call are read by the connection straight from the caller's buffer
//   (copied once, into the record it assembles), and what it writes goes straight to the
//   caller's array: no memory buffer stands in between;
// - a server's request for a client certificate that the credentials cannot answer pauses the
//   handshake with SEC_I_INCOMPLETE_CREDENTIALS; the caller then calls again, with the same
//   input and new credentials;
// - a client checks the server's chain against the "ROOT" and "CA" stores (user engine) and the
//   server's name against the target name; a failure is SEC_E_UNTRUSTED_ROOT,
//   SEC_E_WRONG_PRINCIPAL or SEC_E_CERT_EXPIRED;
// - a server with ASC_REQ_MUTUAL_AUTH asks for a client certificate, names the subjects of the
//   machine's own "ROOT" and "CA" certificates as accepted issuers, and checks the chain of a
//   certificate it receives against the machine's stores.
#pragma once
#include <memory>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include "platform/base/Types.h"
#include "platform/certstore/CertStore.h"

namespace certstore {

// Opaque handles on the TLS library's objects: the configuration shared by the contexts of one
// set of credentials, one connection.
struct TConfigurationTlsNative;
struct TConnexionTlsNative;
class TRappelsTls;

using SECURITY_STATUS = int32_t;
constexpr SECURITY_STATUS SEC_E_OK = 0;
constexpr SECURITY_STATUS SEC_I_CONTINUE_NEEDED = 0x00090312;
constexpr SECURITY_STATUS SEC_I_CONTEXT_EXPIRED = 0x00090317;
constexpr SECURITY_STATUS SEC_I_INCOMPLETE_CREDENTIALS = 0x00090320;
constexpr SECURITY_STATUS SEC_I_RENEGOTIATE = 0x00090321;
constexpr SECURITY_STATUS SEC_E_INVALID_HANDLE = static_cast<int32_t>(0x80090301u);
constexpr SECURITY_STATUS SEC_E_UNSUPPORTED_FUNCTION = static_cast<int32_t>(0x80090302u);
constexpr SECURITY_STATUS SEC_E_INTERNAL_ERROR = static_cast<int32_t>(0x80090304u);
constexpr SECURITY_STATUS SEC_E_INVALID_TOKEN = static_cast<int32_t>(0x80090308u);
constexpr SECURITY_STATUS SEC_E_NO_CREDENTIALS = static_cast<int32_t>(0x8009030Eu);
constexpr SECURITY_STATUS SEC_E_MESSAGE_ALTERED = static_cast<int32_t>(0x8009030Fu);
constexpr SECURITY_STATUS SEC_E_INCOMPLETE_MESSAGE = static_cast<int32_t>(0x80090318u);
constexpr SECURITY_STATUS SEC_E_WRONG_PRINCIPAL = static_cast<int32_t>(0x80090322u);
constexpr SECURITY_STATUS SEC_E_UNTRUSTED_ROOT = static_cast<int32_t>(0x80090325u);
constexpr SECURITY_STATUS SEC_E_ILLEGAL_MESSAGE = static_cast<int32_t>(0x80090326u);
constexpr SECURITY_STATUS SEC_E_CERT_UNKNOWN = static_cast<int32_t>(0x80090327u);
constexpr SECURITY_STATUS SEC_E_CERT_EXPIRED = static_cast<int32_t>(0x80090328u);
constexpr SECURITY_STATUS SEC_E_ALGORITHM_MISMATCH = static_cast<int32_t>(0x80090331u);

// Enabled protocols (SCHANNEL_CRED grbitEnabledProtocols).
constexpr DWORD SP_PROT_TLS1_0_SERVER = 0x40;
constexpr DWORD SP_PROT_TLS1_0_CLIENT = 0x80;
constexpr DWORD SP_PROT_TLS1_1_SERVER = 0x100;
constexpr DWORD SP_PROT_TLS1_1_CLIENT = 0x200;
constexpr DWORD SP_PROT_TLS1_2_SERVER = 0x400;
constexpr DWORD SP_PROT_TLS1_2_CLIENT = 0x800;
constexpr DWORD SP_PROT_TLS1_3_SERVER = 0x1000;
constexpr DWORD SP_PROT_TLS1_3_CLIENT = 0x2000;

// Request flags (client ISC_REQ_*, server ASC_REQ_*).
constexpr DWORD ISC_REQ_MUTUAL_AUTH = 0x2;
constexpr DWORD ISC_REQ_USE_SUPPLIED_CREDS = 0x80;
constexpr DWORD ASC_REQ_MUTUAL_AUTH = 0x2;

// The French text of a status (the TLS ones here, else MessageErreur).
QString MessageStatut(SECURITY_STATUS statut);

// What an incomplete message lacks (SChannel's SECBUFFER_MISSING): the bytes still missing from
// the record that starts `entree`, those of its 5-byte header while that is not whole, then
// those of its body; 0 when the record is complete.
int OctetsManquantsEnregistrement(QByteArrayView entree);

// Credentials (AcquireCredentialsHandle): immutable once made, shared by the contexts made
// over them.
class TIdentifiantsTls {
 public:
  // Null and the status in `statut` when the certificate has no usable private key
  // (SEC_E_NO_CREDENTIALS) or the TLS library cannot be set up (SEC_E_INTERNAL_ERROR).
  [[nodiscard]] static std::shared_ptr<TIdentifiantsTls> Creer(
      bool client, const PContexteCertificat &certificat, DWORD protocoles,
      SECURITY_STATUS &statut);
  ~TIdentifiantsTls();
  bool EstClient() const { return client_; }
  const PContexteCertificat &Certificat() const { return certificat_; }
  DWORD Protocoles() const { return protocoles_; }

 private:
  friend class TSessionTls;
  friend class TRappelsTls;
  TIdentifiantsTls() = default;
  struct TLiberateur {
    void operator()(TConfigurationTlsNative *c) const noexcept;
  };
  bool client_ = true;
  PContexteCertificat certificat_;
  DWORD protocoles_ = 0;
  std::unique_ptr<TConfigurationTlsNative, TLiberateur> ctx_;
};
using PIdentifiantsTls = std::shared_ptr<TIdentifiantsTls>;

struct TTaillesFlux {
  DWORD Entete = 0;
  DWORD Fin = 0;
  DWORD MessageMax = 0;
};

// One security context.
class TSessionTls {
 public:
  TSessionTls(const PIdentifiantsTls &identifiants, const QString &nomCible, DWORD drapeaux);
  ~TSessionTls();
  TSessionTls(const TSessionTls &) = delete;
  TSessionTls &operator=(const TSessionTls &) = delete;

  // One negotiation call (InitializeSecurityContext / AcceptSecurityContext). `extra` receives
  // the number of trailing input bytes left unconsumed (0 when all were consumed); `sortie`
  // receives the token for the peer. `identifiants` may replace the context's credentials
  // (after SEC_I_INCOMPLETE_CREDENTIALS).
  [[nodiscard]] SECURITY_STATUS Negocier(const PIdentifiantsTls &identifiants, DWORD drapeaux,
                                         const QByteArray &entree, int &extra, QByteArray &sortie);
  // DecryptMessage over one record at the start of `entree`: its clear bytes are appended to
  // `clair` (nothing is appended on a failure).
  [[nodiscard]] SECURITY_STATUS Dechiffrer(QByteArrayView entree, QByteArray &clair, int &extra);
  // EncryptMessage: one record holding `clair` (at most TaillesFlux().MessageMax bytes), appended
  // to `enregistrement` after whatever the connection had still to send (nothing is appended on
  // a failure).
  [[nodiscard]] SECURITY_STATUS Chiffrer(QByteArrayView clair, QByteArray &enregistrement);
  // ApplyControlToken with the shutdown token; the next Negocier without input gives the
  // close-notify.
  [[nodiscard]] SECURITY_STATUS AppliquerFermeture();

  bool NegociationTerminee() const;
  TTaillesFlux TaillesFlux() const;
  // Connection information: the protocol bit (SP_PROT_*), the suite's standard name and number.
  DWORD Protocole() const;
  [[nodiscard]] bool InfosSuite(QString &nom, Word &numero) const;
  // The issuers a server named in its certificate request (encoded names).
  QList<QByteArray> EmetteursAcceptes() const;
  // The certificate the peer presented (null when none).
  PContexteCertificat CertificatDistant() const;

 private:
  friend class TRappelsTls;
  struct TLiberateur {
    void operator()(TConnexionTlsNative *c) const noexcept;
  };
  class TFenetre;
  SECURITY_STATUS StatutEchec(int retour, bool dechiffrement);
  // What the connection wrote and nobody took yet; empty afterwards.
  QByteArray Sortie();

  PIdentifiantsTls identifiants_;
  QString nomCible_;
  DWORD drapeaux_ = 0;
  // The connection's transport (a BIO of TRappelsTls reads and writes it). What it reads: first
  // `reste_`, bytes of an earlier call it had not read (kept, rare), then `fenetre_`, the bytes
  // of the call under way, in the caller's buffer. What it writes is appended to `*cible_`:
  // `sortie_`, or the caller's array during Chiffrer.
  QByteArray reste_;
  QByteArrayView fenetre_;
  QByteArray sortie_;
  QByteArray *cible_ = &sortie_;
  // Declared after the transport, so freed before it: the connection may still reach it.
  std::unique_ptr<TConnexionTlsNative, TLiberateur> ssl_;  // null when it could not be set up
  int dejaAbsorbes_ = 0;  // input bytes swallowed before a pause for credentials
  bool attenteIdentifiants_ = false;
  bool fermeture_ = false;
};

}  // namespace certstore
