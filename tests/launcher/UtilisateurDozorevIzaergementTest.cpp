// The console users against the hosting simulator, with a manual clock that a helper thread moves
// to the next armed poll from inside the waits: the hosting manager's invoice mail, certificate and
// console; the administrator's temporary password, rules, activation-code mail and new password;
// the certificate's minute, the cancel, the faults; the simulation options; the double opening;
// the window closed during the wait; a missing service address.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include "core/application/AttenteApplicationVcl.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/systeme/ImplInformationApplication.h"
#include "launcher/application/OptionsDozorevIzaergement.h"
#include "launcher/application/ProgressionLanceur.h"
#include "launcher/certificat/GestionnaireCertificat.h"
#include "launcher/soap/DeploiementHebergement.h"
#include "launcher/soap/ExceptionAvecTitre.h"
#include "launcher/utilisateurs/ActionDifferee.h"
#include "launcher/utilisateurs/ImplAdministrateurQo.h"
#include "launcher/utilisateurs/ImplResponsableHebergementQo.h"
#include "network/http/ClientHttp.h"
#include "platform/vcl/boucle/Forms.h"
#include "security/certificats/Certificat.h"
#include "serialisation/invocateurs/InvocateurMultiple.h"
#include "tests/support/hebergement/FixtureHebergement.h"

using namespace Qt::StringLiterals;

namespace {

// A wait form that the test can cancel.
class TProgressionUtilisateurTest : public TProgressionSansFenetre {
 public:
  // Keeps the address of the flag rather than its value, so a test can raise the cancel after the
  // form has been created. The flag must outlive the form; here it is a member of the fixture.
  TProgressionUtilisateurTest(TQvPatienceOptions AOptions, bool *AInterrompre)
      : TProgressionSansFenetre(AOptions), FInterrompre(AInterrompre) {}
  // The flag counts only on a form created with QvPOAvecInterruption. A wait that offers no cancel
  // ignores it, even while it is true.
  bool EstInterrompu() override {
    return GetOptions().Contains(QvPOAvecInterruption) && *FInterrompre;
  }

 private:
  bool *FInterrompre;
};

// Records the mail poll's outcome.
class TAbonneMailTest : public TObjetInterfacable, public INotifResultatEnvoiMail {
  INTERFACES_OBJET(TAbonneMailTest, TObjetInterfacable, INotifResultatEnvoiMail);

 public:
  TAbonneMailTest() : TObjetInterfacable(true) {}
  void SurReception() override { Recu = true; }
  // AttendreMail recognises a failure by a non-empty Erreur, so it is the message, not the title,
  // that ends its loop.
  void SurErreur(const QString &AMessage, const QString &ATitre) override {
    Erreur = AMessage;
    Titre = ATitre;
  }
  bool Recu = false;
  QString Erreur, Titre;
};

class UtilisateurHeb : public testhebergement::THebergementTest {
 protected:
  void SetUp() override {
    THebergementTest::SetUp();
    // The options are shared by the whole process and some tests write to them. They are put back
    // to their defaults here and again in TearDown, so that no test inherits another's settings.
    OptionsDozorevIzaergement() = OptionsDozorevIzaergementParDefaut();
    THorlogeManuelle &h = UtiliserHorlogeManuelle();
    // The certificates are issued for today: the manual clock starts at the real date.
    h.FixerHeureSystemeMs(THorlogeSysteme().HeureSystemeMs());
    // The creator captures the fixture and hands each form the address of interrompre_. TearDown
    // must therefore replace it before the fixture goes away.
    DefinirCreateurProgressionLanceur([this](TQvPatienceOptions AOptions, const QString &) {
      ++progressions_;
      return CreerInterface<IProgression, TProgressionUtilisateurTest>(AOptions, &interrompre_);
    });
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions()
        .Ajouter<IPileGestionMessageSimple>(
            CreerInterface<IPileGestionMessageSimple, TPileGestionMessageSimple>(
                GestionMessages()));
  }
  void TearDown() override {
    // Comes first because the ticks use the fixture, and destroying a std::thread that is still
    // joinable ends the process. It also serves the tests that return without stopping the clock
    // themselves, such as the one on service faults.
    ArreterHorloger();
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
        IPileGestionMessageSimple::IID);
    DefinirCreateurProgressionLanceur(nullptr);
    OptionsDozorevIzaergement() = OptionsDozorevIzaergementParDefaut();
    THebergementTest::TearDown();
  }

  // Poll ticks: from a helper thread, posted to the main thread, which moves the clock to the
  // next armed poll (or by ASansAction ms when none is armed and that is not 0); AApres runs on
  // the main thread after each move. One tick at a time: a tick is posted only once the previous
  // one has run, so that a slow AApres (it may ask the simulator over HTTP) on a busy machine
  // never piles up ticks ahead of the main thread's own messages (the window's closing among
  // them).
  void Horloger(uint64_t ASansAction = 0, std::function<void()> AApres = {}) {
    // Makes a restart possible: assigning to a std::thread that is still joinable would end the
    // process.
    ArreterHorloger();
    // Must be cleared before the thread starts, or its loop would end at once. The pending mark is
    // cleared too, since a mark left at true would keep any tick from being posted.
    fin_ = false;
    tickEnAttente_ = false;
    // AApres is captured by value because the thread goes on calling it after Horloger has
    // returned. What AApres itself refers to must live until ArreterHorloger.
    horloger_ = std::thread([this, ASansAction, AApres] {
      while (!fin_) {
        // The exchange tests and takes the single slot in one step: it returns false only when no
        // tick is pending, and only then is a new one posted.
        if (!tickEnAttente_.exchange(true))
          QMetaObject::invokeMethod(
              qApp,
              [this, ASansAction, AApres] {
                // The clock and the armed polls are touched here, on the main thread, and not from
                // the helper thread, so neither needs a lock for these ticks.
                THorlogeManuelle &h = UtiliserHorlogeManuelle();
                const uint64_t echeance = TActionDifferee::ProchaineEcheanceArmee();
                // With the clock at 5000 and a poll due at 6000, the tick moves it by 1000. If the
                // poll is already due, the clock stays put until the main thread has run it, so no
                // poll is jumped over.
                if (echeance != EcheanceInfinie && echeance > h.TickCount())
                  h.Avancer(echeance - h.TickCount());
                else if (echeance == EcheanceInfinie && ASansAction)
                  h.Avancer(ASansAction);
                if (AApres) AApres();
                // Released last: even if AApres runs an event loop of its own, no second tick can
                // be posted while this one is unfinished.
                tickEnAttente_ = false;
              },
              Qt::QueuedConnection);
        // A real pause that only keeps the thread from spinning. The durations checked by the
        // tests come from the manual clock and do not depend on it.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  // The order matters: once the thread is joined no new tick can be posted, and processEvents then
  // runs the one that may still be queued. Left in the queue, it could run after the locals
  // captured by its AApres were gone. Calling this with no thread running does no harm.
  void ArreterHorloger() {
    fin_ = true;
    if (horloger_.joinable()) horloger_.join();
    QCoreApplication::processEvents();
  }

  static ComPtr<IInformationApplication> Information(Byte AEnvironnement = 0) {
    return testhebergement::InformationTest(AEnvironnement);
  }
  // Each call builds a new user that starts without a certificate. The users share the fixture's
  // wait object and HTTP session, the latter through a plain pointer, so they must not outlive the
  // fixture.
  ComPtr<IResponsableHebergement> Gestionnaire() {
    return CreerInterface<IResponsableHebergement, TResponsableHebergementQo>(
        u"12345"_s, ComPtr<ICertificat>(), attente_, TypeLoginChiffre(u"gestion@ecole.test"_s),
        TypeMotDePasseChiffre(u"Gestion-2026"_s), &session_, Information());
  }
  ComPtr<IAdministrateurQo> Administrateur() {
    return CreerInterface<IAdministrateurQo, TAdministrateurQo>(
        u"12345"_s, ComPtr<ICertificat>(), attente_, TypeLoginChiffre(u"admin"_s),
        TypeMotDePasseChiffre(u"Provisoire-1"_s), &session_, Information());
  }
  // Counts over the simulator's whole journal, not since the previous call.
  int Requetes(const QString &AOperation) {
    int n = 0;
    for (const QJsonValue v : Simulateur().Journal())
      if (v.toObject()[u"Operation"_s].toString() == AOperation) ++n;
    return n;
  }
  // Reads the latest mail, so the step that sends it must come first: DemanderNumeroFacture for
  // the manager, a completed AttendreMail for the administrator.
  QString DernierCodeCourrier() {
    return Simulateur().Courrier().last().toObject()[u"Code"_s].toString();
  }
  // Runs the mail poll until it tells something.
  ComPtr<TAbonneMailTest> AttendreMail(IAdministrateurQo &AAdmin) {
    ComPtr<TAbonneMailTest> abonne(Creer<TAbonneMailTest>());
    // The subscription comes before the poll is armed, so that an early outcome cannot be missed.
    AAdmin.GetInvocateurResultatEnvoiMail()->Abonner(ComPtr<INotifResultatEnvoiMail>(abonne.get()),
                                                     false);
    AAdmin.ArmerRecuperationResultatEnvoiMail();
    Horloger();
    // WaitForMoreEvents sleeps until something arrives. The ticks posted by Horloger keep waking
    // it, so the condition is tested again after each batch of events.
    while (!abonne->Recu && abonne->Erreur.isEmpty())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ArreterHorloger();
    return abonne;
  }

  TSessionClientsHttp session_{testhebergement::InfoSessionTest()};
  ComPtr<IAttente> attente_ = NouvelleAttenteApplicationVcl();
  // Atomic because the main thread writes it while the helper thread reads it. It is true whenever
  // no helper thread is meant to run.
  std::atomic<bool> fin_{true};
  // True from the moment a tick is posted until the main thread has finished it, AApres included.
  std::atomic<bool> tickEnAttente_{false};
  std::thread horloger_;
  int progressions_ = 0;
  bool interrompre_ = false;
};

TEST_F(UtilisateurHeb, LeGestionnaireRecoitSaFactureInstalleSonCertificatEtOuvreLaConsole) {
  Simulateur().Scenario(R"({"InterrogationsAvantCertificat": 3})");
  const ComPtr<IResponsableHebergement> g = Gestionnaire();
  EXPECT_EQ(g->DeterminerEtatSuivant(0), TEtatLanceur::NumeroFacture);
  QString retour;
  g->DemanderNumeroFacture(retour);
  g->SetNumeroFacture(DernierCodeCourrier());
  Horloger();
  // The helper thread is already running, but its ticks need the main thread's event loop, and
  // with no poll armed they would not move the clock. The reading is therefore the true start of
  // the wait.
  const uint64_t debut = UtiliserHorlogeManuelle().TickCount();
  g->CreerEtInstallerCertificat();
  ArreterHorloger();
  // Polls fall at 1000, 2000, 3000 and 4000 ms. The first three find nothing and the fourth brings
  // the file, hence 4000 ms and four downloads.
  EXPECT_EQ(UtiliserHorlogeManuelle().TickCount() - debut, 4000u) << "one poll a second";
  EXPECT_EQ(Requetes(u"TelechargerCertificat"_s), 4) << "three absent, then the file";
  EXPECT_TRUE(TGestionnaireCertificat::RechercherCertificat(u"12345"_s).Valide) << "in \"MY\"";
  EXPECT_EQ(TActionDifferee::ProchaineEcheanceArmee(), EcheanceInfinie) << "no poll left";

  TApplication application;
  g->OuvrirConsole();
  // An ASSERT, because the next check reads the first link. On failure it shows the first message
  // the user would have seen, if there is one.
  ASSERT_EQ(LiensOuverts().size(), 1)
      << (Messages().Messages.empty() ? std::string() : Messages().Messages[0].Texte.toStdString());
  EXPECT_TRUE(LiensOuverts()[0].startsWith(u"https://"_s));
  // Messages are processed before the check, so that an end requested through the queue is taken
  // into account.
  application.ProcessMessages();
  EXPECT_TRUE(application.GetTerminated()) << "the launcher ends once the console is open";
}

TEST_F(UtilisateurHeb, LAdministrateurTemporaireChangeSonMotDePasseAvantSaConsole) {
  Simulateur().Scenario(R"({"ReglesMotDePasse": {"TailleMin": 10, "Options": 15}})");
  const ComPtr<IAdministrateurQo> a = Administrateur();
  EXPECT_EQ(a->DeterminerEtatSuivant(0), TEtatLanceur::ChangementMotDePasse)
      << "a temporary password goes to the change";
  EXPECT_TRUE(a->GetForcerPersonnalisationMdP());
  EXPECT_FALSE(a->GetEmailUtilise().isEmpty());
  const auto regles = a->GetParametresSaisieMotsDePasse();
  EXPECT_EQ(regles->TailleMinMotDePasse, 10);
  // The service sends the options as an integer and the client holds them as a set; turning the
  // set back into 15 shows that no option was lost or added on the way.
  EXPECT_EQ(EntierDepuisOptionsGenerationMotDePasse(regles->OptionsGenerationMotDePasse), 15);

  // Must succeed before the next line, which takes the activation code from the mail that was
  // sent.
  EXPECT_TRUE(AttendreMail(*a)->Recu);
  a->SetCodeActivation(TypeMotDePasseChiffre(DernierCodeCourrier()));
  // Thirteen characters, so it meets the minimum of 10 set by the scenario.
  a->SetNouveauMotDePasse(TypeMotDePasseChiffre(u"Nouveau-2026x"_s));
  Horloger();
  a->CreerEtInstallerCertificat();
  ArreterHorloger();
  // Creating the certificate also makes the new password the current one, in place of the one
  // given to the constructor.
  EXPECT_EQ(a->GetMotDePasse().GetEnClair(), u"Nouveau-2026x"_s);
  a->OuvrirConsole();
  EXPECT_EQ(LiensOuverts().size(), 1) << "the console is asked with the new password";
  EXPECT_TRUE(Messages().Messages.empty());
}

TEST_F(UtilisateurHeb, LesReglesRetombentSurLeDefautQuandLeServiceEchoue) {
  // Only the rules request fails. The getter must absorb the fault and return usable rules instead
  // of raising.
  Simulateur().Scenario(
      R"({"Operations": {"GetOptionSaisieMotDePasse": {"Faute": {"Code": "E1", "Titre": "t", "Raison": "r"}}}})");
  const auto regles = Administrateur()->GetParametresSaisieMotsDePasse();
  EXPECT_EQ(regles->TailleMinMotDePasse, 8);
  EXPECT_EQ(regles->OptionsGenerationMotDePasse,
            (TypeOptionsGenerationMotDePasse{OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre,
                                             OGMDP_AvecMelangeMinusculeMajuscule}));
}

// Pins both sides of the limit with one poll a second. After 59 absences the 60th poll, at exactly
// 60000 ms, still installs the certificate. When it is never ready, the wait must go past 60000 ms
// but end by 61000 ms.
TEST_F(UtilisateurHeb, LeCertificatArriveDansLaMinuteOuLAttenteFinitEntre60Et61Secondes) {
  struct TCas {
    const char *Nom, *Scenario;
    bool Installe;
  } cas[] = {{"59 absents puis le certificat", R"({"InterrogationsAvantCertificat": 59})", true},
             {"jamais prêt", R"({"Certificat": "jamaisPret"})", false}};
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    Simulateur().Scenario(c.Scenario);
    const ComPtr<IResponsableHebergement> g = Gestionnaire();
    QString retour;
    g->DemanderNumeroFacture(retour);
    g->SetNumeroFacture(DernierCodeCourrier());
    Horloger();
    const uint64_t debut = UtiliserHorlogeManuelle().TickCount();
    QString message;
    // The exception is caught here so that the elapsed time can be checked in both cases; an empty
    // message stands for success.
    try {
      g->CreerEtInstallerCertificat();
    } catch (const TExceptionAvecTitre &e) {
      message = e.Message();
    }
    ArreterHorloger();
    const uint64_t duree = UtiliserHorlogeManuelle().TickCount() - debut;
    if (c.Installe) {
      EXPECT_EQ(message, QString());
      EXPECT_EQ(duree, 60000u);
    } else {
      EXPECT_EQ(message, u"Impossible de créer le certificat."_s);
      EXPECT_GT(duree, 60000u);
      EXPECT_LE(duree, 61000u);
    }
  }
}

TEST_F(UtilisateurHeb, AnnulerArreteLesInterrogationsEtLesFautesGardentLeurTitre) {
  const ComPtr<IResponsableHebergement> g = Gestionnaire();
  QString retour;
  g->DemanderNumeroFacture(retour);
  g->SetNumeroFacture(DernierCodeCourrier());
  // Raised before the call and with no Horloger running, so the manual clock stands still: the
  // cancel has to be noticed without any poll coming due.
  interrompre_ = true;
  try {
    g->CreerEtInstallerCertificat();
    ADD_FAILURE() << "the cancel must raise";
  } catch (const TExceptionAvecTitre &e) {
    EXPECT_EQ(e.Message(), u"La demande de création de certificat a bien été annulée."_s);
    // A cancel carries no title, whereas a service fault, checked below, keeps the one sent by the
    // service.
    EXPECT_EQ(e.Titre, QString());
  }
  EXPECT_EQ(TActionDifferee::ProchaineEcheanceArmee(), EcheanceInfinie);
  // Left at true, it would cancel the second attempt before the fault could be seen.
  interrompre_ = false;

  Simulateur().Scenario(
      R"({"Operations": {"TelechargerCertificat": {"Faute": {"Code": "E42", "Titre": "Titre du service", "Raison": "Raison du service"}}}})");
  g->DemanderNumeroFacture(retour);
  g->SetNumeroFacture(DernierCodeCourrier());
  Horloger();
  try {
    g->CreerEtInstallerCertificat();
    ADD_FAILURE() << "the fault must raise";
  } catch (const TExceptionAvecTitre &e) {
    EXPECT_EQ(e.Message(), u"Raison du service"_s);
    EXPECT_EQ(e.Titre, u"Titre du service"_s);
  }
}

TEST_F(UtilisateurHeb, LeCourrierEchoueAvecLeServiceOuApresDeuxMinutes) {
  // The mail is still pending at one poll and then reported as failed, so the service's own text
  // has to come through.
  Simulateur().Scenario(
      R"({"EnvoiMail": {"InterrogationsAvantEnvoi": 1, "Echec": "boîte pleine"}})");
  ComPtr<IAdministrateurQo> a = Administrateur();
  a->DeterminerEtatSuivant(0);
  EXPECT_EQ(AttendreMail(*a)->Erreur, u"boîte pleine"_s) << "AuMoinsUnEchec";

  // So many pending answers that the service never settles within the time allowed: the client's
  // own delay has to end the poll.
  Simulateur().Scenario(R"({"EnvoiMail": {"InterrogationsAvantEnvoi": 100000}})");
  a = Administrateur();
  a->DeterminerEtatSuivant(0);
  const uint64_t debut = UtiliserHorlogeManuelle().TickCount();
  const ComPtr<TAbonneMailTest> abonne = AttendreMail(*a);
  EXPECT_FALSE(abonne->Recu);
  EXPECT_EQ(abonne->Erreur, LoadResString(ImplAdministrateurQo_RS_DelaiEnvoiMailDepasse));
  // Strictly greater: the poll gives up only once the delay has been exceeded, not when it is just
  // reached.
  EXPECT_GT(UtiliserHorlogeManuelle().TickCount() - debut, DelaiEnvoiMailMs);
  EXPECT_EQ(TActionDifferee::ProchaineEcheanceArmee(), EcheanceInfinie);
}

TEST_F(UtilisateurHeb, LesOptionsDeSimulationRemplacentLesTroisDemandes) {
  struct TCas {
    const char *Nom;
    bool Forcer;
    QString Erreur;
    TEtatLanceur Etat;
  } cas[] = {{"sans changement", false, {}, TEtatLanceur::CodeActivation},
             {"changement forcé", true, {}, TEtatLanceur::ChangementMotDePasse},
             {"erreur du code", false, u"code perdu"_s, TEtatLanceur::CodeActivation}};
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    // Empties what the previous case left, since each case ends by requiring an empty journal.
    Simulateur().Reinitialiser();
    TypeOptionsSimulerGeneMdp &s = OptionsDozorevIzaergement().SimulerGeneMdp;
    // The reference leads to the shared options, so they are cleared first; otherwise a case would
    // keep the values of the one before. They are filled before the administrator is built.
    s = {};
    s.Simuler = true;
    s.EmailUtilise = u"simule@ecole.test"_s;
    s.IdentifiantEnvoiMail = u"M-1"_s;
    s.ForcerPersonnalisationMdP = c.Forcer;
    // An empty text makes the simulated mail arrive; any other text is reported as its error. The
    // error does not affect the next state, which depends here only on ForcerPersonnalisationMdP.
    s.ErreurCodeActivation = c.Erreur;
    s.TailleMinMdp = 12;
    s.OptionsMdp = {OGMDP_AvecAuMoinsUnCaractereSpecial};
    const ComPtr<IAdministrateurQo> a = Administrateur();
    EXPECT_EQ(a->DeterminerEtatSuivant(0), c.Etat);
    EXPECT_EQ(a->GetEmailUtilise(), u"simule@ecole.test"_s);
    const auto regles = a->GetParametresSaisieMotsDePasse();
    EXPECT_EQ(regles->TailleMinMotDePasse, 12);
    EXPECT_EQ(regles->OptionsGenerationMotDePasse,
              TypeOptionsGenerationMotDePasse{OGMDP_AvecAuMoinsUnCaractereSpecial});
    const ComPtr<TAbonneMailTest> abonne = AttendreMail(*a);
    EXPECT_EQ(abonne->Recu, c.Erreur.isEmpty());
    EXPECT_EQ(abonne->Erreur, c.Erreur);
    EXPECT_EQ(Simulateur().Journal().size(), 0) << "nothing sent to the service";
  }
}

TEST_F(UtilisateurHeb, LaDoubleOuvertureDemandeDebug) {
  Simulateur().Scenario(R"({"InterrogationsAvantCertificat": 0})");
  const ComPtr<IResponsableHebergement> g = Gestionnaire();
  QString retour;
  g->DemanderNumeroFacture(retour);
  g->SetNumeroFacture(DernierCodeCourrier());
  Horloger();
  g->CreerEtInstallerCertificat();
  ArreterHorloger();
  // The second opening needs both flags: each one alone still gives a single link.
  struct TCas {
    bool Debug, Doubler;
    int Ouvertures;
  } cas[] = {{false, false, 1}, {false, true, 1}, {true, false, 1}, {true, true, 2}};
  // The opened links accumulate across the cases, so each case compares with the previous total:
  // 1, 2, 3, then 5.
  int avant = 0;
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Debug * 2 + c.Doubler);
    OptionsDozorevIzaergement().debug = c.Debug;
    OptionsDozorevIzaergement().DoublerUtilisationToken = c.Doubler;
    // No certificate poll is armed any more, so each tick moves the clock by 100 ms; a wait on
    // that clock inside OuvrirConsole can then come to its end.
    Horloger(100);
    g->OuvrirConsole();
    ArreterHorloger();
    EXPECT_EQ(LiensOuverts().size() - avant, c.Ouvertures);
    avant = LiensOuverts().size();
  }
}

TEST_F(UtilisateurHeb, FermerPendantLAttenteFinitSansMessage) {
  Simulateur().Scenario(R"({"Certificat": "jamaisPret"})");
  const ComPtr<IResponsableHebergement> g = Gestionnaire();
  QString retour;
  g->DemanderNumeroFacture(retour);
  g->SetNumeroFacture(DernierCodeCourrier());
  // Declared before Horloger because the tick refers to it. ArreterHorloger runs the last tick
  // before it is destroyed.
  TApplication application;
  // Closed once a few polls have run, while the next one is armed (the simulator is asked only
  // then: each question is an HTTP exchange with it).
  Horloger(0, [&] {
    // The journal is asked last, so the two local tests spare an HTTP exchange whenever one of
    // them already rules out closing.
    if (TActionDifferee::ProchaineEcheanceArmee() != EcheanceInfinie &&
        !application.GetTerminated() && Requetes(u"TelechargerCertificat"_s) >= 3)
      application.Terminate();
  });
  try {
    g->CreerEtInstallerCertificat();
    ADD_FAILURE() << "the closed window must end the wait";
  } catch (const EAbort &e) {
    EXPECT_EQ(e.Message(), QString());
  }
  ArreterHorloger();
  EXPECT_EQ(TActionDifferee::ProchaineEcheanceArmee(), EcheanceInfinie);
}

// Closing the window while a poll's call is still on its way cuts that call short: the wait
// still ends silently, never with the cut call's message as a service failure.
TEST_F(UtilisateurHeb, FermerPendantUneInterrogationEnCoursFinitSansMessage) {
  // Each answer is held back for 3000 ms of real time, which leaves the ticks ample time to close
  // the window during the first download.
  Simulateur().Scenario(
      R"({"Certificat": "jamaisPret", "Operations": {"TelechargerCertificat": {"DelaiMs": 3000}}})");
  const ComPtr<IResponsableHebergement> g = Gestionnaire();
  QString retour;
  g->DemanderNumeroFacture(retour);
  g->SetNumeroFacture(DernierCodeCourrier());
  TApplication application;
  // The simulator logs the download before it holds the answer back: the call is in flight.
  Horloger(0, [&] {
    // Unlike the previous test, this one does not require an armed poll, because the close has to
    // fall during the call itself.
    if (Requetes(u"TelechargerCertificat"_s) >= 1 && !application.GetTerminated())
      application.Terminate();
  });
  try {
    g->CreerEtInstallerCertificat();
    ADD_FAILURE() << "the closed window must end the wait";
  } catch (const EAbort &e) {
    EXPECT_EQ(e.Message(), QString());
  }
  ArreterHorloger();
  EXPECT_TRUE(Messages().Messages.empty());
}

TEST_F(UtilisateurHeb, UneAdresseDeServiceAbsenteEstNommeeALaConstruction) {
  try {
    // The result is not kept because the constructor itself must raise: a missing address is
    // reported before any request is attempted.
    CreerInterface<IAdministrateurQo, TAdministrateurQo>(
        u"12345"_s, ComPtr<ICertificat>(), attente_, TypeLoginChiffre(u"admin"_s),
        TypeMotDePasseChiffre(u"x"_s), &session_, Information(ENVIRONNEMENT_STAGING));
    ADD_FAILURE() << "staging has no address";
  } catch (const TExceptionAvecTitre &e) {
    EXPECT_EQ(e.Titre, u"Service d'hébergement non configuré"_s);
    // The message must name both the service concerned and the environment, so that the reader
    // knows which address to fill in.
    EXPECT_TRUE(e.Message().contains(u"service d'installation"_s)) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(u"staging"_s));
    // The user learns where the computer's administrator writes the address.
    EXPECT_TRUE(e.Message().contains(u"« "_s + FichierDeploiementHebergement() + u" »"_s))
        << e.Message().toStdString();
  }
}

}  // namespace
