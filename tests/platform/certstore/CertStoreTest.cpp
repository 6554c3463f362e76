// The certificate store stand-in: file stores (order, replace, delete, searches, keys, locking
// between concurrent writers), PFX import, names and chains.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

#include <QDir>
#include <QFile>

#include <openssl/x509.h>

#include "platform/base/ErreursSysteme.h"
#include "platform/certstore/CertStoreOpenSsl.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"
#include "tests/support/pki/TestPki.h"

using namespace certstore;

namespace {

// One PKI for the whole executable: key generation is the slow part.
struct TPki {
  // EC keys throughout: nothing here depends on the key type, and RSA generation is slow.
  static constexpr auto Ec = testpki::TTypeCle::EcP256;
  testpki::TAutorite ca =
      testpki::TAutorite::Creer(QStringLiteral("CN=Racine Essais, O=Velmo Tests"), Ec);
  testpki::TAutorite autreCa =
      testpki::TAutorite::Creer(QStringLiteral("CN=Racine Inconnue, O=Ailleurs"), Ec);
  testpki::TAutorite inter =
      ca.CreerIntermediaire(QStringLiteral("CN=Intermediaire Essais, O=Velmo Tests"), Ec);
  testpki::TCertificat client1 = ca.EmettreClient(QStringLiteral("1001"), -3600, 86400, Ec);
  testpki::TCertificat client2 = ca.EmettreClient(QStringLiteral("1002"), -3600, 86400, Ec);
  testpki::TCertificat client3 = ca.EmettreClient(QStringLiteral("1003"), -3600, 86400, Ec);
  testpki::TCertificat serveur = ca.EmettreServeur({}, -3600, 86400, Ec);
  testpki::TCertificat serveurInter = inter.EmettreServeur({}, -3600, 86400, Ec);
  testpki::TCertificat expire = ca.EmettreClient(QStringLiteral("1004"), -20 * 86400, -86400, Ec);
  testpki::TCertificat etranger = autreCa.EmettreServeur({}, -3600, 86400, Ec);
};
const TPki &Pki() {
  static TPki pki;
  return pki;
}

PContexteCertificat Ctx(const testpki::TCertificat &c, bool avecCle = true) {
  return TContexteCertificat::Creer(Natif(c.Cert()), avecCle ? Natif(c.Cle()) : nullptr);
}

QStringList Sujets(const PMagasin &m) {
  QStringList r;
  for (const auto &c : m->Enumerer()) r << c->TexteSujet(CERT_SIMPLE_NAME_STR);
  return r;
}

class CertStore : public ::testing::Test {
 protected:
  // The test's own stores, no system bundle.
  testenv::TVariableEnvironnement magasinsUtilisateur_{
      "VELMO_CERTSTORE_USER_DIR", testenv::NouveauDossier(QStringLiteral("user"))};
  testenv::TVariableEnvironnement magasinsMachine_{
      "VELMO_CERTSTORE_MACHINE_DIR", testenv::NouveauDossier(QStringLiteral("machine"))};
  testenv::TVariableEnvironnement lotSysteme_{"VELMO_CERTSTORE_SYSTEM_BUNDLE", ""};
};

TEST_F(CertStore, GardeLOrdreRemplaceSurPlaceSupprimeEtTrouve) {
  PMagasin my = TMagasinInterne::OuvrirSysteme(QStringLiteral("MY"), false);
  ASSERT_TRUE(my);
  for (const auto *c : {&Pki().client1, &Pki().client2, &Pki().client3})
    ASSERT_TRUE(my->Ajouter(Ctx(*c), CERT_STORE_ADD_REPLACE_EXISTING));

  // Replacing the middle one (with a new friendly name) keeps its place and takes the new
  // properties; a second open sees the same.
  PContexteCertificat nouveau = Ctx(Pki().client2);
  nouveau->SetPropriete(CERT_FRIENDLY_NAME_PROP_ID, QByteArray("n\0o\0m\0\0\0", 8));
  ASSERT_TRUE(my->Ajouter(nouveau, CERT_STORE_ADD_REPLACE_EXISTING));
  EXPECT_FALSE(my->Ajouter(nouveau, CERT_STORE_ADD_NEW));
  EXPECT_EQ(GetLastError(), CRYPT_E_EXISTS);

  PMagasin relu = TMagasinInterne::OuvrirSysteme(QStringLiteral("my"), false);
  const auto ordre = [](const QString &n) {
    return QStringList{QStringLiteral("Client 1001, Velmo Tests, 1001@clients.velmo.test"),
                       QStringLiteral("Client 1002, Velmo Tests, 1002@clients.velmo.test"),
                       QStringLiteral("Client 1003, Velmo Tests, 1003@clients.velmo.test")}
        .filter(n);
  };
  EXPECT_EQ(Sujets(relu), ordre(QString()));
  QByteArray nom;
  ASSERT_TRUE(relu->ChercherParEmpreinte(Pki().client2.EmpreinteSha1())
                  ->Propriete(CERT_FRIENDLY_NAME_PROP_ID, nom));
  EXPECT_EQ(nom, QByteArray("n\0o\0m\0\0\0", 8));

  // Searches.
  EXPECT_TRUE(relu->ChercherParSujet(QStringLiteral("e=1003@CLIENTS")));
  EXPECT_FALSE(relu->ChercherParSujet(QStringLiteral("E=9999@")));
  EXPECT_EQ(GetLastError(), CRYPT_E_NOT_FOUND);
  EXPECT_FALSE(relu->ChercherParEmpreinte(Pki().serveur.EmpreinteSha1()));
  // The issuer given as text (UTF8String/PrintableString choices differ from the CA's own
  // encoding) still matches in canonical form.
  const QByteArray emetteur = TexteVersNom(QStringLiteral("CN=racine essais, O=Velmo  Tests"));
  EXPECT_EQ(relu->ChercherParEmetteur(emetteur).size(), 3u);

  // Deletion removes the certificate and its files; the others keep their order.
  ASSERT_TRUE(relu->Supprimer(Ctx(Pki().client2, false)));
  EXPECT_FALSE(relu->Supprimer(Ctx(Pki().client2, false)));
  EXPECT_EQ(GetLastError(), CRYPT_E_NOT_FOUND);
  EXPECT_EQ(Sujets(my), ordre(QStringLiteral("1001")) + ordre(QStringLiteral("1003")));
  const QString base =
      my->Dossier() + u'/' + QString::fromLatin1(Pki().client2.EmpreinteSha1().toHex().toUpper());
  EXPECT_FALSE(QFile::exists(base + QStringLiteral(".der")));
  EXPECT_FALSE(QFile::exists(base + QStringLiteral(".key")));
}

TEST_F(CertStore, LesClesReserveesAuProprietaireChargeesALaDemandeSurviventAUnRemplacementSansCle) {
  PMagasin my = TMagasinInterne::OuvrirSysteme(QStringLiteral("MY"), false);
  ASSERT_TRUE(my->Ajouter(Ctx(Pki().client1), CERT_STORE_ADD_REPLACE_EXISTING));
  // The same certificate without its key replaces the stored one: the key must stay.
  ASSERT_TRUE(my->Ajouter(Ctx(Pki().client1, false), CERT_STORE_ADD_REPLACE_EXISTING));

  const QString cle = my->Dossier() + u'/' +
                      QString::fromLatin1(Pki().client1.EmpreinteSha1().toHex().toUpper()) +
                      QStringLiteral(".key");
  struct stat st {};
  ASSERT_EQ(::stat(cle.toLocal8Bit().constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  PContexteCertificat c =
      TMagasinInterne::OuvrirSysteme(QStringLiteral("MY"), false)->Enumerer().at(0);
  QByteArray info;
  EXPECT_TRUE(c->Propriete(CERT_KEY_PROV_INFO_PROP_ID, info));
  EVP_PKEY *k = EvpDe(c->ClePrivee());
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(X509_check_private_key(X509De(*c), k), 1);

  // A certificate stored without any key has none.
  ASSERT_TRUE(my->Ajouter(Ctx(Pki().client2, false), CERT_STORE_ADD_REPLACE_EXISTING));
  EXPECT_EQ(my->ChercherParEmpreinte(Pki().client2.EmpreinteSha1())->ClePrivee(), nullptr);
}

TEST_F(CertStore, DesEcrivainsConcurrentsNePerdentRien) {
  // EC keys: cheap enough to make a few dozen distinct certificates.
  std::vector<testpki::TCertificat> certs;
  for (int i = 0; i < 24; ++i) {
    testpki::TOptionsCertificat o;
    o.Sujet = QStringLiteral("CN=Concurrent %1").arg(i);
    o.TypeCle = testpki::TTypeCle::EcP256;
    certs.push_back(Pki().ca.Emettre(o));
  }
  std::vector<std::thread> fils;
  for (int t = 0; t < 3; ++t) {
    fils.emplace_back([&, t] {
      // Each writer opens the store on its own, as another process would.
      PMagasin m = TMagasinInterne::OuvrirSysteme(QStringLiteral("CA"), true);
      for (int i = t; i < 24; i += 3)
        EXPECT_TRUE(
            m->Ajouter(Ctx(certs[static_cast<size_t>(i)]), CERT_STORE_ADD_REPLACE_EXISTING));
    });
  }
  for (auto &f : fils) f.join();
  EXPECT_EQ(TMagasinInterne::OuvrirSysteme(QStringLiteral("CA"), true)->Enumerer().size(), 24u);
}

TEST_F(CertStore, SeulsLesMagasinsNommesExistent) {
  EXPECT_FALSE(TMagasinInterne::OuvrirSysteme(QStringLiteral("PERSO"), false));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  for (const char *n : {"MY", "ROOT", "CA"})
    EXPECT_TRUE(TMagasinInterne::OuvrirSysteme(QString::fromLatin1(n), true)) << n;
}

TEST_F(CertStore, ImportPfxModerneEtAncienAvecMotsDePasseNonAscii) {
  struct Cas {
    testpki::TChiffrementPfx chiffrement;
    QString motDePasse;
  } const cas[] = {
      {testpki::TChiffrementPfx::Moderne, QStringLiteral("mot de passe é€")},
      {testpki::TChiffrementPfx::Ancien, QStringLiteral("mot de passe é€")},
      {testpki::TChiffrementPfx::Ancien, QString()},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(static_cast<int>(c.chiffrement));
    const QByteArray pfx = Pki().client1.Pfx(c.motDePasse, c.chiffrement, {Pki().ca.Certificat()},
                                             QStringLiteral("Clé été"));
    PMagasin m = TMagasinInterne::ImporterPfx(pfx, c.motDePasse, CRYPT_USER_KEYSET);
    ASSERT_TRUE(m);
    const auto certs = m->Enumerer();
    ASSERT_EQ(certs.size(), 2u);
    EXPECT_EQ(certs[0]->EmpreinteSha1(), Pki().client1.EmpreinteSha1());
    ASSERT_NE(certs[0]->ClePrivee(), nullptr);
    EXPECT_EQ(X509_check_private_key(X509De(*certs[0]), EvpDe(certs[0]->ClePrivee())), 1);
    EXPECT_EQ(certs[1]->ClePrivee(), nullptr);
    QByteArray nom;
    ASSERT_TRUE(certs[0]->Propriete(CERT_FRIENDLY_NAME_PROP_ID, nom));
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t *>(nom.constData())),
              QStringLiteral("Clé été"));

    EXPECT_FALSE(TMagasinInterne::ImporterPfx(pfx, QStringLiteral("mot de passe e€"), 0));
    EXPECT_EQ(GetLastError(), HRESULT_INVALID_PASSWORD);
  }
  EXPECT_FALSE(TMagasinInterne::ImporterPfx(QByteArray("pas un pfx"), QString(), 0));
  EXPECT_EQ(GetLastError(), CRYPT_E_BAD_ENCODE);
}

TEST_F(CertStore, TextesDesNoms) {
  const QByteArray nom =
      TexteVersNom(QStringLiteral("CN=\"Dupont, Jean\", O=École, E=42@velmo.test, 2.5.4.11=Unité"));
  ASSERT_FALSE(nom.isEmpty());
  EXPECT_EQ(NomVersTexte(nom, CERT_X500_NAME_STR),
            QStringLiteral("CN=\"Dupont, Jean\", O=École, E=42@velmo.test, OU=Unité"));
  EXPECT_EQ(NomVersTexte(nom, CERT_OID_NAME_STR),
            QStringLiteral("2.5.4.3=\"Dupont, Jean\", 2.5.4.10=École, "
                           "1.2.840.113549.1.9.1=42@velmo.test, 2.5.4.11=Unité"));
  EXPECT_EQ(NomVersTexte(nom, CERT_SIMPLE_NAME_STR),
            QStringLiteral("\"Dupont, Jean\", École, 42@velmo.test, Unité"));
  EXPECT_TRUE(NomsEgaux(TexteVersNom(NomVersTexte(nom, CERT_X500_NAME_STR)), nom));
  for (const char *faux : {"CN", "XX=1", "CN=\"ouvert"}) {
    EXPECT_TRUE(TexteVersNom(QString::fromLatin1(faux)).isEmpty()) << faux;
    EXPECT_EQ(GetLastError(), CRYPT_E_INVALID_X500_STRING);
  }
}

// A name outside OpenSSL's attribute limits (an empty value, a country that is not two
// letters) converts from its text as it is, in the attribute's usual string type, and equals
// the name an issuer encoded; a text that does not convert gives no name, never an empty one.
TEST_F(CertStore, UnNomHorsLimitesSeConvertitSansEtrePerdu) {
  struct TCas {
    const char *texte;
    const char *derHexa;  // the name as an issuer encodes it
  } const cas[] = {
      {"C=FRA", "300e310c300a06035504061303465241"},  // PrintableString
      {"C=F", "300c310a30080603550406130146"},
      {"O=\"\"", "300b31093007060355040a0c00"},  // empty UTF8String
      {"CN=\"\", O=V", "30173109300706035504030c00310a3008060355040a0c0156"},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.texte);
    const QByteArray attendu = QByteArray::fromHex(c.derHexa);
    const QByteArray nom = TexteVersNom(QString::fromUtf8(c.texte));
    ASSERT_FALSE(nom.isEmpty());
    EXPECT_EQ(nom.toHex(), attendu.toHex());
    EXPECT_TRUE(NomsEgaux(nom, attendu));
    EXPECT_EQ(NomVersTexte(attendu, CERT_X500_NAME_STR), QString::fromUtf8(c.texte));
  }
  // Two failed conversions are no names, and not the same one.
  EXPECT_FALSE(
      NomsEgaux(TexteVersNom(QStringLiteral("XX=1")), TexteVersNom(QStringLiteral("YY=2"))));
}

// A value that is not text is written "#" and the hexadecimal of its encoding, and that text
// encodes back to the very same name; "#" that is no such encoding stays a text. (A string whose
// bytes do not decode in its type makes the whole name unreadable: no certificate carries one.)
TEST_F(CertStore, UneValeurQuiNEstPasDuTexteSEcritEnHexadecimalEtSeRelit) {
  struct TCas {
    const char *valeurHexa;  // the common name's value, tag and length included
    const char *texte;       // its text, CERT_X500_NAME_STR
  } const cas[] = {
      {"03020041", "CN=#03020041"},      // BIT STRING
      {"09024142", "CN=#09024142"},      // REAL
      {"0D024142", "CN=#0D024142"},      // RELATIVE-OID
      {"3003020105", "CN=#3003020105"},  // SEQUENCE
      {"0C022361", "CN=\"#a\""},         // a text that starts with "#"
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.texte);
    const QByteArray valeur = QByteArray::fromHex(c.valeurHexa);
    // Name { SET { SEQUENCE { 2.5.4.3, value } } }
    const QByteArray atv = QByteArray::fromHex("0603550403") + valeur;
    const QByteArray seq = QByteArray(1, '\x30') + char(atv.size()) + atv;
    const QByteArray set = QByteArray(1, '\x31') + char(seq.size()) + seq;
    const QByteArray nom = QByteArray(1, '\x30') + char(set.size()) + set;
    const QString texte = NomVersTexte(nom, CERT_X500_NAME_STR);
    EXPECT_EQ(texte, QString::fromUtf8(c.texte));
    EXPECT_EQ(TexteVersNom(texte).toHex(), nom.toHex());
    EXPECT_TRUE(NomsEgaux(TexteVersNom(NomVersTexte(nom, CERT_OID_NAME_STR)), nom));
  }
  // A "#" that is not an encoding is the text it is.
  for (const char *texte : {"CN=#41", "CN=#zz00", "CN=#0C05414243"}) {
    SCOPED_TRACE(texte);
    const QByteArray nom = TexteVersNom(QString::fromLatin1(texte));
    ASSERT_FALSE(nom.isEmpty());
    EXPECT_EQ(NomVersTexte(nom, CERT_SIMPLE_NAME_STR),
              u'"' + QString::fromLatin1(texte).mid(3) + u'"');
  }
}

// An object identifier is written whole, however long its text: cut, it would name another
// attribute, and the text would read back to another name.
TEST_F(CertStore, UnIdentifiantDObjetLongEstEcritEnEntier) {
  for (const int longueur : {126, 127, 128, 129, 200, 700}) {
    QString oid = QStringLiteral("1.3.6.1.4.1");
    while (oid.size() < longueur) oid += QStringLiteral(".7");
    oid.truncate(longueur);
    if (oid.endsWith(u'.')) oid += u'8';  // keeps the length one over when the cut fell on a dot
    SCOPED_TRACE(oid.size());
    const QString texte = oid + QStringLiteral("=valeur");
    const QByteArray nom = TexteVersNom(texte);
    ASSERT_FALSE(nom.isEmpty());
    EXPECT_EQ(NomVersTexte(nom, CERT_OID_NAME_STR), texte);
    EXPECT_EQ(NomVersTexte(nom, CERT_X500_NAME_STR), texte);
    EXPECT_EQ(TexteVersNom(NomVersTexte(nom, CERT_X500_NAME_STR)), nom);
  }
}

TEST_F(CertStore, LesChainesSuiventLaConfianceDeChaqueMoteur) {
  PMagasin racinesMachine = TMagasinInterne::OuvrirSysteme(QStringLiteral("ROOT"), true);
  PMagasin racinesUtilisateur = TMagasinInterne::OuvrirSysteme(QStringLiteral("ROOT"), false);
  PMagasin intermediaires = TMagasinInterne::OuvrirSysteme(QStringLiteral("CA"), true);

  EXPECT_EQ(ConstruireChaine(Ctx(Pki().serveur), true).Statut, CERT_E_UNTRUSTEDROOT);
  // A root of the user's store is trusted by the user engine only.
  ASSERT_TRUE(
      racinesUtilisateur->Ajouter(Ctx(Pki().ca.Certificat()), CERT_STORE_ADD_REPLACE_EXISTING));
  EXPECT_EQ(ConstruireChaine(Ctx(Pki().serveur), false).Statut, 0u);
  EXPECT_EQ(ConstruireChaine(Ctx(Pki().serveur), true).Statut, CERT_E_UNTRUSTEDROOT);

  ASSERT_TRUE(racinesMachine->Ajouter(Ctx(Pki().ca.Certificat()), CERT_STORE_ADD_REPLACE_EXISTING));
  const TResultatChaine ok = ConstruireChaine(Ctx(Pki().serveur), true, {}, "1.3.6.1.5.5.7.3.1");
  EXPECT_EQ(ok.Statut, 0u);
  ASSERT_EQ(ok.Elements.size(), 2u);
  EXPECT_EQ(ok.Elements[1]->EmpreinteSha1(), Pki().ca.Certificat().EmpreinteSha1());

  EXPECT_EQ(ConstruireChaine(Ctx(Pki().expire), true).Statut, CERT_E_EXPIRED);
  EXPECT_EQ(ConstruireChaine(Ctx(Pki().client1), true, {}, "1.3.6.1.5.5.7.3.1").Statut,
            CERT_E_WRONG_USAGE);
  EXPECT_EQ(ConstruireChaine(Ctx(Pki().etranger), true).Statut, CERT_E_UNTRUSTEDROOT);

  // An intermediate: given by the peer, or found in the machine's "CA" store.
  EXPECT_NE(ConstruireChaine(Ctx(Pki().serveurInter), true).Statut, 0u);
  EXPECT_EQ(ConstruireChaine(Ctx(Pki().serveurInter), true, {Ctx(Pki().inter.Certificat())}).Statut,
            0u);
  ASSERT_TRUE(
      intermediaires->Ajouter(Ctx(Pki().inter.Certificat()), CERT_STORE_ADD_REPLACE_EXISTING));
  EXPECT_EQ(ConstruireChaine(Ctx(Pki().serveurInter), true).Elements.size(), 3u);
}

TEST_F(CertStore, LaRacineMachineContientAussiLeLotDuSysteme) {
  const QString bundle = testenv::NouveauDossier() + QStringLiteral("/bundle.pem");
  QFile f(bundle);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Pki().autreCa.Certificat().Pem());
  f.close();
  lotSysteme_.Changer(bundle.toLocal8Bit());

  PMagasin racines = TMagasinInterne::OuvrirSysteme(QStringLiteral("ROOT"), true);
  ASSERT_TRUE(racines->Ajouter(Ctx(Pki().ca.Certificat()), CERT_STORE_ADD_REPLACE_EXISTING));
  const auto certs = racines->Enumerer();
  ASSERT_EQ(certs.size(), 2u);
  EXPECT_EQ(certs[1]->EmpreinteSha1(), Pki().autreCa.Certificat().EmpreinteSha1());
  EXPECT_TRUE(racines->ChercherParEmpreinte(Pki().autreCa.Certificat().EmpreinteSha1()));
  EXPECT_EQ(ConstruireChaine(Ctx(Pki().etranger), true).Statut, 0u);
  // The user's "ROOT" store does not list it.
  EXPECT_TRUE(TMagasinInterne::OuvrirSysteme(QStringLiteral("ROOT"), false)->Enumerer().empty());

  // A machine folder that cannot be created (as for a user without rights; a folder under a
  // file fails for root too) still gives the bundle's trust, and refuses writes.
  magasinsMachine_.Changer((bundle + QStringLiteral("/machine")).toLocal8Bit());
  PMagasin lectureSeule = TMagasinInterne::OuvrirSysteme(QStringLiteral("ROOT"), true);
  ASSERT_TRUE(lectureSeule);
  EXPECT_EQ(lectureSeule->Enumerer().size(), 1u);
  EXPECT_EQ(ConstruireChaine(Ctx(Pki().etranger), true).Statut, 0u);
  EXPECT_FALSE(lectureSeule->Ajouter(Ctx(Pki().ca.Certificat()), CERT_STORE_ADD_REPLACE_EXISTING));
  EXPECT_NE(GetLastError(), 0u);
}

}  // namespace
