// The activation relay: a container disabled in the toolkit leaves its children looking
// enabled, so the containers of the program that own a relay pass their enabled state down to
// their descendants themselves. A descendant with a relay of its own is set but not crossed: it
// passes the state on itself when its GestionActivation holds. Main thread only.
#pragma once
#include <vector>

#include "platform/base/Interface.h"
#include "platform/vcl/classes/Classes.h"

class TControl;

// What a container with a relay exposes (by delegation to its relay). Controls are not
// counted: their life follows their owner.
struct ITransmetteurActivable : IInterface {
  DECLARE_IID(IInterface, "{FA3FC292-502A-49F1-B424-7FA518C6347D}");
  virtual TNotifyEvent GetSurActivation() = 0;
  virtual void SetSurActivation(TNotifyEvent AEvent) = 0;
  virtual void MAJActivationDesDescandants(bool AActivation) = 0;
};

// The relay side of a control, nullptr for a control without one.
ITransmetteurActivable *TransmetteurActivableDe(TControl *AControl);

class TQvTransmetteurActivation {
 public:
  explicit TQvTransmetteurActivation(TControl *AParent) : FParent(AParent) {}
  ~TQvTransmetteurActivation() { FParent = nullptr; }
  TQvTransmetteurActivation(const TQvTransmetteurActivation &) = delete;
  TQvTransmetteurActivation &operator=(const TQvTransmetteurActivation &) = delete;

  // The state to the descendants of the container, then SurActivation (Sender: the container)
  // when it was an enabling.
  void MAJActivationDesDescandants(bool AActivation);
  const TNotifyEvent &GetSurActivationB() const { return FSurActivation; }
  void SetSurActivationB(TNotifyEvent AEvent) { FSurActivation = std::move(AEvent); }

  // Each child of a windowed AControl, in order, unless skipped: Enabled := AActivation, and
  // its own children the same way unless it has a relay of its own.
  static void TransmettreActivation(TControl *AControl, bool AActivation);
  static void TransmettreActivation(TControl *AControl, bool AActivation,
                                    const std::vector<TControl *> &AControlsAIgnorer);

 private:
  TControl *FParent;
  TNotifyEvent FSurActivation;
};

// ITransmetteurActivable delegated to a relay, for the containers that own one. The relay may
// be missing (being built or freed): the calls then do nothing and SurActivation reads empty.
class TTransmetteurActivableDelegue : public ITransmetteurActivable {
 public:
  HRESULT QueryInterface(const TGUID &iid, void **obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  TNotifyEvent GetSurActivation() override;
  void SetSurActivation(TNotifyEvent AEvent) override;
  void MAJActivationDesDescandants(bool AActivation) override;

 protected:
  ~TTransmetteurActivableDelegue() = default;
  virtual TQvTransmetteurActivation *Transmetteur() const = 0;
};
