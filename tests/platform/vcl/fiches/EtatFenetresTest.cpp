// The window-state calls on a form's window: a freed form's handle is no window any more, the
// enabling answers the former state, and only a shown form's window can be made active.
#include <gtest/gtest.h>

#include <memory>

#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/EtatFenetres.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace etat_fenetres_test {
using EtatFenetres = outils::TestFiches;

TEST_F(EtatFenetres, LEtatSuitLaFenetreEtUnHandleLibereNEstPlusUneFenetre) {
  auto a = std::unique_ptr<TForm>(outils::NouvelleFiche(nullptr, QStringLiteral("A")));
  auto b = std::unique_ptr<TForm>(outils::NouvelleFiche(nullptr, QStringLiteral("B"), 300));
  HWND ha = a->GetHandle();
  EXPECT_TRUE(IsWindow(ha));
  EXPECT_FALSE(IsWindowVisible(ha));
  EXPECT_EQ(SetActiveWindow(ha), nullptr) << "a hidden form cannot be activated";
  a->Show();
  b->Show();
  ASSERT_EQ(Screen().GetActiveForm(), b.get());
  EXPECT_TRUE(IsWindowVisible(ha));
  EXPECT_FALSE(EnableWindow(ha, false)) << "it was enabled";
  EXPECT_FALSE(IsWindowEnabled(ha));
  EXPECT_TRUE(a->GetEnabled()) << "the control's own state stays";
  EXPECT_TRUE(EnableWindow(ha, true)) << "it was disabled";
  EXPECT_EQ(SetActiveWindow(ha), b->GetHandle());
  EXPECT_EQ(Screen().GetActiveForm(), a.get());
  a.reset();
  EXPECT_FALSE(IsWindow(ha));
  EXPECT_FALSE(IsWindowEnabled(ha));
  EXPECT_FALSE(EnableWindow(ha, true));
  EXPECT_EQ(SetActiveWindow(ha), nullptr);
}
}  // namespace etat_fenetres_test
