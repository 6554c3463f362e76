// The browsers' NSS databases mirroring the user's client certificates: what goes in (checked
// with NSS's own certutil and with tstclnt presenting it to a server), what goes out, what is
// never touched, which databases are skipped, and the run that opens nothing.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "platform/base/Horloge.h"
#include "platform/certstore/CertStoreOpenSsl.h"
#include "platform/certstore/FichiersMiroirNss.h"
#include "platform/certstore/MiroirNss.h"
#include "tests/support/ProcessusFils.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"
#include "tests/support/http/ServeursTest.h"
#include "tests/support/pki/TestPki.h"

using namespace certstore;

namespace {

// The certificates the mirror tests share. Members are initialised in declaration order, so ca has
// to stay first: it issues all the others.
struct TPkiMiroirNss {
  static constexpr auto Ec = testpki::TTypeCle::EcP256;
  testpki::TAutorite ca =
      testpki::TAutorite::Creer(QStringLiteral("CN=Racine Miroir, O=Velmo Tests"), Ec);
  testpki::TCertificat client = ca.EmettreClient(QStringLiteral("4001"), -3600, 86400, Ec);
  // Same identifier 4001 as client but a longer life: client ends a day after its making, this one
  // after two days. One day and one hour on, client has therefore expired and this one has not,
  // which the replacement test relies on.
  testpki::TCertificat remplacant = ca.EmettreClient(QStringLiteral("4001"), -60, 2 * 86400, Ec);
  // RSA too: the key's identifier in the database is computed from another public value.
  testpki::TCertificat clientRsa = ca.EmettreClient(QStringLiteral("4002"));
  testpki::TCertificat serveur = ca.EmettreServeur({}, -3600, 86400, Ec);
  testpki::TCertificat personnel = ca.EmettreClientDomaine(
      QStringLiteral("moi"), QStringLiteral("perso.test"), -3600, 86400, Ec);
};
// Built at the first call and kept for the rest of the process, so a certificate passed to Retirer
// is the very one passed earlier to Installer.
const TPkiMiroirNss &PkiMiroir() {
  static TPkiMiroirNss pki;
  return pki;
}

// The initial -1 and empty text are what OutilNss returns for a tool that could not be started or
// did not end in time.
struct TSortieOutil {
  int code = -1;
  QString texte;
};

// Runs a command-line tool to its end, feeds it entree and returns its exit code with standard
// output and error merged, so that a failed check can print the tool's complaint. It allows 10 s
// to start and 30 s to finish.
TSortieOutil OutilNss(const QString &programme, const QStringList &arguments,
                      const QByteArray &entree = {}) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(programme, arguments);
  if (!p.waitForStarted(10000)) return {};
  p.write(entree);
  // Without the end of input, a tool that reads its standard input would wait for more until the
  // 30 s run out.
  p.closeWriteChannel();
  if (!p.waitForFinished(30000)) {
    // The second wait lets the killed process end before the QProcess is destroyed.
    p.kill();
    p.waitForFinished();
    return {};
  }
  return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// The prefix makes the NSS tools use the SQLite format (cert9.db, key4.db) whatever their default
// is.
QString Sql(const QString &dossier) {
  return QStringLiteral("sql:") + dossier;
}

// certutil -L: nickname and trust of every certificate of the database.
QString ListeCertificats(const QString &dossier) {
  return OutilNss(QStringLiteral("certutil"),
                  {QStringLiteral("-L"), QStringLiteral("-d"), Sql(dossier)})
      .texte;
}
// certutil -K: the keys (needs no password on a database without one).
QString ListeCles(const QString &dossier) {
  // The empty file given as password file keeps certutil from asking for a password, which nobody
  // would type here.
  return OutilNss(QStringLiteral("certutil"),
                  {QStringLiteral("-K"), QStringLiteral("-d"), Sql(dossier), QStringLiteral("-f"),
                   QStringLiteral("/dev/null")})
      .texte;
}

// The client certificate and its replacement, both issued for 4001, appear under this one
// nickname. That is why the replacement test counts its occurrences instead of only looking for
// it.
const QString SurnomClient = QStringLiteral("Velmo hébergement 4001");

// Gives each test a new home and a new certificate store folder through environment variables, so
// that databases left by one test are not found by the next. Tests fill my_, run the mirror, then
// look at the databases with the NSS tools.
class MiroirNss : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = testenv::NouveauDossier(QStringLiteral("home"));
    variableHome_ = std::make_unique<testenv::TVariableEnvironnement>("HOME", home_);
    magasins_ = std::make_unique<testenv::TVariableEnvironnement>(
        "VELMO_CERTSTORE_USER_DIR", testenv::NouveauDossier(QStringLiteral("magasins")));
    // Opened after the variables are set, so that the store belongs to the test's folder and not
    // to the user running the tests.
    my_ = TMagasinInterne::OuvrirSysteme(QStringLiteral("MY"), false);
    ASSERT_TRUE(my_);
  }
  void TearDown() override {
    magasins_.reset();
    variableHome_.reset();
  }

  // Without the key, the certificate is one the mirror does not want. Replacing an existing entry
  // lets a test install the same certificate again, this time with its key. A fatal failure here
  // leaves only this helper: the calling test goes on.
  void Installer(const testpki::TCertificat &c, bool avecCle = true) {
    ASSERT_TRUE(my_->Ajouter(
        TContexteCertificat::Creer(Natif(c.Cert()), avecCle ? Natif(c.Cle()) : nullptr),
        CERT_STORE_ADD_REPLACE_EXISTING));
  }
  void Retirer(const testpki::TCertificat &c) {
    ASSERT_TRUE(my_->Supprimer(TContexteCertificat::Creer(Natif(c.Cert()), nullptr)));
  }
  // Gives the path and creates nothing: the database appears there when the mirror writes it or
  // when a test makes one with certutil.
  QString Chromium() const { return home_ + QStringLiteral("/.pki/nssdb"); }

  // A Firefox profile of the classic home with a new sql database (password: none, or given).
  QString ProfilFirefox(const QString &nom, const QString &motDePasse = {}) {
    const QString racine = home_ + QStringLiteral("/.mozilla/firefox");
    const QString dossier = racine + u'/' + nom;
    // The checks here are not fatal ones because gtest's ASSERT macros need a function that
    // returns void.
    EXPECT_TRUE(QDir().mkpath(dossier));
    QFile ini(racine + QStringLiteral("/profiles.ini"));
    // Appending keeps the sections of earlier calls, so a test can have several profiles in one
    // profiles.ini.
    EXPECT_TRUE(ini.open(QIODevice::Append));
    // Path is relative to the folder of profiles.ini. The second argument fills both %2: a first
    // call with "protege" writes [Profile0], Name=protege and Path=protege.
    ini.write(QStringLiteral("[Profile%1]\nName=%2\nIsRelative=1\nPath=%2\n\n")
                  .arg(profils_++)
                  .arg(nom)
                  .toUtf8());
    ini.close();
    QStringList args{QStringLiteral("-N"), QStringLiteral("-d"), Sql(dossier)};
    if (motDePasse.isEmpty()) {
      args << QStringLiteral("--empty-password");
    } else {
      // The file lands beside the profile, not in it: for "protege" it is
      // .mozilla/firefox/mdp-protege, so the profile folder holds nothing but its database.
      const QString fichier = dossier + QStringLiteral("/../mdp-") + nom;
      QFile f(fichier);
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(motDePasse.toUtf8() + '\n');
      // Closing flushes the password to disk before certutil reads it.
      f.close();
      args << QStringLiteral("-f") << fichier;
    }
    EXPECT_EQ(OutilNss(QStringLiteral("certutil"), args).code, 0);
    return dossier;
  }

  QString home_;
  std::unique_ptr<testenv::TVariableEnvironnement> variableHome_, magasins_;
  PMagasin my_;
  int profils_ = 0;
};

// NSS comes into the process with the first database the mirror opens: neither with the library
// linked into the program nor with a run that has nothing to write. Run in a process of its own,
// the test program started again on it, since any mirror test before it in the same process
// brought NSS in.
class MiroirNssChargement : public MiroirNss {
 protected:
  // RTLD_NOLOAD returns a handle only if the library is already in the process, so asking does not
  // load it. The handle counts as one more reference, which dlclose gives back.
  static bool NssCharge() {
    void *nss = ::dlopen("libnss3.so", RTLD_NOW | RTLD_NOLOAD);
    if (nss) ::dlclose(nss);
    return nss != nullptr;
  }
};

// The program the test below runs, from its start.
TEST_F(MiroirNssChargement, DISABLED_ProgrammePremiereBase) {
  ASSERT_FALSE(NssCharge()) << "NSS is loaded with the program";
  Installer(PkiMiroir().client, false);  // no key: nothing to write
  EXPECT_EQ(MettreAJourMiroirNss().BasesOuvertes, 0);
  EXPECT_FALSE(NssCharge());

  // The same certificate, now with its key: the mirror has something to write, and this is the
  // first run that opens a database.
  Installer(PkiMiroir().client);
  const TBilanMiroirNss bilan = MettreAJourMiroirNss();
  // The home has no Firefox profile, so the one database is Chromium's.
  EXPECT_EQ(bilan.BasesOuvertes, 1);
  EXPECT_EQ(bilan.Ajouts, 1);
  EXPECT_TRUE(NssCharge());
  EXPECT_TRUE(ListeCertificats(Chromium()).contains(SurnomClient));
}

// Outside the fixture, since the child process sets up its own. The name is passed as text:
// renaming the disabled test or its fixture means changing it here too.
TEST(MiroirNssChargementSeul, NssNEntreQuAvecLaPremiereBaseOuverte) {
  test2p::ExecuterTestDesactiveSansFuite(
      QStringLiteral("MiroirNssChargement.DISABLED_ProgrammePremiereBase"));
}

TEST_F(MiroirNss, LeCertificatEtSaCleEntrentDansChromiumEtFirefoxPuisUnSecondPassageNOuvreRien) {
  Installer(PkiMiroir().client);
  Installer(PkiMiroir().clientRsa);
  const QString firefox = ProfilFirefox(QStringLiteral("abcd.default-release"));

  const TBilanMiroirNss bilan = MettreAJourMiroirNss();
  EXPECT_FALSE(bilan.Inchange);
  EXPECT_EQ(bilan.BasesOuvertes, 2);
  // Two certificates in each of two databases.
  EXPECT_EQ(bilan.Ajouts, 4);
  EXPECT_TRUE(bilan.BasesIgnorees.isEmpty()) << bilan.BasesIgnorees.join(u' ').toStdString();
  for (const QString &base : {Chromium(), firefox}) {
    SCOPED_TRACE(base.toStdString());
    const QString certs = ListeCertificats(base);
    // The u flags are how certutil shows that the database also holds the certificate's private
    // key, so this line checks more than the presence of the certificate.
    EXPECT_TRUE(certs.contains(QRegularExpression(SurnomClient + QStringLiteral(" +u,u,u"))))
        << certs.toStdString();
    EXPECT_TRUE(certs.contains(QRegularExpression(QStringLiteral("Velmo hébergement 4002 +u,u,u"))))
        << certs.toStdString();
    const QString cles = ListeCles(base);
    EXPECT_TRUE(cles.contains(SurnomClient)) << cles.toStdString();
    EXPECT_TRUE(cles.contains(QStringLiteral("Velmo hébergement 4002"))) << cles.toStdString();
  }
  // Chromium's database is the user's alone.
  EXPECT_EQ(QFileInfo(Chromium()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
            QFile::Permissions());

  // Neither the store nor the databases changed since the first run, so the mirror must see that
  // without opening any of them.
  const TBilanMiroirNss second = MettreAJourMiroirNss();
  EXPECT_TRUE(second.Inchange);
  EXPECT_EQ(second.BasesOuvertes, 0);
}

// Goes past listing the database: an NSS client has to find the certificate by its nickname, use
// its key in a TLS handshake, and satisfy a server that demands a client certificate.
TEST_F(MiroirNss, TstclntPresenteLeCertificatDeLaBaseAuServeurQuiLExige) {
  Installer(PkiMiroir().client);
  MettreAJourMiroirNss();
  const auto serveur = testhttp::DemarrerServeurTls(
      PkiMiroir().serveur, PkiMiroir().ca.Certificat(), testhttp::TModeCertificatClient::Exige);
  const QString requete =
      testenv::NouveauDossier(QStringLiteral("requete")) + QStringLiteral("/get");
  QFile f(requete);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // HTTP/1.0 with Connection: close makes the server end the exchange, so tstclnt exits by itself
  // and not on the time limit.
  f.write("GET /client HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  f.close();
  const TSortieOutil sortie =
      OutilNss(QStringLiteral("tstclnt"),
               {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                QString::number(serveur->Port()), QStringLiteral("-d"), Sql(Chromium()),
                QStringLiteral("-n"), SurnomClient, QStringLiteral("-o"), QStringLiteral("-f"),
                QStringLiteral("-A"), requete});
  EXPECT_TRUE(sortie.texte.contains(QStringLiteral("4001@clients.velmo.test")))
      << sortie.texte.toStdString();
}

// Follows one database through three runs: the first adds beside the user's entries, the second
// removes what has expired, the third adds the replacement. The user's two entries have to come
// through all of them unchanged.
TEST_F(MiroirNss, LeRemplaceEtLePerimeSortentLesCertificatsDeLUtilisateurRestent) {
  // The user's own certificate, and the user's own copy of the one the mirror would add.
  const QString dossier = testenv::NouveauDossier(QStringLiteral("pfx"));
  const QString pfxPerso = PkiMiroir().personnel.EcrirePfx(
      dossier, QStringLiteral("perso"), QStringLiteral("mdp"), testpki::TChiffrementPfx::Moderne);
  const QString pfxCopie = PkiMiroir().clientRsa.EcrirePfx(
      dossier, QStringLiteral("copie"), QStringLiteral("mdp"), testpki::TChiffrementPfx::Moderne);
  // certutil -N does not make the folder, so it has to exist first.
  ASSERT_TRUE(QDir().mkpath(Chromium()));
  ASSERT_EQ(
      OutilNss(QStringLiteral("certutil"), {QStringLiteral("-N"), QStringLiteral("-d"),
                                            Sql(Chromium()), QStringLiteral("--empty-password")})
          .code,
      0);
  for (const QString &pfx : {pfxPerso, pfxCopie})
    ASSERT_EQ(
        OutilNss(QStringLiteral("pk12util"),
                 {QStringLiteral("-i"), pfx, QStringLiteral("-d"), Sql(Chromium()),
                  QStringLiteral("-W"), QStringLiteral("mdp"), QStringLiteral("-K"), QString()})
            .code,
        0);
  // The state with the user's entries alone, against which the later runs are compared.
  const QString avant = ListeCertificats(Chromium());

  Installer(PkiMiroir().client);
  Installer(PkiMiroir().clientRsa);
  EXPECT_EQ(MettreAJourMiroirNss().Ajouts, 1);  // the user's copy is already there

  // The client certificate is replaced by a newer one. Three days on, the replacement has
  // expired too: nothing of the mirror's is wanted any more, the user's copy stays.
  Retirer(PkiMiroir().client);
  Installer(PkiMiroir().remplacant);
  // Declared before the replacement that uses it, so it is destroyed after it and the clock in use
  // stays valid to the end.
  THorlogeManuelle horloge;
  horloge.FixerHeureSystemeMs(THorlogeSysteme().HeureSystemeMs() + 3 * 86400000LL);
  TRemplacementHorloge remplacement(horloge);
  TBilanMiroirNss bilan = MettreAJourMiroirNss();
  // Only the 4001 entry added by the first run goes. The user's copy of 4002 matches a certificate
  // the mirror handles, yet the mirror did not add it and so must not remove it.
  EXPECT_EQ(bilan.Suppressions, 1);
  EXPECT_EQ(bilan.Ajouts, 0);
  EXPECT_EQ(ListeCertificats(Chromium()), avant);

  // One day on instead: the replacement goes in, the first stays out.
  horloge.FixerHeureSystemeMs(THorlogeSysteme().HeureSystemeMs() + 86400000LL + 3600000);
  bilan = MettreAJourMiroirNss();
  EXPECT_EQ(bilan.Ajouts, 1);
  const QString apres = ListeCertificats(Chromium());
  // An entry left over from the first certificate would have the same nickname and make the count
  // 2.
  EXPECT_EQ(apres.count(SurnomClient), 1) << apres.toStdString();
  const QString cles = ListeCles(Chromium());
  EXPECT_EQ(cles.count(SurnomClient), 1) << cles.toStdString();
  // Skips the two heading lines of certutil -L, then compares line by line because the added entry
  // keeps the whole text from being equal.
  for (const QString &ligne : avant.split(u'\n', Qt::SkipEmptyParts).mid(2))
    EXPECT_TRUE(apres.contains(ligne)) << ligne.toStdString();
}

TEST_F(MiroirNss, UneBaseAMotDePasseOuAncienFormatEstLaisseeLesAutresServies) {
  Installer(PkiMiroir().client);
  const QString protegee = ProfilFirefox(QStringLiteral("protege"), QStringLiteral("secret"));
  const QString ancienne = home_ + QStringLiteral("/.mozilla/firefox/ancien");
  ASSERT_TRUE(QDir().mkpath(ancienne));
  // An empty cert8.db without a cert9.db is enough for the mirror to take the folder for one in
  // the old format.
  QFile cert8(ancienne + QStringLiteral("/cert8.db"));
  ASSERT_TRUE(cert8.open(QIODevice::WriteOnly));
  cert8.close();
  QFile ini(home_ + QStringLiteral("/.mozilla/firefox/profiles.ini"));
  ASSERT_TRUE(ini.open(QIODevice::Append));
  // Number 9 stays clear of the [Profile0] that ProfilFirefox has just written. Here Path comes
  // before IsRelative, so the order of the keys must not matter.
  ini.write("[Profile9]\nPath=ancien\nIsRelative=1\n");
  ini.close();

  const TBilanMiroirNss bilan = MettreAJourMiroirNss();
  // Skipped databases are reported in the order of profiles.ini, where the protected profile was
  // written first.
  EXPECT_EQ(bilan.BasesIgnorees, (QStringList{protegee, ancienne}));
  EXPECT_EQ(bilan.Ajouts, 1);
  EXPECT_TRUE(ListeCertificats(Chromium()).contains(SurnomClient));
  EXPECT_FALSE(ListeCertificats(protegee).contains(SurnomClient));
  // A cert9.db here would mean that the old folder had been opened in the new format.
  EXPECT_FALSE(QFile::exists(ancienne + QStringLiteral("/cert9.db")));
}

TEST_F(MiroirNss, SansRienAMettreLaBaseDeChromiumNEstPasCreee) {
  Installer(PkiMiroir().client, false);  // no key: not wanted
  Installer(PkiMiroir().serveur);        // no client usage, no e-mail: not wanted
  const TBilanMiroirNss bilan = MettreAJourMiroirNss();
  EXPECT_EQ(bilan.BasesOuvertes, 0);
  EXPECT_FALSE(QFile::exists(Chromium()));
}

TEST(FichiersMiroirNss, ProfilsFirefoxRelatifsAbsolusSansDoublonNiAutreSection) {
  // Profile1 is joined to the root, and Profile0, with its CRLF line ends, is taken as it is.
  // Profile2 has no IsRelative, counts as relative and so repeats Profile1: it is dropped.
  // Profile3 has no path, and the Install and General sections are not profiles. The result keeps
  // the order of the file, not that of the section numbers.
  const QByteArray ini =
      "[Install4F96D1932A9F858E]\nDefault=ailleurs\n\n"
      "[Profile1]\nName=a\nIsRelative=1\nPath=abc.default\n\n"
      "[Profile0]\r\nIsRelative=0\r\nPath=/opt/profil\r\n"
      "[Profile2]\nPath=abc.default\n"
      "[Profile3]\nName=sans chemin\n"
      "[General]\nPath=/pas/un/profil\n";
  EXPECT_EQ(LireProfilsFirefox(ini, QStringLiteral("/h/.mozilla/firefox")),
            (QStringList{QStringLiteral("/h/.mozilla/firefox/abc.default"),
                         QStringLiteral("/opt/profil")}));
  // One byte over the size limit gives an empty list.
  EXPECT_TRUE(
      LireProfilsFirefox(QByteArray(TailleMaxFichierMiroirNss + 1, '['), QStringLiteral("/h"))
          .isEmpty());
}

TEST(FichiersMiroirNss, LEtatRelitCeQuIlEcritEtRefuseLeReste) {
  TEtatMiroirNss etat;
  etat.Signature = QStringLiteral("abc");
  etat.Ajouts[QStringLiteral("/h/.pki/nssdb")] = {QString(40, u'A'), QString(40, u'0')};
  EXPECT_EQ(LireEtatMiroirNss(EcrireEtatMiroirNss(etat)), etat);
  // In order: not an object, another version, a database path that is not absolute, an identifier
  // of one character where the accepted ones above have 40, a signature that is not a string, and
  // JSON cut short. Each must give no state at all, not a partial one.
  for (const QByteArray &mauvais :
       {QByteArray("[]"), QByteArray("{\"version\":2,\"signature\":\"\",\"ajouts\":{}}"),
        QByteArray("{\"version\":1,\"signature\":\"\",\"ajouts\":{\"relatif\":[]}}"),
        QByteArray("{\"version\":1,\"signature\":\"\",\"ajouts\":{\"/b\":[\"a\"]}}"),
        QByteArray("{\"version\":1,\"signature\":1,\"ajouts\":{}}"), QByteArray("{")}) {
    EXPECT_FALSE(LireEtatMiroirNss(mauvais)) << mauvais.toStdString();
  }
}

}  // namespace
