// Certificates from outside: DER or PEM bytes (the first byte 0), PFX files with a password (1)
// or without (2).
// Property: a certificate that reads gives DER bytes that read back to the same certificate
// (same bytes, same SHA-1); its names give a text and the chain engine answers for it. Every
// certificate of an imported PFX reads back the same from its DER bytes, and a private key
// imported with it belongs to it.
#include <openssl/x509.h>

#include "fuzz/EnvironnementFuzz.h"
#include "fuzz/GrainesGenerees.h"
#include "platform/certstore/CertStoreOpenSsl.h"
#include "tests/support/pki/TestPki.h"

using namespace certstore;

namespace {
const QString MotDePasse = QStringLiteral("mot de passe é");

void VerifierRelu(const PContexteCertificat &c) {
  const PContexteCertificat relu = TContexteCertificat::Creer(c->Der());
  fuzz::Verifier(relu != nullptr, "le DER d'un certificat lu se relit");
  fuzz::Verifier(relu->Der() == c->Der() && relu->EmpreinteSha1() == c->EmpreinteSha1(),
                 "le DER d'un certificat lu se relit égal");
  c->TexteSujet(CERT_X500_NAME_STR);
  c->TexteEmetteur(CERT_SIMPLE_NAME_STR);
  NumeroSerie(*c);
}

void EcrireGraines(const QString &dossier) {
  const testpki::TAutorite ca = testpki::TAutorite::Creer();
  const testpki::TCertificat cli = ca.EmettreClient(QStringLiteral("12345"));
  const testpki::TCertificat ec = ca.EmettreServeur({}, -3600, 86400, testpki::TTypeCle::EcP256);
  fuzz::EcrireGraine(dossier, QStringLiteral("der"), '\0' + cli.Der());
  fuzz::EcrireGraine(dossier, QStringLiteral("pem"), '\0' + ec.Pem());
  fuzz::EcrireGraine(
      dossier, QStringLiteral("pfx_moderne"),
      '\1' + cli.Pfx(MotDePasse, testpki::TChiffrementPfx::Moderne, {ca.Certificat()}));
  fuzz::EcrireGraine(dossier, QStringLiteral("pfx_ancien"),
                     '\1' + ec.Pfx(MotDePasse, testpki::TChiffrementPfx::Ancien));
  fuzz::EcrireGraine(dossier, QStringLiteral("pfx_sans_mot_de_passe"),
                     '\2' + ec.Pfx(QString(), testpki::TChiffrementPfx::Moderne));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  qputenv("VELMO_CERTSTORE_SYSTEM_BUNDLE", "");
  fuzz::EcrireGrainesSiDemande(EcrireGraines);
  ChargerFournisseurAncien();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  if (taille == 0) return 0;
  const QByteArray octets = fuzz::Octets(donnees + 1, taille - 1);
  if (donnees[0] % 3 == 0) {
    const PContexteCertificat c = TContexteCertificat::Creer(octets);
    if (!c) return 0;
    VerifierRelu(c);
    static_cast<void>(ConstruireChaine(c, false));
    return 0;
  }
  const PMagasin m = TMagasinInterne::ImporterPfx(
      octets, donnees[0] % 3 == 1 ? MotDePasse : QString(), PKCS12_NO_PERSIST_KEY);
  if (!m) return 0;
  for (const PContexteCertificat &c : m->Enumerer()) {
    VerifierRelu(c);
    if (EVP_PKEY *cle = EvpDe(c->ClePrivee()))
      fuzz::Verifier(X509_check_private_key(X509De(*c), cle) == 1,
                     "une clé importée appartient à son certificat");
  }
  return 0;
}
