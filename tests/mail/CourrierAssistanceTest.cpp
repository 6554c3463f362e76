// The support letter composed and sent: the subject and HTML body byte for byte, the web-service
// road against the maker simulator over HTTPS on 127.0.0.1 (members, body and files by SHA-256,
// an attachment the service refuses), and the SMTP road to aiosmtpd with its extra headers and
// attachments, the check loop that offers the parameters editor until the connection test passes,
// and a cancelled editor.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "application/I_SourceJournalEvenements.h"
#include "core/application/AttenteApplicationVcl.h"
#include "core/objets/AttenteBloquante.h"
#include "core/systeme/OptionsCommunProduits.h"
#include "launcher/application/CommunDozorevIzaergement.h"
#include "mail/assistance/CourrierAssistance.h"
#include "mail/assistance/PieceJointeJournalEvenement.h"
#include "mail/asynchrone/MethodeSmtpAsync.h"
#include "mail/envoi/ConvertisseurEMail.h"
#include "mail/envoi/GestionnaireMethodeEnvoiEMail.h"
#include "mail/envoi/ProtectionEnvoi.h"
#include "mail/parametres/StockageParametresInternet.h"
#include "tests/mail/BancCourrierAssistance.h"
#include "tests/mail/BancFabricantCourrier.h"
#include "tests/network/sessionshttp/BancSessions.h"
#include "tests/support/http/ServeursTest.h"
#include "tests/support/pki/TestPki.h"
#include "tests/support/smtp/ServeurSmtp.h"
#include "tools/fabricant/SimulateurFabricant.h"

namespace testcourrierassistance {

using namespace Qt::StringLiterals;
using namespace banccourrierassistance;

// The log that TSourceFixe serves. The tests compare attachments with this text parsed and written
// again by TDomDocument, not with these raw bytes, because serialising may change the form of the
// XML.
const QByteArray Journal =
    "<ROOT><EVENTS><EVENT Niveau=\"3\">Échec de la mise à jour</EVENT></EVENTS></ROOT>";

// Computed bytes, not a real archive: only their exact transport matters here. The result is the
// same on every call, so the file written by Lettre can be checked later by calling this again, by
// hash over HTTP and in base64 over SMTP. Byte 97, for example, is (3007 + 1) & 0xFF, which is
// 192.
QByteArray Zip() {
  QByteArray b(300000, Qt::Uninitialized);
  for (qsizetype i = 0; i < b.size(); ++i) b[i] = static_cast<char>((i * 31 + i / 97) & 0xFF);
  return b;
}

// Gives the lower-case hexadecimal text that the simulator's JSON is compared with.
QString Sha256(const QByteArray &AOctets) {
  return QString::fromLatin1(QCryptographicHash::hash(AOctets, QCryptographicHash::Sha256).toHex());
}

// Stands in for the event log behind the second attachment, so its content is known to the byte.
// The descriptors and the number it receives are ignored: the same log comes back whatever part is
// asked for.
class TSourceFixe final : public TObjetInterfacable, public ISourceJournalEvenements {
  INTERFACES_OBJET(TSourceFixe, TObjetInterfacable, ISourceJournalEvenements);

 public:
  TSourceFixe() : TObjetInterfacable(true) {}
  TDomDocument ChargerPartieJournal(std::span<const QString>, int32_t) override {
    return TDomDocument::ChargerOctets(Journal);
  }
  // Answers an empty document; the expected attachment is computed from ChargerPartieJournal's
  // content alone.
  TDomDocument ExtraireJournal(std::span<const TypeChampDescripteur>) override { return {}; }
};

// One table row as the letter writes it, with CRLF line ends. AValeur goes in as it is, so the
// caller passes text already escaped, such as "M. Dupont &amp; fils".
QString Ligne(const QString &ALibelle, const QString &AValeur) {
  return u"   <tr>\r\n      <td>"_s + ALibelle + u"</td>\r\n      <td><b>"_s + AValeur +
         u"</b></td>\r\n   </tr>\r\n"_s;
}

// Shared ground of the letter tests: Lettre builds a complete letter and CorpsAttendu the HTML
// expected from it. The two must change together, since a value set in one is written out by hand
// in the other.
class CourrierAssistance : public ::testing::Test {
 protected:
  CourrierAssistance() {
    // Only this phone has a country code, so the expected body shows it before the number, while
    // the mobile's row has the number alone.
    fixe.SetIndicatif(u"33"_s);
    fixe.SetNumero(u"0123456789"_s);
    portable.SetNumero(u"06 12 34 56 78"_s);
  }

  // The letter of every test: a contact, a hosted customer, two phones, a description with an
  // accented letter and a less-than sign, the zip file and the event log.
  std::unique_ptr<TCourrierAssistance> Lettre(TypeStrategieMethodeEnvoiCA AStrategie,
                                              const ComPtr<ISessionsClientsHttp> &ASessions,
                                              const ComPtr<IAttente> &AAttente) {
    auto c =
        std::make_unique<TCourrierAssistance>(banc.Information(), ASessions, AAttente, AStrategie);
    c->Init();
    c->SetNumeroClient(u"123"_s);
    c->SetVersionHebergee(true);
    // The ampersand here and the angle brackets of the school's name are there to be escaped: the
    // body must show &amp;, &lt; and &gt;.
    c->SetNomContact(u"M. Dupont & fils"_s);
    // The surrounding spaces must disappear: the subject ends in "SAV - objet".
    c->SetObjetDemande(u" objet "_s);
    c->SetRneEtablissement(u"0750001A"_s);
    c->SetNomEtablissement(u"École <Jules> Ferry"_s);
    c->SetNomExpediteur(u"Jeanne Martin"_s);
    c->SetTelephone(fixe);
    c->SetPortable(portable);
    c->SetEmailContact(u"sav@velmo.test"_s);
    c->SetAdresseExpediteur(u"jeanne@ecole.test"_s);
    // Two entries make two lines of the letter, each ended by <br>; the accents and the less-than
    // sign must come out as entities.
    c->Description() << u"Écran noir é"_s << u"a < b"_s;
    const QString zip = banc.temporaire + u"/base.zip"_s;
    QFile f(zip);
    // Recorded without stopping, since an ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Zip());
    // Closing flushes the buffered bytes, so the whole file is on disk before the letter is given
    // its path.
    f.close();
    c->SetNomFichierZip(zip);
    // The second attachment is built from the fixed source above; it reaches the recipient as
    // JournalEvenements.xml.
    c->PiecesJointes().push_back(
        CreerInterface<IPieceJointeCourrierAssistance, TPieceJointeJournalEvenement>(
            CreerInterface<ISourceJournalEvenements, TSourceFixe>()));
    return c;
  }

  // The body written out in full, CRLF included, for the letter that Lettre builds. Phone numbers
  // pass through the same formatting methods as the product, so this fixes their place and label,
  // not their format. Accents in the description become entities such as &Eacute;, whereas the
  // labels of the rows keep theirs as plain characters. It describes the letter before a test
  // changes any field.
  QString CorpsAttendu() const {
    return u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n"
           u"<html>\r\n  <head>\r\n    <meta http-equiv=\"Content-Type\"\r\n"
           u"          content=\"text/html; charset=us-ascii\">\r\n"
           u"    <title>Kalda - Client : 123 - SAV - objet</title>\r\n  </head>\r\n  <body>\r\n"_s +
           u"<table>\r\n"_s + Ligne(u"Contact :"_s, u"M. Dupont &amp; fils"_s) +
           u"</table>\r\n<br>\r\n"_s + u"<table>\r\n"_s +
           Ligne(u"Référence client :"_s, u"123 (Hébergé)"_s) + Ligne(u"RNE :"_s, u"0750001A"_s) +
           Ligne(u"Établissement :"_s, u"École &lt;Jules&gt; Ferry"_s) +
           Ligne(u"Expéditeur :"_s, u"Jeanne Martin"_s) +
           Ligne(u"Ligne directe :"_s, fixe.IndicatifFormate() + u' ' + fixe.NumeroFormate()) +
           Ligne(u"Portable :"_s, portable.NumeroFormate()) + u"</table>\r\n<br><br>\r\n"_s +
           u"<p><b>Kalda Ecole</b></p>\r\n"_s + u"<table>\r\n"_s +
           Ligne(u"Version du logiciel :"_s, u"2026.3.1.7"_s) + u"</table>\r\n<br><br>\r\n"_s +
           u"<p>Description du problème :</p>\r\n"_s +
           u"<p><b>&Eacute;cran noir &eacute;<br>\r\na &lt; b<br>\r\n</b></p>\r\n"_s +
           u"  </body>\r\n</html>"_s;
  }

  // The bench gives the product's information, a temporary folder and the record of the messages
  // shown to the user.
  TBancCourrier banc;
  TypeTelephone fixe, portable;
};

TEST_F(CourrierAssistance, LeSujetEtLeCorpsSontCeuxQueLeServiceAttend) {
  // Nothing is sent in this test, so the letter needs neither sessions nor a wait.
  auto c = Lettre(SME_ForcerEnvoiHttp, nullptr, nullptr);
  EXPECT_EQ(c->Sujet(), u"Kalda - Client : 123 - SAV - objet"_s);
  EXPECT_EQ(c->CorpsHtml(), CorpsAttendu());
  // The letter as built has no fault, which lets the later test put each error down to the one
  // field it spoils.
  EXPECT_EQ(c->VerificationConformiteInfos(), TECIAucun);

  // The customer's version kind replaces "Client : <number>"; blank rows and the switchboard.
  c->SetTypeDeVersion(u"Réseau"_s);
  // A subject line of spaces counts as none: the last part goes together with its dash.
  c->SetObjetDemande(u"  "_s);
  c->SetNomEtablissement(u"   "_s);
  // Changes the label of the phone's row from "Ligne directe" to "Ligne standard".
  c->SetTelephoneDirect(false);
  EXPECT_EQ(c->Sujet(), u"Kalda - Réseau - SAV"_s);
  const QString corps = c->CorpsHtml();
  EXPECT_FALSE(corps.contains(u"Établissement :"_s));
  // The version kind replaces the customer number in this row too, and the hosted mark stays after
  // it.
  EXPECT_TRUE(corps.contains(Ligne(u"Référence client :"_s, u"Réseau (Hébergé)"_s)));
  EXPECT_TRUE(corps.contains(u"<td>Ligne standard :</td>"_s));

  // A long description is wrapped under the mail's line limit.
  c->Description().clear();
  // One entry of 2400 characters with no line break of its own, so the letter has to cut it.
  c->Description() << QString(u"mot "_s).repeated(600);
  // 998 is the mail format's limit for a line without its CRLF, and split has already removed the
  // CRLF.
  for (const QString &ligne : c->CorpsHtml().split(u"\r\n"_s)) EXPECT_LE(ligne.size(), 998);
}

// The subject, which also heads the box that tells the user how the sending went: the product
// by the name the user knows (the launcher's product has only its internal code name), and no
// "Client : " without a customer number.
TEST_F(CourrierAssistance, LeSujetNommeLeProduitAfficheEtOmetUnNumeroClientVide) {
  const auto lanceur = CreerInterface<IInformationApplication, TInformationApplicationLanceur>(
      PQV_DOZOREVIZAQO, false, FRANCE);
  struct TCas {
    const char *nom;
    ComPtr<IInformationApplication> information;
    QString numero;
    QString sujet;
  };
  // A number made of spaces is treated like an empty one. The last case has another product and no
  // number, so the rule does not depend on the launcher.
  const TCas cas[] = {
      {"lanceur sans numéro", lanceur, {}, u"Console hébergement Orlance - SAV"_s},
      {"lanceur, numéro blanc", lanceur, u"  "_s, u"Console hébergement Orlance - SAV"_s},
      {"lanceur avec numéro", lanceur, u"123"_s,
       u"Console hébergement Orlance - Client : 123 - SAV"_s},
      {"produit nommé, sans numéro", banc.Information(), {}, u"Kalda - SAV"_s},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    TCourrierAssistance lettre(c.information, nullptr, nullptr, SME_ForcerEnvoiHttp);
    lettre.Init();
    lettre.SetNumeroClient(c.numero);
    // Compared as std::string so that gtest prints a difference as readable text.
    EXPECT_EQ(lettre.Sujet().toStdString(), c.sujet.toStdString());
    // The page title has to follow the subject in every case. It is searched for unescaped, which
    // holds because none of these subjects contains a character that HTML escapes.
    EXPECT_TRUE(lettre.CorpsHtml().contains(u"<title>"_s + c.sujet + u"</title>"_s));
  }
}

TEST_F(CourrierAssistance, LesVerificationsDonnentLaPremiereErreurDansLOrdre) {
  auto c = Lettre(SME_ForcerEnvoiHttp, nullptr, nullptr);
  struct TCas {
    const char *nom;
    std::function<void(TCourrierAssistance &)> modifier;
    TypeErreurConformiteInfos attendu;
  };
  // Each entry spoils one thing in a correct letter and names the error expected. The same missing
  // database path is accepted once the database is sent from memory. Both phones are emptied to
  // get the phone error. An address whose domain has no dot and an absent sender's address share
  // one error code.
  const std::vector<TCas> cas = {
      {"base absente", [](TCourrierAssistance &l) { l.SetNomBase(u"/nulle/part.base"_s); },
       TECIBase},
      {"base en mémoire",
       [](TCourrierAssistance &l) {
         l.SetNomBase(u"/nulle/part.base"_s);
         l.SetEnvoiBaseMemoire(true);
       },
       TECIAucun},
      {"description vide", [](TCourrierAssistance &l) { l.Description() = {u"  "_s}; },
       TECIDescription},
      {"expéditeur vide", [](TCourrierAssistance &l) { l.SetNomExpediteur(u" "_s); },
       TECINomExpediteur},
      {"aucun téléphone",
       [](TCourrierAssistance &l) {
         l.SetTelephone({});
         l.SetPortable({});
       },
       TECITelephone},
      {"destinataire mal formé", [](TCourrierAssistance &l) { l.SetEmailContact(u"sav@velmo"_s); },
       TECIEmail},
      {"expéditeur absent", [](TCourrierAssistance &l) { l.SetAdresseExpediteur({}); }, TECIEmail},
  };
  for (const TCas &cas1 : cas) {
    SCOPED_TRACE(cas1.nom);
    // A new letter for each case, so that the fault of one does not hide the error of the next.
    auto l = Lettre(SME_ForcerEnvoiHttp, nullptr, nullptr);
    cas1.modifier(*l);
    EXPECT_EQ(l->VerificationConformiteInfos(), cas1.attendu);
  }
}

// ---- web service ----------------------------------------------------------------------------

class CourrierAssistanceHttp : public CourrierAssistance {
 protected:
  // Read again on each call, so a test has to ask after its sending is over.
  QJsonArray Demandes() const { return fabricant.Demandes(); }
  // Being a member of the derived fixture, it is built after the bench and destroyed before it.
  TBancFabricant fabricant;
};

TEST_F(CourrierAssistanceHttp, LaLettreArriveAuServiceAvecSonCorpsEtSesDeuxFichiers) {
  // With the blocking wait the sending is over when EnvoyerMailAssistance returns, so the
  // simulator's list can be read at once.
  auto c = Lettre(SME_ForcerEnvoiHttp, bancsessions::NouveauServiceSessions(),
                  NouvelleAttenteBloquante());
  // On failure the messages shown to the user are printed, since the method itself answers only
  // true or false.
  ASSERT_TRUE(c->EnvoyerMailAssistance()) << banc.messages->Textes().join(u'|').toStdString();
  const QJsonArray demandes = Demandes();
  ASSERT_EQ(demandes.size(), 1);
  const QJsonObject d = demandes[0].toObject();
  EXPECT_EQ(d[u"Sujet"_s].toString(), u"Kalda - Client : 123 - SAV - objet"_s);
  // The service takes its lines ended by LF alone.
  EXPECT_EQ(d[u"Corps"_s].toString().toStdString(),
            CorpsAttendu().replace(u"\r\n"_s, u"\n"_s).toStdString());
  EXPECT_EQ(d[u"ClientId"_s].toString(), u"123"_s);
  // The service gets the product's short code, KAL, where the subject has the displayed name,
  // Kalda.
  EXPECT_EQ(d[u"NomProduit"_s].toString(), u"KAL"_s);
  EXPECT_EQ(d[u"AdresseDestinataire"_s].toString(), u"sav@velmo.test"_s);
  EXPECT_EQ(d[u"AdresseExpediteur"_s].toString(), u"jeanne@ecole.test"_s);
  // Keyed by name, so the order in which the two files arrived plays no part in the comparison.
  std::map<QString, QString> fichiers;
  for (const QJsonValue &v : d[u"PiecesJointes"_s].toArray())
    fichiers[v.toObject()[u"Nom"_s].toString()] = v.toObject()[u"Sha256"_s].toString();
  // The log's hash is taken on the document parsed and written again, the form in which the
  // attachment is expected to arrive.
  EXPECT_EQ(fichiers,
            (std::map<QString, QString>{{u"base.zip"_s, Sha256(Zip())},
                                        {u"JournalEvenements.xml"_s,
                                         Sha256(TDomDocument::ChargerOctets(Journal).XmlUtf8())}}));
  // The result was shown as information.
  ASSERT_EQ(banc.messages->Messages.size(), 1);
  // The kind is checked as well as the count, because a failed sending would also show one
  // message.
  EXPECT_NE(banc.messages->Messages[0].Genre, GenreMessageErreur);
}

TEST_F(CourrierAssistanceHttp, UnePieceRefuseeEstNommeeDansLeResultatMontre) {
  // Starts from the default scenario and changes the state of the event log alone, so base.zip is
  // still accepted. It must be in place before the letter is sent.
  simfabricant::TScenario scenario = simfabricant::ScenarioParDefaut();
  scenario.PiecesJointes[u"JournalEvenements.xml"_s].Etat = simfabricant::TEtatPieceJointe::Refusee;
  fabricant.simulateur->RemplacerScenario(scenario);
  auto c = Lettre(SME_ForcerEnvoiHttp, bancsessions::NouveauServiceSessions(),
                  NouvelleAttenteBloquante());
  // The answer is not looked at: this test is about the text the user reads.
  c->EnvoyerMailAssistance();
  ASSERT_EQ(banc.messages->Textes().size(), 1);
  // A refused file stands on its own line, after a tab and before a colon, as in the client's
  // other results.
  EXPECT_TRUE(banc.messages->Textes()[0].contains(u"\tJournalEvenements.xml : "_s))
      << banc.messages->Textes()[0].toStdString();
  // The accepted file must not appear among those left out.
  EXPECT_FALSE(banc.messages->Textes()[0].contains(u"base.zip"_s));
}

// ---- SMTP -------------------------------------------------------------------------------------

TypeParametresSmtp ParametresSmtp(int APort) {
  // Always the loopback address; the port is a parameter because the tests start more than one
  // server.
  return ParametresSmtpEssai(u"127.0.0.1"_s, APort);
}

// The test's own parameters editor: each call gives the server with the next password of its
// script (empty: the user cancels), and notes the last message the user had seen by then.
class TEditeurScripte final : public TObjetInterfacable, public IEditeurParametresEMails {
  INTERFACES_OBJET(TEditeurScripte, TObjetInterfacable, IEditeurParametresEMails);

 public:
  TEditeurScripte(int APort, QStringList AMotsDePasse)
      : TObjetInterfacable(true), port(APort), motsDePasse(std::move(AMotsDePasse)) {}
  bool EditerParametres(TypeParametresSmtp &AParametres,
                        const ComPtr<IGestionnaireMethodeEnvoiEMail> &AGestionnaire,
                        const ComPtr<IInfoCreationComptePartage> &, TCustomTraceur *,
                        Byte AOptions) override {
    options << AOptions;
    // Notes what the user had on screen when the editor opened, or an empty string if nothing had
    // been shown or no record was attached. The SMTP check compares these entries with the
    // failures.
    dernierMessageVu << (messages && !messages->Messages.empty() ? messages->Messages.back().Texte
                                                                 : QString());
    // Once false it stays false, so a single check at the end covers all the calls.
    avecGestionnaire = avecGestionnaire && AGestionnaire;
    // value() gives an empty string past the end of the list, so a script that runs out acts as a
    // cancel and the loop under test cannot go on for ever. The counter serves both as the index
    // and as the number of calls.
    const QString motDePasse = motsDePasse.value(appels++);
    // A cancel leaves the caller's parameters untouched.
    if (motDePasse.isEmpty()) return false;
    // Replaces the whole set, which also brings back the server name that the test had removed.
    AParametres = ParametresSmtp(port);
    AParametres.ConfigSmtp.AvecAuthentification = true;
    AParametres.ConfigSmtp.GenreAuthentification = gasIdentifiantMotDePasse;
    AParametres.ConfigSmtp.Identifiant = TypeLoginChiffre(u"alice"_s);
    AParametres.ConfigSmtp.MotDePasse = TypeMotDePasseChiffre(motDePasse);
    // Called last, once the login and the password are both in place.
    AParametres.ConfigSmtp.InitialiserValeursChiffrees();
    return true;
  }
  int port;
  QStringList motsDePasse;
  int appels = 0;
  QList<Byte> options;
  bool avecGestionnaire = true;
  // Not owned: it points to the bench's record, which has to outlive the editor's calls. Set by
  // the test after construction; null is accepted.
  const testmessages::TGestionMessageEnregistree *messages = nullptr;
  QStringList dernierMessageVu;
};

// Adds to the letter what the SMTP road needs: a local server, a parameter store and a manager of
// sending methods. A test still has to put the server's port in the store before it sends.
class CourrierAssistanceSmtp : public CourrierAssistance {
 protected:
  CourrierAssistanceSmtp()
      : serveur(testenv::NouveauDossier(u"smtp"_s), QJsonObject{}),
        stockage(CreerInterface<IStockageParametresInternet, TStockageParametresInternet>(
            GenreStockageMessagerieRegistre,
            Byte(OptionStockageMessagerieDialogue | OptionStockageMessagerieSansEnvoiServeur),
            nullptr, nullptr, nullptr, nullptr, nullptr)),
        installe(stockage) {
    // The manager knows one way of sending, SMTP, because a single constructor is added to it
    // below.
    const auto gestionnaire =
        CreerInterface<IGestionnaireMethodeEnvoiEMail, TGestionnaireMethodeEnvoiEMail>(
            CreerInterface<IInstanciateurConvertisseurEMail, TInstanciateurConvertisseurStandard>(),
            CreerInterface<IInstanciateurProtectionEnvoi, TInstanciateurProtectionEnvoi>());
    gestionnaire->AjouterConstructeur(ComPtr<IConstructeurMethodeEnvoiEMail>(
        Creer<TConstructeurMethodeSmtpAsync>(NouvelleAttenteApplicationVcl())));
    // The store hands this manager on to the parameters editor, which the scripted editor checks
    // at each call.
    stockage->SetGestionnaireMethodeEnvoi(gestionnaire);
  }
  std::unique_ptr<TCourrierAssistance> LettreSmtp() {
    // The strategy leaves the choice open, so the next line can select SMTP; the sessions are null
    // because the web service takes no part.
    auto c = Lettre(SME_PermettreChoix, nullptr, NouvelleAttenteApplicationVcl());
    // Also writes the choice to the user's registry key, which the first SMTP test reads back.
    c->SetMethodeEnvoi(TCourrierAssistance::me_Smtp);
    return c;
  }

  // Members are built in the order of their declaration, and installe is built from stockage, so
  // these two must keep their order.
  testsmtp::TServeurSmtp serveur;
  ComPtr<IStockageParametresInternet> stockage;
  TServiceInstalle<IStockageParametresInternet> installe;
};

TEST_F(CourrierAssistanceSmtp, LeServeurRecoitUnCourrierAvecSesEntetesEtSesDeuxPieces) {
  // Nothing below makes sense without a listening server, so the test stops here on port 0.
  ASSERT_NE(serveur.Port(), 0);
  stockage->SetParametresSmtp(ParametresSmtp(serveur.Port()));
  auto c = LettreSmtp();
  // The choice is stored by its name, not by a number, under a key derived from the product's
  // information.
  EXPECT_EQ(TRegistre().LireUserClef(TCourrierAssistance::ClefRegistre(banc.Information()),
                                     u"MethodeEnvoiCourrier"_s),
            u"me_Smtp"_s);
  ASSERT_EQ(c->GetMethodeEnvoi(), TCourrierAssistance::me_Smtp);
  ASSERT_TRUE(c->EnvoyerMailAssistance()) << banc.messages->Textes().join(u'|').toStdString();
  const QString journal = serveur.Journal();
  // One DATA command means one mail, with both attachments inside it.
  EXPECT_EQ(journal.count(u"DATA\r\n"_s), 1);
  // The extra headers carry the customer number, product code, country and language; the recipient
  // is checked on the SMTP command rather than in a header.
  for (const QString &entete :
       {u"X-NClient: 123\r\n"_s, u"X-Gamme: KAL\r\n"_s, u"X-PaysDistribution: FR\r\n"_s,
        u"X-LangueLogiciel: fr-FR\r\n"_s, u"RCPT TO:<sav@velmo.test>"_s, u"filename=\"base.zip\""_s,
        u"filename=\"JournalEvenements.xml\""_s})
    EXPECT_TRUE(journal.contains(entete)) << entete.toStdString();
  // Base64 is cut into lines in a mail; removing every CRLF joins them again, so the whole encoded
  // file can be looked for as one string.
  QString continu = journal;
  continu.remove(u"\r\n"_s);
  EXPECT_TRUE(continu.contains(QString::fromLatin1(Zip().toBase64())));
  EXPECT_TRUE(continu.contains(
      QString::fromLatin1(TDomDocument::ChargerOctets(Journal).XmlUtf8().toBase64())));
}

TEST_F(CourrierAssistanceSmtp, LaVerificationOffreLEditeurJusquAuSuccesOuALAbandon) {
  // A second server, this one with a known account, so that a wrong password is really refused.
  testsmtp::TServeurSmtp authentifiant(
      testenv::NouveauDossier(u"smtp"_s),
      QJsonObject{{u"utilisateurs"_s, QJsonObject{{u"alice"_s, u"s3cret"_s}}}});
  ASSERT_NE(authentifiant.Port(), 0);
  struct TCas {
    const char *nom;
    QStringList motsDePasse;
    bool attendu;
    int appels;
    int echecsMontres;
  };
  // The editor is called once for each entry of the script, and a failure is shown for each wrong
  // password. With one wrong and then the right one, that makes two calls, one failure and a final
  // success; a cancel ends the loop without a failure of its own.
  const std::vector<TCas> cas = {
      {"le bon mot de passe", {u"s3cret"_s}, true, 1, 0},
      {"abandon d'emblée", {QString()}, false, 1, 0},
      // The server refuses the login: the failure is told, then the editor comes back.
      {"un mauvais mot de passe puis le bon", {u"faux"_s, u"s3cret"_s}, true, 2, 1},
      {"un mauvais mot de passe puis l'abandon", {u"faux"_s, QString()}, false, 2, 1},
      {"deux mauvais mots de passe puis le bon", {u"faux"_s, u"s3cre"_s, u"s3cret"_s}, true, 3, 2},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    // Incomplete: no server.
    TypeParametresSmtp incomplets = ParametresSmtp(authentifiant.Port());
    // With no server name the parameters are incomplete, so the editor is offered before any
    // connection is tried. That is why the right password at the first offer gives one call and no
    // failure.
    incomplets.ConfigSmtp.NomServeur.clear();
    stockage->SetParametresSmtp(incomplets);
    // The concrete type is kept here so that the counters can be read after the check; the store
    // receives a second reference to the same object.
    ComPtr<TEditeurScripte> editeur(Creer<TEditeurScripte>(authentifiant.Port(), c.motsDePasse));
    editeur->messages = banc.messages.get();
    stockage->SetEditeurParametres(ComPtr<IEditeurParametresEMails>(editeur.get()));
    // The bench serves all the cases, so the record is emptied to count only the messages of this
    // one.
    banc.messages->Messages.clear();
    auto lettre = LettreSmtp();
    EXPECT_EQ(lettre->VerifierConnectionInternet(), c.attendu);
    EXPECT_EQ(editeur->appels, c.appels) << banc.messages->Textes().join(u'|').toStdString();
    EXPECT_TRUE(editeur->avecGestionnaire);
    // The store's dialog option passes as 1; the keep-a-copy settings stay shown.
    for (Byte o : editeur->options) EXPECT_EQ(o, 1);
    // Keeps the failures by the start of their text, which goes on with the reason in brackets.
    const QStringList echecs =
        banc.messages->Textes().filter(u"La connexion avec le serveur SMTP a échoué ("_s);
    EXPECT_EQ(echecs.size(), c.echecsMontres) << banc.messages->Textes().join(u'|').toStdString();
    for (const QString &e : echecs) {
      EXPECT_TRUE(e.endsWith(u").\r\nVeuillez compléter vos paramètres de connexion."_s));
      // The server's own refusal of the login is what the user reads.
      EXPECT_TRUE(e.contains(u"535"_s)) << e.toStdString();
    }
    // Each offer after the first follows the failure just shown, and nothing else.
    ASSERT_EQ(editeur->dernierMessageVu.size(), c.appels);
    // Starts at 1, because the first offer comes before any failure and has no message to follow.
    for (int i = 1; i < c.appels; ++i)
      EXPECT_TRUE(editeur->dernierMessageVu[i].startsWith(
          u"La connexion avec le serveur SMTP a échoué ("_s))
          << i << editeur->dernierMessageVu[i].toStdString();
    // The total equals the failures, so neither a success nor a cancel showed a message of its
    // own.
    EXPECT_EQ(banc.messages->Textes().size(), c.echecsMontres)
        << banc.messages->Textes().join(u'|').toStdString();
  }
  // A connection test logs in and leaves: no mail reached the server.
  EXPECT_TRUE(authentifiant.Journal().contains(u"AUTH"_s));
  // Read after the last case, so it covers every login tried above, accepted or refused.
  EXPECT_FALSE(authentifiant.Journal().contains(u"MAIL FROM"_s));
  // Takes the last scripted editor out of the store, so that it is not kept beyond the cases it
  // was written for.
  stockage->SetEditeurParametres(nullptr);
}

}  // namespace testcourrierassistance
