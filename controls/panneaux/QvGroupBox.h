// The program's group box: the toolkit's frame with a caption, on its own colour, with the
// program's font, that passes its enabled state to its descendants (GestionActivation) and gives
// its children the caption's band when it has no caption. Main thread only.
#pragma once
#include <memory>

#include "controls/outils/I_ClientRectAtypique.h"
#include "controls/panneaux/QvTransmetteurActivation.h"
#include "platform/vcl/standards/Cadres.h"

class TQvCustomGroupBox : public TCustomGroupBox,
                          public TTransmetteurActivableDelegue,
                          public IClientRectAtypique {
 public:
  // Only the border is left to a style; the default font, its own; the parent's colour;
  // GestionActivation on; margins of 5.
  explicit TQvCustomGroupBox(TComponent *AOwner);
  ~TQvCustomGroupBox() override;

  HRESULT QueryInterface(const TGUID &iid, void **obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  // The toolkit's, then with GestionActivation the descendants take the state.
  void SetEnabled(bool AValeur) override;
  bool GetGestionActivation() const { return FGestionActivation; }
  void SetGestionActivation(bool AValeur) { FGestionActivation = AValeur; }
  // SurActivation (GetSurActivation, SetSurActivation): after an enabling passed down, with
  // the group box as Sender.

  // The whole bounds through AdjustClientRect.
  void GetClientRectAtypique(TRect &ARect) override;

 protected:
  void Paint() override;
  // Without a caption, the band it would take goes to the children.
  void AdjustClientRect(TRect &Rect) override;
  // A caption appearing or going moves the children.
  void WndProc(TMessage &Message) override;
  TQvTransmetteurActivation *Transmetteur() const override { return FTransmetteurActivation.get(); }

 private:
  std::unique_ptr<TQvTransmetteurActivation> FTransmetteurActivation;
  bool FGestionActivation = true;
};

class TQvGroupBox : public TQvCustomGroupBox {
 public:
  using TQvCustomGroupBox::TQvCustomGroupBox;
};
