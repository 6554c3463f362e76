// The maker's support-contact service simulator: the program's start, ready line, refusal of a
// damaged scenario and stop; a file uploaded in chunks with the session cookie and assembled byte
// for byte; the final answers and the request's answers as the client's own readers take them;
// the uploads and requests it refuses; and the scenario reader's refusals.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

#include <httplib.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUrl>

#include "mail/assistance/ReponsesAssistance.h"
#include "tests/support/TestEnv.h"
#include "tools/fabricant/SimulateurFabricant.h"

// A named namespace: the folder's test files are compiled together.
namespace testfabricant {

using namespace Qt::StringLiterals;
using namespace simfabricant;

// One chunk is 256 KiB. The tests derive their sizes from it: 5/2 of it is 655360 bytes, sent as
// chunks of 262144, 262144 and 131072.
constexpr qint64 TailleMorceau = 262144;

// Takes one value out of the ready line, whose parts are KEY=VALUE separated by spaces. The '='
// belongs to the prefix compared, so the key "ca" does not match a part such as "cab=1". A value
// may hold '=' itself, but a space would cut it short. An absent key gives an empty string.
QString Valeur(const QString &ALigne, const QString &ACle) {
  for (const QString &partie : ALigne.split(u' '))
    if (partie.startsWith(ACle + u'=')) return partie.mid(ACle.size() + 1);
  return {};
}

// Text that is not JSON, or whose root is not an array, gives an empty array, so it shows up in
// the callers' size checks and not as a parse error.
QJsonArray Tableau(const std::string &ACorps) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(ACorps)).array();
}

// Bytes that differ from one offset to the next, so a chunk put at the wrong place shows.
std::string Contenu(qint64 ATaille) {
  std::string s(static_cast<size_t>(ATaille), '\0');
  // The pattern repeats every 251 bytes, which does not divide the chunk size, so each chunk
  // starts at another point of it: offset 0 holds 0, offset 262144 holds 198 and offset 524288
  // holds 145. Swapped or shifted chunks therefore change the hash.
  for (qint64 i = 0; i < ATaille; ++i) s[static_cast<size_t>(i)] = static_cast<char>((i * 7) % 251);
  return s;
}

std::string DemandeJson(const QJsonArray &APieces = {}) {
  QJsonObject o{{u"AdresseExpediteur"_s, u"prof@ecole.test"_s},
                {u"AdresseDestinataire"_s, u"support@velmo.test"_s},
                {u"ClientId"_s, u"12345"_s},
                {u"NomProduit"_s, u"Velmo Ecole"_s},
                {u"Sujet"_s, u"Écran noir"_s},
                {u"Corps"_s, u"<p>Bonjour</p>"_s}};
  // The member is left out altogether when there is nothing to attach, so the plain request also
  // checks that the service accepts a body without PiecesJointes.
  if (!APieces.isEmpty()) o.insert(u"PiecesJointes"_s, APieces);
  return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// The request's answer as the client judges it: empty when it went, else the text it shows.
QString VerdictDemande(const httplib::Result &AR) {
  try {
    // The client's own check throws when it judges the request failed, so coming back from it
    // means success. AR must hold a response, because it is dereferenced here.
    VerifierReponseDemandeAssistance(AR->status, QString::fromStdString(AR->reason),
                                     QByteArray::fromStdString(AR->body));
    return {};
  } catch (const Exception &e) {
    // The empty string means success to the callers, so an exception without a message needs a
    // text of its own.
    return e.Message().isEmpty() ? u"(échec)"_s : e.Message();
  }
}

// Runs the simulator inside the test process, a new one with its own state folder for each test,
// so requests, journal and sessions do not pass from one test to the next. Uploads and requests go
// over HTTPS as the client sends them; the control port is used over plain HTTP to set scenarios
// and read back what was received.
class SimulateurFabricantEnProcessus : public ::testing::Test {
 protected:
  SimulateurFabricantEnProcessus() {
    // The folder must be set before the simulator is built, since the constructor is where it
    // receives the options.
    options_.DossierEtat = testenv::NouveauDossier(u"simfabricant"_s);
    simulateur_ = std::make_unique<TSimulateurFabricant>(options_);
  }

  // Makes a new client, hence a new connection, for each call. An upload's chunks are thus tied
  // together by the cookie and not by the connection. The port comes from the simulator's URL, and
  // the server's certificate is verified against the simulator's own authority file.
  std::unique_ptr<httplib::SSLClient> Client() const {
    auto client = std::make_unique<httplib::SSLClient>("127.0.0.1",
                                                       QUrl(simulateur_->UrlAssistance()).port());
    client->set_ca_cert_path(simulateur_->FichierAutorite().toStdString());
    client->enable_server_certificate_verification(true);
    return client;
  }

  // One chunk as the client sends it: the range only when it is not the whole file.
  httplib::Result Morceau(const std::string &ANom, const std::string &AFichier, qint64 ADebut,
                          qint64 ALongueur, const std::string &ACookie,
                          const std::string &ACle = CleApiParDefaut) {
    httplib::Headers entetes{{"Api-Key", ACle}, {"X-Upload-Content-Name", ANom}};
    // The end of a Content-Range is inclusive, hence the -1: the first 262144 bytes of a
    // 655360-byte file are announced as "bytes 0-262143/655360".
    if (ALongueur != static_cast<qint64>(AFichier.size()))
      entetes.emplace("Content-Range", "bytes " + std::to_string(ADebut) + "-" +
                                           std::to_string(ADebut + ALongueur - 1) + "/" +
                                           std::to_string(AFichier.size()));
    // An empty ACookie sends no Cookie header at all, which is how a first chunk goes out.
    if (!ACookie.empty()) entetes.emplace("Cookie", ACookie);
    return Client()->Put(
        CheminUpload, entetes,
        AFichier.substr(static_cast<size_t>(ADebut), static_cast<size_t>(ALongueur)),
        "application/octet-stream");
  }

  // The whole file, chunk after chunk, the cookie of each 206 sent back with the next one; the
  // final answer as the client reads it.
  TypeReponseUploadAssistance Envoyer(const std::string &ANom, const std::string &AFichier,
                                      int *ANombre206 = nullptr) {
    std::string cookie;
    const qint64 taille = static_cast<qint64>(AFichier.size());
    TypeReponseUploadAssistance finale;
    // For 655360 bytes debut takes the values 0, 262144 and 524288, and std::min cuts the last
    // chunk to 131072. An empty file would send nothing and return the default answer.
    for (qint64 debut = 0; debut < taille; debut += TailleMorceau) {
      const httplib::Result r =
          Morceau(ANom, AFichier, debut, std::min(TailleMorceau, taille - debut), cookie);
      EXPECT_TRUE(r) << ANom;
      // Without a response there is nothing to read, so the default answer goes back and the
      // failure recorded above tells why.
      if (!r) return finale;
      if (r->status == 206) {
        // The Set-Cookie text goes through the client's own CookieAssistance, so the next chunk
        // carries what the real client would send back.
        cookie = CookieAssistance(QString::fromStdString(r->get_header_value("Set-Cookie")))
                     .toStdString();
        EXPECT_FALSE(cookie.empty());
        if (ANombre206) ++*ANombre206;
        continue;
      }
      // Any status other than 206 is read as the final answer, which may come only with the last
      // chunk. With 655360 bytes, at debut 524288 the sum is 786432 and passes; at 262144 it is
      // 524288 and the test fails.
      EXPECT_GE(debut + TailleMorceau, taille) << "réponse finale avant le dernier morceau";
      finale = LireReponseUploadAssistance(QByteArray::fromStdString(r->body));
    }
    return finale;
  }

  // Sends the body as given, with the default key, so a test can also pass JSON that the service
  // must refuse.
  httplib::Result Demande(const std::string &ACorps) {
    return Client()->Post(CheminMail, httplib::Headers{{"Api-Key", CleApiParDefaut}}, ACorps,
                          "application/json; charset=utf-8");
  }

  // Talks to the control port, which is separate from the HTTPS one and needs no key. A method
  // other than GET and PUT is sent as POST, and ACorps is ignored for GET.
  httplib::Result Controle(const char *AMethode, const char *AChemin,
                           const std::string &ACorps = {}) {
    httplib::Client client("127.0.0.1", QUrl(simulateur_->UrlControle()).port());
    if (std::string_view(AMethode) == "GET") return client.Get(AChemin);
    if (std::string_view(AMethode) == "PUT") return client.Put(AChemin, ACorps, "application/json");
    return client.Post(AChemin, ACorps, "application/json");
  }

  static constexpr const char *CheminUpload = "/assistance/v1/Upload";
  static constexpr const char *CheminMail = "/assistance/v1/Mail";
  TOptionsSimulateur options_;
  std::unique_ptr<TSimulateurFabricant> simulateur_;
};

// Follows one file from end to end: chunks, final identifier, request citing that identifier, then
// the control port's view of what was stored and received.
TEST_F(SimulateurFabricantEnProcessus, UnFichierEnMorceauxEstAssembleEtLaDemandeLeCite) {
  // Two and a half chunks: two 206 answers, then the final one.
  const std::string fichier = Contenu(TailleMorceau * 5 / 2);
  int reponses206 = 0;
  const TypeReponseUploadAssistance r = Envoyer("rapport.pdf", fichier, &reponses206);
  EXPECT_EQ(reponses206, 2);
  ASSERT_EQ(r.Etat, TEtatPieceJointeAssistance::Recue);
  EXPECT_EQ(r.NomFichier, u"rapport.pdf"_s);
  // The request below cites this identifier, so the test stops here if there is none.
  ASSERT_FALSE(r.IdentifiantFichier.isEmpty());

  const httplib::Result d = Demande(DemandeJson(
      {QJsonObject{{u"Nom"_s, r.NomFichier}, {u"Identifiant"_s, r.IdentifiantFichier}}}));
  ASSERT_TRUE(d);
  EXPECT_EQ(VerdictDemande(d), QString());

  const QJsonArray demandes = Tableau(Controle("GET", "/demandes")->body);
  ASSERT_EQ(demandes.size(), 1);
  EXPECT_EQ(demandes[0][u"Sujet"_s].toString(), u"Écran noir"_s);
  // Size and hash are those the simulator computed for the file behind the cited identifier.
  // Matching both against the sent bytes shows the chunks were joined in order, with nothing lost
  // or repeated.
  const QJsonObject piece = demandes[0][u"PiecesJointes"_s][0].toObject();
  EXPECT_EQ(piece[u"Taille"_s].toInteger(), static_cast<qint64>(fichier.size()));
  EXPECT_EQ(piece[u"Sha256"_s].toString(),
            QString::fromLatin1(QCryptographicHash::hash(QByteArray::fromStdString(fichier),
                                                         QCryptographicHash::Sha256)
                                    .toHex()));

  // The journal shows the ranges as sent and the cookie coming back from the second chunk on.
  const QJsonArray journal = Tableau(Controle("GET", "/journal")->body);
  // Three uploads and one request. The GET on /demandes made just before is not counted, so calls
  // to the control port stay out of the journal.
  ASSERT_EQ(journal.size(), 4);
  EXPECT_EQ(journal[0][u"ContentRange"_s].toString(), u"bytes 0-262143/655360"_s);
  // The last chunk starts at 2 x 262144 = 524288 and has 131072 bytes, so its inclusive end is
  // 655359, one less than the total.
  EXPECT_EQ(journal[2][u"ContentRange"_s].toString(), u"bytes 524288-655359/655360"_s);
  EXPECT_TRUE(journal[0][u"Cookie"_s].toString().isEmpty());
  EXPECT_TRUE(journal[1][u"Cookie"_s].toString().startsWith(u"SessionAssistance="_s));
  EXPECT_EQ(journal[3][u"Operation"_s].toString(), u"Mail"_s);

  // Resetting drops the requests received so far; the list is then read directly from the
  // simulator object.
  ASSERT_EQ(Controle("POST", "/reinitialiser")->status, 200);
  EXPECT_EQ(simulateur_->Demandes(), QByteArray("[]"));
}

// The scenario picks each answer by the uploaded file's name. A name it does not list, here
// autre.txt, is received under its own name with an identifier the simulator makes up.
TEST_F(SimulateurFabricantEnProcessus, LesPiecesJointesRepondentSelonLeScenario) {
  ASSERT_EQ(Controle("PUT", "/scenario",
                     R"({"PiecesJointes":{
                          "virus.exe":{"Etat":"infectee","NomInfection":"EICAR-Test"},
                          "gros.bin":{"Etat":"refusee"},
                          "muet.txt":{"Etat":"recueSansIdentifiant"},
                          "notes.txt":{"NomFichier":"n-1.txt","Identifiant":"id-7"}}})")
                ->status,
            200);
  // One row per file name, with what the client's reader must find in the final answer. The
  // identifier "*" stands for one that cannot be known beforehand and only has to be present.
  struct TCas {
    const char *nom;
    TEtatPieceJointeAssistance etat;
    const char *infection, *nomGarde, *identifiant;
  };
  for (const TCas &c : {
           TCas{"virus.exe", TEtatPieceJointeAssistance::Infectee, "EICAR-Test", "", ""},
           TCas{"gros.bin", TEtatPieceJointeAssistance::Refusee, "", "", ""},
           TCas{"muet.txt", TEtatPieceJointeAssistance::Recue, "", "", ""},
           TCas{"notes.txt", TEtatPieceJointeAssistance::Recue, "", "n-1.txt", "id-7"},
           TCas{"autre.txt", TEtatPieceJointeAssistance::Recue, "", "autre.txt", "*"},
       }) {
    // Both a one-chunk file and a chunked one end on the scenario's answer.
    for (qint64 taille : {qint64(100), TailleMorceau + 1}) {
      // 100 bytes go out in one request without a range. 262145 bytes take two, the second
      // carrying a single byte, so the scenario's answer must replace the final one and not the
      // 206.
      const TypeReponseUploadAssistance r = Envoyer(c.nom, Contenu(taille));
      EXPECT_EQ(r.Etat, c.etat) << c.nom << " " << taille;
      EXPECT_EQ(r.NomInfection, QString::fromLatin1(c.infection)) << c.nom;
      EXPECT_EQ(r.NomFichier, QString::fromLatin1(c.nomGarde)) << c.nom;
      if (std::string_view(c.identifiant) == "*")
        EXPECT_FALSE(r.IdentifiantFichier.isEmpty()) << c.nom;
      else
        EXPECT_EQ(r.IdentifiantFichier, QString::fromLatin1(c.identifiant)) << c.nom;
    }
  }
}

// Checks the simulator's answers through the client's own reading of them. Statut 1 shows the
// scenario's Exception text, 2 a fixed text and 4 a text built with Adresse, while 6 counts as
// success. A page that is not JSON fails with HTTP 500 but passes when its StatutHttp is left out.
TEST_F(SimulateurFabricantEnProcessus, LaDemandeEstRepondueSelonLeScenario) {
  struct TCas {
    const char *scenario;
    QString verdict;  // empty: the request went
  };
  for (const TCas &c : {
           TCas{R"({})", {}},
           TCas{R"({"Demande":{"Statut":6}})", {}},
           TCas{R"({"Demande":{"Statut":1,"Exception":"Base pleine"}})", u"Base pleine"_s},
           TCas{R"({"Demande":{"Statut":2}})",
                u"Impossible de se connecter à la base de données assistance"_s},
           TCas{R"({"Demande":{"Statut":4,"Adresse":"sav@velmo.test"}})",
                u"Impossible d'envoyer le courrier à l'adresse sav@velmo.test"_s},
           TCas{R"({"Demande":{"Page":{"StatutHttp":500,"Corps":"<html>panne</html>"}}})",
                u"HTTP 500 Internal Server Error"_s},
           TCas{R"({"Demande":{"Page":{"Corps":"<html>merci</html>"}}})", {}},
       }) {
    // Replacing the scenario also has to drop the requests kept so far: the count checked at the
    // end of each round is 1, and it would grow to 7 over the table otherwise.
    simulateur_->RemplacerScenario(LireScenario(c.scenario));
    const httplib::Result r = Demande(DemandeJson());
    ASSERT_TRUE(r) << c.scenario;
    EXPECT_EQ(VerdictDemande(r), c.verdict) << c.scenario;
    // Whatever the answer, the request was taken as it came.
    EXPECT_EQ(Tableau(simulateur_->Demandes().toStdString()).size(), 1) << c.scenario;
  }
}

// Each case departs from a correct upload in one point, so that the refusal can be put down to
// that point. The refusals must still be answers the client can read as a refused file.
TEST_F(SimulateurFabricantEnProcessus, LesEnvoisQuiNeSontPasCeuxDuClientSontRefuses) {
  const std::string fichier = Contenu(TailleMorceau * 2);
  // Opens a session with a correct first chunk, whose 206 is checked, and hands back the
  // Set-Cookie header as received. The file is two chunks long, so the session is left waiting for
  // the second.
  const auto premierCookie = [&] {
    const httplib::Result r = Morceau("a.bin", fichier, 0, TailleMorceau, "");
    EXPECT_EQ(r->status, 206);
    return r->get_header_value("Set-Cookie");
  };
  // The sending is kept as a function and runs only when its row is reached, so each case opens
  // its session just before it needs it. The lambdas refer to locals of this test, which outlive
  // the loop.
  struct TCas {
    const char *nom;
    std::function<httplib::Result()> envoi;
  };
  for (const TCas &c : {
           TCas{"mauvaise clé", [&] { return Morceau("a.bin", fichier, 0, 100, "", "0000"); }},
           TCas{"second morceau sans le cookie",
                [&] {
                  premierCookie();
                  return Morceau("a.bin", fichier, TailleMorceau, TailleMorceau, "");
                }},
           TCas{"second morceau d'une autre session",
                [&] {
                  premierCookie();
                  // The range is the right one and the cookie has the right name; only the session
                  // value was not handed out by this simulator.
                  return Morceau("a.bin", fichier, TailleMorceau, TailleMorceau,
                                 "SessionAssistance=1-0000000000000000");
                }},
           TCas{"morceau hors de sa place",
                [&] {
                  const std::string cookie = premierCookie();
                  // Starts at 262145 instead of 262144, with one byte less, so the range still
                  // ends at the file's last byte, 524287. The cookie is the right one; only the
                  // gap of one byte is wrong.
                  return Morceau("a.bin", fichier, TailleMorceau + 1, TailleMorceau - 1, cookie);
                }},
           TCas{"plage qui ne couvre pas le corps",
                [&] {
                  // The range announces 100 bytes, 0 to 99, while the body has 50.
                  return Client()->Put(CheminUpload,
                                       {{"Api-Key", CleApiParDefaut},
                                        {"X-Upload-Content-Name", "a.bin"},
                                        {"Content-Range", "bytes 0-99/1000"}},
                                       std::string(50, 'x'), "application/octet-stream");
                }},
           TCas{"sans nom",
                [&] {
                  // The key is right and no range is needed for a whole file, so the absent
                  // X-Upload-Content-Name is the only fault.
                  return Client()->Put(CheminUpload, {{"Api-Key", CleApiParDefaut}},
                                       std::string(50, 'x'), "application/octet-stream");
                }},
       }) {
    const httplib::Result r = c.envoi();
    ASSERT_TRUE(r) << c.nom;
    EXPECT_NE(r->status, 206) << c.nom;
    // The status alone would not tell the client much: the body has to carry the refused state in
    // the form its reader understands.
    EXPECT_EQ(LireReponseUploadAssistance(QByteArray::fromStdString(r->body)).Etat,
              TEtatPieceJointeAssistance::Refusee)
        << c.nom;
  }
  // A request naming a file the service never received, or with a member missing, fails.
  EXPECT_TRUE(VerdictDemande(Demande(DemandeJson({QJsonObject{{u"Nom"_s, u"a.bin"_s},
                                                              {u"Identifiant"_s, u"PJ-404"_s}}})))
                  .startsWith(u"Pièce jointe inconnue"_s));
  EXPECT_FALSE(VerdictDemande(Demande(R"({"Sujet":"s"})")).isEmpty());
  // Neither of the two refused requests may be kept among those received.
  EXPECT_EQ(simulateur_->Demandes(), QByteArray("[]"));
}

// A scenario sent to the control port is checked before it takes effect. The number expected for
// Statut is given as text here, so the answer is 400 with the member's name in it, and the default
// scenario goes on answering requests.
TEST_F(SimulateurFabricantEnProcessus, UnScenarioRefuseParLePortDeControleGardeLAncien) {
  const httplib::Result r = Controle("PUT", "/scenario", R"({"Demande":{"Statut":"deux"}})");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 400);
  EXPECT_NE(r->body.find("Statut"), std::string::npos);
  EXPECT_EQ(VerdictDemande(Demande(DemandeJson())), QString());
}

// The report is sent without an API key, and what the simulator keeps of it must not depend on how
// it was told to answer: success, HTTP 500 or a connection cut during the answer.
TEST_F(SimulateurFabricantEnProcessus,
       LesRapportsDErreurSontGardesOctetPourOctetQuelleQueSoitLaReponse) {
  struct {
    const char *Scenario;
    int Statut;  // 0: no answer
  } cas[] = {
      {"{}", 200},
      {R"({"RapportErreur":{"StatutHttp":500}})", 500},
      {R"({"RapportErreur":{"FermerConnexion":true}})", 0},
  };
  // Bytes that are not all text: the simulator keeps them as they came.
  const std::string corps = std::string("<?xml version=\"1.0\"?><RapportErreur>\xC3\xA9\x01") +
                            std::string(1, '\0') + "</RapportErreur>";
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Scenario);
    // As with the requests, a new scenario has to empty the list of reports, since each round
    // expects to find exactly one.
    simulateur_->RemplacerScenario(LireScenario(c.Scenario));
    const httplib::Result r =
        Client()->Post("/rapport-erreur.php", corps, "application/xml; charset=\"utf-8\"");
    if (c.Statut == 0) {
      // An answer cut short gives the HTTP library an error and no response, so the result
      // converts to false.
      EXPECT_FALSE(r) << "the answer stops short of its announced body";
    } else {
      ASSERT_TRUE(r);
      EXPECT_EQ(r->status, c.Statut);
    }
    httplib::Client controle("127.0.0.1", QUrl(simulateur_->UrlControle()).port());
    const httplib::Result liste = controle.Get("/rapports");
    ASSERT_TRUE(liste);
    const QJsonArray rapports = Tableau(liste->body);
    // Checked in the cut case as well: the report is recorded even though the sender got no usable
    // answer.
    ASSERT_EQ(rapports.size(), 1);
    EXPECT_EQ(rapports[0][u"ContentType"_s].toString(), u"application/xml; charset=\"utf-8\""_s);
    // The body comes back in Base64 because it holds a control character and a zero byte. Both
    // sides of the comparison carry their length, so the bytes after the zero are compared too.
    EXPECT_EQ(QByteArray::fromBase64(rapports[0][u"Corps"_s].toString().toLatin1()),
              QByteArray::fromStdString(corps));
  }
}

TEST(ScenarioFabricant, LesScenariosMalFormesSontRefusesAvecUneRaison) {
  struct TCas {
    const char *json;
    const char *raison;
  };
  // The reason must name the member at fault. Line breaks are refused in values such as
  // TypeContenu, where they would add a header line to the answer, and 1e300 is refused because no
  // integer type could hold it. StatutHttp is tried just outside the range on both sides, with 99
  // and 600.
  for (const TCas &c : {
           TCas{"", ""},
           TCas{"[]", "objet attendu"},
           TCas{R"({"Inconnu":1})", "Inconnu"},
           TCas{R"({"CleApi":""})", "CleApi"},
           TCas{R"({"CleApi":"a\r\nX-Autre: b"})", "CleApi"},
           TCas{R"({"PiecesJointes":[]})", "PiecesJointes"},
           TCas{R"({"PiecesJointes":{"a":{"Etat":"perdue"}}})", "Etat"},
           TCas{R"({"PiecesJointes":{"":{}}})", "PiecesJointes"},
           TCas{R"({"PiecesJointes":{"a":{"Identifiant":"x\ny"}}})", "Identifiant"},
           TCas{R"({"Demande":{"Statut":-1}})", "Statut"},
           TCas{R"({"Demande":{"Statut":1e300}})", "Statut"},
           TCas{R"({"Demande":{"Page":{"StatutHttp":99}}})", "StatutHttp"},
           TCas{R"({"Demande":{"Page":{"TypeContenu":"text/html\r\nSet-Cookie: x"}}})",
                "TypeContenu"},
           TCas{R"({"Operations":{"Upload":{"DelaiMs":999999999}}})", "DelaiMs"},
           TCas{R"({"Operations":{"Effacer":{}}})", "Effacer"},
           TCas{R"({"RapportErreur":{"StatutHttp":600}})", "StatutHttp"},
           TCas{R"({"RapportErreur":{"FermerConnexion":"oui"}})", "FermerConnexion"},
           TCas{R"({"RapportErreur":{"Corps":""}})", "Corps"},
       }) {
    try {
      LireScenario(c.json);
      // Reached only when LireScenario returned without throwing, which means a malformed scenario
      // was accepted.
      ADD_FAILURE() << "accepté : " << c.json;
    } catch (const EScenarioFabricantInvalide &e) {
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.raison))) << e.Message().toStdString();
    }
  }
  // One byte over the limit is enough for a refusal.
  EXPECT_THROW(LireScenario(QByteArray(TailleMaxScenario + 1, ' ')), EScenarioFabricantInvalide);
  // A valid scenario that leaves out CleApi, which must keep its default. The state read here is
  // the simulator's own enumeration, not the client's TEtatPieceJointeAssistance used by the
  // upload tests.
  const TScenario s = LireScenario(
      R"({"PiecesJointes":{"v":{"Etat":"infectee","NomInfection":"X"}},
          "Demande":{"Statut":3,"Adresse":"a@b.test"},"Operations":{"Mail":{"DelaiMs":10}}})");
  EXPECT_EQ(s.CleApi, QString::fromLatin1(CleApiParDefaut));
  EXPECT_EQ(s.PiecesJointes.at(u"v"_s).Etat, TEtatPieceJointe::Infectee);
  EXPECT_EQ(s.Demande.Adresse, u"a@b.test"_s);
  EXPECT_EQ(s.Operations.at(u"Mail"_s).DelaiMs, 10);
}

// Collects standard output until the first line is complete, since it may arrive in several
// pieces, and returns it without its newline. Whatever was read after that line is dropped. A
// timeout or an early end of the program gives an empty string, which fails the callers' check for
// "PRET ".
QString LignePret(QProcess &AProcessus) {
  QByteArray sortie;
  // Waits on the program's output; the bound only ends a broken start.
  while (!sortie.contains('\n')) {
    if (!AProcessus.waitForReadyRead(60000)) return {};
    sortie += AProcessus.readAllStandardOutput();
  }
  return QString::fromUtf8(sortie.left(sortie.indexOf('\n')));
}

// Runs the real program as a child process and learns its addresses only from the ready line, then
// checks that it loaded the scenario file and that SIGTERM ends it in good order.
TEST(ProgrammeSimulateurFabricant, DonneSaLigneRecoitUnFichierPuisSArreteSurSigterm) {
  const QString etat = testenv::NouveauDossier(u"simfabricantprog"_s);
  const QString scenario = etat + u"/scenario.json"_s;
  {
    // The block closes the file, and so writes it out, before the program is started to read it.
    QFile f(scenario);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"PiecesJointes":{"log.txt":{"Identifiant":"id-journal"}}})");
  }
  QProcess p;
  // The program's errors go to the test's own error output, so a failed start shows its reason,
  // while standard output is left for the ready line.
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(QStringLiteral(VELMO_SIMULATEUR_FABRICANT),
          {u"--etat"_s, etat, u"--scenario"_s, scenario});
  ASSERT_TRUE(p.waitForStarted(30000));
  const QString ligne = LignePret(p);
  ASSERT_TRUE(ligne.startsWith(u"PRET "_s)) << ligne.toStdString();
  const QUrl assistance(Valeur(ligne, u"assistance"_s));
  EXPECT_EQ(assistance.scheme(), u"https"_s);
  EXPECT_EQ(assistance.host(), u"127.0.0.1"_s);
  EXPECT_EQ(assistance.path(), u"/assistance/v1/"_s);
  EXPECT_EQ(Valeur(ligne, u"ca"_s), etat + u"/ca.crt"_s);
  const QUrl rapports(Valeur(ligne, u"rapports"_s));
  // Error reports are served on the same HTTPS port as the uploads, under another path.
  EXPECT_EQ(rapports.port(), assistance.port());
  EXPECT_EQ(rapports.path(), u"/rapport-erreur.php"_s);

  // A client that trusts only the simulator's authority gets the scenario's identifier.
  httplib::SSLClient client("127.0.0.1", assistance.port());
  client.set_ca_cert_path(Valeur(ligne, u"ca"_s).toStdString());
  client.enable_server_certificate_verification(true);
  const httplib::Result r = client.Put(
      "/assistance/v1/Upload", {{"Api-Key", CleApiParDefaut}, {"X-Upload-Content-Name", "log.txt"}},
      "lignes", "application/octet-stream");
  ASSERT_TRUE(r) << httplib::to_string(r.error());
  EXPECT_EQ(LireReponseUploadAssistance(QByteArray::fromStdString(r->body)).IdentifiantFichier,
            u"id-journal"_s);

  // If an assertion ends the test before this point, the QProcess destructor kills the program.
  ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), SIGTERM), 0);
  ASSERT_TRUE(p.waitForFinished(60000));
  // A program that left SIGTERM to its default action would be reported as CrashExit, so this
  // shows that the signal is handled.
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
}

// The file is well-formed JSON with an unknown state, so it is the scenario's check that stops the
// start: exit code 1, no ready line, and the reason on the error output.
TEST(ProgrammeSimulateurFabricant, UnFichierDeScenarioInvalideArreteLeDemarrageAvecSaRaison) {
  const QString etat = testenv::NouveauDossier(u"simfabricantrefus"_s);
  const QString scenario = etat + u"/scenario.json"_s;
  {
    QFile f(scenario);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"PiecesJointes":{"a":{"Etat":"perdue"}}})");
  }
  // The error channel is not forwarded here, because the test reads it at the end.
  QProcess p;
  p.start(QStringLiteral(VELMO_SIMULATEUR_FABRICANT),
          {u"--etat"_s, etat, u"--scenario"_s, scenario});
  ASSERT_TRUE(p.waitForStarted(30000));
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 1);
  EXPECT_FALSE(p.readAllStandardOutput().contains("PRET"));
  EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(u"Scénario invalide : Etat"_s));
}

}  // namespace testfabricant
