// The watch over peer calls against the peer program (a separate process over a real named pipe)
// with the manual clock: a quick answer never shows the wait form but disables the windows and
// shows the hourglass meanwhile; a call still pending after 3 s shows the form with
// "&Interrompre", whose click ends the call with the interruption message and refuses a request
// made meanwhile; two overlapping calls make one wait. What happens during a call is driven by
// an idle service of the test, which runs inside the call's wait after the watch's own step.
#include "controls/patience/PatienceInterlocuteur.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "controls/boutons/QvStdCtrls.h"
#include "controls/patience/QvMerePatience.h"
#include "core/communication/PointDAttacheTubesNommes.h"
#include "platform/base/Horloge.h"
#include "platform/systeme/TubesNommes.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/EtatFenetres.h"
#include "serialisation/interlocuteur/InvocateursInterlocuteur.h"
#include "serialisation/interlocuteur/ServicesProxies.h"
#include "tests/peers/ProcessusPair.h"
#include "tests/peers/ServicePair.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

using namespace Qt::StringLiterals;

namespace patience_interlocuteur_test {
const char CleEssai[] = "clé partagée des essais";

// Notes the beginnings and ends of the waits.
class TPatienceJournal : public TPatienceInterlocuteur {
 public:
  using TPatienceInterlocuteur::TPatienceInterlocuteur;
  void DebutAttente() override {
    journal << u"début"_s;
    TPatienceInterlocuteur::DebutAttente();
  }
  void FinAttente() override {
    journal << u"fin"_s;
    TPatienceInterlocuteur::FinAttente();
  }
  QStringList journal;
};

// The test's hand inside a call's wait: each idle step runs AEtape (last band, so after the
// watch's step).
class TScenario final : public TServiceVelmoNonReentrant {
 public:
  explicit TScenario(std::function<void()> AEtape)
      : TServiceVelmoNonReentrant(true), FEtape(std::move(AEtape)) {}
  bool Traiter() override {
    FEtape();
    return true;
  }

 private:
  std::function<void()> FEtape;
};

TQvMerePatience *FichePatience() {
  for (int i = 0; i < Screen().GetFormCount(); ++i)
    if (auto *f = dynamic_cast<TQvMerePatience *>(Screen().GetForms(i))) return f;
  return nullptr;
}

class PatienceInterlocuteur : public outils::TestFiches {
 protected:
  static void SetUpTestSuite() { DeclarerServicePair(); }
  PatienceInterlocuteur() {
    principale_ = std::make_unique<TForm>(nullptr);
    principale_->SetBounds(40, 40, 600, 400);
    app.SetMainForm(principale_.get());
    principale_->Show();
  }
  ~PatienceInterlocuteur() override {
    if (scenario_) TServicesApplication::Enlever(scenario_);
    service_ = nullptr;
    refPatience_ = nullptr;
    bout_.reset();
    processus_.reset();
    TServicesApplication::Arreter();
    app.SetMainForm(nullptr);
    principale_.reset();
  }
  void Connecter(bool AInterruptionPermise) {
    const QString nom = NomTubePair();
    processus_ = std::make_unique<TProcessusPair>(QStringList{
        nom, QString::number(ProtocoleComplet), u"--cle"_s, QString::fromUtf8(CleEssai)});
    bout_ = std::make_unique<TBoutPair>(
        CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheClientTubeNomme>(
            nom, GENERIC_READ | GENERIC_WRITE, PIPE_READMODE_MESSAGE),
        attente_, ProtocoleComplet, TBytes(CleEssai));
    bout_->connecteur->SetActif(true);
    attenteObjet_->AttendreQue([&] { return !bout_->Pair().IsEmpty(); });
    patience_ = Creer<TPatienceJournal>(AInterruptionPermise);
    refPatience_ = ComPtr<IGestionAttenteMaxInterlocuteur>(patience_);
    // The calls of this end report their waits to the watch.
    auto fabrique = ComPtr<IFabriqueInvocateursInterlocuteurs>(
        Creer<TFabriqueInvocateursInterlocuteurs>(32, attente_, refPatience_));
    ComPtr<IInvocateurService> invocateur;
    fabrique->CreerInvocateur(bout_->interlocuteur, bout_->Pair(), 0, 0, invocateur);
    auto proxy = TProxyGeneriqueServiceInvocable::Creer(InfoServicePair(0), 32, false,
                                                        TFSSerialisationGeneriqueV1::Classe());
    proxy->SetInvocateur(invocateur);
    service_ = Supports<IServicePair>(proxy);
    ASSERT_TRUE(service_);
  }
  void Pendant(std::function<void()> AEtape) {
    scenario_ = ComPtr<IServiceVelmo>(Creer<TScenario>(std::move(AEtape)));
    TServicesApplication::Ajouter(scenario_, dsiIdle, psiEnDernier, true);
  }
  // The wait keeps turning without a message from the peer.
  void Relancer() { attente_->Reveiller(); }
  bool FenetrePrincipaleActive() { return IsWindowEnabled(principale_->GetHandle()); }

  THorlogeManuelle horloge_;
  TRemplacementHorloge remplacement_{horloge_};
  TAttentePair *attenteObjet_ = Creer<TAttentePair>();
  ComPtr<IAttente> attente_{static_cast<IAttente *>(attenteObjet_)};
  std::unique_ptr<TForm> principale_;
  std::unique_ptr<TProcessusPair> processus_;
  std::unique_ptr<TBoutPair> bout_;
  TPatienceJournal *patience_ = nullptr;
  ComPtr<IGestionAttenteMaxInterlocuteur> refPatience_;
  ComPtr<IServicePair> service_;
  ComPtr<IServiceVelmo> scenario_;
};

TEST_F(PatienceInterlocuteur, UneReponseAvantTroisSecondesNAfficheRienEtRendLesFenetres) {
  Connecter(true);
  bool vuPendant = false, desactivee = false, sablier = false, fiche = true;
  Pendant([&] {
    if (patience_->NombreEchanges() == 0 || vuPendant) return;
    vuPendant = true;
    desactivee = !FenetrePrincipaleActive();
    sablier = Screen().GetCursor() == crHourGlass;
    fiche = FichePatience() != nullptr;
  });
  horloge_.Avancer(2999);
  EXPECT_EQ(service_->Tripler(14), 42);
  ASSERT_TRUE(vuPendant);
  EXPECT_TRUE(desactivee) << "the windows are disabled from the first pending call";
  EXPECT_TRUE(sablier);
  EXPECT_FALSE(fiche);
  EXPECT_EQ(FichePatience(), nullptr) << "no wait form was ever made";
  EXPECT_TRUE(FenetrePrincipaleActive());
  EXPECT_EQ(Screen().GetCursor(), crDefault);
  EXPECT_FALSE(patience_->ServiceActif());
  EXPECT_EQ(patience_->journal, (QStringList{u"début"_s, u"fin"_s}));
}

TEST_F(PatienceInterlocuteur, InterrompreTermineLAppelEtRefuseUneRequeteFaiteEntreTemps) {
  Connecter(true);
  int etape = 0;
  bool ficheAvantDelai = true, boutonVisible = false;
  QString captionBouton, refus;
  Pendant([&] {
    if (patience_->NombreEchanges() == 0) return;
    switch (etape) {
      case 0:
        // Just short of the delay: nothing shown yet.
        horloge_.Avancer(TPatienceInterlocuteur::DelaiAffichageMs - 1);
        ++etape;
        break;
      case 1:
        ficheAvantDelai = FichePatience() != nullptr;
        horloge_.Avancer(1);
        ++etape;
        break;
      case 2:
        if (TQvMerePatience *f = FichePatience()) {
          boutonVisible = f->GetVisible() && f->FBoutonInterrompre->GetVisible();
          captionBouton = f->FBoutonInterrompre->GetCaption();
          outils::Clic(f->FBoutonInterrompre, TPoint(10, 10));
          ++etape;
        }
        break;
      case 3:
        if (!patience_->EnInterruption()) break;
        // The watch has just ended the pending calls; this one comes before the last ended.
        try {
          service_->Signaler(7);
          refus = u"acceptée"_s;
        } catch (const Exception &e) {
          refus = e.Message();
        }
        ++etape;
        break;
      default:
        break;
    }
    Relancer();
  });
  QString message;
  try {
    service_->Lent(600000);
  } catch (const Exception &e) {
    message = e.Message();
  }
  EXPECT_FALSE(ficheAvantDelai);
  EXPECT_TRUE(boutonVisible);
  EXPECT_EQ(captionBouton, u"&Interrompre"_s);
  EXPECT_EQ(message, u"Appel interrompu sur demande de l'utilisateur"_s);
  EXPECT_EQ(refus, u"Interruption en cours."_s);
  EXPECT_EQ(FichePatience(), nullptr);
  EXPECT_TRUE(FenetrePrincipaleActive());
  EXPECT_EQ(Screen().GetCursor(), crDefault);
  EXPECT_FALSE(patience_->EnInterruption()) << "the next call may wait again";
  EXPECT_EQ(patience_->journal, (QStringList{u"début"_s, u"fin"_s}));
  EXPECT_FALSE(service_->Signaux().split(u',').contains(u"7"_s))
      << "a refused request never reaches the peer";
}

TEST_F(PatienceInterlocuteur, DeuxAppelsQuiSeChevauchentFontUneSeuleAttente) {
  Connecter(false);
  int interieur = 0;
  QStringList journalPendant;
  Pendant([&] {
    if (patience_->NombreEchanges() != 1 || interieur != 0) return;
    interieur = service_->Tripler(5);
    journalPendant = patience_->journal;
  });
  EXPECT_EQ(service_->Tripler(2), 6);
  EXPECT_EQ(interieur, 15);
  EXPECT_EQ(journalPendant, QStringList{u"début"_s}) << "the inner call's end is not the wait's";
  EXPECT_EQ(patience_->journal, (QStringList{u"début"_s, u"fin"_s}));
  EXPECT_TRUE(FenetrePrincipaleActive());
}
}  // namespace patience_interlocuteur_test
