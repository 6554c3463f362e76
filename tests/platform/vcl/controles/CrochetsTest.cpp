/*
 * Sends mouse events through hooks and checks what the hooks saw and what the controls still
 * received. The newest hook is called first and hands the event on with CallNextHookEx; a non-zero
 * result stops it before the control reacts. Class names of widgets and menus are checked as well,
 * and so is the way a release on a menu item is reported to a hook.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QStringList>

#include "platform/vcl/boucle/Crochets.h"
#include "platform/vcl/controles/Controls.h"
#include "tests/platform/vcl/controles/OutilsControles.h"

namespace {
using outils::Clic;
using outils::NouvelleFenetre;

TEST(Crochets, UnCrochetSourisAvaleLesAppuisQuIlRefuse) {
  auto f = NouvelleFenetre();
  auto *dedans = new TWinControl(f.get());
  dedans->SetBounds(0, 0, 50, 50);
  dedans->SetParent(f.get());
  auto *ailleurs = new TWinControl(f.get());
  ailleurs->SetBounds(100, 0, 50, 50);
  ailleurs->SetParent(f.get());
  int clicsDedans = 0, clicsAilleurs = 0;
  dedans->OnClick = [&](TComponent *) { ++clicsDedans; };
  ailleurs->OnClick = [&](TComponent *) { ++clicsAilleurs; };

  std::vector<uint32_t> vus;
  // Declared before the call because the lambda captures it by reference: the handle is not known
  // until the hook is installed, yet the body needs it to pass events on.
  HHOOK h = nullptr;
  // Swallows every press outside "dedans", as an in-place editor's hook does.
  h = SetWindowsHookEx(
      WH_MOUSE,
      [&](int code, WPARAM msg, LPARAM lp) -> LRESULT {
        auto *m = reinterpret_cast<MOUSEHOOKSTRUCT *>(lp);
        if (code == HC_ACTION && msg != WM_MOUSEMOVE) vus.push_back(static_cast<uint32_t>(msg));
        // Press and release are both stopped outside the chosen control. They were noted just
        // before, so they appear in the list although no click results.
        if (code == HC_ACTION && (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP) &&
            m->hwnd != dedans->GetHandle())
          return 1;
        return CallNextHookEx(h, code, msg, lp);
      },
      nullptr, 0);
  ASSERT_NE(h, nullptr);
  // A second hook, newer, sees first and passes on.
  int vusParLeSecond = 0;
  HHOOK h2 = nullptr;
  h2 = SetWindowsHookEx(
      WH_MOUSE,
      [&](int code, WPARAM msg, LPARAM lp) -> LRESULT {
        ++vusParLeSecond;
        return CallNextHookEx(h2, code, msg, lp);
      },
      nullptr, 0);
  Clic(dedans, Point(5, 5));
  Clic(ailleurs, Point(5, 5));
  EXPECT_EQ(clicsDedans, 1);
  EXPECT_EQ(clicsAilleurs, 0);
  EXPECT_EQ(vus,
            std::vector<uint32_t>({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  // This hook counts without a filter, so 4 means two presses and two releases, with no move among
  // them.
  EXPECT_EQ(vusParLeSecond, 4);
  EXPECT_TRUE(UnhookWindowsHookEx(h2));
  EXPECT_TRUE(UnhookWindowsHookEx(h));
  // A handle can be removed once; the second removal reports failure.
  EXPECT_FALSE(UnhookWindowsHookEx(h));
  Clic(ailleurs, Point(5, 5));
  EXPECT_EQ(clicsAilleurs, 1);
  EXPECT_EQ(SetWindowsHookEx(
                3, [](int, WPARAM, LPARAM) -> LRESULT { return 0; }, nullptr, 0),
            nullptr);
}

TEST(Crochets, UnMenuSeNommeCommeLaPlateformeEtSonChoixEstUneSelection) {
  auto f = NouvelleFenetre();
  auto *nomme = new TWinControl(f.get());
  nomme->SetParent(f.get());
  // A name set here replaces the Qt class name, which is still the answer for the window, left
  // unnamed.
  NommerClasseFenetre(nomme->GetWidget(), QStringLiteral("ComboLBox"));
  EXPECT_EQ(GetClassName(nomme->GetWidget()), QStringLiteral("ComboLBox"));
  EXPECT_EQ(GetClassName(f->GetWidget()),
            QString::fromLatin1(f->GetWidget()->metaObject()->className()));
  EXPECT_EQ(GetClassName(nullptr), QString());

  QMenu menu;
  QAction *choix = menu.addAction(QStringLiteral("Choisir"));
  QAction *inactif = menu.addAction(QStringLiteral("Inactif"));
  inactif->setEnabled(false);
  menu.popup(QPoint(100, 100));
  EXPECT_EQ(GetClassName(&menu), QStringLiteral("#32768"));
  std::vector<uint32_t> vus;
  HHOOK h = nullptr;
  h = SetWindowsHookEx(
      WH_MOUSE,
      [&](int code, WPARAM msg, LPARAM lp) -> LRESULT {
        if (msg != WM_MOUSEMOVE) vus.push_back(static_cast<uint32_t>(msg));
        return CallNextHookEx(h, code, msg, lp);
      },
      nullptr, 0);
  // Swallowed nowhere: the hook only watches. A release on an item that cannot be chosen stays
  // a release.
  for (QAction *a : {inactif, choix}) {
    const QPoint centre = menu.actionGeometry(a).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      // In Qt the held buttons of a release event no longer include the button being released,
      // hence NoButton there.
      QMouseEvent e(type, QPointF(centre), QPointF(menu.mapToGlobal(centre)), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                    Qt::NoModifier);
      QApplication::sendEvent(&menu, &e);
    }
  }
  // The disabled item is clicked first and its release stays WM_LBUTTONUP; on the enabled one,
  // WM_MENUSELECT takes the place of the release and is not added to it.
  EXPECT_EQ(vus,
            std::vector<uint32_t>({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_MENUSELECT}));
  EXPECT_TRUE(UnhookWindowsHookEx(h));
}
}  // namespace
