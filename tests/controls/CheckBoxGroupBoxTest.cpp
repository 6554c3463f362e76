// The check-box group box: a longer caption widens the gap in the frame's line as the check box
// grows; checking without event tells nobody; the tag reaches the check box; disabling the group
// box reaches its check box and children.
#include <gtest/gtest.h>

#include <QImage>

#include "controls/boutons/QvRadioCheck.h"
#include "controls/panneaux/QvCheckBoxGroupBox.h"
#include "platform/vcl/controles/AidesControles.h"
#include "platform/vcl/controles/StdCtrls.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace checkboxgroupbox_test {
using CheckBoxGroupBox = outils::TestFiches;

TEST_F(CheckBoxGroupBox, UnLongLibelleElargitLaTroueeDuCadre) {
  TForm fiche(nullptr);
  fiche.SetBounds(50, 50, 500, 300);
  auto *boite = new TQvCheckBoxGroupBox(&fiche);
  boite->SetParent(&fiche);
  boite->SetBounds(10, 10, 450, 200);
  fiche.Show();
  const int blanc = MesurerTexteEcran(*boite->GetFont(), QStringLiteral(" ")).cx;
  ASSERT_GT(blanc, 0);

  boite->SetCaption(QStringLiteral("Court"));
  const int courte = boite->TControl::GetCaption().size();
  EXPECT_EQ(courte, boite->GetCaseACocher()->GetWidth() / blanc);
  EXPECT_EQ(boite->GetCaption(), QStringLiteral("Court"));
  EXPECT_TRUE(boite->TControl::GetCaption().trimmed().isEmpty()) << "blanks only";
  // The frame's line, right of the short gap.
  const int hauteurLigne = MesurerTexteEcran(*boite->GetFont(), QStringLiteral("0")).cy;
  const int yLigne = hauteurLigne / 2 - 1;
  const int x = 8 + courte * blanc + 20;
  boite->Repaint();
  const QRgb ligne = boite->CopieSurface().pixel(x, yLigne);
  const QRgb fond = boite->CopieSurface().pixel(x, yLigne + 10);
  ASSERT_NE(ligne, fond);

  boite->SetCaption(QStringLiteral("Un libellé de case bien plus long que le premier"));
  const int longue = boite->TControl::GetCaption().size();
  EXPECT_GT(longue, courte);
  EXPECT_EQ(longue, boite->GetCaseACocher()->GetWidth() / blanc);
  boite->Repaint();
  EXPECT_EQ(boite->CopieSurface().pixel(x, yLigne), fond) << "the gap now covers it";
}

TEST_F(CheckBoxGroupBox, CocherSansEvenementEtEtiquetteCopiee) {
  TForm fiche(nullptr);
  auto *boite = new TQvCheckBoxGroupBox(&fiche);
  boite->SetParent(&fiche);
  auto *enfant = new TButton(&fiche);
  enfant->SetParent(boite);
  int clics = 0;
  boite->SetOnCBClick([&](TComponent *) { ++clics; });
  boite->SetCBCheckedSansEvenement(true);
  EXPECT_TRUE(boite->GetCBChecked());
  EXPECT_EQ(boite->GetCBState(), cbChecked);
  EXPECT_EQ(clics, 0);
  boite->SetTag(42);
  EXPECT_EQ(boite->GetTag(), 42);
  EXPECT_EQ(boite->GetCaseACocher()->GetTag(), 42);
  EXPECT_EQ(boite->GetCaseACocher()->GetLeft(), 0);
  EXPECT_EQ(boite->GetCaseACocher()->GetTop(), 0);

  boite->SetEnabled(false);
  EXPECT_FALSE(boite->GetCaseACocher()->GetEnabled());
  EXPECT_FALSE(enfant->GetEnabled());
}
}  // namespace checkboxgroupbox_test
