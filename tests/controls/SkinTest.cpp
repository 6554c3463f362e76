// Skin data flows down through plain containers and is found upward by skinned controls placed
// later; assigning the same data again does nothing; a reset clears the subtree silently; the
// skinned frame's events come in their order and its name stays empty; the skinned form tells
// each new skin data once its skinned children hold it.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "controls/fiches/QvSkinForm.h"
#include "controls/fiches/QvSkinFrame.h"
#include "controls/skin/QvSkinData.h"
#include "platform/vcl/standards/Cadres.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace skin_test {
using Skin = outils::TestFiches;

TEST_F(Skin, UnControleSkinneDansUnPanneauOrdinairePrendLeSkinDeLaFrame) {
  TForm fiche(nullptr);
  TQvSkinData donnees(nullptr), autres(nullptr);
  auto *exterieure = CreerSkinFrame<TQvSkinFrame>(&fiche);
  exterieure->SetParent(&fiche);
  auto *panneau = new TPanel(&fiche);
  panneau->SetParent(exterieure);
  // Already there when the skin comes: pushed down through the plain panel.
  auto *presente = CreerSkinFrame<TQvSkinFrame>(&fiche);
  presente->SetParent(panneau);
  int rappels = 0;
  TComponent *expediteur = nullptr;
  presente->OnPostInitSkinData = [&](TComponent *Sender) {
    ++rappels;
    expediteur = Sender;
  };
  exterieure->SetQvSkinData(&donnees);
  EXPECT_EQ(presente->GetQvSkinData(), &donnees);
  EXPECT_EQ(rappels, 1);
  EXPECT_EQ(expediteur, &donnees) << "the skin data is the sender";

  // Placed later: found upward at its new parent.
  auto *tardive = CreerSkinFrame<TQvSkinFrame>(&fiche);
  EXPECT_FALSE(tardive->IsInitialized());
  tardive->SetParent(panneau);
  EXPECT_EQ(tardive->GetQvSkinData(), &donnees);

  // The same data again: neither pushed nor told.
  presente->SetQvSkinData(&autres);
  exterieure->SetQvSkinData(&donnees);
  EXPECT_EQ(presente->GetQvSkinData(), &autres) << "not pushed again";
  EXPECT_EQ(rappels, 2) << "only the change to the other data was told";

  // A reset of the holder alone leaves the children's data; a reset of the subtree clears it
  // without telling anyone.
  exterieure->ResetSkinData(false);
  EXPECT_FALSE(exterieure->IsInitialized());
  EXPECT_EQ(tardive->GetQvSkinData(), &donnees);
  exterieure->SetQvSkinData(&donnees);
  exterieure->ResetSkinData(true);
  for (TQvSkinFrame *f : {exterieure, presente, tardive}) EXPECT_EQ(f->GetQvSkinData(), nullptr);
  EXPECT_EQ(rappels, 3) << "the reassignment was told, the reset was not";
}

TEST_F(Skin, LesEvenementsDeLaFrameSkinneeViennentDansLeurOrdre) {
  QStringList journal;
  TForm fiche(nullptr);
  fiche.SetBounds(20, 20, 300, 200);
  TQvSkinData donnees(nullptr);
  fiche.CommencerChargement();
  auto *frame = CreerSkinFrame<TQvSkinFrame>(&fiche, [&](TQvSkinFrame &f) {
    f.OnCreate = [&] { journal << QStringLiteral("OnCreate"); };
    f.OnLoaded = [&] { journal << QStringLiteral("OnLoaded"); };
    f.OnPostInitSkinData = [&](TComponent *) { journal << QStringLiteral("OnPostInitSkinData"); };
    f.OnShowingChanged = [&] { journal << QStringLiteral("OnShowingChanged"); };
    f.OnDestroy = [&] { journal << QStringLiteral("OnDestroy"); };
  });
  frame->SetParent(&fiche);
  fiche.TerminerChargement();
  frame->SetQvSkinData(&donnees);
  fiche.Show();
  ASSERT_TRUE(TournerJusqua([&] { return journal.contains(QStringLiteral("OnShowingChanged")); }));
  delete frame;
  journal.removeDuplicates();
  EXPECT_EQ(journal, (QStringList{"OnCreate", "OnLoaded", "OnPostInitSkinData", "OnShowingChanged",
                                  "OnDestroy"}));
}

TEST_F(Skin, DeuxFramesDeLaMemeClasseViventDansUneFiche) {
  TForm fiche(nullptr);
  auto *a = CreerSkinFrame<TQvSkinFrame>(&fiche);
  auto *b = CreerSkinFrame<TQvSkinFrame>(&fiche);
  EXPECT_TRUE(a->GetName().isEmpty());
  EXPECT_TRUE(b->GetName().isEmpty());
  EXPECT_EQ(fiche.GetComponentCount(), 2);
}

TEST_F(Skin, LaFicheSkinneeAnnonceChaqueNouvelleDonneeUneFoisSesEnfantsServis) {
  TQvSkinForm fiche(nullptr);
  auto *panneau = new TPanel(&fiche);
  panneau->SetParent(&fiche);
  auto *enfant = CreerSkinFrame<TQvSkinFrame>(&fiche);
  enfant->SetParent(panneau);
  TQvSkinData donnees(nullptr), autres(nullptr);
  // Per call: the sender and what the skinned child held at that moment.
  std::vector<std::pair<TComponent *, TQvSkinData *>> rappels;
  fiche.OnPostInitSkinData = [&](TComponent *Sender) {
    rappels.emplace_back(Sender, enfant->GetQvSkinData());
  };
  for (TQvSkinData *d : {&donnees, &donnees, &autres}) fiche.SetQvSkinData(d);
  EXPECT_EQ(rappels, (std::vector<std::pair<TComponent *, TQvSkinData *>>{{&donnees, &donnees},
                                                                          {&autres, &autres}}));
}
}  // namespace skin_test
