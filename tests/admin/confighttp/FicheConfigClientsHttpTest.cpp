// The HTTP configuration dialog offscreen over a graphical sessions service whose configuration
// lives in a temporary folder, the built-in test address on the HTTPS test server and tinyproxy
// on loopback, a recording message handler and the elevation seam: the kinds written by the
// radios and shown by a second dialog, a change made behind the dialog, the choosers only for
// their kind, the saved credentials and their bin, the test and the better-configuration search,
// the copy to the computer's default proxy, and the launcher's command that opens the dialog.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include "admin/confighttp/BoutonBouclier.h"
#include "admin/confighttp/FicheConfigClientsHttp.h"
#include "admin/confighttp/InfoColProxyAvecAuth.h"
#include "admin/confighttp/SessionsClientsHttpAppGraphique.h"
#include "apps/CommandesLanceur.h"
#include "controls/boutons/QvFlatBoutonImage.h"
#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvRadioCheck.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/fiches/QvPanelTitre.h"
#include "controls/panneaux/QvGridPanel.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "controls/saisies/QvComCtrls.h"
#include "core/application/ServiceVelmo.h"
#include "core/objets/AttenteBloquante.h"
#include "launcher/autresapplications/Type_ParamConfigAdminWindows.h"
#include "launcher/fiches/FicheLanceurDozorevIzaergement.h"
#include "listgrid/fiches/EnregistrementsListes.h"
#include "listgrid/listeselec/QvSelec.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "network/http/ClientHttp.h"
#include "platform/crypto/GroupesProcessus.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/controles/AidesControles.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/graphique/DessinTexte.h"
#include "platform/winhttp/ProxyWinHttp.h"
#include "tests/admin/confighttp/BancConfigHttp.h"
#include "tests/network/sessionshttp/BancSessions.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"

using namespace Qt::StringLiterals;
using namespace bancconfighttp;

namespace fiche_config_clients_http_test {

const QString TitreTest = u"Test de la configuration courante"_s;
const QString TitrePropositions = u"Modifications suggérées"_s;
const QString AucuneMeilleure = u"Aucune meilleure configuration n'a été trouvée."_s;

class FicheConfigHttp : public TestConfigHttp {
 protected:
  FicheConfigHttp() : dossier_(bancsessions::NouveauDossierCommun()) {
    EnregistrerUnitesListes();
    attente_ = NouvelleAttenteBloquante();
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Ajouter<IAttente>(attente_);
    auto *s = Creer<TSessionsClientsHttpAppGraphique>(
        CreerInterface<IInformationApplication, bancsessions::TInformationTest>(),
        CreerInterface<IDossierSpecial, bancsessions::TDossiersTest>(dossier_), false);
    graphique_ = s;
    service_ = ComPtr<ISessionsClientsHttp>(s);
  }
  ~FicheConfigHttp() override {
    *vivant_ = false;
    fiches_.clear();
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IAttente::IID);
    NoterEntree(Qt::NoModifier, Qt::NoButton, QPoint());
  }
  // Another service on the same configuration folder, as another process of the user has.
  ComPtr<ISessionsClientsHttp> AutreProcessus() {
    return CreerInterface<ISessionsClientsHttp, TSessionsClientsHttp>(
        CreerInterface<IInformationApplication, bancsessions::TInformationTest>(),
        CreerInterface<IDossierSpecial, bancsessions::TDossiersTest>(dossier_), false);
  }
  // A dialog shown without its modal loop; freed with the test.
  TFicheConfigClientsHttp &Ouvrir() {
    fiches_.push_back(
        std::make_unique<TFicheConfigClientsHttp>(nullptr, false, attente_, service_));
    fiches_.back()->Show();
    return *fiches_.back();
  }
  // Turns the loop and the idle services until APred holds (bounded, so that a fault fails).
  bool Jusqua(const std::function<bool()> &APred) {
    return TournerJusqua([&] {
      TServicesApplication::Invoquer(dsiIdle);
      return APred();
    });
  }
  // Runs AEtape on the front form of type T (captioned ATitre when given) once a modal loop
  // shows it and ACondition holds; a form the step leaves open is closed. Looked for every few
  // milliseconds for a minute at most (the searches take their time), never after the test; a
  // form that never showed fails the test unless it was optional.
  template <class T>
  void Quand(const QString &ATitre, std::function<void(T &)> AEtape,
             std::function<bool()> ACondition = {}, bool AObligatoire = true) {
    Attendre<T>(ATitre, std::move(AEtape), std::move(ACondition), AObligatoire,
                std::chrono::steady_clock::now() + std::chrono::seconds(60));
  }
  template <class T>
  void Attendre(const QString &ATitre, std::function<void(T &)> AEtape,
                std::function<bool()> ACondition, bool AObligatoire,
                std::chrono::steady_clock::time_point AFin) {
    QTimer::singleShot(5, qApp, [=, this, vivant = vivant_]() mutable {
      if (!*vivant) return;
      auto *f = dynamic_cast<T *>(Screen().GetActiveForm());
      if (!f || !f->GetVisible() || (!ATitre.isEmpty() && f->GetCaption() != ATitre) ||
          (ACondition && !ACondition())) {
        if (std::chrono::steady_clock::now() < AFin)
          Attendre<T>(ATitre, std::move(AEtape), std::move(ACondition), AObligatoire, AFin);
        else if (AObligatoire)
          ADD_FAILURE() << "jamais affiché : " << ATitre.toStdString();
        return;
      }
      vus_ << f->GetCaption();
      AEtape(*f);
      if (f->GetVisible() && f->GetModalResult() == mrNone) f->SetModalResult(mrCancel);
    });
  }
  void QuandSelec(const QString &ATitre, std::function<void(TQvSelec &)> AEtape,
                  bool AObligatoire = true) {
    Quand<TQvSelec>(
        ATitre,
        [AEtape](TQvSelec &d) {
          AEtape(d);
          if (d.GetModalResult() == mrNone) d.Terminer(mrCancel);
        },
        {}, AObligatoire);
  }
  void QuandFiche(std::function<void(TFicheConfigClientsHttp &)> AEtape,
                  std::function<bool()> ACondition = {}) {
    Quand<TFicheConfigClientsHttp>(u"Configuration HTTP"_s, std::move(AEtape),
                                   std::move(ACondition));
  }
  void Tourner() {
    for (int i = 0; i < 5; ++i) app.ProcessMessages();
  }
  static void CtrlShift(bool AEnfonces) {
    NoterEntree(AEnfonces ? Qt::ControlModifier | Qt::ShiftModifier : Qt::NoModifier, Qt::NoButton,
                QPoint());
  }
  // A GET through the service's session to the target server, as the program makes it.
  QString Obtenir(testhttp::TServeurTest &ACible) {
    TClientHttp client(service_->GetSession(), u"127.0.0.1"_s, static_cast<Word>(ACible.Port()));
    TRequeteHttp requete(&client, NouvelleAttenteBloquante(), u"GET"_s, u"/texte"_s, false, false);
    requete.Executer();
    return requete.LireEntete(WINHTTP_QUERY_STATUS_CODE);
  }

  bancsessions::TAdressesTest adresses_;
  QString dossier_;
  ComPtr<IAttente> attente_;
  TSessionsClientsHttpAppGraphique *graphique_ = nullptr;
  ComPtr<ISessionsClientsHttp> service_;
  std::vector<std::unique_ptr<TFicheConfigClientsHttp>> fiches_;
  QStringList vus_;
  // Cleared at the end of the test: the steps still waiting then do nothing.
  std::shared_ptr<bool> vivant_ = std::make_shared<bool>(true);
};

// What a dialog shows of the kind: its radio alone checked, the own proxies' edits in the window
// colour with their choosers only for the own settings, the address only for its kind, the
// system's edits always greyed.
void VerifierGenre(TFicheConfigClientsHttp &f, TypeGenreConfigProxyClientsHttp AGenre) {
  EXPECT_EQ(f.rbConfigSysteme->GetChecked(), AGenre == gcpConfigSysteme);
  EXPECT_EQ(f.rbConfigVelmo->GetChecked(), AGenre == gcpConfigVelmo);
  EXPECT_EQ(f.rbUrlConfigProxies->GetChecked(), AGenre == gcpUrlConfig);
  EXPECT_EQ(f.rbWpad->GetChecked(), AGenre == gcpWpad);
  const bool velmo = AGenre == gcpConfigVelmo;
  for (TQvEdit *e : {f.edProxyHttpVelmo, f.edProxyHttpsVelmo, f.edTabExceptionsProxiesVelmo})
    EXPECT_EQ(e->GetColor(), velmo ? clWindow : CouleurSaisieGrisee) << e->GetName().toStdString();
  for (TQvButton *b : {f.btnProxyHttpVelmo, f.btnProxyHttpsVelmo, f.btnTabExceptionsProxiesVelmo})
    EXPECT_EQ(b->GetEnabled(), velmo) << b->GetName().toStdString();
  EXPECT_EQ(f.btnUrlConfigProxies->GetEnabled(), AGenre == gcpUrlConfig);
  EXPECT_EQ(f.edUrlConfigProxies->GetColor(),
            AGenre == gcpUrlConfig ? clWindow : CouleurSaisieGrisee);
  for (TQvEdit *e : {f.edProxyHttpSysteme, f.edProxyHttpsSysteme, f.edTabExceptionsProxiesSysteme})
    EXPECT_EQ(e->GetColor(), CouleurSaisieGrisee) << e->GetName().toStdString();
}

TEST_F(FicheConfigHttp, LaCreationPoseLibellesTextesParDefautCouleursEtBouclier) {
  for (const bool eleve : {false, true}) {
    SCOPED_TRACE(eleve);
    TRemplacementProcessusEleve remplacement(eleve);
    TFicheConfigClientsHttp &f = Ouvrir();
    EXPECT_EQ(f.GetCaption(), u"Configuration HTTP"_s);
    // One default proxy per computer here: the plain caption, no other platform's copy.
    EXPECT_EQ(f.rbConfigSysteme->GetCaption(),
              u"Utiliser les paramètres de proxy par défaut du système"_s);
    EXPECT_EQ(f.GetCaptionConfigSystemePlateforme(),
              u"Utiliser les paramètres de proxy par défaut du système (64bit)"_s);
    EXPECT_FALSE(f.btnNetsh->GetVisible());
    EXPECT_EQ(f.lbTabExceptionsProxiesVelmo->GetCaption(), u"Serveurs en accès direct :"_s);
    const struct {
      TQvEdit *saisie;
      QString texte;
    } parDefaut[] = {{f.edProxyHttpSysteme, u"(pas de serveur proxy)"_s},
                     {f.edProxyHttpsSysteme, u"(pas de serveur proxy)"_s},
                     {f.edProxyHttpVelmo, u"(pas de serveur proxy)"_s},
                     {f.edProxyHttpsVelmo, u"(pas de serveur proxy)"_s},
                     {f.edTabExceptionsProxiesSysteme, u"(aucun serveur)"_s},
                     {f.edTabExceptionsProxiesVelmo, u"(aucun serveur)"_s},
                     {f.edUrlConfigProxies, u"(adresse à définir)"_s}};
    for (const auto &p : parDefaut) {
      EXPECT_EQ(p.saisie->GetTexteParDefaut(), p.texte) << p.saisie->GetName().toStdString();
      EXPECT_TRUE(p.saisie->GetReadOnly()) << p.saisie->GetName().toStdString();
      EXPECT_FALSE(p.saisie->GetStyleElements().Contains(seClient));
    }
    VerifierGenre(f, gcpConfigSysteme);
    // The buttons' column is 32 pixels at 96 DPI, at the form's DPI.
    for (TQvGridPanel *g : {f.gpConfigSysteme, f.gpConfigVelmo}) {
      EXPECT_EQ(g->GetColumnCollection().GetCount(), 3);
      EXPECT_EQ(g->GetColumnCollection().GetItem(2).GetSizeStyle(), ssAbsolute);
      EXPECT_EQ(g->GetColumnCollection().GetItem(2).GetValue(), 32.0 * f.GetCurrentPPI() / 96);
    }
    EXPECT_EQ(f.btnCopierConfigVelmoVersConfigSysteme->GetBouclier(), !eleve);
    EXPECT_EQ(static_cast<TBoutonBouclier *>(f.btnNetsh)->GetBouclier(), !eleve);
    fiches_.clear();
  }
}

// The dialog reads from top to bottom as its groups follow one another: each title over its
// content, each option over its fields, nothing overlapping and everything inside the form; in
// the fields' grids each row holds its label, its edit and its button side by side.
TEST_F(FicheConfigHttp, LaFicheSeLitDeHautEnBasTitresEtOptionsAuDessusDeLeurContenu) {
  TFicheConfigClientsHttp &f = Ouvrir();
  const std::vector<TControl *> ordre = {f.ptChoixProxy,
                                         f.rbConfigSysteme,
                                         f.gpConfigSysteme,
                                         f.rbConfigVelmo,
                                         f.gpConfigVelmo,
                                         f.btnCopierConfigVelmoVersConfigSysteme,
                                         f.rbUrlConfigProxies,
                                         f.gpUrlConfigProxies,
                                         f.rbWpad,
                                         f.ptAuthentification,
                                         f.lstProxiesAvecInfoAuth,
                                         f.ptAnciennesVersionsTLS,
                                         f.cbAnciennesVersionsTLS,
                                         f.pnlBoutons};
  int bas = 0;
  for (TControl *c : ordre) {
    SCOPED_TRACE(c->GetName().toStdString());
    EXPECT_TRUE(c->GetVisible());
    EXPECT_GT(c->GetHeight(), 0);
    EXPECT_GE(c->GetTop(), bas) << "over the control before it";
    bas = c->GetTop() + c->GetHeight();
    EXPECT_GE(c->GetLeft(), 0);
    EXPECT_LE(c->GetLeft() + c->GetWidth(), f.GetClientWidth());
  }
  EXPECT_LE(bas, f.GetClientHeight());

  const struct {
    TQvGridPanel *grille;
    std::vector<std::vector<TControl *>> lignes;
  } grilles[] = {
      {f.gpConfigSysteme,
       {{f.lbProxyHttpSysteme, f.edProxyHttpSysteme},
        {f.lbProxyHttpsSysteme, f.edProxyHttpsSysteme},
        {f.lbTabExceptionsProxiesSysteme, f.edTabExceptionsProxiesSysteme}}},
      {f.gpConfigVelmo,
       {{f.lbProxyHttpVelmo, f.edProxyHttpVelmo, f.btnProxyHttpVelmo},
        {f.lbProxyHttpsVelmo, f.edProxyHttpsVelmo, f.btnProxyHttpsVelmo},
        {f.lbTabExceptionsProxiesVelmo, f.edTabExceptionsProxiesVelmo,
         f.btnTabExceptionsProxiesVelmo}}},
      {f.gpUrlConfigProxies, {{f.edUrlConfigProxies, f.btnUrlConfigProxies}}},
  };
  for (const auto &g : grilles) {
    SCOPED_TRACE(g.grille->GetName().toStdString());
    int basLigne = 0;
    for (const auto &ligne : g.lignes) {
      int droite = 0, hautCommun = 0, basCommun = g.grille->GetHeight(), basCourant = 0;
      for (TControl *c : ligne) {
        SCOPED_TRACE(c->GetName().toStdString());
        EXPECT_GE(c->GetTop(), basLigne) << "over the row before";
        EXPECT_GE(c->GetLeft(), droite) << "over the control on its left";
        EXPECT_GT(c->GetWidth(), 0);
        EXPECT_LE(c->GetTop() + c->GetHeight(), g.grille->GetHeight());
        EXPECT_LE(c->GetLeft() + c->GetWidth(), g.grille->GetClientWidth());
        droite = c->GetLeft() + c->GetWidth();
        hautCommun = std::max(hautCommun, c->GetTop());
        basCommun = std::min(basCommun, c->GetTop() + c->GetHeight());
        basCourant = std::max(basCourant, c->GetTop() + c->GetHeight());
      }
      // Side by side: the row's controls share a band.
      EXPECT_LT(hautCommun, basCommun);
      basLigne = basCourant;
    }
  }
  // The edit takes what the label and the button leave: the address is as wide as the others.
  EXPECT_EQ(f.edUrlConfigProxies->GetLeft() + f.edUrlConfigProxies->GetWidth(),
            f.edProxyHttpVelmo->GetLeft() + f.edProxyHttpVelmo->GetWidth());
}

// The own settings chosen, they read as the fields of the dialog: every own edit in the window
// colour, empty ones too (their default text included), each label of the fields apart from its
// edit, and the credentials list's one column as wide as the list up to its side bar.
TEST_F(FicheConfigHttp, LesParametresPersonnelsChoisisSeLisentCommeDesChamps) {
  TFicheConfigClientsHttp &f = Ouvrir();
  f.rbConfigVelmo->SetChecked(true);
  ASSERT_TRUE(Jusqua([&] { return f.rbConfigVelmo->GetChecked(); }));
  Tourner();
  for (TQvEdit *e : {f.edProxyHttpVelmo, f.edProxyHttpsVelmo, f.edTabExceptionsProxiesVelmo}) {
    SCOPED_TRACE(e->GetName().toStdString());
    ASSERT_TRUE(e->GetText().isEmpty());
    const QImage pixels = e->GetEditeurNatif()->grab().toImage();
    EXPECT_EQ(QColor(pixels.pixel(pixels.width() - 3, pixels.height() / 2)), CouleurQt(clWindow));
  }
  const std::pair<TQvLabel *, TQvEdit *> champs[] = {
      {f.lbProxyHttpSysteme, f.edProxyHttpSysteme},
      {f.lbProxyHttpsSysteme, f.edProxyHttpsSysteme},
      {f.lbTabExceptionsProxiesSysteme, f.edTabExceptionsProxiesSysteme},
      {f.lbProxyHttpVelmo, f.edProxyHttpVelmo},
      {f.lbProxyHttpsVelmo, f.edProxyHttpsVelmo},
      {f.lbTabExceptionsProxiesVelmo, f.edTabExceptionsProxiesVelmo}};
  for (const auto &[libelle, saisie] : champs) {
    SCOPED_TRACE(libelle->GetCaption().toStdString());
    // The caption's own width, which the label may be wider than.
    const int texte = CalculerTexteEcran(*libelle->GetFont(), libelle->GetCaption(),
                                         Rect(0, 0, 0, 0), DT_SINGLELINE | DT_NOPREFIX)
                          .Width();
    EXPECT_GE(saisie->GetLeft() - (libelle->GetLeft() + texte), 4);
  }
  TQvSkinListe *liste = f.lstProxiesAvecInfoAuth;
  const TRect barre = liste->GetAscenseurV().GetBoundsRect();
  EXPECT_EQ(barre.Right, liste->GetClientWidth()) << "the side bar at the list's edge";
  EXPECT_EQ(liste->GetGrille()->GetBoundsRect().Right, barre.Left) << "the grid up to it";
}

// Cut shorter than its groups (its monitor's work area at a high DPI), the dialog keeps its
// buttons in view under the groups, and the groups scroll to their last control.
TEST_F(FicheConfigHttp, RaccourcieLaFicheGardeSesBoutonsEtFaitDefilerSesGroupes) {
  TFicheConfigClientsHttp &f = Ouvrir();
  const int hauteurEntiere = f.GetClientHeight();
  f.SetClientHeight(hauteurEntiere / 2);
  // Seen whole: a button within the form, a group's control within the box it scrolls in.
  const auto dedans = [&](TControl *c) {
    TWinControl *zone = c->GetParent() == f.sbContenu ? static_cast<TWinControl *>(f.sbContenu)
                                                      : static_cast<TWinControl *>(&f);
    const int haut = c->ClientToScreen(TPoint(0, 0)).Y;
    const int debut = zone->ClientToScreen(TPoint(0, 0)).Y;
    return haut >= debut && haut + c->GetHeight() <= debut + zone->GetClientHeight();
  };
  EXPECT_TRUE(dedans(f.btnFermer));
  EXPECT_TRUE(dedans(f.btnTester));
  EXPECT_LE(f.sbContenu->GetTop() + f.sbContenu->GetHeight(), f.pnlBoutons->GetTop())
      << "the groups end above the buttons";
  EXPECT_FALSE(dedans(f.cbAnciennesVersionsTLS));
  TControlScrollBar &barre = f.sbContenu->GetVertScrollBar();
  barre.SetPosition(barre.GetMaxPosition());
  EXPECT_TRUE(dedans(f.cbAnciennesVersionsTLS)) << "the last group scrolled into view";
  EXPECT_TRUE(dedans(f.btnFermer));
  // Back to its whole height, nothing is left to scroll.
  f.SetClientHeight(hauteurEntiere);
  EXPECT_EQ(barre.GetMaxPosition(), 0);
  EXPECT_TRUE(dedans(f.ptChoixProxy));
  EXPECT_TRUE(dedans(f.cbAnciennesVersionsTLS));
}

TEST_F(FicheConfigHttp, ChaqueRadioEcritSonGenreQueMontreUneSecondeFiche) {
  const struct {
    TQvRadioButton *TFicheConfigClientsHttp::*radio;
    TypeGenreConfigProxyClientsHttp genre;
  } cas[] = {{&TFicheConfigClientsHttp::rbConfigVelmo, gcpConfigVelmo},
             {&TFicheConfigClientsHttp::rbUrlConfigProxies, gcpUrlConfig},
             {&TFicheConfigClientsHttp::rbWpad, gcpWpad},
             {&TFicheConfigClientsHttp::rbConfigSysteme, gcpConfigSysteme}};
  TFicheConfigClientsHttp &premiere = Ouvrir();
  for (const auto &c : cas) {
    SCOPED_TRACE(NomGenreConfigProxy(c.genre).toStdString());
    TQvRadioButton *radio = premiere.*c.radio;
    // Checking it clicks it, as the user's click does.
    radio->SetChecked(true);
    EXPECT_EQ(service_->GetGenreConfigProxy(), c.genre);
    VerifierGenre(premiere, c.genre);
    TFicheConfigClientsHttp &seconde = Ouvrir();
    VerifierGenre(seconde, c.genre);
    fiches_.pop_back();
  }
}

// The TLS box follows the service both ways (this system's TLS is the program's own, so the box
// is always usable).
TEST_F(FicheConfigHttp, LaCaseTlsEcritLesAnciennesVersionsQueMontreUneSecondeFiche) {
  ASSERT_FALSE(service_->GetUtiliserVersionsTLSDuSysteme());
  TFicheConfigClientsHttp &premiere = Ouvrir();
  for (const bool coche : {true, false}) {
    SCOPED_TRACE(coche);
    premiere.cbAnciennesVersionsTLS->SetChecked(coche);
    EXPECT_EQ(service_->GetAnciennesVersionsTLS(), coche);
    TFicheConfigClientsHttp &seconde = Ouvrir();
    EXPECT_TRUE(seconde.cbAnciennesVersionsTLS->GetEnabled());
    EXPECT_EQ(seconde.cbAnciennesVersionsTLS->GetChecked(), coche);
    fiches_.pop_back();
  }
}

TEST_F(FicheConfigHttp, UnChangementFaitDerriereLaFicheLaRedessine) {
  const ComPtr<ISessionsClientsHttp> autre = AutreProcessus();
  bool vu = false;
  QuandFiche([&](TFicheConfigClientsHttp &f) {
    VerifierGenre(f, gcpConfigSysteme);
    autre->SetProxyHttpVelmo(u"127.0.0.1:3999"_s);
    autre->SetGenreConfigProxy(gcpWpad);
    // The other process wrote its file; the dialog hears of it at idle time.
    vu = Jusqua([&] {
      return f.rbWpad->GetChecked() && f.edProxyHttpVelmo->GetText() == u"127.0.0.1:3999"_s;
    });
    VerifierGenre(f, gcpWpad);
    f.btnFermer->Click();
  });
  graphique_->AfficherConfigClientsHttp(nullptr, attente_, false);
  EXPECT_TRUE(vu);
  EXPECT_EQ(vus_, QStringList{u"Configuration HTTP"_s});
}

// The HTTP proxy's chooser opens only while the own settings are chosen; the edit's double click
// does as the button.
TEST_F(FicheConfigHttp, LeChoixDuProxyHttpNeSOuvreQuePourLesParametresPersonnalises) {
  const struct {
    TypeGenreConfigProxyClientsHttp genre;
    bool ouvert;
  } cas[] = {
      {gcpConfigSysteme, false}, {gcpUrlConfig, false}, {gcpWpad, false}, {gcpConfigVelmo, true}};
  for (const auto &c : cas) {
    SCOPED_TRACE(NomGenreConfigProxy(c.genre).toStdString());
    service_->SetGenreConfigProxy(c.genre);
    TFicheConfigClientsHttp &f = Ouvrir();
    for (const std::function<void()> &action :
         {std::function<void()>([&] { f.btnProxyHttpVelmoClick(); }),
          std::function<void()>([&] { f.edProxyHttpVelmo->OnDblClick(f.edProxyHttpVelmo); })}) {
      vus_.clear();
      if (c.ouvert) QuandSelec(u"Serveurs proxy"_s, [](TQvSelec &) {});
      // Modal: had it opened, the call would have returned only once closed.
      action();
      EXPECT_EQ(vus_, c.ouvert ? QStringList{u"Serveurs proxy"_s} : QStringList());
    }
    fiches_.clear();
  }
}

TEST_F(FicheConfigHttp, LesAuthentifiantsEnregistresParaissentEtLaPoubelleLesOublie) {
  testhttp::TTinyproxy proxy(u"jean"_s, u"secret"_s);
  testhttp::TServeurTest cible;
  cible.Http().Get("/texte", [](const auto &, auto &res) { res.set_content("ok", "text/plain"); });
  cible.Demarrer();
  service_->SetGenreConfigProxy(gcpConfigVelmo);
  service_->SetProxyHttpVelmo(proxy.Adresse());
  bool vu = false;
  QuandFiche([&](TFicheConfigClientsHttp &f) {
    TQvSkinListe *liste = f.lstProxiesAvecInfoAuth;
    // Nothing saved yet: the free zone says so and the bin cannot be used.
    EXPECT_TRUE(liste->GetZoneLibre()->GetVisible());
    EXPECT_EQ(liste->GetZoneLibre()->GetCaption(),
              u"Aucun authentifiant n'est enregistré pour l'instant"_s);
    EXPECT_FALSE(liste->GetBoutonInterne(bPoubelle)->GetEnabled());
    QuandDialogue([](TDlgVerificationMDP &d) {
      d.PUserName->SetText(u"jean"_s);
      d.EditMotDePasse->SetText(u"secret"_s);
      d.BtnOK->Click();
    });
    EXPECT_EQ(Obtenir(cible), u"200"_s);
    ASSERT_TRUE(
        Jusqua([&] { return f.GetColonneProxies()->GetTabProxiesAvecInfoAuth().size() == 1; }));
    EXPECT_EQ(f.GetColonneProxies()->GetProxyALaLigne(liste->GetFixedRows()), proxy.Adresse());
    EXPECT_EQ(f.lstProxiesAvecInfoAuthSurAccederInfoFantome(liste->GetFixedRows()),
              proxy.Adresse());
    EXPECT_EQ(liste->GetRowCount(), liste->GetFixedRows() + 1);
    EXPECT_FALSE(liste->GetZoneLibre()->GetVisible());
    EXPECT_TRUE(liste->GetBoutonInterne(bPoubelle)->GetEnabled());

    liste->AjouterLigneSelection(uint32_t(liste->GetFixedRows()));
    EXPECT_EQ(f.GetColonneProxies()->GetProxiesSelectionnes(), QStringList{proxy.Adresse()});
    liste->CliquerBoutonInterne(bPoubelle);
    vu = Jusqua([&] { return liste->GetZoneLibre()->GetVisible(); });
    EXPECT_FALSE(liste->GetBoutonInterne(bPoubelle)->GetEnabled());
    f.btnFermer->Click();
  });
  graphique_->AfficherConfigClientsHttp(nullptr, attente_, false);
  EXPECT_TRUE(vu);
  EXPECT_EQ(dialogues_, 1);
  EXPECT_TRUE(service_->GetTabProxiesAvecInfoAuth().isEmpty());
}

// The test through the own proxy: every address answered, the results have no search button; the
// proxy stopped, the button shows and the search it leads to proposes something. The figures of
// the run through the real proxy go to the test's output.
TEST_F(FicheConfigHttp, LeTestNOffreLaRechercheQueSiUneAdresseNAPasRepondu) {
  auto proxy = std::make_unique<testhttp::TTinyproxy>(QString(), QString());
  service_->SetGenreConfigProxy(gcpConfigVelmo);
  service_->SetProxyHttpVelmo(proxy->Adresse());
  service_->SetProxyHttpsVelmo(proxy->Adresse());
  TFicheConfigClientsHttp &f = Ouvrir();
  for (const bool arrete : {false, true}) {
    SCOPED_TRACE(arrete);
    if (arrete) proxy.reset();
    vus_.clear();
    messages_->Messages.clear();
    QuandSelec(TitreTest, [&](TQvSelec &d) {
      EXPECT_EQ(d.BoutonCustom->GetVisible(), arrete);
      // The proxy column.
      EXPECT_EQ(d.GetListe()->GetColonneGrille(3), 3);
      const int lignes = d.GetListe()->GetNbLignes();
      for (int i = 0; i < lignes; ++i)
        std::printf("[figures] proxy %s : %s -> %s (%s)\n", arrete ? "arrêté" : "en marche",
                    qPrintable(d.GetListe()->GetContenu()->GetTexteCellule(d.GetListe(), 0, i)),
                    qPrintable(d.GetListe()->GetContenu()->GetTexteCellule(d.GetListe(), 1, i)),
                    qPrintable(d.GetListe()->GetContenu()->GetTexteCellule(d.GetListe(), 2, i)));
      if (arrete) {
        QuandSelec(TitrePropositions, [](TQvSelec &p) { p.BoutonFermer->Click(); });
        d.BoutonCustom->Click();
      } else {
        d.BoutonFermer->Click();
      }
    });
    const auto debut = std::chrono::steady_clock::now();
    f.btnTester->Click();
    std::printf("[figures] proxy %s : %lld ms\n", arrete ? "arrêté" : "en marche",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - debut)
                                           .count()));
    EXPECT_EQ(vus_, arrete ? (QStringList{TitreTest, TitrePropositions}) : QStringList{TitreTest});
  }
}

// Exactly Ctrl+Shift: no test, the search at once.
TEST_F(FicheConfigHttp, CtrlShiftPasseDirectementALaRecherche) {
  service_->SetGenreConfigProxy(gcpConfigVelmo);
  service_->SetProxyHttpVelmo(u"127.0.0.1:1"_s);
  service_->SetProxyHttpsVelmo(u"127.0.0.1:1"_s);
  TFicheConfigClientsHttp &f = Ouvrir();
  QuandSelec(TitrePropositions, [](TQvSelec &p) { p.BoutonFermer->Click(); });
  CtrlShift(true);
  f.btnTesterClick();
  CtrlShift(false);
  EXPECT_EQ(vus_, QStringList{TitrePropositions});
}

// Asked to search when shown, the dialog does so once it runs: here nothing better than direct
// access to loopback may exist, which it then says, or it proposes something.
TEST_F(FicheConfigHttp, LaRechercheDemandeeALOuvertureSeFaitUneFoisAffichee) {
  QuandSelec(
      TitrePropositions, [](TQvSelec &p) { p.BoutonFermer->Click(); }, false);
  bool ferme = false;
  QuandFiche(
      [&](TFicheConfigClientsHttp &f) {
        ferme = true;
        f.btnFermer->Click();
      },
      [&] { return !Messages().isEmpty() || vus_.contains(TitrePropositions); });
  graphique_->AfficherConfigClientsHttp(nullptr, attente_, true);
  EXPECT_TRUE(ferme);
  EXPECT_TRUE(Messages() == QStringList{AucuneMeilleure} || vus_.contains(TitrePropositions))
      << Messages().join(u'|').toStdString();
}

// The copy to the computer's default proxy: elevated, the tool opens here and writes the own
// proxies; not elevated with the elevation refused, the tool opened here only says it cannot.
class CopieVersSysteme : public FicheConfigHttp {
 protected:
  CopieVersSysteme() {
    QFile f(dossierPkexec_ + u"/pkexec"_s);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // Refused: the user dismissed the authentication.
    f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
            (dossierPkexec_ + u"/appel"_s).toLocal8Bit() + "'\nexit 126\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    service_->SetProxyHttpVelmo(u"127.0.0.1:3128"_s);
    service_->SetProxyHttpsVelmo(u"127.0.0.1:3129"_s);
  }
  QByteArray Fichier() const {
    QFile f(FichierProxyParDefaut());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  testenv::TVariableEnvironnement machine_{"VELMO_MACHINE_ROOT",
                                           testenv::NouveauDossier(u"machine"_s)};
  QString dossierPkexec_ = testenv::NouveauDossier(u"pkexec"_s);
  testenv::TVariableEnvironnement chemin_{"PATH",
                                          dossierPkexec_.toLocal8Bit() + ':' + qgetenv("PATH")};
};

TEST_F(CopieVersSysteme, EleveeLesProxiesPersonnelsDeviennentCeuxDuSysteme) {
  TRemplacementProcessusEleve eleve(true);
  TFicheConfigClientsHttp &f = Ouvrir();
  f.btnCopierConfigVelmoVersConfigSysteme->Click();
  Tourner();
  const QJsonObject o = QJsonDocument::fromJson(Fichier()).object();
  EXPECT_TRUE(o.value(u"Proxy"_s).toString().contains(u"127.0.0.1:3128"_s)) << Fichier().data();
  EXPECT_TRUE(o.value(u"Proxy"_s).toString().contains(u"127.0.0.1:3129"_s)) << Fichier().data();
  EXPECT_FALSE(QFile::exists(dossierPkexec_ + u"/appel"_s));
  // The dialog now shows the system's settings chosen, holding the own proxies.
  VerifierGenre(f, gcpConfigSysteme);
  EXPECT_TRUE(f.edProxyHttpSysteme->GetText().contains(u"127.0.0.1:3128"_s));
  EXPECT_TRUE(Messages().filter(u"administrateur"_s).isEmpty())
      << Messages().join(u'|').toStdString();
}

TEST_F(CopieVersSysteme, NonEleveeEtElevationRefuseeRienNEstChange) {
  TRemplacementProcessusEleve eleve(false);
  TFicheConfigClientsHttp &f = Ouvrir();
  const QByteArray avant = Fichier();
  f.btnCopierConfigVelmoVersConfigSysteme->Click();
  Tourner();
  // The elevated copy was asked with the one change set, and refused.
  QFile appel(dossierPkexec_ + u"/appel"_s);
  ASSERT_TRUE(appel.open(QIODevice::ReadOnly));
  const QStringList arguments = QString::fromUtf8(appel.readAll()).split(u'\n', Qt::SkipEmptyParts);
  TypeParamConfigAdminWindows attendu;
  attendu.ChangerConfigHttpSysteme = true;
  EXPECT_TRUE(arguments.contains(QString(attendu))) << arguments.join(u'|').toStdString();
  EXPECT_EQ(Messages(),
            QStringList{u"Il faut être administrateur Windows pour modifier ces paramètres, vous "
                        u"ne pourrez que les consulter."_s});
  EXPECT_EQ(Fichier(), avant);
  EXPECT_EQ(service_->GetGenreConfigProxy(), gcpConfigSysteme);
}

// The launcher's "Configuration HTTP..." opens the dialog over the graphical sessions it was
// given, owned by its main form.
TEST_F(FicheConfigHttp, LaCommandeDuLanceurOuvreLaFiche) {
  // The program registers its commands before it creates the main form, which enables only the
  // commands it was given.
  InscrireCommandesLanceur();
  TFicheLanceurDozorevIzaergement::PreparerCreation(service_, attente_);
  TFicheLanceurDozorevIzaergementQo lanceur(nullptr);
  TFicheLanceurDozorevIzaergement::PreparerCreation(nullptr, nullptr);
  ASSERT_TRUE(lanceur.CmdConfigHttp->GetEnabled());
  EXPECT_EQ(lanceur.CmdConfigHttp->GetCaption(), u"Configuration HTTP..."_s);
  TComponent *proprietaire = nullptr;
  QuandFiche([&](TFicheConfigClientsHttp &f) {
    proprietaire = f.GetOwner();
    EXPECT_EQ(f.GetConfigHttp().get(), static_cast<IConfigClientsHttp *>(service_.get()));
    f.btnFermer->Click();
  });
  lanceur.CmdConfigHttp->Click();
  EXPECT_EQ(vus_, QStringList{u"Configuration HTTP"_s});
  EXPECT_EQ(proprietaire, &lanceur);
  EXPECT_TRUE(exceptions.isEmpty()) << exceptions.join(u'|').toStdString();
}

}  // namespace fiche_config_clients_http_test
