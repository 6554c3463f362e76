// A small certification authority for tests: keys, CA, server and client certificates, PFX
// files, all made in memory with OpenSSL and written only into a folder the test gives. Nothing
// here touches a certificate store; tests add what they need themselves.
//
//   testpki::TAutorite ca = testpki::TAutorite::Creer(u"CN=Velmo Test CA");
//   testpki::TCertificat srv = ca.EmettreServeur();               // 127.0.0.1, ::1, localhost
//   testpki::TCertificat cli = ca.EmettreClient(u"12345");         // E=12345@clients.velmo.test
//   srv.EcrireFichiers(dossier, u"serveur");   // serveur.crt (PEM), serveur.key (PEM), serveur.der
//   QByteArray pfx = cli.Pfx(u"mot de passe é", testpki::TChiffrementPfx::Ancien);
#pragma once
#include <cstdint>
#include <memory>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace testpki {

enum class TTypeCle { Rsa2048, EcP256 };

// PFX encryption: Moderne is AES-256-CBC with PBKDF2 and an HMAC-SHA256 MAC; Ancien is what
// older Windows versions export (RC2-40 for the certificates, 3DES for the key, SHA-1 MAC).
enum class TChiffrementPfx { Moderne, Ancien };

// Bits of the key-usage extension, as in the certificate (digitalSignature is 0x80 of byte 0).
enum : uint32_t {
  kuSignatureNumerique = 0x80,
  kuNonRepudiation = 0x40,
  kuChiffrementCle = 0x20,
  kuChiffrementDonnees = 0x10,
  kuAccordCle = 0x08,
  kuSignatureCertificat = 0x04,
  kuSignatureCrl = 0x02,
  kuChiffrementSeul = 0x01,
};

struct TOptionsCertificat {
  // "CN=Nom, O=Org, E=1@x.test": items separated by ", "; E stands for emailAddress.
  QString Sujet;
  QStringList NomsDns;
  QStringList AdressesIp;
  bool Autorite = false;
  bool UsageServeur = false;       // extended usage 1.3.6.1.5.5.7.3.1
  bool UsageClient = false;        // extended usage 1.3.6.1.5.5.7.3.2
  bool SansUsagesEtendus = false;  // no extended-key-usage extension at all
  // Key-usage extension bits (the kuXxx above); 0 leaves the extension out.
  uint32_t UsagesCle = 0;
  // Validity relative to now, in seconds (negative: in the past).
  int64_t DebutSecondes = -3600;
  int64_t FinSecondes = 365LL * 86400;
  // Serial as big-endian bytes; empty gives a random 16-byte positive serial.
  QByteArray NumeroSerie;
  TTypeCle TypeCle = TTypeCle::Rsa2048;
};

class TCertificat {
 public:
  TCertificat() = default;
  TCertificat(X509 *cert, EVP_PKEY *cle);  // takes ownership of both
  TCertificat(const TCertificat &o);
  TCertificat &operator=(const TCertificat &o);
  TCertificat(TCertificat &&o) noexcept;
  TCertificat &operator=(TCertificat &&o) noexcept;
  ~TCertificat();

  bool EstVide() const { return cert_ == nullptr; }
  X509 *Cert() const { return cert_; }
  EVP_PKEY *Cle() const { return cle_; }

  QByteArray Der() const;
  QByteArray Pem() const;
  QByteArray ClePem() const;         // unencrypted PKCS#8 PEM
  QByteArray EmpreinteSha1() const;  // 20 bytes
  // A PFX of the certificate and its key, followed by the given chain certificates.
  QByteArray Pfx(const QString &motDePasse, TChiffrementPfx chiffrement,
                 const QList<TCertificat> &chaine = {}, const QString &nomConvivial = {}) const;

  // Writes <nom>.crt (PEM), <nom>.der and, when there is a key, <nom>.key (PEM, mode 0600).
  // Returns the path of the .crt file.
  QString EcrireFichiers(const QString &dossier, const QString &nom) const;
  // Writes <nom>.pfx; returns its path.
  QString EcrirePfx(const QString &dossier, const QString &nom, const QString &motDePasse,
                    TChiffrementPfx chiffrement, const QList<TCertificat> &chaine = {}) const;

 private:
  X509 *cert_ = nullptr;
  EVP_PKEY *cle_ = nullptr;
};

class TAutorite {
 public:
  // A self-signed root CA.
  static TAutorite Creer(
      const QString &sujet = QStringLiteral("CN=Velmo Test Root CA, O=Velmo Tests"),
      TTypeCle typeCle = TTypeCle::Rsa2048);
  // An authority kept in PEM files (its certificate and its unencrypted key); raises
  // std::runtime_error when either does not read or when they do not belong together.
  static TAutorite Charger(const QByteArray &certificatPem, const QByteArray &clePem);
  // An intermediate CA issued by this one.
  TAutorite CreerIntermediaire(const QString &sujet, TTypeCle typeCle = TTypeCle::Rsa2048) const;

  const TCertificat &Certificat() const { return cert_; }

  TCertificat Emettre(const TOptionsCertificat &options) const;
  // A server certificate for the loopback names (127.0.0.1, ::1, localhost) unless others are
  // given; server-authentication usage, digital signature and key encipherment.
  TCertificat EmettreServeur(const QStringList &noms = {}, int64_t debutSecondes = -3600,
                             int64_t finSecondes = 365LL * 86400,
                             TTypeCle typeCle = TTypeCle::Rsa2048) const;
  // A client certificate "CN=Client <numero>, E=<numero>@clients.velmo.test" with the
  // client-authentication usage. debut/fin allow an expired or not yet valid one.
  TCertificat EmettreClient(const QString &numero, int64_t debutSecondes = -3600,
                            int64_t finSecondes = 365LL * 86400,
                            TTypeCle typeCle = TTypeCle::Rsa2048) const;
  // Same with an e-mail domain of the caller's choosing.
  TCertificat EmettreClientDomaine(const QString &numero, const QString &domaine,
                                   int64_t debutSecondes = -3600,
                                   int64_t finSecondes = 365LL * 86400,
                                   TTypeCle typeCle = TTypeCle::Rsa2048) const;

 private:
  TCertificat cert_;
};

// A self-signed certificate that is not a CA (for "untrusted" cases).
TCertificat AutoSigne(const TOptionsCertificat &options);

// Loads the legacy provider next to the default one, so that RC2/3DES PFX files can be built
// and read. Called by Pfx(); harmless to call again.
void ChargerFournisseurAncien();

}  // namespace testpki
