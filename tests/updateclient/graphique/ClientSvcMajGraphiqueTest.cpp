// The graphical update client against the simulator program: the start-up question, the user's
// search, the stop question with its countdown (driven on the manual clock, or answered by a
// click on its button), the refusals, the service's errors and the proxy's page, the journal.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "apps/ClientSvcMajLanceur.h"
#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/html/QvHTMLViewer.h"
#include "controls/messages/QvMessagesAvecDelai.h"
#include "controls/saisies/I_Saisies.h"
#include "platform/base/Exceptions.h"
#include "platform/xml/Dom.h"
#include "tests/platform/vcl/controles/OutilsControles.h"
#include "tests/updateclient/graphique/MondeSvcMajGraphique.h"
#include "updateclient/client/ClientBasNiveauSvcMaj.h"
#include "updateclient/graphique/FrameAfficHtml.h"

using namespace Qt::StringLiterals;
using namespace mondesvcmaj;

namespace client_svcmaj_graphique {

// Runs the graphical update client in process against a simulator child process whose scenario
// file fixes the latest version and the failures. A case starts the simulator, builds a TMonde,
// which holds the toolkit application and the message recorder, and asks it for a client, which
// connects at once. The client's calls block while a dialog is open, so QuandBoite is armed
// beforehand to act from inside the modal loop. Results are then checked on three sides: return
// values, recorded messages, and the simulator's output lines, which Jusqua consumes in order. The
// last two cases exercise the error frame without a service.
const TypeVersion Propre{26, 1};
// The last field is the sole difference between the two sets: with false, TraiterMajAuDemarrage
// must return false without asking anything, even though the service holds a newer version.
const TypeParamClientSvcMajV1 AuDemarrage{{osmMajAutomatique, osmDerniereVersion}, 0, true};
const TypeParamClientSvcMajV1 SansDemarrage{{osmMajAutomatique, osmDerniereVersion}, 0, false};

const QString QuestionInstaller =
    u"Une version plus récente est disponible. Voulez-vous l'installer ?"_s;
// A loopback listener that answers whether anyone connected, without waiting.
class TPiege {
 public:
  // The address is zero-initialised, so the port asked for is 0 and the kernel picks a free one;
  // getsockname then reads it back. The socket is non-blocking so that Atteint can return at once.
  TPiege() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t l = sizeof a;
    // The order matters: each call needs the one before it, and the short-circuit stops at the
    // first failure. The length is passed by value to bind and by address to getsockname, which
    // needs it set to the buffer size on entry.
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr *>(&a), l) != 0 || ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &l) != 0)
      throw std::runtime_error("écoute impossible");
    port_ = ntohs(a.sin_port);
  }
  ~TPiege() { ::close(fd_); }
  TPiege(const TPiege &) = delete;
  TPiege &operator=(const TPiege &) = delete;
  int Port() const { return port_; }
  // The kernel completes connections into the listen queue without an accept, so an earlier
  // attempt is still found here. An empty queue makes accept return -1 immediately. Each call
  // removes one connection from the queue, so a second call answers for the next one.
  bool Atteint() const {
    const int c = ::accept(fd_, nullptr, nullptr);
    if (c >= 0) ::close(c);
    return c >= 0;
  }

 private:
  int fd_;
  int port_ = 0;
};

const QString DejaDerniere = u"Vous disposez déjà de la dernière version."_s;

class ClientSvcMajGraphique : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InscrireClientSvcMajLanceur(); }
  void SetUp() override { ASSERT_TRUE(dossier_.isValid()); }
  // Each call rewrites the same scenario file and starts a new process. The constructor returns
  // once the simulator has printed its ready line, so a client created afterwards finds the
  // service there.
  std::unique_ptr<TSimulateur> Simulateur(const QByteArray &AScenario) {
    return std::make_unique<TSimulateur>(dossier_.filePath(u"scenario.json"_s), AScenario);
  }
  // Clicks the middle of the button: one of 80 by 24 is hit at (40, 12). The assertion leaves this
  // helper alone, not its caller, so a missing button leaves the dialog open.
  static void Cliquer(TQvCustomBoiteDeDialogue *ABoite, TQvBDBouton AGenre) {
    TQvButton *bouton = ABoite->GetBouton(AGenre);
    ASSERT_NE(bouton, nullptr);
    outils::Clic(bouton, TPoint(bouton->GetWidth() / 2, bouton->GetHeight() / 2));
  }

  // Declared before the object that installs it: members are built in order and destroyed in
  // reverse, so the replacement is removed while the clock it refers to still exists.
  THorlogeManuelle horloge_;
  TRemplacementHorloge remplacement_{horloge_};
  QTemporaryDir dossier_;
};

// Runs TraiterMajAuDemarrage once per row and checks the chain it sets off: install question, stop
// request from the service, countdown box, then the answer sent back to the service with its
// reason.
TEST_F(ClientSvcMajGraphique, LaQuestionDeDemarrageSuitLeServiceEtLUtilisateur) {
  // How the countdown confirmation is answered: OK clicked, left to run out on the clock,
  // Annuler clicked; none when it must not show.
  enum TReponseArret { Aucune, Ok, Ecoulee, Annuler };
  struct Cas {
    const char *nom;
    bool service;
    TypeParamClientSvcMajV1 parametres;
    bool autreInstance;
    TReponseArret arret;
    bool arreteAttendu;
    // Compared as a whole, so an extra message, a missing one or another order fails the row.
    std::vector<TMessageVu> messages;
  };
  const QString autres =
      TMonde::Information(Propre)->GetNomApplication() +
      u" est lancé plusieurs fois. Acceptez-vous l'arrêt des autres processus pour mise à jour ?"_s;
  const Cas cas[] = {
      {"sans la vérification au démarrage", true, SansDemarrage, false, Aucune, false, {}},
      {"deux instances, OK",
       true,
       AuDemarrage,
       true,
       Ok,
       true,
       {{GenreMessageConfirmation, QuestionInstaller}, {GenreMessageConfirmation, autres}}},
      {"compte à rebours écoulé",
       true,
       AuDemarrage,
       false,
       Ecoulee,
       true,
       {{GenreMessageConfirmation, QuestionInstaller}}},
      {"Annuler",
       true,
       AuDemarrage,
       false,
       Annuler,
       false,
       {{GenreMessageConfirmation, QuestionInstaller}}},
      {"pas de service", false, AuDemarrage, false, Aucune, false, {}},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    // The version the service has is downloaded: the only question is whether to install it.
    std::unique_ptr<TSimulateur> simulateur =
        c.service ? Simulateur(R"({"DerniereVersion": "26.2"})") : nullptr;
    TMonde monde(dossier_.path());
    const ComPtr<IClientSvcMajPrincipal> client = monde.Client(Propre, c.parametres);
    ComPtr<IClientBasNiveauSvcMaj> bas;
    client->GetClientBasNiveau(bas);
    ASSERT_EQ(bas->EstPretAServir(), c.service);
    if (c.autreInstance) {
      // The returned pointer is dropped at once, but the world keeps its own reference, so this
      // second instance stays connected until the row ends.
      ASSERT_TRUE(monde.AutreInstance(Propre)->EstPretAServir());
    }

    auto vue = std::make_shared<bool>(false);
    // Armed before the call below, which does not return until the box is closed. Rows that expect
    // no box arm nothing: the waiter polls up to 6000 times at 10 ms, about a minute, and its step
    // refers to locals of this iteration that would be gone by then.
    if (c.arret != Aucune)
      QuandBoite<TQvConfirmationNCheckBoxAvecDelai>(
          [&](TQvConfirmationNCheckBoxAvecDelai *b) {
            EXPECT_EQ(b->GetOwner(), monde.Fiche());
            EXPECT_EQ(NCheckBoxDe(b)->GetTexteMessage(),
                      u"Le service de mise à jour demande l'arrêt de l'application pour installer "
                      u"une version plus récente. Cliquez sur \"Annuler\" si vous souhaitez "
                      u"annuler cette installation."_s);
            EXPECT_NE(b->GetBouton(QvBOK), nullptr);
            EXPECT_NE(b->GetBouton(QvBCancel), nullptr);
            EXPECT_EQ(b->Delai().GetDelai(), DelaiConfirmationArretMs);
            if (c.arret == Ok) Cliquer(b, QvBOK);
            if (c.arret == Annuler) Cliquer(b, QvBCancel);
            // The clock says when the countdown is over; the box asks it at its own tick, one
            // delay of real time after it opened.
            if (c.arret == Ecoulee) horloge_.Avancer(DelaiConfirmationArretMs);
          },
          vue);

    EXPECT_EQ(client->TraiterMajAuDemarrage(true), c.arreteAttendu);
    EXPECT_EQ(*vue, c.arret != Aucune);
    EXPECT_EQ(monde.Messages(), c.messages);
    EXPECT_EQ(bas->EstArretPourMajDemande(), c.arreteAttendu);
    // Everything below reads the simulator, which is null in this row.
    if (!c.service) continue;
    // The latest version was asked for without forcing, and became the target.
    TypeVersion cible;
    client->GetVersionCible(cible);
    EXPECT_EQ(cible, (TypeVersion{26, 2}));
    // After a stop the client is done; otherwise the scheduled update is allowed.
    if (!c.arreteAttendu) {
      EXPECT_TRUE(bas->GetMajProgrammeeAutorisee());
    }
    // The line to read up to depends on the row. Without a countdown box no stop answer is
    // expected, and waiting for one would last until the read bound of a minute. Either way the
    // returned lines start at the first unread one, so they include the version search checked
    // next.
    const std::vector<QJsonObject> lignes =
        c.arret == Aucune ? simulateur->Jusqua(u"appel"_s, u"ChercherDerniereVersionEx"_s)
                          : simulateur->Jusqua(u"rappel"_s, u"ArretPossiblePourMaj"_s);
    // The default is true, so a missing line or a missing field fails here; an explicit false is
    // needed to pass.
    EXPECT_FALSE(Premiere(lignes, u"appel"_s, u"ChercherDerniereVersionEx"_s)
                     .value(u"forcer"_s)
                     .toBool(true));
    if (c.arret == Aucune) continue;
    const QJsonObject reponse = lignes.back();
    EXPECT_EQ(reponse.value(u"possible"_s).toBool(), c.arreteAttendu);
    EXPECT_EQ(
        reponse.value(u"raison"_s).toString(),
        c.arret == Annuler ? u"L'installation a été annulée par l'utilisateur."_s : QString());
    if (c.arreteAttendu) {
      // Reading resumes after the stop answer already consumed, so finding this line also proves
      // that the service ordered the stop after the client agreed to it.
      EXPECT_FALSE(simulateur->Jusqua(u"rappel"_s, u"ArretPourMaj"_s).empty());
    }
  }
}

TEST_F(ClientSvcMajGraphique, LaRechercheDeLUtilisateurNOffrePasCeQuiNeSuitPas) {
  struct Cas {
    const char *nom;
    TypeVersion propre;
    TypeOptionsSvcMaj options;
    TypeVersion cible;  // given to the client before the search
    bool autoriseeAttendue;
  };
  const Cas cas[] = {
      // The service's latest version is the own one.
      {"même version", TypeVersion{26, 2}, {osmDerniereVersion}, {}, true},
      // A marked build does not follow a public one, however newer.
      {"version propre marquée", TypeVersion{1, 2, 3, 200}, {osmMajAutomatique}, {1, 3}, false},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    std::unique_ptr<TSimulateur> simulateur = Simulateur(R"({"DerniereVersion": "26.2"})");
    TMonde monde(dossier_.path());
    const ComPtr<IClientSvcMajPrincipal> client = monde.Client(c.propre, {c.options, 0, true});
    ComPtr<IClientBasNiveauSvcMaj> bas;
    client->GetClientBasNiveau(bas);
    ASSERT_TRUE(bas->EstPretAServir());
    client->SetVersionCible(c.cible);
    // Set to the opposite of the expected value first, so the later check proves that the search
    // wrote it: the first row goes from false to true, the second from true to false.
    bas->SetMajProgrammeeAutorisee(!c.autoriseeAttendue);
    EXPECT_FALSE(client->VerifierMaj());
    EXPECT_EQ(monde.Messages(), (std::vector<TMessageVu>{{GenreMessageInformation, DejaDerniere}}));
    EXPECT_EQ(bas->GetMajProgrammeeAutorisee(), c.autoriseeAttendue);
    // Nothing was offered: the next request is the marker, with no availability asked before.
    EXPECT_TRUE(bas->DroitDEcrireDans(u"/repere"_s));
    const std::vector<QJsonObject> lignes = simulateur->Jusqua(u"appel"_s, u"DroitDEcrireDans"_s);
    EXPECT_FALSE(Contient(lignes, u"appel"_s, u"VersionDisponible"_s));
    // The user's search forces the service to ask its server again.
    EXPECT_EQ(Premiere(lignes, u"appel"_s, u"ChercherDerniereVersionEx"_s)
                  .value(u"forcer"_s)
                  .toBool(false),
              c.options.Contains(osmDerniereVersion));
  }
}

TEST_F(ClientSvcMajGraphique, UneSaisieEnCoursEmpecheLInstallation) {
  std::unique_ptr<TSimulateur> simulateur = Simulateur(R"({"DerniereVersion": "26.2"})");
  TMonde monde(dossier_.path());
  const ComPtr<IClientSvcMajPrincipal> client = monde.Client(Propre, AuDemarrage);
  ComPtr<IClientBasNiveauSvcMaj> bas;
  client->GetClientBasNiveau(bas);
  ASSERT_TRUE(bas->EstPretAServir());
  // This test function is set statically and outlives the case, so it is removed right after the
  // call. The result is kept in a local so that the checks come after the removal.
  TSingletonGestionSaisies::SetFonctionTestEnSaisie([] { return true; });
  const bool arrete = client->VerifierMaj();
  TSingletonGestionSaisies::SetFonctionTestEnSaisie(nullptr);
  EXPECT_FALSE(arrete);
  // The single message shows that the refusal comes before the install question, and the lines
  // below show that it comes after the availability request.
  EXPECT_EQ(monde.Messages(),
            (std::vector<TMessageVu>{{GenreMessageInformation, u"Une saisie est en cours."_s}}));
  EXPECT_TRUE(bas->DroitDEcrireDans(u"/repere"_s));
  const std::vector<QJsonObject> lignes = simulateur->Jusqua(u"appel"_s, u"DroitDEcrireDans"_s);
  EXPECT_TRUE(Contient(lignes, u"appel"_s, u"VersionDisponible"_s));
  EXPECT_FALSE(Contient(lignes, u"appel"_s, u"InstallerVersion"_s));
  EXPECT_FALSE(Contient(lignes, u"appel"_s, u"TelechargerVersion"_s));
}

// The service fails the installation with the HTML it received instead of the download. The client
// must show that page in a sizeable dialog with a Fermer button, and must not follow the links
// inside it.
TEST_F(ClientSvcMajGraphique, LaPageDUnProxySAfficheSansRienChargerDeDehors) {
  // A listener named by the page's script and picture: nothing may reach it.
  const TPiege piege;
  const QString adresse = u"http://127.0.0.1:%1/"_s.arg(piege.Port());
  // The page tries three ways out to the listener: an external script, a picture, and an inline
  // script that navigates away. The visible sentence is what the test looks for later.
  const QString page =
      u"<html><head><script src=\""_s + adresse +
      u"s.js\"></script></head><body><p>Accès refusé par le proxy</p><img src=\""_s + adresse +
      u"i.png\"/><script>window.location='"_s + adresse + u"'</script></body></html>"_s;
  // Under "Erreurs" the key is the operation that fails, so the version search and the
  // availability request still succeed and the flow reaches the installation.
  QJsonObject erreur{{u"Classe"_s, u"TSvcMajErreurTypeMimeNonValide"_s},
                     {u"TypeMime"_s, u"text/html"_s},
                     {u"ContenuReponse"_s, page}};
  const QByteArray scenario =
      QJsonDocument(QJsonObject{{u"DerniereVersion"_s, u"26.2"_s},
                                {u"Erreurs"_s, QJsonObject{{u"InstallerVersion"_s, erreur}}}})
          .toJson();
  std::unique_ptr<TSimulateur> simulateur = Simulateur(scenario);
  TMonde monde(dossier_.path());
  const ComPtr<IClientSvcMajPrincipal> client = monde.Client(Propre, AuDemarrage);

  auto vue = std::make_shared<bool>(false);
  QuandBoite<TQvBoiteDeDialogueGenerale>(
      [&](TQvBoiteDeDialogueGenerale *b) {
        EXPECT_EQ(b->GetCaption(), u"Mise à jour impossible"_s);
        EXPECT_EQ(b->GetBorderStyle(), bsSizeable);
        // Goes through the whole range of button kinds, so a button added to this dialog fails the
        // test under its own number.
        for (int k = QvBAucun; k <= QvBInfo; ++k) {
          SCOPED_TRACE(k);
          EXPECT_EQ(b->GetBouton(static_cast<TQvBDBouton>(k)) != nullptr, k == QvBFermer);
        }
        auto *frame = dynamic_cast<TFrameAfficHtml *>(b->GetContenu());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->ExplicationErreurComp->GetCaption(),
                  u"Un proxy empêche la mise à jour automatique d'Velmo de fonctionner "
                  u"correctement."_s);
        EXPECT_EQ(frame->MessageErreurComp->GetCaption(),
                  u"Erreur : Le Type Mime n'est pas valide : text/html"_s);
        // Selecting everything and reading the selection gives the text the viewer laid out, which
        // shows that the page was rendered and not merely stored.
        frame->HTMLViewer->SelectionnerTout();
        EXPECT_TRUE(frame->HTMLViewer->TexteSelection().contains(u"Accès refusé par le proxy"_s));
        Cliquer(b, QvBFermer);
      },
      vue);
  EXPECT_FALSE(client->VerifierMaj());
  EXPECT_TRUE(*vue);
  // The question, then no message: the page said it.
  EXPECT_EQ(monde.Messages(),
            (std::vector<TMessageVu>{{GenreMessageConfirmation, QuestionInstaller}}));
  EXPECT_EQ(BoiteModale<TQvBoiteDeDialogueGenerale>(), nullptr);
  // Checked once the dialog has closed, so attempts made while the page was displayed are already
  // queued on the listener.
  EXPECT_FALSE(piege.Atteint());
}

// Each row makes a different operation of the same search fail, and checks that the error's fields
// end up in the sentence shown: "MoRestants" 4 and "Lecteur" "E:" become "E:" and "(4 Mo
// restants)".
TEST_F(ClientSvcMajGraphique, LesAutresErreursDuServiceSeDisentDansUnMessage) {
  struct Cas {
    const char *operation;
    const char *erreur;
    const char16_t *message;
  };
  const Cas cas[] = {
      {"InstallerVersion", R"({"Classe": "TSvcMajErreurConnecWinHttp", "CodeErreur": 12029})",
       u"Connexion internet impossible. Erreur http 12029."},
      {"NombreAutresClientsDeMemeExecutable",
       R"({"Classe": "TSvcMajErreurPlaceDisqueInsuffisante", "MoRestants": 4, "Lecteur": "E:"})",
       u"Le téléchargement a été annulé. La place disponible sur le lecteur E: est insuffisante "
       u"(4 Mo restants)."},
      {"VersionDisponible",
       R"({"Classe": "TSvcMajErreurVersionInexistante", "NumeroVersion": "26.2"})",
       u"La version 26.2 n'est pas disponible."},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.operation);
    // Pasted as text: the first row gives {"DerniereVersion": "26.2", "Erreurs":
    // {"InstallerVersion": {...}}}, the last two braces closing "Erreurs" and the root.
    const QByteArray scenario = QByteArray(R"({"DerniereVersion": "26.2", "Erreurs": {")") +
                                c.operation + "\": " + c.erreur + "}}";
    std::unique_ptr<TSimulateur> simulateur = Simulateur(scenario);
    TMonde monde(dossier_.path());
    const ComPtr<IClientSvcMajPrincipal> client = monde.Client(Propre, AuDemarrage);
    EXPECT_FALSE(client->VerifierMaj());
    const std::vector<TMessageVu> &vus = monde.Messages();
    ASSERT_FALSE(vus.empty());
    // The last message alone is compared, because an install question may come before it depending
    // on which operation fails.
    EXPECT_EQ(vus.back(), (TMessageVu{GenreMessageInformation, QString::fromUtf16(c.message)}));
  }
}

TEST_F(ClientSvcMajGraphique, LeJournalArriveEnDocumentsEtLExtractionEstRefusee) {
  // A part of two events announcing the next, then a part that is not XML.
  const QByteArray parties[] = {
      "<ROOT><EVENTS><EVENT><DATE>2026-12-01T10:00:00</DATE><STATUT>0</STATUT>"
      "<CATEGORIE>maj</CATEGORIE><MESSAGE>Un</MESSAGE></EVENT><EVENT><DATE>2026-12-01T11:00:00"
      "</DATE><STATUT>2</STATUT><CATEGORIE>maj</CATEGORIE><MESSAGE>Deux</MESSAGE></EVENT>"
      "</EVENTS><JOURNALSUIVANT>true</JOURNALSUIVANT></ROOT>",
      "<ROOT><EVENTS>"};
  QJsonArray fichiers;
  // The position in the array is the part number the client asks for. Each file is closed, and so
  // flushed, at the end of its turn, before the simulator starts.
  for (size_t i = 0; i < std::size(parties); ++i) {
    const QString chemin = dossier_.filePath(u"partie%1.xml"_s.arg(i));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(parties[i]);
    fichiers.append(chemin);
  }
  std::unique_ptr<TSimulateur> simulateur = Simulateur(
      QJsonDocument(QJsonObject{{u"Journal"_s, QJsonObject{{u"Fichiers"_s, fichiers}}}}).toJson());
  TMonde monde(dossier_.path());
  const ComPtr<IClientSvcMajPrincipal> client = monde.Client(Propre, AuDemarrage);
  const QString categories[] = {u"maj"_s};

  const TDomDocument premiere = client->ChargerPartieJournal(categories, 0);
  ASSERT_TRUE(premiere.DocumentElement());
  EXPECT_EQ(premiere.DocumentElement().NodeName(), u"ROOT"_s);
  const std::vector<TDomNode> evenements = premiere.SelectNodes(u"/ROOT/EVENTS/EVENT/MESSAGE"_s);
  ASSERT_EQ(evenements.size(), 2u);
  EXPECT_EQ(evenements[1].Text(), u"Deux"_s);
  EXPECT_EQ(premiere.SelectNode(u"/ROOT/JOURNALSUIVANT"_s).Text(), u"true"_s);
  // Reading stops at the first GetJournal line, which belongs to the call above since no other
  // part has been requested yet.
  const QJsonObject appel = simulateur->Jusqua(u"appel"_s, u"GetJournal"_s).back();
  EXPECT_EQ(appel.value(u"indice"_s).toInt(), 0);
  EXPECT_EQ(appel.value(u"categories"_s).toArray(), QJsonArray{u"maj"_s});
  // A part that is not XML is refused, not shown as an empty log.
  EXPECT_THROW(client->ChargerPartieJournal({}, 1), EDOMParseError);
  // Past the last part the service answers nothing: a document without element.
  EXPECT_FALSE(client->ChargerPartieJournal({}, 2).DocumentElement());

  const TypeChampDescripteur descripteurs[] = {{u"CATEGORIE"_s, u"maj"_s}};
  // The inner handler checks the text, then rethrows so that EXPECT_THROW still sees the
  // exception.
  EXPECT_THROW(
      {
        try {
          client->ExtraireJournal(descripteurs);
        } catch (const Exception &e) {
          EXPECT_EQ(e.Message(), u"Extraction sur ce journal non implémentée"_s);
          throw;
        }
      },
      Exception);
}

// The world is created for its toolkit application, and declared first so that the frame is
// destroyed before it. The "Erreur : " prefix comes from the frame: "panne" goes in and "Erreur :
// panne" is displayed.
TEST_F(ClientSvcMajGraphique, UnePageVideLaisseLaVueBlancheEtLesDeuxLignes) {
  TMonde monde(dossier_.path());
  std::unique_ptr<TFrameAfficHtml> frame(CreerSkinFrame<TFrameAfficHtml>(nullptr));
  EXPECT_EQ(frame->GetWidth(), 520);
  EXPECT_EQ(frame->GetHeight(), 274);
  frame->SetExplication(u"Explication"_s);
  frame->SetMessageErreur(u"panne"_s);
  frame->SetHtml(QString());
  EXPECT_EQ(frame->ExplicationErreurComp->GetCaption(), u"Explication"_s);
  EXPECT_EQ(frame->MessageErreurComp->GetCaption(), u"Erreur : panne"_s);
  frame->HTMLViewer->SelectionnerTout();
  // An empty selection after selecting everything means that the view holds no text at all.
  EXPECT_EQ(frame->HTMLViewer->TexteSelection(), QString());
  EXPECT_FALSE(frame->HTMLViewer->GetEditable());
}

// A long explanation wraps inside the frame, and the page starts under the error line.
TEST_F(ClientSvcMajGraphique, UneLongueExplicationPasseALaLigneEtLaPageResteDessous) {
  TMonde monde(dossier_.path());
  std::unique_ptr<TFrameAfficHtml> frame(CreerSkinFrame<TFrameAfficHtml>(nullptr));
  frame->SetExplication(
      u"Le service de mise à jour n'a pas pu télécharger la nouvelle version : le serveur "
      u"mandataire demande une authentification que le service ne peut pas fournir."_s);
  frame->SetMessageErreur(u"Le Type Mime n'est pas valide : text/html"_s);
  frame->SetHtml(u"<h1>407 Proxy Authentication Required</h1>"_s);
  // Resizing after the texts are set makes the frame lay out again at a known width, on which the
  // checks below rely.
  frame->SetBounds(0, 0, 520, 274);
  const TRect explication = frame->ExplicationErreurComp->GetBoundsRect();
  const TRect erreur = frame->MessageErreurComp->GetBoundsRect();
  EXPECT_LE(explication.Right, frame->GetClientWidth());
  // The short error line serves as the yardstick: a taller explanation must have wrapped.
  EXPECT_GT(explication.Height(), erreur.Height()) << "the explanation went on one line";
  EXPECT_GE(erreur.Top, explication.Bottom);
  EXPECT_GE(frame->HTMLViewer->GetTop(), erreur.Bottom);
  // The viewer takes all the height left under the two texts, down to the bottom edge of the
  // frame.
  EXPECT_EQ(frame->HTMLViewer->GetBoundsRect().Bottom, frame->GetClientHeight());
}

}  // namespace client_svcmaj_graphique
