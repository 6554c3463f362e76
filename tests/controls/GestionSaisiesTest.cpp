// The edit in progress and its mouse hook, with real controls and synthetic clicks: a click on
// another control is swallowed and ends the edit as validated elsewhere, while clicks in the
// editor, in its combo box's drop-down list, in a popup menu and in a modal dialog over its form
// reach them; the program ending the edit; clicks reaching everything once no editor is left.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "controls/saisies/I_Saisies.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/controles/StdCtrls.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/standards/ListeDeroulante.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace gestion_saisies_test {
using namespace Qt::StringLiterals;

// An in-place editor as the edit state sees it: a combo box, editing until told otherwise.
class TEditeurCombo : public IControleDynamiqueSaisie {
 public:
  // The combo box is borrowed: it belongs to the form of the fixture, which must outlive this
  // editor.
  explicit TEditeurCombo(TCustomComboBox *ACombo) : FCombo(ACombo) {}
  HRESULT QueryInterface(const TGUID &iid, void **obj) override {
    return QueryInterfaceTable<TEditeurCombo, IControleDynamiqueSaisie>(this, iid, obj);
  }
  // There is no reference counting. The fixture's unique_ptr owns the editor, so a ComPtr built on
  // it and later released must not delete it.
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  bool EstEnSaisie() override { return enSaisie; }
  // The handle and the control both name the combo box itself; its drop-down list is not declared
  // here, yet clicks in it must still be accepted.
  HWND GetHandleSaisie() override { return FCombo->GetHandle(); }
  TWinControl *GetControleSaisie() override { return FCombo; }
  bool enSaisie = true;

 private:
  TCustomComboBox *FCombo;
};

// A form on screen with a combo box being edited and a button beside it. The button counts the
// clicks that reach it, which shows whether the hook swallowed them.
class GestionSaisies : public outils::TestFiches {
 protected:
  GestionSaisies() : fiche_(std::make_unique<TForm>(nullptr)) {
    fiche_->SetBounds(40, 40, 400, 200);
    combo_ = new TCustomComboBox(fiche_.get());
    combo_->SetParent(fiche_.get());
    combo_->SetBounds(10, 10, 150, 21);
    for (const char *t : {"Un", "Deux", "Trois"}) combo_->GetItems()->Add(QString::fromUtf8(t));
    autre_ = new TButton(fiche_.get());
    autre_->SetParent(fiche_.get());
    autre_->SetBounds(200, 10, 80, 24);
    autre_->OnClick = [this](TComponent *) { ++clicsAutre_; };
    fiche_->Show();
    editeur_ = std::make_unique<TEditeurCombo>(combo_);
  }
  // The editor is unregistered here because a destructor's body runs before the members are
  // destroyed: the global edit state must not keep a pointer to editeur_ afterwards.
  ~GestionSaisies() override { TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(nullptr); }
  // The wrapper is temporary but the editor is not, so a test can call this several times for the
  // same editor.
  void Enregistrer() {
    TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(
        ComPtr<IControleDynamiqueSaisie>(editeur_.get()));
  }
  void CliquerAutre() { outils::Clic(autre_, Point(10, 10)); }

  std::unique_ptr<TForm> fiche_;
  TCustomComboBox *combo_ = nullptr;
  TButton *autre_ = nullptr;
  int clicsAutre_ = 0;
  // Declared last, so destroyed first, while the form and the combo box it points to still exist.
  std::unique_ptr<TEditeurCombo> editeur_;
};

TEST_F(GestionSaisies, UnClicAilleursEstAvaleEtValideLaSaisie) {
  Enregistrer();
  EXPECT_TRUE(TSingletonGestionSaisies::EstEnSaisie());
  EXPECT_EQ(TSingletonGestionSaisies::GetEtatSaisie(), esInit);
  CliquerAutre();
  // The click ends the edit but does not also press the button: the user has to click again once
  // the editor is gone.
  EXPECT_EQ(clicsAutre_, 0);
  EXPECT_EQ(TSingletonGestionSaisies::GetEtatSaisie(), esValidationParClickAilleurs);

  TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(nullptr);
  EXPECT_FALSE(TSingletonGestionSaisies::EstEnSaisie());
  CliquerAutre();
  EXPECT_EQ(clicsAutre_, 1) << "no editor: the click reaches its control";
}

TEST_F(GestionSaisies, UnClicDansLaListeDeroulanteDuComboLaTouche) {
  Enregistrer();
  combo_->SetDroppedDown(true);
  ASSERT_TRUE(combo_->GetDroppedDown());
  TCustomListBox *liste = combo_->GetListe();
  const TRect r = liste->ItemRect(2);
  // Row 2 is "Trois", the third text added. The point is in the list's own coordinates, at
  // mid-height of the row, so it does not depend on the row's height.
  outils::Clic(liste, Point(r.Left + 5, (r.Top + r.Bottom) / 2));
  EXPECT_EQ(combo_->GetItemIndex(), 2);
  EXPECT_FALSE(combo_->GetDroppedDown());
  // The list is a separate control from the combo box, but a click in it belongs to the edit, so
  // the state does not change.
  EXPECT_EQ(TSingletonGestionSaisies::GetEtatSaisie(), esInit);
}

TEST_F(GestionSaisies, UnClicDansUnMenuSurgissantLeTouche) {
  Enregistrer();
  TPopupMenu menu(nullptr);
  auto *element = new TMenuItem(&menu);
  element->SetCaption(u"Choisir"_s);
  int clics = 0;
  element->OnClick = [&](TComponent *) { ++clics; };
  menu.GetItems()->Add(element);
  // The click is prepared before Popup because the menu runs its own loop: the lambda works while
  // that loop turns, and Popup returns once the menu is closed.
  outils::PendantBoucle([&] {
    QMenu *qt = menu.MenuAffiche();
    // This ASSERT leaves the lambda only, not the test; the count of clicks checked below would
    // then fail as well.
    ASSERT_NE(qt, nullptr);
    const QPoint centre = qt->actionGeometry(qt->actions().first()).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      // Qt gives the buttons still held after the event, so the left button is listed for the
      // press and none for the release.
      QMouseEvent e(type, QPointF(centre), QPointF(qt->mapToGlobal(centre)), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                    Qt::NoModifier);
      QApplication::sendEvent(qt, &e);
    }
    // If the click did not close the menu, it is closed here, so that the test fails on its checks
    // instead of waiting in the menu's loop.
    if (menu.MenuAffiche()) menu.MenuAffiche()->close();
  });
  menu.Popup(100, 100);
  EXPECT_EQ(clics, 1);
  EXPECT_EQ(TSingletonGestionSaisies::GetEtatSaisie(), esInit);
  EXPECT_EQ(GetClassName(combo_->GetListe()->GetWidget()), u"ComboLBox"_s);
}

TEST_F(GestionSaisies, UnDialogueModalSurLaFicheRecoitSesClics) {
  Enregistrer();
  TForm dialogue(nullptr);
  dialogue.SetBounds(120, 120, 200, 120);
  auto *ok = new TButton(&dialogue);
  ok->SetParent(&dialogue);
  ok->SetBounds(10, 10, 80, 24);
  int clics = 0;
  ok->OnClick = [&](TComponent *) {
    ++clics;
    dialogue.SetModalResult(mrOk);
  };
  // As with the menu, the click is prepared first, because ShowModal does not return until a modal
  // result is set. The OK button sets it, so a swallowed click would leave the dialog open.
  outils::PendantBoucle([&] { outils::Clic(ok, Point(10, 10)); });
  EXPECT_EQ(dialogue.ShowModal(), mrOk);
  EXPECT_EQ(clics, 1);
  EXPECT_EQ(TSingletonGestionSaisies::GetEtatSaisie(), esInit);
  CliquerAutre();
  // The exception made for the dialog lasts only as long as the dialog: the same editor is still
  // registered, and a click on the button is swallowed again.
  EXPECT_EQ(clicsAutre_, 0) << "the form enabled again: its other controls are outside again";
}

TEST_F(GestionSaisies, LeProgrammeTermineLaSaisieEnCours) {
  struct TCas {
    const char *nom;
    bool enSaisie;
    bool abandonner;
    bool reponse;
    TEtatSaisie etat;
  };
  // The last case asks to abandon when nothing is being edited: the answer is false and the state
  // stays esInit, so the request alone changes nothing.
  const TCas cas[] = {
      {"abandon", true, true, true, esAnnulation},
      {"validation", true, false, true, esValidationParSortirSiEnSaisie},
      {"rien en cours", false, true, false, esInit},
  };
  Enregistrer();
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    // The state is reset for each case, otherwise the last one would find the validation state
    // left by the case before it.
    TSingletonGestionSaisies::SetEtatSaisie(esInit);
    editeur_->enSaisie = c.enSaisie;
    EXPECT_EQ(TSingletonGestionSaisies::SortirSiEnSaisie(c.abandonner), c.reponse);
    EXPECT_EQ(TSingletonGestionSaisies::GetEtatSaisie(), c.etat);
  }
  // The keyboard flag: set by a keyboard validation, cleared by esInit, kept by a new editor.
  TSingletonGestionSaisies::SetEtatSaisie(esValidationParClavier);
  EXPECT_TRUE(TSingletonGestionSaisies::GetSaisieTermineeAvecClavier());
  // Registering an editor again must not lose the way the previous edit ended; only esInit clears
  // the flag.
  Enregistrer();
  EXPECT_TRUE(TSingletonGestionSaisies::GetSaisieTermineeAvecClavier());
  TSingletonGestionSaisies::SetEtatSaisie(esInit);
  EXPECT_FALSE(TSingletonGestionSaisies::GetSaisieTermineeAvecClavier());
  // Registered twice, removed once: no hook is left behind.
  TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(nullptr);
  // Two registrations precede the single removal. If each had set its own hook, one would remain
  // and swallow this click, leaving the count at 0.
  CliquerAutre();
  EXPECT_EQ(clicsAutre_, 1);
}

TEST_F(GestionSaisies, LaFinalisationRetireLeCrochet) {
  Enregistrer();
  // Finalising drops both the editor and the hook. The fixture's destructor still unregisters the
  // editor afterwards, so doing so after Finaliser must remain possible.
  TSingletonGestionSaisies::Finaliser();
  EXPECT_EQ(TSingletonGestionSaisies::GetControleDynamiqueSaisie(), nullptr);
  CliquerAutre();
  EXPECT_EQ(clicsAutre_, 1);
}
}  // namespace gestion_saisies_test
