// The maker's contact data: which country fills which field and which product kinds from a
// small deployment file, the machine's file missing or malformed, and hostile files refused.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/systeme/ImplInformationApplication.h"
#include "core/systeme/InfosVelmo.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"

namespace testinfosvelmo {

using namespace Qt::StringLiterals;

// Every country with its own values, so that a field taken from the wrong entry shows.
QByteArray Fixture() {
  QByteArray pays;
  for (const char *p : {"FRANCE", "ITALIE", "BELGIQUE", "SUISSE", "PAYSBAS", "ALLEMAGNE",
                        "ANGLETERRE", "MAROC", "CANADA", "USA"}) {
    const QByteArray n(p);
    // The comma goes in front of each entry but the first, since JSON allows no trailing one.
    if (!pays.isEmpty()) pays += ',';
    pays += "\"" + n + "\": {\"Nom\": \"Soc-" + n + "\", \"Adresse1\": \"A1-" + n +
            "\", \"Adresse2\": \"A2-" + n + "\", \"SiteWEB\": \"https://www." + n.toLower() +
            ".test\", \"Telephone\": \"T-" + n + "\", \"Fax\": \"F-" + n +
            "\", \"SiteWEBML\": \"ML-" + n + "\", \"AdresseMailSAV\": \"sav@" + n.toLower() +
            ".test\", \"AdresseMailSAVPrimaire\": \"prim@" + n.toLower() +
            ".test\", \"HoteAssistance\": \"assistance." + n.toLower() +
            ".test\", \"HoteIntervention\": \"intervention." + n.toLower() + ".test:8443\"}";
  }
  return "{\"Pays\": {" + pays + "}, \"AdresseRapportsErreurs\": \"https://rapports.test/r\"}";
}

// One row of expected results. A member given as {} means that the field must come out empty, not
// that it goes unchecked.
struct TCasPays {
  TypePaysDistribution Pays;
  QString Adresse1;
  // The kinds holding an address, and the address they hold.
  std::vector<TypeProduitVelmo> Produits;
  // Expected for each kind in Produits; a kind outside that list must hold an empty address,
  // except for the French case treated apart in the loop.
  QString Mail;
  QString UrlAssistance;
  QString UrlRgpd;
  QString SiteML;
};

// The file is read once, then each country's record is derived from that same parsed value, so a
// derivation that altered it would show in the later rows.
TEST(InfosVelmo, ChaquePaysRemplitSesChampsEtSesProduits) {
  const std::vector<TypeProduitVelmo> principaux = {
      PQV_ORLANCE,         PQV_SCRIVANE,         PQV_KALDA,
      PQV_CONSOLE_ORLANCE, PQV_CONSOLE_SCRIVANE, PQV_CONSOLE_KALDA};
  // Holds seven kinds: the six principal ones and PQV_CONSOLE_SCRIVANE_PRIMAIRE. The eighth French
  // address, for PQV_SCRIVANE_PRIMAIRE, has another value and is checked in the loop.
  std::vector<TypeProduitVelmo> huit = principaux;
  huit.push_back(PQV_CONSOLE_SCRIVANE_PRIMAIRE);
  // The host keeps its port, and the path holds a country code: FR here, IT in the Italian row.
  const QString fr = u"https://intervention.france.test:8443/FR/InterventionSAVClient.asmx"_s;
  const QString principal = u"https://assistance.france.test/assistance/v1/"_s;
  // The service URLs follow three patterns: France and Italy use their own hosts, Belgium, the
  // Netherlands and Canada get none, and the remaining countries get the French ones. SiteWEBML is
  // the French value except for Italy. Adresse1 stays empty for France and the USA although the
  // fixture gives one, and Canada fills a single product kind.
  const TCasPays cas[] = {
      {FRANCE, {}, huit, u"sav@france.test"_s, principal, fr, u"ML-FRANCE"_s},
      {ITALIE, u"A1-ITALIE"_s, principaux, u"sav@italie.test"_s,
       u"https://assistance.italie.test/assistance/v1/"_s,
       u"https://intervention.italie.test:8443/IT/InterventionSAVClient.asmx"_s, u"ML-ITALIE"_s},
      {BELGIQUE, u"A1-BELGIQUE"_s, principaux, u"sav@belgique.test"_s, {}, {}, u"ML-FRANCE"_s},
      {PAYSBAS, u"A1-PAYSBAS"_s, principaux, u"sav@paysbas.test"_s, {}, {}, u"ML-FRANCE"_s},
      {SUISSE, u"A1-SUISSE"_s, principaux, u"sav@suisse.test"_s, principal, fr, u"ML-FRANCE"_s},
      {ALLEMAGNE, u"A1-ALLEMAGNE"_s, principaux, u"sav@allemagne.test"_s, principal, fr,
       u"ML-FRANCE"_s},
      {ANGLETERRE, u"A1-ANGLETERRE"_s, principaux, u"sav@angleterre.test"_s, principal, fr,
       u"ML-FRANCE"_s},
      {MAROC, u"A1-MAROC"_s, principaux, u"sav@maroc.test"_s, principal, fr, u"ML-FRANCE"_s},
      {CANADA, u"A1-CANADA"_s, {PQV_KALDA}, u"sav@canada.test"_s, {}, {}, u"ML-FRANCE"_s},
      {USA, {}, principaux, u"sav@usa.test"_s, principal, fr, u"ML-FRANCE"_s},
  };
  const TypeFichierInfosVelmo fichier = LireFichierInfosVelmo(Fixture());
  EXPECT_EQ(fichier.AdresseRapportsErreurs, u"https://rapports.test/r"_s);
  for (const TCasPays &c : cas) {
    SCOPED_TRACE(static_cast<int>(c.Pays));
    const TypeInfosVelmo i = InfosVelmoDuPays(fichier, c.Pays);
    // The prefix is checked first because the expected Adresse2 is derived from Nom: "Soc-USA"
    // becomes "A2-USA". This proves that both come from the same entry; the mail address then ties
    // that entry to the country asked for.
    EXPECT_TRUE(i.Nom.startsWith(u"Soc-"_s));
    EXPECT_EQ(i.Adresse1, c.Adresse1);
    EXPECT_EQ(i.Adresse2, QString(i.Nom).replace(u"Soc-"_s, u"A2-"_s));
    EXPECT_EQ(i.UrlAssistance, c.UrlAssistance);
    EXPECT_EQ(i.UrlServiceWebRGPD, c.UrlRgpd);
    EXPECT_EQ(i.SiteWEBML, c.SiteML);
    // Goes through the whole range of kinds rather than those in the row, so an address put under
    // a wrong kind fails too.
    for (int p = 0; p < NombreProduitsVelmo; ++p) {
      SCOPED_TRACE(p);
      const bool rempli = std::find(c.Produits.begin(), c.Produits.end(), p) != c.Produits.end();
      // France alone has a separate address for this kind, read from AdresseMailSAVPrimaire. In
      // the other rows the kind is not in Produits and must stay empty.
      if (c.Pays == FRANCE && p == PQV_SCRIVANE_PRIMAIRE)
        EXPECT_EQ(i.AdresseMailSAV[p], u"prim@france.test"_s);
      else
        EXPECT_EQ(i.AdresseMailSAV[p], rempli ? c.Mail : QString());
    }
  }
}

// Gives each test its own machine root in a new folder, so that no test reads a file left by
// another or by the real machine.
class InfosVelmoMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    racine_ = testenv::NouveauDossier(u"machine"_s);
    // Only the folder is made. QFile creates a missing file but not a missing folder, and the test
    // without a file needs the file to be absent.
    QDir().mkpath(racine_ + u"/etc/velmo"_s);
    // Built here because the value needs racine_, and kept in an optional so that TearDown can end
    // its life at a known moment.
    machine_.emplace("VELMO_MACHINE_ROOT", racine_.toUtf8());
  }
  void TearDown() override { machine_.reset(); }
  // Replaces the whole content. The QFile is closed when the helper returns, so the bytes are on
  // disk before Obtenir reads them.
  void Ecrire(const QByteArray &AContenu) {
    QFile f(CheminFichierInfosVelmo());
    // A failed ASSERT leaves this helper only, which must return void for the macro to compile.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(AContenu);
  }
  TypeInfosVelmo Obtenir(TypePaysDistribution APays) {
    TypeInfosVelmo r;
    // A leftover value put in beforehand: the test without a file expects an empty Nom, which
    // proves that the record is reset and not just left alone.
    r.Nom = u"reste d'avant"_s;
    // The country is the one argument that varies; the other values are fixed and no test here
    // depends on them.
    ObtenirInfosVelmo(
        CreerInterface<IInformationApplication, TInformationApplication>(
            u"ABC"_s, Byte(0), APays, Byte(1), TypeVersion{1, 0, 0, 1}, GAI_Monoposte, PQV_KALDA),
        r);
    return r;
  }
  QString racine_;
  std::optional<testenv::TVariableEnvironnement> machine_;
};

// A missing file is a normal state: no exception, and empty fields.
TEST_F(InfosVelmoMachine, SansFichierToutEstVide) {
  const TypeInfosVelmo i = Obtenir(FRANCE);
  EXPECT_TRUE(i.Nom.isEmpty());
  EXPECT_TRUE(i.UrlAssistance.isEmpty());
  EXPECT_TRUE(i.UrlServiceWebRGPD.isEmpty());
  for (const QString &m : i.AdresseMailSAV) EXPECT_TRUE(m.isEmpty());
}

TEST_F(InfosVelmoMachine, LeFichierDeLaMachineDonneLePaysDeLApplication) {
  Ecrire(Fixture());
  const TypeInfosVelmo i = Obtenir(CANADA);
  EXPECT_EQ(i.Nom, u"Soc-CANADA"_s);
  EXPECT_EQ(i.AdresseMailSAV[PQV_KALDA], u"sav@canada.test"_s);
}

// The message is checked as well as the type: it must name the field at fault, here Nom given as
// the number 3.
TEST_F(InfosVelmoMachine, UnFichierMalFormeEstRefuseClairement) {
  Ecrire("{\"Pays\": {\"FRANCE\": {\"Nom\": 3}}}");
  try {
    Obtenir(FRANCE);
    FAIL() << "accepté";
  } catch (const EInfosVelmo &e) {
    EXPECT_TRUE(e.Message().contains(u"« Nom » doit être un texte"_s)) << e.Message().toStdString();
  }
}

// An absent list and an empty one differ: without the key AdressesTestInternet stays nullopt,
// while [] gives a list that is present and has no element. The same distinction must survive any
// change of the field's type.
TEST(InfosVelmo, LesAdressesDuTestInternetSontCellesDuFichierSIlEnDonne) {
  const struct {
    const char *json;
    QString hote;
    std::optional<QStringList> adresses;
  } cas[] = {
      {"{}", {}, std::nullopt},
      {"{\"HoteTestInternet\": \"127.0.0.1:8443\", \"AdressesTestInternet\": []}",
       u"127.0.0.1:8443"_s, QStringList{}},
      {"{\"AdressesTestInternet\": [\"https://un.test/\", \"http://127.0.0.1:8080/p\"]}",
       {},
       QStringList{u"https://un.test/"_s, u"http://127.0.0.1:8080/p"_s}},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.json);
    const TypeFichierInfosVelmo f = LireFichierInfosVelmo(QByteArray(c.json));
    EXPECT_EQ(f.HoteTestInternet, c.hote);
    EXPECT_EQ(f.AdressesTestInternet, c.adresses);
  }
}

// Each text must be refused as a whole with EInfosVelmo. The rows cover wrong JSON shapes, an
// unknown country, hosts carrying a path, a user name or a port above 65535, and line breaks that
// could start a new header. Plain http is refused for the error reports, though the test above
// accepts it in AdressesTestInternet.
TEST(InfosVelmo, UnFichierHostileEstRefuse) {
  const char *const hostiles[] = {
      "",
      "[]",
      "{\"Pays\": []}",
      "{\"Pays\": {\"ATLANTIDE\": {}}}",
      "{\"Pays\": {\"FRANCE\": {\"HoteAssistance\": \"evil.test/x?\"}}}",
      "{\"Pays\": {\"FRANCE\": {\"HoteAssistance\": \"user@evil.test\"}}}",
      "{\"Pays\": {\"FRANCE\": {\"HoteIntervention\": \"h.test:99999\"}}}",
      "{\"Pays\": {\"FRANCE\": {\"Telephone\": \"01\\r\\nX-Faux: 1\"}}}",
      "{\"AdresseRapportsErreurs\": \"http://en-clair.test\"}",
      "{\"Pays\": {\"FRANCE\": {\"Nom\": [\"a\"]}}}",
      "{\"HoteTestInternet\": \"evil.test/trs.html?\"}",
      "{\"AdressesTestInternet\": \"https://un.test/\"}",
      "{\"AdressesTestInternet\": [3]}",
      "{\"AdressesTestInternet\": [\"ftp://un.test/\"]}",
      "{\"AdressesTestInternet\": [\"https://moi@un.test/\"]}",
      "{\"AdressesTestInternet\": [\"https://un.test/\\r\\nX: 1\"]}",
      "{\"AdressesTestInternet\": [\"/trs.html\"]}",
  };
  for (const char *h : hostiles) {
    SCOPED_TRACE(h);
    EXPECT_THROW(LireFichierInfosVelmo(QByteArray(h)), EInfosVelmo);
  }
  // Well-formed JSON of 70,009 bytes: 7 before the run of letters and 2 after it.
  EXPECT_THROW(LireFichierInfosVelmo("{\"x\": \"" + QByteArray(70000, 'a') + "\"}"), EInfosVelmo);
}

}  // namespace testinfosvelmo
