// The update settings over the graphical update client and the update-service simulator: the
// options shown and written back (the simulator records a change of the service's options), the
// newer-version line, the connection lines, the stopped service started from its link through the
// administration tool, the search's failures, the log's categories, and the launcher's command.
#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>

#include "admin/journal/FrameJournalDesEvenements.h"
#include "admin/maj/ActionMiseAJour.h"
#include "admin/maj/FrameConfigMaj.h"
#include "admin/services/ServiceControlManager.h"
#include "apps/ClientSvcMajLanceur.h"
#include "apps/CommandesLanceur.h"
#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvRadioCheck.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/panneaux/QvCheckBoxGroupBox.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "drawing/QvJeuxCouleurs.h"
#include "launcher/fiches/FicheLanceurDozorevIzaergement.h"
#include "platform/base/Exceptions.h"
#include "platform/crypto/GroupesProcessus.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "tests/admin/BusServicesPrive.h"
#include "tests/platform/vcl/controles/OutilsControles.h"
#include "tests/support/ClientSvcMajInerte.h"
#include "tests/updateclient/graphique/MondeSvcMajGraphique.h"

using namespace Qt::StringLiterals;
using namespace mondesvcmaj;

namespace config_maj_test {

// The version given to each client built here. Target versions are judged against it: 26.2 is
// newer, 25.9 is older, and 26.1 itself calls for no update line.
const TypeVersion Propre{26, 1};

// Clicks the middle of the control, worked out from its size at that moment, so the control must
// already be laid out.
void Cliquer(TControl *AControle) {
  outils::Clic(AControle, TPoint(AControle->GetWidth() / 2, AControle->GetHeight() / 2));
}

// The wait of the service state changes: turns until the change is over, in real time, bounded.
class TAttenteEtat final : public TObjetInterfacable, public IAttente {
  INTERFACES_OBJET(TAttenteEtat, TObjetInterfacable, IAttente);

 public:
  TAttenteEtat() : TObjetInterfacable(true) {}
  void Reveiller() override {}
  void Attendre(const ComPtr<IConditionFinDAttente> &ACondition, Int64) override {
    // At most 6000 turns of 5 ms, about 30 seconds, whatever time the caller asked for. When the
    // bound is reached it returns without an error, so the checks after the wait are what reveal a
    // change that never ended.
    for (int i = 0; i < 6000 && !ACondition->EstAtteinte(false, false); ++i) ::usleep(5000);
  }
  bool EstEnAttente() override { return false; }
  // No window is disabled during the wait, so there is no list to hand back and nothing for
  // ReactiverFenetres to restore.
  std::unique_ptr<TListeFenetres> DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(std::unique_ptr<TListeFenetres>) override {}
};

class ConfigMaj : public ::testing::Test {
 protected:
  // The peer protocol and the update service's interfaces, as the launcher declares them.
  static void SetUpTestSuite() { InscrireClientSvcMajLanceur(); }
  void SetUp() override {
    ASSERT_TRUE(dossier_.isValid());
    // Clears the recorded keys. Ctrl+Maj noted by an earlier test would otherwise give the frame
    // its complete presentation and empty the log's category filter.
    NoterEntree(Qt::NoModifier, Qt::NoButton, QPoint());
    // The machine's own service manager is never asked: without the private bus, none answers.
    sansGestionnaire_.emplace();
  }
  // The scenario is JSON text; the default empty object asks for nothing special. The caller owns
  // the simulator and keeps it alive for as long as its client has to be answered.
  std::unique_ptr<TSimulateur> Simulateur(const QByteArray &AScenario = "{}") {
    return std::make_unique<TSimulateur>(dossier_.filePath(u"scenario.json"_s), AScenario);
  }
  // The frame over the client, initialised, in the test's main form.
  static TFrameConfigMaj *Frame(TMonde &AMonde, const ComPtr<IClientSvcMaj> &AClient) {
    // The main form outlives the frame, so the tests delete the frame themselves, before the
    // client, the world and the simulator go out of scope.
    auto *frame = CreerSkinFrame<TFrameConfigMaj>(AMonde.Fiche());
    frame->SetParent(AMonde.Fiche());
    frame->Initialiser(AClient);
    return frame;
  }
  // Expected texts are built from the name the client itself reports, so they don't depend on how
  // the test application is called.
  static QString NomApplication(const ComPtr<IClientSvcMaj> &AClient) {
    ComPtr<IInformationApplication> information;
    AClient->GetInformationApplication(information);
    return information->GetNomApplication();
  }

  QTemporaryDir dossier_;
  // Optional so that a test which needs a working service manager can drop it first and put its
  // private bus in place.
  std::optional<TBusInjoignable> sansGestionnaire_;
};

// A status line is read whole: as wide as the frame's content, as tall as its text, inside the
// frame.
void VerifierLigneLisible(TFrameConfigMaj *AFrame, TQvLabel *ALigne) {
  SCOPED_TRACE(ALigne->GetCaption().toStdString());
  // Three quarters leaves room for margins: in a frame 400 pixels wide, the line must be at least
  // 300 wide. A label shrunk to a narrow column would fail here.
  EXPECT_GE(ALigne->GetWidth(), AFrame->GetClientWidth() * 3 / 4);
  EXPECT_GE(ALigne->GetHeight(),
            MesurerTexte(ALigne->GetFont(), ALigne->GetCaption(), AFrame->GetCurrentPPI()).cy);
  EXPECT_LE(ALigne->GetTop() + ALigne->GetHeight(), AFrame->GetClientHeight());
}

TEST_F(ConfigMaj, LaPresentationSimpleMontreEtReecritLesOptions) {
  const struct Cas {
    const char *nom;
    TypeOptionsSvcMaj options;
    // Unchecking removes the automatic update alone. Two options leave one bit, 0b010, and three
    // leave two, 0b110, so the fixed-hour choice and the latest-version choice survive being
    // switched off.
    int ecrites;  // the client's options' mask once the fixed-hour box is unchecked
    bool demarrage;
  } cas[] = {
      {"automatic at a fixed hour", {osmMajAutomatique, osmMajHeureFixe}, 0b010, false},
      {"following the latest version",
       {osmMajAutomatique, osmMajHeureFixe, osmDerniereVersion},
       0b110,
       true},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    std::unique_ptr<TSimulateur> simulateur = Simulateur();
    TMonde monde(dossier_.path());
    const ComPtr<IClientSvcMaj> client(monde.Client(Propre, {c.options, 90, false}));
    TFrameConfigMaj *frame = Frame(monde, client);
    EXPECT_FALSE(frame->EstComplet());
    EXPECT_TRUE(frame->PanelMajHeureFixe->GetVisible());
    EXPECT_TRUE(frame->cbMajHeureFixe->GetChecked());
    // The hour is held in minutes since midnight: 90 is one hour and 30 minutes, shown as 01h30.
    EXPECT_EQ(frame->edHeureMaj->GetCaption(), u"01h30"_s);
    EXPECT_TRUE(frame->edHeureMaj->GetEnabled());
    // In the simple presentation one box stands for the mode in force. With a fixed hour it is the
    // one in the hour panel, so the as-soon-as-possible box and the complete presentation's group
    // both stay hidden.
    EXPECT_FALSE(frame->cbMajDesQuePossible->GetVisible());
    EXPECT_FALSE(frame->gbMajAutomatique->GetVisible());
    // The start-up box is offered only in the case that follows the latest version.
    EXPECT_EQ(frame->cbMajDemarrage->GetVisible(), c.demarrage);
    if (c.demarrage) {
      EXPECT_EQ(frame->cbMajDemarrage->GetCaption(),
                u"Mettre à jour à chaque démarrage de "_s + NomApplication(client));
    }

    Cliquer(frame->cbMajHeureFixe);
    EXPECT_FALSE(frame->cbMajHeureFixe->GetChecked());
    EXPECT_FALSE(frame->edHeureMaj->GetEnabled());
    TypeParamClientSvcMajV1 lues;
    client->GetParametres(lues);
    EXPECT_EQ(int(lues.Options.ToMask()), c.ecrites);
    // The client keeps the hour although its field is now disabled; that is how checking the box
    // again can restore 90.
    EXPECT_EQ(lues.HeureMaj, 90);
    // Without the automatic update the service's effective options are none; checking the box
    // again gives them back, at the same hour.
    const auto entendu = [&simulateur] {
      // The last line returned is taken as the most recent change of options. With no such line
      // the pair is (-1, -1), which matches no expected value, so a call that was never made fails
      // the comparison.
      const std::vector<QJsonObject> lignes =
          simulateur->Jusqua(u"appel"_s, u"ChangerOptionsMaj"_s);
      return lignes.empty() ? std::pair(-1, -1)
                            : std::pair(lignes.back().value(u"options"_s).toInt(),
                                        lignes.back().value(u"heure"_s).toInt());
    };
    // The client and the service differ here on purpose: the client still holds its mask and 90,
    // while the service was sent 0 and 0.
    EXPECT_EQ(entendu(), std::pair(0, 0));
    Cliquer(frame->cbMajHeureFixe);
    EXPECT_TRUE(frame->edHeureMaj->GetEnabled());
    EXPECT_EQ(entendu(), std::pair(int(c.options.ToMask()), 90));
    delete frame;
  }
}

TEST_F(ConfigMaj, LaLigneDeVersionNeParaitQuePourUneVersionPlusRecente) {
  std::unique_ptr<TSimulateur> simulateur = Simulateur();
  TMonde monde(dossier_.path());
  const ComPtr<IClientSvcMaj> client(
      monde.Client(Propre, {{osmMajAutomatique, osmDerniereVersion}, 0, false}));
  // Same version, newer version, older version: only the newer one gives a line. The text writes
  // all four parts, so 26.2 appears as 26.2.0.0.
  const struct {
    TypeVersion cible;
    QString ligne;
  } cas[] = {
      {Propre, QString()},
      {TypeVersion{26, 2},
       u"Il existe une mise à jour plus récente : 26.2.0.0, nous vous recommandons de "
       u"l'installer."_s},
      {TypeVersion{25, 9}, QString()},
  };
  for (const auto &c : cas) {
    // The target is set before the frame exists, because the line is checked straight after
    // Initialiser. One client serves all the cases, hence a new frame for each.
    client->SetVersionCible(c.cible);
    TFrameConfigMaj *frame = Frame(monde, client);
    EXPECT_EQ(frame->LabelMeilleureVersion->GetCaption(), c.ligne);
    if (!c.ligne.isEmpty()) VerifierLigneLisible(frame, frame->LabelMeilleureVersion);
    delete frame;
  }
}

TEST_F(ConfigMaj, LaLigneDeConnexionSelonLeService) {
  const QString nom = u"%1"_s;
  // An empty text means the line must be hidden, and the colour is then not compared. In the other
  // cases %1 is replaced by the application's name. The last field is the expected state of both
  // the log and search buttons, which stay enabled without Internet but not without the service.
  const struct Cas {
    const char *nom;
    bool simulateur;
    QByteArray scenario;
    QString texte;
    TColor couleur;
    bool boutons;
  } cas[] = {
      {"connected", true, "{}", QString(), clNone, true},
      {"without Internet", true, R"({"ServiceTelechargementAccessible": false})",
       u"%1 est connecté au service de mise à jour, mais ce dernier ne parvient pas à accéder à "
       u"internet."_s,
       TColor(RGB(255, 165, 0)), true},
      {"no service", false, "{}", u"%1 ne parvient pas à accéder au service de mise à jour."_s,
       clRed, false},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    std::unique_ptr<TSimulateur> simulateur;
    // For the case without a service the pointer stays null and no simulator is started, so the
    // client has nothing to connect to.
    if (c.simulateur) simulateur = Simulateur(c.scenario);
    TMonde monde(dossier_.path());
    const ComPtr<IClientSvcMaj> client(monde.Client(Propre, {{osmMajAutomatique}, 0, false}));
    TFrameConfigMaj *frame = Frame(monde, client);
    const QString texte = c.texte.isEmpty() ? QString() : c.texte.arg(NomApplication(client));
    EXPECT_EQ(frame->LabelConnecte->GetVisible(), !texte.isEmpty());
    if (!texte.isEmpty()) {
      EXPECT_EQ(frame->LabelConnecte->GetCaption(), texte);
      EXPECT_EQ(frame->LabelConnecte->GetFont()->GetColor(), c.couleur);
      VerifierLigneLisible(frame, frame->LabelConnecte);
    }
    // Automatic as soon as possible, simple presentation: the one box says what it turns on.
    EXPECT_TRUE(frame->cbMajDesQuePossible->GetVisible());
    EXPECT_EQ(frame->cbMajDesQuePossible->GetCaption(), u"Activer la mise à jour automatique"_s);
    // Even without a connection no start link appears: the service manager can't be reached in
    // this test, so the service is not known to be stopped.
    EXPECT_FALSE(frame->hlAction->GetVisible());
    EXPECT_EQ(frame->btnJournal->GetEnabled(), c.boutons);
    EXPECT_EQ(frame->btnRechercherMaj->GetEnabled(), c.boutons);
    delete frame;
  }
}

TEST_F(ConfigMaj, UnServiceArreteSeDemarreDepuisLeLien) {
  // The unreachable bus must go before the private one is created, since this test needs a manager
  // that answers.
  sansGestionnaire_.reset();
  TBusServicesPrive bus;
  ASSERT_TRUE(bus.EstPret());
  ASSERT_TRUE(TServiceControlManager::InstallerServiceNT(
      QString::fromUtf16(NomServiceMaj), u"Mise à jour"_s, u"Le service de mise à jour"_s,
      QStringLiteral(VELMO_SERVICE_ESSAI), u"pret"_s, QString(), QString(), {}, true, false));
  // The simulator is there before the click, yet the frame announces a stopped service: the state
  // given by the service manager counts, not only the connection.
  std::unique_ptr<TSimulateur> simulateur = Simulateur();
  TMonde monde(dossier_.path());
  TRemplacementProcessusEleve eleve(true);
  auto &d = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  // The registered wait is removed before this one is added, so the frame's wait for the state
  // change finds TAttenteEtat and really sleeps between its looks at the condition.
  d.SupprimerExtension(IAttente::IID);
  d.Ajouter(CreerInterface<IAttente, TAttenteEtat>());
  const ComPtr<IClientSvcMaj> client(monde.Client(Propre, {{osmMajAutomatique}, 0, false}));
  TFrameConfigMaj *frame = Frame(monde, client);
  EXPECT_EQ(frame->LabelConnecte->GetCaption(), u"Le service de mise à jour est arrêté."_s);
  EXPECT_EQ(frame->LabelConnecte->GetFont()->GetColor(), clRed);
  VerifierLigneLisible(frame, frame->LabelConnecte);
  ASSERT_TRUE(frame->hlAction->GetVisible());
  EXPECT_EQ(frame->hlAction->GetCaption(), u"Démarrer le service de mise à jour"_s);

  // The click returns once the start has been waited for, so the state, the bus journal and the
  // frame are read directly afterwards.
  Cliquer(frame->hlAction);
  TypeInfosServiceNT service;
  ASSERT_TRUE(
      TServiceControlManager::GetInfosServiceNT(QString::fromUtf16(NomServiceMaj), service));
  EXPECT_EQ(service.Etat, 4u);
  EXPECT_TRUE(bus.Journal().join(u'|').contains(u"StartUnit"_s))
      << bus.Journal().join(u'|').toStdString();
  // Initialised again: the service runs and the client is connected (no line in the simple
  // presentation).
  EXPECT_FALSE(frame->hlAction->GetVisible());
  EXPECT_FALSE(frame->LabelConnecte->GetVisible());
  delete frame;
  // The wait and the service are removed only after the frame is gone, and while the private bus
  // still lives to take the removal.
  d.SupprimerExtension(IAttente::IID);
  TServiceControlManager::DesinstallerServiceNT(QString::fromUtf16(NomServiceMaj));
}

// A client that fails its search as asked, and records the log's categories.
class TClientEchec final : public TClientSvcMajInerte {
 public:
  // Ready and with its download service reachable, the client looks connected, so the search
  // itself is the only thing that fails.
  bool EstPretAServir() override { return true; }
  bool ServiceTelechargementAccessible() override { return true; }
  bool VerifierMaj() override {
    // An empty function is skipped, since calling it would throw. The search then simply returns
    // false, which is the case without a message.
    if (echec) echec();
    return false;
  }
  TDomDocument ChargerPartieJournal(std::span<const QString> ACategories, int32_t) override {
    // The strings are copied because the span only views the caller's storage, while the test
    // reads them after the call has ended.
    categories.assign(ACategories.begin(), ACategories.end());
    return TDomDocument::ChargerXml(u"<ROOT><EVENTS/></ROOT>"_s);
  }
  std::function<void()> echec;
  std::vector<QString> categories;
};

TEST_F(ConfigMaj, LesEchecsDeLaRechercheEtLesCategoriesDuJournal) {
  TMonde monde(dossier_.path());
  // The raw pointer gives access to the test's own fields, which the interface lacks. It stays
  // valid as long as the client pointer below holds the object.
  auto *objet = Creer<TClientEchec>();
  const ComPtr<IClientSvcMaj> client(static_cast<IClientSvcMaj *>(objet));
  TFrameConfigMaj *frame = Frame(monde, client);
  // A search that finds nothing and one ended by Abort are both silent; an ordinary Exception
  // gives one error message carrying its text.
  const struct {
    std::function<void()> echec;
    std::vector<TMessageVu> messages;
  } cas[] = {
      {nullptr, {}},
      {[] { Abort(); }, {}},
      {[] { throw Exception(u"Service injoignable"_s); },
       {{GenreMessageErreur, u"Service injoignable"_s}}},
  };
  for (const auto &c : cas) {
    // Forgets the previous case's messages, so each comparison covers a single click.
    monde.OublierMessages();
    objet->echec = c.echec;
    frame->BtnRechercherMajClick();
    EXPECT_EQ(monde.Messages(), c.messages);
  }
  objet->echec = [] { throw 7; };
  EXPECT_THROW(frame->BtnRechercherMajClick(), int) << "what is not an exception goes on";

  // Only Ctrl and Maj together lift the filter and ask for the whole log, as an empty list of
  // categories. Ctrl alone still asks for HIST.
  const struct {
    Qt::KeyboardModifiers touches;
    std::vector<QString> categories;
  } journaux[] = {{Qt::NoModifier, {u"HIST"_s}},
                  {Qt::ControlModifier | Qt::ShiftModifier, {}},
                  {Qt::ControlModifier, {u"HIST"_s}}};
  for (const auto &j : journaux) {
    auto vue = std::make_shared<bool>(false);
    // The log opens in a modal box, which would hold the test until closed. The handler ends it
    // with a result, and the shared flag proves that the box did appear.
    QuandBoite<TFicheModaleJournalEvenements>(
        [](TFicheModaleJournalEvenements *AFiche) { AFiche->SetModalResult(1); }, vue);
    NoterEntree(j.touches, Qt::NoButton, QPoint());
    // A marker no case expects. With Ctrl+Maj the expected list is empty, and without the marker
    // an unmade call would look the same as a call with no category.
    objet->categories = {u"rien"_s};
    frame->BtnJournalClick();
    NoterEntree(Qt::NoModifier, Qt::NoButton, QPoint());
    EXPECT_TRUE(*vue);
    EXPECT_EQ(objet->categories, j.categories) << int(j.touches);
  }
  delete frame;
}

TEST_F(ConfigMaj, CtrlMajALaCreationDonneLaPresentationComplete) {
  std::unique_ptr<TSimulateur> simulateur = Simulateur();
  TMonde monde(dossier_.path());
  const ComPtr<IClientSvcMaj> client(
      monde.Client(Propre, {{osmMajAutomatique, osmMajHeureFixe}, 600, true}));
  // The keys are noted just before the frame is created and released just after, so they decide
  // its presentation without touching the later steps.
  NoterEntree(Qt::ControlModifier | Qt::ShiftModifier, Qt::NoButton, QPoint());
  TFrameConfigMaj *frame = Frame(monde, client);
  NoterEntree(Qt::NoModifier, Qt::NoButton, QPoint());
  ASSERT_TRUE(frame->EstComplet());
  EXPECT_TRUE(frame->gbMajAutomatique->GetVisible());
  EXPECT_FALSE(frame->PanelMajHeureFixe->GetVisible());
  EXPECT_TRUE(frame->rbMajHeureFixe->GetChecked());
  EXPECT_TRUE(frame->edHeureMaj->GetEnabled());
  // The complete presentation says in green that the connection works, where the simple one hides
  // the line.
  EXPECT_EQ(frame->LabelConnecte->GetCaption(),
            u"%1 est connecté au service de mise à jour."_s.arg(NomApplication(client)));
  EXPECT_EQ(frame->LabelConnecte->GetFont()->GetColor(), clGreen);
  // Unchecking the group disables both choices and the hour, and writes the mode off.
  frame->gbMajAutomatique->SetCBChecked(false);
  frame->OptionModifiee();
  EXPECT_FALSE(frame->rbMajHeureFixe->GetEnabled());
  EXPECT_FALSE(frame->rbMajDesQuePossible->GetEnabled());
  EXPECT_FALSE(frame->edHeureMaj->GetEnabled());
  TypeParamClientSvcMajV1 lues;
  client->GetParametres(lues);
  // Only the automatic option is gone. The fixed-hour choice, the hour 600 (10h00) and the last
  // field are written back unchanged.
  EXPECT_EQ(lues, (TypeParamClientSvcMajV1{{osmMajHeureFixe}, 600, true}));
  delete frame;
}

TEST_F(ConfigMaj, LeLanceurOuvreLeDialogueSurLeClientEnregistre) {
  std::unique_ptr<TSimulateur> simulateur = Simulateur();
  TMonde monde(dossier_.path());
  const ComPtr<IClientSvcMaj> client(monde.Client(Propre, {{osmMajAutomatique}, 0, false}));
  auto &d = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  // The launcher's command is given no client: the dialog has to find this one in the extension
  // dictionary, so it is registered before the click.
  d.Ajouter<IClientSvcMaj>(client);
  InscrireCommandesLanceur();
  TFicheLanceurDozorevIzaergementQo fiche(nullptr);
  auto vue = std::make_shared<bool>(false);
  QString titre;
  bool cadre = false;
  // The handler writes to locals by reference. This is sound because the modal box opens and
  // closes inside Click, while they are still alive.
  QuandBoite<TQvBoiteDeDialogueGenerale>(
      [&](TQvBoiteDeDialogueGenerale *ABoite) {
        titre = ABoite->GetCaption();
        cadre = dynamic_cast<TFrameConfigMaj *>(ABoite->GetContenu()) != nullptr;
        ABoite->SetModalResult(1);
      },
      vue);
  EXPECT_EQ(fiche.CmdMiseAJour->GetCaption(), u"Mise à jour ..."_s);
  fiche.CmdMiseAJour->Click();
  EXPECT_TRUE(*vue);
  EXPECT_EQ(titre, u"Mise à jour"_s);
  EXPECT_TRUE(cadre);
  // The command list and the dictionary are shared by the whole process. Both are cleared so that
  // later tests don't meet this test's commands, or a client whose simulator is gone.
  TFicheLanceurDozorevIzaergement::CommandesExternes() = {};
  d.SupprimerExtension(IClientSvcMaj::IID);
}

// A form at a monitor's DPI, as the toolkit brings the dialog there when it shows.
class TFicheADpi : public TQvSkinForm {
 public:
  using TQvSkinForm::TQvSkinForm;
  using TWinControl::AdopterDpi;
};

// Laid out at 96 DPI and then scaled to its monitor's, the frame still holds its rows one under
// the other inside it: no scroll bar appears for a wrapped line a pixel taller than at 96 DPI,
// and the rows keep their gaps at that DPI.
TEST_F(ConfigMaj, AUnAutreDpiLesLignesTiennentDansLeCadreSansBarre) {
  std::unique_ptr<TSimulateur> simulateur = Simulateur();
  TMonde monde(dossier_.path());
  const ComPtr<IClientSvcMaj> client(
      monde.Client(Propre, {{osmMajAutomatique, osmDerniereVersion}, 0, false}));
  // A newer target makes the version line visible, and following the latest version brings the
  // start-up box, so more rows have to fit.
  client->SetVersionCible(TypeVersion{26, 2});
  for (const int dpi : {144, 192}) {
    SCOPED_TRACE(dpi);
    TFicheADpi fiche(nullptr);
    fiche.SetBounds(10, 10, 600, 400);
    // The form owns this frame and is local to the loop, so it destroys the frame at the end of
    // each turn; no delete is needed.
    auto *frame = CreerSkinFrame<TFrameConfigMaj>(&fiche);
    frame->SetParent(&fiche);
    frame->Initialiser(client);
    ASSERT_TRUE(frame->LabelMeilleureVersion->GetVisible());
    // Scaling comes after Initialiser on purpose: the rows are already laid out at 96 DPI and must
    // be placed again for the new one.
    fiche.AdopterDpi(dpi);
    ASSERT_EQ(frame->GetCurrentPPI(), dpi);
    EXPECT_FALSE(frame->GetVertScrollBar().IsScrollBarVisible());
    EXPECT_FALSE(frame->GetHorzScrollBar().IsScrollBarVisible());
    int bas = 0;
    // Listed from top to bottom. The variable bas holds the bottom of the last visible row; a
    // hidden row is skipped without moving it, so its neighbours are compared with each other.
    for (TControl *c : std::vector<TControl *>{frame->LabelConnecte, frame->cbMajDesQuePossible,
                                               frame->PanelMajHeureFixe, frame->cbMajDemarrage,
                                               frame->PanelBoutons, frame->LabelMeilleureVersion}) {
      if (!c->GetVisible()) continue;
      SCOPED_TRACE(c->GetName().toStdString());
      // The gap is 4 pixels at 96 DPI, scaled, less one for rounding: at least 5 at 144 DPI (6 -
      // 1) and 7 at 192 (8 - 1). The first visible row must keep it from the top of the frame.
      EXPECT_GE(c->GetTop(), bas + MulDiv(4, dpi, 96) - 1);
      bas = c->GetTop() + c->GetHeight();
      EXPECT_LE(c->GetLeft() + c->GetWidth(), frame->GetClientWidth());
    }
    EXPECT_LE(bas, frame->GetClientHeight());
  }
}

}  // namespace config_maj_test
