#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QDialog>
#include <QTimer>

#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/classes/Classes.h"
#include "platform/vcl/fiches/Dialogs.h"

namespace {

// A component whose destructor turns the main loop the way it is given.
class TComposantQuiTourne : public TComponent {
 public:
  TComposantQuiTourne(TComponent *AOwner, std::function<void()> ATour)
      : TComponent(AOwner), tour_(std::move(ATour)) {}
  ~TComposantQuiTourne() override { tour_(); }

 private:
  std::function<void()> tour_;
};

// An interface first, the component second: the component is not at the start of the block.
struct IApres {
  virtual ~IApres() = default;
  int Valeur = 7;
};
// GCC takes the component's destroying delete for a free of the pointer it is given, which is
// not the block's start here (the delete frees the block's start).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
class TComposantEnSecond : public IApres, public TComponent {
 public:
  using TComponent::TComponent;
};
#pragma GCC diagnostic pop

TEST(DestructionComposant, UnTourDeBoucleHorsDestructionEtUnComposantEnSecondBaseSontPermis) {
  TComponent proprietaire(nullptr);
  new TComposantQuiTourne(&proprietaire, [] {});
  // The loop turns before and after destructions, and from a component's own handler.
  QCoreApplication::processEvents();
  delete new TComposantQuiTourne(nullptr, [] {});
  QCoreApplication::processEvents();
  IApres *second = new TComposantEnSecond(&proprietaire);
  EXPECT_EQ(second->Valeur, 7);
  delete second;
  EXPECT_EQ(proprietaire.GetComponentCount(), 1);
  delete static_cast<TComponent *>(new TComposantEnSecond(nullptr));
}

// Each way a component goes (its own delete, its owner's, a unique_ptr's) and each way the loop
// turns (a pass of the dispatcher, the application's loop, a modal dialog's own loop) stops the
// process, naming the component.
TEST(DestructionComposantMort, TournerLaBouclePendantUneDestructionArreteLeProcessus) {
#ifdef NDEBUG
  GTEST_SKIP() << "the scope costs nothing, and checks nothing, in release builds";
#else
  // The child runs the statement alone (threads and fork do not mix).
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  using TTour = std::function<void()>;
  const TTour passe = [] { QCoreApplication::processEvents(); };
  const TTour boucleApplication = [] {
    TApplication app;
    app.ProcessMessages();
  };
  const TTour dialogueModal = [] {
    QDialog dialogue;
    QTimer::singleShot(0, &dialogue, &QDialog::reject);
    ExecuterDialogueModal(dialogue);
  };
  const std::function<void(const TTour &)> parDelete = [](const TTour &t) {
    delete new TComposantQuiTourne(nullptr, t);
  };
  const std::function<void(const TTour &)> parProprietaire = [](const TTour &t) {
    auto *proprietaire = new TComponent(nullptr);
    new TComposantQuiTourne(proprietaire, t);
    delete proprietaire;
  };
  const std::function<void(const TTour &)> parUniquePtr = [](const TTour &t) {
    std::unique_ptr<TComponent> c = std::make_unique<TComposantQuiTourne>(nullptr, t);
  };
  const struct {
    const char *Nom;
    const std::function<void(const TTour &)> &Detruire;
    const TTour &Tour;
  } cas[] = {
      {"delete, passe du repartiteur", parDelete, passe},
      {"proprietaire, passe du repartiteur", parProprietaire, passe},
      {"unique_ptr, passe du repartiteur", parUniquePtr, passe},
      {"delete, boucle de l'application", parDelete, boucleApplication},
      {"delete, dialogue modal", parDelete, dialogueModal},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Nom);
    EXPECT_DEATH(c.Detruire(c.Tour),
                 "VELMO_VERIFIER_HORS_DESTRUCTION: the main loop turned during the destruction of "
                 ".*TComposantQuiTourne");
  }
#endif
}

}  // namespace
