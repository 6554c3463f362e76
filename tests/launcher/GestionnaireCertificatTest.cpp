// The client-certificate manager over a temporary "MY" filled from the test PKI: the search,
// the installation and the clean-up, with "now" from the manual clock, and the browsers'
// database that the installation fills.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include "launcher/application/OptionsDozorevIzaergement.h"
#include "launcher/certificat/GestionnaireCertificat.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/Horloge.h"
#include "platform/certstore/CertStoreOpenSsl.h"
#include "security/certificats/Certificat.h"
#include "security/chiffrement/Type_MotDePasseChiffre.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"
#include "tests/support/pki/TestPki.h"

namespace {

// In seconds, the unit of the validity offsets given to the test PKI. The clock and GetFinValidite
// work in milliseconds.
constexpr int64_t Jour = 86400;

// For subjects that the number-based helpers cannot express. The two usages exclude each other: a
// certificate without client usage gets server usage instead.
testpki::TCertificat CertificatSujet(const testpki::TAutorite &ca, const QString &sujet,
                                     bool usageClient, int64_t fin) {
  testpki::TOptionsCertificat o;
  o.Sujet = sujet;
  o.UsageClient = usageClient;
  o.UsageServeur = !usageClient;
  o.FinSecondes = fin;
  o.TypeCle = testpki::TTypeCle::EcP256;
  return ca.Emettre(o);
}

// Members are initialised in declaration order, so `ca` must stay first: the others are issued by
// it while the structure is being built.
struct TPkiGestionnaire {
  static constexpr auto Ec = testpki::TTypeCle::EcP256;
  testpki::TAutorite ca =
      testpki::TAutorite::Creer(QStringLiteral("CN=Racine Gestionnaire, O=Velmo Tests"), Ec);
  testpki::TCertificat expire1234 = ca.EmettreClient(QStringLiteral("1234"), -20 * Jour, -Jour, Ec);
  testpki::TCertificat valide1234 = ca.EmettreClient(QStringLiteral("1234"), -3600, Jour, Ec);
  testpki::TCertificat valide1234Tard =
      ca.EmettreClient(QStringLiteral("1234"), -3600, 2 * Jour, Ec);
  // The searched address appears inside the CN value while the real E attribute differs. The
  // search is expected to accept it, since it looks for text anywhere in the subject.
  testpki::TCertificat motifAilleurs =
      CertificatSujet(ca, QStringLiteral("CN=E=123@ailleurs.test, E=autre@ecole.test"), true, Jour);
  // The address is right but the client usage is missing, so only the usage can explain its
  // rejection.
  testpki::TCertificat personnel123 =
      CertificatSujet(ca, QStringLiteral("CN=Perso, E=123@ecole.test"), false, Jour);
  // The clean-up's subject and its neighbours.
  testpki::TCertificat ecoleExpire = ca.EmettreClientDomaine(
      QStringLiteral("12345"), QStringLiteral("ecole.fr"), -20 * Jour, -Jour, Ec);
  testpki::TCertificat ecoleValide =
      ca.EmettreClientDomaine(QStringLiteral("12345"), QStringLiteral("ecole.fr"), -3600, Jour, Ec);
  // Valid for three days, so when it is added without its key, the missing key is the only reason
  // to remove it.
  testpki::TCertificat ecoleSansCle = ca.EmettreClientDomaine(
      QStringLiteral("12345"), QStringLiteral("ecole.fr"), -3600, 3 * Jour, Ec);
  // Expired, with a domain that merely begins with "ecole.fr": a prefix comparison would wrongly
  // remove it.
  testpki::TCertificat ecoleSosie = ca.EmettreClientDomaine(
      QStringLiteral("12345"), QStringLiteral("ecole.fr.autre"), -20 * Jour, -Jour, Ec);
  // Expired too, with the address inside the CN. Unlike the search, the clean-up must compare the
  // E attribute itself and keep this one.
  testpki::TCertificat ecoleDansAttribut =
      CertificatSujet(ca, QStringLiteral("CN=E=12345@ecole.fr, E=autre@ecole.fr"), true, -Jour);
  testpki::TCertificat nouveau5001 = ca.EmettreClient(QStringLiteral("5001"), -60, Jour, Ec);
  testpki::TCertificat expire5001 = ca.EmettreClient(QStringLiteral("5001"), -20 * Jour, -Jour, Ec);
  testpki::TCertificat valide5001 = ca.EmettreClient(QStringLiteral("5001"), -3600, 4 * Jour, Ec);
  testpki::TCertificat serveur = ca.EmettreServeur({}, -3600, Jour, Ec);
};
const TPkiGestionnaire &PkiG() {
  // Built at the first call and shared by all the tests, which saves generating the keys again and
  // keeps the fingerprints the same from one use to the next.
  static TPkiGestionnaire pki;
  return pki;
}

QByteArray EmpreinteDe(const ComPtr<ICertificat> &c) {
  TypeEmpreinteSha1 e{};
  c->GetEmpreinteSha1(e);
  return QByteArray(reinterpret_cast<const char *>(e.data()), static_cast<qsizetype>(e.size()));
}

// Goes through the same certificate wrapper as the manager's results, so that expected and actual
// values share unit and rounding.
Int64 FinDe(const testpki::TCertificat &c) {
  return CertificatDepuisContexte(certstore::TContexteCertificat::Creer(c.Der()), false)
      ->GetFinValidite();
}

// A PFX holding the certificate only, without its key.
QByteArray PfxSansCle(const testpki::TCertificat &c, const char *motDePasse) {
  // If creation fails, `octets` stays null and the result is empty. Otherwise i2d_PKCS12 allocates
  // the buffer, which is copied into `r` before being released.
  PKCS12 *p12 = PKCS12_create(motDePasse, nullptr, nullptr, c.Cert(), nullptr, 0, 0, 0, 0, 0);
  unsigned char *octets = nullptr;
  const int n = p12 ? i2d_PKCS12(p12, &octets) : 0;
  QByteArray r(reinterpret_cast<const char *>(octets), n > 0 ? n : 0);
  OPENSSL_free(octets);
  PKCS12_free(p12);
  return r;
}

// The certificate's notAfter made unreadable (month 13) in its DER, which still parses.
QByteArray FinIllisible(QByteArray der) {
  // Tag and length of an ASN.1 UTCTime of 13 characters. The first match is notBefore, the second
  // notAfter. Skipping these two bytes and the two year digits leads to the month at offset 4. Two
  // characters replace two, so the DER lengths remain right.
  const QByteArray utc("\x17\x0d", 2);
  const qsizetype apres = der.indexOf(utc, der.indexOf(utc) + 1);
  if (apres >= 0) der.replace(apres + 4, 2, "13");
  return der;
}

// What certutil prints on its standard output for the browsers' database in the home.
QByteArray Certutil(QStringList arguments) {
  // The home is read at each call, so this looks at the temporary one set by the fixture. A
  // timeout gives an empty result, which fails the callers' comparisons.
  arguments << QStringLiteral("-d")
            << QStringLiteral("sql:") + QDir::homePath() + QStringLiteral("/.pki/nssdb");
  QProcess p;
  p.start(QStringLiteral("certutil"), arguments);
  if (!p.waitForFinished(30000)) return {};
  return p.readAllStandardOutput();
}

class GestionnaireCertificat : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both variables are set before "MY" is opened, otherwise the tests would work on the user's
    // own store and browser database.
    home_ = std::make_unique<testenv::TVariableEnvironnement>(
        "HOME", testenv::NouveauDossier(QStringLiteral("home")));
    magasins_ = std::make_unique<testenv::TVariableEnvironnement>(
        "VELMO_CERTSTORE_USER_DIR", testenv::NouveauDossier(QStringLiteral("magasins")));
    // Reads the system clock directly, because the global one is already replaced. Starting from
    // real time keeps the PKI's "expired" and "valid" offsets meaningful.
    horloge_.FixerHeureSystemeMs(THorlogeSysteme().HeureSystemeMs());
    my_ = certstore::TMagasinInterne::OuvrirSysteme(QStringLiteral("MY"), false);
    ASSERT_TRUE(my_);
  }
  void TearDown() override {
    // The options are global and one test changes them, so the defaults are put back for the next
    // test.
    magasins_.reset();
    home_.reset();
    OptionsDozorevIzaergement() = OptionsDozorevIzaergementParDefaut();
  }

  // Replacing an existing entry lets a table add the same certificate again when an earlier row
  // left it in the store.
  void Ajouter(const testpki::TCertificat &c, bool avecCle = true) {
    ASSERT_TRUE(
        my_->Ajouter(certstore::TContexteCertificat::Creer(
                         certstore::Natif(c.Cert()), avecCle ? certstore::Natif(c.Cle()) : nullptr),
                     certstore::CERT_STORE_ADD_REPLACE_EXISTING));
  }
  // Overwrites the stored file in place, so the certificate must have been added first. The file
  // keeps the name made from the original fingerprint although its content changes.
  void Abimer(const testpki::TCertificat &c) {
    QFile f(my_->Dossier() + u'/' + QString::fromLatin1(c.EmpreinteSha1().toHex().toUpper()) +
            QStringLiteral(".der"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(FinIllisible(c.Der()));
  }
  QList<QByteArray> EmpreintesMy() const {
    QList<QByteArray> r;
    for (const auto &c : my_->Enumerer()) r << c->EmpreinteSha1();
    return r;
  }

  THorlogeManuelle horloge_;
  // Refers to `horloge_`, which must therefore be declared before it and destroyed after it.
  TRemplacementHorloge remplacement_{horloge_};
  std::unique_ptr<testenv::TVariableEnvironnement> home_, magasins_;
  certstore::PMagasin my_;
};

struct TEntreeMy {
  // A pointer to member lets a row name a certificate of the PKI; it is resolved later with
  // `PkiG().*e.cert`.
  const testpki::TCertificat TPkiGestionnaire::*cert;
  bool cle = true;
  bool abime = false;
};

TEST_F(GestionnaireCertificat, RechercheLePremierUtilisableEtLaFinDeValiditeLaPlusTardive) {
  using P = TPkiGestionnaire;
  // Indexes follow the order of insertion. An expired certificate still counts for the latest
  // expiry, but one without its key does not. In the last row the search stops at the damaged
  // entry: the valid certificate after it is not reached, and the expiry reported is that of entry
  // 0.
  struct TCas {
    const char *nom;
    std::vector<TEntreeMy> my;
    const char *numero;
    int retenu;  // index in `my`, -1: none valid
    int finMax;  // index in `my` of the latest expiry looked at, -1: 0
  } const cas[] = {
      {"expiré puis valide", {{&P::expire1234}, {&P::valide1234}}, "1234", 1, 1},
      {"deux valides : le premier", {{&P::valide1234Tard}, {&P::valide1234}}, "1234", 0, 0},
      {"sans clé ignoré et non compté",
       {{&P::valide1234Tard, false}, {&P::expire1234}},
       "1234",
       -1,
       1},
      {"123 contre 1234", {{&P::valide1234}}, "123", -1, -1},
      {"motif ailleurs dans le sujet", {{&P::motifAilleurs}}, "123", 0, 0},
      {"sans authentification client", {{&P::personnel123}}, "123", -1, -1},
      {"certificat abîmé : fin de la recherche",
       {{&P::expire1234}, {&P::valide1234, true, true}, {&P::valide1234Tard}},
       "1234",
       -1,
       0},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    // All rows share one store; a leftover would change both the certificate retained and the
    // latest expiry.
    for (const auto &e : my_->Enumerer()) ASSERT_TRUE(my_->Supprimer(e));
    for (const TEntreeMy &e : c.my) {
      Ajouter(PkiG().*e.cert, e.cle);
      // Only after the addition, since it rewrites the file that the addition created.
      if (e.abime) Abimer(PkiG().*e.cert);
    }
    const TResultatRechercheCertificat r =
        TGestionnaireCertificat::RechercherCertificat(QString::fromLatin1(c.numero));
    EXPECT_EQ(r.Valide, c.retenu >= 0);
    if (c.retenu >= 0) {
      ASSERT_TRUE(r.Certificat);
      EXPECT_EQ(EmpreinteDe(r.Certificat), (PkiG().*c.my[c.retenu].cert).EmpreinteSha1());
    } else {
      EXPECT_FALSE(r.Certificat);
    }
    EXPECT_EQ(r.TickcountAbsFinValidite, c.finMax >= 0 ? FinDe(PkiG().*c.my[c.finMax].cert) : 0);
  }

  // No store at all: nothing found, nothing raised.
  QFile fichier(testenv::NouveauDossier(QStringLiteral("pasmagasin")) + QStringLiteral("/f"));
  ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
  fichier.close();
  // The parent of this path is a regular file, so the store's directory can neither exist nor be
  // created. The fixture's own value comes back when this object goes out of scope.
  const testenv::TVariableEnvironnement pasDeMagasin("VELMO_CERTSTORE_USER_DIR",
                                                     fichier.fileName() + QStringLiteral("/x"));
  const TResultatRechercheCertificat r =
      TGestionnaireCertificat::RechercherCertificat(QStringLiteral("1234"));
  EXPECT_FALSE(r.Valide);
  EXPECT_EQ(r.TickcountAbsFinValidite, 0);
}

TEST_F(GestionnaireCertificat, UneFinDeValiditeEgaleAMaintenantEstUtilisable) {
  Ajouter(PkiG().valide1234);
  const Int64 fin = FinDe(PkiG().valide1234);
  // The limit is inclusive: at `fin` the certificate is usable, one millisecond later it is not.
  // Its expiry is reported all the same.
  horloge_.FixerHeureSystemeMs(fin);
  EXPECT_TRUE(TGestionnaireCertificat::RechercherCertificat(QStringLiteral("1234")).Valide);
  horloge_.FixerHeureSystemeMs(fin + 1);
  const TResultatRechercheCertificat r =
      TGestionnaireCertificat::RechercherCertificat(QStringLiteral("1234"));
  EXPECT_FALSE(r.Valide);
  EXPECT_EQ(r.TickcountAbsFinValidite, fin);
}

TEST_F(GestionnaireCertificat, InstallationEtSesEchecs) {
  using P = TPkiGestionnaire;
  const auto moderne = [](const testpki::TCertificat &c) {
    return c.Pfx(QStringLiteral("bon mot"), testpki::TChiffrementPfx::Moderne);
  };
  // Built from the same resource and error text as the message under test, so rewording the
  // resource does not break the row.
  const QString echecImport =
      Format(LoadResString(Certificat_RS_EchecOuverturePfx_DS), certstore::HRESULT_INVALID_PASSWORD,
             certstore::MessageErreur(certstore::HRESULT_INVALID_PASSWORD));
  // `avant` and `apres` show how far an installation went. With the PFX lacking its key,
  // expire5001 is gone although the installation fails, because the clean-up ran first; valide5001
  // remains. On success the new certificate joins the valid one without replacing it.
  struct TCas {
    const char *nom;
    QByteArray pfx;
    const char *motDePasse;
    std::vector<TEntreeMy> avant;
    QString message;  // empty: installed
    std::vector<const testpki::TCertificat P::*> apres;
  } const cas[] = {
      {"mauvais mot de passe", moderne(PkiG().nouveau5001), "autre", {}, echecImport, {}},
      {"sans authentification client",
       moderne(PkiG().serveur),
       "bon mot",
       {},
       QStringLiteral("L'Installation du certificat à échouée."),
       {}},
      {"périmé",
       moderne(PkiG().expire5001),
       "bon mot",
       {},
       QStringLiteral("Le certificat à installer est périmé."),
       {}},
      {"clé inaccessible, après le nettoyage",
       PfxSansCle(PkiG().nouveau5001, "bon mot"),
       "bon mot",
       {{&P::expire5001}, {&P::valide5001}},
       QStringLiteral("Impossible d'accéder à la clé privée du certificat."),
       {&P::valide5001}},
      {"PFX ancien",
       PkiG().nouveau5001.Pfx(QStringLiteral("bon mot"), testpki::TChiffrementPfx::Ancien),
       "bon mot",
       {{&P::expire5001}, {&P::valide5001}},
       {},
       {&P::valide5001, &P::nouveau5001}},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    for (const auto &e : my_->Enumerer()) ASSERT_TRUE(my_->Supprimer(e));
    for (const TEntreeMy &e : c.avant) Ajouter(PkiG().*e.cert, e.cle);
    ComPtr<ICertificat> installe;
    QString message;
    // An empty message afterwards means that nothing was raised, which is how the rows mark
    // success.
    try {
      installe = TGestionnaireCertificat::InstallerCertificat(
          c.pfx, TypeMotDePasseChiffre(QString::fromUtf8(c.motDePasse)));
    } catch (const Exception &e) {
      message = e.Message();
    }
    EXPECT_EQ(message, c.message);
    if (c.message.isEmpty()) {
      ASSERT_TRUE(installe);
      EXPECT_EQ(EmpreinteDe(installe), PkiG().nouveau5001.EmpreinteSha1());
      EXPECT_TRUE(installe->PossedeClePrivee());
    }
    QList<QByteArray> attendues;
    for (const auto cert : c.apres) attendues << (PkiG().*cert).EmpreinteSha1();
    // Compares ordered lists, so a newly installed certificate must come after those already
    // present.
    EXPECT_EQ(EmpreintesMy(), attendues);
  }
}

TEST_F(GestionnaireCertificat, LeNettoyageNeRetireQueLesPerimesOuSansCleDeLaMemeAdresse) {
  Ajouter(PkiG().ecoleExpire);
  // Still within its dates even after the clock moves below to the end of ecoleValide, so it can
  // only be removed for its missing key.
  Ajouter(PkiG().ecoleSansCle, false);
  Ajouter(PkiG().ecoleValide);
  Ajouter(PkiG().ecoleSosie);
  Ajouter(PkiG().ecoleDansAttribut);
  // Expiring exactly now: still usable, kept.
  horloge_.FixerHeureSystemeMs(FinDe(PkiG().ecoleValide));
  const ComPtr<IMagasinCertificats> my = OuvrirMagasinSysteme(QStringLiteral("MY"), false);
  // The 0 is not a number of removals: two certificates, ecoleExpire and ecoleSansCle, disappear
  // during this call.
  EXPECT_EQ(TGestionnaireCertificat::NettoyerCertificat(QStringLiteral("E=12345@ecole.fr"), my), 0);
  EXPECT_EQ(EmpreintesMy(), (QList<QByteArray>{PkiG().ecoleValide.EmpreinteSha1(),
                                               PkiG().ecoleSosie.EmpreinteSha1(),
                                               PkiG().ecoleDansAttribut.EmpreinteSha1()}));
}

TEST_F(GestionnaireCertificat, LeNettoyageSuitLesOptionsDeDebug) {
  // Outside debug mode the expired certificate goes even with EffacerCertificatExpire off; in
  // debug mode that option decides. An empty field matches nothing, so nothing is removed.
  struct TCas {
    const char *champ;
    bool debug;
    bool effacer;
    bool supprime;
  } const cas[] = {
      {"E=12345@ecole.fr", false, false, true},
      {"E=12345@ecole.fr", true, false, false},
      {"E=12345@ecole.fr", true, true, true},
      {"", false, true, false},
  };
  const ComPtr<IMagasinCertificats> my = OuvrirMagasinSysteme(QStringLiteral("MY"), false);
  for (const TCas &c : cas) {
    SCOPED_TRACE(testing::Message()
                 << "'" << c.champ << "' debug " << c.debug << " effacer " << c.effacer);
    // The second row leaves the certificate in place, so the third adds it over itself.
    Ajouter(PkiG().ecoleExpire);
    OptionsDozorevIzaergement().debug = c.debug;
    OptionsDozorevIzaergement().EffacerCertificatExpire = c.effacer;
    TGestionnaireCertificat::NettoyerCertificat(QString::fromLatin1(c.champ), my);
    EXPECT_EQ(EmpreintesMy().isEmpty(), c.supprime);
  }
}

TEST_F(GestionnaireCertificat,
       LInstallationMetLeCertificatDansLaBaseDuNavigateurMemeAvecUneBaseProtegee) {
  // A Firefox profile whose database has a primary password: skipped, without a prompt.
  const QString racine = QDir::homePath() + QStringLiteral("/.mozilla/firefox");
  ASSERT_TRUE(QDir().mkpath(racine + QStringLiteral("/protege")));
  QFile ini(racine + QStringLiteral("/profiles.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // With IsRelative=1, Firefox resolves Path against the folder of profiles.ini, which gives the
  // "protege" folder created above.
  ini.write("[Profile0]\nPath=protege\nIsRelative=1\n");
  ini.close();
  QFile mdp(racine + QStringLiteral("/mdp"));
  ASSERT_TRUE(mdp.open(QIODevice::WriteOnly));
  mdp.write("secret\n");
  // Closed so that the password is on disk before certutil reads it through -f, which also spares
  // an interactive prompt.
  mdp.close();
  ASSERT_EQ(QProcess::execute(QStringLiteral("certutil"),
                              {QStringLiteral("-N"), QStringLiteral("-d"),
                               QStringLiteral("sql:") + racine + QStringLiteral("/protege"),
                               QStringLiteral("-f"), mdp.fileName()}),
            0);

  const ComPtr<ICertificat> installe = TGestionnaireCertificat::InstallerCertificat(
      PkiG().nouveau5001.Pfx(QStringLiteral("mdp"), testpki::TChiffrementPfx::Moderne),
      TypeMotDePasseChiffre(QStringLiteral("mdp")));
  ASSERT_TRUE(installe);
  QProcess liste;
  liste.start(QStringLiteral("certutil"),
              {QStringLiteral("-L"), QStringLiteral("-d"),
               QStringLiteral("sql:") + QDir::homePath() + QStringLiteral("/.pki/nssdb")});
  ASSERT_TRUE(liste.waitForFinished(30000));
  // The nickname ends with the hosting number, which ties the entry to nouveau5001. Finding it
  // shows that the protected profile did not stop the import into the shared database.
  EXPECT_TRUE(
      QString::fromUtf8(liste.readAll()).contains(QStringLiteral("Velmo hébergement 5001")));
}

TEST_F(GestionnaireCertificat, UneRechercheQuiTrouveUnCertificatValideLeMetDansLaBaseDuNavigateur) {
  // Already in "MY" with no installation in this run: only the search can bring it to the
  // browser.
  Ajouter(PkiG().expire1234);
  // Added second, so the search must pass over the expired certificate before it finds this one.
  Ajouter(PkiG().valide1234);
  ASSERT_TRUE(TGestionnaireCertificat::RechercherCertificat(QStringLiteral("1234")).Valide);

  const QString surnom = QStringLiteral("Velmo hébergement 1234");
  const QString liste = QString::fromUtf8(Certutil({QStringLiteral("-L")}));
  // In certutil's listing "u" marks a certificate whose private key is in the database, so this
  // pattern fails if the certificate came in alone.
  EXPECT_TRUE(liste.contains(QRegularExpression(surnom + QStringLiteral(" +u,u,u"))))
      << liste.toStdString();
  // The valid one went in, not the expired one with the same nickname.
  EXPECT_EQ(Certutil({QStringLiteral("-L"), QStringLiteral("-n"), surnom, QStringLiteral("-r")}),
            PkiG().valide1234.Der());
  // Lists the private keys. The empty password file answers for a database without a password and
  // avoids a prompt that would block the test.
  const QString cles = QString::fromUtf8(
      Certutil({QStringLiteral("-K"), QStringLiteral("-f"), QStringLiteral("/dev/null")}));
  EXPECT_TRUE(cles.contains(surnom)) << cles.toStdString();
}

}  // namespace
