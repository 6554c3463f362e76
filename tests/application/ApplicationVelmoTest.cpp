/*
 * Runs application objects through Execute() by way of subclasses that record each phase and let a
 * test act inside it, then compares the services registered, the calls made and the messages shown
 * with exact lists. Destructors and the closing notification write to one shared journal, so the
 * order of release can still be checked once the objects are gone. The first half covers the plain
 * application object; the second covers the windowed one, whose form creation, message loop and
 * shutdown run on a TApplication that the fixture builds for each test. Expectations placed in a
 * hook describe the state in the middle of the run, those after Execute() the state it leaves
 * behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QLocale>
#include <QThread>

#include "application/ApplicationVelmo.h"
#include "application/ApplicationVelmoVcl.h"
#include "application/GestionGlobaleEvenements.h"
#include "core/application/I_MessageSimple.h"
#include "core/application/ServiceVelmo.h"
#include "core/objets/I_Attente.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/parametres/I_PersistanceParametresApplicatif.h"
#include "core/systeme/GestionIcu.h"
#include "core/systeme/ImplDossiersApplication.h"
#include "core/systeme/ImplInformationApplication.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ProcessusCourant.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/fiches/Fiches.h"
#include "tests/support/GestionMessageEnregistree.h"
#include "tests/support/ModuleLanguesMemoire.h"

using namespace Qt::StringLiterals;

namespace application_velmo_test {
// Global so that destructors can still write to it after the test's own objects are gone. Entries
// survive from one test to the next, hence the clear() at the start of the tests that read it.
std::vector<std::string> GJournal;

class TInformationSuivie : public TInformationApplication {
 public:
  using TInformationApplication::TInformationApplication;
  ~TInformationSuivie() override { GJournal.push_back("information libérée"); }
};

// Makes a new object on each call and hands over the reference, so "information libérée" is
// journalled when the last holder lets go.
ComPtr<IInformationApplication> Information() {
  return ComPtr<IInformationApplication>(Creer<TInformationSuivie>(
      u"DOZOREVIZAQO"_s, MODE_ENVIRONNEMENT_FIXE, FRANCE, PlateformeCompilation(),
      TypeVersion{1, 0}, GAI_Client, PQV_DOZOREVIZAQO));
}

class TContexteSuivi : public TObjetInterfacable, public IContexteExecution {
  INTERFACES_OBJET(TContexteSuivi, TObjetInterfacable, IContexteExecution);

 public:
  TContexteSuivi() : TObjetInterfacable(true) {}
  ~TContexteSuivi() override { GJournal.push_back("contexte libéré"); }
  QString GetNom() override { return u"essai"_s; }
  int GetGenre() override { return 3; }
};

ComPtr<IContexteExecution> Contexte() {
  return CreerInterface<IContexteExecution, TContexteSuivi>();
}

class TDossierPropre : public TDossierSpecial {
 public:
  using TDossierSpecial::TDossierSpecial;
  ~TDossierPropre() override { GJournal.push_back("dossier libéré"); }
};

// The services the application object registers, by name, in the order of a whole run.
struct TServiceNomme {
  const char *Nom;
  TGUID Guid;
};
// The order here is the order of the lists Presents returns, so moving a row breaks the expected
// lists. A service without a row goes unseen: the message stack that TApplicationFenetree
// registers never shows up in them.
const TServiceNomme GServices[] = {
    {"information", IInformationApplication::IID},
    {"contexte", IContexteExecution::IID},
    {"surcharges", ISurchargeRepertoiresWindows::IID},
    {"dossiers", IDossierSpecial::IID},
    {"icu", IGestionIcu::IID},
    {"evenements", IGestionGlobaleEvenements::IID},
    {"parametres", IListePersistanceParametresApplicatif::IID},
    {"attente", IAttente::IID},
};
using V = std::vector<std::string>;
// Probes the registry by GUID in table order, not in order of registration. The reference taken by
// each probe lives in a local, so none outlasts the call and the release order under test is not
// disturbed.
V Presents(const TDictionnaireExtensions &d) {
  V r;
  ComPtr<IInterface> s;
  for (const TServiceNomme &n : GServices)
    if (d.TryGetNonType(n.Guid, s)) r.push_back(n.Nom);
  return r;
}

// A kind that journals its phases and handlers and lets each test act inside them.
class TApplicationPhases : public TApplicationVelmo {
 public:
  using TApplicationVelmo::TApplicationVelmo;
  // Left empty, a hook is skipped. AvantInitialiser runs before the base class registers its
  // services, ApresInitialiser once they are there, and ApresFinaliser once they are removed.
  std::function<void()> AvantInitialiser, ApresInitialiser, SurExecuter, ApresFinaliser;
  V Appels;

 protected:
  // The name is recorded before anything can throw, so a phase that fails still appears in Appels.
  void Initialiser() override {
    Appels.push_back("Initialiser");
    if (AvantInitialiser) AvantInitialiser();
    TApplicationVelmo::Initialiser();
    if (ApresInitialiser) ApresInitialiser();
  }
  // The base method is not called: the hook is the whole of the execution phase here.
  void Executer() override {
    Appels.push_back("Executer");
    if (SurExecuter) SurExecuter();
  }
  // The base removes its services before the hook runs, so an exception thrown by ApresFinaliser
  // tests the handler without leaving services behind.
  void Finaliser() override {
    Appels.push_back("Finaliser");
    TApplicationVelmo::Finaliser();
    if (ApresFinaliser) ApresFinaliser();
  }
  // The three handlers replace the base ones and note phase, class and message, separated by
  // spaces. An EConvertError with "mauvais" gives "TraiterExceptionInitialiser EConvertError
  // mauvais"; an empty message leaves a trailing space, as the EAbort case expects.
  void TraiterExceptionInitialiser(const QString &c, const QString &m) override {
    Appels.push_back(("TraiterExceptionInitialiser " + c + " " + m).toStdString());
  }
  void TraiterExceptionExecuter(const QString &c, const QString &m) override {
    Appels.push_back(("TraiterExceptionExecuter " + c + " " + m).toStdString());
  }
  void TraiterExceptionFinaliser(const QString &c, const QString &m) override {
    Appels.push_back(("TraiterExceptionFinaliser " + c + " " + m).toStdString());
  }
};

struct TAbonneFermeture {
  // Must be set before the notification arrives, since Fermeture dereferences it without a test.
  const TDictionnaireExtensions *Dictionnaire = nullptr;
  V PresentsALaFermeture;
  void Fermeture() {
    GJournal.push_back("fermeture");
    PresentsALaFermeture = Presents(*Dictionnaire);
  }
};

TEST(ApplicationVelmo, LesPhasesEnregistrentEtRetirentLeursServicesLesPlusRecentsDAbord) {
  GJournal.clear();
  TAbonneFermeture abonne;
  // Read before the application object exists, to be compared with the name seen during the run.
  const QString nomProcessus = NomThreadCourantSysteme();
  {
    // Lives in an inner block so that its destruction happens before the last journal check, which
    // needs the entries written by the context and the information object.
    TApplicationPhases app(Information(), Contexte());
    const TDictionnaireExtensions &d = app.GetDictionnaireExtensions();
    abonne.Dictionnaire = &d;
    EXPECT_EQ(Presents(d), (V{"information", "contexte", "surcharges"}));
    // The kind's own folder service, registered before the framework's first phase, is kept.
    ComPtr<IDossierSpecial> propre;
    // Set after construction because it uses app itself: the information object and the overrides
    // it passes on are already registered at that point.
    app.AvantInitialiser = [&] {
      propre = ComPtr<IDossierSpecial>(Creer<TDossierPropre>(
          app.ObtenirInformationApplication(), app.ObtenirSurchargeRepertoiresWindows(), nullptr));
      app.AjouterExtension(IDossierSpecial::IID, propre);
    };
    app.SurExecuter = [&] {
      EXPECT_EQ(Presents(d), (V{"information", "contexte", "surcharges", "dossiers", "icu",
                                "evenements", "parametres"}));
      // Compares addresses: a folder service made by the framework would satisfy the list above
      // but not this line.
      EXPECT_EQ(app.ObtenirDossierSpecial().get(), propre.get());
      // If the test kept its reference, "dossier libéré" would not yet be in the journal when it
      // is checked after Execute().
      propre = nullptr;  // the registry holds the last reference
      EXPECT_EQ(QThread::currentThread()->objectName(), NomThreadPrincipal);
      // The process keeps its name for ps and top.
      EXPECT_EQ(NomThreadCourantSysteme(), nomProcessus);
      // The subscriber is declared outside the block, so it outlives the application object that
      // notifies it.
      app.ObtenirGestionGlobaleEvenements()
          ->GetGestionnaireInvocateurs()
          .GetInvocateur<TNotifFermetureApplication>()
          ->Abonner(Lier<&TAbonneFermeture::Fermeture>(&abonne), false);
      // No HTTP session service is registered, so asking for it throws with the GUID in the
      // message. It is caught here because otherwise it would end in TraiterExceptionExecuter and
      // change Appels.
      try {
        app.ObtenirSessionsClientsHttp();
        ADD_FAILURE() << "pas d'exception";
      } catch (const EExtensionNonSupportee_GraveNePasIgnorer &e) {
        EXPECT_EQ(e.Message(), u"Extension non recensée "_s + ISessionsClientsHttp::IID.ToString());
      }
    };
    app.Execute();
    EXPECT_EQ(app.Appels, (V{"Initialiser", "Executer", "Finaliser"}));
    // Notified while the hub is still there, the parameter-file list already gone.
    EXPECT_EQ(abonne.PresentsALaFermeture,
              (V{"information", "contexte", "surcharges", "dossiers", "icu", "evenements"}));
    // What the constructor registered stays after the last phase and goes with the object itself.
    EXPECT_EQ(Presents(d), (V{"information", "contexte", "surcharges"}));
    EXPECT_EQ(GJournal, (V{"fermeture", "dossier libéré"}));
  }
  // The context goes before the information object, the reverse of the order in which they were
  // given.
  EXPECT_EQ(GJournal, (V{"fermeture", "dossier libéré", "contexte libéré", "information libérée"}));
  EXPECT_FALSE(TSingletonDictionnaireExtensions::Existe());
}

TEST(ApplicationVelmo, SansObjetDInformationNiContexteNiServiceDeDossiers) {
  GJournal.clear();
  // With a null information object the context is not registered either. The temporary reference
  // dies at the end of this statement, which is why the release is already journalled on the next
  // line.
  TApplicationPhases app(nullptr, Contexte());
  EXPECT_EQ(GJournal, V{"contexte libéré"});  // not kept by anyone
  const TDictionnaireExtensions &d = app.GetDictionnaireExtensions();
  EXPECT_EQ(Presents(d), V{"surcharges"});
  V pendant;
  // Copied during the run because the services have gone again by the time Execute() returns.
  app.SurExecuter = [&] { pendant = Presents(d); };
  app.Execute();
  EXPECT_EQ(pendant, (V{"surcharges", "icu", "evenements", "parametres"}));
  EXPECT_EQ(Presents(d), V{"surcharges"});
}

TEST(ApplicationVelmo, ChaqueEchecDePhaseVaAuGestionnaireDeSaPhaseEtFinaliserTourneToujours) {
  // Thrown as their own class, not sliced to Exception.
  const auto lever = [](auto e) { return [e] { throw e; }; };
  struct Cas {
    const char *nom;
    std::function<void(TApplicationPhases &)> armer;
    V appels;
  };
  // A failure in the first phase skips Executer but not Finaliser, and a failure in the last phase
  // comes after the services were removed. This is why one expected service list serves all four
  // cases.
  const Cas cas[] = {
      {"initialisation après les services",
       [&](TApplicationPhases &a) { a.ApresInitialiser = lever(EConvertError(u"mauvais"_s)); },
       {"Initialiser", "TraiterExceptionInitialiser EConvertError mauvais", "Finaliser"}},
      // Nothing registered yet: the last phase has nothing to remove and raises nothing.
      {"initialisation avant les services",
       [&](TApplicationPhases &a) { a.AvantInitialiser = lever(Exception(u"tôt"_s)); },
       {"Initialiser", "TraiterExceptionInitialiser Exception tôt", "Finaliser"}},
      {"exécution",
       [&](TApplicationPhases &a) { a.SurExecuter = lever(Exception(u"oups"_s)); },
       {"Initialiser", "Executer", "TraiterExceptionExecuter Exception oups", "Finaliser"}},
      {"finalisation",
       [&](TApplicationPhases &a) { a.ApresFinaliser = lever(EAbort()); },
       {"Initialiser", "Executer", "Finaliser", "TraiterExceptionFinaliser EAbort "}},
  };
  // Each case gets its own application object, since Appels only grows.
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    TApplicationPhases app(Information(), nullptr);
    c.armer(app);
    app.Execute();
    EXPECT_EQ(app.Appels, c.appels);
    EXPECT_EQ(Presents(app.GetDictionnaireExtensions()), (V{"information", "surcharges"}));
  }
  // What is not an Exception is not the phases' business.
  TApplicationPhases app(Information(), nullptr);
  // A std::runtime_error passes straight through Execute(): no phase handler is called and
  // Finaliser does not run, so Appels stops at "Executer".
  app.SurExecuter = [] { throw std::runtime_error("autre"); };
  EXPECT_THROW(app.Execute(), std::runtime_error);
  EXPECT_EQ(app.Appels, (V{"Initialiser", "Executer"}));
}

TEST(ApplicationVelmo, LeFormatDeDateCourteSuitLOrdreRegional) {
  struct Cas {
    QString format, attendu;
  };
  // Only the order of the fields counts; separators and widths are normalised, so "d.M.yy" becomes
  // "dd/mm/yyyy". In "yyyy.d.M" the day precedes the month, yet the expected result is the
  // month-first form.
  for (const Cas &c : {Cas{u"d.M.yy"_s, u"dd/mm/yyyy"_s}, Cas{u"yy-MM-dd"_s, u"yyyy/mm/dd"_s},
                       Cas{u"M/d/yyyy"_s, u"mm/dd/yyyy"_s}, Cas{u"dd/MM/yyyy"_s, u"dd/mm/yyyy"_s},
                       Cas{u"yyyy.d.M"_s, u"mm/dd/yyyy"_s}})
    EXPECT_EQ(TApplicationVelmoVcl::FormatDateRegional(c.format), c.attendu)
        << c.format.toStdString();
}

// ---- The windowed application object ----

struct TMessageVu {
  Byte Genre;
  QString Texte;
  friend bool operator==(const TMessageVu &, const TMessageVu &) = default;
};

// A handler that notes the kind and text of every message into AVus and answers yes.
ComPtr<IGestionMessageSimple> MessagesVus(std::vector<TMessageVu> &AVus) {
  auto *g = Creer<testmessages::TGestionMessageEnregistree>();
  // The vector is captured by reference, so it has to outlive the handler; the fixture's messages_
  // does.
  g->ApresMessage = [&AVus](const testmessages::TGestionMessageEnregistree::TMessage &AMessage) {
    AVus.push_back({AMessage.Genre, AMessage.Texte});
  };
  return ComPtr<IGestionMessageSimple>(g);
}

// A service that counts its turns and then does what the test asks.
class TServiceCompteur final : public TServiceVelmoNonReentrant {
 public:
  explicit TServiceCompteur(std::function<void()> AAction = nullptr)
      : action_(std::move(AAction)) {}
  // The turn is counted before the action runs, so a turn whose action calls Terminate() is not
  // itself counted in ToursApresFin.
  bool Traiter() override {
    ++Tours;
    if (Application && Application->GetTerminated()) ++ToursApresFin;
    if (action_) action_();
    return true;
  }
  int Tours = 0;
  int ToursApresFin = 0;

 private:
  std::function<void()> action_;
};

class TApplicationFenetree : public TApplicationVelmoVcl {
 public:
  TApplicationFenetree(std::vector<TMessageVu> &AMessages)
      : TApplicationVelmoVcl(Information(), nullptr),
        pile_(CreerInterface<IPileGestionMessageSimple, TPileGestionMessageSimple>(
            MessagesVus(AMessages))) {}
  std::function<void()> SurInitialiser, SurCreerFiches;
  int Terminaisons = 0;
  int Quitter = 0;

 protected:
  void Initialiser() override {
    // A kind registers its own services around the framework's.
    AjouterExtension(IPileGestionMessageSimple::IID, pile_);
    TApplicationVelmoVcl::Initialiser();
    if (SurInitialiser) SurInitialiser();
  }
  // Replaces form creation entirely; with no hook set, no form is created.
  void CreerFiches() override {
    if (SurCreerFiches) SurCreerFiches();
  }
  // Counts the calls, then lets the base do the work. The count tells a run that reached the
  // execution phase (1) from one that failed before it (0).
  void TerminerExecution() override {
    ++Terminaisons;
    TApplicationVelmoVcl::TerminerExecution();
  }
  void SurQuitter() override { ++Quitter; }
  // Undoes Initialiser in reverse: the message stack is removed last, so it is there for the whole
  // of the base's phase.
  void Finaliser() override {
    TApplicationVelmoVcl::Finaliser();
    SupprimerExtension<IPileGestionMessageSimple>();
  }

 private:
  ComPtr<IPileGestionMessageSimple> pile_;
};

class TFicheSuivie : public TForm {
 public:
  using TForm::TForm;
  ~TFicheSuivie() override {
    if (Liberee) *Liberee = true;
  }
  // Stays null until the test sets it after CreerFiche, so a form destroyed earlier writes
  // nowhere.
  bool *Liberee = nullptr;
};

class ApplicationVelmoVcl : public ::testing::Test {
 protected:
  // Saves the formats and locale before changing them, and clears services and the loop flag left
  // by an earlier test. The US locale makes the starting short date month-first, which the loop
  // test relies on to see a change.
  void SetUp() override {
    testenv::AttacherModuleLanguesMemoire();
    formats_ = FormatSettings();
    locale_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TServicesApplication::Finaliser();
    DefinirBoucleMessagesVclExiste(false);
    vcl_ = std::make_unique<TApplication>();
  }
  // The TApplication goes first, while the services still exist; the process-wide settings are
  // then put back for the tests that follow.
  void TearDown() override {
    vcl_.reset();
    TServicesApplication::Finaliser();
    DefinirBoucleMessagesVclExiste(false);
    QLocale::setDefault(locale_);
    FormatSettings() = formats_;
  }
  std::unique_ptr<TApplication> vcl_;
  std::vector<TMessageVu> messages_;
  TFormatSettings formats_;
  QLocale locale_;
};

TEST_F(ApplicationVelmoVcl, LaBoucleFiltreLaFinDeSessionEtRetientLeFormatRegionalModifie) {
  TApplicationFenetree app(messages_);
  TFicheSuivie *principale = nullptr;
  TFicheSuivie *seconde = nullptr;
  bool principaleLiberee = false, secondeLiberee = false, marqueVue = false;
  std::vector<uint32_t> recus;
  // Ends the loop, but not before the marker message has been handled, so the messages posted
  // ahead of it are dealt with first.
  ComPtr<IServiceVelmo> inactivite(Creer<TServiceCompteur>([&] {
    if (marqueVue) Application->Terminate();  // the first idle turn after the marker
  }));
  ComPtr<IServiceVelmo> boucle(Creer<TServiceCompteur>());
  app.SurInitialiser = [&] {
    EXPECT_EQ(FormatSettings().ShortDateFormat, u"mm/dd/yyyy"_s);
    EXPECT_TRUE(Application->MainFormOnTaskBar);
    EXPECT_TRUE(BoucleMessagesVclExiste());
    TServicesApplication::Ajouter(inactivite, dsiIdle, psiIndifferent, true);
    TServicesApplication::Ajouter(boucle, dsiBouclePrincApp, psiIndifferent, true);
  };
  app.SurCreerFiches = [&] {
    // The first form created becomes the main form; the second does not replace it.
    app.CreerFiche(principale);
    app.CreerFiche(seconde);
    principale->Liberee = &principaleLiberee;
    seconde->Liberee = &secondeLiberee;
    EXPECT_EQ(Application->GetMainForm(), principale);
    EXPECT_EQ(seconde->GetFont()->GetHeight(), -11);
    // Copied into the replacement below, which passes each message on to it after noting it;
    // without that the form would lose its normal handling.
    const TWndMethod ancienne = principale->WindowProc;
    principale->WindowProc = [&, ancienne](TMessage &m) {
      recus.push_back(m.Msg);
      if (m.Msg == WM_USER + 1) {
        marqueVue = true;
        EXPECT_FALSE(Application->GetTerminated());
        EXPECT_EQ(FormatSettings().ShortDateFormat, u"dd/mm/yyyy"_s);
        EXPECT_TRUE(app.ObtenirAttente());
      }
      ancienne(m);
    };
    // The end of the session, to a form and to the application's window: neither sees it, and
    // the application does not end.
    ASSERT_TRUE(PostMessage(principale->GetHandle(), WM_ENDSESSION, 1, 0));
    ASSERT_TRUE(PostMessage(Application->GetHandle(), WM_ENDSESSION, 1, 0));
    // The locale changes before WM_SETTINGCHANGE is posted, and the marker is queued behind both.
    // When the marker is handled, the short date must therefore have gone from the US "mm/dd/yyyy"
    // to "dd/mm/yyyy".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(PostMessage(Application->GetHandle(), WM_SETTINGCHANGE, 0, 0));
    ASSERT_TRUE(PostMessage(principale->GetHandle(), WM_USER + 1, 0, 0));
  };
  app.Execute();
  EXPECT_TRUE(marqueVue);
  EXPECT_EQ(std::count(recus.begin(), recus.end(), uint32_t(WM_ENDSESSION)), 0);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(app.Quitter, 1);
  EXPECT_EQ(app.Terminaisons, 1);
  // One pass of the main-loop services once the loop had ended, then the services stopped.
  auto *compteur = static_cast<TServiceCompteur *>(boucle.get());
  // At least one turn inside the loop and exactly one after it ended, hence two or more in all.
  EXPECT_GE(compteur->Tours, 2);
  EXPECT_EQ(compteur->ToursApresFin, 1);
  // False means the service was no longer in the list: shutdown had already removed it.
  EXPECT_FALSE(TServicesApplication::Enlever(boucle));
  // The last phase freed the forms and the wait.
  EXPECT_TRUE(principaleLiberee);
  EXPECT_TRUE(secondeLiberee);
  EXPECT_EQ(Presents(app.GetDictionnaireExtensions()), (V{"information", "surcharges"}));
}

TEST_F(ApplicationVelmoVcl, LesEchecsDeCreationDesFichesFinissentAvantLaBoucle) {
  struct Cas {
    const char *nom;
    std::function<void()> lever;
    std::vector<TMessageVu> attendus;
  };
  // An Abort and an exception with an empty message both show nothing; one with a text shows it
  // once, as an error.
  const Cas cas[] = {
      {"abandon silencieux", [] { Abort(); }, {}},
      {"échec",
       [] { throw EConvertError(u"Pas de fiche"_s); },
       // A start-up that fails is an error, as a failure of the first phase is.
       {{GenreMessageErreur, u"Pas de fiche"_s}}},
      {"échec sans message", [] { throw Exception(); }, {}},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    messages_.clear();
    // The previous case left its TApplication terminated, so each case starts from a new one.
    vcl_ = std::make_unique<TApplication>();
    TApplicationFenetree app(messages_);
    ComPtr<IServiceVelmo> inactivite(Creer<TServiceCompteur>());
    app.SurInitialiser = [&] {
      TServicesApplication::Ajouter(inactivite, dsiIdle, psiIndifferent, true);
    };
    app.SurCreerFiches = c.lever;
    app.Execute();
    EXPECT_EQ(messages_, c.attendus);
    EXPECT_EQ(app.Terminaisons, 1);
    EXPECT_EQ(static_cast<TServiceCompteur *>(inactivite.get())->Tours, 0);  // no loop
    // Pending messages are processed before the terminated state is read.
    Application->ProcessMessages();
    EXPECT_TRUE(Application->GetTerminated());
  }
}

TEST_F(ApplicationVelmoVcl, UnEchecDuPremierTempsSAfficheEnErreurEtLeDernierTempsRetireLAttente) {
  TApplicationFenetree app(messages_);
  bool fichesCreees = false;
  app.SurInitialiser = [&] {
    // The hook runs after the base's first phase, so the wait service is already registered when
    // the exception is thrown, and the last phase has something to remove.
    EXPECT_TRUE(app.ObtenirAttente());
    throw Exception(u"Démarrage impossible"_s);
  };
  app.SurCreerFiches = [&] { fichesCreees = true; };
  app.Execute();
  EXPECT_FALSE(fichesCreees);
  EXPECT_EQ(messages_, (std::vector<TMessageVu>{{GenreMessageErreur, u"Démarrage impossible"_s}}));
  // The execution phase was never entered, unlike a failure in form creation, where the count is
  // 1.
  EXPECT_EQ(app.Terminaisons, 0);
  EXPECT_EQ(Presents(app.GetDictionnaireExtensions()), (V{"information", "surcharges"}));
}
}  // namespace application_velmo_test
