/*
 * Moves a simulated mouse over forms and checks what the application object makes of it: enter and
 * leave events, including for a control without a window of its own, and the hint shown after a
 * pause. A test sends a move with Souris, then takes one idle step or turns the loop until a
 * control has been asked about its hint. TZone answers that request itself, so a test can read the
 * hint data and choose the reply.
 */
#include <memory>

#include "platform/vcl/controles/FenetreBulle.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace {
using outils::NouvelleFiche;
using outils::Souris;
using outils::TestFiches;

using SourisEtBulles = TestFiches;

class TGraphique final : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
};

TEST_F(SourisEtBulles, UnControleGraphiqueEntreEtSortParLEtapeInactive) {
  std::unique_ptr<TForm> f1(NouvelleFiche(nullptr, "f1", 40));
  std::unique_ptr<TForm> f2(NouvelleFiche(nullptr, "f2", 400));
  auto *g = new TGraphique(f1.get());
  g->SetName("g");
  g->SetParent(f1.get());
  g->SetBounds(10, 10, 50, 30);
  QStringList j;
  // The casts give both pointers one type, which the braced list needs. f1 gets no handlers, so j
  // records g and f2 only.
  for (TControl *c : {static_cast<TControl *>(g), static_cast<TControl *>(f2.get())}) {
    c->OnMouseEnter = [&j](TComponent *s) { j << "entre " + s->GetName(); };
    c->OnMouseLeave = [&j](TComponent *s) { j << "sort " + s->GetName(); };
  }
  f1->Show();
  f2->Show();
  Souris(g, QEvent::MouseMove, TPoint(5, 5));
  // The idle step is what must notice the change of control, so each move is followed by one.
  PasInactif();
  // A move seen only by the other window: the first one hears no leave of its own.
  Souris(f2.get(), QEvent::MouseMove, TPoint(5, 5));
  PasInactif();
  EXPECT_EQ(j, QStringList({"entre g", "sort g", "entre f2"}));
}

// A control that answers CM_HINTSHOW as told.
class TZone final : public TCustomControl {
 public:
  // Laisser keeps the proposed text, Changer replaces it and Annuler refuses the hint.
  enum TMode { Laisser, Changer, Annuler };
  TZone(TWinControl *AParent, TMode AMode) : TCustomControl(AParent), mode_(AMode) {
    SetParent(AParent);
    SetBounds(10, 10, 80, 40);
    SetShowHint(true);
    // The part before the bar is expected in the bubble, the part after it in app.GetHint().
    SetHint("Bulle|Texte long");
  }
  int demandes = 0;
  THintInfo vue;

 protected:
  void WndProc(TMessage &Message) override {
    if (Message.Msg == CM_HINTSHOW) {
      ++demandes;
      auto *info = reinterpret_cast<THintInfo *>(Message.LParam);
      // Copied before the text is replaced, so vue.HintStr is "Bulle" even in Changer mode.
      vue = *info;
      if (mode_ == Changer) info->HintStr = "Changée";
      // A nonzero result cancels the hint; 0 lets it show with the text HintStr holds by then.
      Message.Result = mode_ == Annuler ? 1 : 0;
      return;
    }
    TCustomControl::WndProc(Message);
  }

 private:
  TMode mode_;
};

TEST_F(SourisEtBulles, UneBulleSAfficheChangeeOuAnnuleeParLeControle) {
  struct TCas {
    const char *nom;
    TZone::TMode mode;
    QString attendu;
  };
  const TCas cas[] = {{"laissée", TZone::Laisser, "Bulle"},
                      {"changée", TZone::Changer, "Changée"},
                      {"annulée", TZone::Annuler, ""}};
  app.HintPause = 10;
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    std::unique_ptr<TForm> f(NouvelleFiche(nullptr, "f"));
    auto *zone = new TZone(f.get(), c.mode);
    f->Show();
    Souris(zone, QEvent::MouseMove, TPoint(7, 9));
    ASSERT_TRUE(TournerJusqua([&] { return zone->demandes > 0; }));
    EXPECT_EQ(zone->vue.HintStr, "Bulle");
    EXPECT_EQ(zone->vue.HintControl, zone);
    EXPECT_EQ(zone->vue.CursorPos, TPoint(7, 9));
    // The rectangle is in the control's own coordinates, so its place at (10, 10) does not appear.
    EXPECT_EQ(zone->vue.CursorRect, TRect(0, 0, 80, 40));
    EXPECT_EQ(zone->vue.HideTimeout, app.HintHidePause);
    // The long text is published even in the case where the bubble is cancelled.
    EXPECT_EQ(app.GetHint(), "Texte long");
    THintWindow *bulle = app.GetHintWindowAffichee();
    if (c.attendu.isEmpty()) {
      EXPECT_EQ(bulle, nullptr);
      continue;
    }
    ASSERT_NE(bulle, nullptr);
    EXPECT_EQ(bulle->GetCaption(), c.attendu);
    EXPECT_EQ(bulle->GetTop(), zone->ClientToScreen(TPoint(7, 9)).Y + 20);
    // A key hides it, and it waits for the pointer to move before it comes back.
    outils::Touche(f.get(), Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_EQ(app.GetHintWindowAffichee(), nullptr);
  }
}

TEST_F(SourisEtBulles, SansShowHintAucuneBulleNEstDemandee) {
  app.HintPause = 10;
  std::unique_ptr<TForm> f(NouvelleFiche(nullptr, "f"));
  auto *sans = new TZone(f.get(), TZone::Laisser);
  sans->SetShowHint(false);
  auto *avec = new TZone(f.get(), TZone::Laisser);
  // The first zone covers x from 10 to 90, so 100 keeps the two apart.
  avec->SetLeft(100);
  f->Show();
  Souris(sans, QEvent::MouseMove, TPoint(5, 5));
  PasInactif();
  Souris(avec, QEvent::MouseMove, TPoint(5, 5));
  // Waiting for the second zone's request shows that the loop ran long enough for a hint, so the
  // zero below does not come from stopping too early.
  ASSERT_TRUE(TournerJusqua([&] { return avec->demandes > 0; }));
  EXPECT_EQ(sans->demandes, 0);
}
}  // namespace
