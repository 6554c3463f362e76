// The whole launcher in this process: the product's application with its real main form and
// state machine, against the hosting simulator, each road in a test of its own (ctest runs each
// in a process of its own). The frames are filled through their controls and validated through
// the host's button; a main-loop timer moves the manual clock to the next armed poll. A picture
// of the main form at every step is saved next to the test program (looked at, never compared).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QWidget>

#include "admin/memo/SaisirMemo.h"
#include "application/ApplicationVelmo.h"
#include "controls/boutons/QvRadioCheck.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/messages/QvMessagesNCheckBox.h"
#include "controls/saisies/QvComCtrls.h"
#include "core/systeme/OptionsCommunProduits.h"
#include "launcher/certificat/GestionnaireCertificat.h"
#include "launcher/etats/Fiche_ForceMotDePasse.h"
#include "launcher/etats/Frame_ConfigurationConnexion_Qo.h"
#include "launcher/etats/Frame_InformationsInstallationCertificat.h"
#include "launcher/etats/Frame_ModificationMotDePasse.h"
#include "launcher/etats/Frame_NumeroFactureQo.h"
#include "launcher/etats/Frame_ProchainesConnexions_Qo.h"
#include "launcher/fiches/FicheLanceurDozorevIzaergement.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/xml/Dom.h"
#include "security/certificats/Certificat.h"
#include "security/chiffrement/Type_MotDePasseChiffre.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"
#include "tests/support/ModuleLanguesMemoire.h"
#include "tests/support/TestEnv.h"
#include "tests/support/fabricant/SimulateurFabricantTest.h"
#include "tests/support/hebergement/FixtureHebergement.h"
#include "tests/support/http/ServeursTest.h"
#include "tests/support/pki/TestPki.h"
#include "tools/demo/PiloteLanceur.h"
#include "tools/fabricant/SimulateurFabricant.h"

using namespace Qt::StringLiterals;

namespace {

class LanceurBoutEnBout : public testhebergement::THebergementTest {
 protected:
  void SetUp() override {
    THebergementTest::SetUp();
    testenv::AttacherModuleLanguesMemoire();
    // The certificates are issued for today: the manual clock starts at the real date.
    UtiliserHorlogeManuelle().FixerHeureSystemeMs(THorlogeSysteme().HeureSystemeMs());
    // The launcher's message stack holds the recorder, which answers every box.
    pilote_ = std::make_unique<TPiloteLanceur>(GestionMessages(), &UtiliserHorlogeManuelle());
  }
  void TearDown() override {
    pilote_.reset();
    THebergementTest::TearDown();
  }

  // Runs the program's application; the road runs from inside its message loop, once the
  // identification shows. Turns the main loop.
  void Executer(const char *ARoute, const std::function<void()> &ARoute_) {
    route_ = QString::fromLatin1(ARoute);
    EXPECT_TRUE(pilote_->Executer(testhebergement::InformationTest(), ARoute_))
        << "the loop ended before the road was run";
  }

  template <class T>
  T *Etape() {
    return pilote_->Etape<T>();
  }
  TEtatLanceur Etat() { return pilote_->Etat(); }
  TFicheLanceurDozorevIzaergementQo *Fiche() { return pilote_->Fiche(); }
  // The main form as it shows now, saved as "<road>-<n>-<step>.png" beside the test program.
  void Photographier(const char *AEtape, TCustomForm *AFiche = nullptr) {
    QCoreApplication::processEvents();
    const QString dossier = QCoreApplication::applicationDirPath() + u"/captures-bout-en-bout"_s;
    QDir().mkpath(dossier);
    TCustomForm *fiche = AFiche ? AFiche : Application->GetMainForm();
    const QImage image = fiche->GetWidget()->grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(
        u"%1/%2-%3-%4.png"_s.arg(dossier, route_).arg(++photo_).arg(QString::fromLatin1(AEtape))));
  }
  void Valider() { ASSERT_TRUE(pilote_->Valider()) << "the step's action is disabled"; }
  void TournerJusqua(const std::function<bool()> &ACondition) {
    pilote_->TournerJusqua(ACondition);
  }
  int Requetes(const QString &AOperation) {
    int n = 0;
    for (const QJsonValue v : Simulateur().Journal())
      if (v.toObject()[u"Operation"_s].toString() == AOperation) ++n;
    return n;
  }
  QString DernierCode() { return Simulateur().Courrier().last().toObject()[u"Code"_s].toString(); }
  QString DernierMessage() {
    return Messages().Messages.empty() ? QString() : Messages().Messages.back().Texte;
  }
  // The last step: the console's address handed to the desktop, and the launcher ends.
  void OuvrirLaConsole() {
    ASSERT_EQ(Etat(), TEtatLanceur::CertificatInstalle) << DernierMessage().toStdString();
    ASSERT_NE(Etape<TFrameProchainesConnexionsQo>(), nullptr);
    Photographier("certificat-installe");
    Valider();
  }
  // The values of one parameter in the simulator's log, call after call of the operation.
  QStringList ValeursJournal(const QString &AOperation, const QString &AParametre) {
    QStringList valeurs;
    for (const QJsonValue v : Simulateur().Journal()) {
      if (v.toObject()[u"Operation"_s].toString() != AOperation) continue;
      for (const QJsonValue p : v.toObject()[u"Parametres"_s].toArray())
        if (p.toObject()[u"Nom"_s].toString() == AParametre)
          valeurs << p.toObject()[u"Valeur"_s].toString();
    }
    return valeurs;
  }
  static QString EnClair(const QString &AHexa) {
    TypeMotDePasseChiffre m;
    m.SetValeurHexa(AHexa);
    return m.GetEnClair();
  }
  // What NSS's own tool lists of the browsers' database the mirror fills in this test's HOME.
  static QString OutilNss(const char *AListe) {
    QProcess certutil;
    certutil.setProcessChannelMode(QProcess::MergedChannels);
    certutil.start(u"certutil"_s,
                   {QString::fromLatin1(AListe), u"-d"_s,
                    u"sql:"_s + QDir::homePath() + u"/.pki/nssdb"_s, u"-f"_s, u"/dev/null"_s});
    if (!certutil.waitForFinished(60000)) return u"certutil did not answer"_s;
    return QString::fromUtf8(certutil.readAll());
  }

  // What every road leaves: one console address, the certificate with its key in "MY" and in
  // the browsers' database.
  void VerifierFin(const QString &ATelechargement) {
    EXPECT_EQ(CodeSortieProcessus(), 0);
    EXPECT_EQ(Application->GetMainForm(), nullptr) << "the application ended its forms";
    const QStringList liens = LiensOuverts();
    ASSERT_EQ(liens.size(), 1) << DernierMessage().toStdString();
    EXPECT_TRUE(liens[0].startsWith(Simulateur().OrigineConsole() + u"/console?jeton="_s))
        << liens[0].toStdString();
    EXPECT_TRUE(TGestionnaireCertificat::RechercherCertificat(u"12345"_s).Valide)
        << "the certificate with its private key in \"MY\"";
    // The certificate came after the polls that found it absent (two in the default scenario).
    EXPECT_EQ(Requetes(ATelechargement), 3);
    const QString surnom = u"Velmo hébergement 12345"_s;
    EXPECT_TRUE(OutilNss("-L").contains(surnom)) << OutilNss("-L").toStdString();
    EXPECT_TRUE(OutilNss("-K").contains(surnom)) << "its key too: " << OutilNss("-K").toStdString();
  }

  std::unique_ptr<TPiloteLanceur> pilote_;
  QString route_;
  int photo_ = 0;
};

TEST_F(LanceurBoutEnBout, LeGestionnaireObtientSonNumeroDeFactureParLeLienEtOuvreLaConsole) {
  Executer("facture", [this] {
    ASSERT_NE(Fiche(), nullptr) << "the product's main form";
    EXPECT_TRUE(Fiche()->GetVisible());
    ASSERT_EQ(Etat(), TEtatLanceur::Identification);
    auto *identification = Etape<TFrameConfigurationConnexionQo>();
    ASSERT_NE(identification, nullptr);
    Photographier("identification");
    identification->EditNumeroHebergement->SetText(u"12345"_s);
    identification->EditMdpHebergement->SetText(u"Gestion-2026"_s);
    Photographier("identifiants");
    Valider();
    ASSERT_EQ(Etat(), TEtatLanceur::NumeroFacture) << DernierMessage().toStdString();
    auto *facture = Etape<TFrameNumeroFactureQo>();
    ASSERT_NE(facture, nullptr);
    Photographier("numero-facture");
    facture->btnPasNumFactureClick();
    ASSERT_EQ(Messages().Messages.size(), 1u);
    EXPECT_TRUE(Messages().Messages[0].Texte.startsWith(u"Le numéro de facture a été envoyé"_s))
        << Messages().Messages[0].Texte.toStdString();
    facture->EditNumeroFacture->SetText(DernierCode());
    Photographier("numero-saisi");
    Valider();
    OuvrirLaConsole();
  });
  VerifierFin(u"TelechargerCertificat"_s);
  EXPECT_EQ(Messages().Messages.size(), 1u) << DernierMessage().toStdString();
  EXPECT_EQ(ValeursJournal(u"CreerCertificat"_s, u"ANumeroFacture"_s),
            QStringList{Simulateur().Courrier().last().toObject()[u"Code"_s].toString()})
      << "the number from the mailbox, once";
}

TEST_F(LanceurBoutEnBout, LAdministrateurChangeSonMotDePasseProvisoireEtOuvreLaConsole) {
  Executer("administrateur", [this] {
    ASSERT_EQ(Etat(), TEtatLanceur::Identification);
    auto *identification = Etape<TFrameConfigurationConnexionQo>();
    ASSERT_NE(identification, nullptr);
    identification->rbAdministrateur->SetChecked(true);
    identification->EditNumeroHebergement->SetText(u"12345"_s);
    identification->EditIdentifiantAdmin->SetText(u"admin"_s);
    identification->EditMdpAdmin->SetText(u"Provisoire-1"_s);
    Photographier("identifiants");
    Valider();
    ASSERT_EQ(Etat(), TEtatLanceur::ChangementMotDePasse) << DernierMessage().toStdString();
    auto *motDePasse = Etape<TFrameModificationMotDePasse>();
    ASSERT_NE(motDePasse, nullptr);
    Photographier("mot-de-passe");

    // Seven characters where the default rules want eight: refused, the rules shown beside.
    motDePasse->EditNouveauMdp->SetText(u"Court-1"_s);
    motDePasse->EditConfirmationMdp->SetText(u"Court-1"_s);
    Valider();
    ASSERT_EQ(Etat(), TEtatLanceur::ChangementMotDePasse);
    TFicheForceMotDePasse *regles = motDePasse->GetFicheRegles();
    ASSERT_NE(regles, nullptr);
    EXPECT_TRUE(regles->GetVisible());
    // Right of the main form, unless the work area has no room there: the base form keeps it
    // inside.
    const TRect zone = Screen().MonitorFromWindow(Fiche()).WorkareaRect;
    EXPECT_TRUE(regles->GetLeft() == Fiche()->GetLeft() + Fiche()->GetWidth() ||
                regles->GetLeft() + regles->GetWidth() == zone.Right)
        << regles->GetLeft();
    Photographier("mot-de-passe-refuse");
    Photographier("regles", regles);

    motDePasse->EditNouveauMdp->SetText(u"Nouveau-2026"_s);
    motDePasse->EditConfirmationMdp->SetText(u"Nouveau-2026"_s);
    Valider();
    ASSERT_EQ(Etat(), TEtatLanceur::CodeActivation) << DernierMessage().toStdString();
    EXPECT_FALSE(regles->GetVisible());
    EXPECT_FALSE(QJsonDocument(Simulateur().Journal()).toJson().contains("Court-1"))
        << "the refused password never reaches the service";
    auto *activation = Etape<TFrameInformationsInstallationCertificat>();
    ASSERT_NE(activation, nullptr);
    Photographier("attente-courrier");
    TournerJusqua([activation] { return activation->EditCodeActivation->GetEnabled(); });
    activation->EditCodeActivation->SetText(DernierCode());
    Photographier("code-activation");
    Valider();
    OuvrirLaConsole();
  });
  VerifierFin(u"TelechargerCertificatPourAdministrateur"_s);
  EXPECT_TRUE(Messages().Messages.empty()) << DernierMessage().toStdString();
  // The new password reached the service with the activation, and the downloads after it use it.
  const QStringList nouveaux =
      ValeursJournal(u"CreerCertificatPourAdministrateur"_s, u"ANouveauMotDePasseAdministrateur"_s);
  ASSERT_EQ(nouveaux.size(), 1);
  EXPECT_EQ(EnClair(nouveaux[0]), u"Nouveau-2026"_s);
  const QStringList telechargements =
      ValeursJournal(u"TelechargerCertificatPourAdministrateur"_s, u"AMotDePasseAdministrateur"_s);
  ASSERT_EQ(telechargements.size(), 3);
  for (const QString &m : telechargements) EXPECT_EQ(EnClair(m), u"Nouveau-2026"_s);
}

// ---- error reports -----------------------------------------------------------------------------

// The simulator of the test program.
simfabricant::TSimulateurFabricant &SimulateurFabricant() {
  return testfabricant::SimulateurDuProgramme();
}

TEST_F(LanceurBoutEnBout, LActionDeTestMontreLeDialogueEtLeRapportArriveAuFabricant) {
  TypeOptionsCommunProduits options = OptionsCommunProduits();
  options.RapportErreurTest.urlactive = true;
  options.RapportErreurTest.url = SimulateurFabricant().UrlRapportErreur();
  const TRemplacementOptionsCommunProduits remplacement(options);
  QString texte;
  bool memo = false;
  qint64 versDialogue = -1, versRapport = -1;
  QElapsedTimer chrono;
  Executer("rapport-erreur", [&] {
    ASSERT_NE(Fiche(), nullptr);
    const std::function<void()> dialogue = [&] {
      auto *boite = dynamic_cast<TQvInformationNCheckBox *>(Screen().GetActiveForm());
      if (!boite) return;
      versDialogue = chrono.elapsed();
      texte = boite->NCheckBox().GetTexteMessage();
      Photographier("dialogue", boite);
      outils::PendantBoucle([&] {
        if (auto *f = dynamic_cast<TFicheMemo *>(Screen().GetActiveForm())) {
          memo = true;
          f->BtnValider->Click();
        }
      });
      chrono.restart();
      boite->GetBouton(QvBRappErr)->Click();
    };
    // The menu's command raises from a handler of the loop, as a click does; the dialog's step
    // runs at the first turn of its modal loop.
    HWND fenetre = AllocateHWnd([&](TMessage &) {
      outils::PendantBoucle(dialogue);
      chrono.start();
      Fiche()->CmdDeclencherException->Click();
    });
    PostMessage(fenetre, WM_USER, 0, 0);
    TournerJusqua([&] {
      return !QJsonDocument::fromJson(SimulateurFabricant().Rapports()).array().isEmpty();
    });
    versRapport = chrono.elapsed();
    DeallocateHWnd(fenetre);
    Application->Terminate();
  });
  EXPECT_EQ(texte, MessageExceptionTestMenuVelmo());
  EXPECT_TRUE(memo);
  const QJsonArray rapports = QJsonDocument::fromJson(SimulateurFabricant().Rapports()).array();
  ASSERT_EQ(rapports.size(), 1);
  const TDomDocument doc = TDomDocument::ChargerOctets(
      QByteArray::fromBase64(rapports[0].toObject()[u"Corps"_s].toString().toLatin1()));
  EXPECT_EQ(doc.SelectNode(u"//CauseTechnique"_s).Text(), MessageExceptionTestMenuVelmo());
  EXPECT_EQ(doc.SelectNode(u"//ClassName"_s).Text(), u"Exception"_s);
  EXPECT_EQ(doc.SelectNode(u"//Produit"_s).GetAttribute(u"Plateforme"_s), u"64bit"_s);
  std::printf("exception -> dialogue : %lld ms ; clic -> rapport reçu : %lld ms\n",
              static_cast<long long>(versDialogue), static_cast<long long>(versRapport));
}

}  // namespace
