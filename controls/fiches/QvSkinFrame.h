// The skinned frame, base of the application frames: a skin holder (it takes the skin of the
// form it is placed into), life-cycle events and a showing-changed event. Its name stays empty,
// so several frames of one class live in one form. Build it with CreerSkinFrame so that the
// after-creation hook and OnCreate run once the whole object exists. Main thread only.
#pragma once
#include <functional>
#include <memory>

#include "controls/fiches/QvFrame.h"
#include "controls/skin/QvSkinnable.h"

using TFrameEvent = std::function<void()>;

class TQvSkinFrame : public TQvCustomFrame, public TSkinnableDelegue {
 public:
  explicit TQvSkinFrame(TComponent *AOwner);
  // Fires OnDestroy, then frees the skin holder.
  ~TQvSkinFrame() override;

  // The creation's last step (CreerSkinFrame calls it): ApresCreation, then OnCreate.
  void TerminerCreation();

  TQvCustomSkinnable *GetQvSkinInformations() const { return FQvSkinInformations.get(); }
  // At run time (not loading nor being freed), a new parent gives the skin of the nearest
  // initialised skinned ancestor when the frame has none.
  void SetParent(TWinControl *AParent) override;

  TFrameEvent OnCreate;
  TFrameEvent OnDestroy;
  TFrameEvent OnLoaded;
  TFrameEvent OnShowingChanged;
  // Sender: the skin data, at each assignment of skin data.
  TNotifyEvent OnPostInitSkinData;

 protected:
  // Empty: for the derived frames' own set-up, once they are whole.
  virtual void ApresCreation() {}
  virtual void DoShowingChanged();
  void Loaded() override;
  void WndProc(TMessage &Message) override;
  TQvCustomSkinnable *SkinHolder() const override { return FQvSkinInformations.get(); }

 private:
  void SurInitialisationSkinData(TQvSkinData *ASkinData);

  std::unique_ptr<TQvCustomSkinnable> FQvSkinInformations;
};

// Builds a skinned frame: AAvant may set handlers (OnCreate...) before the creation ends.
template <class T>
T *CreerSkinFrame(TComponent *AOwner, const std::function<void(T &)> &AAvant = nullptr) {
  auto *frame = new T(AOwner);
  if (AAvant) AAvant(*frame);
  frame->TerminerCreation();
  return frame;
}
