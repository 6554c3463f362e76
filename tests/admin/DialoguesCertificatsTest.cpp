// The certificate dialogs driven like a user would, on stores of a temporary folder: importing
// PFX (wrong then right password), PEM and damaged files, viewing a certificate, choosing one.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "admin/securite/DialoguesCertificats.h"
#include "tests/admin/OutilsDialogues.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"
#include "tests/support/pki/TestPki.h"

namespace {

// Members are initialized in declaration order, so ca has to stay first: the two certificates
// below are issued by it.
struct TPki {
  testpki::TAutorite ca = testpki::TAutorite::Creer(QStringLiteral("CN=Racine Dialogues"));
  testpki::TCertificat serveur = ca.EmettreServeur();
  testpki::TCertificat client = ca.EmettreClient(QStringLiteral("97"));
};

// Built on the first call and shared by the tests of this process, so a certificate written to a
// file in one place has the same fingerprint when it is recomputed in another.
const TPki &Pki() {
  static const TPki pki;
  return pki;
}

// Gives lowercase hex without separators, the same form as Empreintes below, so the two compare
// directly. n receives the length the digest really has: 20 bytes for SHA-1, hence 40 characters.
QString Empreinte(const testpki::TCertificat &c, const EVP_MD *algo) {
  unsigned char h[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EXPECT_EQ(X509_digest(c.Cert(), algo, h, &n), 1);
  return QString::fromLatin1(
      QByteArray(reinterpret_cast<const char *>(h), static_cast<int>(n)).toHex());
}

class DialoguesCertificats : public ::testing::Test {
 protected:
  // The body runs after the member initializers, so the store is opened when the environment
  // variables below already point at this test's folder.
  DialoguesCertificats() { magasin = OuvrirMagasinSysteme(QStringLiteral("MY"), false); }

  // Each test its own stores; no system bundle.
  testenv::TVariableEnvironnement magasins_{
      "VELMO_CERTSTORE_USER_DIR", testenv::NouveauDossier(QStringLiteral("magasins")).toUtf8()};
  testenv::TVariableEnvironnement lotSysteme_{"VELMO_CERTSTORE_SYSTEM_BUNDLE", ""};

  // Fingerprints come in the store's own order, and the tests compare whole lists, so a
  // certificate out of place fails as much as a missing one.
  QStringList Empreintes() {
    QStringList r;
    for (const auto &c : magasin->GetCertificats()) {
      TypeEmpreinteSha1 h;
      c->GetEmpreinteSha1(h);
      r << QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(h.data()), 20).toHex());
    }
    return r;
  }

  const QString dossier = testenv::NouveauDossier(QStringLiteral("fichiers"));
  // Declared last and so destroyed first: the store is released while its folder variable is still
  // in force.
  ComPtr<IMagasinCertificats> magasin;
};

// One attempt in the wizard: a file, a password, and what the wizard says.
struct TEssai {
  QString Fichier;
  QString MotDePasse;
  QString Message;  // a part of the message shown
};

// Both fields are set on each try, because the wizard stays open after a refusal and would
// otherwise keep the password of the previous one. An empty Message is contained in any text, so
// the accepted tries check nothing here; their proof is the content of the store afterwards.
void Essayer(QDialog &d, const TEssai &e) {
  outils::Enfant<QLineEdit>(d, QStringLiteral("Fichier"))->setText(e.Fichier);
  outils::Enfant<QLineEdit>(d, QStringLiteral("MotDePasse"))->setText(e.MotDePasse);
  outils::Enfant<QPushButton>(d, QStringLiteral("Importer"))->click();
  EXPECT_TRUE(outils::Enfant<QLabel>(d, QStringLiteral("Message"))->text().contains(e.Message))
      << outils::Enfant<QLabel>(d, QStringLiteral("Message"))->text().toStdString();
}

}  // namespace

// The cases share one store and build on each other: the first leaves the client, the second adds
// the server, the third must leave both as they were. Reordering them means changing the Apres
// lists.
TEST_F(DialoguesCertificats, LImportRefuseLesFichiersAbimesEtNImporteQueLesBons) {
  const QString pfx =
      Pki().client.EcrirePfx(dossier, QStringLiteral("client"), QStringLiteral("secret é"),
                             testpki::TChiffrementPfx::Moderne);
  const QString pem = Pki().serveur.EcrireFichiers(dossier, QStringLiteral("serveur"));
  const QString abime = dossier + QStringLiteral("/abime.crt");
  {
    QFile f(abime);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Cutting the PEM text at 300 bytes keeps its opening line but loses its closing one, so the
    // file looks like a certificate and cannot be decoded.
    f.write(Pki().serveur.Pem().left(300));
  }
  const QString client = Empreinte(Pki().client, EVP_sha1());
  const QString serveur = Empreinte(Pki().serveur, EVP_sha1());

  struct TCas {
    const char *Nom;
    std::vector<TEssai> Refuses;
    // A case without an accepted try has to close the wizard through Annuler, or the modal call
    // would not return.
    std::optional<TEssai> Accepte;  // none: the user cancels in the end
    QStringList Apres;
  };
  const TCas cas[] = {
      {"pfx",
       {{pfx, QStringLiteral("faux"), QStringLiteral("mot de passe")}},
       TEssai{pfx, QStringLiteral("secret é"), QString()},
       {client}},
      {"pem", {}, TEssai{pem, QString(), QString()}, {client, serveur}},
      {"abime",
       {{abime, QString(), QStringLiteral("abime.crt")},
        {dossier + QStringLiteral("/absent.pfx"), QString(), QStringLiteral("absent.pfx")}},
       std::nullopt,
       {client, serveur}},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    // The steps are registered before the call that opens the wizard and run while it is up.
    // Capturing c by reference holds because that call returns within the same turn of the loop.
    outils::PendantDialogue(QStringLiteral("AssistantImport"), [this, &c](QDialog &d) {
      for (const TEssai &e : c.Refuses) {
        // Taken anew before each refused try, so a failure points at the very file that slipped
        // into the store.
        const QStringList avant = Empreintes();
        Essayer(d, e);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Empreintes(), avant);
      }
      // Placed between the refused and the accepted try, when the wizard still shows the wrong
      // password message.
      if (QString::fromLatin1(c.Nom) == QStringLiteral("pfx"))
        outils::Capturer(d, QStringLiteral("assistant-import"));
      if (c.Accepte)
        Essayer(d, *c.Accepte);
      else
        outils::Enfant<QPushButton>(d, QStringLiteral("Annuler"))->click();
    });
    AssistantImportCertificats(nullptr, QStringLiteral("Importer un certificat"), magasin, false);
    // Read after the wizard has closed, this also shows that cancelling the damaged case removes
    // nothing imported earlier.
    EXPECT_EQ(Empreintes(), c.Apres);
  }
  // The PFX's key came with it.
  EXPECT_TRUE(magasin->GetCertificats().first()->PossedeClePrivee());
}

TEST_F(DialoguesCertificats, LaVueMontreLesEmpreintesEtLesNoms) {
  // The view is given the certificate object the store handed back, not the one built from the DER
  // bytes.
  ComPtr<ICertificat> c = magasin->AjouterCertificat(
      CertificatDepuisContexte(certstore::TContexteCertificat::Creer(Pki().serveur.Der()), false));
  outils::PendantDialogue(QStringLiteral("VueCertificat"), [](QDialog &d) {
    // Labels are found by object name, so the captions around them can change without touching the
    // test.
    const auto texte = [&d](const char *nom) {
      return outils::Enfant<QLabel>(d, QString::fromLatin1(nom))->text();
    };
    // Expected digests are computed by OpenSSL from the certificate itself, independently of the
    // code behind the view.
    EXPECT_EQ(texte("Sha1"), Empreinte(Pki().serveur, EVP_sha1()));
    EXPECT_EQ(texte("Sha256"), Empreinte(Pki().serveur, EVP_sha256()));
    EXPECT_TRUE(texte("NomsAlternatifs").contains(QStringLiteral("Nom DNS=localhost")));
    EXPECT_TRUE(texte("NomsAlternatifs").contains(QStringLiteral("Adresse IP=127.0.0.1")));
    EXPECT_TRUE(texte("Emetteur").contains(QStringLiteral("Racine Dialogues")));
    EXPECT_TRUE(texte("UsagesCle").contains(QStringLiteral("Signature numérique")));
    // The authority is in no store of the test: the chain stops at an untrusted root.
    EXPECT_EQ(texte("EtatChaine"), certstore::MessageErreur(certstore::CERT_E_UNTRUSTEDROOT));
    // Nothing to edit, nothing to add to a store: only a button to close.
    EXPECT_EQ(d.findChildren<QPushButton *>().size(), 1);
    outils::Capturer(d, QStringLiteral("vue-certificat"));
    outils::Enfant<QPushButton>(d, QStringLiteral("Fermer"))->click();
  });
  AfficherCertificat(c, nullptr);
}

TEST_F(DialoguesCertificats, LeChoixDonneLeCertificatChoisiEtRienQuandOnAnnule) {
  // The server goes in first and the client second, which is why row 1 below is expected to be the
  // client.
  for (const testpki::TCertificat *t : {&Pki().serveur, &Pki().client})
    magasin->AjouterCertificat(
        CertificatDepuisContexte(certstore::TContexteCertificat::Creer(t->Der()), false));
  outils::PendantDialogue(QStringLiteral("ChoixCertificat"), [](QDialog &d) {
    auto *liste = outils::Enfant<QTreeWidget>(d, QStringLiteral("Certificats"));
    ASSERT_EQ(liste->topLevelItemCount(), 2);
    // Confirms through the usage column that row 1 is the client before it is chosen; otherwise a
    // change in the order of the list would only show as a wrong fingerprint at the end.
    EXPECT_EQ(liste->topLevelItem(1)->text(2), QStringLiteral("Authentification du client"));
    liste->setCurrentItem(liste->topLevelItem(1));
    outils::Capturer(d, QStringLiteral("choix-certificat"));
    outils::Enfant<QPushButton>(d, QStringLiteral("OK"))->click();
  });
  ComPtr<ICertificat> choisi = ChoisirCertificat(magasin, nullptr);
  ASSERT_TRUE(choisi);
  TypeEmpreinteSha1 h;
  choisi->GetEmpreinteSha1(h);
  // Compares the 20 raw bytes, so the answer is tied to the certificate itself and not to a
  // displayed name that another could share.
  EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(h.data()), 20), Pki().client.EmpreinteSha1());

  // The store still holds both certificates, so the null answer comes from cancelling and not from
  // an empty list.
  outils::PendantDialogue(QStringLiteral("ChoixCertificat"), [](QDialog &d) {
    outils::Enfant<QPushButton>(d, QStringLiteral("Annuler"))->click();
  });
  EXPECT_FALSE(ChoisirCertificat(magasin, nullptr));
}
