/*
 * Runs the launcher application from start to stop with its service factories replaced by tracked
 * ones. Factories and destructors append to GJournal a line holding the services registered at
 * that moment, so comparing one vector proves the order of arrival and of removal. Error texts end
 * in one of two places: GMessages when the message service showed them, the fixture's boites_ when
 * the toolkit's box did. A test fills the factories first, then builds TLanceurEssai, sets its
 * hook and calls Execute; the hook runs once the forms exist, and is where a test looks at live
 * services or ends the loop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QFontDatabase>

#include "application/I_ClientSvcMajPrincipal.h"
#include "controls/skin/I_GestionSkin.h"
#include "core/application/I_MessageSimple.h"
#include "core/application/ServiceVelmo.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/parametres/I_PersistanceParametresApplicatif.h"
#include "drawing/PoliceGlyvon.h"
#include "drawing/QvDrawControls.h"
#include "launcher/application/ApplicationLanceurDozorevIzaergement.h"
#include "launcher/application/CommunDozorevIzaergement.h"
#include "launcher/application/FabriquesServicesLanceur.h"
#include "network/sessionshttp/SessionsClientsHttp.h"
#include "platform/base/Exceptions.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/fiches/Fiches.h"
#include "tests/launcher/ApplicationLanceurTest.h"
#include "tests/support/ClientSvcMajInerte.h"

using namespace Qt::StringLiterals;

namespace application_lanceur_test {
// The two services of later subsystems, under identifiers of the test's own.
constexpr TGUID IID_StockageEssai = {
    0x6a1f0c32, 0x4d1e, 0x4b7a, {0x9c, 0x11, 0x2e, 0x5b, 0x7d, 0x30, 0x41, 0x01}};
// Differs from the storage identifier in its last byte alone, which is enough for the registry and
// for ObtenirInterface to tell the two services apart.
constexpr TGUID IID_RapportsEssai = {
    0x6a1f0c32, 0x4d1e, 0x4b7a, {0x9c, 0x11, 0x2e, 0x5b, 0x7d, 0x30, 0x41, 0x02}};

// Global because factories and destructors write to it without knowing the test. SetUp empties it,
// and the tests that loop over cases must empty it again before each one.
std::vector<std::string> GJournal;

// Which of the launcher's services the registry holds now, in registration order.
std::string Presents() {
  // The string follows the order of this list, not the moment each service arrived. Order in time
  // is proved by comparing successive journal lines, each of which should be one name longer or
  // shorter than its neighbour, "cache" excepted.
  return testlanceur::ServicesPresents({{"skin", IGestionSkin::IID},
                                        {"messages", IPileGestionMessageSimple::IID},
                                        {"cache", IGestionCacheImages::IID},
                                        {"sessions", ISessionsClientsHttp::IID},
                                        {"stockage", IID_StockageEssai},
                                        {"rapports", IID_RapportsEssai},
                                        {"maj", IClientSvcMaj::IID},
                                        {"majprincipal", IClientSvcMajPrincipal::IID}});
}

// Takes its snapshot when called, so the place of the call matters: a factory calls it before
// returning its object and does not see itself. The first factory to run gives "messages: skin".
void Noter(const std::string &AEvenement) {
  GJournal.push_back(AEvenement + ": " + Presents());
}

// Answers the identifier it stands under, as the real service answers its interface.
class TServiceLanceurSuivi : public TObjetInterfacable {
 public:
  TServiceLanceurSuivi(std::string ANom, const TGUID &AIid)
      : TObjetInterfacable(true), nom_(std::move(ANom)), iid_(AIid) {}
  // Logs the registry as it stands while the object dies. The expected "~stockage" line does not
  // list "stockage", so the entry has to leave the registry before the object is destroyed.
  ~TServiceLanceurSuivi() override { Noter("~" + nom_); }

 protected:
  bool ObtenirInterface(const TGUID &AIid, void **AObjet) override {
    if (AIid != iid_) return TObjetInterfacable::ObtenirInterface(AIid, AObjet);
    // The caller receives a reference of its own, as COM asks; without this call its later release
    // would give back a reference it never held.
    _AddRef();
    *AObjet = static_cast<IInterface *>(this);
    return true;
  }

 private:
  std::string nom_;
  TGUID iid_;
};

// A real session service with the inherited constructors, so its sessions and TLS setting work as
// usual; only its destruction is tracked.
class TSessionsLanceurSuivies : public TSessionsClientsHttp {
 public:
  using TSessionsClientsHttp::TSessionsClientsHttp;
  ~TSessionsLanceurSuivies() override { Noter("~sessions"); }
};

// The defaulted equality lets whole vectors be compared, so an extra, missing or reordered message
// fails a test as surely as a wrong text.
struct TMessageLanceurVu {
  Byte Genre;
  QString Texte;
  friend bool operator==(const TMessageLanceurVu &, const TMessageLanceurVu &) = default;
};
std::vector<TMessageLanceurVu> GMessages;

// Stands in for the skinned message stack: it records the kind and text of a message and answers
// at once, so no test waits for a click.
class TMessagesLanceurSuivis : public TObjetInterfacable, public IGestionMessageSimple {
  INTERFACES_OBJET(TMessagesLanceurSuivis, TObjetInterfacable, IGestionMessageSimple);

 public:
  TMessagesLanceurSuivis() : TObjetInterfacable(true) {}
  ~TMessagesLanceurSuivis() override { Noter("~messages"); }
  int32_t AfficherMessage(bool, const QString &ATexte, const QString &, Byte AGenre, Word, TForm *,
                          bool, bool, bool, Byte) override {
    GMessages.push_back({AGenre, ATexte});
    return ResultatMessageOui;
  }
  // Forwards to the plain form so that both ways of showing a message fill the same vector. The
  // last argument, a reference, is left as the caller set it.
  int32_t AfficherMessageAvecCase(bool A, const QString &T, const QString &Ti, Byte G, Word B,
                                  TForm *F, bool, bool, bool, Byte, bool &) override {
    return AfficherMessage(A, T, Ti, G, B, F, false, false, false, 0);
  }
  bool GetDrapeau() override { return true; }
};

// Its constructor argument becomes the answer to the start-up update request: true ends the
// application as its loop begins, false lets the loop run.
class TClientMajLanceurSuivi : public TClientSvcMajInerte {
 public:
  explicit TClientMajLanceurSuivi(bool AArret) : arret_(AArret) {}
  ~TClientMajLanceurSuivi() override { Noter("~maj"); }
  bool TraiterMajAuDemarrage(bool AAuDemarrage) override {
    // Written without the service list, unlike the Noter lines, so the tests can count this entry
    // by exact text.
    GJournal.push_back(AAuDemarrage ? "maj demandée au démarrage" : "maj demandée");
    return arret_;
  }

 private:
  bool arret_;
};

// The launcher with a hook at the end of its form creation.
class TLanceurEssai : public TApplicationLanceurDozorevIzaergement {
 public:
  using TApplicationLanceurDozorevIzaergement::TApplicationLanceurDozorevIzaergement;
  std::function<void(TLanceurEssai &)> ApresCreerFiches;
  TForm *Fiche = nullptr;

 protected:
  // The order matters: the base creates its own forms, then Fiche is filled, and only then does
  // the hook run, so a hook may use Fiche and its window handle.
  void CreerFiches() override {
    TApplicationLanceurDozorevIzaergement::CreerFiches();
    CreerFiche(Fiche);
    if (ApresCreerFiches) ApresCreerFiches(*this);
  }
};

// Every factory filled with a tracked object, registering in the journal what it finds.
void FabriquesSuivies(bool AArretPourMaj) {
  // A reference to the process-wide set, so these assignments stay until overwritten or until
  // Nettoyer empties it. Calling this function again also undoes whatever a previous case broke in
  // these five factories.
  TFabriquesServicesLanceur &f = FabriquesServicesLanceur();
  f.GestionMessageSimple = [] {
    Noter("messages");
    return CreerInterface<IGestionMessageSimple, TMessagesLanceurSuivis>();
  };
  f.SessionsClientsHttp = [](const TContexteServicesLanceur &c) {
    Noter("sessions");
    return CreerInterface<ISessionsClientsHttp, TSessionsLanceurSuivies>(c.Information, c.Dossiers,
                                                                         false);
  };
  f.StockageParametresInternet = [](const TContexteServicesLanceur &c) {
    Noter("stockage");
    // The storage factory comes after the sessions one, and the context must already carry the
    // session service by then.
    EXPECT_TRUE(c.Sessions);
    return TServiceLanceur{
        {IID_StockageEssai},
        ComPtr<IInterface>(Creer<TServiceLanceurSuivi>("stockage", IID_StockageEssai))};
  };
  f.GestionRapportErreur = [](const TContexteServicesLanceur &c) {
    Noter("rapports");
    return TServiceLanceur{
        {IID_RapportsEssai},
        ComPtr<IInterface>(Creer<TServiceLanceurSuivi>("rapports", IID_RapportsEssai))};
  };
  // The flag is captured by value because the factory runs later, inside Execute, when this
  // function has returned.
  f.ClientSvcMaj = [AArretPourMaj](const TContexteServicesLanceur &c) {
    Noter("maj");
    // The shared parameter file is in the list before the update client is built.
    ComPtr<IPersistanceParametresApplicatif> fichier;
    EXPECT_TRUE(c.FichierPartage);
    EXPECT_TRUE(c.FichiersParametres->TryGetPersistance(NDS_AppliVersionnee, fichier));
    // Compares addresses: the entry found in the list must be the very object the context carries,
    // not a second one opened on the same file.
    EXPECT_EQ(fichier.get(), c.FichierPartage.get());
    return CreerInterface<IClientSvcMajPrincipal, TClientMajLanceurSuivi>(AArretPourMaj);
  };
}

class ApplicationLanceur : public ::testing::Test, protected testlanceur::TApplicationLanceurTest {
 protected:
  void SetUp() override {
    GJournal.clear();
    GMessages.clear();
    // The callback keeps a pointer to the fixture. It lives in the toolkit application, which
    // Nettoyer destroys in TearDown, before the fixture itself goes.
    Preparer([this](const QString &ATexte) { boites_.push_back(ATexte); });
  }
  void TearDown() override { Nettoyer(); }
  std::vector<QString> boites_;
};
}  // namespace application_lanceur_test

using namespace application_lanceur_test;

TEST_F(ApplicationLanceur, LesServicesArriventDansLOrdreEtPartentDansLOrdreInverse) {
  // With true the update client asks for the stop, so Execute returns although the hook never
  // calls Terminate.
  FabriquesSuivies(true);
  TLanceurEssai app(Information());
  app.ApresCreerFiches = [](TLanceurEssai &) { GJournal.push_back("fiches créées"); };
  app.Execute();
  // The update service's stop ended the loop as it began; the main form had been created.
  EXPECT_NE(app.Fiche, nullptr);
  // Each line lists what was there before the named service came, or what is left once it went.
  // "sessions" sees "cache" although no factory line announces it: the launcher registers it
  // itself after the messages. The update request comes before the forms, yet its stop does not
  // prevent their creation. The last five lines mirror the first five.
  const std::vector<std::string> attendu = {
      "messages: skin",
      "sessions: skin,messages,cache",
      "stockage: skin,messages,cache,sessions",
      "rapports: skin,messages,cache,sessions,stockage",
      "maj: skin,messages,cache,sessions,stockage,rapports",
      "maj demandée au démarrage",
      "fiches créées",
      "~maj: skin,messages,cache,sessions,stockage,rapports",
      "~rapports: skin,messages,cache,sessions,stockage",
      "~stockage: skin,messages,cache,sessions",
      "~sessions: skin,messages,cache",
      "~messages: skin",
  };
  EXPECT_EQ(GJournal, attendu);
  // Also covers the skin and the image cache, which have no tracked destructor. The application
  // object is still in scope here, so Execute itself must have emptied the registry.
  EXPECT_EQ(Presents(), "");
  EXPECT_TRUE(GMessages.empty());
  EXPECT_EQ(CodeSortieProcessus(), 0);
  // The icon font joined the process in the first phase.
  EXPECT_TRUE(QFontDatabase::families().contains(QString::fromUtf16(NomPoliceGlyvon)));
}

TEST_F(ApplicationLanceur, UnPremierTempsEnEchecSAfficheSauteLExecutionEtRetireCeQuiEtaitInscrit) {
  struct Cas {
    const char *nom;
    std::function<void()> casser;
    std::vector<TMessageLanceurVu> messages;  // through the message stack
    std::vector<QString> boites;              // through the toolkit's box
    std::string presentsALEchec;
  };
  // The two cases fail on either side of the message service's registration. When the sessions
  // fail it is already there and shows the error; when its own factory throws, only "skin" is
  // registered and the text falls back to the toolkit's box.
  const Cas cas[] = {
      {"sessions impossibles",
       [] {
         FabriquesServicesLanceur().SessionsClientsHttp = [](const TContexteServicesLanceur &) {
           Noter("échec");
           throw EConvertError(u"Sessions impossibles"_s);
           // Never reached, but it gives the lambda its return type; without it the type would be
           // void and the lambda would not fit the factory. The next case states the type
           // explicitly instead.
           return ComPtr<ISessionsClientsHttp>();
         };
       },
       {{GenreMessageErreur, u"Sessions impossibles"_s}},
       {},
       "skin,messages,cache"},
      {"messages impossibles, avant leur pile",
       [] {
         FabriquesServicesLanceur().GestionMessageSimple = []() -> ComPtr<IGestionMessageSimple> {
           Noter("échec");
           throw Exception(u"Messages impossibles"_s);
         };
       },
       {},
       {u"Messages impossibles"_s},
       "skin"},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    GJournal.clear();
    GMessages.clear();
    boites_.clear();
    // A case that succeeds in failing leaves 1 here, which would satisfy the next case's check on
    // its own.
    CodeSortieProcessus() = 0;
    // Must come before casser, since it rewrites all five factories and would otherwise repair the
    // one just broken.
    FabriquesSuivies(false);
    c.casser();
    TLanceurEssai app(Information());
    bool fichesCreees = false;
    app.ApresCreerFiches = [&](TLanceurEssai &) { fichesCreees = true; };
    app.Execute();
    EXPECT_FALSE(fichesCreees);
    // Matches the whole line, so it proves both that the broken factory was reached and which
    // services stood registered when it threw.
    EXPECT_NE(std::find(GJournal.begin(), GJournal.end(), "échec: " + c.presentsALEchec),
              GJournal.end());
    EXPECT_EQ(std::count(GJournal.begin(), GJournal.end(), "maj demandée au démarrage"), 0);
    // Both places are compared in each case, so an error shown twice, once by each way, fails as
    // well.
    EXPECT_EQ(GMessages, c.messages);
    EXPECT_EQ(boites_, c.boites);
    EXPECT_EQ(Presents(), "");
    EXPECT_EQ(CodeSortieProcessus(), 1);
  }
}

TEST_F(ApplicationLanceur, LeClientEtLaSessionWebSontCeuxDesFabriques) {
  FabriquesSuivies(false);
  TLanceurEssai app(Information());
  // The checks below sit in the hook; without this flag the test would pass if the hook were never
  // called.
  bool verifie = false;
  app.ApresCreerFiches = [&](TLanceurEssai &a) {
    verifie = true;
    TDictionnaireExtensions &d = a.GetDictionnaireExtensions();
    // The factory's client, under both identifiers.
    const ComPtr<IClientSvcMajPrincipal> client = d.Obtenir<IClientSvcMajPrincipal>();
    EXPECT_NE(dynamic_cast<TClientMajLanceurSuivi *>(client.get()), nullptr);
    // The cast brings both sides to the same interface type before the addresses are compared,
    // since one object may show a different address for each of its interfaces.
    EXPECT_EQ(d.Obtenir<IClientSvcMaj>().get(), static_cast<IClientSvcMaj *>(client.get()));
    // Every web call on the session that follows the old-TLS choice.
    const ComPtr<ISessionsClientsHttp> sessions = a.ObtenirSessionsClientsHttp();
    EXPECT_NE(dynamic_cast<TSessionsLanceurSuivies *>(sessions.get()), nullptr);
    // Switches on and then off again, so a web session fetched once and kept would fail on one of
    // the two turns.
    for (bool anciennes : {true, false}) {
      SCOPED_TRACE(anciennes ? "anciennes versions TLS" : "versions TLS actuelles");
      sessions->SetAnciennesVersionsTLS(anciennes);
      EXPECT_EQ(a.GetSessionWeb(), sessions->GetSession());
      EXPECT_EQ(a.GetSessionWeb()->GetInfoCreation().AnciennesVersionsTLS, anciennes);
    }
    // The update client answered false, so nothing else ends the loop and Execute would not
    // return.
    Application->Terminate();
  };
  app.Execute();
  EXPECT_TRUE(verifie);
  EXPECT_TRUE(GMessages.empty());
  EXPECT_EQ(Presents(), "");
}

TEST_F(ApplicationLanceur, UnClientDeMiseAJourQuiNArretePasLaisseTournerLaBoucle) {
  FabriquesSuivies(false);
  TLanceurEssai app(Information());
  bool marqueVue = false;
  app.ApresCreerFiches = [&](TLanceurEssai &a) {
    // Posted, not sent: the message waits in the queue, and only a loop that really runs can
    // deliver it.
    PostMessage(a.Fiche->GetHandle(), WM_USER + 8, 0, 0);
    // The former handler is copied into the new one, which passes every message on to it, so the
    // form goes on working as before.
    const TWndMethod ancienne = a.Fiche->WindowProc;
    a.Fiche->WindowProc = [&marqueVue, ancienne](TMessage &m) {
      if (m.Msg == WM_USER + 8) {
        marqueVue = true;
        EXPECT_FALSE(Application->GetTerminated());
        Application->Terminate();
      }
      ancienne(m);
    };
  };
  app.Execute();
  EXPECT_TRUE(marqueVue);
  EXPECT_EQ(std::count(GJournal.begin(), GJournal.end(), "maj demandée au démarrage"), 1);
}

// A factory the program left empty fails the first phase before anything is registered or built
// (the message then comes in the toolkit's box: the skinned stack does not exist yet); one that
// gives nothing fails it at its turn, and what came before is removed again. Either way the
// message names the factory, and the process ends with 1.
TEST_F(ApplicationLanceur, UneFabriqueVideOuQuiNeDonneRienEchoueEnLaNommant) {
  struct Cas {
    const char *nom;
    std::function<void(TFabriquesServicesLanceur &)> vider;
    std::function<void(TFabriquesServicesLanceur &)> rienDonner;
    QString message;
  };
  // The storage and report rows give nothing in different ways: the first returns neither
  // identifier nor object, the second an identifier with a null object. Both must count as a
  // failure.
  const Cas cas[] = {
      {"SessionsClientsHttp", [](TFabriquesServicesLanceur &f) { f.SessionsClientsHttp = nullptr; },
       [](TFabriquesServicesLanceur &f) {
         f.SessionsClientsHttp = [](const TContexteServicesLanceur &) {
           Noter("rien");
           return ComPtr<ISessionsClientsHttp>();
         };
       },
       MessageFabriqueLanceurAbsente(u"SessionsClientsHttp"_s)},
      {"StockageParametresInternet",
       [](TFabriquesServicesLanceur &f) { f.StockageParametresInternet = nullptr; },
       [](TFabriquesServicesLanceur &f) {
         f.StockageParametresInternet = [](const TContexteServicesLanceur &) {
           Noter("rien");
           return TServiceLanceur{};
         };
       },
       MessageFabriqueLanceurAbsente(u"StockageParametresInternet"_s)},
      {"GestionRapportErreur",
       [](TFabriquesServicesLanceur &f) { f.GestionRapportErreur = nullptr; },
       [](TFabriquesServicesLanceur &f) {
         f.GestionRapportErreur = [](const TContexteServicesLanceur &) {
           Noter("rien");
           return TServiceLanceur{{IID_RapportsEssai}, nullptr};
         };
       },
       MessageFabriqueLanceurAbsente(u"GestionRapportErreur"_s)},
      {"ClientSvcMaj", [](TFabriquesServicesLanceur &f) { f.ClientSvcMaj = nullptr; },
       [](TFabriquesServicesLanceur &f) {
         f.ClientSvcMaj = [](const TContexteServicesLanceur &) {
           Noter("rien");
           return ComPtr<IClientSvcMajPrincipal>();
         };
       },
       MessageClientSvcMajAbsent()},
  };
  for (const Cas &c : cas) {
    // Each row runs twice, first with the factory unset, then with one that returns nothing, and
    // expects the same message both times.
    for (bool vide : {true, false}) {
      SCOPED_TRACE(std::string(c.nom) + (vide ? " vide" : " ne donne rien"));
      GJournal.clear();
      GMessages.clear();
      boites_.clear();
      CodeSortieProcessus() = 0;
      FabriquesSuivies(false);
      (vide ? c.vider : c.rienDonner)(FabriquesServicesLanceur());
      TLanceurEssai app(Information());
      bool fichesCreees = false;
      app.ApresCreerFiches = [&](TLanceurEssai &) { fichesCreees = true; };
      app.Execute();
      EXPECT_FALSE(fichesCreees);
      EXPECT_EQ(std::count(GJournal.begin(), GJournal.end(), "maj demandée au démarrage"), 0);
      // Guards the table itself: a message must contain the factory's name, except the update
      // client's, which has a text of its own.
      EXPECT_TRUE(c.message.contains(QString::fromLatin1(c.nom)) ||
                  c.message == MessageClientSvcMajAbsent());
      if (vide) {
        EXPECT_EQ(boites_, std::vector<QString>{c.message});
        EXPECT_TRUE(GMessages.empty());
        EXPECT_EQ(GJournal, std::vector<std::string>{}) << "nothing built";
      } else {
        EXPECT_TRUE(boites_.empty());
        EXPECT_EQ(GMessages, (std::vector<TMessageLanceurVu>{{GenreMessageErreur, c.message}}));
        // rfind with position 0 tests the prefix only. A count of one shows that the factory was
        // called and not tried again after it gave nothing.
        EXPECT_EQ(std::count_if(GJournal.begin(), GJournal.end(),
                                [](const std::string &e) { return e.rfind("rien:", 0) == 0; }),
                  1);
      }
      EXPECT_EQ(Presents(), "");
      EXPECT_EQ(CodeSortieProcessus(), 1);
    }
  }
}
