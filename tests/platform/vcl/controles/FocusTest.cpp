/*
 * Checks how keyboard focus moves between controls and who gets the special keys. TFiche builds a
 * small window with nested controls that journal their enter and exit events, and TSaisie records
 * the keys that reach it. Keys are sent to the window, which routes them to the focused control,
 * to a button or to focus navigation. A test therefore sets the focus first, sends a key, then
 * reads the journals or the focus state.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/vcl/controles/StdCtrls.h"
#include "tests/platform/vcl/controles/OutilsControles.h"

namespace {
using outils::Clic;
using outils::NouvelleFenetre;
using outils::Touche;

// An edit-like control: takes the focus by Tab and answers WM_GETDLGCODE as told.
class TSaisie : public TWinControl {
 public:
  // The parent is also passed as owner. The controls share the same bounds, which does no harm
  // here because keys follow the focus and not the position.
  TSaisie(TWinControl *AParent, const QString &ANom, LRESULT ACode = DLGC_WANTCHARS)
      : TWinControl(AParent), code_(ACode) {
    SetName(ANom);
    SetParent(AParent);
    SetTabStop(true);
    SetBounds(0, 0, 50, 20);
  }
  QStringList touches;

 protected:
  void WndProc(TMessage &Message) override {
    // Answered without the inherited handling, so the dialog code is exactly the one given to the
    // constructor.
    if (Message.Msg == WM_GETDLGCODE) {
      Message.Result = code_;
      return;
    }
    TWinControl::WndProc(Message);
  }
  void KeyDown(Word &Key, TShiftState Shift) override {
    // Noted before the inherited call, which takes Key by reference and could change it.
    touches << QString("key %1").arg(Key);
    TWinControl::KeyDown(Key, Shift);
  }
  void KeyPress(QChar &Key) override {
    touches << QString("char %1").arg(Key);
    TWinControl::KeyPress(Key);
  }

 private:
  LRESULT code_;
};

void JournaliserFocus(TWinControl *c, QStringList &j) {
  c->OnEnter = [&j](TComponent *s) { j << "enter " + s->GetName(); };
  c->OnExit = [&j](TComponent *s) { j << "exit " + s->GetName(); };
}

// The window holds the panel p, with e1 and e2 inside it, and then e3 beside the panel. This
// nesting makes it visible when a container is entered or left. f has to be declared before
// panneau, whose initializer uses it.
struct TFiche {
  std::unique_ptr<TWinControl> f = NouvelleFenetre();
  TWinControl *panneau = new TWinControl(f.get());
  TSaisie *e1, *e2, *e3;
  QStringList j;
  TFiche() {
    panneau->SetName("p");
    panneau->SetParent(f.get());
    e1 = new TSaisie(panneau, "e1");
    e2 = new TSaisie(panneau, "e2");
    e3 = new TSaisie(f.get(), "e3");
    for (TWinControl *c : {panneau, static_cast<TWinControl *>(e1), static_cast<TWinControl *>(e2),
                           static_cast<TWinControl *>(e3)})
      JournaliserFocus(c, j);
  }
};

TEST(Focus, TabSuitLOrdreDeTabulationEtLaSortieAncienneVientAvantLEntree) {
  TFiche fiche;
  fiche.e1->SetFocus();
  // The containers are entered from the outside in, so p comes before e1.
  EXPECT_EQ(fiche.j, QStringList({"enter p", "enter e1"}));
  EXPECT_TRUE(fiche.e1->Focused());
  fiche.j.clear();
  Touche(fiche.f.get(), Qt::Key_Tab);
  // Both controls are in p, which is neither left nor entered and so stays silent.
  EXPECT_EQ(fiche.j, QStringList({"exit e1", "enter e2"}));
  fiche.j.clear();
  Touche(fiche.f.get(), Qt::Key_Tab);
  // Leaving goes from the inside out: e2, then p, before e3 is entered.
  EXPECT_EQ(fiche.j, QStringList({"exit e2", "exit p", "enter e3"}));
  fiche.j.clear();
  Touche(fiche.f.get(), Qt::Key_Tab);  // wraps round
  EXPECT_EQ(fiche.j, QStringList({"exit e3", "enter p", "enter e1"}));
  fiche.j.clear();
  Touche(fiche.f.get(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(fiche.j, QStringList({"exit e1", "exit p", "enter e3"}));
  // Tab order changed: e2 before e1.
  fiche.e2->SetTabOrder(0);
  // Moving e2 to the first place pushes e1 from 0 to 1.
  EXPECT_EQ(fiche.e1->GetTabOrder(), 1);
  fiche.j.clear();
  Touche(fiche.f.get(), Qt::Key_Tab);
  // p itself keeps its place in the window, so Tab from e3 still wraps into it, but now lands on
  // e2 first.
  EXPECT_EQ(fiche.j, QStringList({"exit e3", "enter p", "enter e2"}));
}

TEST(Focus, SetFocusImpossibleLeveEInvalidOperation) {
  TFiche fiche;
  fiche.panneau->Hide();
  // e1 is itself visible and enabled; its hidden parent is enough to bar it.
  EXPECT_FALSE(fiche.e1->CanFocus());
  EXPECT_THROW(fiche.e1->SetFocus(), EInvalidOperation);
  fiche.panneau->Show();
  fiche.e2->SetEnabled(false);
  EXPECT_THROW(fiche.e2->SetFocus(), EInvalidOperation);
  EXPECT_NO_THROW(fiche.e1->SetFocus());
  // Tab skips what cannot take the focus.
  Touche(fiche.f.get(), Qt::Key_Tab);
  // From e1 the next in order is e2, still disabled, so the focus passes to e3.
  EXPECT_TRUE(fiche.e3->Focused());
}

TEST(Focus, UneExceptionDeOnExitGardeLeFocus) {
  TFiche fiche;
  fiche.e1->SetFocus();
  fiche.e1->OnExit = [](TComponent *) { throw EAbort(""); };
  // The exception comes out of SetFocus to the caller, and the exit handler runs early enough that
  // the focus has not moved yet.
  EXPECT_THROW(fiche.e2->SetFocus(), EAbort);
  EXPECT_TRUE(fiche.e1->Focused());
}

TEST(Focus, LesTouchesSpecialesVontAuControleQuiLesVeut) {
  TFiche fiche;
  auto *tabs = new TSaisie(fiche.f.get(), "tabs", DLGC_WANTTAB | DLGC_WANTCHARS);
  tabs->SetFocus();
  // The text "\t" is passed along so that the key can also arrive as a character, the second entry
  // expected below.
  Touche(fiche.f.get(), Qt::Key_Tab, Qt::NoModifier, "\t");
  EXPECT_TRUE(tabs->Focused());
  EXPECT_EQ(tabs->touches, QStringList({QString("key %1").arg(VK_TAB), "char \t"}));
  // CM_WANTSPECIALKEY claims Enter without the dialog code.
  auto *entree = new TSaisie(fiche.f.get(), "entree");
  TWndMethod ancien = entree->WindowProc;
  // The former procedure is captured by value because the lambda stays in the control. Apart from
  // the claimed key, messages must go on to it, or the control would stop working normally.
  entree->WindowProc = [ancien](TMessage &m) {
    if (m.Msg == CM_WANTSPECIALKEY && m.WParam == VK_RETURN) {
      m.Result = 1;
      return;
    }
    ancien(m);
  };
  auto *defaut = new TButton(fiche.f.get());
  defaut->SetParent(fiche.f.get());
  // Without the claim above, Enter would click this button; the count staying at 0 shows that the
  // control came first.
  defaut->SetDefault(true);
  int clics = 0;
  defaut->OnClick = [&](TComponent *) { ++clics; };
  entree->SetFocus();
  Touche(fiche.f.get(), Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(clics, 0);
  EXPECT_EQ(entree->touches.first(), QString("key %1").arg(VK_RETURN));
}

TEST(Focus, EntreeEtEchapActiventLesBoutonsParDefautEtDAnnulation) {
  TFiche fiche;
  QStringList j;
  std::vector<TModalResult> resultats;
  TWndMethod ancien = fiche.f->WindowProc;
  fiche.f->WindowProc = [&, ancien](TMessage &m) {
    // The modal result travels in WParam. The message is recorded and then passed on, so the
    // window still handles it.
    if (m.Msg == CM_MODALRESULTBOUTON) resultats.push_back(static_cast<TModalResult>(m.WParam));
    ancien(m);
  };
  auto bouton = [&](const QString &nom, TModalResult r) {
    auto *b = new TButton(fiche.f.get());
    b->SetName(nom);
    b->SetCaption(nom);
    b->SetModalResult(r);
    b->SetParent(fiche.f.get());
    b->OnClick = [&j](TComponent *s) { j << s->GetName(); };
    return b;
  };
  TButton *ok = bouton("Ok", mrOk);
  ok->SetDefault(true);
  TButton *annuler = bouton("Annuler", mrCancel);
  annuler->SetCancel(true);
  TButton *autre = bouton("Autre", mrNone);
  fiche.e1->SetFocus();
  // e1 answers DLGC_WANTCHARS, and that does not claim Enter or Escape: they still reach the
  // default and cancel buttons.
  Touche(fiche.f.get(), Qt::Key_Return, Qt::NoModifier, "\r");
  Touche(fiche.f.get(), Qt::Key_Escape, Qt::NoModifier, "\x1b");
  EXPECT_EQ(j, QStringList({"Ok", "Annuler"}));
  EXPECT_EQ(resultats, std::vector<TModalResult>({mrOk, mrCancel}));
  // On another button, Enter clicks that one.
  j.clear();
  // Ok is still marked as default, but the button with the focus takes precedence.
  autre->SetFocus();
  Touche(fiche.f.get(), Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(j, QStringList({"Autre"}));
  // The mouse and the space bar click too.
  j.clear();
  Clic(ok, Point(5, 5));
  ok->SetFocus();
  Touche(fiche.f.get(), Qt::Key_Space, Qt::NoModifier, " ");
  // One entry from the mouse and one from the space bar.
  EXPECT_EQ(j, QStringList({"Ok", "Ok"}));
}

TEST(Focus, LesAcceleratorsCliquentOuFocalisentLaCibleDuLibelle) {
  TFiche fiche;
  QStringList j;
  auto *b = new TButton(fiche.f.get());
  b->SetCaption("&Valider");
  b->SetParent(fiche.f.get());
  b->OnClick = [&j](TComponent *) { j << "valider"; };
  auto *l = new TLabel(fiche.f.get());
  // The accelerator is N; the doubled ampersand stands for a literal one.
  l->SetCaption("&Nom && prénom");
  l->SetFocusControl(fiche.e2);
  l->SetParent(fiche.f.get());
  fiche.e1->SetFocus();
  Touche(fiche.f.get(), Qt::Key_N, Qt::AltModifier, "n");
  // A label cannot hold the focus, so its accelerator passes it to the control it is linked to.
  EXPECT_TRUE(fiche.e2->Focused());
  Touche(fiche.f.get(), Qt::Key_V, Qt::AltModifier, "v");
  EXPECT_EQ(j, QStringList({"valider"}));
  // Without Alt, a control that takes characters keeps them.
  Touche(fiche.f.get(), Qt::Key_V, Qt::NoModifier, "v");
  EXPECT_EQ(j.size(), 1);
  // The focus has been on e2 since Alt+N, so the plain letter goes there and not to the button.
  EXPECT_TRUE(fiche.e2->touches.contains("char v"));
  // "&&" is no accelerator; freeing the target clears the label's link.
  EXPECT_FALSE(IsAccel(u'p', "&&p"));
  // The scan steps over "&&" as a pair and goes on to "&p", which matches P whatever the case.
  EXPECT_TRUE(IsAccel(u'P', "a&&b&p"));
  delete fiche.e2;
  EXPECT_EQ(l->GetFocusControl(), nullptr);
}
}  // namespace
