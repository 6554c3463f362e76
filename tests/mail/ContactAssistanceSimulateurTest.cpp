// The support-contact client against the maker's services simulator (in this process, over TLS
// with its own authority trusted by the test machine): the same scenarios the maker's service
// plays, end to end. What the simulator assembled from the chunks is compared by SHA-256 with
// the files sent, its journal shows the chunks' ranges and cookies, and each verdict of the
// scenario gives the client's expected message.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/objets/AttenteBloquante.h"
#include "mail/assistance/GestionContactAssistance.h"
#include "serialisation/services/ProgressionAsync.h"
#include "tests/network/sessionshttp/BancSessions.h"
#include "tests/support/TestEnv.h"
#include "tests/support/http/ServeursTest.h"
#include "tools/fabricant/SimulateurFabricant.h"

namespace testcontactassistancesimulateur {

using namespace Qt::StringLiterals;

// Fills ATaille bytes from their position and a seed, so the expected SHA-256 can be computed here
// without any file on disk. i * 31 alone would repeat every 256 bytes; i / 1021 adds one more at
// each 1021 bytes, so two chunks of a large file differ and a swap or a repeat changes the hash.
// With seed 1, byte 0 is 1, byte 1 is 32 and byte 1021 is 165, where the first term and the seed
// alone would give 164.
QByteArray Motif(qsizetype ATaille, int AGraine) {
  QByteArray b(ATaille, Qt::Uninitialized);
  for (qsizetype i = 0; i < ATaille; ++i)
    b[i] = static_cast<char>((i * 31 + i / 1021 + AGraine) & 0xFF);
  return b;
}

// Lower-case hexadecimal, because the result is compared as text, case included, with the Sha256
// member of the simulator's JSON.
QString Sha256(const QByteArray &AOctets) {
  return QString::fromLatin1(QCryptographicHash::hash(AOctets, QCryptographicHash::Sha256).toHex());
}

// The simulator, its authority trusted by the test machine, and the client's base address.
class ContactAssistanceSimulateur : public ::testing::Test {
 protected:
  ContactAssistanceSimulateur() {
    simfabricant::TOptionsSimulateur options;
    options.DossierEtat = testenv::NouveauDossier(u"simfabricant"_s);
    simulateur = std::make_unique<simfabricant::TSimulateurFabricant>(options);
    // The certificate and key are read from the folder handed to the simulator, so it has to be
    // built before they are opened.
    QFile crt(options.DossierEtat + u"/ca.crt"_s), cle(options.DossierEtat + u"/ca.key"_s);
    // An ASSERT cannot be used in a constructor, as it returns from the function; a failed open is
    // recorded and the lines below still run.
    EXPECT_TRUE(crt.open(QIODevice::ReadOnly) && cle.open(QIODevice::ReadOnly));
    // This must come before a client's first HTTPS connection, since the simulator's certificate
    // comes from an authority of its own.
    testhttp::FaireConfianceMachine(
        testpki::TAutorite::Charger(crt.readAll(), cle.readAll()).Certificat());
  }

  // Answers a new request by value, so attachments added by one case never reach the next. The
  // accents in the subject and description let the first test check that both cross the service
  // unchanged.
  static TMailAssistance Demande() {
    TMailAssistance m;
    m.Expediteur = u"jean@ecole.test"_s;
    m.Destinataire = u"sav@velmo.test"_s;
    m.ClientId = u"C42"_s;
    m.Produit = u"Kalda"_s;
    m.Sujet = u"Écran noir"_s;
    m.Description = u"<p>é</p>"_s;
    return m;
  }

  // Sends AMail with a new client; answers the result's message and whether it is an error.
  QString Envoyer(TMailAssistance &AMail, bool &AErreur) {
    // The client and its session service are built for this call alone, so successive cases share
    // neither.
    TGestionContactAssistance client(bancsessions::NouveauServiceSessions(),
                                     NouvelleAttenteBloquante(), simulateur->UrlAssistance());
    // The wait is the blocking one: message and error flag are read from the result straight
    // after, with no event loop in the test.
    const ComPtr<IResultat> r = client.EnvoyerAttente(AMail);
    QString message;
    r->GetMessage(message);
    AErreur = r->EstErreur();
    return message;
  }

  // gtest builds a new fixture for each test, hence a new simulator on its own state folder; the
  // exact journal count of the first test relies on it.
  std::unique_ptr<simfabricant::TSimulateurFabricant> simulateur;
};

TEST_F(ContactAssistanceSimulateur, LesMorceauxRebatissentLesFichiersQueLaDemandeCite) {
  // Two and a half chunks, then a file sent whole.
  const QByteArray gros = Motif(2 * TailleMorceauUploadAssistance + 131072, 1);
  const QByteArray petit = Motif(1000, 2);
  TMailAssistance m = Demande();
  QBuffer fluxGros, fluxPetit;
  fluxGros.setData(gros);
  fluxPetit.setData(petit);
  // The streams are passed by reference, so both buffers have to stay alive until Envoyer has
  // returned.
  m.AjouterFlux(u"journal.bin"_s, fluxGros);
  m.AjouterFlux(u"notes.txt"_s, fluxPetit);
  bool erreur = true;
  EXPECT_EQ(Envoyer(m, erreur), u"Votre demande a été envoyée avec succès."_s);
  EXPECT_FALSE(erreur);

  const QJsonArray journal = QJsonDocument::fromJson(simulateur->Journal()).array();
  struct TAttendu {
    const char *Nom, *Plage;
    int Statut;
    bool AvecCookie;
  };
  // Range ends are inclusive: 655360 bytes make two chunks of 262144 and a last one of 131072,
  // from 524288 to 655359. A chunk that leaves the file incomplete is answered 206, the one that
  // completes it 200. The small file goes without a range. Only the very first upload has no
  // cookie; the second file still carries one, so the session spans the files.
  const TAttendu attendus[] = {{"journal.bin", "bytes 0-262143/655360", 206, false},
                               {"journal.bin", "bytes 262144-524287/655360", 206, true},
                               {"journal.bin", "bytes 524288-655359/655360", 200, true},
                               {"notes.txt", "", 200, true}};
  // Four uploads and the request itself make five entries. The check is an ASSERT because the loop
  // below indexes the journal by the table.
  ASSERT_EQ(journal.size(), qsizetype(std::size(attendus)) + 1) << simulateur->Journal().data();
  for (size_t i = 0; i < std::size(attendus); ++i) {
    SCOPED_TRACE(i);
    const QJsonObject e = journal.at(qsizetype(i)).toObject();
    EXPECT_EQ(e[u"Operation"].toString(), u"Upload"_s);
    EXPECT_EQ(e[u"Nom"].toString(), QString::fromLatin1(attendus[i].Nom));
    EXPECT_EQ(e[u"ContentRange"].toString(), QString::fromLatin1(attendus[i].Plage));
    EXPECT_EQ(e[u"Statut"].toInt(), attendus[i].Statut);
    // Only the presence of a cookie is compared, as its value is the simulator's choice.
    EXPECT_EQ(!e[u"Cookie"].toString().isEmpty(), attendus[i].AvecCookie);
  }
  EXPECT_EQ(journal.last().toObject()[u"Operation"].toString(), u"Mail"_s);

  const QJsonArray demandes = QJsonDocument::fromJson(simulateur->Demandes()).array();
  ASSERT_EQ(demandes.size(), 1);
  const QJsonObject d = demandes.first().toObject();
  EXPECT_EQ(d[u"Sujet"].toString(), u"Écran noir"_s);
  EXPECT_EQ(d[u"Corps"].toString(), u"<p>é</p>"_s);
  const QJsonArray pieces = d[u"PiecesJointes"].toArray();
  // Stops here on a wrong count, since the two entries are then read by index, in the order they
  // were added.
  ASSERT_EQ(pieces.size(), 2);
  EXPECT_EQ(pieces[0].toObject()[u"Nom"].toString(), u"journal.bin"_s);
  // Equal hashes show that the three chunks were joined in order with no byte lost or doubled.
  EXPECT_EQ(pieces[0].toObject()[u"Sha256"].toString(), Sha256(gros));
  EXPECT_EQ(pieces[1].toObject()[u"Nom"].toString(), u"notes.txt"_s);
  EXPECT_EQ(pieces[1].toObject()[u"Sha256"].toString(), Sha256(petit));
}

TEST_F(ContactAssistanceSimulateur, ChaqueVerdictDuScenarioDonneLeMessageDuClient) {
  struct TCas {
    const char *Nom;
    QByteArray Scenario;
    QStringList Pieces;
    bool Erreur;
    QString Message;
    QStringList PiecesCitees;  // what the accepted request names
  };
  // A refused attachment is not an error: the request is still posted, and the message lists what
  // was left out. The list is sorted by name, a.txt before z.doc although z.doc was added first,
  // and nothing follows the colon when no infection is named. Renaming by the service changes the
  // name cited in the request. A refusal of the request itself gives an error, as does a 500 page,
  // shown by its HTTP status, while a 200 whose body is not JSON counts as success.
  const TCas cas[] = {
      {"no attachment", "{}", {}, false, u"Votre demande a été envoyée avec succès."_s, {}},
      {"one infected, the request still posted",
       R"({"PiecesJointes": {"a.doc": {"Etat": "infectee", "NomInfection": "Eicar"}}})",
       {u"a.doc"_s, u"b.txt"_s},
       false,
       u"Votre demande a été envoyée avec succès.\r\n"
       u"La pièce jointe suivante n'a pas été envoyée :\r\n\ta.doc : Eicar"_s,
       {u"b.txt"_s}},
      {"two refused",
       R"({"PiecesJointes": {"z.doc": {"Etat": "infectee", "NomInfection": "Eicar"},
                             "a.txt": {"Etat": "refusee"}}})",
       {u"z.doc"_s, u"a.txt"_s},
       false,
       u"Votre demande a été envoyée avec succès.\r\n"
       u"Les pièces jointes suivantes n'ont pas été envoyées :\r\n\ta.txt : \r\n\tz.doc : Eicar"_s,
       {}},
      {"kept under the service's name",
       R"({"PiecesJointes": {"c.txt": {"Etat": "recue", "NomFichier": "srv-c.txt",
                                       "Identifiant": "id-c"}}})",
       {u"c.txt"_s},
       false,
       u"Votre demande a été envoyée avec succès."_s,
       {u"srv-c.txt"_s}},
      {"support database out of reach",
       R"({"Demande": {"Statut": 2}})",
       {},
       true,
       u"Votre demande n'a pas pu être envoyée.\r\n"
       u"Impossible de se connecter à la base de données assistance"_s,
       {}},
      {"mail refused by its address",
       R"({"Demande": {"Statut": 3, "Adresse": "x@y.test"}})",
       {},
       true,
       u"Votre demande n'a pas pu être envoyée.\r\n"
       u"Impossible d'envoyer le courrier à l'adresse x@y.test"_s,
       {}},
      {"HTML error page with 500",
       R"({"Demande": {"Page": {"StatutHttp": 500, "Corps": "<html>panne</html>",
                                "TypeContenu": "text/html"}}})",
       {},
       true,
       u"Votre demande n'a pas pu être envoyée.\r\nHTTP 500 Internal Server Error"_s,
       {}},
      {"not JSON with 200",
       R"({"Demande": {"Page": {"StatutHttp": 200, "Corps": "<html>ok</html>",
                                "TypeContenu": "text/html"}}})",
       {},
       false,
       u"Votre demande a été envoyée avec succès."_s,
       {}},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    // One simulator serves all the cases, so the single request expected below counts on the list
    // starting afresh with each scenario.
    simulateur->RemplacerScenario(simfabricant::LireScenario(c.Scenario));
    TMailAssistance m = Demande();
    // Each buffer is held by pointer so that its address stays the same when the vector grows; the
    // mail was given a reference to it.
    std::vector<std::unique_ptr<QBuffer>> flux;
    for (const QString &nom : c.Pieces) {
      flux.push_back(std::make_unique<QBuffer>());
      // The size is read after push_back, so the seeds are 1, 2 and so on, and two files of a case
      // differ.
      flux.back()->setData(Motif(500, static_cast<int>(flux.size())));
      m.AjouterFlux(nom, *flux.back());
    }
    // Starts at the opposite of the expected value, so a flag left unwritten would fail the check.
    bool erreur = !c.Erreur;
    EXPECT_EQ(Envoyer(m, erreur), c.Message);
    EXPECT_EQ(erreur, c.Erreur);
    // The request went in every case, naming only the attachments the service kept.
    const QJsonArray demandes = QJsonDocument::fromJson(simulateur->Demandes()).array();
    ASSERT_EQ(demandes.size(), 1) << simulateur->Journal().data();
    // Compared as a list, so the order of the attachments counts as well as their names.
    QStringList citees;
    for (const QJsonValue &p : demandes.first().toObject()[u"PiecesJointes"].toArray())
      citees << p.toObject()[u"Nom"].toString();
    EXPECT_EQ(citees, c.PiecesCitees);
  }
}

}  // namespace testcontactassistancesimulateur
