// What the program's flow and grid panels share: the toolkit's layout panel with the program's
// look (no bevel nor border, the default font as its own, no toolkit caption, the parent's
// colour) and a skin holder, so that skinned children placed in them find their skin.
#pragma once
#include <memory>

#include "controls/skin/QvSkinnable.h"
#include "platform/vcl/standards/PanneauxDisposition.h"

template <class TBase>
class TPanneauDispositionSkinne : public TBase, public TSkinnableDelegue {
 public:
  // ACouleurFiche: the form's background colour is set before the parent's is taken.
  TPanneauDispositionSkinne(TComponent *AOwner, bool ACouleurFiche);
  ~TPanneauDispositionSkinne() override;

  TQvCustomSkinnable *GetQvSkinInformations() const { return FQvSkinInformations.get(); }
  // At run time, a new parent gives the skin of the nearest initialised skinned ancestor.
  void SetParent(TWinControl *AParent) override;

 protected:
  // Each time skin data is assigned; nothing here.
  virtual void SurInitialisationSkinData(TQvSkinData * /*ASkinData*/) {}
  // Before an erase, the skin is looked up when there is none yet.
  void WndProc(TMessage &Message) override;
  TQvCustomSkinnable *SkinHolder() const override { return FQvSkinInformations.get(); }

 private:
  std::unique_ptr<TQvCustomSkinnable> FQvSkinInformations;
};
extern template class TPanneauDispositionSkinne<TCustomFlowPanel>;
extern template class TPanneauDispositionSkinne<TCustomGridPanel>;
