/*
 * Sends synthetic mouse, wheel and window messages to controls and checks who receives them, in
 * which order and at which coordinates. Handlers or overridden methods append short strings to a
 * list, and a test compares the whole list, so an extra or misplaced event fails as surely as a
 * lost one. A graphic control has no widget, so its events go through its windowed parent. The
 * later tests go below the handlers, to hit testing of the non-client area and to a replaced
 * WindowProc that sees sent, posted and timer messages.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/vcl/controles/Controls.h"
#include "tests/platform/vcl/controles/OutilsControles.h"

namespace {
using outils::Clic;
using outils::DoubleClic;
using outils::Molette;
using outils::NouvelleFenetre;
using outils::Souris;
using outils::Touche;

QString NomBouton(TMouseButton b) {
  return b == mbLeft ? "g" : (b == mbRight ? "d" : "m");
}

// Journals the mouse of a control: "down g 5,6", "click", "dbl", "up g 5,6".
void Journaliser(TControl *c, QStringList &j, const QString &prefixe = QString()) {
  // The list is captured by reference and must outlive the last event sent to the control; the
  // prefix is copied. A press that carries ssDouble is written "g2" instead of "g".
  c->OnMouseDown = [&j, prefixe](TComponent *, TMouseButton b, TShiftState s, int x, int y) {
    j << prefixe + QString("down %1%2 %3,%4")
                       .arg(NomBouton(b), s.Contains(ssDouble) ? "2" : "")
                       .arg(x)
                       .arg(y);
  };
  c->OnMouseUp = [&j, prefixe](TComponent *, TMouseButton b, TShiftState, int x, int y) {
    j << prefixe + QString("up %1 %2,%3").arg(NomBouton(b)).arg(x).arg(y);
  };
  c->OnClick = [&j, prefixe](TComponent *) { j << prefixe + "click"; };
  c->OnDblClick = [&j, prefixe](TComponent *) { j << prefixe + "dbl"; };
}

TEST(Entrees, ClicEtDoubleClicDansLOrdreDeLaPlateforme) {
  auto f = NouvelleFenetre();
  auto *c = new TWinControl(f.get());
  c->SetParent(f.get());
  c->SetBounds(10, 10, 100, 50);
  QStringList j;
  Journaliser(c, j);
  DoubleClic(c, Point(5, 6));
  // The click comes before the up of its own release, and the double click before the second down.
  // The second release gives an up but no second click.
  EXPECT_EQ(j, QStringList({"down g 5,6", "click", "up g 5,6", "dbl", "down g2 5,6", "up g 5,6"}));
  // A release outside the control is no click.
  j.clear();
  Souris(c, QEvent::MouseButtonPress, Point(5, 6));
  // The control is 100 wide, so x = 150 is outside, yet the control still gets the release in its
  // own coordinates.
  Souris(c, QEvent::MouseButtonRelease, Point(150, 6));
  EXPECT_EQ(j, QStringList({"down g 5,6", "up g 150,6"}));
  j.clear();
  Clic(c, Point(7, 8), Qt::RightButton);
  // The right button gives its down and up without OnClick.
  EXPECT_EQ(j, QStringList({"down d 7,8", "up d 7,8"}));
}

TEST(Entrees, UnControleGraphiqueRecoitLaSourisDeSonParentEnSesCoordonnees) {
  auto f = NouvelleFenetre();
  auto *g = new TGraphicControl(f.get());
  g->SetBounds(50, 40, 30, 20);
  g->SetParent(f.get());
  QStringList jg, jf;
  Journaliser(g, jg);
  Journaliser(f.get(), jf);
  // The control's origin is 50,40 in the window, so 55,45 reaches it as 5,5.
  Clic(f.get(), Point(55, 45));
  EXPECT_EQ(jg, QStringList({"down g 5,5", "click", "up g 5,5"}));
  EXPECT_TRUE(jf.isEmpty());
  // Captured: the release outside still reaches it, and is no click.
  jg.clear();
  Souris(f.get(), QEvent::MouseButtonPress, Point(55, 45));
  Souris(f.get(), QEvent::MouseButtonRelease, Point(5, 5));
  // 5 - 50 = -45 and 5 - 40 = -35: coordinates stay relative to the captured control, even when
  // negative.
  EXPECT_EQ(jg, QStringList({"down g 5,5", "up g -45,-35"}));
  // Disabled: the parent gets the press.
  jg.clear();
  g->SetEnabled(false);
  Clic(f.get(), Point(55, 45));
  EXPECT_TRUE(jg.isEmpty());
  // The parent gets its own coordinates, 55,45, and its journal begins here, since the earlier
  // presses went to the graphic control alone.
  EXPECT_EQ(jf, QStringList({"down g 55,45", "click", "up g 55,45"}));
}

TEST(Entrees, LaMoletteVaAuControleSousLePointeurPuisASesParents) {
  auto f = NouvelleFenetre();
  auto *panneau = new TWinControl(f.get());
  panneau->SetParent(f.get());
  panneau->SetBounds(0, 0, 200, 100);
  auto *g = new TGraphicControl(f.get());
  g->SetParent(panneau);
  g->SetBounds(10, 10, 50, 50);
  QStringList j;
  bool gPrend = false;
  auto journal = [&](const QString &nom, bool *prend) {
    // The pointer is read when the wheel turns, so changing gPrend later changes the answer of a
    // handler already set. A null pointer means that the control leaves the wheel unhandled.
    return [&j, nom, prend](TComponent *, TShiftState, int delta, TPoint pos, bool &traite) {
      j << QString("%1 %2 %3,%4").arg(nom).arg(delta).arg(pos.X).arg(pos.Y);
      traite = prend && *prend;
    };
  };
  g->OnMouseWheel = journal("g", &gPrend);
  panneau->OnMouseWheel = journal("p", nullptr);
  f->OnMouseWheel = journal("f", nullptr);
  // The handlers get the screen point and not a client one, which is why the same pos is expected
  // from g, p and f.
  const TPoint ecran = g->ClientToScreen(Point(5, 5));
  Molette(g, Point(5, 5), -WHEEL_DELTA);
  const QString pos = QString("%1,%2").arg(ecran.X).arg(ecran.Y);
  EXPECT_EQ(j, QStringList({"g -120 " + pos, "p -120 " + pos, "f -120 " + pos}));
  j.clear();
  gPrend = true;
  Molette(g, Point(5, 5), 2 * WHEEL_DELTA);
  // Once g reports the wheel as handled, neither the panel nor the window hears of it.
  EXPECT_EQ(j, QStringList({"g 240 " + pos}));
}

// A control with a 10-pixel frame and a button zone in its non-client area.
class TControleCadre : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  QStringList journal;

 protected:
  // The insets are left, top, right and bottom: a control of 140 by 60 keeps a client area of 140
  // - 10 - 30 = 100 by 60 - 10 - 10 = 40.
  TRect GetInsetsNonClients() const override { return Rect(10, 10, 30, 10); }
  LRESULT HitTestNonClient(const TPoint &PointEcran) override {
    const LRESULT zone = TCustomControl::HitTestNonClient(PointEcran);
    const TPoint p = ScreenToClient(PointEcran);
    // Refines nothing but a border hit, so points in the client area or outside the control keep
    // the inherited answer. With a client width of 100, x = 110 becomes HTOBJECT while x = -5
    // stays HTBORDER.
    if (zone == HTBORDER && p.X >= GetClientWidth()) return HTOBJECT;  // the button
    return zone;
  }
  void WndProc(TMessage &Message) override {
    // WParam carries the zone found by the hit test. It is noted before the inherited handling,
    // which still runs.
    if (Message.Msg == WM_NCLBUTTONDOWN) journal << QString("nc %1").arg(Message.WParam);
    TCustomControl::WndProc(Message);
  }
};

TEST(Entrees, LaZoneNonClienteATestDeZoneEtSesPropresAppuis) {
  auto f = NouvelleFenetre();
  auto *c = new TControleCadre(f.get());
  c->SetParent(f.get());
  c->SetBounds(20, 20, 140, 60);
  EXPECT_EQ(c->GetClientRect(), Rect(0, 0, 100, 40));
  EXPECT_EQ(c->ClientToScreen(Point(0, 0)), f->ClientToScreen(Point(30, 30)));
  QStringList j;
  Journaliser(c, j);
  struct TCas {
    TPoint client;
    LRESULT zone;
  };
  for (const TCas &cas : {TCas{Point(5, 5), HTCLIENT}, TCas{Point(-5, 5), HTBORDER},
                          TCas{Point(110, 5), HTOBJECT}, TCas{Point(200, 5), HTNOWHERE}}) {
    SCOPED_TRACE(cas.zone);
    const TPoint ecran = c->ClientToScreen(cas.client);
    // The hit test takes a screen point packed into LParam, hence the conversion just above.
    EXPECT_EQ(c->Perform(WM_NCHITTEST, 0, MakeLParam(ecran.X, ecran.Y)), cas.zone);
  }
  Clic(c, Point(110, 5));
  // A press in the button zone arrives as a non-client message and sets off none of the mouse
  // handlers.
  EXPECT_EQ(c->journal, QStringList({QString("nc %1").arg(HTOBJECT)}));
  EXPECT_TRUE(j.isEmpty());
  Clic(c, Point(5, 5));
  EXPECT_EQ(j, QStringList({"down g 5,5", "click", "up g 5,5"}));
}

TEST(Entrees, LesMessagesPostesEtLesMinuteriesAtteignentWindowProc) {
  auto f = NouvelleFenetre();
  std::vector<uint32_t> recus;
  // Kept so that the replacement can pass on the messages it does not take; without it the window
  // would lose its normal handling.
  TWndMethod ancien = f->WindowProc;
  f->WindowProc = [&](TMessage &m) {
    if (m.Msg == WM_USER + 1 || m.Msg == WM_TIMER) {
      recus.push_back(m.Msg);
      m.Result = 77;
      // A timer repeats until it is killed, so it is stopped at its first tick to keep a single
      // WM_TIMER in the list.
      if (m.Msg == WM_TIMER) KillTimer(f->GetHandle(), m.WParam);
      return;
    }
    ancien(m);
  };
  EXPECT_EQ(SendMessage(f->GetHandle(), WM_USER + 1, 0, 0), 77);
  EXPECT_EQ(f->Perform(WM_USER + 1), 77);
  // Posting only queues the message, and the timer needs the event loop too, so the loop below
  // runs events until both have joined the two direct calls already recorded.
  ASSERT_TRUE(PostMessage(f->GetHandle(), WM_USER + 1, 0, 0));
  ASSERT_EQ(SetTimer(f->GetHandle(), 5, 10), 5u);
  while (recus.size() < 4) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_EQ(recus, std::vector<uint32_t>({WM_USER + 1, WM_USER + 1, WM_USER + 1, WM_TIMER}));
  // The handle is copied while the window exists, since f is null after the reset. Posting to it
  // must then fail.
  HWND h = f->GetHandle();
  f.reset();
  EXPECT_FALSE(PostMessage(h, WM_USER + 1, 0, 0));
}
}  // namespace
