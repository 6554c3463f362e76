// The support-contact client against a service of the test on 127.0.0.1 over TLS: attachments
// cut into chunks whose ranges rebuild the file, the cookie of a partial upload sent back, the
// service's verdicts on attachments and on the request, the test-address option, and a file that
// ends before its announced size; then the same scenarios end to end against the maker's services
// simulator (in this process, its own authority trusted by the test machine), what it assembled
// from the chunks compared by SHA-256 with the files sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <httplib.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/objets/AttenteBloquante.h"
#include "core/parametres/JSONUtilitaire.h"
#include "core/systeme/InfosVelmo.h"
#include "core/systeme/OptionsCommunProduits.h"
#include "mail/assistance/GestionContactAssistance.h"
#include "serialisation/services/ProgressionAsync.h"
#include "tests/network/sessionshttp/BancSessions.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"
#include "tests/support/fabricant/SimulateurFabricantTest.h"
#include "tests/support/http/ServeursTest.h"

namespace testgestioncontactassistance {

using namespace Qt::StringLiterals;

// Byte i is i * 13 plus i / 509 plus the seed, cut to 8 bits. The product alone repeats every 256
// bytes, so the slower i / 509 term keeps chunks from being identical. With seed 1, byte 0 is 1
// while byte 262144, the start of a second chunk, is 1 + 515 = 516, kept as 4. Chunks put back in
// the wrong order therefore change the hash.
QByteArray Motif(qsizetype ATaille, int AGraine) {
  QByteArray b(ATaille, Qt::Uninitialized);
  for (qsizetype i = 0; i < ATaille; ++i)
    b[i] = static_cast<char>((i * 13 + i / 509 + AGraine) & 0xFF);
  return b;
}

// Lower-case hexadecimal, so results can be compared as text and a mismatch prints 64 characters
// instead of hundreds of kilobytes.
QByteArray Sha256(const QByteArray &AOctets) {
  return QCryptographicHash::hash(AOctets, QCryptographicHash::Sha256).toHex();
}

// What the service saw of one PUT.
struct TPut {
  // A header missing from the request is read as an empty string, so an empty Range means the file
  // came whole and an empty Cookie means none was sent.
  std::string Nom, Range, Cookie;
  size_t Taille = 0;
};

// The service's verdict on a whole attachment, by name: "recu" (kept under "srv-<name>",
// identifier "id-<name>"), "recu500" (the same answer with the status 500), "infecte" (Eicar),
// anything else refused.
struct TService {
  // Guards the fields below: the handlers run on the server's threads while the test body reads
  // the same fields from its own.
  std::mutex M;
  std::vector<TPut> Puts;
  // The bytes rebuilt so far for each attachment name. A name sent again writes over its earlier
  // bytes, as nothing here empties the map.
  std::map<std::string, std::string> Assembles;
  std::vector<std::string> Posts, CookiesPost;
  // Cles and ClesFausses count requests, PUT and POST together, with the right and the wrong API
  // key. NumeroCookie runs on across files, so a cookie value tells which partial upload issued
  // it.
  int Cles = 0, ClesFausses = 0, NumeroCookie = 0;
  std::map<std::string, std::string> Verdicts;
  // The answer to the POST is fixed in advance by these three fields, whatever the request holds;
  // a test changes them before sending.
  int StatutPost = 200;
  std::string CorpsPost = R"({"Statut":0})";
  std::string TypePost = "application/json";
  // Called on the first PUT (once).
  std::function<void()> AuPremierPut;

  // The handlers capture this, so the object must outlive the server they are installed on.
  void Installer(httplib::Server &AServeur) {
    AServeur.Put("/assistance/v1/Upload", [this](const httplib::Request &req,
                                                 httplib::Response &res) {
      // Filled under the lock but called after it is released, so a slow callback does not hold up
      // the other threads and one that takes M does not deadlock.
      std::function<void()> premier;
      {
        std::lock_guard l(M);
        Compter(req);
        // Recorded before the range is examined, so a PUT answered with 400 still counts among
        // those seen.
        TPut p{req.get_header_value("X-Upload-Content-Name"), req.get_header_value("Content-Range"),
               req.get_header_value("Cookie"), req.body.size()};
        Puts.push_back(p);
        // Positions are inclusive, as in the Content-Range header: "bytes 262144-524287/655360"
        // gives debut 262144, fin 524287 and total 655360, a chunk of 262144 bytes.
        long long debut = 0, fin = 0, total = 0;
        // Without a range the body is the whole file: debut stays 0 and fin is its last byte,
        // which makes the test on fin below treat it as complete.
        if (p.Range.empty()) {
          total = static_cast<long long>(req.body.size());
          fin = total - 1;
        } else if (std::sscanf(p.Range.c_str(), "bytes %lld-%lld/%lld", &debut, &fin, &total) !=
                   3) {
          res.status = 400;
          return;
        }
        std::string &a = Assembles[p.Nom];
        // Grown first because replace throws when its position lies beyond the end. For the second
        // chunk of a 655360-byte file, a goes from 262144 to 524288 bytes, and replace then
        // overwrites exactly the part just added, leaving the length unchanged.
        if (a.size() < static_cast<size_t>(debut + req.body.size()))
          a.resize(debut + req.body.size());
        a.replace(debut, req.body.size(), req.body);
        // The PUT has already been added to Puts, so a size of 1 means this is the first. The
        // callback is moved out to be run once the lock is gone.
        if (Puts.size() == 1) premier = std::move(AuPremierPut);
        // More bytes are to come: with fin 524287 and total 655360, 524288 is still below the
        // total, so the answer is 206 with a new cookie. The last chunk, with fin 655359, reaches
        // the total and gets the verdict instead, without any cookie.
        if (fin + 1 < total) {
          res.status = 206;
          res.set_header("Set-Cookie", "session=" + std::to_string(++NumeroCookie));
        } else {
          // A name without an entry gets an empty verdict and so falls into the refusal branch,
          // with Statut 4.
          const std::string verdict = Verdicts[p.Nom];
          // Only the status changes; the body below remains that of a success, so the client must
          // judge by the HTTP status as well as by the JSON.
          if (verdict == "recu500") res.status = 500;
          if (verdict == "recu" || verdict == "recu500")
            res.set_content(R"({"Statut":0,"UploadStatus":0,"NomFichier":"srv-)" + p.Nom +
                                R"(","IdentifiantFichier":"id-)" + p.Nom + R"("})",
                            "application/json");
          else if (verdict == "infecte")
            res.set_content(R"({"Statut":0,"UploadStatus":1,"NomInfection":"Eicar"})",
                            "application/json");
          else
            res.set_content(R"({"Statut":4})", "application/json");
        }
      }
      // Run before the handler returns, hence before the answer leaves: the client is still
      // waiting for its first chunk's reply while the callback acts.
      if (premier) premier();
    });
    AServeur.Post("/assistance/v1/Mail",
                  [this](const httplib::Request &req, httplib::Response &res) {
                    // The request is recorded before the configured answer is given, so Posts also
                    // holds the requests that the service goes on to refuse.
                    std::lock_guard l(M);
                    Compter(req);
                    Posts.push_back(req.body);
                    CookiesPost.push_back(req.get_header_value("Cookie"));
                    res.status = StatutPost;
                    res.set_content(CorpsPost, TypePost);
                  });
  }

 private:
  // Must be called with M held, as it changes the counters without locking; both handlers do so.
  void Compter(const httplib::Request &req) {
    if (req.get_header_value("Api-Key") == CleApiAssistance.toStdString())
      ++Cles;
    else
      ++ClesFausses;
  }
};

// Writes down what the client tells the progress form.
class TProgressionEssai final : public TObjetInterfacable, public IProgression {
  INTERFACES_OBJET(TProgressionEssai, TObjetInterfacable, IProgression);

 public:
  // Starts as indeterminate, so the "finie" that a test finds in the journal comes from the client
  // having removed QvPOInfinie itself.
  TProgressionEssai() : TObjetInterfacable(true) { options.Include(QvPOInfinie); }
  // Reports no interruption, so a sending observed through this object runs to its end.
  bool EstInterrompu() override { return false; }
  void ReinitialiserInterruption() override {}
  void SetTitre(const QString &t) override { journal << u"titre "_s + t; }
  void SetTexteInfo(const QString &t) override { journal << u"info "_s + t; }
  // The value and bounds read back as 0 whatever was set; only the journal keeps what the client
  // wrote.
  int32_t GetValeur() override { return 0; }
  void SetValeur(int32_t v) override { journal << u"valeur "_s + QString::number(v); }
  int32_t GetMin() override { return 0; }
  void SetMin(int32_t v) override { journal << u"min "_s + QString::number(v); }
  int32_t GetMax() override { return 0; }
  void SetMax(int32_t v) override { journal << u"max "_s + QString::number(v); }
  // Leaves no trace in the journal: progress made by steps instead of SetValeur would go unseen by
  // the tests.
  void Avancer(int32_t) override {}
  TQvPatienceOptions GetOptions() override { return options; }
  void SetOptions(TQvPatienceOptions o) override {
    // Kept as well as logged, because GetOptions hands the set back and the client may alter what
    // it reads.
    options = o;
    journal << (o.Contains(QvPOInfinie) ? u"infinie"_s : u"finie"_s);
  }
  bool EstAffiche() override { return false; }
  TRect GetRectangleEcran() override { return {}; }
  void Afficher() override {}
  void Masquer() override {}
  TQvPatienceOptions options;
  QStringList journal;
};

class GestionContactAssistance : public ::testing::Test {
 protected:
  GestionContactAssistance() {
    testhttp::TOptionsServeur o;
    // Only a pointer is stored in the options, so the certificate has to outlive the server; it
    // belongs to the shared test authority and not to this constructor.
    o.CertificatServeur = &bancsessions::PkiSessions().Serveur;
    serveur = std::make_unique<testhttp::TServeurTest>(o);
    // The routes go in before the server starts, so no request can arrive while the handlers are
    // being registered.
    service.Installer(serveur->Http());
    serveur->Demarrer();
    dossier = testenv::NouveauDossier(u"assistance"_s);
  }
  // Ends with a slash, the form GetURL is compared with; the port is asked of the running server,
  // as it differs from one run to another.
  QString Base() const { return u"https://127.0.0.1:%1/assistance/v1/"_s.arg(serveur->Port()); }
  // The file is closed when f goes out of scope, so its bytes are on disk before the path is used.
  // EXPECT is used because ASSERT cannot appear in a function that returns a value.
  QString Fichier(const QString &ANom, const QByteArray &AContenu) {
    const QString chemin = dossier + u'/' + ANom;
    QFile f(chemin);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(AContenu);
    return chemin;
  }
  static TMailAssistance Demande() {
    TMailAssistance m;
    m.Expediteur = u"jean@ecole.test"_s;
    m.Destinataire = u"sav@velmo.test"_s;
    m.ClientId = u"C42"_s;
    m.Produit = u"Kalda"_s;
    m.Sujet = u"Souci"_s;
    m.Description = u"<p>é</p>"_s;
    return m;
  }
  // Waits for the sending to finish and splits its outcome in two: the message meant for the user,
  // returned, and the error flag, written to AErreur.
  QString Envoyer(TGestionContactAssistance &AClient, TMailAssistance &AMail, bool &AErreur) {
    const ComPtr<IResultat> r = AClient.EnvoyerAttente(AMail);
    QString message;
    r->GetMessage(message);
    AErreur = r->EstErreur();
    return message;
  }
  // A new client on each call, so no cookie from an earlier sending is carried over. An empty AUrl
  // leaves the client to find the address in the maker's file.
  std::unique_ptr<TGestionContactAssistance> Client(const QString &AUrl) {
    return std::make_unique<TGestionContactAssistance>(bancsessions::NouveauServiceSessions(),
                                                       NouvelleAttenteBloquante(), AUrl);
  }

  // Declared before serveur so that it is destroyed after it: the handlers point into this object
  // and must be gone first.
  TService service;
  std::unique_ptr<testhttp::TServeurTest> serveur;
  QString dossier;
};

TEST_F(GestionContactAssistance, LesMorceauxRebatissentLeFichierEtLeCookieSuitChaqueRequete) {
  // 655360 bytes, that is two full chunks of 262144 and a last one of 131072, so both a full and a
  // short final chunk are covered.
  const QByteArray gros = Motif(2 * 262144 + 131072, 1);
  const QByteArray petit = Motif(1000, 2);
  service.Verdicts = {{"gros.bin", "recu"}, {"petit.txt", "recu"}};
  TMailAssistance m = Demande();
  m.AjouterFichier(Fichier(u"gros.bin"_s, gros));
  QBuffer flux;
  flux.setData(petit);
  m.AjouterFlux(u"petit.txt"_s, flux);
  auto client = Client(Base());
  // Set to the opposite of the expected value, so the check below can pass only if the result was
  // really read.
  bool erreur = true;
  EXPECT_EQ(Envoyer(*client, m, erreur), u"Votre demande a été envoyée avec succès."_s);
  EXPECT_FALSE(erreur);

  // Taken only once Envoyer has returned: the handlers need M to answer, so holding it during the
  // sending would leave the client waiting for a reply that cannot come.
  std::lock_guard l(service.M);
  ASSERT_EQ(service.Puts.size(), 4u);
  // The first PUT has no cookie to send; each 206 then gives the one carried by the request that
  // follows. The final chunk's answer sets none, which is why session=2 is still in use for
  // petit.txt.
  const TPut attendus[] = {
      {"gros.bin", "bytes 0-262143/655360", "", 262144},
      {"gros.bin", "bytes 262144-524287/655360", "session=1", 262144},
      {"gros.bin", "bytes 524288-655359/655360", "session=2", 131072},
      // A whole file goes without a range; the last partial upload's cookie is still held.
      {"petit.txt", "", "session=2", 1000},
  };
  for (size_t i = 0; i < std::size(attendus); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(service.Puts[i].Nom, attendus[i].Nom);
    EXPECT_EQ(service.Puts[i].Range, attendus[i].Range);
    EXPECT_EQ(service.Puts[i].Cookie, attendus[i].Cookie);
    EXPECT_EQ(service.Puts[i].Taille, attendus[i].Taille);
  }
  EXPECT_EQ(Sha256(QByteArray::fromStdString(service.Assembles["gros.bin"])), Sha256(gros));
  EXPECT_EQ(Sha256(QByteArray::fromStdString(service.Assembles["petit.txt"])), Sha256(petit));
  ASSERT_EQ(service.Posts.size(), 1u);
  EXPECT_EQ(service.CookiesPost[0], "session=2");
  // Compared as a whole string, so the order of the members counts too. The attachments appear
  // under the name and identifier the service gave back, not under those of the local files.
  EXPECT_EQ(QString::fromStdString(service.Posts[0]),
            uR"({"AdresseExpediteur":"jean@ecole.test","AdresseDestinataire":"sav@velmo.test",)"
            uR"("ClientId":"C42","NomProduit":"Kalda","Sujet":"Souci","Corps":"<p>é</p>",)"
            uR"("PiecesJointes":[{"Nom":"srv-gros.bin","Identifiant":"id-gros.bin"},)"
            uR"({"Nom":"srv-petit.txt","Identifiant":"id-petit.txt"}]})"_s);
  // Four PUTs and one POST, all with the right key.
  EXPECT_EQ(service.Cles, 5);
  EXPECT_EQ(service.ClesFausses, 0);
  EXPECT_EQ(client->GetCookie(), u"session=2"_s);
}

TEST_F(GestionContactAssistance, LesVerdictsDuServiceDonnentLeMessageAttendu) {
  // One row is the attachments with their verdicts, the answer given to the POST, then the number
  // of PUTs, the error flag and the message expected.
  struct TCas {
    const char *Nom;
    std::vector<std::pair<QString, std::string>> Pieces;  // name, verdict
    int StatutPost;
    std::string CorpsPost;
    std::string TypePost;
    size_t Puts;
    bool Erreur;
    QString Message;
  };
  // Rows to keep apart: a refused attachment is listed in the message but leaves the request a
  // success; a 200 whose body is not JSON counts as sent; a 500 or 503 is a failure even when the
  // body says Statut 0. In "two refused", z.doc is added first but a.txt is listed first, so the
  // list is sorted by name.
  const TCas cas[] = {
      {"no attachment",
       {},
       200,
       R"({"Statut":0})",
       "application/json",
       0,
       false,
       u"Votre demande a été envoyée avec succès."_s},
      {"one infected, the request still posted",
       {{u"a.doc"_s, "infecte"}, {u"b.txt"_s, "recu"}},
       200,
       R"({"Statut":0})",
       "application/json",
       2,
       false,
       u"Votre demande a été envoyée avec succès.\r\n"
       u"La pièce jointe suivante n'a pas été envoyée :\r\n\ta.doc : Eicar"_s},
      {"two refused",
       {{u"z.doc"_s, "infecte"}, {u"a.txt"_s, "refuse"}},
       200,
       R"({"Statut":0})",
       "application/json",
       2,
       false,
       u"Votre demande a été envoyée avec succès.\r\n"
       u"Les pièces jointes suivantes n'ont pas été envoyées :\r\n\ta.txt : \r\n\tz.doc : Eicar"_s},
      {"support database out of reach",
       {},
       200,
       R"({"Statut":2})",
       "application/json",
       0,
       true,
       u"Votre demande n'a pas pu être envoyée.\r\n"
       u"Impossible de se connecter à la base de données assistance"_s},
      {"mail refused by its address",
       {},
       200,
       R"({"Statut":3,"Adresse":"x@y.test"})",
       "application/json",
       0,
       true,
       u"Votre demande n'a pas pu être envoyée.\r\n"
       u"Impossible d'envoyer le courrier à l'adresse x@y.test"_s},
      {"not JSON with 200",
       {},
       200,
       "<html>ok</html>",
       "text/html",
       0,
       false,
       u"Votre demande a été envoyée avec succès."_s},
      {"HTML error page with 500",
       {},
       500,
       "<html>panne</html>",
       "text/html",
       0,
       true,
       u"Votre demande n'a pas pu être envoyée.\r\nHTTP 500 Internal Server Error"_s},
      {"JSON error page with 500",
       {},
       500,
       R"({"message":"Internal Server Error"})",
       "application/json",
       0,
       true,
       u"Votre demande n'a pas pu être envoyée.\r\nHTTP 500 Internal Server Error"_s},
      {"a success's JSON with 503",
       {},
       503,
       R"({"Statut":0})",
       "application/json",
       0,
       true,
       u"Votre demande n'a pas pu être envoyée.\r\nHTTP 503 Service Unavailable"_s},
      {"an attachment received with 500",
       {{u"c.txt"_s, "recu500"}},
       200,
       R"({"Statut":0})",
       "application/json",
       1,
       false,
       u"Votre demande a été envoyée avec succès.\r\n"
       u"La pièce jointe suivante n'a pas été envoyée :\r\n\tc.txt : "_s},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    {
      // The same service object serves all the rows, so what the previous one recorded or
      // configured is cleared first. The inner block frees M before the client needs the handlers.
      std::lock_guard l(service.M);
      service.Puts.clear();
      service.Posts.clear();
      service.Verdicts.clear();
      service.StatutPost = c.StatutPost;
      service.CorpsPost = c.CorpsPost;
      service.TypePost = c.TypePost;
    }
    TMailAssistance m = Demande();
    for (const auto &[nom, verdict] : c.Pieces) {
      service.Verdicts[nom.toStdString()] = verdict;
      // 500 bytes fit in one chunk, so the number of PUTs expected equals the number of
      // attachments.
      m.AjouterFichier(Fichier(nom, Motif(500, 3)));
    }
    auto client = Client(Base());
    bool erreur = !c.Erreur;
    EXPECT_EQ(Envoyer(*client, m, erreur), c.Message);
    EXPECT_EQ(erreur, c.Erreur);
    std::lock_guard l(service.M);
    EXPECT_EQ(service.Puts.size(), c.Puts);
    // Holds for every row: the request is posted whatever became of its attachments. It is an
    // ASSERT because Posts[0] is read just after.
    ASSERT_EQ(service.Posts.size(), 1u);
    // Only the attachments the service kept are named in the request.
    const bool recue = std::any_of(c.Pieces.begin(), c.Pieces.end(),
                                   [](const auto &p) { return p.second == "recu"; });
    // The member must be absent altogether, not an empty array, when nothing was kept. An
    // attachment answered with "recu500" counts as not kept, since its verdict differs from
    // "recu".
    EXPECT_EQ(service.Posts[0].find("PiecesJointes") != std::string::npos, recue);
  }
}

TEST_F(GestionContactAssistance, UnFichierQuiFinitAvantSaTailleFaitEchouerLEnvoi) {
  // Announced as 786432 bytes, three chunks, so at least one more read remains after the first
  // PUT.
  const QString chemin = Fichier(u"journal.log"_s, Motif(3 * 262144, 4));
  TMailAssistance m = Demande();
  m.AjouterFichier(chemin);
  // The file is cut short while its first chunk is on its way, as a log being rotated.
  service.AuPremierPut = [chemin] { QFile(chemin).resize(100000); };
  auto client = Client(Base());
  bool erreur = false;
  const QString message = Envoyer(*client, m, erreur);
  EXPECT_TRUE(erreur);
  EXPECT_TRUE(message.startsWith(u"Votre demande n'a pas pu être envoyée.\r\n"_s))
      << message.toStdString();
  EXPECT_TRUE(message.contains(u"« journal.log » s'est terminé avant sa taille annoncée"_s))
      << message.toStdString();
  std::lock_guard l(service.M);
  // Nothing follows the first chunk, not even the request: unlike an attachment the service
  // refuses, a file that comes up short stops the whole sending.
  EXPECT_EQ(service.Puts.size(), 1u);
  EXPECT_TRUE(service.Posts.empty());
}

TEST_F(GestionContactAssistance, UnNomPorteurDUnSautDeLigneNAjouteAucuneEnteteEtFaitEchouerLEnvoi) {
  TMailAssistance m = Demande();
  QBuffer flux;
  flux.setData("contenu");
  // The name travels in the X-Upload-Content-Name header. Copied there as it stands, its line
  // break would end that header and turn the rest into a second one, X-Injecte.
  m.AjouterFlux(u"a.txt\r\nX-Injecte: oui"_s, flux);
  auto client = Client(Base());
  bool erreur = false;
  const QString message = Envoyer(*client, m, erreur);
  EXPECT_TRUE(erreur);
  EXPECT_TRUE(message.startsWith(u"Votre demande n'a pas pu être envoyée.\r\n"_s))
      << message.toStdString();
  std::lock_guard l(service.M);
  // The failure comes before any request: neither the attachment nor the support request reaches
  // the service.
  EXPECT_TRUE(service.Puts.empty());
  EXPECT_TRUE(service.Posts.empty());
}

TEST_F(GestionContactAssistance, LAdresseDeTestRemplaceCelleDonneeALaCreation) {
  // A copy of the current options, so everything but the test address keeps its value.
  TypeOptionsCommunProduits options = OptionsCommunProduits();
  options.CourrierAssistance.urltestactive = true;
  // Without its final slash: the requests' paths are still the service's.
  options.CourrierAssistance.urltest = Base().chopped(1);
  // A named object, so that it lasts until the end of the test; a temporary would be destroyed at
  // the end of its own statement.
  const TRemplacementOptionsCommunProduits remplacement(options);
  // Names under .invalid are reserved and do not resolve, so a successful sending shows that this
  // address was not used.
  auto client = Client(u"https://ailleurs.invalid/assistance/v1/"_s);
  // Base ends with a slash and the option did not, so the client has put it back.
  EXPECT_EQ(client->GetURL(), Base());
  TMailAssistance m = Demande();
  bool erreur = true;
  EXPECT_EQ(Envoyer(*client, m, erreur), u"Votre demande a été envoyée avec succès."_s);
  EXPECT_FALSE(erreur);
  std::lock_guard l(service.M);
  EXPECT_EQ(service.Posts.size(), 1u);
}

// The support letter's tests run on a machine of their own (VELMO_MACHINE_ROOT) and may be the
// first to use the program's test authority: the service stays trusted on whichever machine a
// test runs, in any order, the program's own one included once it is put back.
TEST_F(GestionContactAssistance, LeServiceDuTestEstDeConfianceSurChaqueMachineDansToutOrdre) {
  // Read before the variable is changed: this value is the last machine of the list and the one
  // the program must return to.
  const QByteArray programme = qgetenv("VELMO_MACHINE_ROOT");
  testenv::TVariableEnvironnement machine("VELMO_MACHINE_ROOT", programme);
  // Two new machines come before the program's own, so trust has to hold on a machine just
  // created, on another one after it, and on going back.
  const QByteArray machines[] = {testenv::NouveauDossier(u"machine"_s).toUtf8(),
                                 testenv::NouveauDossier(u"machine"_s).toUtf8(), programme};
  for (const QByteArray &racine : machines) {
    SCOPED_TRACE(racine.toStdString());
    machine.Changer(racine);
    // Called for its effect on the machine just selected, hence after Changer; the value it
    // returns is not used here.
    bancsessions::PkiSessions();
    auto client = Client(Base());
    TMailAssistance m = Demande();
    bool erreur = true;
    EXPECT_EQ(Envoyer(*client, m, erreur), u"Votre demande a été envoyée avec succès."_s);
    EXPECT_FALSE(erreur);
  }
  std::lock_guard l(service.M);
  EXPECT_EQ(service.Posts.size(), std::size(machines));
}

TEST_F(GestionContactAssistance, UnServiceInjoignableDonneUnEchecSansExceptionPourLAppelant) {
  // The fixture's server is running on its own port, but this client is given a different one,
  // picked as free, where no service of the test answers.
  auto client = Client(u"https://127.0.0.1:%1/assistance/v1/"_s.arg(testhttp::PortLibre()));
  TMailAssistance m = Demande();
  bool erreur = false;
  const QString message = Envoyer(*client, m, erreur);
  EXPECT_TRUE(erreur);
  EXPECT_TRUE(message.startsWith(u"Votre demande n'a pas pu être envoyée.\r\n"_s))
      << message.toStdString();
  // Something must follow the heading: the user is told a reason. Its text is left open, since it
  // depends on the network error met.
  EXPECT_GT(message.size(), u"Votre demande n'a pas pu être envoyée.\r\n"_s.size());
}

TEST_F(GestionContactAssistance, LaProgressionSuitLesOctetsDeChaquePieceJointe) {
  service.Verdicts = {{"gros.bin", "recu"}};
  TMailAssistance m = Demande();
  // 524298 bytes: two full chunks and one of 10 bytes, so the last step is far smaller than the
  // others.
  m.AjouterFichier(Fichier(u"gros.bin"_s, Motif(2 * 262144 + 10, 5)));
  auto client = Client(Base());
  ComPtr<TProgressionEssai> progression{Creer<TProgressionEssai>()};
  // The local pointer is kept beside the one given to the client, so the journal can still be read
  // after the sending.
  client->SetProgression(ComPtr<IProgression>(static_cast<IProgression *>(progression.get())));
  bool erreur = true;
  Envoyer(*client, m, erreur);
  EXPECT_FALSE(erreur);
  // Each value is the offset at which a chunk starts: 0, 262144, then 524288 for the last 10
  // bytes. The total, 524298, appears only as the maximum and is not reported as a value.
  EXPECT_EQ(progression->journal.join(u'|'),
            u"finie|min 0|max 524298|titre Envoi de votre demande en cours"
            u"|info gros.bin|max 524298|valeur 0|info gros.bin|max 524298|valeur 262144"
            u"|info gros.bin|max 524298|valeur 524288"_s);
}

TEST_F(GestionContactAssistance, SansAdresseDonneeLeServiceEstCeluiDuFichierDuFabricant) {
  const QString racine = testenv::NouveauDossier(u"machine"_s);
  // Opening a file for writing does not create its parent folders, so they are made here for the
  // file written further down.
  ASSERT_TRUE(QDir().mkpath(racine + u"/etc/velmo"_s));
  // Set before any client is created and before the path of the maker's file is asked for, as both
  // are to use this machine.
  const testenv::TVariableEnvironnement machine("VELMO_MACHINE_ROOT", racine.toUtf8());
  // The machine's roots live under its root folder too: the test authority is trusted there.
  testhttp::FaireConfianceMachine(bancsessions::PkiSessions().Autorite.Certificat());
  // No file yet: no address, and the sending says so instead of failing to be created.
  {
    auto client = Client({});
    EXPECT_TRUE(client->GetURL().isEmpty());
    TMailAssistance m = Demande();
    bool erreur = false;
    const QString message = Envoyer(*client, m, erreur);
    EXPECT_TRUE(erreur);
    EXPECT_TRUE(message.startsWith(u"Votre demande n'a pas pu être envoyée.\r\n"_s));
  }
  QFile f(CheminFichierInfosVelmo());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The file gives only host and port; the check on GetURL shows that the client adds the https
  // scheme and the /assistance/v1/ path.
  f.write(u"{\"Pays\": {\"FRANCE\": {\"HoteAssistance\": \"127.0.0.1:%1\"}}}"_s.arg(serveur->Port())
              .toUtf8());
  // Closed explicitly to flush the text to disk before the next client reads it.
  f.close();
  auto client = Client({});
  EXPECT_EQ(client->GetURL(), Base());
  TMailAssistance m = Demande();
  bool erreur = true;
  const QString message = Envoyer(*client, m, erreur);
  EXPECT_FALSE(erreur) << message.toStdString();
  std::lock_guard l(service.M);
  // One request only: the first client, having no address, sent nothing to this service.
  EXPECT_EQ(service.Posts.size(), 1u);
}

// ---- end to end against the maker's services simulator -----------------------------------

// The simulator, its authority trusted by the test machine, and the client's base address.
class ContactAssistanceSimulateur : public ::testing::Test {
 protected:
  static TMailAssistance Demande() {
    TMailAssistance m;
    m.Expediteur = u"jean@ecole.test"_s;
    m.Destinataire = u"sav@velmo.test"_s;
    m.ClientId = u"C42"_s;
    m.Produit = u"Kalda"_s;
    // The accented letter makes the subject cross the JSON and the network as non-ASCII text, to
    // be checked on arrival.
    m.Sujet = u"Écran noir"_s;
    m.Description = u"<p>é</p>"_s;
    return m;
  }

  // Sends AMail with a new client; answers the result's message and whether it is an error.
  QString Envoyer(TMailAssistance &AMail, bool &AErreur) {
    // A new client for each sending, so the first chunk leaves without a cookie.
    TGestionContactAssistance client(bancsessions::NouveauServiceSessions(),
                                     NouvelleAttenteBloquante(), simulateur->UrlAssistance());
    const ComPtr<IResultat> r = client.EnvoyerAttente(AMail);
    QString message;
    r->GetMessage(message);
    AErreur = r->EstErreur();
    return message;
  }

  // Built with the fixture, so each test has its own simulator, with an empty journal and list of
  // requests.
  std::unique_ptr<simfabricant::TSimulateurFabricant> simulateur =
      testfabricant::NouveauSimulateur();
};

TEST_F(ContactAssistanceSimulateur, LesMorceauxRebatissentLesFichiersQueLaDemandeCite) {
  // Two and a half chunks, then a file sent whole.
  const QByteArray gros = Motif(2 * TailleMorceauUploadAssistance + 131072, 1);
  const QByteArray petit = Motif(1000, 2);
  TMailAssistance m = Demande();
  QBuffer fluxGros, fluxPetit;
  fluxGros.setData(gros);
  fluxPetit.setData(petit);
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
  // The same cutting as against the test's own service: 206 while bytes are missing, 200 once the
  // file is complete. Only the first request has no cookie to return.
  const TAttendu attendus[] = {{"journal.bin", "bytes 0-262143/655360", 206, false},
                               {"journal.bin", "bytes 262144-524287/655360", 206, true},
                               {"journal.bin", "bytes 524288-655359/655360", 200, true},
                               {"notes.txt", "", 200, true}};
  // One entry more than the uploads, for the request itself. It stops the test here on a mismatch,
  // since the loop reads the entries by index, and prints the journal to explain it.
  ASSERT_EQ(journal.size(), qsizetype(std::size(attendus)) + 1) << simulateur->Journal().data();
  for (size_t i = 0; i < std::size(attendus); ++i) {
    SCOPED_TRACE(i);
    const QJsonObject e = journal.at(qsizetype(i)).toObject();
    EXPECT_EQ(e[u"Operation"].toString(), u"Upload"_s);
    EXPECT_EQ(e[u"Nom"].toString(), QString::fromLatin1(attendus[i].Nom));
    EXPECT_EQ(e[u"ContentRange"].toString(), QString::fromLatin1(attendus[i].Plage));
    EXPECT_EQ(e[u"Statut"].toInt(), attendus[i].Statut);
    // Only the presence of a cookie is checked, because its value is chosen by the simulator.
    EXPECT_EQ(!e[u"Cookie"].toString().isEmpty(), attendus[i].AvecCookie);
  }
  EXPECT_EQ(journal.last().toObject()[u"Operation"].toString(), u"Mail"_s);

  const QJsonArray demandes = QJsonDocument::fromJson(simulateur->Demandes()).array();
  ASSERT_EQ(demandes.size(), 1);
  const QJsonObject d = demandes.first().toObject();
  EXPECT_EQ(d[u"Sujet"].toString(), u"Écran noir"_s);
  EXPECT_EQ(d[u"Corps"].toString(), u"<p>é</p>"_s);
  const QJsonArray pieces = d[u"PiecesJointes"].toArray();
  ASSERT_EQ(pieces.size(), 2);
  EXPECT_EQ(pieces[0].toObject()[u"Nom"].toString(), u"journal.bin"_s);
  // The simulator's hash covers what it put together from the chunks, so equality proves that no
  // byte was lost, repeated or moved.
  EXPECT_EQ(pieces[0].toObject()[u"Sha256"].toString(), QString::fromLatin1(Sha256(gros)));
  EXPECT_EQ(pieces[1].toObject()[u"Nom"].toString(), u"notes.txt"_s);
  EXPECT_EQ(pieces[1].toObject()[u"Sha256"].toString(), QString::fromLatin1(Sha256(petit)));
}

TEST_F(ContactAssistanceSimulateur, ChaqueVerdictDuScenarioDonneLeMessageDuClient) {
  // Unlike the verdict table of the other fixture, what the service answers is described here by a
  // scenario in JSON; an attachment the scenario does not name is accepted, as b.txt shows.
  struct TCas {
    const char *Nom;
    QByteArray Scenario;
    QStringList Pieces;
    bool Erreur;
    QString Message;
    QStringList PiecesCitees;  // what the accepted request names
  };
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
      {"JSON error page with 500",
       R"({"Demande": {"Page": {"StatutHttp": 500,
                                "Corps": "{\"message\":\"Internal Server Error\"}",
                                "TypeContenu": "application/json"}}})",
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
    // One simulator serves all the rows. The check for exactly one request in each round relies on
    // this call also discarding the requests of the previous one.
    simulateur->RemplacerScenario(simfabricant::LireScenario(c.Scenario));
    TMailAssistance m = Demande();
    // Held by pointer because a QBuffer can be neither copied nor moved, which a growing vector
    // would require; the buffers also stay alive until the sending is over.
    std::vector<std::unique_ptr<QBuffer>> flux;
    for (const QString &nom : c.Pieces) {
      flux.push_back(std::make_unique<QBuffer>());
      // The size is read after the push, so the seeds are 1, 2 and so on, and two attachments of
      // one request differ in content.
      flux.back()->setData(Motif(500, static_cast<int>(flux.size())));
      m.AjouterFlux(nom, *flux.back());
    }
    bool erreur = !c.Erreur;
    EXPECT_EQ(Envoyer(m, erreur), c.Message);
    EXPECT_EQ(erreur, c.Erreur);
    // The request went in every case, naming only the attachments the service kept.
    const QJsonArray demandes = QJsonDocument::fromJson(simulateur->Demandes()).array();
    // Also holds for the rows ending in an error: the simulator lists the request even when its
    // scenario makes it answer with a failure.
    ASSERT_EQ(demandes.size(), 1) << simulateur->Journal().data();
    QStringList citees;
    for (const QJsonValue &p : demandes.first().toObject()[u"PiecesJointes"].toArray())
      citees << p.toObject()[u"Nom"].toString();
    // Compares names and order, using the name the service kept: c.txt is expected as srv-c.txt,
    // and a refused attachment must not appear.
    EXPECT_EQ(citees, c.PiecesCitees);
  }
}

}  // namespace testgestioncontactassistance
