// The update-service simulator: its scenario reader, its journal parts, and the update client
// against the simulator program started as a child process (its pipe under the test's runtime
// folder), on the manual clock.
#include "tools/svcmaj/SimulateurSvcMaj.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "core/parametres/PersistanceParametresApplicatif.h"
#include "core/systeme/ImplInformationApplication.h"
#include "platform/base/Horloge.h"
#include "tests/peers/ServicePair.h"
#include "tests/serialisation/ClassesInvocation.h"
#include "tests/serialisation/ErreurLevee.h"
#include "tests/support/Programme.h"
#include "tools/svcmaj/JournalSvcMaj.h"
#include "updateclient/client/ClientBasNiveauSvcMaj.h"
#include "updateclient/evenements/ErreursSvcMaj.h"
#include "updateclient/evenements/EvenementsSvcMaj.h"

using namespace simsvcmaj;
using namespace Qt::StringLiterals;

// Each text breaks a single rule, and the reason names the key at fault, with its path where it is
// nested. Unknown keys are refused like bad values, so a misspelt key cannot pass unnoticed.
TEST(ScenarioSvcMaj, UnScenarioAbimeEstRefuseAvecSaRaison) {
  struct Cas {
    const char *json;
    const char *raison;
  };
  const Cas cas[] = {
      {"[]", "racine : objet attendu"},
      {"{\"DerniereVersion\": 3}", "DerniereVersion : texte attendu"},
      {"{\"DerniereVersion\": \"a.b\"}", "DerniereVersion : version attendue"},
      {"{\"Inconnue\": 1}", "racine : clé inconnue Inconnue"},
      {"{\"Telechargement\": {\"Etapes\": [[1]]}}", "Etapes : paires [fait, total]"},
      {"{\"Telechargement\": {\"DureeMs\": -1}}", "DureeMs : entier de 0 à 600000 attendu"},
      {"{\"Erreurs\": {\"Installer\": {}}}", "Erreurs : clé inconnue Installer"},
      {"{\"Erreurs\": {\"GetJournal\": {\"Classe\": \"EAccessViolation\"}}}",
       "Erreurs.GetJournal : classe d'erreur inconnue EAccessViolation"},
      {"{\"Journal\": {\"Parties\": 1001}}", "Parties : entier de 1 à 1000 attendu"},
      {"{\"Journal\": {\"Fichiers\": [\"\"]}}", "Fichiers : chemins attendus"},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.json);
    // Class and whole message are compared, with the common beginning added here so the table
    // holds only the reasons.
    EXPECT_EQ(
        ErreurDe([&] { LireScenario(QByteArray(c.json)); }),
        (Erreur{u"EScenarioInvalide"_s, u"Scénario invalide : "_s + QString::fromUtf8(c.raison)}));
  }
  // One byte over the size limit. Only the class is compared, the message being left open.
  EXPECT_EQ(ErreurDe([&] { LireScenario(QByteArray(TailleMaxScenario + 1, ' ')); }).classe,
            u"EScenarioInvalide"_s);
  // A sound scenario with most sections filled, to see that the values reach the structure and
  // that a listed error can be built from it.
  const TScenario s = LireScenario(R"({"DerniereVersion": "27.0.1",
      "Telechargement": {"Etapes": [[5, 10], [10, 10]]},
      "DroitDEcrireDans": {"Defaut": false, "Refuses": ["/x"]},
      "Erreurs": {"TelechargerVersion": {"Classe": "TSvcMajErreurPlaceDisqueInsuffisante",
                                         "MoRestants": 3, "Lecteur": "D:"}},
      "Journal": {"Parties": 2, "Evenements": 5}})");
  EXPECT_EQ(s.DerniereVersion, (TypeVersion{27, 0, 1}));
  EXPECT_EQ(s.Etapes.size(), 2u);
  EXPECT_FALSE(s.DroitDEcrireParDefaut);
  QString m;
  // The entry is stored under the operation's name and becomes an error object only here; its
  // message takes up the drive "D:" and the 3 megabytes given in the scenario.
  CreerErreur(s.Erreurs.at(u"TelechargerVersion"_s))->GetMessage(m);
  EXPECT_EQ(m,
            u"Le téléchargement a été annulé. La place disponible sur le lecteur D: est "
            u"insuffisante (3 Mo restants)."_s);
}

TEST(JournalSvcMaj, LesPartiesGenereesSeRelisentEnEvenementsEtAnnoncentLaSuivante) {
  // The classes have to be registered before the events can be built again from their XML.
  EnregistrerErreursEtEvenementsSvcMaj();
  for (int partie = 0; partie < 3; ++partie) {
    SCOPED_TRACE(partie);
    // Part number from 0, three parts in all, sixty events in each.
    const TDomDocument doc = TDomDocument::ChargerXml(PartieJournalGeneree(partie, 3, 60));
    const TDomNode racine = doc.DocumentElement();
    ASSERT_EQ(racine.NodeName(), u"ROOT"_s);
    int n = 0;
    QSet<QString> classes;
    // The events sit under the root's first child; the mark announcing another part is looked for
    // at the root's end.
    for (const TDomNode &e : racine.FirstChild().ChildNodes()) {
      // The event is rebuilt as an object and composes its own message, which must equal the text
      // written beside it in MESSAGE. This catches a generated event whose fields and text do not
      // agree.
      auto evenement = Supports<IEvenementJournal>(TFSSerialisationXml::DeserialiserDepuisXml(e));
      ASSERT_TRUE(evenement);
      QString message;
      evenement->GetMessageEvenement(message);
      QString attendu;
      for (const TDomNode &c : e.ChildNodes())
        if (c.NodeName() == u"MESSAGE") attendu = c.Text();
      EXPECT_EQ(message, attendu);
      // Gathers the distinct classes: sixty events must show more than fifty of them, so a part
      // cannot be filled by repeating a few.
      classes.insert(e.GetAttribute(u"metainfo"_s));
      ++n;
    }
    EXPECT_EQ(n, 60);
    EXPECT_GT(classes.size(), 50);
    const TDomNode dernier = racine.LastChild();
    // Compares two truths: parts 0 and 1 must end with JOURNALSUIVANT set to true, and part 2 must
    // not, or a client reading on would ask for a part that does not exist.
    EXPECT_EQ(dernier.NodeName() == u"JOURNALSUIVANT" && dernier.Text() == u"true", partie < 2);
  }
}

namespace simulateur_svcmaj {

// The simulator program, its output read line by line (started with fork and exec, which
// ThreadSanitizer follows, as every helper of the tests).
class TSimulateurEnfant {
 public:
  // Returns only once the program has printed its "pret " line, so a client created afterwards
  // finds it ready. A program that does not start, or whose first line is another, raises an
  // exception and fails the test at once.
  explicit TSimulateurEnfant(const QStringList &AArguments) {
    if (!processus_.Lancer(QStringLiteral(VELMO_SIMULATEUR_SVCMAJ), AArguments,
                           {test2p::TProgramme::TSortie::Lue}))
      throw std::runtime_error("simulateur absent");
    const QByteArray pret = Ligne();
    if (!pret.startsWith("pret ")) throw std::runtime_error("ligne prête inattendue");
  }
  // Ends the child however the test leaves, a failed ASSERT included. One test has already called
  // Tuer by then, so a second call has to be harmless.
  ~TSimulateurEnfant() { processus_.Tuer(); }
  // The next line; the bound only ends a broken run.
  QByteArray Ligne() { return processus_.LireLigne(60000).value_or(QByteArray()).trimmed(); }
  // The next line that has AChamp equal to AValeur.
  QJsonObject Attendre(const QString &AChamp, const QString &AValeur) {
    // Lines that do not match are dropped for good, so calls must follow the order in which the
    // simulator prints. An empty line, which also stands for a read that gave nothing, ends the
    // search with an empty object; the checks on its fields then fail instead of the test hanging.
    for (;;) {
      const QByteArray l = Ligne();
      if (l.isEmpty()) return {};
      const QJsonObject o = QJsonDocument::fromJson(l).object();
      if (o.value(AChamp).toString() == AValeur) return o;
    }
  }
  void Tuer() { processus_.Tuer(); }

 private:
  test2p::TProgramme processus_;
};

class SimulateurSvcMaj : public ::testing::Test {
 protected:
  // Done once for the whole group, before any client exists: the classes exchanged with the
  // service and the client's own must be known by then.
  static void SetUpTestSuite() {
    DeclarerClassesInterlocuteur();
    EnregistrerClientBasNiveauSvcMaj();
  }
  void SetUp() override {
    ASSERT_TRUE(dossier_.isValid());
    scenario_ = dossier_.filePath(u"scenario.json"_s);
  }
  // The client and the simulator are locals of the test, so they are already gone when the
  // application services are stopped.
  void TearDown() override { TServicesApplication::Arreter(); }
  // Writes the scenario file and returns the options that point to it. The file closes on return,
  // so its content is complete before the child is started with this list.
  QStringList Arguments(const QByteArray &AScenario, const QStringList &AAutres = {}) {
    QFile f(scenario_);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(AScenario);
    return QStringList{u"--scenario"_s, scenario_} + AAutres;
  }
  ComPtr<IClientBasNiveauSvcMaj> Client() {
    // The identity the client announces to the service; the first test finds its product and
    // country again in the simulator's output.
    auto *info = Creer<TInformationApplication>(u"DOZ"_s, 0, CANADA, 1, TypeVersion{26, 1},
                                                GAI_ProfZq, PQV_DOZOREVIZAQO);
    // The shared parameters live in the test's temporary folder, so runs neither meet each other's
    // values nor leave a file behind.
    auto parametres =
        CreerInterface<IPersistanceParametresApplicatifPartages, TPersistanceParametresApplicatif>(
            dossier_.filePath(u"partages.xcfg"_s), u"1"_s, nullptr);
    auto *client = Creer<TClientBasNiveauSvcMaj>(
        ComPtr<IInformationApplication>(static_cast<IInformationApplication *>(info)), true,
        nullptr, nullptr, TypeParamClientSvcMajV1{{osmMajAutomatique}, 0, true}, nullptr,
        parametres, attente_);
    return ComPtr<IClientBasNiveauSvcMaj>(static_cast<IClientBasNiveauSvcMaj *>(client));
  }

  // The clock comes before its replacement, which refers to it, so it is also destroyed after it.
  THorlogeManuelle horloge_;
  TRemplacementHorloge remplacement_{horloge_};
  QTemporaryDir dossier_;
  QString scenario_;
  // The same object held twice: attente_ is the counted reference given to the client, while this
  // plain pointer reaches AttendreQue. It must stay declared first, since attente_ is initialised
  // from it.
  TAttentePair *attenteObjet_ = Creer<TAttentePair>();
  ComPtr<IAttente> attente_{static_cast<IAttente *>(attenteObjet_)};
};

TEST_F(SimulateurSvcMaj, ChaqueErreurDuSimulateurArriveAuClientAvecSonMessage) {
  // One error for each operation called below, with a different class each time, so a reply mixed
  // up with another operation's would show in the message.
  TSimulateurEnfant simulateur(Arguments(R"({"Erreurs": {
      "VersionDisponible": {"Classe": "TSvcMajErreurVersionInexistante", "NumeroVersion": "9"},
      "TelechargerVersion": {"Classe": "TSvcMajErreurVersionEnCours", "NumeroVersion": "9"},
      "NombreAutresClientsDeMemeExecutable": {"Classe": "TSvcMajErreurConnecWinHttp",
                                              "CodeErreur": 12029},
      "ServiceTelechargementAccessible": {"Classe": "TSvcMajErreurPlaceDisqueInsuffisante",
                                          "MoRestants": 4, "Lecteur": "E:"},
      "DroitDEcrireDans": {"Classe": "TSvcMajErreurTypeMimeNonValide", "TypeMime": "text/html"},
      "GetJournal": {"Classe": "TSvcMajErreurFichierNonSigne", "CodeErreur": "0x5"},
      "InstallerVersionAEchoue": {"Classe": "TSvcMajErreurInstallation", "Detail": "velmo"},
      "ChercherDerniereVersionEx": {"Classe": "TSvcMajErreurSignature"}}})"));
  auto client = Client();
  ASSERT_TRUE(client->EstPretAServir());
  // The simulator calls back to ask who the client is and prints the answer: CANADA arrives as
  // "CA", and the product carries its platform in the name.
  const QJsonObject info = simulateur.Attendre(u"rappel"_s, u"GetInfoMaj"_s);
  EXPECT_EQ(info.value(u"produit"_s).toString(), u"dozorevizaqo_win64"_s);
  EXPECT_EQ(info.value(u"composant"_s).toString(), u"adminserveurhttp"_s);
  EXPECT_EQ(info.value(u"pays"_s).toString(), u"CA"_s);

  struct Cas {
    // The operation's name serves for the trace; the call itself waits in a function so that
    // ErreurDe can run it and catch what it raises.
    const char *operation;
    std::function<void()> appel;
    const char16_t *message;
  };
  const TypeVersion v{9};
  TypeVersion lue;
  const QString categories[] = {u"maj"_s};
  // The messages are built from the scenario's fields: CodeErreur 12029 ends the connection
  // message, "E:" and 4 fill the disk-space one, and "0x5" comes back as the text it was given.
  const Cas cas[] = {
      {"VersionDisponible", [&] { client->VersionDisponible(v); },
       u"La version 9 n'est pas disponible."},
      {"TelechargerVersion", [&] { client->TelechargerVersion(v); },
       u"La version 9 est déjà en cours de téléchargement."},
      {"NombreAutresClientsDeMemeExecutable",
       [&] { client->NombreAutresClientsDeMemeExecutable(); },
       u"Connexion internet impossible. Erreur http 12029."},
      {"ServiceTelechargementAccessible", [&] { client->ServiceTelechargementAccessible(); },
       u"Le téléchargement a été annulé. La place disponible sur le lecteur E: est insuffisante "
       u"(4 Mo restants)."},
      {"DroitDEcrireDans", [&] { client->DroitDEcrireDans(u"/x"_s); },
       u"Le Type Mime n'est pas valide : text/html"},
      {"GetJournal", [&] { client->GetJournal(categories, 0); },
       u"Le fichier reçu n'est pas correctement signé. Code Erreur : 0x5"},
      {"InstallerVersionAEchoue", [&] { client->InstallerVersionAEchoue(v, 1); },
       u"Au moins un processus en exécution empêche le lancement de l'installation. velmo"},
      {"ChercherDerniereVersionEx", [&] { client->ChercherDerniereVersion(false, lue); },
       u"Le service de mise à jour ne peut pas vérifier les signatures numériques des "
       u"exécutables qu'il télécharge sur ce poste. Veuillez effectuer les mises à jour "
       u"Windows."},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.operation);
    // Whatever class the simulator raised, the client sees EResultat; only the message tells the
    // errors apart.
    EXPECT_EQ(ErreurDe(c.appel), (Erreur{u"EResultat"_s, QString::fromUtf16(c.message)}));
  }
  // The major-version service is there: the request reaches it.
  client->LaVersionEstInstallee(TypeVersion{27});
  // Passes over the lines printed for the eight refused operations until this call appears.
  const QJsonObject majeure = simulateur.Attendre(u"appel"_s, u"LaVersionEstInstallee"_s);
  EXPECT_EQ(majeure.value(u"meilleur"_s).toString(), u"dozorevizaqo"_s);

  // The simulator killed: the client is cut off and its requests refused.
  simulateur.Tuer();
  // The client learns of the lost connection only while events are being handled, so the test
  // waits for it. Asking at once could still find the client believing itself connected.
  attenteObjet_->AttendreQue([&] { return !client->EstPretAServir(); });
  // Once cut off, the request fails with EAbort, no longer with the EResultat the scenario gives
  // for this same operation.
  EXPECT_EQ(ErreurDe([&] { client->NombreAutresClientsDeMemeExecutable(); }).classe, u"EAbort"_s);
}

TEST_F(SimulateurSvcMaj, SansServiceMajeurLesOperationsMajeuresSontRefusees) {
  // An empty object is a valid scenario, so the missing major-version service is the only thing
  // out of the ordinary here.
  TSimulateurEnfant simulateur(Arguments("{}", {u"--sans-majeure"_s}));
  auto client = Client();
  // The client is ready all the same: lacking the major-version service refuses only the major
  // operations, not the connection.
  ASSERT_TRUE(client->EstPretAServir());
  // The error is EAbort and not EResultat, the class under which the simulator's own errors arrive
  // in the other test.
  EXPECT_EQ(ErreurDe([&] { client->InstallerVersionMajeure(TypeVersion{27}); }),
            (Erreur{u"EAbort"_s,
                    u"Le service de mise à jour est obsolète et ne permet pas des "
                    u"mises à jour majeures."_s}));
}

}  // namespace simulateur_svcmaj
