#include <gtest/gtest.h>

#include <QStringList>

#include "platform/vcl/controles/Controls.h"
#include "tests/platform/vcl/controles/OutilsControles.h"

namespace {
using outils::NouvelleFenetre;
using outils::Souris;
using outils::Touche;

struct TScene {
  std::unique_ptr<TWinControl> f = NouvelleFenetre(300, 200);
  TGraphicControl *source = new TGraphicControl(f.get());
  TWinControl *cible = new TWinControl(f.get());
  TWinControl *refus = new TWinControl(f.get());
  QStringList j;

  TScene() {
    source->SetName("source");
    source->SetBounds(10, 10, 40, 40);
    source->SetParent(f.get());
    source->SetDragMode(dmAutomatic);
    cible->SetName("cible");
    cible->SetBounds(150, 10, 100, 100);
    cible->SetParent(f.get());
    refus->SetBounds(10, 120, 100, 50);
    refus->SetParent(f.get());
    const char *etats[] = {"enter", "leave", "move"};
    cible->OnDragOver = [this, etats](TComponent *, TComponent *s, int x, int y, TDragState e,
                                      bool &ok) {
      j << QString("over %1 %2 %3,%4").arg(etats[e], s->GetName()).arg(x).arg(y);
      ok = true;
    };
    cible->OnDragDrop = [this](TComponent *, TComponent *s, int x, int y) {
      j << QString("drop %1 %2,%3").arg(s->GetName()).arg(x).arg(y);
    };
    refus->OnDragOver = [](TComponent *, TComponent *, int, int, TDragState, bool &ok) {
      ok = false;
    };
    source->OnEndDrag = [this](TComponent *, TComponent *t, int x, int y) {
      j << QString("end %1 %2,%3").arg(t ? t->GetName() : "nil").arg(x).arg(y);
    };
    source->OnClick = [this](TComponent *) { j << "click"; };
  }
  // A point of a control in the source's parent coordinates (the window receives the moves).
  TPoint Dans(TControl *c, TPoint p) { return f->ScreenToClient(c->ClientToScreen(p)); }
};

TEST(GlisserDeposer, UnGlisserDeposerEntreControles) {
  TScene s;
  Souris(s.f.get(), QEvent::MouseButtonPress, Point(20, 20));
  Souris(s.f.get(), QEvent::MouseMove, Point(22, 21));  // below the threshold: no drag yet
  EXPECT_EQ(DragObjetCourant(), nullptr);
  Souris(s.f.get(), QEvent::MouseMove, s.Dans(s.cible, Point(5, 6)));
  ASSERT_NE(DragObjetCourant(), nullptr);
  EXPECT_TRUE(s.source->Dragging());
  EXPECT_EQ(Screen().GetCursor(), crDrag);
  Souris(s.f.get(), QEvent::MouseMove, s.Dans(s.cible, Point(7, 8)));
  Souris(s.f.get(), QEvent::MouseButtonRelease, s.Dans(s.cible, Point(7, 8)));
  EXPECT_EQ(s.j, QStringList({"over enter source 5,6", "over move source 7,8", "drop source 7,8",
                              "end cible 7,8"}));
  EXPECT_FALSE(s.source->Dragging());
  EXPECT_EQ(Screen().GetCursor(), crDefault);
}

TEST(GlisserDeposer, EchapAnnuleEtUnRefusNeDeposePas) {
  TScene s;
  Souris(s.f.get(), QEvent::MouseButtonPress, Point(20, 20));
  Souris(s.f.get(), QEvent::MouseMove, s.Dans(s.cible, Point(5, 6)));
  Touche(s.f.get(), Qt::Key_Escape);
  EXPECT_EQ(DragObjetCourant(), nullptr);
  Souris(s.f.get(), QEvent::MouseButtonRelease, s.Dans(s.cible, Point(5, 6)));
  const TPoint fin = s.source->ScreenToClient(s.cible->ClientToScreen(Point(5, 6)));
  EXPECT_EQ(s.j, QStringList({"over enter source 5,6", "over leave source 5,6",
                              QString("end nil %1,%2").arg(fin.X).arg(fin.Y)}));
  // Dropped where nobody accepts: no drop, the source hears of no target.
  s.j.clear();
  Souris(s.f.get(), QEvent::MouseButtonPress, Point(20, 20));
  Souris(s.f.get(), QEvent::MouseMove, s.Dans(s.refus, Point(5, 5)));
  EXPECT_EQ(Screen().GetCursor(), crNoDrop);
  Souris(s.f.get(), QEvent::MouseButtonRelease, s.Dans(s.refus, Point(5, 5)));
  ASSERT_EQ(s.j.size(), 1);
  EXPECT_TRUE(s.j[0].startsWith("end nil"));
  // A press released without moving is a click, not a drag.
  s.j.clear();
  Souris(s.f.get(), QEvent::MouseButtonPress, Point(20, 20));
  Souris(s.f.get(), QEvent::MouseButtonRelease, Point(20, 20));
  EXPECT_EQ(s.j, QStringList({"click"}));
}
}  // namespace
