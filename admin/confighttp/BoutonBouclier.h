// A push button that can carry the elevation shield: the sign that its action asks for the
// administrator's rights, shown left of its caption while the process is not elevated. Main
// thread only.
#pragma once
#include "controls/boutons/QvStdCtrls.h"

class TBoutonBouclier : public TQvButton {
 public:
  using TQvButton::TQvButton;
  bool GetBouclier() const { return FBouclier; }
  // Repaints when it changes.
  void SetBouclier(bool AValeur);

 protected:
  void Paint() override;

 private:
  bool FBouclier = false;
};
