// The HTTP configuration's selection dialogs driven offscreen: the results dialog's columns,
// its single closing button and the better-configuration button offered when a test failed to
// reach its server; the proxy chooser's "Tester" on the empty entry, which tests direct access
// against the test servers and shows those results.
#include <gtest/gtest.h>

#include "admin/confighttp/ContenuSelecProposition.h"
#include "admin/confighttp/ContenuSelecResultat.h"
#include "admin/confighttp/DialoguesConfigHttp.h"
#include "controls/boutons/QvStdCtrls.h"
#include "core/objets/AttenteBloquante.h"
#include "listgrid/fiches/EnregistrementsListes.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "tests/admin/confighttp/BancConfigHttp.h"
#include "tests/network/sessionshttp/BancSessions.h"

using namespace Qt::StringLiterals;
using namespace bancconfighttp;

namespace dialogues_config_http_test {

// Each test queues its step with QuandSelec before the call that opens the dialog: that call is
// modal and returns only once the dialog is closed, so a step queued after it would come too late.
class DialoguesConfigHttp : public TestConfigHttp {
 protected:
  DialoguesConfigHttp() { EnregistrerUnitesListes(); }
  // Runs AEtape on the selection dialog captioned ATitre once a modal loop shows it; a dialog the
  // step leaves open is closed.
  void QuandSelec(const QString &ATitre, std::function<void(TQvSelec &)> AEtape,
                  int AEssais = 2000) {
    // Posted to the event loop, so that the dialog's own modal loop runs it. The lambda is mutable
    // because a failed look moves AEtape on into the next attempt.
    QTimer::singleShot(0, qApp, [=, this]() mutable {
      auto *d = dynamic_cast<TQvSelec *>(Screen().GetActiveForm());
      if (!d || !d->GetVisible() || d->GetCaption() != ATitre) {
        // One look per turn of the loop: by default the first and up to 2000 more, after which the
        // test is marked failed and no further look is queued.
        if (AEssais > 0)
          QuandSelec(ATitre, std::move(AEtape), AEssais - 1);
        else
          ADD_FAILURE() << "dialogue " << ATitre.toStdString() << " jamais affiché";
        return;
      }
      // Noted before the step runs, so a step that opens a second dialog finds its own caption
      // first in the list.
      vus_ << ATitre;
      AEtape(*d);
      // A step that clicked a closing button has already set a result. Otherwise, as when an
      // ASSERT leaves the step early, cancelling lets the modal call return.
      if (d->GetModalResult() == mrNone) d->Terminer(mrCancel);
    });
  }
  // Captions of the dialogs reached, in the order they were shown.
  QStringList vus_;
};

TEST_F(DialoguesConfigHttp, LesResultatsOffrentUneMeilleureConfigurationQuandUnTestAEchoue) {
  struct {
    const char *nom;
    bool echec;  // a test address on a port nobody listens on
    bool cliquer;
  } cas[] = {{"tout atteint", false, false},
             {"échec, fermé", true, false},
             {"échec, meilleure demandée", true, true}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    bancsessions::TAdressesTest adresses;
    if (c.echec) adresses.ParDefaut({u"http://127.0.0.1:1/"_s});
    const ComPtr<ISessionsClientsHttp> service = bancsessions::NouveauServiceSessions();
    TypeTabResultatsTestsConfigClientsHttp resultats;
    service->TesterConfig(NouvelleAttenteBloquante(), resultats);
    // Settled before the dialog opens, since the same predicate gives the flags: 1 when every
    // address answered, 3 (1 | 2) when one failed.
    ASSERT_EQ(ExisteEchecCommunicationTestsConfig(resultats), c.echec);
    // As the configuration dialog's test asks.
    const uint32_t drapeaux = 1 | (ExisteEchecCommunicationTestsConfig(resultats) ? 2 : 0);
    QuandSelec(u"Test"_s, [&](TQvSelec &d) {
      EXPECT_EQ(d.BoutonCustom->GetVisible(), c.echec);
      if (c.echec) {
        EXPECT_EQ(d.BoutonCustom->GetCaption(), u"Chercher une meilleure configuration"_s);
      }
      EXPECT_FALSE(d.BoutonValider->GetVisible());
      EXPECT_EQ(d.BoutonFermer->GetCaption(), u"Fermer"_s);
      // Column 3 is shown at its own place in the grid; the direct access test below gets -1 for
      // it, the column being absent.
      EXPECT_EQ(d.GetListe()->GetColonneGrille(3), 3);
      EXPECT_EQ(d.GetListe()->ListeChoix->GetLibelleCreationCourt(),
                u"Ajouter une adresse de test"_s);
      if (c.cliquer)
        d.BoutonCustom->Click();
      else
        d.BoutonFermer->Click();
    });
    // True only when the search button closed the dialog, false for the plain closing button.
    EXPECT_EQ(TContenuSelecResultat::AfficherResultats(service, u"Test"_s, drapeaux, resultats),
              c.cliquer);
    EXPECT_EQ(vus_.size(), 1);
    // The fixture serves all three cases, so without this the second one would count 2 captions.
    vus_.clear();
  }
}

TEST_F(DialoguesConfigHttp, TesterLaLigneVideDuChoixDesProxiesTesteLAccesDirect) {
  bancsessions::TAdressesTest adresses;
  const ComPtr<ISessionsClientsHttp> service = bancsessions::NouveauServiceSessions();
  service->AjouterProxyConnu(u"un.test:8080"_s);
  QuandSelec(u"Serveurs proxy"_s, [&](TQvSelec &d) {
    EXPECT_EQ(d.BoutonCustom->GetCaption(), u"Tester"_s);
    d.GetListe()->SetLignesSelectionnees({0});
    // Queued before the click below, which opens the results over the chooser and returns only
    // when they are closed.
    QuandSelec(u"Test sans passer par un serveur proxy"_s, [&](TQvSelec &r) {
      // Three columns, the built-in address reached directly.
      EXPECT_EQ(r.GetListe()->GetColonneGrille(3), -1);
      EXPECT_EQ(r.GetListe()->GetContenu()->GetTexteCellule(r.GetListe(), 1, 0), u"Succès"_s);
      r.BoutonFermer->Click();
    });
    d.BoutonCustom->Click();
    // Both steps have noted their caption by now: the inner one ran during the click.
    EXPECT_EQ(vus_.size(), 2);
    d.BoutonFermer->Click();
  });
  // Testing the entry chooses nothing: the chooser is left by its closing button, so it returns
  // false and the service's own proxy stays empty.
  EXPECT_FALSE(ChoisirProxy(service, false, NouvelleAttenteBloquante()));
  EXPECT_EQ(vus_, (QStringList{u"Serveurs proxy"_s, u"Test sans passer par un serveur proxy"_s}));
  EXPECT_TRUE(service->GetProxyHttpVelmo().isEmpty());
}

TEST_F(DialoguesConfigHttp, LaPropositionChoisieEstAppliqueeEnValidant) {
  const ComPtr<ISessionsClientsHttp> service = bancsessions::NouveauServiceSessions();
  TypePropositionModifConfigClientsHttp url;
  url.GenreConfigProxy = gcpUrlConfig;
  url.UrlConfigProxies = u"http://127.0.0.1:9/p.pac"_s;
  TypePropositionModifConfigClientsHttp wpad;
  wpad.GenreConfigProxy = gcpWpad;
  QuandSelec(u"Modifications suggérées"_s, [&](TQvSelec &d) {
    // Row 0 is url and row 1 is wpad, in the order given. The first starts checked, so moving the
    // check to the second shows that gcpWpad comes from the user's choice and not from the
    // default.
    ASSERT_TRUE(d.GetListe()->EstCochee(0));
    d.GetListe()->SetLignesCochees({1});
    d.BoutonValider->Click();
  });
  EXPECT_TRUE(TContenuSelecProposition::AfficherPropositions(service, {url, wpad}));
  EXPECT_EQ(service->GetGenreConfigProxy(), gcpWpad);
}

}  // namespace dialogues_config_http_test
