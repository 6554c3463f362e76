// Files handed to the certificate import wizard: PEM, DER or PFX bytes with a password (the first
// byte picks the password: 0 none, 1 the seeds' password).
// Property: a file that reads gives at least one certificate and no error; each reads back the
// same from its DER bytes; a private key imported with one belongs to it; a refused file gives
// one of the wizard's errors and no certificate.
#include <openssl/x509.h>

#include "fuzz/EnvironnementFuzz.h"
#include "fuzz/GrainesGenerees.h"
#include "platform/certstore/CertStoreOpenSsl.h"
#include "platform/cryptui/LectureImport.h"
#include "tests/support/pki/TestPki.h"

using namespace certstore;

namespace {
const QString MotDePasse = QStringLiteral("secret é");

void EcrireGraines(const QString &dossier) {
  const testpki::TAutorite ca = testpki::TAutorite::Creer();
  const testpki::TCertificat cli = ca.EmettreClient(QStringLiteral("97"));
  const testpki::TCertificat srv = ca.EmettreServeur({}, -3600, 86400, testpki::TTypeCle::EcP256);
  fuzz::EcrireGraine(dossier, QStringLiteral("der"), '\0' + cli.Der());
  fuzz::EcrireGraine(dossier, QStringLiteral("pem_deux"), '\0' + srv.Pem() + cli.Pem());
  fuzz::EcrireGraine(
      dossier, QStringLiteral("pfx"),
      '\1' + cli.Pfx(MotDePasse, testpki::TChiffrementPfx::Moderne, {ca.Certificat()}));
  fuzz::EcrireGraine(dossier, QStringLiteral("pfx_ancien"),
                     '\1' + srv.Pfx(MotDePasse, testpki::TChiffrementPfx::Ancien));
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
  const QString mdp = donnees[0] % 2 ? MotDePasse : QString();
  const TLectureImport lu = LireFichierImport(fuzz::Octets(donnees + 1, taille - 1), mdp, false);
  if (lu.Erreur) {
    fuzz::Verifier(lu.Certificats.empty(), "un fichier refusé ne donne aucun certificat");
    fuzz::Verifier(lu.Erreur == CRYPT_E_BAD_ENCODE || lu.Erreur == CRYPT_E_NOT_FOUND ||
                       lu.Erreur == HRESULT_INVALID_PASSWORD,
                   "un fichier refusé l'est pour une raison de l'assistant");
    return 0;
  }
  fuzz::Verifier(!lu.Certificats.empty(), "un fichier accepté donne un certificat");
  for (const PContexteCertificat &c : lu.Certificats) {
    const PContexteCertificat relu = TContexteCertificat::Creer(c->Der());
    fuzz::Verifier(relu && relu->Der() == c->Der() && relu->EmpreinteSha1() == c->EmpreinteSha1(),
                   "un certificat importé se relit égal de son DER");
    if (TCleNative *cle = c->ClePrivee())
      fuzz::Verifier(X509_check_private_key(X509De(*c), EvpDe(cle)) == 1,
                     "une clé importée appartient à son certificat");
  }
  return 0;
}
