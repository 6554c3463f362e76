// The wait-form factory and the window disabler: a deferred creation disables the other windows
// before any form exists, and freeing it before the show enables them again with no window ever
// made; values set before the first show appear in the form; the owner is the form in front when
// the wait began unless it was hidden since; nested waits undo in reverse order; the active form
// gets the activation back; the wait routine shows the gauge under "Traitement en cours...".
#include <gtest/gtest.h>

#include <memory>

#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/patience/DesactivateurFenetres.h"
#include "controls/patience/QvFichePatience.h"
#include "controls/patience/QvGaugeInfinie.h"
#include "controls/patience/QvMerePatience.h"
#include "platform/base/Horloge.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/EtatFenetres.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace qv_fiche_patience_test {

// A form in front of the main form that the owner search takes as modal.
class FichePatienceModale : public TQvForm {
 public:
  using TQvForm::TQvForm;
  // Answers modal although the tests open it with Show, so no nested modal loop has to run.
  bool EstModale() override { return true; }
};

// Counts the wait forms that exist, visible or not, by testing the type of each form the screen
// lists. It can therefore tell a form that was never made from one that is merely hidden.
int NombreFichesPatience() {
  int n = 0;
  for (int i = 0; i < Screen().GetFormCount(); ++i)
    if (dynamic_cast<TQvMerePatience *>(Screen().GetForms(i))) ++n;
  return n;
}

// Gives each test a visible main form, whose enabled state shows whether a wait is in force, and a
// manual clock in place of the real one.
class QvFichePatience : public outils::TestFiches {
 protected:
  QvFichePatience() {
    principale_ = std::make_unique<TForm>(nullptr);
    principale_->SetBounds(40, 40, 600, 400);
    app.SetMainForm(principale_.get());
    principale_->Show();
  }
  // The application forgets the main form before it is destroyed, so it never holds a pointer to a
  // dead form.
  ~QvFichePatience() override {
    app.SetMainForm(nullptr);
    principale_.reset();
  }
  // Returns the concrete factory for the calls that take a key, while ARef holds the reference
  // that keeps it alive. The raw pointer must not be used once ARef is cleared. ADiffere set to
  // true puts off making the form until the first Afficher.
  static TFabriqueMerePatience *Fabrique(bool ADiffere, ComPtr<IFabriqueProgressionAsync> &ARef) {
    auto *f = Creer<TFabriqueMerePatience>(ADiffere);
    ARef = ComPtr<IFabriqueProgressionAsync>(f);
    return f;
  }

  // Declared before remplacement_, which refers to it: members are destroyed in reverse order, so
  // the replacement ends while the clock still exists.
  THorlogeManuelle horloge_;
  TRemplacementHorloge remplacement_{horloge_};
  std::unique_ptr<TForm> principale_;
};

TEST_F(QvFichePatience, LaCreationDiffereeDesactiveAvantToutEtLaLiberationRetablitSansFiche) {
  ComPtr<IFabriqueProgressionAsync> ref;
  TFabriqueMerePatience *fabrique = Fabrique(true, ref);
  const TGUID cle = TGUID::Nouveau();
  fabrique->Instancier(cle, {QvPOInfinie}, QString());
  fabrique->Instancier(cle, {}, QString());  // a key already held is not made twice
  EXPECT_TRUE(fabrique->EnAttente(cle));
  EXPECT_EQ(fabrique->Fiche(cle), nullptr);
  EXPECT_EQ(NombreFichesPatience(), 0);
  EXPECT_FALSE(IsWindowEnabled(principale_->GetHandle()));
  // The title is accepted although there is no form yet to carry it.
  fabrique->SetChangeTitre(cle, QStringLiteral("Calcul"));
  fabrique->Masquer(cle);
  EXPECT_TRUE(fabrique->EnAttente(cle)) << "a pending record is left alone by a hide";
  // Dropping the pending record must also undo the disabling done by Instancier, since no form
  // will ever be shown and hidden to do it.
  fabrique->Liberer(cle);
  EXPECT_FALSE(fabrique->EnAttente(cle));
  EXPECT_TRUE(IsWindowEnabled(principale_->GetHandle()));
  EXPECT_EQ(NombreFichesPatience(), 0) << "no window was ever made";
}

TEST_F(QvFichePatience, LesValeursDonneesAvantLePremierAffichageApparaissentDansLaFiche) {
  ComPtr<IFabriqueProgressionAsync> ref;
  TFabriqueMerePatience *fabrique = Fabrique(true, ref);
  const TGUID cle = TGUID::Nouveau();
  fabrique->Instancier(cle, {QvPOInfinie}, QStringLiteral("Au départ"));
  fabrique->SetChangeTitre(cle, QStringLiteral("Envoi des fichiers"));
  fabrique->SetTexteInfo(cle, QStringLiteral("3 sur 10"));
  fabrique->SetValeurMax(cle, 10);
  fabrique->SetValeur(cle, 3);
  // Replaces the options given to Instancier, so the progress bar shows instead of the endless
  // gauge.
  fabrique->SetOptions(cle, {QvPOInfoSecondaire, QvPOChiffreProgression});
  // The form is made here, from the values kept under the key since Instancier.
  fabrique->Afficher(cle);
  TQvMerePatience *fiche = fabrique->Fiche(cle);
  ASSERT_NE(fiche, nullptr);
  EXPECT_TRUE(fiche->GetVisible());
  EXPECT_EQ(fiche->FLabelTitre->GetCaption(), QStringLiteral("Envoi des fichiers"));
  EXPECT_TRUE(fiche->FLabelTexteSecondaire->GetVisible());
  EXPECT_EQ(fiche->FLabelTexteSecondaire->GetCaption(), QStringLiteral("3 sur 10"));
  EXPECT_TRUE(fiche->FProgressBar->GetVisible()) << "the options last set are used";
  EXPECT_EQ(fiche->FProgressBar->GetMax(), 10);
  EXPECT_EQ(fiche->FProgressBar->GetPosition(), 3);
  // The figure is the raw position, 3, and not the 30 percent that 3 out of 10 would give.
  EXPECT_EQ(fiche->FProgressBar->GetCaption(), QStringLiteral("3"));
  EXPECT_FALSE(IsWindowEnabled(principale_->GetHandle()));
  fabrique->Masquer(cle);
  EXPECT_TRUE(IsWindowEnabled(principale_->GetHandle())) << "disabled once, enabled once";
  // Hiding keeps the key and its form, so the wait can be shown again without another Instancier,
  // and the windows are disabled anew.
  fabrique->Afficher(cle);
  EXPECT_FALSE(IsWindowEnabled(principale_->GetHandle()));
  // Clears the last reference while the form is still showing. Both fabrique and fiche are
  // dangling from here on.
  ref = nullptr;
  EXPECT_TRUE(IsWindowEnabled(principale_->GetHandle())) << "the factory's end frees its forms";
  EXPECT_EQ(NombreFichesPatience(), 0);
}

TEST_F(QvFichePatience, LeProprietaireEstLaFicheDevantAuDebutSaufSiElleAEteCachee) {
  // The first pass keeps the front form visible and expects it as owner; the second hides it and
  // expects the main form instead.
  for (bool cachee : {false, true}) {
    SCOPED_TRACE(cachee);
    auto devant = std::make_unique<FichePatienceModale>(principale_.get());
    devant->SetBounds(100, 100, 200, 150);
    devant->Show();
    ComPtr<IFabriqueProgressionAsync> ref;
    TFabriqueMerePatience *fabrique = Fabrique(true, ref);
    const TGUID cle = TGUID::Nouveau();
    fabrique->Instancier(cle, {}, QString());
    // The hide falls between Instancier and Afficher, so a form in front at the start must still
    // be checked when the wait form is made.
    if (cachee) devant->Hide();
    fabrique->Afficher(cle);
    TQvMerePatience *fiche = fabrique->Fiche(cle);
    ASSERT_NE(fiche, nullptr);
    EXPECT_EQ(fiche->GetOwner(), cachee ? static_cast<TComponent *>(principale_.get())
                                        : static_cast<TComponent *>(devant.get()));
    // The wait form goes while devant, its possible owner, still exists; devant is destroyed at
    // the end of the pass.
    ref = nullptr;
  }
}

// The outer wait disables two windows and the inner one a third. Each must give back just what it
// disabled itself, so ending the inner wait leaves the outer wait's two windows disabled.
TEST_F(QvFichePatience, DeuxAttentesImbriqueesSeDefontDansLOrdreInverse) {
  auto autre = std::make_unique<TForm>(nullptr);
  autre->SetBounds(700, 40, 200, 150);
  autre->Show();
  ComPtr<IFabriqueProgressionAsync> refExterne, refInterne;
  TFabriqueMerePatience *externe = Fabrique(false, refExterne);
  TFabriqueMerePatience *interne = Fabrique(true, refInterne);
  const TGUID cleExterne = TGUID::Nouveau(), cleInterne = TGUID::Nouveau();
  externe->Instancier(cleExterne, {}, QString());
  externe->Afficher(cleExterne);
  TQvMerePatience *ficheExterne = externe->Fiche(cleExterne);
  ASSERT_FALSE(IsWindowEnabled(principale_->GetHandle()));
  ASSERT_FALSE(IsWindowEnabled(autre->GetHandle()));

  // A window shown meanwhile is the only one the inner wait disables.
  auto nouvelle = std::make_unique<TForm>(nullptr);
  nouvelle->SetBounds(700, 300, 200, 150);
  nouvelle->Show();
  // The inner factory is deferred, so nouvelle is already disabled here although the inner wait
  // has no form yet.
  interne->Instancier(cleInterne, {}, QString());
  EXPECT_FALSE(IsWindowEnabled(nouvelle->GetHandle()));
  EXPECT_TRUE(IsWindowEnabled(ficheExterne->GetHandle())) << "a wait form stays enabled";
  interne->Afficher(cleInterne);
  // The inner wait ends first. Enabling every window at this point would let the user reach the
  // main form while the outer wait is still showing.
  interne->Liberer(cleInterne);
  EXPECT_TRUE(IsWindowEnabled(nouvelle->GetHandle()));
  EXPECT_FALSE(IsWindowEnabled(principale_->GetHandle())) << "the outer wait's state is kept";
  EXPECT_FALSE(IsWindowEnabled(autre->GetHandle()));
  EXPECT_TRUE(ficheExterne->GetVisible());
  externe->Masquer(cleExterne);
  EXPECT_TRUE(IsWindowEnabled(principale_->GetHandle()));
  EXPECT_TRUE(IsWindowEnabled(autre->GetHandle()));
  refInterne = nullptr;
  refExterne = nullptr;
}

TEST_F(QvFichePatience, LaFicheActiveRetrouveLActivation) {
  auto autre = std::make_unique<TForm>(nullptr);
  autre->SetBounds(700, 40, 200, 150);
  autre->Show();
  ASSERT_EQ(Screen().GetActiveForm(), autre.get());
  // Used here without a factory, to check the disabling and the return of the activation on their
  // own.
  auto desactivateur = CreerDesactivateurFenetres();
  desactivateur->Desactiver();
  principale_->Show();  // something else takes the activation meanwhile
  ASSERT_EQ(Screen().GetActiveForm(), principale_.get());
  // Gives the activation back to the form that was active when Desactiver ran, not to the one
  // active now.
  desactivateur->Reactiver();
  EXPECT_EQ(Screen().GetActiveForm(), autre.get());
  EXPECT_TRUE(IsWindowEnabled(autre->GetHandle()));
  EXPECT_TRUE(IsWindowEnabled(principale_->GetHandle()));
  desactivateur->Desactiver();
  desactivateur->Desactiver();  // the second undoes the first before disabling again
  // One Reactiver is enough after two Desactiver calls, because the calls do not stack.
  desactivateur->Reactiver();
  EXPECT_TRUE(IsWindowEnabled(autre->GetHandle()));
  EXPECT_TRUE(IsWindowEnabled(principale_->GetHandle())) << "no window left disabled for good";
  desactivateur->Desactiver();
  // The form is destroyed while it is among the disabled windows, so releasing the disabler must
  // cope with its absence and still enable the main form.
  autre.reset();
  desactivateur = nullptr;  // a window gone meanwhile is skipped
  EXPECT_TRUE(IsWindowEnabled(principale_->GetHandle()));
}

TEST_F(QvFichePatience, LaRoutineDAttenteMontreLaJaugeSousLeTitreParDefaut) {
  // The empty title makes the wait fall back on the default one checked below.
  ComPtr<IProgression> progression = CreerProgressionPatience({QvPOInfinie}, QString());
  ASSERT_TRUE(progression);
  EXPECT_EQ(NombreFichesPatience(), 1) << "an immediate factory makes the form at once";
  progression->Afficher();
  TQvMerePatience *fiche = nullptr;
  // The test reaches the form through the screen's list; the count of 1 above means there is a
  // single match.
  for (int i = 0; i < Screen().GetFormCount(); ++i)
    if (auto *f = dynamic_cast<TQvMerePatience *>(Screen().GetForms(i))) fiche = f;
  ASSERT_NE(fiche, nullptr);
  EXPECT_TRUE(fiche->GetVisible());
  EXPECT_EQ(fiche->FLabelTitre->GetCaption(), QStringLiteral("Traitement en cours..."));
  EXPECT_TRUE(fiche->FJaugeInfinie->EnMarche());
  EXPECT_FALSE(progression->EstInterrompu());
  const TRect r = progression->GetRectangleEcran();
  EXPECT_EQ(r, fiche->GetBoundsRect());
  progression->Masquer();
  // Hiding does not free the form, so fiche can still be read here. It is gone once progression is
  // cleared below.
  EXPECT_FALSE(fiche->GetVisible());
  EXPECT_TRUE(IsWindowEnabled(principale_->GetHandle()));
  progression = nullptr;
  EXPECT_EQ(NombreFichesPatience(), 0);
}

}  // namespace qv_fiche_patience_test
