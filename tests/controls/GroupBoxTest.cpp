// The activation relay through group boxes: disabling reaches every descendant, plain panels
// crossed; enabling tells SurActivation with the group box as Sender, disabling does not; a
// skinned panel (a relay of its own) is set but its children follow only its own
// GestionActivation; a group box without caption gives its children the caption's band.
#include <gtest/gtest.h>

#include <vector>

#include "controls/panneaux/QvGroupBox.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "platform/vcl/controles/StdCtrls.h"
#include "platform/vcl/saisie/Saisie.h"
#include "platform/vcl/standards/Cadres.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace groupbox_test {
using GroupBox = outils::TestFiches;

TEST_F(GroupBox, DesactiverAtteintTousLesDescendantsEtActiverSeulPrevient) {
  TForm fiche(nullptr);
  auto *boite = new TQvGroupBox(&fiche);
  boite->SetParent(&fiche);
  auto *direct = new TButton(&fiche);
  direct->SetParent(boite);
  auto *panneau = new TPanel(&fiche);
  panneau->SetParent(boite);
  auto *profond = new TEdit(&fiche);
  profond->SetParent(panneau);
  auto *libelle = new TLabel(&fiche);
  libelle->SetParent(panneau);
  std::vector<TComponent *> expediteurs;
  boite->SetSurActivation([&](TComponent *Sender) { expediteurs.push_back(Sender); });

  const std::vector<TControl *> tous{boite, direct, panneau, profond, libelle};
  boite->SetEnabled(false);
  for (size_t i = 0; i < tous.size(); ++i) EXPECT_FALSE(tous[i]->GetEnabled()) << "control " << i;
  EXPECT_TRUE(expediteurs.empty()) << "a disabling is not told";

  boite->SetEnabled(true);
  for (size_t i = 0; i < tous.size(); ++i) EXPECT_TRUE(tous[i]->GetEnabled()) << "control " << i;
  ASSERT_EQ(expediteurs.size(), 1u);
  EXPECT_EQ(expediteurs[0], boite);

  // Without GestionActivation the children keep their state and nothing is told.
  boite->SetGestionActivation(false);
  boite->SetEnabled(false);
  EXPECT_TRUE(direct->GetEnabled());
  boite->SetEnabled(true);
  EXPECT_EQ(expediteurs.size(), 1u);
}

TEST_F(GroupBox, UnPanneauSkinneEstDesactiveMaisSesEnfantsSuiventSaPropreGestion) {
  TForm fiche(nullptr);
  auto *boite = new TQvGroupBox(&fiche);
  boite->SetParent(&fiche);
  auto *panneau = new TQvSkinPanel(&fiche);
  panneau->SetParent(boite);
  auto *enfant = new TButton(&fiche);
  enfant->SetParent(panneau);
  EXPECT_FALSE(panneau->GetGestionActivation()) << "off by default";

  boite->SetEnabled(false);
  EXPECT_FALSE(panneau->GetEnabled());
  EXPECT_TRUE(enfant->GetEnabled()) << "the group box's relay does not cross the panel";
  boite->SetEnabled(true);

  panneau->SetGestionActivation(true);
  boite->SetEnabled(false);
  EXPECT_FALSE(panneau->GetEnabled());
  EXPECT_FALSE(enfant->GetEnabled()) << "the panel passed it on itself";
}

TEST_F(GroupBox, SansLibelleLesEnfantsPrennentLaBandeDuLibelle) {
  TForm fiche(nullptr);
  auto *boite = new TQvGroupBox(&fiche);
  boite->SetParent(&fiche);
  boite->SetBounds(0, 0, 200, 120);
  auto *enfant = new TPanel(&fiche);
  enfant->SetParent(boite);
  enfant->SetAlign(alTop);
  boite->SetCaption(QStringLiteral("Options"));
  const int sousLibelle = enfant->GetTop();
  TRect atypique;
  boite->GetClientRectAtypique(atypique);
  EXPECT_EQ(atypique.Top, sousLibelle);

  boite->SetCaption(QString());
  EXPECT_LT(enfant->GetTop(), sousLibelle);
  EXPECT_EQ(enfant->GetTop(), 2) << "only the frame's line stays above";
  boite->GetClientRectAtypique(atypique);
  EXPECT_EQ(atypique, Rect(2, 2, 198, 118));
}
}  // namespace groupbox_test
