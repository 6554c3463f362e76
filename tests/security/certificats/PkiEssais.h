// What the tests of this folder share: one test PKI for the executable (key generation is the
// slow part), fresh store folders for every test, and helpers to put certificates in stores.
#pragma once
#include <gtest/gtest.h>

#include "platform/certstore/CertStoreOpenSsl.h"
#include "security/certificats/Certificat.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"
#include "tests/support/pki/TestPki.h"

namespace essais {

struct TPki {
  // RSA where the tests need it (the RSA suites, 256-byte signatures, OAEP), EC elsewhere:
  // RSA key generation is the slow part.
  static constexpr auto Ec = testpki::TTypeCle::EcP256;
  testpki::TAutorite ca =
      testpki::TAutorite::Creer(QStringLiteral("CN=Racine Essais, O=Velmo Tests"), Ec);
  testpki::TAutorite autreCa =
      testpki::TAutorite::Creer(QStringLiteral("CN=Racine Inconnue, O=Ailleurs"), Ec);
  testpki::TCertificat serveur = ca.EmettreServeur();
  testpki::TCertificat client = ca.EmettreClient(QStringLiteral("12345"));
  testpki::TCertificat clientEtranger =
      autreCa.EmettreClient(QStringLiteral("777"), -3600, 86400, Ec);
  testpki::TCertificat serveurEtranger = autreCa.EmettreServeur({}, -3600, 86400, Ec);
  testpki::TCertificat serveurExpire = ca.EmettreServeur({}, -30 * 86400, -86400, Ec);
};
inline const TPki &Pki() {
  static TPki pki;
  return pki;
}

inline ComPtr<ICertificat> Certificat(const testpki::TCertificat &c, bool avecCle = true) {
  return CertificatDepuisContexte(
      certstore::TContexteCertificat::Creer(certstore::Natif(c.Cert()),
                                            avecCle ? certstore::Natif(c.Cle()) : nullptr),
      false);
}

inline ComPtr<ICertificat> Ajouter(const QString &magasin, bool machine,
                                   const testpki::TCertificat &c, bool avecCle = true) {
  return OuvrirMagasinSysteme(magasin, machine)->AjouterCertificat(Certificat(c, avecCle));
}

class MagasinsVides : public ::testing::Test {
 protected:
  // The test's own stores, no system bundle; fresh stores again for each case of a table that
  // sets up again.
  void SetUp() override {
    magasinsUtilisateur_.emplace("VELMO_CERTSTORE_USER_DIR",
                                 testenv::NouveauDossier(QStringLiteral("user")));
    magasinsMachine_.emplace("VELMO_CERTSTORE_MACHINE_DIR",
                             testenv::NouveauDossier(QStringLiteral("machine")));
    lotSysteme_.emplace("VELMO_CERTSTORE_SYSTEM_BUNDLE", "");
  }
  void TearDown() override {
    lotSysteme_.reset();
    magasinsMachine_.reset();
    magasinsUtilisateur_.reset();
  }
  std::optional<testenv::TVariableEnvironnement> magasinsUtilisateur_, magasinsMachine_,
      lotSysteme_;
};

}  // namespace essais
