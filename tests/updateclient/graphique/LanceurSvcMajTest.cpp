// The launcher in this process with the update client the program gives it, against the
// simulator program: a newer downloaded version installed at start ends the launcher as its loop
// begins, its stop question in front of every window (no wait form over it however long the
// installation's call lasts); without a service the launcher goes on at once.
#include <gtest/gtest.h>

#include "apps/ClientSvcMajLanceur.h"
#include "apps/GestionRapportErreurLanceur.h"
#include "apps/SessionsClientsHttpLanceur.h"
#include "apps/StockageParametresInternetLanceur.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/messages/QvMessagesAvecDelai.h"
#include "controls/messages/QvMessagesNCheckBox.h"
#include "controls/patience/PatienceInterlocuteur.h"
#include "controls/patience/QvMerePatience.h"
#include "core/application/ServiceVelmo.h"
#include "launcher/application/ApplicationLanceurDozorevIzaergement.h"
#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/controles/Ecran.h"
#include "tests/launcher/ApplicationLanceurTest.h"
#include "tests/platform/vcl/controles/OutilsControles.h"
#include "tests/updateclient/graphique/MondeSvcMajGraphique.h"

using namespace Qt::StringLiterals;
using namespace mondesvcmaj;

namespace lanceur_svcmaj {

// The launcher with a main form of its own, and a look at the loop once the forms exist.
class TLanceurSvcMaj : public TApplicationLanceurDozorevIzaergement {
 public:
  using TApplicationLanceurDozorevIzaergement::TApplicationLanceurDozorevIzaergement;
  TForm *Fiche = nullptr;
  bool TermineeApresFiches = false;
  bool BoucleTournee = false;

 protected:
  void CreerFiches() override {
    TApplicationLanceurDozorevIzaergement::CreerFiches();
    CreerFiche(Fiche);
    TermineeApresFiches = Application->GetTerminated();
    // The loop's first turn ends it when the update stopped the program; otherwise this
    // message is handled and ends it.
    PostMessage(Fiche->GetHandle(), WM_USER + 9, 0, 0);
    const TWndMethod ancienne = Fiche->WindowProc;
    Fiche->WindowProc = [this, ancienne](TMessage &m) {
      if (m.Msg == WM_USER + 9) {
        BoucleTournee = true;
        Application->Terminate();
      }
      ancienne(m);
    };
  }
};

class LanceurSvcMaj : public ::testing::Test, protected testlanceur::TApplicationLanceurTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dossier_.isValid());
    Preparer([](const QString &ATexte) { ADD_FAILURE() << ATexte.toStdString(); });
    // The program's services: the launcher starts with none missing.
    InscrireSessionsClientsHttpLanceur();
    InscrireStockageParametresInternetLanceur();
    InscrireGestionRapportErreurLanceur();
    InscrireClientSvcMajLanceur();
    messagesObjet_ = Creer<testmessages::TGestionMessageEnregistree>();
    messagesObjet_->Drapeau = true;
    const ComPtr<IGestionMessageSimple> messages(
        static_cast<IGestionMessageSimple *>(messagesObjet_));
    FabriquesServicesLanceur().GestionMessageSimple = [messages] { return messages; };
  }
  void TearDown() override { Nettoyer(); }

  THorlogeManuelle horloge_;
  TRemplacementHorloge remplacement_{horloge_};
  QTemporaryDir dossier_;
  testmessages::TGestionMessageEnregistree *messagesObjet_ = nullptr;
};

TEST_F(LanceurSvcMaj, UneMiseAJourInstalleeAuDemarrageTermineLeLanceurDesSaBoucle) {
  const TypeVersion propre = Information()->GetVersion();
  const TypeVersion suivante{propre.VersionMajeure() + 1};
  TSimulateur simulateur(
      dossier_.filePath(u"scenario.json"_s),
      QByteArray(R"({"DerniereVersion": ")") + suivante.EnChaine().toUtf8() + "\"}");
  auto vue = std::make_shared<bool>(false);
  QString texte;
  QStringList devant;
  bool patience = false;
  QuandBoite<TQvConfirmationNCheckBoxAvecDelai>(
      [&](TQvConfirmationNCheckBoxAvecDelai *b) {
        // The installation's call has now waited past the delay of its wait form, and the watch
        // has had its idle step: the question stays in front of every window.
        horloge_.Avancer(TPatienceInterlocuteur::DelaiAffichageMs + 1);
        TServicesApplication::Invoquer(dsiIdle);
        Application->ProcessMessages();
        for (int i = 0; i < Screen().GetFormCount() && Screen().GetForms(i) != b; ++i)
          if (Screen().GetForms(i)->GetShowing())
            devant.push_back(Screen().GetForms(i)->GetCaption());
        for (int i = 0; i < Screen().GetFormCount(); ++i)
          if (auto *f = dynamic_cast<TQvMerePatience *>(Screen().GetForms(i)))
            patience = patience || f->GetShowing();
        texte = NCheckBoxDe(b)->GetTexteMessage();
        TQvButton *ok = b->GetBouton(QvBOK);
        ASSERT_NE(ok, nullptr);
        outils::Clic(ok, TPoint(ok->GetWidth() / 2, ok->GetHeight() / 2));
      },
      vue);
  TLanceurSvcMaj app(Information());
  app.Execute();
  EXPECT_TRUE(*vue);
  EXPECT_TRUE(devant.isEmpty()) << "in front of the question: " << devant.join(u", ").toStdString();
  EXPECT_FALSE(patience) << "no wait form over the question while the user is asked";
  EXPECT_EQ(texte,
            u"Le service de mise à jour demande l'arrêt de l'application pour installer une "
            u"version plus récente. Cliquez sur \"Annuler\" si vous souhaitez annuler cette "
            u"installation."_s);
  EXPECT_NE(app.Fiche, nullptr);
  EXPECT_TRUE(app.TermineeApresFiches);
  EXPECT_FALSE(app.BoucleTournee);
  EXPECT_EQ(MessagesVus(*messagesObjet_),
            (std::vector<TMessageVu>{
                {GenreMessageConfirmation,
                 u"Une version plus récente est disponible. Voulez-vous l'installer ?"_s}}));
  EXPECT_FALSE(simulateur.Jusqua(u"rappel"_s, u"ArretPourMaj"_s).empty());
  EXPECT_EQ(CodeSortieProcessus(), 0);
}

TEST_F(LanceurSvcMaj, SansServiceLeLanceurContinue) {
  TLanceurSvcMaj app(Information());
  app.Execute();
  EXPECT_NE(app.Fiche, nullptr);
  EXPECT_FALSE(app.TermineeApresFiches);
  EXPECT_TRUE(app.BoucleTournee);
  EXPECT_TRUE(MessagesVus(*messagesObjet_).empty());
  EXPECT_EQ(CodeSortieProcessus(), 0);
}

}  // namespace lanceur_svcmaj
