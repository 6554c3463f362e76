// A certificate's properties file (".props") in a file store, as a damaged or hostile disk may
// leave it.
// Property: the store reads the certificate whatever the file holds (what it cannot read of the
// properties is left out), and what it read, written into another store, reads back and is
// written the same; nothing is allocated for a size the bytes cannot carry.
#include "fuzz/EnvironnementFuzz.h"
#include "fuzz/GrainesGenerees.h"
#include "platform/base/Fichiers.h"
#include "platform/certstore/CertStoreOpenSsl.h"
#include "platform/certstore/OutilsOpenSsl.h"
#include "tests/support/pki/TestPki.h"

using namespace certstore;

namespace {
struct TMagasins {
  PContexteCertificat Certificat;
  PMagasin Source, Copie;
  QString Proprietes(const PMagasin &m) const {
    return RacineUtilisateur() + u'/' + m->Nom() + u'/' + Hex(Certificat->EmpreinteSha1()) +
           QStringLiteral(".props");
  }
};

TMagasins &Magasins() {
  static TMagasins m = [] {
    TMagasins r;
    const testpki::TAutorite ca = testpki::TAutorite::Creer();
    r.Certificat = TContexteCertificat::Creer(ca.Certificat().Der());
    r.Certificat->SetPropriete(CERT_FRIENDLY_NAME_PROP_ID, QByteArray("n\0o\0m\0\0\0", 8));
    r.Source = TMagasinInterne::OuvrirSysteme(QStringLiteral("MY"), false);
    r.Copie = TMagasinInterne::OuvrirSysteme(QStringLiteral("CA"), false);
    (void)r.Source->Ajouter(r.Certificat, CERT_STORE_ADD_REPLACE_EXISTING);
    return r;
  }();
  return m;
}

void EcrireGraines(const QString &dossier) {
  TMagasins &m = Magasins();
  fuzz::EcrireGraine(dossier, QStringLiteral("nom"), LireFichier(m.Proprietes(m.Source)));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  qputenv("VELMO_CERTSTORE_SYSTEM_BUNDLE", "");
  fuzz::EcrireGrainesSiDemande(EcrireGraines);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  TMagasins &m = Magasins();
  if (RemplacerFichier(m.Proprietes(m.Source), fuzz::Octets(donnees, taille), 0644) != 0) return 0;
  const PContexteCertificat lu = m.Source->ChercherParEmpreinte(m.Certificat->EmpreinteSha1());
  fuzz::Verifier(lu != nullptr, "le certificat se lit quelles que soient ses propriétés");
  fuzz::Verifier(m.Copie->Ajouter(lu, CERT_STORE_ADD_REPLACE_EXISTING) != nullptr,
                 "ce qui est lu s'écrit dans un autre magasin");
  const QByteArray ecrit = LireFichier(m.Proprietes(m.Copie));
  const PContexteCertificat relu = m.Copie->ChercherParEmpreinte(m.Certificat->EmpreinteSha1());
  fuzz::Verifier(relu != nullptr && m.Copie->Ajouter(relu, CERT_STORE_ADD_REPLACE_EXISTING),
                 "ce qui est écrit se relit et s'écrit encore");
  fuzz::Verifier(LireFichier(m.Proprietes(m.Copie)) == ecrit,
                 "ce qui est écrit se relit à l'identique");
  return 0;
}
