// The wait form: a title of three lines grows the shown form by the title's growth; the endless
// gauge replaces the bar with "Veuillez patienter." under it; the bar shows the remaining count
// or the count down; a step to the maximum updates the bar without processing messages; the
// interruption holds until the next show or a reset; Alt+F4 is refused while shown; the other
// windows are disabled while it shows.
#include <gtest/gtest.h>

#include <memory>

#include <QTimer>

#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/patience/QvFichePatience.h"
#include "controls/patience/QvGaugeInfinie.h"
#include "controls/patience/QvMerePatience.h"
#include "platform/base/Horloge.h"
#include "platform/vcl/fiches/EtatFenetres.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace qv_mere_patience_test {

// Creates wait forms through their factory over a shown main form, calls their methods directly
// and reads the result in their child controls. A manual clock is installed before any form
// exists, so the gauge's animation moves no frame by itself during a test. The main form also
// serves as the other window, the one expected to be disabled while a wait form shows.
class QvMerePatience : public outils::TestFiches {
 protected:
  QvMerePatience() {
    principale_ = std::make_unique<TForm>(nullptr);
    principale_->SetBounds(40, 40, 600, 400);
    principale_->Show();
    fabrique_ = Creer<TFabriqueMerePatience>(false);
    // reference_ keeps the factory alive. fabrique_ is the same object as a plain pointer, used
    // for the methods of the concrete class, and is valid only as long as a reference is held.
    reference_ = ComPtr<IFabriqueProgressionAsync>(fabrique_);
  }
  ~QvMerePatience() override {
    // The fixture's reference is released while the main form still exists; fabrique_ must not be
    // used after this.
    reference_ = nullptr;
    principale_.reset();
  }
  TQvMerePatience *Nouvelle(TQvPatienceOptions AOptions, const QString &ATitre = QString()) {
    // A new key for each call lets one test create several forms from the same factory. The test
    // does not own the form it gets back.
    const TGUID cle = TGUID::Nouveau();
    fabrique_->Instancier(cle, AOptions, ATitre);
    return fabrique_->Fiche(cle);
  }

  // The gauges' threads wait on it: no frame comes unless a test moves it.
  THorlogeManuelle horloge_;
  // Refers to horloge_, so it must be declared after it. Both stand before the form and the
  // factory, which are thus destroyed before the normal clock comes back.
  TRemplacementHorloge remplacement_{horloge_};
  std::unique_ptr<TForm> principale_;
  TFabriqueMerePatience *fabrique_ = nullptr;
  ComPtr<IFabriqueProgressionAsync> reference_;
};

TEST_F(QvMerePatience, UnTitreDeTroisLignesFaitGrandirLaFicheDeLaCroissanceDuLibelle) {
  TQvMerePatience *fiche = Nouvelle({});
  ASSERT_NE(fiche, nullptr);
  EXPECT_EQ(fiche->FLabelTitre->GetCaption(), QStringLiteral("Traitement en cours..."));
  EXPECT_FALSE(fiche->GetVisible()) << "made hidden";
  fiche->Afficher();
  // The one-line heights are taken as the reference once the form is shown, since it is the shown
  // form that has to grow and shrink.
  const int fiche0 = fiche->GetClientHeight();
  const int libelle0 = fiche->FLabelTitre->GetHeight();
  fiche->SetTitreEtRedessiner(QStringLiteral("Première ligne\nDeuxième ligne\nTroisième ligne"));
  const int croissance = fiche->FLabelTitre->GetHeight() - libelle0;
  // Going from one line to three adds about two lines, so the growth must exceed the height of the
  // single line.
  EXPECT_GT(croissance, libelle0);
  EXPECT_EQ(fiche->GetClientHeight() - fiche0, croissance);
  fiche->SetTitre(QStringLiteral("Une ligne"));
  EXPECT_EQ(fiche->FLabelTitre->GetHeight(), libelle0);
  EXPECT_EQ(fiche->GetClientHeight(), fiche0) << "and shrinks back";
}

TEST_F(QvMerePatience, AvecQvPOInfinieLaJaugeTourneSousLeTitreEtLaBarreEstCachee) {
  TQvMerePatience *fiche = Nouvelle({QvPOInfinie});
  fiche->Afficher();
  EXPECT_TRUE(fiche->FJaugeInfinie->GetVisible());
  EXPECT_TRUE(fiche->FJaugeInfinie->EnMarche());
  EXPECT_FALSE(fiche->FProgressBar->GetVisible());
  EXPECT_EQ(fiche->FLabelPatientez->GetCaption(), QStringLiteral("Veuillez patienter."));
  // From top to bottom: the title, 6 pixels, the gauge, 6 pixels, then this label.
  EXPECT_EQ(fiche->FLabelPatientez->GetTop(),
            fiche->FJaugeInfinie->GetTop() + fiche->FJaugeInfinie->GetHeight() + 6);
  EXPECT_EQ(fiche->FJaugeInfinie->GetTop(),
            fiche->FLabelTitre->GetTop() + fiche->FLabelTitre->GetHeight() + 6);
  // The options change while the form is shown: the gauge must stop and the bar take its place
  // without a new Afficher.
  fiche->SetOptions({QvPOInfoSecondaire});
  EXPECT_FALSE(fiche->FJaugeInfinie->EnMarche());
  EXPECT_TRUE(fiche->FProgressBar->GetVisible());
  EXPECT_EQ(fiche->FProgressBar->GetTop(),
            fiche->FLabelTexteSecondaire->GetTop() + fiche->FLabelTexteSecondaire->GetHeight());
  fiche->Masquer();
}

TEST_F(QvMerePatience, LaBarreMontreLeRestantOuLeDecompte) {
  // Each case sets the position to 30 out of 100. The remaining count shows 100 - 30 = 70; in a
  // countdown the position already is what remains, so 30 is shown as it is.
  struct TCas {
    const char *Nom;
    TQvPatienceOptions Options;
    int Affichee;
  } cas[] = {{"restant", {QvPOAfficherRestant}, 70},
             {"restant en décompte", {QvPOAfficherRestant, QvPODecroissant}, 30},
             {"chiffre", {QvPOChiffreProgression}, 30}};
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    TQvMerePatience *fiche = Nouvelle(c.Options);
    fiche->Afficher();
    fiche->SetPosition(30);
    EXPECT_EQ(fiche->FProgressBar->GetPosition(), c.Affichee);
    EXPECT_EQ(fiche->FProgressBar->GetCaption(),
              c.Options.Contains(QvPOChiffreProgression) ? QStringLiteral("30") : QString());
    // A shown wait form disables the other windows, so each one is hidden before the next is
    // created.
    fiche->Masquer();
  }
}

TEST_F(QvMerePatience, AvancerJusquAuMaximumNeTraitePasLesMessages) {
  // 80 + 50 is capped at 100, 80 + 10 gives 90, and 5 - 10 is held at 0. The first two cases
  // differ just by the step, so the step alone decides whether messages are processed. The third
  // does not have QvPOForcerProcessMessage at all.
  struct TCas {
    const char *Nom;
    TQvPatienceOptions Options;
    int Depart, Pas, Attendue;
    bool MessagesTraites;
  } cas[] = {{"jusqu'au maximum", {QvPOForcerProcessMessage}, 80, 50, 100, false},
             {"avant le maximum", {QvPOForcerProcessMessage}, 80, 10, 90, true},
             {"décompte borné à 0", {QvPODecroissant}, 5, 10, 0, false}};
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    TQvMerePatience *fiche = Nouvelle(c.Options);
    fiche->Afficher();
    fiche->SetPosition(c.Depart);
    bool traite = false;
    // A zero timer fires only when events are processed, so traite tells whether Avancer did so.
    QTimer::singleShot(0, qApp, [&] { traite = true; });
    fiche->Avancer(c.Pas);
    EXPECT_EQ(fiche->GetPosition(), c.Attendue);
    EXPECT_EQ(traite, c.MessagesTraites);
    // Lets a timer that has not fired run now, while traite still exists; left pending, its lambda
    // would later write to a variable that is gone.
    app.ProcessMessages();
    fiche->Masquer();
  }
}

TEST_F(QvMerePatience, LInterruptionTientJusquALAffichageSuivantOuALaRemiseAZero) {
  TQvMerePatience *fiche = Nouvelle({QvPOAvecInterruption});
  fiche->Afficher();
  EXPECT_TRUE(fiche->FBoutonInterrompre->GetVisible());
  EXPECT_EQ(fiche->FBoutonInterrompre->GetCaption(), QStringLiteral("&Interrompre"));
  EXPECT_FALSE(fiche->EstInterrompu());
  fiche->FBoutonInterrompre->Click();
  EXPECT_TRUE(fiche->EstInterrompu());
  // Asked twice because reading the state must not clear it.
  EXPECT_TRUE(fiche->EstInterrompu());
  // Called on a form that is already visible: this counts as a new show too and clears the
  // interruption.
  fiche->Afficher();
  EXPECT_FALSE(fiche->EstInterrompu()) << "a new show";
  fiche->FBoutonInterrompre->Click();
  ASSERT_TRUE(fiche->EstInterrompu());
  fiche->ReinitialiserInterruption();
  EXPECT_FALSE(fiche->EstInterrompu());
  EXPECT_TRUE(fabrique_->Interruption(TGUID::Nouveau())) << "an unknown key is interrupted";
}

TEST_F(QvMerePatience, LaFermetureEstRefuseeTantQueLaFicheEstVisible) {
  TQvMerePatience *fiche = Nouvelle({});
  fiche->Afficher();
  // Close is a request the form may turn down; the other tests take it off the screen with
  // Masquer.
  fiche->Close();
  EXPECT_TRUE(fiche->GetVisible());
  EXPECT_FALSE(fiche->EstModale());
}

// Escape, as a person waiting would press it, neither closes the wait form nor interrupts the
// operation: only "Interrompre" does, where the operation offers it.
TEST_F(QvMerePatience, EchapNeFermeNiNInterromptLaFiche) {
  // The second set matters because the form then has an interrupt button that Escape might have
  // triggered.
  for (const TQvPatienceOptions options :
       {TQvPatienceOptions{}, TQvPatienceOptions{QvPOAvecInterruption}}) {
    SCOPED_TRACE(options.Contains(QvPOAvecInterruption) ? "avec interruption" : "sans");
    TQvMerePatience *fiche = Nouvelle(options);
    fiche->Afficher();
    outils::Touche(fiche, Qt::Key_Escape);
    EXPECT_TRUE(fiche->GetVisible());
    EXPECT_FALSE(fiche->EstInterrompu());
  }
}

TEST_F(QvMerePatience, LesAutresFenetresSontDesactiveesPendantLAffichage) {
  TQvMerePatience *fiche = Nouvelle({});
  HWND principale = principale_->GetHandle();
  // Checked beforehand, otherwise finding the window disabled later would prove nothing about
  // Afficher.
  ASSERT_TRUE(IsWindowEnabled(principale));
  fiche->Afficher();
  EXPECT_FALSE(IsWindowEnabled(principale));
  EXPECT_TRUE(IsWindowEnabled(fiche->GetHandle()));
  fiche->Masquer();
  EXPECT_TRUE(IsWindowEnabled(principale));
  fiche->Afficher();
  EXPECT_FALSE(IsWindowEnabled(principale)) << "every show disables again";
  fiche->Masquer();
  EXPECT_TRUE(IsWindowEnabled(principale));
}

}  // namespace qv_mere_patience_test
