// The import wizard's reading of a file: what each kind of file gives, and the damaged,
// wrongly protected or oversized files that give nothing at all.
#include <gtest/gtest.h>

#include "platform/base/ErreursSysteme.h"
#include "platform/cryptui/LectureImport.h"
#include "tests/support/pki/TestPki.h"

namespace {
// Members are initialised in the order they are declared. The authority must stay first, since the
// two certificates are issued from it.
struct TPki {
  testpki::TAutorite ca = testpki::TAutorite::Creer(QStringLiteral("CN=Racine Lecture"));
  testpki::TCertificat a = ca.EmettreClient(QStringLiteral("1"));
  testpki::TCertificat b = ca.EmettreServeur();
};
// Built on the first call and then shared, so the fingerprints expected in the table belong to the
// very certificates that were put in the files.
const TPki &Pki() {
  static const TPki p;
  return p;
}
}  // namespace

TEST(LectureImport, ChaqueSorteDeFichierEtSesRefus) {
  using namespace certstore;
  const QByteArray pfx =
      Pki().a.Pfx(QStringLiteral("mdp"), testpki::TChiffrementPfx::Ancien, {Pki().ca.Certificat()});
  QByteArray deuxiemeAbime = Pki().b.Pem();
  // The PEM opening line takes 28 characters with its line end, so position 80 falls in the
  // encoded body. An asterisk is not a base64 character, which spoils the content but leaves both
  // marker lines whole.
  deuxiemeAbime[80] = '*';
  struct TCas {
    const char *Nom;
    QByteArray Contenu;
    QString MotDePasse;
    DWORD Erreur;
    QList<QByteArray> Empreintes;
    bool Cle;
  };
  // A refusal gives no certificate at all, even when the file also holds a good one, as in the row
  // with one damaged PEM of two. The oversized row is one byte past the limit.
  const TCas cas[] = {
      {"der", Pki().a.Der(), {}, 0, {Pki().a.EmpreinteSha1()}, false},
      {"deux pem",
       Pki().a.Pem() + "\n" + Pki().b.Pem(),
       {},
       0,
       {Pki().a.EmpreinteSha1(), Pki().b.EmpreinteSha1()},
       false},
      {"pfx",
       pfx,
       QStringLiteral("mdp"),
       0,
       {Pki().a.EmpreinteSha1(), Pki().ca.Certificat().EmpreinteSha1()},
       true},
      {"pfx mauvais mot de passe",
       pfx,
       QStringLiteral("autre"),
       HRESULT_INVALID_PASSWORD,
       {},
       false},
      {"un pem abîmé parmi deux", Pki().a.Pem() + deuxiemeAbime, {}, CRYPT_E_BAD_ENCODE, {}, false},
      {"pem sans fin", Pki().a.Pem().left(200), {}, CRYPT_E_BAD_ENCODE, {}, false},
      {"vide", QByteArray(), {}, CRYPT_E_BAD_ENCODE, {}, false},
      {"trop grand",
       QByteArray(TailleMaxFichierImport + 1, '\x30'),
       {},
       CRYPT_E_BAD_ENCODE,
       {},
       false},
      {"autre chose", QByteArray("bonjour"), {}, CRYPT_E_BAD_ENCODE, {}, false},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    const TLectureImport lu = LireFichierImport(c.Contenu, c.MotDePasse, false);
    EXPECT_EQ(lu.Erreur, c.Erreur);
    QList<QByteArray> empreintes;
    for (const auto &x : lu.Certificats) empreintes << x->EmpreinteSha1();
    // The order counts too: PEM blocks keep their order in the file, and a PFX gives its own
    // certificate before the authority's.
    EXPECT_EQ(empreintes, c.Empreintes);
    if (c.Cle) {
      // The private key is expected on the first certificate, the one the PFX was made for.
      EXPECT_NE(lu.Certificats.front()->ClePrivee(), nullptr);
    }
  }
}
