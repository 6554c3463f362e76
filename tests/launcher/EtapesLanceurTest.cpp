// The launcher's steps in a plain skinned form standing for the main form, against the hosting
// simulator on a manual clock that a main-loop timer moves to the next armed poll: the states'
// pictures, texts and captions, the user carried from step to step, the identification's trimmed
// number and raw secrets, the missing service address, the rules form beside the main form, the
// activation-code mail and its failures, the invoice link, the confirmation that opens the
// console, the silent failure of an ending application and the second Enter during a call.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QTimer>

#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvRadioCheck.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/fiches/QvSkinForm.h"
#include "controls/images/ImplGestionCacheImages.h"
#include "controls/messages/ImplGestionMessageSimpleSkin.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "controls/patience/QvFichePatience.h"
#include "controls/patience/QvGaugeInfinie.h"
#include "controls/saisies/QvComCtrls.h"
#include "controls/saisies/QvInfoTypeWindow.h"
#include "core/application/AttenteApplicationVcl.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/systeme/ImplInformationApplication.h"
#include "drawing/QvDrawControls.h"
#include "drawing/QvPNGImage.h"
#include "launcher/application/OptionsDozorevIzaergement.h"
#include "launcher/application/ProgressionLanceur.h"
#include "launcher/etats/Fiche_ForceMotDePasse.h"
#include "launcher/etats/Frame_ConfigurationConnexion_Qo.h"
#include "launcher/etats/Frame_InformationsInstallationCertificat.h"
#include "launcher/etats/Frame_LanceurDozorevIzaergement.h"
#include "launcher/etats/Frame_ModificationMotDePasse.h"
#include "launcher/etats/Frame_NumeroFactureQo.h"
#include "launcher/etats/Frame_ProchainesConnexions_Qo.h"
#include "launcher/etats/GestionEtatApplicationQo.h"
#include "launcher/motdepasse/ViewerContraintesMotDePasse.h"
#include "launcher/utilisateurs/ActionDifferee.h"
#include "launcher/utilisateurs/ImplAdministrateurQo.h"
#include "network/http/ClientHttp.h"
#include "platform/base/DateTime.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/classes/Clipbrd.h"
#include "platform/vcl/fiches/ActnList.h"
#include "platform/vcl/standards/ImageControle.h"
#include "security/certificats/Certificat.h"
#include "serialisation/invocateurs/InvocateurMultiple.h"
#include "tests/platform/vcl/controles/OutilsControles.h"
#include "tests/support/hebergement/FixtureHebergement.h"

using namespace Qt::StringLiterals;

namespace {

// A step of a given height holding a given user, to hand the state machine a user or a size.
class TFrameEtapeEtapesLanceur : public TFrameEtapeLanceur {
 public:
  // AUtilisateur may be null, as in the layout test; the height set here is the one the host
  // starts from when it places the step.
  TFrameEtapeEtapesLanceur(TComponent *AOwner,
                           const ComPtr<IUtilisateurDozorevIzaergement> &AUtilisateur, int AHauteur)
      : TFrameEtapeLanceur(AOwner, AUtilisateur) {
    SetHeight(AHauteur);
  }
  // Ready at once, and validating hands back Aucun, so this step names no next state: the tests
  // move the machine themselves.
  bool PeutValider() override { return true; }
  TEtatLanceur Valider() override { return TEtatLanceur::Aucun; }
};

// Runs the state machine in a shown form. SetUp registers the services and creates the form, but
// Demarrer is left to each test because many set the simulator's scenario first. The helpers then
// fill the fields of the current step, press the host's button and read back what the simulator
// logged, so a test reads as a user's path through the steps.
class EtapesLanceur : public testhebergement::THebergementTest {
 protected:
  void SetUp() override {
    THebergementTest::SetUp();
    // The options are one shared object: they are reset here and again in TearDown so that a test
    // that changes them, as the one without installation does, leaves nothing to the next.
    OptionsDozorevIzaergement() = OptionsDozorevIzaergementParDefaut();
    // The certificates are issued for today: the manual clock starts at the real date.
    UtiliserHorlogeManuelle().FixerHeureSystemeMs(THorlogeSysteme().HeureSystemeMs());
    // This dictionary outlives the test: what is added to it here is taken out again in TearDown.
    TDictionnaireExtensions &services =
        TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
    services.Ajouter<IPileGestionMessageSimple>(
        CreerInterface<IPileGestionMessageSimple, TPileGestionMessageSimple>(GestionMessages()));
    services.Ajouter<IGestionCacheImages>(
        CreerInterface<IGestionCacheImages, TGestionCacheImages>(0, false));
    // Held by pointer because the console test replaces it to stand for a new run of the program.
    application_ = std::make_unique<TApplication>();
    fiche_ = new TQvSkinForm(nullptr);
    // At left 10 the form is on the 96-DPI primary; the DPI test puts the same size at 4010 and
    // 6010 to reach the other two screens.
    fiche_->SetBounds(10, 10, 420, 400);
    application_->SetMainForm(fiche_);
    fiche_->Show();
    // Each turn of the loop moves the clock to the next armed poll.
    QObject::connect(&pas_, &QTimer::timeout, [this] {
      THorlogeManuelle &h = UtiliserHorlogeManuelle();
      // The clock moves by exactly the gap to the poll: at 1000 with a poll due at 1500 it
      // advances by 500. With EcheanceInfinie it stays where it is, and the comparison with the
      // present keeps the unsigned subtraction from wrapping when the poll is already due.
      const uint64_t echeance = TActionDifferee::ProchaineEcheanceArmee();
      if (echeance != EcheanceInfinie && echeance > h.TickCount())
        h.Avancer(echeance - h.TickCount());
    });
    // The timer fires from the event loop, so the clock moves while a call or TournerJusqua turns
    // it and stands still between two plain lines of a test. It also wakes a loop that waits for
    // events.
    pas_.start(1);
  }
  // The order matters: the timer stops before what it serves goes away, the machine is released
  // while the form it was built on still exists, and the form is deleted before the application
  // whose main form it is.
  void TearDown() override {
    pas_.stop();
    TDictionnaireExtensions &services =
        TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
    // A null etats_ means that no machine is registered: the test never called Demarrer, or it
    // removed the extension itself and cleared the pointer.
    if (etats_) services.SupprimerExtension(IGestionEtatApplication::IID);
    etats_ = nullptr;
    machine_ = nullptr;
    delete fiche_;
    application_.reset();
    services.SupprimerExtension(IGestionCacheImages::IID);
    services.SupprimerExtension(IPileGestionMessageSimple::IID);
    // The test of the second Enter installs a progress creator; null takes it out for the tests
    // that follow.
    DefinirCreateurProgressionLanceur(nullptr);
    OptionsDozorevIzaergement() = OptionsDozorevIzaergementParDefaut();
    THebergementTest::TearDown();
  }

  // 0 is the environment most helpers use; the missing-address case passes 1.
  static ComPtr<IInformationApplication> Information(Byte AEnvironnement = 0) {
    return testhebergement::InformationTest(AEnvironnement);
  }
  // The state machine registered, in state 1.
  void Demarrer(Byte AEnvironnement = 0) {
    // One object reached in two ways: machine_ as its class, to read its frame and state, and
    // etats_ as the interface, which holds the reference. A second call replaces both, so a test
    // that loops removes the former extension first.
    machine_ =
        Creer<TGestionEtatApplicationQo>(fiche_, &session_, attente_, Information(AEnvironnement));
    etats_ = ComPtr<IGestionEtatApplication>(machine_);
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Ajouter<IGestionEtatApplication>(
        etats_);
    // The first state is entered after the registration, so the extension is already in the
    // dictionary when the first step is built.
    etats_->ChangerEtat(TEtatLanceur::Identification);
  }
  // The cast is not checked and machine_ is null until Demarrer, so this and the helpers built on
  // it are for use after it.
  TFrameLanceurDozorevIzaergement *Hote() {
    return static_cast<TFrameLanceurDozorevIzaergement *>(machine_->GetFrame().get());
  }
  template <class T>
  T *Etape() {
    // Null when the current step is of another class. Tests that have just asserted the state use
    // the result directly; the others assert the pointer first.
    return dynamic_cast<T *>(Hote()->GetFrameCourante());
  }
  // What the idle step does, then whether the button would act.
  bool BoutonActif() {
    // What the field changes have queued is delivered first, then the idle update recomputes the
    // actions. Without both, GetEnabled could still answer for the text before the last SetText.
    QCoreApplication::processEvents();
    MettreAJourActionsInactivite();
    return Hote()->ActionValider->GetEnabled();
  }
  // A click on the button when it is enabled.
  void Valider() {
    // An ASSERT leaves this helper and not the test: with the button disabled the click is
    // skipped, the failure is recorded and the caller goes on to its own checks.
    ASSERT_TRUE(BoutonActif());
    // The click returns when the step has done its work, service calls included, which is why
    // callers can read the new state on the next line.
    Hote()->btnAction->Click();
  }
  // Fills the hosting manager's fields and leaves the role buttons alone: it relies on that role
  // being the one a new identification step shows.
  void Identifier(const QString &ANumero, const QString &AMotDePasse) {
    auto *f = Etape<TFrameConfigurationConnexionQo>();
    ASSERT_NE(f, nullptr);
    f->EditNumeroHebergement->SetText(ANumero);
    f->EditMdpHebergement->SetText(AMotDePasse);
  }
  void IdentifierAdministrateur(const QString &ANumero, const QString &ALogin,
                                const QString &AMotDePasse) {
    auto *f = Etape<TFrameConfigurationConnexionQo>();
    ASSERT_NE(f, nullptr);
    // The role is chosen before the fields are filled, as a user would do it. The number is shared
    // by both roles; the login and the password have fields of their own.
    f->rbAdministrateur->SetChecked(true);
    f->EditNumeroHebergement->SetText(ANumero);
    f->EditIdentifiantAdmin->SetText(ALogin);
    f->EditMdpAdmin->SetText(AMotDePasse);
  }
  // An empty AOperation keeps the whole log. The order of the log is kept, so back() is the latest
  // request and a difference in size tells how many calls a step made.
  std::vector<QJsonObject> Requetes(const QString &AOperation = {}) {
    std::vector<QJsonObject> r;
    for (const QJsonValue v : Simulateur().Journal())
      if (AOperation.isEmpty() || v.toObject()[u"Operation"_s].toString() == AOperation)
        r.push_back(v.toObject());
    return r;
  }
  // The first parameter of that name wins. One that was not sent gives <absent> and not an empty
  // text, so a test expecting an empty value fails if the parameter was left out altogether.
  static QString Parametre(const QJsonObject &ARequete, const QString &ANom) {
    for (const QJsonValue p : ARequete[u"Parametres"_s].toArray())
      if (p.toObject()[u"Nom"_s].toString() == ANom) return p.toObject()[u"Valeur"_s].toString();
    return u"<absent>"_s;
  }
  // The visible edit of the identification that faces the visible label of that caption: the
  // one whose height holds the label's middle, in the form's coordinates.
  static TQvEdit *ChampDuLibelle(TFrameConfigurationConnexionQo *AEtape, const QString &ALibelle) {
    const TControl *libelle = nullptr;
    for (int i = 0; i < AEtape->pnlLabels->GetControlCount(); ++i) {
      const TControl *c = AEtape->pnlLabels->GetControls(i);
      // Each visible child of pnlLabels is read as a TQvLabel without a check, so that panel must
      // hold nothing but labels. Hidden labels are skipped because the two roles use different
      // ones.
      if (c->GetVisible() && static_cast<const TQvLabel *>(c)->GetCaption() == ALibelle)
        libelle = c;
    }
    if (!libelle) return nullptr;
    // Labels and edits live in two panels, so both sides are brought to screen coordinates. With
    // the panel at 200, a label at top 30 and 20 high has its middle at 240; an edit running from
    // 235 to 256 faces it.
    const int milieu =
        AEtape->pnlLabels->ClientToScreen(TPoint(0, libelle->GetTop() + libelle->GetHeight() / 2))
            .Y;
    TQvEdit *trouve = nullptr;
    // The casts give the braced list a single element type, without which the loop would not
    // compile. The fields of both roles are listed; visibility sorts them out below.
    for (TQvEdit *e :
         {AEtape->EditNumeroHebergement, static_cast<TQvEdit *>(AEtape->EditMdpHebergement),
          AEtape->EditIdentifiantAdmin, static_cast<TQvEdit *>(AEtape->EditMdpAdmin)}) {
      const int haut = AEtape->pnlEdits->ClientToScreen(TPoint(0, e->GetTop())).Y;
      // The top is included and the bottom is not, so two edits that touch cannot both claim the
      // same middle; a second match therefore means that they overlap.
      if (e->GetVisible() && milieu >= haut && milieu < haut + e->GetHeight()) {
        if (trouve) return nullptr;  // two edits facing one label: neither is its own
        trouve = e;
      }
    }
    return trouve;
  }
  // Typed key by key into the edit that has the focus, as a user would.
  static void Taper(TWinControl *AChamp, const QString &ATexte) {
    // The key code comes from the capital letter while the text keeps its case: for "p" the key is
    // that of P and the character typed is "p".
    for (const QChar c : ATexte)
      outils::Touche(AChamp, c.toUpper().unicode(), Qt::NoModifier, QString(c));
  }
  // Reads the latest mail, which carries either an activation code or an invoice number. At least
  // one mail must have been sent: last() may not be called on an empty array.
  QString DernierCode() { return Simulateur().Courrier().last().toObject()[u"Code"_s].toString(); }
  // There is no time limit: a condition that never comes true hangs the test. Each wait ends at
  // the latest with the next tick of pas_, which also moves the clock to the poll being waited
  // for.
  void TournerJusqua(const std::function<bool()> &ACondition) {
    while (!ACondition()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  // Mostly streamed into failed checks, where the last box shown tells why a step did not go on;
  // empty when none was shown.
  QString DernierMessage() {
    return Messages().Messages.empty() ? QString() : Messages().Messages.back().Texte;
  }
  // The administrator of the default scenario, from identification to the password change.
  void JusquAuMotDePasse() {
    // The scenario must be set before this call. Those used with it change the rules, the mail or
    // the certificate, and leave the default administrator with his temporary password.
    Demarrer();
    IdentifierAdministrateur(u"12345"_s, u"admin"_s, u"Provisoire-1"_s);
    Valider();
    ASSERT_EQ(machine_->GetEtat(), TEtatLanceur::ChangementMotDePasse)
        << DernierMessage().toStdString();
  }
  // The current step is used without a check, so the machine must be in ChangementMotDePasse.
  void SaisirMotDePasse(const QString &ANouveau, const QString &AConfirmation) {
    auto *f = Etape<TFrameModificationMotDePasse>();
    f->EditNouveauMdp->SetText(ANouveau);
    f->EditConfirmationMdp->SetText(AConfirmation);
  }

  std::unique_ptr<TApplication> application_;
  // Deleted by hand in TearDown. The DPI test deletes it and puts another in its place, so code
  // here reads this member again and keeps no copy of the pointer.
  TQvSkinForm *fiche_ = nullptr;
  // The machine and the users built in the tests receive its address, so it must outlive them;
  // TearDown releases the machine before the members are destroyed.
  TSessionClientsHttp session_{testhebergement::InfoSessionTest()};
  ComPtr<IAttente> attente_ = NouvelleAttenteApplicationVcl();
  // Holds no reference: it is valid as long as etats_ or the dictionary keeps the machine alive,
  // and is cleared together with etats_.
  TGestionEtatApplicationQo *machine_ = nullptr;
  ComPtr<IGestionEtatApplication> etats_;
  QTimer pas_;
};

// Null when the host shows no PNG. QImage compares by content, so the checks hold whether the host
// shares the cache's picture or has its own copy.
QImage ImageHote(TFrameLanceurDozorevIzaergement *AHote) {
  auto *png = dynamic_cast<TPngImage *>(AHote->Image1->GetPicture()->GetGraphic());
  return png ? png->ImageQt() : QImage();
}

TEST_F(EtapesLanceur, ChaqueEtatMontreSonEtapeSonImageSonIndicationEtSonBouton) {
  struct TCas {
    TEtatLanceur Etat;
    const char *Image;
    QString Indication, Bouton;
    std::function<bool(TWinControl *)> EstEtape;
  } cas[] = {
      {TEtatLanceur::Identification, "HebergementConnexionConsole",
       u"La gestion de l'hébergement nécessite l'utilisation d'une console d'administration.\r\n"
       u"Pour y accéder, renseignez les éléments suivants :"_s,
       u"Se connecter à la console d'hébergement"_s,
       [](TWinControl *f) { return dynamic_cast<TFrameConfigurationConnexionQo *>(f); }},
      {TEtatLanceur::ChangementMotDePasse, "HebergementCertificatNo",
       u"Vous disposez d'un mot de passe temporaire. Pour pouvoir accéder à la console "
       u"d'administration, vous devez  personnaliser votre mot de passe."_s,
       u"Valider"_s,
       [](TWinControl *f) { return dynamic_cast<TFrameModificationMotDePasse *>(f); }},
      {TEtatLanceur::CodeActivation, "HebergementCertificatNo",
       u"Lors de la première connexion, l'installation d'un certificat est requise. Pour que "
       u"nous puissions l'installer, vous devez renseigner le code d'activation qui vient de "
       u"vous être envoyé par mail."_s,
       u"Installer le certificat"_s,
       [](TWinControl *f) { return dynamic_cast<TFrameInformationsInstallationCertificat *>(f); }},
      {TEtatLanceur::NumeroFacture, "HebergementCertificatNo",
       u"Lors de la première connexion, l'installation d'un certificat est requise. Pour que "
       u"nous puissions l'installer, vous devez renseigner le numéro de votre dernière facture "
       u"liée à l'hébergement."_s,
       u"Installer le certificat"_s,
       [](TWinControl *f) { return dynamic_cast<TFrameNumeroFactureQo *>(f); }},
      {TEtatLanceur::CertificatInstalle, "HebergementCertificatOk",
       u"Le certificat a bien été installé, vous allez être redirigé vers la console "
       u"d'hébergement."_s,
       u"Se connecter à la console d'hébergement"_s,
       [](TWinControl *f) { return dynamic_cast<TFrameProchainesConnexionsQo *>(f); }},
  };
  // One machine goes through the five steps by ChangerEtat, with no identification before them.
  // The indications expected are therefore those of a first installation; the text for an expired
  // certificate has its own test.
  Demarrer();
  for (const TCas &c : cas) {
    SCOPED_TRACE(static_cast<int>(c.Etat));
    etats_->ChangerEtat(c.Etat);
    EXPECT_EQ(machine_->GetEtat(), c.Etat);
    EXPECT_TRUE(c.EstEtape(Hote()->GetFrameCourante()));
    // The host must have placed the new step in its panel as well as created it.
    EXPECT_EQ(Hote()->GetFrameCourante()->GetParent(), Hote()->PanelPrincipal);
    // The expected picture is taken from the cache under the name in the table, so the check is on
    // the choice of picture and not on a file's content.
    EXPECT_EQ(ImageHote(Hote()), ChercherImageCache(QString::fromLatin1(c.Image))->ImageQt());
    EXPECT_EQ(Hote()->LabelIndication->GetCaption(), c.Indication);
    EXPECT_EQ(Hote()->btnAction->GetCaption(), c.Bouton);
  }
  // The host frame's layout.
  EXPECT_EQ(Hote()->LabelIndication->GetFont()->GetSize(), 10);
  EXPECT_EQ(Hote()->Image1->GetWidth(), 143);
  EXPECT_EQ(Hote()->PanelBouton->GetHeight(), 41);
  EXPECT_TRUE(Hote()->btnAction->GetDefault());
  EXPECT_EQ(Hote()->GetParent(), fiche_);
}

TEST_F(EtapesLanceur, ZeroGardeLEtapeLImageEtLesTextes) {
  Demarrer();
  etats_->ChangerEtat(TEtatLanceur::NumeroFacture);
  // The pointer is kept to tell the same step from a new one of the same class: a rebuilt step
  // would have lost what the user typed.
  TWinControl *avant = Hote()->GetFrameCourante();
  const QImage image = ImageHote(Hote());
  // Neither value selects a step. Both go through the overload that takes a Byte, and must leave
  // the machine as if nothing had been asked.
  for (Byte etat : {Byte(0), Byte(6)}) {
    etats_->ChangerEtat(etat);
    EXPECT_EQ(machine_->GetEtat(), TEtatLanceur::NumeroFacture);
    EXPECT_EQ(Hote()->GetFrameCourante(), avant);
    EXPECT_EQ(ImageHote(Hote()), image);
    EXPECT_EQ(Hote()->btnAction->GetCaption(), u"Installer le certificat"_s);
  }
}

TEST_F(EtapesLanceur, UnCertificatExpireLe1erMarsDonneSaDateLongueEtLUtilisateurSuit) {
  // The default locale is shared by the whole program: it is set before the step composes its text
  // and put back at the end of the test.
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  Demarrer();
  // Built by hand, without a certificate, so that the end date can be chosen instead of coming
  // from an identification.
  const ComPtr<IUtilisateurDozorevIzaergement> admin(
      CreerInterface<IUtilisateurDozorevIzaergement, TAdministrateurQo>(
          u"12345"_s, ComPtr<ICertificat>(), attente_, TypeLoginChiffre(u"admin"_s),
          TypeMotDePasseChiffre(u"Provisoire-1"_s), &session_, Information()));
  // Noon UTC: the same date in any time zone of the mainland.
  const Int64 fin = DateTimeToMs1601(EncodeDateTime(2025, 3, 1, 12, 0, 0, 0));
  // Gives the user the end of his certificate; the step built further down turns it into the
  // sentence that names the date.
  admin->DeterminerEtatSuivant(fin);
  auto *porteur = new TFrameEtapeEtapesLanceur(fiche_, admin, 50);
  porteur->TerminerCreation();
  // The machine finds the user in the step on show: the carrier is put in place first, so that the
  // ChangerEtat below passes its user on to the new step.
  machine_->GetFrame()->SetFormulaire(porteur);

  etats_->ChangerEtat(TEtatLanceur::CodeActivation);
  // The expected date is made with the same locale as the step's, then checked to say 1 mars 2025,
  // so that a locale left in another language on both sides would not pass unseen.
  const QString date = QLocale().toString(QDate(2025, 3, 1), QLocale::LongFormat);
  EXPECT_TRUE(date.contains(u"1 mars 2025"_s)) << date.toStdString();
  EXPECT_EQ(Hote()->LabelIndication->GetCaption(),
            u"Le certificat sécurisant votre console a expiré depuis le "_s + date +
                u"\r\nAfin que nous puissions en installer un nouveau, vous devez renseigner le "
                u"code d'activation qui vient de vous être envoyé par mail."_s);
  EXPECT_EQ(Hote()->GetUtilisateur(), admin) << "the next step works for the same user";
  EXPECT_EQ(porteur->GetParent(), nullptr) << "the previous step is detached";
  EXPECT_EQ(porteur->GetOwner(), fiche_) << "and kept by the main form";
  QLocale::setDefault(QLocale::system());
}

TEST_F(EtapesLanceur, UneEtapePlusHauteQueLaPlaceEstEnHautUnePlusBasseCentree) {
  Demarrer();
  const int place = Hote()->PanelPrincipal->GetClientHeight();
  // With a room of 300, a step of 380 goes to the top and must be brought down to 300 at most,
  // while one of 260 leaves 40, half of it above: hence the 20 expected.
  for (const int hauteur : {place + 80, place - 40}) {
    SCOPED_TRACE(hauteur);
    auto *f = new TFrameEtapeEtapesLanceur(fiche_, nullptr, hauteur);
    f->TerminerCreation();
    machine_->GetFrame()->SetFormulaire(f);
    EXPECT_EQ(f->GetTop(), hauteur > place ? 0 : 20);
    EXPECT_EQ(f->GetWidth(), Hote()->PanelPrincipal->GetClientWidth());
    EXPECT_LE(f->GetTop() + f->GetHeight(), place) << "nothing of it below the room it has";
  }
}

TEST_F(EtapesLanceur, LImageDEtapeDemandeLeCacheDImages) {
  Demarrer();
  // The cache is taken away after the first step has its picture, so the exception comes from the
  // SetImage below and not from the start.
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
      IGestionCacheImages::IID);
  EXPECT_THROW(Hote()->SetImage(u"HebergementCertificatOk"_s), Exception);
  // Registered again so that TearDown finds the services as SetUp left them.
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Ajouter<IGestionCacheImages>(
      CreerInterface<IGestionCacheImages, TGestionCacheImages>(0, false));
}

TEST_F(EtapesLanceur, LeGestionnaireVaDeLIdentificationALaConsolePuisLaRouvreParSonCertificat) {
  Simulateur().Scenario(
      R"({"Gestionnaires": [{"Numero": "12345", "Email": "", "MotDePasse": "Gestion-2026"}],
          "InterrogationsAvantCertificat": 1})");
  Demarrer();
  EXPECT_FALSE(BoutonActif());
  // Blanks before the number, a tab and a blank after it: the loop over the requests below checks
  // that none of them was sent.
  Identifier(u"  12345\t "_s, u"Gestion-2026"_s);
  Valider();
  ASSERT_EQ(machine_->GetEtat(), TEtatLanceur::NumeroFacture) << DernierMessage().toStdString();

  auto *facture = Etape<TFrameNumeroFactureQo>();
  EXPECT_EQ(facture->LabelNumeroFacture->GetFont()->GetStyle(), TFontStyles{fsBold});
  EXPECT_EQ(facture->btnPasNumFacture->GetLblStyle(), lHyperText);
  EXPECT_FALSE(BoutonActif());
  // The handler is called directly; the tests of the keyboard follow the link for real. It makes
  // the simulator send the number that DernierCode reads a few lines below.
  facture->btnPasNumFactureClick();
  ASSERT_EQ(Messages().Messages.size(), 1u);
  EXPECT_TRUE(Messages().Messages[0].Texte.startsWith(u"Le numéro de facture a été envoyé"_s))
      << "the service's message in the information box";
  facture->EditNumeroFacture->SetText(DernierCode());
  Valider();
  ASSERT_EQ(machine_->GetEtat(), TEtatLanceur::CertificatInstalle)
      << DernierMessage().toStdString();
  // Still the one box of the link: waiting for the certificate and installing it showed nothing
  // more.
  EXPECT_EQ(Messages().Messages.size(), 1u);

  // Goes over every request logged so far, whatever the operation, so a call that used the field's
  // raw text would be named by the trace.
  for (const QJsonObject &r : Requetes()) {
    SCOPED_TRACE(r[u"Operation"_s].toString().toStdString());
    EXPECT_EQ(Parametre(r, u"ANumeroHebergement"_s), u"12345"_s) << "the number used trimmed";
    EXPECT_EQ(Parametre(r, u"AAdresseEmail"_s), QString()) << "the manager's address empty";
  }
  Valider();
  ASSERT_EQ(LiensOuverts().size(), 1) << DernierMessage().toStdString();
  // The end of the application is posted to its loop, so GetTerminated is read after the messages
  // have been processed.
  application_->ProcessMessages();
  EXPECT_TRUE(application_->GetTerminated()) << "the launcher ends once the console is open";

  // Next time (a new run of the program) the installed certificate opens the console at once.
  application_ = std::make_unique<TApplication>();
  // The form was known to the former application, which is gone; the new one has to be told of it
  // before the steps run again.
  application_->SetMainForm(fiche_);
  const size_t avant = Requetes().size();
  etats_->ChangerEtat(TEtatLanceur::Identification);
  Identifier(u"12345"_s, u"Gestion-2026"_s);
  Valider();
  // Opening the console needs no further step here, so the state does not move and the second link
  // is the proof that it worked.
  EXPECT_EQ(machine_->GetEtat(), TEtatLanceur::Identification);
  ASSERT_EQ(LiensOuverts().size(), 2) << DernierMessage().toStdString();
  const std::vector<QJsonObject> apres = Requetes();
  ASSERT_EQ(apres.size(), avant + 1) << "no call of the installation service";
  EXPECT_EQ(apres.back()[u"Operation"_s].toString(), u"DemanderUrlDozorevIzaergement"_s);
}

TEST_F(EtapesLanceur, LeMotDePasseHebergementCompteTelQueTapeEtPartSansSesBlancs) {
  Simulateur().Scenario(
      R"({"Gestionnaires": [{"Numero": "12345", "Email": "", "MotDePasse": ""}]})");
  Demarrer();
  auto *f = Etape<TFrameConfigurationConnexionQo>();
  // The button looks at the text as typed, so three blanks are enough to enable it; what is sent
  // is trimmed, as the request further down shows.
  Identifier(u"12345"_s, u"   "_s);
  EXPECT_TRUE(BoutonActif()) << "blanks alone enable the button";

  // Switching keeps the hidden field, but only the administrator's fields count.
  f->rbAdministrateur->SetChecked(true);
  EXPECT_FALSE(f->EditMdpHebergement->GetVisible());
  EXPECT_TRUE(f->EditMdpAdmin->GetVisible());
  // The number is still filled in, yet the administrator's login and password are not, and the
  // hosting password now hidden must not stand in for them.
  EXPECT_FALSE(BoutonActif());
  f->EditIdentifiantAdmin->SetText(u"admin"_s);
  EXPECT_FALSE(BoutonActif());
  f->EditMdpAdmin->SetText(u"x"_s);
  EXPECT_TRUE(BoutonActif());
  f->rbResponsableHebergement->SetChecked(true);
  // The blanks typed before the two switches are still there, so the validation below uses them
  // without typing them again.
  EXPECT_EQ(f->EditMdpHebergement->GetText(), u"   "_s);
  EXPECT_TRUE(f->EditNumeroHebergement->GetVisible());

  Valider();
  ASSERT_EQ(machine_->GetEtat(), TEtatLanceur::NumeroFacture);
  Etape<TFrameNumeroFactureQo>()->btnPasNumFactureClick();
  const std::vector<QJsonObject> demandes = Requetes(u"DemandeNumeroFactureHebergement"_s);
  ASSERT_EQ(demandes.size(), 1u);
  EXPECT_EQ(Parametre(demandes[0], u"AMotDePasseHebergement"_s), QString()) << "sent empty";
  // Asking for the number by mail leaves the user on the step where he will type it.
  EXPECT_EQ(machine_->GetEtat(), TEtatLanceur::NumeroFacture);
}

TEST_F(EtapesLanceur, ChaqueLibelleDIdentificationFaitFaceASonChampMasqueOuNonEtTabLesSuit) {
  struct TLigne {
    QString Libelle;
    bool Masque;
  };
  // Lignes lists the labels from top to bottom, which is also the tab order expected from their
  // fields.
  struct TCas {
    const char *Role;
    bool Administrateur;
    std::vector<TLigne> Lignes;
  } cas[] = {
      {"responsable",
       false,
       {{u"Numéro d'hébergement :"_s, false}, {u"Mot de passe hébergement :"_s, true}}},
      {"administrateur",
       true,
       {{u"Numéro d'hébergement :"_s, false},
        {u"Identifiant Orlance :"_s, false},
        {u"Mot de passe Orlance :"_s, true}}},
  };
  Demarrer();
  auto *f = Etape<TFrameConfigurationConnexionQo>();
  ASSERT_NE(f, nullptr);
  // Each role is also reached back from the other, as a user switching twice would.
  for (int tour = 0; tour < 2; ++tour)
    for (const TCas &c : cas) {
      SCOPED_TRACE(std::string(c.Role) + " tour " + std::to_string(tour));
      (c.Administrateur ? f->rbAdministrateur : f->rbResponsableHebergement)->SetChecked(true);
      // Lets the layout that follows the change of role finish before positions are compared.
      QCoreApplication::processEvents();
      std::vector<TQvEdit *> champs;
      for (const TLigne &l : c.Lignes) {
        // Null covers three failures: the label is not shown, no edit faces it, or two do.
        TQvEdit *e = ChampDuLibelle(f, l.Libelle);
        ASSERT_NE(e, nullptr) << l.Libelle.toStdString();
        // Masking is checked both ways, so a clear field that hides its text fails as well as a
        // password shown in clear.
        EXPECT_EQ(!e->GetPasswordChar().isNull(), l.Masque) << l.Libelle.toStdString();
        EXPECT_EQ(dynamic_cast<TQvEditPassword *>(e) != nullptr, l.Masque)
            << l.Libelle.toStdString() << ": the eye belongs to the password";
        if (!champs.empty()) {
          EXPECT_GT(e->GetTop(), champs.back()->GetTop()) << "the rows keep the labels' order";
        }
        champs.push_back(e);
      }
      // Tab from the number walks the rows downward.
      champs.front()->SetFocus();
      for (size_t i = 1; i < champs.size(); ++i) {
        // The key goes to the field before, which got the focus from the previous turn: a first
        // Tab that goes astray makes the following checks fail too.
        outils::Touche(champs[i - 1], Qt::Key_Tab);
        EXPECT_TRUE(champs[i]->Focused()) << c.Lignes[i].Libelle.toStdString();
      }
    }
}

// The identification at 144 and 192 DPI (the screens of ecrans.json) is the one at 96 DPI
// scaled: the form and every control together, so that both role buttons stay inside their
// panel and each field keeps facing its label.
TEST_F(EtapesLanceur, LIdentificationA144Et192DpiEstCelleA96MiseALEchelle) {
  // The rectangles keep the order of the list in relever, so two readings are compared index by
  // index.
  struct TRelevee {
    std::vector<std::pair<std::string, TRect>> Rects;
    int LargeurClient = 0, HauteurClient = 0;
  };
  // Each control's rectangle in the form's client coordinates.
  const auto relever = [this]() {
    TRelevee r;
    r.LargeurClient = fiche_->GetClientWidth();
    r.HauteurClient = fiche_->GetClientHeight();
    auto *f = Etape<TFrameConfigurationConnexionQo>();
    EXPECT_NE(f, nullptr);
    if (!f) return r;
    // These are the controls of the hosting role, the one shown at the start; the administrator's
    // fields are hidden then and are not measured.
    const std::pair<const char *, TControl *> controles[] = {
        {"cadre", f},
        {"rbResponsableHebergement", f->rbResponsableHebergement},
        {"rbAdministrateur", f->rbAdministrateur},
        {"pnlLabels", f->pnlLabels},
        {"LabelNumeroHebergement", f->LabelNumeroHebergement},
        {"EditNumeroHebergement", f->EditNumeroHebergement},
        {"LabelMdpHebergement", f->LabelMdpHebergement},
        {"EditMdpHebergement", f->EditMdpHebergement},
        {"bouton", Hote()->btnAction},
    };
    for (const auto &[nom, c] : controles) {
      // Going through the screen gives every control the same origin, however deep its parents are
      // nested.
      const TPoint o = fiche_->ScreenToClient(c->ClientToScreen(TPoint(0, 0)));
      r.Rects.emplace_back(nom, Bounds(o.X, o.Y, c->GetWidth(), c->GetHeight()));
      // Nothing of it is cut: it lies inside the client area of each container up to the form.
      for (TControl *e = c; e != fiche_ && e->GetParent(); e = e->GetParent()) {
        // Both rectangles are in the parent's own client coordinates, so they compare without
        // conversion, and the climb finds which container cuts the control.
        const TRect b = e->GetBoundsRect();
        const TRect client = e->GetParent()->GetClientRect();
        EXPECT_TRUE(b.Left >= 0 && b.Top >= 0 && b.Right <= client.Right &&
                    b.Bottom <= client.Bottom)
            << nom << " (" << e->GetName().toStdString() << ") " << b.Left << "," << b.Top << ","
            << b.Right << "," << b.Bottom << " outside " << client.Right << "x" << client.Bottom;
      }
    }
    for (const QString &libelle : {u"Numéro d'hébergement :"_s, u"Mot de passe hébergement :"_s})
      EXPECT_NE(ChampDuLibelle(f, libelle), nullptr) << libelle.toStdString();
    return r;
  };
  // Measures the form on show, then replaces it by one placed at AGauche for the next call. The
  // form measured by a call is thus the one prepared by the call before, and the first call
  // measures the form of SetUp.
  const auto mesurer = [&](int AGauche) {
    Demarrer();
    QCoreApplication::processEvents();
    TRelevee r = relever();
    // The machine goes before the form it was built on, and the next call to Demarrer registers a
    // new one.
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
        IGestionEtatApplication::IID);
    etats_ = nullptr;
    machine_ = nullptr;
    // The next form, built at the design sizes and shown where the next case says.
    delete fiche_;
    fiche_ = new TQvSkinForm(nullptr);
    application_->SetMainForm(fiche_);
    // Placed before it is shown, so that it is built for the screen it appears on.
    fiche_->SetBounds(AGauche, 10, 420, 400);
    fiche_->Show();
    return r;
  };
  // Built on a screen at that DPI, or shown at 96 DPI and then moved there (the steps already in
  // it, as when the window lands on its monitor).
  struct TCas {
    int Dpi, Gauche;
    bool Deplacee;
  } const cas[] = {{144, 4010, false}, {192, 6010, false}, {192, 10, true}};
  // The base is read at left 10, on the primary, and leaves a form at 4010. The first case
  // measures that one at 144 DPI and leaves one at 6010, the second measures it at 192 and leaves
  // one at 10, from which the moved case starts.
  TRelevee base = mesurer(cas[0].Gauche);
  for (size_t i = 0; i < std::size(cas); ++i) {
    const TCas &c = cas[i];
    SCOPED_TRACE(std::to_string(c.Dpi) + (c.Deplacee ? " moved" : " built"));
    // The case that moves the form makes no other, so the fallback for the last entry is not used
    // by it.
    const int suivante = i + 1 < std::size(cas) ? cas[i + 1].Gauche : 10;
    TRelevee r;
    if (c.Deplacee) {
      // The steps are built and laid out at 96 DPI before the move, so the change of screen has to
      // rescale controls that already exist.
      Demarrer();
      QCoreApplication::processEvents();
      fiche_->SetLeft(6010);
      // The effects of the move are let through before anything is measured.
      QCoreApplication::processEvents();
      r = relever();
      TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
          IGestionEtatApplication::IID);
      etats_ = nullptr;
      machine_ = nullptr;
    } else {
      // Makes sure the form really is on the intended screen; without it a wrong screen layout
      // would look like a scaling error.
      EXPECT_EQ(fiche_->GetCurrentPPI(), c.Dpi);
      r = mesurer(suivante);
    }
    // From the 96-DPI value: a client width of 400 is expected at 600 on the 144-DPI screen and at
    // 800 on the 192-DPI one.
    const auto echelle = [&c](int v) { return MulDiv(v, c.Dpi, 96); };
    // Rounding through nested parents: a pixel or two per 96 DPI; and a text measured at the new
    // size is a few per cent off its 96-DPI width, which also moves a right-aligned control.
    const int tolerance = 2 * c.Dpi / 96;
    EXPECT_NEAR(r.LargeurClient, echelle(base.LargeurClient), tolerance);
    EXPECT_NEAR(r.HauteurClient, echelle(base.HauteurClient), tolerance);
    ASSERT_EQ(r.Rects.size(), base.Rects.size());
    // The label column is as wide as its texts measured at this DPI: the fields beside it give
    // up what it took beyond its scaled width, and keep their right edge.
    const auto colonne = [](const TRelevee &AR) {
      for (const auto &[nom, rect] : AR.Rects)
        if (nom == "pnlLabels") return rect.Width();
      return 0;
    };
    // If the column was 120 wide at 96 DPI, 180 is expected at 144; measured at 186, the surplus
    // is 6, and the fields beside it may start 6 pixels further and be 6 narrower.
    const int surplusColonne = std::abs(colonne(r) - echelle(colonne(base)));
    for (size_t k = 0; k < r.Rects.size(); ++k) {
      const auto &[nom, rect] = r.Rects[k];
      const TRect &attendu = base.Rects[k].second;
      SCOPED_TRACE(nom);
      // rfind from position 0 can match at the start alone, so this tests the prefix: the names in
      // the list that begin with Edit are the fields.
      const bool champ = nom.rfind("Edit", 0) == 0;
      // For a label 100 wide at 96 DPI, at 144: 3 of rounding plus 150 / 25 = 6, so 9 pixels. A
      // field adds the surplus of the column.
      const int texte = tolerance + echelle(attendu.Width()) / 25 + (champ ? surplusColonne : 0);
      if (champ) {
        // The right edge gets the narrow tolerance: whatever the label column takes must come off
        // the field's width and not push it outward.
        EXPECT_NEAR(rect.Right, echelle(attendu.Right), tolerance);
      }
      EXPECT_NEAR(rect.Left, echelle(attendu.Left), texte);
      EXPECT_NEAR(rect.Width(), echelle(attendu.Width()), texte);
      EXPECT_NEAR(rect.Top, echelle(attendu.Top), tolerance);
      EXPECT_NEAR(rect.Height(), echelle(attendu.Height()), tolerance);
    }
  }
}

// Up and down on the role buttons choose the role, as on every desktop: the fields follow.
TEST_F(EtapesLanceur, LesFlechesSurLesRolesChoisissentLeRole) {
  Demarrer();
  auto *f = Etape<TFrameConfigurationConnexionQo>();
  ASSERT_NE(f, nullptr);
  f->rbResponsableHebergement->SetFocus();
  // The key is given to the form and not to the button, so the form's own handling of arrow keys
  // takes part in the test.
  outils::Touche(fiche_, Qt::Key_Down);
  EXPECT_TRUE(f->rbAdministrateur->Focused());
  EXPECT_TRUE(f->rbAdministrateur->GetChecked());
  EXPECT_FALSE(f->rbResponsableHebergement->GetChecked());
  EXPECT_TRUE(f->EditIdentifiantAdmin->GetVisible()) << "the administrator's fields are shown";
  outils::Touche(fiche_, Qt::Key_Up);
  // The way back is checked too: the role, and the fields that go with it, return to what they
  // were.
  EXPECT_TRUE(f->rbResponsableHebergement->GetChecked());
  EXPECT_FALSE(f->EditIdentifiantAdmin->GetVisible());
  EXPECT_TRUE(f->EditMdpHebergement->GetVisible());
}

// Ten thousand characters pasted into a field of identification are cut there, with the edit's
// notice, and what is sent is the cut text.
TEST_F(EtapesLanceur, DixMilleCaracteresCollesSontCoupesAuChampEtNonEnvoyes) {
  Demarrer();
  auto *f = Etape<TFrameConfigurationConnexionQo>();
  ASSERT_NE(f, nullptr);
  // Digits, so that the length is the one thing that can be refused in the number field.
  const QString colle(10000, u'7');
  for (TQvEdit *e : {f->EditNumeroHebergement, static_cast<TQvEdit *>(f->EditMdpHebergement)}) {
    e->SetFocus();
    Clipboard()->SetAsText(colle);
    // Ctrl+V with the control character a real keyboard gives with it. The focus is set first,
    // since the form passes the key to the field that has it.
    outils::Touche(fiche_, Qt::Key_V, Qt::ControlModifier, u"\x16"_s);
    EXPECT_EQ(e->GetText().size(), TFrameEtapeLanceur::LongueurMaxSaisie);
    ASSERT_NE(e->GetInfoBulle(), nullptr) << "the field says why it cut";
    // The notice must quote the limit itself, so a changed constant is followed by the text.
    EXPECT_TRUE(e->GetInfoBulle()->GetCaption().contains(
        QString::number(TFrameEtapeLanceur::LongueurMaxSaisie)));
  }
  // Whether the service accepts these values is not checked: what counts is the length of each
  // parameter in the requests that left.
  Valider();
  for (const QJsonObject &r : Requetes())
    for (const QJsonValue p : r[u"Parametres"_s].toArray())
      EXPECT_LE(p.toObject()[u"Valeur"_s].toString().size(), TFrameEtapeLanceur::LongueurMaxSaisie)
          << p.toObject()[u"Nom"_s].toString().toStdString();
}

// The invoice link is a stop of the tab order after the number: Enter there follows the link (the
// number is asked for by mail), not the step's button; its text still starts where the edit's.
TEST_F(EtapesLanceur, LeLienDeFactureSeSuitAuClavierApresLeNumero) {
  Simulateur().Scenario(
      R"({"Gestionnaires": [{"Numero": "12345", "Email": "", "MotDePasse": "Gestion-2026"}]})");
  Demarrer();
  Identifier(u"12345"_s, u"Gestion-2026"_s);
  Valider();
  ASSERT_EQ(machine_->GetEtat(), TEtatLanceur::NumeroFacture) << DernierMessage().toStdString();
  auto *f = Etape<TFrameNumeroFactureQo>();
  f->EditNumeroFacture->SetFocus();
  outils::Touche(fiche_, Qt::Key_Tab);
  // The focus belongs to the container around the link's label and not to the label itself.
  TWinControl *lien = f->btnPasNumFacture->GetParent();
  ASSERT_TRUE(lien->Focused()) << "Tab goes from the number to the link";
  // Reaching the link must send nothing; the request comes with Enter below.
  EXPECT_TRUE(Requetes(u"DemandeNumeroFactureHebergement"_s).empty());
  outils::Touche(fiche_, Qt::Key_Return);
  EXPECT_EQ(Requetes(u"DemandeNumeroFactureHebergement"_s).size(), 1u);
  // Had Enter gone to the step's button instead, it would have tried to install the certificate
  // with an empty number.
  EXPECT_EQ(machine_->GetEtat(), TEtatLanceur::NumeroFacture);
  // The link and the edit have different parents, so their left edges are compared on the screen.
  const auto gauche = [](TControl *c) {
    return c->GetParent()->ClientToScreen(TPoint(c->GetLeft(), 0)).X;
  };
  EXPECT_EQ(gauche(f->btnPasNumFacture), gauche(f->EditNumeroFacture));
}

TEST_F(EtapesLanceur, LAdministrateurSaisiParLesLibellesPasseOuEstRefuse) {
  struct TCas {
    const char *Nom;
    QString MotDePasse;
    TEtatLanceur Etat;
    QString Message;
  } cas[] = {
      {"bon mot de passe", u"Provisoire-1"_s, TEtatLanceur::ChangementMotDePasse, QString()},
      {"mauvais mot de passe", u"Mauvais-1"_s, TEtatLanceur::Identification, u"Accès refusé"_s},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    // The recorded boxes add up over the cases; without this the second would be judged on the
    // first one's messages too.
    Messages().Messages.clear();
    Demarrer();
    auto *f = Etape<TFrameConfigurationConnexionQo>();
    ASSERT_NE(f, nullptr);
    // Near the left end and at mid-height, a place inside the button whatever the width of its
    // text.
    outils::Clic(f->rbAdministrateur, TPoint(5, f->rbAdministrateur->GetHeight() / 2));
    QCoreApplication::processEvents();
    ASSERT_TRUE(f->rbAdministrateur->GetChecked());
    const std::pair<QString, QString> saisies[] = {{u"Numéro d'hébergement :"_s, u"12345"_s},
                                                   {u"Identifiant Orlance :"_s, u"admin"_s},
                                                   {u"Mot de passe Orlance :"_s, c.MotDePasse}};
    for (const auto &[libelle, texte] : saisies) {
      // The field is found by what the user reads beside it, so a label facing the wrong field
      // puts the text there and the identification fails.
      TQvEdit *e = ChampDuLibelle(f, libelle);
      ASSERT_NE(e, nullptr) << libelle.toStdString();
      e->SetFocus();
      Taper(e, texte);
      // Checks each field right after the typing, so that a lost or altered key is not mistaken
      // for a refused password.
      EXPECT_EQ(e->GetText(), texte) << libelle.toStdString();
    }
    Valider();
    EXPECT_EQ(machine_->GetEtat(), c.Etat) << DernierMessage().toStdString();
    if (c.Message.isEmpty()) {
      EXPECT_TRUE(Messages().Messages.empty()) << DernierMessage().toStdString();
    } else {
      EXPECT_TRUE(DernierMessage().contains(c.Message)) << DernierMessage().toStdString();
      // The bold title and its indented block are rendered, in an error box.
      EXPECT_EQ(Messages().Messages.back().Genre, GenreMessageErreur);
      EXPECT_TRUE(Messages().Messages.back().Indicateurs & IndicateurMessageHtml);
    }
    // Taken out at the end of each case so that the next Demarrer can register its own machine.
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
        IGestionEtatApplication::IID);
  }
  // The extension is already gone: a null pointer tells TearDown not to remove it again.
  etats_ = nullptr;
}

TEST_F(EtapesLanceur, UnEchecDIdentificationEstMontreEtLEtapeReste) {
  // The first failure comes from the service's answer, the second from the lack of an address to
  // call. Both must end alike: one box, and the identification still on show.
  struct TCas {
    const char *Nom, *Scenario;
    Byte Environnement;
    QString Attendu;
  } cas[] = {
      {"faute du service",
       R"({"Operations": {"DemandeGenerationMotDePasseTelechargementCertificat":
           {"Faute": {"Code": "E7", "Titre": "Refus", "Raison": "Compte bloqué"}}}})",
       0, u"Compte bloqué"_s},
      // Pre-production has no address in the deployment file.
      {"adresse absente", "{}", 1, u"Aucune adresse du service d'installation"_s},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    Simulateur().Scenario(c.Scenario);
    Messages().Messages.clear();
    // The environment is fixed when the machine is built, hence a new machine for each case.
    Demarrer(c.Environnement);
    IdentifierAdministrateur(u"12345"_s, u"admin"_s, u"Provisoire-1"_s);
    Valider();
    EXPECT_EQ(machine_->GetEtat(), TEtatLanceur::Identification);
    ASSERT_EQ(Messages().Messages.size(), 1u);
    EXPECT_TRUE(Messages().Messages[0].Texte.contains(c.Attendu))
        << Messages().Messages[0].Texte.toStdString();
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
        IGestionEtatApplication::IID);
  }
  etats_ = nullptr;
}

TEST_F(EtapesLanceur, LeMotDePasseTropCourtMontreLesReglesADroiteEtResteAuChangement) {
  Simulateur().Scenario(R"({"ReglesMotDePasse": {"TailleMin": 10, "Options": 3}})");
  JusquAuMotDePasse();
  auto *f = Etape<TFrameModificationMotDePasse>();
  SaisirMotDePasse(u"Court-1"_s, u"Court-2"_s);
  EXPECT_FALSE(BoutonActif()) << "different texts";
  // Equal texts enable the button even if they are too short: Court-1 has 7 characters for a
  // minimum of 10, and the rules are applied on validation.
  SaisirMotDePasse(u"Court-1"_s, u"Court-1"_s);
  Valider();
  EXPECT_EQ(machine_->GetEtat(), TEtatLanceur::ChangementMotDePasse);
  TFicheForceMotDePasse *regles = f->GetFicheRegles();
  ASSERT_NE(regles, nullptr);
  EXPECT_TRUE(regles->GetVisible());
  // Against the right edge of the main form: with the form at 10 and 420 wide, the rules stand at
  // 430.
  EXPECT_EQ(regles->GetLeft(), fiche_->GetLeft() + fiche_->GetWidth());
  EXPECT_EQ(regles->GetTop(), fiche_->GetTop());
  EXPECT_EQ(regles->GetClientWidth(), 308);
  EXPECT_EQ(regles->GetClientHeight(), 306);
  EXPECT_EQ(f->GetViewer()->GetParent(), regles);

  // Ten characters only with the blanks at its ends, which are never sent.
  SaisirMotDePasse(u"  Court-12  "_s, u"  Court-12  "_s);
  Valider();
  // Court-12 has 8 characters, 12 with its blanks: a check made on the text as typed would have
  // let it through.
  EXPECT_EQ(machine_->GetEtat(), TEtatLanceur::ChangementMotDePasse)
      << "the rules are checked on the text sent";

  SaisirMotDePasse(u"Nouveau-2026"_s, u"Nouveau-2026"_s);
  Valider();
  // Read after the step has been left, so the change of state must hide the rules form and not
  // destroy it at once.
  EXPECT_FALSE(regles->GetVisible());
  EXPECT_EQ(machine_->GetEtat(), TEtatLanceur::CodeActivation);
  // The new password travels with the user and not with the step, which is no longer the current
  // one; the interface is asked for because GetUtilisateur gives the general one.
  const auto admin = Supports<IAdministrateurQo>(Hote()->GetUtilisateur());
  ASSERT_TRUE(admin);
  EXPECT_EQ(admin->GetNouveauMotDePasse().GetEnClair(), u"Nouveau-2026"_s);
}

TEST_F(EtapesLanceur, LaConfirmationSeCompareExactement) {
  JusquAuMotDePasse();
  // A different case or a blank at the end of one text is enough to disable the button, although
  // blanks at the ends are not sent; two equal texts do not enable it when they are empty.
  const struct {
    QString Nouveau, Confirmation;
    bool Actif;
  } cas[] = {{u"Abcdef-123"_s, u"Abcdef-123"_s, true},
             {u"Abcdef-123"_s, u"abcdef-123"_s, false},
             {u"Abcdef-123 "_s, u"Abcdef-123"_s, false},
             {QString(), QString(), false}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Confirmation.toStdString());
    SaisirMotDePasse(c.Nouveau, c.Confirmation);
    EXPECT_EQ(BoutonActif(), c.Actif);
  }
}

// In the password and activation-code steps each label faces its own field: the label's middle
// lies within its field's height, the second row as well as the first.
TEST_F(EtapesLanceur, ChaqueLibelleDuMotDePasseEtDuCodeFaitFaceASonChamp) {
  // Each control is converted through its own parent, so the label and its field may sit in
  // different panels. A middle exactly on the field's bottom edge counts as outside.
  const auto enFace = [](const TControl *ALibelle, const TControl *AChamp) {
    const int milieu =
        ALibelle->GetParent()
            ->ClientToScreen(TPoint(0, ALibelle->GetTop() + ALibelle->GetHeight() / 2))
            .Y;
    const int haut = AChamp->GetParent()->ClientToScreen(TPoint(0, AChamp->GetTop())).Y;
    return milieu >= haut && milieu < haut + AChamp->GetHeight();
  };
  // A mail that succeeds, after two polls: one that fails would take the machine back to the
  // identification before the second step is measured.
  Simulateur().Scenario(R"({"EnvoiMail": {"InterrogationsAvantEnvoi": 2}})");
  JusquAuMotDePasse();
  auto *mdp = Etape<TFrameModificationMotDePasse>();
  ASSERT_NE(mdp, nullptr);
  // The layout must be finished before the positions are read, here and after the next step
  // appears.
  QCoreApplication::processEvents();
  EXPECT_TRUE(enFace(mdp->LabelNouveauMdp, mdp->EditNouveauMdp));
  EXPECT_TRUE(enFace(mdp->LabelConfirmationMdp, mdp->EditConfirmationMdp));
  SaisirMotDePasse(u"Nouveau-2026"_s, u"Nouveau-2026"_s);
  Valider();
  ASSERT_EQ(machine_->GetEtat(), TEtatLanceur::CodeActivation);
  auto *code = Etape<TFrameInformationsInstallationCertificat>();
  ASSERT_NE(code, nullptr);
  QCoreApplication::processEvents();
  EXPECT_TRUE(enFace(code->LabelEMail, code->EditEMail));
  EXPECT_TRUE(enFace(code->LabelCodeActivation, code->EditCodeActivation));
}

TEST_F(EtapesLanceur, LeCodeDActivationAttendLeCourrierPuisInstalleLeCertificat) {
  Simulateur().Scenario(R"({"EnvoiMail": {"InterrogationsAvantEnvoi": 2},
                            "InterrogationsAvantCertificat": 1})");
  JusquAuMotDePasse();
  SaisirMotDePasse(u"Nouveau-2026"_s, u"Nouveau-2026"_s);
  Valider();
  ASSERT_EQ(machine_->GetEtat(), TEtatLanceur::CodeActivation);
  auto *f = Etape<TFrameInformationsInstallationCertificat>();
  // The code cannot be typed before the mail has gone; the address is shown for information and
  // stays disabled as well.
  EXPECT_FALSE(f->EditCodeActivation->GetEnabled()) << "until the mail is reported";
  EXPECT_FALSE(f->EditEMail->GetEnabled());
  EXPECT_FALSE(f->EditEMail->GetText().isEmpty());
  EXPECT_FALSE(BoutonActif());
  // Each turn moves the clock to the next poll, so the two polls of the scenario pass without real
  // waiting until the step opens its field.
  TournerJusqua([f] { return f->EditCodeActivation->GetEnabled(); });
  EXPECT_FALSE(f->gaugeInfinie->GetVisible());
  // Read after the wait, when the mail that carries the code has been sent.
  f->EditCodeActivation->SetText(DernierCode());
  Valider();
  EXPECT_EQ(machine_->GetEtat(), TEtatLanceur::CertificatInstalle)
      << DernierMessage().toStdString();
  EXPECT_TRUE(Messages().Messages.empty());
}

TEST_F(EtapesLanceur, UnCourrierEchoueOuTropLongRameneALIdentification) {
  struct TCas {
    const char *Nom, *Scenario, *Attendu;
  } cas[] = {
      {"échec du service", R"({"EnvoiMail": {"Echec": "Boîte pleine"}})", "Boîte pleine"},
      {"délai dépassé", R"({"EnvoiMail": {"InterrogationsAvantEnvoi": 1000}})", ""},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    Simulateur().Scenario(c.Scenario);
    Messages().Messages.clear();
    JusquAuMotDePasse();
    SaisirMotDePasse(u"Nouveau-2026"_s, u"Nouveau-2026"_s);
    Valider();
    ASSERT_EQ(machine_->GetEtat(), TEtatLanceur::CodeActivation);
    // Nobody presses the button: the step's own polling changes the state, so the test waits for
    // the state to leave CodeActivation and then checks where it went.
    TournerJusqua([this] { return machine_->GetEtat() != TEtatLanceur::CodeActivation; });
    EXPECT_EQ(machine_->GetEtat(), TEtatLanceur::Identification);
    // One box for the failure, although the loop may have turned many times before it.
    ASSERT_EQ(Messages().Messages.size(), 1u);
    EXPECT_TRUE(Messages().Messages[0].Texte.contains(QString::fromUtf8(c.Attendu)));
    EXPECT_NE(Etape<TFrameConfigurationConnexionQo>(), nullptr);
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
        IGestionEtatApplication::IID);
  }
  etats_ = nullptr;
}

TEST_F(EtapesLanceur, UnLienDeFactureEnEchecRameneALIdentification) {
  Simulateur().Scenario(
      R"({"Gestionnaires": [{"Numero": "12345", "Email": "", "MotDePasse": "Gestion-2026"}],
          "Operations": {"DemandeNumeroFactureHebergement":
            {"Faute": {"Code": "E9", "Titre": "Facture", "Raison": "Aucune facture"}}}})");
  Demarrer();
  Identifier(u"12345"_s, u"Gestion-2026"_s);
  Valider();
  ASSERT_EQ(machine_->GetEtat(), TEtatLanceur::NumeroFacture);
  // Unlike a mail that goes out, which leaves the user on this step, a fault of the service ends
  // the step and shows its reason.
  Etape<TFrameNumeroFactureQo>()->btnPasNumFactureClick();
  EXPECT_EQ(machine_->GetEtat(), TEtatLanceur::Identification);
  ASSERT_EQ(Messages().Messages.size(), 1u);
  EXPECT_TRUE(Messages().Messages[0].Texte.contains(u"Aucune facture"_s));
}

TEST_F(EtapesLanceur, SansInstallationLaFactureMeneAuCertificatInstalleQuiOuvreLaConsole) {
  Simulateur().Scenario(
      R"({"Gestionnaires": [{"Numero": "12345", "Email": "", "MotDePasse": "Gestion-2026"}]})");
  // Set before the steps run; TearDown puts the defaults back.
  OptionsDozorevIzaergement().NePasInstallerCertificat = true;
  Demarrer();
  Identifier(u"12345"_s, u"Gestion-2026"_s);
  Valider();
  ASSERT_EQ(machine_->GetEtat(), TEtatLanceur::NumeroFacture);
  // An invented number is enough, since no certificate is asked for with it, as the empty list of
  // CreerCertificat requests confirms.
  Etape<TFrameNumeroFactureQo>()->EditNumeroFacture->SetText(u"F-000000"_s);
  Valider();
  EXPECT_EQ(machine_->GetEtat(), TEtatLanceur::CertificatInstalle);
  EXPECT_TRUE(Requetes(u"CreerCertificat"_s).empty());
  EXPECT_TRUE(Messages().Messages.empty());
  // The last step asks the console's address (refused here, without certificate).
  Valider();
  EXPECT_EQ(Requetes(u"DemanderUrlDozorevIzaergement"_s).size(), 1u);
}

TEST_F(EtapesLanceur, UnEchecPendantLaFermetureNeMontreRien) {
  // The same fault meets both validations below, so the one difference between them is the state
  // of the application.
  Simulateur().Scenario(
      R"({"Gestionnaires": [{"Numero": "12345", "Email": "", "MotDePasse": "Gestion-2026"}],
          "Operations": {"CreerCertificat": {"Faute": {"Code": "E1", "Titre": "t", "Raison": "r"}}}})");
  Demarrer();
  Identifier(u"12345"_s, u"Gestion-2026"_s);
  Valider();
  ASSERT_EQ(machine_->GetEtat(), TEtatLanceur::NumeroFacture);
  Etape<TFrameNumeroFactureQo>()->EditNumeroFacture->SetText(u"F-1"_s);
  Valider();
  EXPECT_EQ(machine_->GetEtat(), TEtatLanceur::Identification);
  ASSERT_EQ(Messages().Messages.size(), 1u) << "an ordinary failure is shown";

  // Brings the invoice step back without a new identification. The number is typed again because
  // the step is entered anew.
  etats_->ChangerEtat(TEtatLanceur::NumeroFacture);
  Etape<TFrameNumeroFactureQo>()->EditNumeroFacture->SetText(u"F-1"_s);
  application_->Terminate();
  // Terminate takes effect through the loop; the assertion below makes sure the second failure
  // really happens in an application that is ending.
  application_->ProcessMessages();
  ASSERT_TRUE(application_->GetTerminated());
  Valider();
  // The count is still that of the first failure: the second added no box.
  EXPECT_EQ(Messages().Messages.size(), 1u) << "nothing more while the application ends";
}

TEST_F(EtapesLanceur, UnSecondEntreePendantUnAppelNeValidePasDeuxFois) {
  // Puts the real waiting window in place, as in the program, for this test alone.
  DefinirCreateurProgressionLanceur([](TQvPatienceOptions AOptions, const QString &ATitre) {
    return CreerProgressionPatience(AOptions, ATitre);
  });
  // An answer as late as a slow network's: the call waits for it in the loop. One on hand at
  // once (a server that answers while the caller's thread still sends) is read in the caller's
  // own turn, and no key can then come during the call.
  Simulateur().Scenario(
      R"({"Operations": {"DemandeGenerationMotDePasseTelechargementCertificat": {"DelaiMs": 1000}}})");
  Demarrer();
  IdentifierAdministrateur(u"12345"_s, u"admin"_s, u"Provisoire-1"_s);
  // The Enter below does not go through Valider, so the idle update that enables the button is run
  // here. It also empties the event queue before the timer below is armed, so that the second key
  // is not used up too early.
  ASSERT_TRUE(BoutonActif());
  bool secondeEnvoyee = false;
  // Runs from the loop that the first validation's call turns.
  QTimer::singleShot(0, [this, &secondeEnvoyee] {
    outils::Touche(fiche_, Qt::Key_Return);
    secondeEnvoyee = true;
  });
  // Returns when the whole validation is over, its call included; the second key is handled inside
  // it.
  outils::Touche(fiche_, Qt::Key_Return);
  // Proves that the second key did come during the call; otherwise the single request counted
  // below would show nothing.
  EXPECT_TRUE(secondeEnvoyee);
  EXPECT_EQ(machine_->GetEtat(), TEtatLanceur::ChangementMotDePasse)
      << DernierMessage().toStdString();
  EXPECT_EQ(Requetes(u"DemandeGenerationMotDePasseTelechargementCertificat"_s).size(), 1u);
}

}  // namespace
