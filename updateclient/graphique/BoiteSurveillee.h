// A dialog the update client shows over a form it does not own: the owner may be freed while the
// dialog runs its modal loop (the service's calls and the peer calls turn the main loop), taking
// the dialog with it. The holder frees the dialog on every path unless its owner did. Main
// thread only.
#pragma once
#include "platform/vcl/classes/Classes.h"

template <class TBoite>
class TBoiteSurveillee final : public TComponent {
 public:
  explicit TBoiteSurveillee(TBoite *ABoite) : TComponent(nullptr), FBoite(ABoite) {
    FBoite->FreeNotification(this);
  }
  ~TBoiteSurveillee() override {
    if (!FBoite) return;
    TBoite *boite = FBoite;
    FBoite = nullptr;
    boite->RemoveFreeNotification(this);
    delete boite;
  }
  TBoiteSurveillee(const TBoiteSurveillee &) = delete;
  TBoiteSurveillee &operator=(const TBoiteSurveillee &) = delete;

  // Nil once the dialog went with its owner.
  TBoite *Get() const { return FBoite; }
  TBoite *operator->() const { return FBoite; }

 protected:
  void Notification(TComponent *AComponent, TOperation AOperation) override {
    TComponent::Notification(AComponent, AOperation);
    if (AOperation == TOperation::opRemove && AComponent == FBoite) FBoite = nullptr;
  }

 private:
  TBoite *FBoite;
};
