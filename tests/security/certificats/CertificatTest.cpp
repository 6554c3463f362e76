// ICertificat and IMagasinCertificats over real certificates made by the test PKI.
#include <functional>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/base/Exceptions.h"
#include "security/chiffrement/ExceptionChiffrement.h"
#include "security/chiffrement/Type_MotDePasseChiffre.h"
#include "tests/security/certificats/PkiEssais.h"

using namespace essais;

namespace {

class Certificats : public MagasinsVides {};

TEST_F(Certificats, UsagesTelsQueLeSystemeLesLit) {
  struct Cas {
    bool client, serveur, sansExtension;
    uint32_t usagesCle;
    // Expected from GetUsagesEtendus: 1 for client use, 2 for server use, their sum 3 for both,
    // and 0 when the certificate is issued without extended usages.
    Byte etendus;
    // One bit in the certificate can give two members here: the revocation list signature is read
    // as both ucSignatureCrl and ucSignatureCrlHorsLigne. With no bits the set is empty.
    TypeUsagesCle cle;
  } const cas[] = {
      {true, true, false, 0, 3, {}},
      {true, false, false, 0, 1, {}},
      {false, false, true, 0, 0, {}},
      {false,
       false,
       true,
       testpki::kuSignatureCrl,
       0,
       {TypeUsageCle::ucSignatureCrl, TypeUsageCle::ucSignatureCrlHorsLigne}},
      {false,
       true,
       false,
       testpki::kuSignatureNumerique | testpki::kuChiffrementCle,
       2,
       {TypeUsageCle::ucSignatureNumerique, TypeUsageCle::ucChiffrementCle}},
  };
  for (const Cas &c : cas) {
    testpki::TOptionsCertificat o;
    o.Sujet = QStringLiteral("CN=Usages");
    o.UsageClient = c.client;
    o.UsageServeur = c.serveur;
    o.SansUsagesEtendus = c.sansExtension;
    o.UsagesCle = c.usagesCle;
    o.TypeCle = testpki::TTypeCle::EcP256;
    ComPtr<ICertificat> cert = Certificat(Pki().ca.Emettre(o));
    EXPECT_EQ(cert->GetUsagesEtendus(), c.etendus);
    EXPECT_TRUE(cert->GetUsagesCle() == c.cle) << c.usagesCle;
  }
}

TEST_F(Certificats, NomsDatesEmpreinteEtProprietes) {
  ComPtr<ICertificat> c = Certificat(Pki().client);
  EXPECT_EQ(c->GetNomSujet(CERT_X500_NAME_STR),
            QStringLiteral("CN=Client 12345, O=Velmo Tests, E=12345@clients.velmo.test"));
  // The simple form keeps the values and drops their keys, which is why this text cannot serve as
  // a name to search by.
  EXPECT_EQ(c->GetNomEmetteur(CERT_SIMPLE_NAME_STR), QStringLiteral("Racine Essais, Velmo Tests"));
  // Validity made as [made - 1 h, made + 365 d], in milliseconds since 1601. The process's PKI
  // was made when the process started, which a long repeated run leaves far behind: the dates are
  // read from a certificate made here, between two readings of the clock (whole seconds).
  EXPECT_EQ(c->GetFinValidite() - c->GetDebutValidite(), (365LL * 86400 + 3600) * 1000);
  // 11644473600 seconds separate the start of 1601 from the start of 1970; adding them in
  // milliseconds moves Qt's clock to the scale of the certificate's dates.
  const auto depuis1601 = [] { return QDateTime::currentMSecsSinceEpoch() + 11644473600000LL; };
  testpki::TOptionsCertificat o;
  o.Sujet = QStringLiteral("CN=Dates");
  o.TypeCle = testpki::TTypeCle::EcP256;
  const Int64 avant = depuis1601();
  ComPtr<ICertificat> neuf = Certificat(Pki().ca.Emettre(o));
  const Int64 apres = depuis1601();
  // Cutting the date to a whole second can move it back by up to 999 ms, so the lower bound gets
  // one second of slack. The upper bound needs none, since the cut does not move the date forward.
  EXPECT_GE(neuf->GetDebutValidite(), avant - 3600000 - 1000);
  EXPECT_LE(neuf->GetDebutValidite(), apres - 3600000);
  EXPECT_EQ(neuf->GetFinValidite() - neuf->GetDebutValidite(), (365LL * 86400 + 3600) * 1000);

  TypeEmpreinteSha1 h;
  c->GetEmpreinteSha1(h);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(h.data()), 20), Pki().client.EmpreinteSha1());
  EXPECT_EQ(c->GetPropriete(certstore::CERT_SHA1_HASH_PROP_ID), Pki().client.EmpreinteSha1());
  EXPECT_TRUE(c->GetNomConvivial().isEmpty());
  EXPECT_TRUE(c->GetPropriete(certstore::CERT_FRIENDLY_NAME_PROP_ID).isEmpty());
  EXPECT_TRUE(c->PossedeClePrivee());
  // The second argument false yields the same certificate without its key, which several tests
  // below rely on.
  EXPECT_FALSE(Certificat(Pki().client, false)->PossedeClePrivee());
}

TEST_F(Certificats, LaComparaisonDesNumerosDeSerieCompleteLesCourtsParDesOctetsNuls) {
  // Serial 0x009C0203 (DER needs the leading zero): CryptoAPI order 03 02 9C 00.
  testpki::TOptionsCertificat o;
  o.Sujet = QStringLiteral("CN=Numero, E=5@velmo.test");
  o.NumeroSerie = QByteArray::fromHex("9C0203");
  o.TypeCle = testpki::TTypeCle::EcP256;
  const testpki::TCertificat t = Pki().ca.Emettre(o);
  ComPtr<IMagasinCertificats> my = OuvrirMagasinSysteme(QStringLiteral("MY"), false);
  // This certificate has the same issuer and goes in first, so a search that looked at the issuer
  // alone would stop on it. The E=5@ checked below tells the two apart.
  my->AjouterCertificat(Certificat(Pki().client));
  my->AjouterCertificat(Certificat(t));
  const QString emetteur = QStringLiteral("CN=Racine Essais, O=Velmo Tests");

  // Compared with the stored 03 02 9C 00, 03029c lacks a final zero and still matches once
  // completed. 03029c0000 is longer than the serial and is refused even though its surplus byte is
  // zero. An empty serial does not act as a wildcard.
  struct Cas {
    const char *serieHexa;
    bool attendu;
  } const cas[] = {
      {"03029c", true}, {"03029c00", true}, {"03029c0000", false}, {"03029d", false}, {"", false}};
  for (const Cas &c : cas) {
    const QByteArray serie = QByteArray::fromHex(c.serieHexa);
    EXPECT_EQ(Certificat(t)->EstEmisPar(emetteur, serie), c.attendu) << c.serieHexa;
    // The store search must give the same verdict as EstEmisPar on the certificate itself, for
    // each of these serials.
    ComPtr<ICertificat> trouve = my->ChercherParEmetteur(emetteur, serie);
    if (c.attendu) {
      ASSERT_TRUE(trouve) << c.serieHexa;
      EXPECT_TRUE(trouve->GetNomSujet(CERT_X500_NAME_STR).contains(QStringLiteral("E=5@")));
    } else if (!c.attendu) {
      EXPECT_FALSE(trouve) << c.serieHexa;
    }
  }
  // The right serial does not make up for another issuer: serials are unique only within one
  // authority.
  EXPECT_FALSE(Certificat(t)->EstEmisPar(QStringLiteral("CN=Racine Inconnue, O=Ailleurs"),
                                         QByteArray::fromHex("03029c")));
}

// An issuer whose name holds a value that is not text (a bit string, a sequence, a real, a
// relative identifier) or text of an old string type: the name's text, in every form that has
// keys, recognises the certificate as issued by it.
TEST_F(Certificats, UnEmetteurAuNomDeTypeInhabituelEstReconnu) {
  // After the # comes the value's DER encoding in hexadecimal, beginning with its type byte. This
  // is how a value that plain text cannot express gets into the name. The last case puts such a
  // value between two ordinary ones, so its position in the name counts too.
  const char *const sujets[] = {
      "CN=#03020041, O=Racine Chaine De Bits",
      "CN=#3003020105, O=Racine Sequence",
      "CN=#09024142, O=Racine Reel",
      "CN=#0D024142, O=Racine Identifiant Relatif",
      "CN=#14024142, O=Racine T61",
      "O=Racine Milieu, CN=#3003020105, C=FR",
  };
  for (const char *sujet : sujets) {
    SCOPED_TRACE(sujet);
    // The leaf takes its issuer name from the subject of the authority that signs it, so each name
    // needs an authority of its own.
    const testpki::TAutorite ca = testpki::TAutorite::Creer(QString::fromUtf8(sujet), TPki::Ec);
    testpki::TOptionsCertificat o;
    o.Sujet = QStringLiteral("CN=Feuille, E=8@velmo.test");
    o.NumeroSerie = QByteArray::fromHex("0304");
    o.TypeCle = TPki::Ec;
    const ComPtr<ICertificat> feuille = Certificat(ca.Emettre(o));
    const QByteArray serie = QByteArray::fromHex("0403");  // CryptoAPI order
    // The simple form is left out because it has no keys, so its text could not be turned back
    // into a name.
    for (const DWORD forme : {DWORD(CERT_X500_NAME_STR), DWORD(CERT_OID_NAME_STR)}) {
      const QString emetteur = feuille->GetNomEmetteur(forme);
      EXPECT_TRUE(feuille->EstEmisPar(emetteur, serie)) << emetteur.toStdString();
      // One byte of the serial differs, so the right issuer name must not be enough for a match.
      EXPECT_FALSE(feuille->EstEmisPar(emetteur, QByteArray::fromHex("0503")));
    }
    // For the sequence case the O part is the same, which leaves the CN to decide: a value that is
    // not text must not be taken for an empty one.
    EXPECT_FALSE(feuille->EstEmisPar(QStringLiteral("CN=\"\", O=Racine Sequence"), serie));
    ComPtr<IMagasinCertificats> my = OuvrirMagasinSysteme(QStringLiteral("MY"), false);
    my->AjouterCertificat(feuille);
    EXPECT_TRUE(my->ChercherParEmetteur(feuille->GetNomEmetteur(CERT_X500_NAME_STR), serie));
  }
}

// Issuers write names that OpenSSL's attribute limits refuse (an empty value, a country that is
// not two letters). Such a name is still its issuer's: the certificate is recognised as issued
// by it, through the text the system reads from it and through a search of a store.
TEST_F(Certificats, UnEmetteurAuNomHorsLimitesEstReconnu) {
  const char *const sujets[] = {
      "CN=Racine Pays Long, C=FRA",
      "CN=Racine Pays Court, C=F",
      "CN=Racine Organisation Vide, O=",
      "CN=, O=Racine Sans Nom Commun",
  };
  for (const char *sujet : sujets) {
    SCOPED_TRACE(sujet);
    const testpki::TAutorite ca = testpki::TAutorite::Creer(QString::fromUtf8(sujet), TPki::Ec);
    testpki::TOptionsCertificat o;
    o.Sujet = QStringLiteral("CN=Feuille, E=7@velmo.test");
    o.NumeroSerie = QByteArray::fromHex("0102");
    o.TypeCle = TPki::Ec;
    const ComPtr<ICertificat> feuille = Certificat(ca.Emettre(o));
    const QByteArray serie = QByteArray::fromHex("0201");  // CryptoAPI order

    const QString emetteur = feuille->GetNomEmetteur(CERT_X500_NAME_STR);
    EXPECT_TRUE(feuille->EstEmisPar(emetteur, serie)) << emetteur.toStdString();
    // The spelling used in this test must be recognised as well, not just the text read back from
    // the certificate.
    EXPECT_TRUE(feuille->EstEmisPar(QString::fromUtf8(sujet), serie));
    EXPECT_FALSE(feuille->EstEmisPar(QStringLiteral("CN=Racine Essais, O=Velmo Tests"), serie));
    // Encoding and decoding again must give back the same text, so the encoder has to accept the
    // unusual lengths and empty values as they are.
    EXPECT_EQ(DecoderNomCertificat(EncoderNomCertificat(emetteur), CERT_X500_NAME_STR), emetteur);

    ComPtr<IMagasinCertificats> my = OuvrirMagasinSysteme(QStringLiteral("MY"), false);
    my->AjouterCertificat(feuille);
    ComPtr<ICertificat> trouve = my->ChercherParEmetteur(emetteur, serie);
    ASSERT_TRUE(trouve);
    EXPECT_EQ(trouve->GetNomSujet(CERT_SIMPLE_NAME_STR),
              feuille->GetNomSujet(CERT_SIMPLE_NAME_STR));
    // The leaves of all turns share one subject and one serial. With this one removed, the search
    // of the next turn cannot come back with it.
    my->SupprimerCertificat(trouve);
  }
}

TEST_F(Certificats, MagasinAjoutRemplacementSuppressionEtRecherche) {
  ComPtr<IMagasinCertificats> my = OuvrirMagasinSysteme(QStringLiteral("MY"), false);
  // This object, returned by the store, is kept apart from the one found later by subject. The end
  // of the test uses it to see what happens to a second reference when the entry is deleted
  // through the first.
  ComPtr<ICertificat> stocke =
      my->AjouterCertificat(Certificat(Pki().client), QStringLiteral("D:P(A;;GA;;;SY)"));
  ASSERT_TRUE(stocke->PossedeClePrivee());
  my->AjouterCertificat(Certificat(Pki().serveur));
  my->AjouterCertificat(Certificat(Pki().client, false));  // a replacement
  TypeCertificats tous = my->GetCertificats();
  // Three additions leave two entries: adding the client's certificate again replaces its entry,
  // which is still first in the list.
  ASSERT_EQ(tous.size(), 2);
  EXPECT_TRUE(
      tous[0]->GetNomSujet(CERT_X500_NAME_STR).startsWith(QStringLiteral("CN=Client 12345")));

  // What the launcher looks for: a certificate with a key whose subject holds "E=<number>@".
  ComPtr<ICertificat> trouve = my->ChercherParSujet(QStringLiteral("E=12345@"));
  ASSERT_TRUE(trouve);
  // The replacement came without a key, yet the entry still has one: replacing a certificate does
  // not discard the key already stored for it.
  EXPECT_TRUE(trouve->PossedeClePrivee());
  EXPECT_FALSE(my->ChercherParSujet(QStringLiteral("E=54321@")));

  // Deleting through one object leaves it without context.
  my->SupprimerCertificat(trouve);
  EXPECT_FALSE(trouve->GetContexte(false));
  EXPECT_EQ(my->GetCertificats().size(), 1);
  TypeEmpreinteSha1 h;
  // The deletion went through trouve, so stocke keeps its own context and can still give its
  // fingerprint, although the store no longer holds the certificate.
  stocke->GetEmpreinteSha1(h);
  EXPECT_FALSE(my->ChercherParEmpreinteSha1(h));
  try {
    // The entry is already gone, so the second deletion must raise an error rather than pass
    // unnoticed. The comparison stops after the code, leaving out the description that follows it.
    my->SupprimerCertificat(stocke);
    FAIL() << "deleting twice";
  } catch (const Exception &e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral(
        "Échec de la suppression d'un certificat d'un magasin de certificats [0x80092004] : ")))
        << e.Message().toStdString();
  }
}

TEST_F(Certificats, UnCertificatLaisseSansContexteLeveAChaqueLecture) {
  ComPtr<ICertificat> c = Certificat(Pki().client);
  // The serial is copied while the context is still there, because the reads below need it after
  // the context has gone.
  const QByteArray serie = certstore::NumeroSerie(*c->GetContexte(false));
  // Shows that these arguments match as long as there is a context, so the exception expected
  // later cannot be put down to them.
  ASSERT_TRUE(c->EstEmisPar(QStringLiteral("CN=Racine Essais, O=Velmo Tests"), serie));
  // With true the object gives up its context and keeps none; the calls with false elsewhere leave
  // it in place.
  c->GetContexte(true);
  // Each read is wrapped in a function so that it runs inside EXPECT_THROW, and its name tells
  // which one failed to raise.
  const std::pair<const char *, std::function<void()>> lectures[] = {
      {"issued by",
       [&] { c->EstEmisPar(QStringLiteral("CN=Racine Essais, O=Velmo Tests"), serie); }},
      {"subject", [&] { c->GetNomSujet(CERT_X500_NAME_STR); }},
      {"key usages", [&] { c->GetUsagesCle(); }},
      {"end of validity", [&] { c->GetFinValidite(); }},
  };
  for (const auto &[nom, lecture] : lectures) EXPECT_THROW(lecture(), Exception) << nom;
}

TEST_F(Certificats, LesDroitsDuConteneurDeCleSuiventLeDescripteur) {
  ComPtr<IMagasinCertificats> my = OuvrirMagasinSysteme(QStringLiteral("MY"), false);
  // The key file sits in the store's folder and is named after the certificate's SHA-1 fingerprint
  // in upper case hexadecimal, so the lookup depends on that exact spelling.
  const QString fichier = my->GetHandle()->Dossier() + u'/' +
                          QString::fromLatin1(Pki().client.EmpreinteSha1().toHex().toUpper()) +
                          QStringLiteral(".key");
  // Reads the file's mode afresh at each call and keeps the nine permission bits. The structure
  // starts at zero, so a file that cannot be read gives 0, which matches neither expected mode.
  auto mode = [&] {
    struct stat st {};
    ::stat(fichier.toLocal8Bit().constData(), &st);
    return st.st_mode & 0777;
  };
  // In SDDL, OW is the owner, WD everyone and SY the system account. Full access for the owner
  // gives 6, and read access for everyone gives 4 to both group and others, hence 0644. Rights for
  // the system account open nothing to group or others, hence 0600.
  struct Cas {
    const char *sddl;
    unsigned mode;
  } const cas[] = {{"D:P(A;;GA;;;OW)(A;;GR;;;WD)", 0644}, {"D:P(A;;GA;;;OW)(A;;GA;;;SY)", 0600}};
  for (const Cas &c : cas) {
    // The second turn adds the same certificate again, so its file must go from 0644 to 0600: a
    // replacement applies the new descriptor too.
    my->AjouterCertificat(Certificat(Pki().client), QString::fromLatin1(c.sddl));
    EXPECT_EQ(mode(), c.mode) << c.sddl;
  }
  EXPECT_THROW(my->AjouterCertificat(Certificat(Pki().client), QStringLiteral("D:(pas du SDDL")),
               Exception);
  // A certificate without key gets no rights to set; a key in memory has no file to change.
  EXPECT_NO_THROW(
      my->AjouterCertificat(Certificat(Pki().serveur, false), QStringLiteral("D:P(A;;GA;;;OW)")));
  EXPECT_NO_THROW(
      Certificat(Pki().client)->SetDroitsConteneurCle(QStringLiteral("D:P(A;;GA;;;OW)")));
  try {
    // Adding a certificate without a key passes over the descriptor, as seen above, but asking
    // directly for rights on a missing key is an error.
    Certificat(Pki().client, false)->SetDroitsConteneurCle(QStringLiteral("D:P(A;;GA;;;OW)"));
    FAIL();
  } catch (const EExceptionChiffrement &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Impossible d'accéder à la clé privée du certificat."));
  }
}

TEST_F(Certificats, MagasinsSystemeEtRechercheParEmpreinteAvecUsagesExiges) {
  try {
    // An unknown store name must raise; it must not yield a new or an empty store.
    OuvrirMagasinSysteme(QStringLiteral("PERSONNEL"), true);
    FAIL();
  } catch (const Exception &e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral(
        "Impossible d'ouvrir le magasin de certificats \"PERSONNEL\" [0x00000002] : ")));
  }
  Ajouter(QStringLiteral("MY"), true, Pki().serveur);
  TypeEmpreinteSha1 h;
  Certificat(Pki().serveur)->GetEmpreinteSha1(h);
  // Without a fingerprint the search finds nothing, even though the store has just received a
  // certificate: the missing value does not mean any certificate.
  EXPECT_FALSE(ChercherCertificatSysteme(QStringLiteral("MY"), std::nullopt, {}, true));
  EXPECT_TRUE(ChercherCertificatSysteme(QStringLiteral("MY"), h,
                                        {TypeUsageCle::ucSignatureNumerique}, true));
  // The fingerprint matches, but the certificate lacks the required usage, so it is not returned.
  // An empty set of usages, as in the next call, requires nothing.
  EXPECT_FALSE(ChercherCertificatSysteme(QStringLiteral("MY"), h,
                                         {TypeUsageCle::ucSignatureCertificat}, true));
  EXPECT_FALSE(
      ChercherCertificatSysteme(QStringLiteral("MY"), h, {}, false));  // not in the user's store
}

TEST_F(Certificats, UnAncienPfxAvecMotDePasseNonAsciiSImporteEtSInstalle) {
  // The check mark has no place in Latin-1, so the password survives only if it is handled as
  // Unicode from end to end.
  const QString mdp = QStringLiteral("Mot de passe à été ✓");
  for (auto chiffrement : {testpki::TChiffrementPfx::Ancien, testpki::TChiffrementPfx::Moderne}) {
    const QByteArray pfx =
        Pki().client.Pfx(mdp, chiffrement, {Pki().ca.Certificat()}, QStringLiteral("Velmo 12345"));
    // With 1 as the third argument, the key is still there when the system store is opened again
    // after the installation. The call with 2 further down gives a key that is not.
    ComPtr<IMagasinCertificats> temporaire =
        OuvrirMagasinPfx(pfx, TypeMotDePasseChiffre(mdp), 1, false);
    TypeCertificats certs = temporaire->GetCertificats();
    // The file carries the authority's certificate besides the client's; the client's, which bears
    // the friendly name, comes first.
    ASSERT_EQ(certs.size(), 2);
    EXPECT_EQ(certs[0]->GetNomConvivial(), QStringLiteral("Velmo 12345"));
    ComPtr<ICertificat> installe =
        OuvrirMagasinSysteme(QStringLiteral("MY"), false)->AjouterCertificat(certs[0]);
    EXPECT_TRUE(installe->PossedeClePrivee());
    // A fresh open reads the key back from the store.
    ComPtr<ICertificat> relu = OuvrirMagasinSysteme(QStringLiteral("MY"), false)
                                   ->ChercherParSujet(QStringLiteral("E=12345@"));
    ASSERT_TRUE(relu);
    EXPECT_TRUE(relu->PossedeClePrivee());
    EXPECT_EQ(relu->GetNomConvivial(), QStringLiteral("Velmo 12345"));
  }
  // A key imported without persistence serves this process only.
  OuvrirMagasinSysteme(QStringLiteral("MY"), false)
      ->SupprimerCertificat(OuvrirMagasinSysteme(QStringLiteral("MY"), false)
                                ->ChercherParSujet(QStringLiteral("E=12345@")));
  // The entry with the stored key had to be deleted first. A replacement keeps the key already in
  // the store, so the volatile key would otherwise seem to persist.
  ComPtr<ICertificat> volatil =
      OuvrirMagasinPfx(Pki().client.Pfx(mdp, testpki::TChiffrementPfx::Moderne),
                       TypeMotDePasseChiffre(mdp), 2, false)
          ->GetCertificats()[0];
  // The object returned by the addition still has the key. The store opened again just below finds
  // the certificate, but no key with it.
  EXPECT_TRUE(OuvrirMagasinSysteme(QStringLiteral("MY"), false)
                  ->AjouterCertificat(volatil)
                  ->PossedeClePrivee());
  EXPECT_FALSE(OuvrirMagasinSysteme(QStringLiteral("MY"), false)
                   ->ChercherParSujet(QStringLiteral("E=12345@"))
                   ->PossedeClePrivee());
  try {
    // A wrong password is reported when the file is opened, before there are any certificates to
    // ask for.
    OuvrirMagasinPfx(Pki().client.Pfx(mdp, testpki::TChiffrementPfx::Ancien),
                     TypeMotDePasseChiffre(QStringLiteral("faux")), 1, false);
    FAIL();
  } catch (const Exception &e) {
    EXPECT_TRUE(e.Message().startsWith(
        QStringLiteral("Impossible d'ouvrir le magasin de certificats [0x80070056] : ")))
        << e.Message().toStdString();
  }
}

TEST_F(Certificats, SignerVerifierChiffrerDechiffrer) {
  ComPtr<ICertificat> c = Certificat(Pki().client);
  const QByteArray donnees("Données à signer");
  for (BCRYPT_ALG_HANDLE algo : {BCRYPT_SHA1_ALG_HANDLE, BCRYPT_SHA256_ALG_HANDLE}) {
    const QByteArray signature = c->Signer(donnees, algo);
    // An RSA signature is as long as the key's modulus: 256 bytes for a 2048-bit key.
    EXPECT_EQ(signature.size(), 256);
    EXPECT_NO_THROW(c->VerifierSignature(donnees, signature, algo));
    EXPECT_THROW(c->VerifierSignature(donnees + '!', signature, algo), EExceptionChiffrement);
  }
  for (const TypeRembourrage &r :
       {TypeRembourrage{},
        TypeRembourrage{certstore::BCRYPT_PAD_OAEP, QStringLiteral("SHA256"), {}}}) {
    // The mode is passed a second time on its own, next to the structure that holds it; both have
    // to agree between encryption and decryption.
    const QByteArray chiffre = c->Chiffrer(donnees, r, r.Mode);
    TBytes clair;
    ASSERT_TRUE(c->Dechiffrer(chiffre, r, r.Mode, clair));
    EXPECT_EQ(clair, donnees);
    QByteArray abime = chiffre;
    // Flipping a single bit is enough to damage the block while leaving its length unchanged.
    abime[10] = static_cast<char>(abime[10] ^ 1);
    // Damaged input is answered with false, not an exception. Since clair still holds the text of
    // the successful call, finding it empty afterwards proves that a failure clears the output.
    EXPECT_FALSE(c->Dechiffrer(abime, r, r.Mode, clair));
    EXPECT_TRUE(clair.isEmpty());
  }
  // Without its key, only the public operations remain.
  ComPtr<ICertificat> publique = Certificat(Pki().client, false);
  try {
    publique->Signer(donnees, BCRYPT_SHA256_ALG_HANDLE);
    FAIL();
  } catch (const EExceptionChiffrement &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Impossible d'accéder à la clé privée du certificat."));
  }
  // The signature comes from the object that has the key and is verified by the one without it, as
  // a remote party would do.
  EXPECT_NO_THROW(publique->VerifierSignature(donnees, c->Signer(donnees, BCRYPT_SHA256_ALG_HANDLE),
                                              BCRYPT_SHA256_ALG_HANDLE));
}

}  // namespace
