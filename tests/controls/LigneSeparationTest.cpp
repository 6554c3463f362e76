// The separator line stays 2 pixels thick: aligned to the top of a panel that grows, and when
// switched to vertical (which keeps its height).
#include <gtest/gtest.h>

#include "controls/panneaux/QvSplitter.h"
#include "platform/vcl/standards/Cadres.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace lignesep_test {
using LigneSeparation = outils::TestFiches;

TEST_F(LigneSeparation, AligneeEnHautElleResteDeDeuxPixelsQuandLePanneauGrandit) {
  TForm fiche(nullptr);
  auto *panneau = new TPanel(&fiche);
  panneau->SetParent(&fiche);
  panneau->SetBounds(0, 0, 100, 50);
  auto *ligne = new TQvLineSep(&fiche);
  ligne->SetParent(panneau);
  ligne->SetAlign(alTop);
  ligne->SetHeight(30);
  EXPECT_EQ(ligne->GetHeight(), 2);
  panneau->SetBounds(0, 0, 260, 180);
  EXPECT_EQ(ligne->GetHeight(), 2);
  EXPECT_EQ(ligne->GetWidth(), panneau->GetClientWidth() - 2) << "across, inside the bevel";
}

TEST_F(LigneSeparation, PasseeVerticaleElleGardeSaHauteurEtPrendDeuxPixelsDeLarge) {
  TForm fiche(nullptr);
  auto *ligne = new TQvLineSep(&fiche);
  ligne->SetParent(&fiche);
  ligne->SetBounds(10, 10, 120, 2);
  EXPECT_EQ(ligne->GetShape(), false);
  ligne->SetVertical(true);
  EXPECT_EQ(ligne->GetBoundsRect(), Rect(10, 10, 12, 12));
  ligne->SetBounds(10, 10, 40, 90);
  EXPECT_EQ(ligne->GetBoundsRect(), Rect(10, 10, 12, 100));
  ligne->SetVertical(false);
  EXPECT_EQ(ligne->GetBoundsRect(), Rect(10, 10, 12, 12));
}
}  // namespace lignesep_test
