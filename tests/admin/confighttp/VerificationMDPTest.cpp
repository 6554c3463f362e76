// The login dialog and the graphical sessions: the dialog's caption, focus and refusals from a
// table of cases; a request through a proxy demanding Basic credentials asks the user once, keeps
// what was typed or ends with the 407 when the user cancels; nobody is asked from a worker thread.
#include <gtest/gtest.h>

#include <thread>

#include <QFile>

#include "admin/confighttp/DlgVerificationMDP.h"
#include "admin/confighttp/SessionsClientsHttpAppGraphique.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/outils/OutilsControles.h"
#include "controls/saisies/QvComCtrls.h"
#include "core/objets/AttenteBloquante.h"
#include "core/texte/Traceur.h"
#include "network/http/ClientHttp.h"
#include "platform/vcl/controles/StdCtrls.h"
#include "tests/admin/confighttp/BancConfigHttp.h"
#include "tests/network/sessionshttp/BancSessions.h"
#include "tests/support/TestEnv.h"

using namespace Qt::StringLiterals;
using namespace bancconfighttp;

namespace verification_mdp_test {

// Each dialog test registers a handler with QuandDialogue, then makes the call that opens the
// dialog; the handler checks the controls, types and clicks, and the test judges what the call
// returns. The handler must be registered first, because the call returns only once the dialog is
// done. The session tests put a real proxy between a local server and the service, so that the
// dialog is opened by an HTTP request instead of by the test. They share the fixture's service,
// and count dialogs to tell a remembered answer from a new question.
const QString IdentifiantObligatoire = u"La saisie de votre idenfiant est obligatoire"_s;
const QString MotDePasseObligatoire = u"La saisie du mot de passe est obligatoire"_s;

class VerificationMDP : public TestConfigHttp {};

TEST_F(VerificationMDP, LeTitreLeFocusEtLesRefusSuiventLaSaisie) {
  enum Champ { Login, MotDePasse };
  struct {
    const char *nom;
    QString titre, explication, loginInitial;
    QString login, motDePasse;  // typed before OK
    QString caption;
    Champ focusInitial;
    QString refus;  // empty: accepted
    // Read only when refus is not empty; in the accepted rows its value plays no part.
    Champ focusApresRefus;
  } cas[] = {
      {"titre vide", QString(), QString(), QString(), u"jean"_s, u"secret"_s, u"Identification"_s,
       Login, QString(), Login},
      {"login donné", u"Titre"_s, u"Expliqué"_s, u"jean"_s, u"jean"_s, u"secret"_s, u"Titre"_s,
       MotDePasse, QString(), Login},
      {"blancs autour gardés", u"T"_s, QString(), QString(), u"jean"_s, u"  s e  "_s, u"T"_s, Login,
       QString(), Login},
      {"mot de passe de blancs", u"T"_s, QString(), u"jean"_s, u"jean"_s, u"   "_s, u"T"_s,
       MotDePasse, MotDePasseObligatoire, MotDePasse},
      {"login de blancs", u"T"_s, QString(), QString(), u"  "_s, u"secret"_s, u"T"_s, Login,
       IdentifiantObligatoire, Login},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    // The refusal is compared with the whole message list, so the password refusal of the fourth
    // row must be gone before the fifth row expects the login refusal alone.
    messages_->Messages.clear();
    QuandDialogue([&](TDlgVerificationMDP &d) {
      EXPECT_EQ(d.GetCaption(), c.caption);
      // Only the "login donné" row gives an explanation, so it is the only one where the label
      // must show.
      EXPECT_EQ(d.LabelExplication->GetVisible(), !c.explication.isEmpty());
      EXPECT_EQ(d.LUserName->GetCaption(), u"Identifiant de connexion :"_s);
      EXPECT_EQ(d.Label1->GetCaption(), u"Mot de passe :"_s);
      EXPECT_EQ(d.BtnOK->GetCaption(), u"Valider"_s);
      EXPECT_EQ(d.BtnCancel->GetCaption(), u"Annuler"_s);
      EXPECT_EQ(d.PUserName->GetText(), c.loginInitial);
      EXPECT_TRUE(d.EditMotDePasse->GetText().isEmpty());
      // The focus goes to the first field left to fill: the login when none was given, the
      // password when "jean" is already there. The cast gives both branches of the conditional one
      // pointer type.
      EXPECT_EQ(d.GetActiveControl(), c.focusInitial == Login
                                          ? static_cast<TWinControl *>(d.PUserName)
                                          : d.EditMotDePasse);
      d.PUserName->SetText(c.login);
      d.EditMotDePasse->SetText(c.motDePasse);
      // As a click would, the button takes the focus first.
      DonnerLeFocus(d.BtnOK);
      d.BtnOK->Click();
      if (c.refus.isEmpty()) {
        EXPECT_EQ(d.GetModalResult(), mrOk);
        EXPECT_TRUE(Messages().isEmpty());
        return;
      }
      // Refused: the dialog stays, the field at fault has the focus.
      EXPECT_EQ(d.GetModalResult(), mrNone);
      EXPECT_EQ(Messages(), QStringList{c.refus});
      EXPECT_EQ(d.GetActiveControl(), c.focusApresRefus == Login
                                          ? static_cast<TWinControl *>(d.PUserName)
                                          : d.EditMotDePasse);
      EXPECT_TRUE(d.BtnOK->GetEnabled());
    });
    // Both outputs start with an old value, so a refusal has to empty them; leaving them untouched
    // would fail the checks below.
    QString motDePasse = u"ancien"_s, login = u"ancien"_s;
    const bool r =
        DemanderIdentifiantEtMotDePasse(c.titre, c.explication, c.loginInitial, motDePasse, login);
    EXPECT_EQ(r, c.refus.isEmpty());
    EXPECT_EQ(login, r ? c.login : QString());
    // Blanks count for the refusal but are not trimmed from the result: "   " is refused, while "
    // s e  " comes back with its blanks on both sides.
    EXPECT_EQ(motDePasse, r ? c.motDePasse : QString());
  }
}

TEST_F(VerificationMDP, EntreeDansLeLoginPasseAuMotDePasseSansValider) {
  QuandDialogue([&](TDlgVerificationMDP &d) {
    ASSERT_EQ(d.GetActiveControl(), d.PUserName);
    d.PUserName->SetText(u"jean"_s);
    // The key is sent to the form, with the login field active. The next checks show that it only
    // moved the focus: no modal result, and no complaint about the password still being empty.
    outils::Touche(&d, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    EXPECT_EQ(d.GetModalResult(), mrNone);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(d.GetActiveControl(), d.EditMotDePasse);
    d.EditMotDePasse->SetText(u"secret"_s);
    d.BtnOK->Click();
  });
  QString motDePasse, login;
  EXPECT_TRUE(DemanderIdentifiantEtMotDePasse(u"T"_s, QString(), QString(), motDePasse, login));
  EXPECT_EQ(login, u"jean"_s);
  EXPECT_EQ(motDePasse, u"secret"_s);
}

// The dialog is built directly and not shown, so this covers its own state without the request
// function.
TEST_F(VerificationMDP, LaSaisieSeFermeEtSeRouvre) {
  TDlgVerificationMDP d(nullptr);
  d.InterdireSaisie();
  for (TControl *c : {static_cast<TControl *>(d.BtnOK), static_cast<TControl *>(d.BtnCancel),
                      static_cast<TControl *>(d.EditMotDePasse), static_cast<TControl *>(&d)})
    EXPECT_FALSE(c->GetEnabled());
  d.AutoriserSaisie();
  for (TControl *c : {static_cast<TControl *>(d.BtnOK), static_cast<TControl *>(d.BtnCancel),
                      static_cast<TControl *>(d.EditMotDePasse), static_cast<TControl *>(&d)})
    EXPECT_TRUE(c->GetEnabled());
  // The dialog's own caption; through DemanderIdentifiantEtMotDePasse an empty title gives
  // "Identification" instead.
  EXPECT_EQ(d.GetCaption(), u"Connexion"_s);
  EXPECT_EQ(d.PUserName->GetMaxLength(), 128);
}

// The graphical sessions against tinyproxy demanding Basic credentials.
class SessionsGraphiques : public TestConfigHttp {
 protected:
  SessionsGraphiques() : proxy_(u"jean"_s, u"secret"_s) {
    cible_.Demarrer();
    // service_ is a plain pointer for calling the concrete class; ref_ holds the reference that
    // keeps the object alive, so service_ must not be used after ref_ is released.
    auto *s = Creer<TSessionsClientsHttpAppGraphique>(
        CreerInterface<IInformationApplication, bancsessions::TInformationTest>(),
        CreerInterface<IDossierSpecial, bancsessions::TDossiersTest>(
            bancsessions::NouveauDossierCommun()),
        false);
    service_ = s;
    ref_ = ComPtr<ISessionsClientsHttp>(s);
    service_->SetGenreConfigProxy(gcpConfigVelmo);
    service_->SetProxyHttpVelmo(proxy_.Adresse());
    service_->SetProxyHttpsVelmo(proxy_.Adresse());
  }
  // A GET through the service's session, on the main thread as the program makes it.
  QString Obtenir() {
    TClientHttp client(service_->GetSession(), u"127.0.0.1"_s, static_cast<Word>(cible_.Port()));
    TRequeteHttp requete(&client, NouvelleAttenteBloquante(), u"GET"_s, u"/texte"_s, false, false);
    requete.Executer();
    return requete.LireEntete(WINHTTP_QUERY_STATUS_CODE);
  }
  // Members are destroyed in reverse order: ref_ lets go of the service before the target server
  // and the proxy stop.
  testhttp::TTinyproxy proxy_;
  testhttp::TServeurTest cible_;
  TSessionsClientsHttpAppGraphique *service_ = nullptr;
  ComPtr<ISessionsClientsHttp> ref_;
};

TEST_F(SessionsGraphiques, LesBonsIdentifiantsSaisisUneFoisSontGardes) {
  QuandDialogue([&](TDlgVerificationMDP &d) {
    EXPECT_EQ(d.GetCaption(), u"Demande d'authentification"_s);
    EXPECT_EQ(d.LabelExplication->GetCaption(),
              u"Veuillez vous authentifier auprès du serveur proxy "_s + proxy_.Adresse());
    d.PUserName->SetText(u"jean"_s);
    d.EditMotDePasse->SetText(u"secret"_s);
    d.BtnOK->Click();
  });
  // The 200 comes from this same call: the request goes on after the dialog's answer, without the
  // caller having to send it again.
  EXPECT_EQ(Obtenir(), u"200"_s);
  EXPECT_EQ(dialogues_, 1);
  EXPECT_EQ(service_->GetTabProxiesAvecInfoAuth(), QStringList{proxy_.Adresse()});
  // Kept: the next request goes through without a question.
  EXPECT_EQ(Obtenir(), u"200"_s);
  EXPECT_EQ(dialogues_, 1);
}

TEST_F(SessionsGraphiques, AnnulerLaisseLe407EtRienDeGarde) {
  QuandDialogue([&](TDlgVerificationMDP &d) {
    // A login is typed before cancelling, to show that a half-filled dialog leaves nothing behind.
    d.PUserName->SetText(u"jean"_s);
    d.BtnCancel->Click();
  });
  EXPECT_EQ(Obtenir(), u"407"_s);
  EXPECT_EQ(dialogues_, 1);
  EXPECT_TRUE(service_->GetTabProxiesAvecInfoAuth().isEmpty());
}

TEST_F(SessionsGraphiques, DUnAutreThreadPersonneNEstInterroge) {
  const QString fichierTrace = testenv::NouveauDossier() + u"/config.log"_s;
  TypeInfoAuthHttp info;
  info.Identifiant.SetEnClair(u"avant"_s);
  // Starts true so that the false expected below can only come from the call.
  bool r = true;
  {
    // The block ends the trace object before the file is read back.
    TTraceSimple trace(u"ConfigClientsHttp"_s, fichierTrace, false);
    trace.Activer(1);
    // Joined at once: r and info are captured by reference and are read only after the thread has
    // ended.
    std::thread([&] {
      r = service_->DemanderInfoAuthProxyUtilisateur(proxy_.Adresse(), info);
    }).join();
  }
  EXPECT_FALSE(r);
  // The trace says why nobody was asked.
  QFile f(fichierTrace);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString trace = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(trace.contains(proxy_.Adresse())) << trace.toStdString();
  EXPECT_TRUE(trace.contains(u"thread principal"_s)) << trace.toStdString();
  EXPECT_EQ(info.Identifiant.GetEnClair(), u"avant"_s);
  // Nothing was made for the user to see.
  EXPECT_EQ(Screen().GetActiveForm(), nullptr);
  // Looks through all the forms, since a dialog created but not shown would not be the active one.
  for (int i = 0; i < Screen().GetFormCount(); ++i)
    EXPECT_EQ(dynamic_cast<TDlgVerificationMDP *>(Screen().GetForms(i)), nullptr);
}

TEST_F(SessionsGraphiques, LeServiceOffreSaFaceGraphique) {
  // Asked through the base interface, which is how ref_ holds the service.
  EXPECT_TRUE(Supports<ISessionsClientsHttpAppGraphique>(ref_));
}

}  // namespace verification_mdp_test
