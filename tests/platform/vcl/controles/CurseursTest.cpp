/*
 * Checks which cursor a window shows as the pointer moves over it, and that text survives a trip
 * through the clipboard. The cursor is read from the window's widget, even over the graphic child,
 * after a mouse move sent to refresh it.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/vcl/classes/Clipbrd.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/controles/Ecran.h"
#include "tests/platform/vcl/controles/OutilsControles.h"

namespace {
using outils::NouvelleFenetre;
using outils::Souris;

TEST(Curseurs, LeCurseurDuControleSousLePointeurPuisCeluiDeLEcran) {
  auto f = NouvelleFenetre();
  f->SetCursor(crCross);
  auto *g = new TGraphicControl(f.get());
  g->SetBounds(50, 50, 20, 20);
  g->SetCursor(crHandPoint);
  g->SetParent(f.get());
  Souris(f.get(), QEvent::MouseMove, Point(55, 55));
  EXPECT_EQ(f->GetWidget()->cursor().shape(), Qt::PointingHandCursor);
  Souris(f.get(), QEvent::MouseMove, Point(5, 5));
  EXPECT_EQ(f->GetWidget()->cursor().shape(), Qt::CrossCursor);
  // The screen cursor wins over the control's own: at (55, 55) the hand gives way to the
  // hourglass.
  Screen().SetCursor(crHourGlass);
  Souris(f.get(), QEvent::MouseMove, Point(55, 55));
  EXPECT_EQ(f->GetWidget()->cursor().shape(), Qt::WaitCursor);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // Going back to crDefault removes the application-wide override, which would otherwise remain
  // for later tests.
  Screen().SetCursor(crDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Curseurs, LeTexteDuPressePapiersFaitLAllerRetour) {
  Clipboard()->SetAsText(QString::fromUtf8("Emploi du temps — été"));
  EXPECT_TRUE(Clipboard()->HasText());
  EXPECT_EQ(Clipboard()->GetAsText(), QString::fromUtf8("Emploi du temps — été"));
  Clipboard()->Clear();
  EXPECT_EQ(Clipboard()->GetAsText(), QString());
}
}  // namespace
