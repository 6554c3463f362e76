// What stands between a feature and the mail and HTTP services: ready sending parameters (the
// editor offered for incomplete parameters or failed tokens, the refusal shown with the refresh
// service's reason, EAbort with the reason), the editor's options and the missing editor; and
// the Internet check against loopback test addresses, the advice dialog and its link that opens
// the HTTP configuration dialog (a test sessions class that sets tinyproxy as the proxy).
#include <gtest/gtest.h>

#include <QTimer>

#include "controls/html/QvHTMLViewer.h"
#include "core/objets/AttenteBloquante.h"
#include "mail/parametres/DemandeParametresInternet.h"
#include "mail/parametres/TesterAccesInternet.h"
#include "network/confighttp/Type_ConfigClientsHttp.h"
#include "network/sessionshttp/I_SessionsClientsHttpAppGraphique.h"
#include "platform/base/Exceptions.h"
#include "platform/vcl/controles/Ecran.h"
#include "tests/mail/BancCourrierAssistance.h"
#include "tests/network/sessionshttp/BancSessions.h"
#include "tests/support/http/ServeursTest.h"

namespace testdemandeparametresinternet {

using namespace Qt::StringLiterals;
using namespace banccourrierassistance;

// Serves both as the complete starting state and as what the test editor fills in, so a store that
// began incomplete can end up complete after an edit.
TypeParametresSmtp Complets() {
  return ParametresSmtpEssai(u"smtp.ecole.test"_s, 25);
}

// A store whose parameters, refresh answer and editor the test sets; it counts what it is asked.
class TStockageEssai final : public TObjetInterfacable, public IStockageParametresInternet {
  INTERFACES_OBJET(TStockageEssai, TObjetInterfacable, IStockageParametresInternet);

 public:
  TStockageEssai() : TObjetInterfacable(true) {}
  // Leaves the method unset and only counts the call, which is enough to tell whether the request
  // got past the checks.
  void CreerMethodeEnvoi(TypeParametresEmail &) override { ++creations; }
  // Hands out a copy, so the caller can change the stored parameters only through
  // SetParametresSmtp, where the write is counted.
  void GetParametresSmtp(TypeParametresSmtp &A) override { A = parametres.Dupliquer(); }
  void SetParametresSmtp(const TypeParametresSmtp &A) override {
    parametres = A.Dupliquer();
    ++ecritures;
  }
  void GetInfoExpediteur(TypeInfoExpediteurSmtp &) override {}
  void GetComptesExpediteur(TypeComptesExpediteur &) override {}
  void SetComptesExpediteur(const TypeComptesExpediteur &) override {}
  void GetConfigSmtp(TypeConfigSmtp &) override {}
  void SetConfigSmtp(const TypeConfigSmtp &) override {}
  int32_t GetCompteurConfigSmtp() override { return 0; }
  // Gives the same maj value as MettreAJourJetonsOAuth, so the outcome a row sets is the same
  // whichever of the two is asked.
  Byte GetResultatMajJetonsOAuth() override { return maj; }
  void SetStrategieComptes(const ComPtr<IStrategieComptesExpediteur> &) override {}
  void SetStrategieConfigSmtp(const ComPtr<IStrategieConfigSmtp> &) override {}
  Byte GetOptions() override { return options; }
  void SetNotifieurChangement(const ComPtr<INotifieurChangementPU> &) override {}
  ComPtr<IGestionnaireMethodeEnvoiEMail> GetGestionnaireMethodeEnvoi() override { return {}; }
  void SetGestionnaireMethodeEnvoi(const ComPtr<IGestionnaireMethodeEnvoiEMail> &) override {}
  ComPtr<IEditeurParametresEMails> GetEditeurParametres() override { return editeur; }
  void SetEditeurParametres(const ComPtr<IEditeurParametresEMails> &A) override { editeur = A; }
  ComPtr<IInfoCreationComptePartage> GetInfoCreationComptePartage() override { return {}; }
  void SetInfoCreationComptePartage(const ComPtr<IInfoCreationComptePartage> &) override {}
  // Answers at once from maj without going to the refresh service; the wait flag is kept so that
  // the test can check it.
  Byte MettreAJourJetonsOAuth(bool AAttendre) override {
    attenteDemandee = AAttendre;
    return maj;
  }

  TypeParametresSmtp parametres;
  Byte maj = MajJetonsUtilisables;
  Byte options = 0;
  // Null by default, which is the case of a program with no editor attached.
  ComPtr<IEditeurParametresEMails> editeur;
  int creations = 0, ecritures = 0;
  bool attenteDemandee = false;
};

// Completes the parameters whatever the answer, then returns the answer fixed at construction. A
// cancelled edit therefore still leaves changed parameters in the caller's hands, and the store
// must not receive them.
class TEditeurEssai final : public TObjetInterfacable, public IEditeurParametresEMails {
  INTERFACES_OBJET(TEditeurEssai, TObjetInterfacable, IEditeurParametresEMails);

 public:
  explicit TEditeurEssai(bool AConfirme) : TObjetInterfacable(true), confirme(AConfirme) {}
  bool EditerParametres(TypeParametresSmtp &AParametres,
                        const ComPtr<IGestionnaireMethodeEnvoiEMail> &,
                        const ComPtr<IInfoCreationComptePartage> &, TCustomTraceur *,
                        Byte AOptions) override {
    options << AOptions;
    AParametres = Complets();
    return confirme;
  }
  bool confirme;
  // One entry per opening: the size gives the number of times the editor was shown, and the values
  // give the options it received.
  QList<Byte> options;
};

// The refresh service, for its reason only.
class TActualisationEssai final : public TObjetInterfacable,
                                  public IServiceVelmoActualisationJetonsOAuthSmtp {
  INTERFACES_OBJET(TActualisationEssai, TObjetInterfacable,
                   IServiceVelmoActualisationJetonsOAuthSmtp);

 public:
  TActualisationEssai() : TObjetInterfacable(true) {}
  bool GetActif() override { return false; }
  void SetActif(bool) override {}
  bool Traiter() override { return true; }
  bool TryEntrer() override { return true; }
  void Sortir() override {}
  Byte MettreAJourJetons(const ComPtr<IStockageParametresInternet> &,
                         const ComPtr<ISessionsClientsHttp> &) override {
    // This result does not drive the rows below: the test store answers from its own maj and never
    // calls this method.
    return MajJetonsImpossible;
  }
  void Arreter() override {}
  // Reappears as the second line of the message expected in the refused refresh row.
  QString GetMotifRefus() override { return u"invalid_grant: jeton révoqué"_s; }
};

// Each row combines the state of the parameters, the refresh result and the editor, then checks
// the abort text, the messages, the number of openings and what was written. A refresh still in
// progress counts as usable: no editor, no message, no abort.
TEST(ObtenirParametresEmail, LEditeurNeSOuvreQuAvecUnMotifEtLAbandonPorteCeMotif) {
  TBancCourrier banc;
  const QString incomplets = u"Les paramètres d'envoi des e-mails sont incomplets."_s;
  const QString echec = u"L'actualisation des jetons OAuth pour l'envoi des e-mails a échoué."_s;
  struct TCas {
    const char *nom;
    bool complets;
    Byte maj;
    int editeur;  // -1 none attached, 0 cancels, 1 confirms
    // Empty when ObtenirParametresEmail must return normally, otherwise the exact text of the
    // EAbort.
    QString abandon;
    // Can differ from the abort text: the refused refresh shows the failure, CRLF and the
    // service's reason, while its EAbort carries the failure sentence alone. Incomplete parameters
    // with a cancelled editor show no message at all.
    QStringList messages;
    int editions;
  };
  const std::vector<TCas> cas = {
      {"complets", true, MajJetonsUtilisables, 0, {}, {}, 0},
      {"actualisation en cours", true, MajJetonsEnCours, 0, {}, {}, 0},
      {"actualisation refusée, éditeur annulé",
       true,
       MajJetonsImpossible,
       0,
       echec,
       {echec + u"\r\ninvalid_grant: jeton révoqué"_s},
       1},
      {"incomplets, éditeur annulé", false, MajJetonsUtilisables, 0, incomplets, {}, 1},
      {"incomplets, éditeur confirmé", false, MajJetonsUtilisables, 1, {}, {}, 1},
      {"incomplets, aucun éditeur",
       false,
       MajJetonsUtilisables,
       -1,
       incomplets,
       {u"Les paramètres d'envoi des e-mails ne peuvent pas être modifiés dans ce programme. "
        u"Demandez à votre administrateur de les renseigner, puis recommencez l'envoi."_s},
       0},
  };
  // Registered for the whole loop, because the service holds no state that changes from row to
  // row.
  TServiceInstalle<IServiceVelmoActualisationJetonsOAuthSmtp> actualisation(
      CreerInterface<IServiceVelmoActualisationJetonsOAuthSmtp, TActualisationEssai>());
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    // A new store per row starts the counters at zero and the editor at null.
    ComPtr<TStockageEssai> stockage(Creer<TStockageEssai>());
    // A default-constructed value is what the incomplete rows rely on.
    stockage->parametres = c.complets ? Complets() : TypeParametresSmtp();
    stockage->maj = c.maj;
    stockage->options = OptionStockageMessagerieDialogue;
    ComPtr<TEditeurEssai> editeur;
    // With -1 the store keeps its null editor; 0 and 1 both attach one and differ only in its
    // answer.
    if (c.editeur >= 0) {
      // The typed pointer is kept beside the interface given to the store, so that the recorded
      // options can be read after the call.
      editeur = Creer<TEditeurEssai>(c.editeur == 1);
      stockage->editeur = ComPtr<IEditeurParametresEMails>(editeur.get());
    }
    TServiceInstalle<IStockageParametresInternet> installe(
        ComPtr<IStockageParametresInternet>(stockage.get()));
    // The bench is shared by all the rows, so messages from the previous one must be removed
    // before the comparison.
    banc.messages->Messages.clear();
    QString abandon;
    try {
      // Takes no argument: it finds the store through the service registered just above, so that
      // registration has to come first.
      ObtenirParametresEmail();
    } catch (const EAbort &e) {
      // Without an exception the text stays empty, which is what the successful rows expect.
      abandon = e.Message();
    }
    EXPECT_EQ(abandon, c.abandon);
    EXPECT_EQ(banc.messages->Textes(), c.messages);
    EXPECT_EQ(editeur ? editeur->options.size() : 0, c.editions);
    if (editeur) {
      // 1 is the store's dialogue option alone; 2, the hiding request tested below, must not be
      // added on this path.
      for (Byte o : editeur->options) EXPECT_EQ(o, 1);
    }
    // Stored only when confirmed; built only when nothing aborted.
    EXPECT_EQ(stockage->ecritures, c.editeur == 1 ? 1 : 0);
    // A confirmed edit counts as success: the row goes on to build the sending method just as
    // complete parameters do.
    EXPECT_EQ(stockage->creations, c.abandon.isEmpty() ? 1 : 0);
    // Complete parameters must go through a refresh that waits for its result. The incomplete rows
    // leave open whether a refresh is asked for.
    if (c.complets) {
      EXPECT_TRUE(stockage->attenteDemandee);
    }
  }
}

// Calls the editing step directly, without the readiness checks, to see how the caller's request
// and the store's options combine into one byte.
TEST(EditerParametres, LesOptionsDeLEditeurSuiventLaDemandeEtLeStockage) {
  TBancCourrier banc;
  struct TCas {
    bool masquer;
    Byte optionsStockage;
    Byte attendu;
  };
  // Hiding contributes 2 and the store's dialogue option contributes 1. The last row shows that
  // the store's byte is translated and not passed through: 6 with hiding gives 3, neither 6 nor 7.
  for (const TCas &c : std::vector<TCas>{{false, 0, 0},
                                         {true, 0, 2},
                                         {false, OptionStockageMessagerieDialogue, 1},
                                         {true, Byte(6), 3}}) {
    ComPtr<TStockageEssai> stockage(Creer<TStockageEssai>());
    stockage->options = c.optionsStockage;
    ComPtr<TEditeurEssai> editeur(Creer<TEditeurEssai>(true));
    stockage->editeur = ComPtr<IEditeurParametresEMails>(editeur.get());
    EXPECT_TRUE(TDemandeParametresInternet::EditerParametres(
        ComPtr<IStockageParametresInternet>(stockage.get()), c.masquer, nullptr));
    // Stops the test here if the editor was not opened exactly once, since the next line reads the
    // first entry.
    ASSERT_EQ(editeur->options.size(), 1);
    EXPECT_EQ(editeur->options[0], c.attendu);
    // The store began with default parameters, so they are complete only if the confirmed edit was
    // written back.
    EXPECT_FALSE(stockage->parametres.ParametresIncomplets());
  }
}

// ---- Internet check ---------------------------------------------------------------------------

// Sessions whose configuration dialog sets the proxy the test gives.
class TSessionsGraphiques final : public bancsessions::TSessionsAvecUtilisateur,
                                  public ISessionsClientsHttpAppGraphique {
  INTERFACES_OBJET(TSessionsGraphiques, bancsessions::TSessionsAvecUtilisateur,
                   ISessionsClientsHttpAppGraphique);

 public:
  using TSessionsAvecUtilisateur::TSessionsAvecUtilisateur;
  void AfficherConfigClientsHttp(TCustomForm *, const ComPtr<IAttente> &, bool) override {
    ++dialogues;
    // Both schemes are changed, replacing the two closed proxies set by ProxyFerme, so that the
    // next attempt can get through.
    SetProxyHttpVelmo(proxy);
    SetProxyHttpsVelmo(proxy);
  }
  QString proxy;
  int dialogues = 0;
};

// Holds a loopback server, the address list that points to it and the sessions under test. Tests
// choose the proxy, arm a step for the dialog if one is expected, then call Tester, which blocks
// until the check is over.
class AccesInternet : public ::testing::Test {
 protected:
  AccesInternet() {
    http.Http().Get("/texte", [](const auto &, auto &res) { res.set_content("ok", "text/plain"); });
    // The server has to be started before its port is read for the address below.
    http.Demarrer();
    adresses = std::make_unique<bancsessions::TAdressesTest>(
        QStringList{u"http://127.0.0.1:%1/texte"_s.arg(http.Port())});
    sessions = Creer<TSessionsGraphiques>(
        CreerInterface<IInformationApplication, bancsessions::TInformationTest>(),
        CreerInterface<IDossierSpecial, bancsessions::TDossiersTest>(
            bancsessions::NouveauDossierCommun()),
        false);
  }
  // A proxy that refuses every connection: nothing is reached until the dialog changes it.
  void ProxyFerme() {
    sessions->SetGenreConfigProxy(gcpConfigVelmo);
    // A port with nothing listening, so connections are refused at once instead of waiting for a
    // timeout.
    const QString ferme = u"127.0.0.1:%1"_s.arg(testhttp::PortLibre());
    sessions->SetProxyHttpVelmo(ferme);
    sessions->SetProxyHttpsVelmo(ferme);
  }
  // Runs AEtape on the advice dialog once it shows; false when it never did.
  void SurDialogue(std::function<void(TQvInformationProblemeInternet &)> AEtape) {
    // Must be armed before the check starts: the modal dialog blocks the caller, and only a timer
    // served by the event loop can act on it meanwhile.
    auto *minuterie = new QTimer(qApp);
    QObject::connect(minuterie, &QTimer::timeout, [this, minuterie, AEtape] {
      for (int i = 0; i < Screen().GetFormCount(); ++i)
        if (auto *d = dynamic_cast<TQvInformationProblemeInternet *>(Screen().GetForms(i))) {
          // A form can exist before it is shown; it is left for a later tick.
          if (!d->GetVisible()) continue;
          // Stopped before the step runs, since a step that enters another event loop would
          // otherwise let a new tick run it a second time.
          minuterie->stop();
          // Deletion is deferred because this code is running inside the timer's own signal.
          minuterie->deleteLater();
          dialogueVu = true;
          AEtape(*d);
          return;
        }
    });
    minuterie->start(10);
  }
  bool Tester(bool AAfficherSucces, int *ANotifications = nullptr) {
    return TesterAccesInternet(
        ComPtr<ISessionsClientsHttp>(sessions.get()), NouvelleAttenteBloquante(), ExigenceAccesHttp,
        [ANotifications] {
          if (ANotifications) ++*ANotifications;
        },
        AAfficherSucces);
  }

  // Declared first because the next member is initialised from it. Members are destroyed in
  // reverse order, so the sessions and the addresses go before the server they use.
  TBancCourrier banc;
  TServiceInstalle<IInformationApplication> information{banc.Information()};
  testhttp::TServeurTest http;
  std::unique_ptr<bancsessions::TAdressesTest> adresses;
  ComPtr<TSessionsGraphiques> sessions;
  bool dialogueVu = false;
};

TEST_F(AccesInternet, DesAdressesJoignablesDonnentVraiEtLeMessageSurDemande) {
  int notifications = 0;
  EXPECT_TRUE(Tester(false, &notifications));
  EXPECT_TRUE(banc.messages->Textes().isEmpty());
  EXPECT_TRUE(Tester(true, &notifications));
  // The registered application information names the program.
  EXPECT_EQ(banc.messages->Textes(), QStringList{u"Kalda Ecole parvient à accéder à internet."_s});
  // One notification per successful check, whether or not the success message was asked for.
  EXPECT_EQ(notifications, 2);
  EXPECT_FALSE(dialogueVu);
}

TEST_F(AccesInternet, FermerLeDialogueSansLeLienDonneFauxEtNOuvreRien) {
  ProxyFerme();
  int notifications = 0;
  // Closes the dialog as a cancel, without touching the link.
  SurDialogue([](TQvInformationProblemeInternet &d) { d.SetModalResult(mrCancel); });
  EXPECT_FALSE(Tester(true, &notifications));
  EXPECT_TRUE(dialogueVu);
  EXPECT_EQ(sessions->dialogues, 0);
  // A failed check notifies nobody, even with the success message requested.
  EXPECT_EQ(notifications, 0);
}

TEST_F(AccesInternet, LeLienOuvreLaConfigurationEtLeProxyDonneVrai) {
  ProxyFerme();
  testhttp::TTinyproxy tinyproxy{QString(), QString()};
  ASSERT_NE(tinyproxy.Port(), 0);
  sessions->proxy = tinyproxy.Adresse();
  int notifications = 0;
  // Starts true, so finding it false afterwards proves that the handler cleared it.
  bool suivi = true;
  SurDialogue([&suivi](TQvInformationProblemeInternet &d) {
    EXPECT_LE(d.GetVisionneuse()->GetLargeurMax(), 550);
    EXPECT_TRUE(d.GetVisionneuse()->GetHTMLString().contains(u"Configuration HTTP"_s));
    // Calls the handler directly in place of a click. The step does not close the dialog itself,
    // so the check can finish only if handling the link ends it.
    d.GetVisionneuse()->OnBeforeBrowse(d.GetVisionneuse(), nullptr, suivi);
  });
  EXPECT_TRUE(Tester(false, &notifications));
  EXPECT_TRUE(dialogueVu);
  EXPECT_FALSE(suivi);  // the link itself is not followed
  EXPECT_EQ(sessions->dialogues, 1);
  // The first failed attempt is not counted: the single notification belongs to the success
  // reached through the new proxy.
  EXPECT_EQ(notifications, 1);
}

// Uses the base sessions class, which lacks ISessionsClientsHttpAppGraphique, so the link has no
// configuration dialog to open and a message takes its place.
TEST_F(AccesInternet, SansDialogueDeConfigurationLeLienLeDitEtLaReponseResteFausse) {
  ComPtr<bancsessions::TSessionsAvecUtilisateur> simples(
      Creer<bancsessions::TSessionsAvecUtilisateur>(
          CreerInterface<IInformationApplication, bancsessions::TInformationTest>(),
          CreerInterface<IDossierSpecial, bancsessions::TDossiersTest>(
              bancsessions::NouveauDossierCommun()),
          false));
  simples->SetGenreConfigProxy(gcpConfigVelmo);
  // The HTTP proxy is enough here, as the only test address uses plain http.
  simples->SetProxyHttpVelmo(u"127.0.0.1:%1"_s.arg(testhttp::PortLibre()));
  SurDialogue([](TQvInformationProblemeInternet &d) {
    bool suivi = true;
    d.GetVisionneuse()->OnBeforeBrowse(d.GetVisionneuse(), nullptr, suivi);
  });
  // An empty notification function is passed, which the failing path must accept.
  EXPECT_FALSE(TesterAccesInternet(ComPtr<ISessionsClientsHttp>(simples.get()),
                                   NouvelleAttenteBloquante(), ExigenceAccesHttp, {}, false));
  EXPECT_TRUE(dialogueVu);
  EXPECT_EQ(
      banc.messages->Textes(),
      QStringList{u"Les sessions HTTP de ce programme n'ont pas de dialogue de configuration."_s});
}

}  // namespace testdemandeparametresinternet
