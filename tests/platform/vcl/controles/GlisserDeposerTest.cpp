/*
 * Drives drags between controls with synthetic mouse moves and checks the order of the over, drop
 * and end events, the cursor and the image that follows the pointer. TScene lays out a source, a
 * target that accepts and one that refuses, and journals what they hear. A press on the source
 * followed by a large enough move starts the drag; a release or Escape ends it. Moves are sent to
 * the window, with points converted from the control under the pointer. TGlisserAvecImage replaces
 * the default drag object to supply its own cursors and image.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include <QWidget>

#include "platform/vcl/controles/Controls.h"
#include "platform/vcl/fiches/ImgList.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "tests/platform/vcl/controles/OutilsControles.h"

namespace {
using outils::NouvelleFenetre;
using outils::Souris;
using outils::Touche;

// The three controls do not overlap, so a point belongs to a single one of them. Objects are owned
// by the window f, which is declared first because the other initializers use it.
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
    // Makes a press and a move enough to start the drag, with no call to begin it.
    source->SetDragMode(dmAutomatic);
    cible->SetName("cible");
    cible->SetBounds(150, 10, 100, 100);
    cible->SetParent(f.get());
    refus->SetBounds(10, 120, 100, 50);
    refus->SetParent(f.get());
    // Indexed by the TDragState value, so the order of the names must follow that of the
    // enumeration. The lambda below copies the array, which would otherwise be gone once the
    // constructor returns.
    const char *etats[] = {"enter", "leave", "move"};
    cible->OnDragOver = [this, etats](TComponent *, TComponent *s, int x, int y, TDragState e,
                                      bool &ok) {
      j << QString("over %1 %2 %3,%4").arg(etats[e], s->GetName()).arg(x).arg(y);
      ok = true;
    };
    cible->OnDragDrop = [this](TComponent *, TComponent *s, int x, int y) {
      j << QString("drop %1 %2,%3").arg(s->GetName()).arg(x).arg(y);
    };
    // Refuses without journaling, so a drag over this control leaves nothing in j but the source's
    // end event.
    refus->OnDragOver = [](TComponent *, TComponent *, int, int, TDragState, bool &ok) {
      ok = false;
    };
    source->OnEndDrag = [this](TComponent *, TComponent *t, int x, int y) {
      // The target is null when the drag is cancelled or nobody accepts, hence "nil".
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
  // This jump passes the threshold, and the same move already gives the target its enter at 5,6;
  // no further move is needed.
  Souris(s.f.get(), QEvent::MouseMove, s.Dans(s.cible, Point(5, 6)));
  ASSERT_NE(DragObjetCourant(), nullptr);
  EXPECT_TRUE(s.source->Dragging());
  EXPECT_EQ(Screen().GetCursor(), crDrag);
  Souris(s.f.get(), QEvent::MouseMove, s.Dans(s.cible, Point(7, 8)));
  Souris(s.f.get(), QEvent::MouseButtonRelease, s.Dans(s.cible, Point(7, 8)));
  // After an accepted drop the end event carries the target and the point in the target's
  // coordinates. There is no "leave" before the drop and no click on the source.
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
  // The drag is already over, so this release must add nothing to the journal compared below.
  Souris(s.f.get(), QEvent::MouseButtonRelease, s.Dans(s.cible, Point(5, 6)));
  // With no target, the end point is in the source's coordinates: 5,6 in cible is 155,16 in the
  // window, and the source starts at 10,10, which gives 145,6.
  const TPoint fin = s.source->ScreenToClient(s.cible->ClientToScreen(Point(5, 6)));
  EXPECT_EQ(s.j, QStringList({"over enter source 5,6", "over leave source 5,6",
                              QString("end nil %1,%2").arg(fin.X).arg(fin.Y)}));
  // Dropped where nobody accepts: no drop, the source hears of no target.
  s.j.clear();
  Souris(s.f.get(), QEvent::MouseButtonPress, Point(20, 20));
  Souris(s.f.get(), QEvent::MouseMove, s.Dans(s.refus, Point(5, 5)));
  EXPECT_EQ(Screen().GetCursor(), crNoDrop);
  Souris(s.f.get(), QEvent::MouseButtonRelease, s.Dans(s.refus, Point(5, 5)));
  // Checked with ASSERT because the next line reads the first element.
  ASSERT_EQ(s.j.size(), 1);
  EXPECT_TRUE(s.j[0].startsWith("end nil"));
  // A press released without moving is a click, not a drag.
  s.j.clear();
  Souris(s.f.get(), QEvent::MouseButtonPress, Point(20, 20));
  Souris(s.f.get(), QEvent::MouseButtonRelease, Point(20, 20));
  EXPECT_EQ(s.j, QStringList({"click"}));
}
// A drag object of the program with its own cursors and image: the cursor it answers for the
// target and the position there, its image under the pointer in a window that takes no input,
// following the pointer, rebuilt during the drag, gone when Escape cancels.
class TGlisserAvecImage : public TDragControlObject {
 public:
  TGlisserAvecImage(TControl *AControle, QStringList &AJournal)
      : TDragControlObject(AControle), journal_(AJournal) {
    TBitmap b;
    // The same size as the image list, 8 by 6. The bitmap is wholly red, so the white mask colour
    // removes nothing.
    b.SetSize(8, 6);
    b.GetCanvas()->GetBrush()->SetColor(clRed);
    b.GetCanvas()->FillRect(Rect(0, 0, 8, 6));
    Images.AddMasked(b, clWhite);
    Images.AddMasked(b, clWhite);
    // Shows image 0 with its hot spot at 2,3, the point of the image that is to stay under the
    // pointer.
    Images.SetDragImage(0, 2, 3);
  }
  int GetDragCursor(bool Accepted, int X, int Y) override {
    journal_ << QString("curseur %1 %2,%3").arg(Accepted).arg(X).arg(Y);
    // The two values have to differ, so that a test can tell acceptance from refusal by the cursor
    // alone.
    return Accepted ? 7 : 8;
  }
  TDragImageList *GetDragImages() override { return &Images; }

  TDragImageList Images{8, 6};

 private:
  QStringList &journal_;
};

TEST(GlisserDeposer, LObjetGlisseDonneSonCurseurEtSonImageSuitLePointeur) {
  TScene s;
  // The object is on the stack and belongs to the test, so the drag must be over before the test
  // returns; Escape sees to that below.
  TGlisserAvecImage objet(s.source, s.j);
  // The handler gets the object by reference and puts its own there, which the drag then uses.
  s.source->OnStartDrag = [&](TComponent *, TDragObject *&o) { o = &objet; };
  Souris(s.f.get(), QEvent::MouseButtonPress, Point(20, 20));
  Souris(s.f.get(), QEvent::MouseMove, s.Dans(s.cible, Point(5, 6)));
  ASSERT_EQ(DragObjetCourant(), &objet);
  EXPECT_EQ(Screen().GetCursor(), 7);
  const QWidget *fenetre = objet.Images.FenetreImage();
  ASSERT_NE(fenetre, nullptr);
  EXPECT_TRUE(fenetre->isVisible());
  EXPECT_TRUE(fenetre->isWindow());
  EXPECT_TRUE(fenetre->windowFlags().testFlag(Qt::WindowTransparentForInput));
  EXPECT_TRUE(fenetre->windowFlags().testFlag(Qt::FramelessWindowHint));
  const TPoint ecran = s.cible->ClientToScreen(Point(5, 6));
  // The window is placed by its top left corner, so the hot spot is subtracted from the pointer: 2
  // to the left and 3 up, at the size of the image.
  EXPECT_EQ(fenetre->geometry(), QRect(ecran.X - 2, ecran.Y - 3, 8, 6));

  // Over a control that refuses: the object's refusal cursor; the image follows.
  Souris(s.f.get(), QEvent::MouseMove, s.Dans(s.refus, Point(4, 4)));
  EXPECT_EQ(Screen().GetCursor(), 8);
  const TPoint ecran2 = s.refus->ClientToScreen(Point(4, 4));
  EXPECT_EQ(objet.Images.FenetreImage()->geometry().topLeft(), QPoint(ecran2.X - 2, ecran2.Y - 3));
  // A new image with another hot spot shows at once.
  ASSERT_TRUE(objet.Images.SetDragImage(1, 0, 0));
  // No mouse move was sent in between. With the hot spot at 0,0 the corner lies exactly on the
  // last pointer position.
  EXPECT_EQ(objet.Images.FenetreImage()->geometry().topLeft(), QPoint(ecran2.X, ecran2.Y));

  EXPECT_FALSE(objet.Cancelling);
  Touche(s.f.get(), Qt::Key_Escape);
  EXPECT_TRUE(objet.Cancelling);
  // Asked again from the list instead of using fenetre, since cancelling takes the image window
  // away.
  EXPECT_EQ(objet.Images.FenetreImage(), nullptr);
  EXPECT_FALSE(objet.Images.GetDragging());
  // Searched for instead of comparing the whole list, so the number of times the cursor is asked
  // for does not matter. The first figure is Accepted, the others the position in the control
  // under the pointer.
  EXPECT_TRUE(s.j.contains("curseur 1 5,6")) << s.j.join(u'|').toStdString();
  EXPECT_TRUE(s.j.contains("curseur 0 4,4")) << s.j.join(u'|').toStdString();
  // Escape ended the drag with the button still down; this release completes the press.
  Souris(s.f.get(), QEvent::MouseButtonRelease, s.Dans(s.refus, Point(4, 4)));
}

}  // namespace
