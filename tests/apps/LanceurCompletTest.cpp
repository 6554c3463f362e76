// The launcher as the program builds it, in this process: every factory the program entry fills,
// the services they make registered in the launcher's order and gone at the end; the start-up
// update question against the update-service simulator, with the stored setting on and off; each
// command of the main form opening its window; and no placeholder text left in the executable.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTimer>

#include "admin/confighttp/FicheConfigClientsHttp.h"
#include "admin/langues/ChoixLangue.h"
#include "admin/maj/FrameConfigMaj.h"
#include "admin/menus/MenuVelmo.h"
#include "admin/options/QvFicParametrageVelmo.h"
#include "admin/rapports/GestionRapportErreur.h"
#include "application/ApplicationVelmo.h"
#include "application/I_ClientSvcMajPrincipal.h"
#include "apps/ClientSvcMajLanceur.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/fiches/QvBoiteDeDialogue.h"
#include "controls/messages/QvMessagesAvecDelai.h"
#include "controls/skin/I_GestionSkin.h"
#include "core/application/I_MessageSimple.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/parametres/I_PersistanceParametresApplicatif.h"
#include "core/systeme/ImplInformationApplication.h"
#include "drawing/QvDrawControls.h"
#include "launcher/application/FabriquesServicesLanceur.h"
#include "launcher/etats/Frame_ConfigurationConnexion_Qo.h"
#include "launcher/fiches/FicheLanceurDozorevIzaergement.h"
#include "launcher/fiches/Fiche_APropos_Qo.h"
#include "mail/parametres/I_StockageParametresInternet.h"
#include "mail/parametres/StockageParametresInternet.h"
#include "network/sessionshttp/I_SessionsClientsHttpAppGraphique.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Horloge.h"
#include "platform/registry/Registry.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/controles/StdCtrls.h"
#include "platform/vcl/fiches/Menus.h"
#include "tests/launcher/ApplicationLanceurTest.h"
#include "tests/platform/vcl/controles/OutilsControles.h"
#include "tests/support/ModuleLanguesMemoire.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"
#include "tests/support/hebergement/FixtureHebergement.h"
#include "tests/updateclient/graphique/MondeSvcMajGraphique.h"
#include "tools/demo/PiloteLanceur.h"
#include "updateclient/graphique/ClientSvcMajGraphique.h"
#include "updateclient/parametres/ParamClientSvcMajXml.h"

using namespace Qt::StringLiterals;

namespace lanceur_complet_test {

// Which of the launcher's services the registry holds now, in the launcher's registration order.
std::string Presents() {
  return testlanceur::ServicesPresents({{"skin", IGestionSkin::IID},
                                        {"messages", IPileGestionMessageSimple::IID},
                                        {"cache", IGestionCacheImages::IID},
                                        {"sessions", ISessionsClientsHttp::IID},
                                        {"stockage", IStockageParametresInternet::IID},
                                        {"rapports", IGestionRapportErreur::IID},
                                        {"maj", IClientSvcMaj::IID},
                                        {"majprincipal", IClientSvcMajPrincipal::IID}});
}

class LanceurComplet : public testhebergement::THebergementTest {
 protected:
  void SetUp() override {
    THebergementTest::SetUp();
    testenv::AttacherModuleLanguesMemoire();
    UtiliserHorlogeManuelle().FixerHeureSystemeMs(THorlogeSysteme().HeureSystemeMs());
    // The update settings ask a service manager: never the machine's.
    const QString sansBus = testenv::NouveauDossier(u"sansbus"_s) + u"/bus"_s;
    sansBus_.emplace("VELMO_SCM_BUS", u"unix:path="_s + sansBus);
    pilote_ = std::make_unique<TPiloteLanceur>(GestionMessages(), &UtiliserHorlogeManuelle());
  }
  void TearDown() override {
    pilote_.reset();
    sansBus_.reset();
    THebergementTest::TearDown();
  }
  std::optional<testenv::TVariableEnvironnement> sansBus_;

  // Each factory of the program, wrapped to note which services the registry holds when the
  // launcher calls it.
  void SuivreFabriques() {
    TFabriquesServicesLanceur &f = FabriquesServicesLanceur();
    Suivre(f.SessionsClientsHttp, "sessions");
    Suivre(f.StockageParametresInternet, "stockage");
    Suivre(f.GestionRapportErreur, "rapports");
    Suivre(f.ClientSvcMaj, "maj");
  }
  template <class F>
  void Suivre(F &AFabrique, const char *ANom) {
    F fabrique = AFabrique;
    AFabrique = [this, fabrique, ANom](const TContexteServicesLanceur &c) {
      journal_.push_back(std::string(ANom) + ": " + Presents());
      return fabrique(c);
    };
  }

  // The launcher's stored update settings, written before its update client reads them.
  void MajAuDemarrage(bool AActive) {
    TFabriquesServicesLanceur &f = FabriquesServicesLanceur();
    auto maj = f.ClientSvcMaj;
    f.ClientSvcMaj = [maj, AActive](const TContexteServicesLanceur &c) {
      const ComPtr<IPersistanceParametresApplicatifPartages> partages =
          Supports<IPersistanceParametresApplicatifPartages>(c.FichierPartage);
      EXPECT_TRUE(partages);
      TypeParamClientSvcMajV1 parametres = ParametresDefautSvcMajLanceur();
      parametres.MajDemarrage = AActive;
      EcrireParamClientSvcMaj(partages->GetRacine(), parametres);
      partages->Sauver();
      return maj(c);
    };
  }

  std::unique_ptr<TPiloteLanceur> pilote_;
  std::vector<std::string> journal_;
  QTemporaryDir dossier_;
};

TEST_F(LanceurComplet, ChaqueServiceDuProgrammeEstInscritDansLOrdreEtRetireALaFin) {
  SuivreFabriques();
  bool vu = false;
  EXPECT_TRUE(pilote_->Executer(testhebergement::InformationTest(), [&] {
    vu = true;
    EXPECT_EQ(Presents(), "skin,messages,cache,sessions,stockage,rapports,maj,majprincipal");
    TDictionnaireExtensions &d = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
    // The program's own objects, not stand-bys.
    EXPECT_TRUE(Supports<ISessionsClientsHttpAppGraphique>(d.Obtenir<ISessionsClientsHttp>()));
    EXPECT_NE(
        dynamic_cast<TStockageParametresInternet *>(d.Obtenir<IStockageParametresInternet>().get()),
        nullptr);
    const ComPtr<IStockageParametresInternet> stockage = d.Obtenir<IStockageParametresInternet>();
    EXPECT_TRUE(stockage->GetGestionnaireMethodeEnvoi()) << "the mail chain was handed over";
    EXPECT_NE(
        dynamic_cast<TGestionRapportErreurAppGraphique *>(d.Obtenir<IGestionRapportErreur>().get()),
        nullptr);
    EXPECT_TRUE(static_cast<bool>(Application->OnException)) << "the reports handle the loop's";
    const ComPtr<IClientSvcMajPrincipal> client = d.Obtenir<IClientSvcMajPrincipal>();
    EXPECT_NE(dynamic_cast<TClientSvcMajGraphiquePrincipal *>(client.get()), nullptr);
    EXPECT_EQ(d.Obtenir<IClientSvcMaj>().get(), static_cast<IClientSvcMaj *>(client.get()));
    Application->Terminate();
  }));
  EXPECT_TRUE(vu);
  EXPECT_EQ(journal_, (std::vector<std::string>{
                          "sessions: skin,messages,cache",
                          "stockage: skin,messages,cache,sessions",
                          "rapports: skin,messages,cache,sessions,stockage",
                          "maj: skin,messages,cache,sessions,stockage,rapports",
                      }));
  EXPECT_EQ(Presents(), "");
  EXPECT_FALSE(static_cast<bool>(Application ? Application->OnException : nullptr));
  EXPECT_EQ(CodeSortieProcessus(), 0);
}

// A newer version the service has already downloaded: with the stored "update at each start"
// on, the launcher asks, installs on yes, the service stops it, and its loop ends at its first
// turn (its end asked before it turns); with it off, nothing is asked and the identification
// shows.
TEST_F(LanceurComplet, UneVersionPlusRecentePreteSInstalleAuDemarrageSeulementSiLeReglageLeDit) {
  ASSERT_TRUE(dossier_.isValid());
  const TypeVersion propre = testhebergement::InformationTest()->GetVersion();
  const TypeVersion suivante{propre.VersionMajeure() + 1};
  const QString question = u"Une version plus récente est disponible. Voulez-vous l'installer ?"_s;
  for (bool active : {true, false}) {
    SCOPED_TRACE(active ? "MajDemarrage activé" : "MajDemarrage désactivé");
    mondesvcmaj::TSimulateur simulateur(
        dossier_.filePath(u"scenario%1.json"_s.arg(active ? 1 : 0)),
        QByteArray(R"({"DerniereVersion": ")") + suivante.EnChaine().toUtf8() + "\"}");
    pilote_.reset();
    pilote_ = std::make_unique<TPiloteLanceur>(GestionMessages(), &UtiliserHorlogeManuelle());
    MajAuDemarrage(active);
    Messages().Messages.clear();
    auto confirmation = std::make_shared<bool>(false);
    if (active)
      mondesvcmaj::QuandBoite<TQvConfirmationNCheckBoxAvecDelai>(
          [](TQvConfirmationNCheckBoxAvecDelai *b) {
            TQvButton *ok = b->GetBouton(QvBOK);
            ASSERT_NE(ok, nullptr);
            outils::Clic(ok, TPoint(ok->GetWidth() / 2, ok->GetHeight() / 2));
          },
          confirmation);
    bool identification = false;
    bool termineeAuParcours = false;
    const bool parcourue = pilote_->Executer(testhebergement::InformationTest(), [&] {
      identification = pilote_->Etape<TFrameConfigurationConnexionQo>() != nullptr;
      termineeAuParcours = Application->GetTerminated();
      Application->Terminate();
    });
    QStringList textes;
    for (const auto &m : Messages().Messages) textes << m.Texte;
    if (active) {
      // The end was asked before the loop turned: a road that still ran found it asked.
      EXPECT_TRUE(!parcourue || termineeAuParcours);
      EXPECT_EQ(textes, QStringList{question});
      EXPECT_TRUE(*confirmation);
      EXPECT_FALSE(simulateur.Jusqua(u"rappel"_s, u"ArretPourMaj"_s).empty());
    } else {
      EXPECT_TRUE(parcourue);
      EXPECT_TRUE(identification);
      EXPECT_FALSE(textes.contains(question)) << textes.join(u'\n').toStdString();
    }
    EXPECT_EQ(CodeSortieProcessus(), 0);
  }
}

// What a command of the main form opens, and how to see it and close it.
struct TCommandeFenetre {
  const char *nom;
  TMenuItem *TFicheLanceurDozorevIzaergement::*element;
  const char *classe;
  std::function<bool(TCustomForm *)> estSaFenetre;
  bool modale;
};

// Runs AEtape on the first shown modal window APredicat accepts, once it runs its loop (asked
// every 10 ms; the bound of a minute only ends a broken run).
void QuandFenetre(std::function<bool(TCustomForm *)> APredicat,
                  std::function<void(TCustomForm *)> AEtape, int AEssais = 6000) {
  QTimer::singleShot(10, qApp, [=] {
    for (int i = 0; i < Screen().GetFormCount(); ++i)
      if (TCustomForm *f = Screen().GetForms(i);
          f->GetVisible() && f->GetFormState().Contains(fsModal) && APredicat(f)) {
        AEtape(f);
        return;
      }
    if (AEssais > 0) QuandFenetre(APredicat, AEtape, AEssais - 1);
  });
}

// The internal-use menu shows on this machine (its registry says "1"), with the environments to
// switch between.
class TMenuInterneVisible {
 public:
  TMenuInterneVisible() { Ecrire(u"1"_s); }
  ~TMenuInterneVisible() { Ecrire(QString()); }

 private:
  static void Ecrire(const QString &AValeur) {
    TRegistry r(KEY_ALL_ACCESS);
    r.SetRootKey(HKEY_LOCAL_MACHINE);
    r.DeleteKey(u"\\Software\\Velmo\\UsageInterne"_s);
    if (AValeur.isEmpty() || !r.OpenKey(u"\\Software\\Velmo\\UsageInterne"_s, true)) return;
    r.WriteString(u"MenuVelmo"_s, AValeur);
  }
};

// Each command opens its window, none raises, and the time from the click to the window shown is
// printed.
TEST_F(LanceurComplet, ChaqueCommandeDeLaFicheOuvreSaFenetre) {
  const TMenuInterneVisible menuInterne;
  const TCommandeFenetre commandes[] = {
      {"Configuration HTTP...", &TFicheLanceurDozorevIzaergement::CmdConfigHttp,
       "TFicheConfigClientsHttp",
       [](TCustomForm *f) { return dynamic_cast<TFicheConfigClientsHttp *>(f) != nullptr; }, true},
      {"Mise à jour ...", &TFicheLanceurDozorevIzaergement::CmdMiseAJour,
       "TQvBoiteDeDialogueGenerale holding TFrameConfigMaj",
       [](TCustomForm *f) {
         auto *boite = dynamic_cast<TQvBoiteDeDialogueGenerale *>(f);
         return boite && dynamic_cast<TFrameConfigMaj *>(boite->GetContenu()) != nullptr;
       },
       true},
      {"Langues ...", &TFicheLanceurDozorevIzaergement::CmdLangues, "TFicheChoixLangue",
       [](TCustomForm *f) { return dynamic_cast<TFicheChoixLangue *>(f) != nullptr; }, true},
      {"A propos ...", &TFicheLanceurDozorevIzaergement::CmdAPropos, "TFicheAProposQo",
       [](TCustomForm *f) { return dynamic_cast<TFicheAProposQo *>(f) != nullptr; }, true},
      {"Options debug", &TFicheLanceurDozorevIzaergement::CmdOptionsDebug,
       "TQvFicheParametrageVelmo",
       [](TCustomForm *f) { return dynamic_cast<TQvFicheParametrageVelmo *>(f) != nullptr; },
       false},
  };
  // An application whose deployment environment may change, so that the internal-use menu offers
  // the three.
  auto *informationObjet =
      Creer<TInformationApplication>(u"ABC"_s, MODE_ENVIRONNEMENT_REGISTRE, FRANCE, 1,
                                     TypeVersion{1, 0, 0, 9}, GAI_Monoposte, PQV_NONASSIGNE);
  const ComPtr<IInformationApplication> information(
      static_cast<IInformationApplication *>(informationObjet));
  ASSERT_TRUE(information->EnvironnementConfigurable());
  std::vector<std::string> rapport;
  EXPECT_TRUE(pilote_->Executer(information, [&] {
    TFicheLanceurDozorevIzaergementQo *fiche = pilote_->Fiche();
    ASSERT_NE(fiche, nullptr);
    for (const TCommandeFenetre &c : commandes) {
      SCOPED_TRACE(c.nom);
      TMenuItem *element = fiche->*c.element;
      EXPECT_TRUE(element->GetEnabled());
      bool ouverte = false;
      qint64 ouverture = -1;
      QElapsedTimer chrono;
      if (c.modale)
        QuandFenetre(c.estSaFenetre, [&](TCustomForm *f) {
          ouverture = chrono.elapsed();
          ouverte = true;
          f->SetModalResult(mrCancel);
        });
      chrono.start();
      try {
        element->Click();
      } catch (const std::exception &e) {
        ADD_FAILURE() << "raised: " << MessageOf(e).toStdString();
      }
      if (!c.modale) {
        ouverture = chrono.elapsed();
        for (int i = Screen().GetFormCount() - 1; i >= 0; --i)
          if (TCustomForm *f = Screen().GetForms(i); c.estSaFenetre(f) && f->GetVisible()) {
            ouverte = true;
            delete f;
            break;
          }
      }
      EXPECT_TRUE(ouverte) << "its window did not open";
      rapport.push_back(std::string(c.nom) + " -> " + c.classe + " : " + std::to_string(ouverture) +
                        " ms");
    }
    // The internal-use menu's environments: each one chosen becomes the application's.
    EXPECT_TRUE(fiche->CmdMenuVelmo->GetVisible());
    int environnements = 0;
    for (int i = 0; i < fiche->CmdMenuVelmo->GetCount(); ++i) {
      TMenuItem *e = fiche->CmdMenuVelmo->GetItems(i);
      auto *action = dynamic_cast<TActionMenuVelmoEnvironnement *>(e->GetAction());
      if (!action) continue;
      SCOPED_TRACE(e->GetCaption().toStdString());
      ++environnements;
      try {
        e->Click();
      } catch (const std::exception &ex) {
        ADD_FAILURE() << "raised: " << MessageOf(ex).toStdString();
      }
      EXPECT_EQ(information->GetEnvironnementDeploiement(), action->GetEnvironnement());
    }
    EXPECT_EQ(environnements, 3);
    Application->Terminate();
  }));
  for (const std::string &l : rapport) std::printf("%s\n", l.c_str());
  EXPECT_EQ(rapport.size(), std::size(commandes));
}

// The executable keeps no placeholder text of a function it lacks, in English or as a note left
// for later. The strings are looked for as the program stores them: UTF-8 (plain literals) and
// UTF-16 (its resource strings and Qt literals), the English words in any case.
TEST(LanceurSansTexteDAttente, LExecutableNeContientAucunTexteDAttente) {
  QFile programme(QStringLiteral(VELMO_PROGRAMME_LANCEUR));
  ASSERT_TRUE(programme.open(QIODevice::ReadOnly));
  const QByteArray octets = programme.readAll();
  ASSERT_FALSE(octets.isEmpty());
  const QByteArray minuscules = octets.toLower();
  const struct {
    QString texte;
    bool casse;  // looked for with its case only
  } textes[] = {{u"in this build"_s, false},
                {u"not available"_s, false},
                {u"not implemented"_s, false},
                {u"TODO"_s, true}};
  for (const auto &t : textes) {
    SCOPED_TRACE(t.texte.toStdString());
    const QByteArray &dans = t.casse ? octets : minuscules;
    const QString cherche = t.casse ? t.texte : t.texte.toLower();
    const QByteArray utf16(reinterpret_cast<const char *>(cherche.utf16()), cherche.size() * 2);
    for (const QByteArray &forme : {cherche.toUtf8(), utf16}) {
      const qsizetype i = dans.indexOf(forme);
      EXPECT_LT(i, 0)
          << "found at " << i << ": "
          << QString::fromLatin1(octets.mid(std::max<qsizetype>(0, i - 60), 160)).toStdString();
    }
  }
}

}  // namespace lanceur_complet_test
