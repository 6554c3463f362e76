// The window disabler of the waits: while a wait runs on the main thread, the application's
// other windows take no input. It disables only the forms' windows that were visible and enabled
// when it ran, skipping those that ask to stay enabled (the wait forms), and enables them again
// from the last to the first, giving the activation back to the form that had it; so nested
// waits undo in the reverse order of their beginnings. Releasing it re-enables. Main thread
// only.
#pragma once
#include <vector>

#include "core/objets/ObjetInterfacable.h"
#include "platform/vcl/boucle/Messages.h"

struct IDesactivateurFenetres : IInterface {
  DECLARE_IID(IInterface, "{F1E2433F-1B51-46AD-BD88-6171F69FBB92}");
  virtual void Desactiver() = 0;
  virtual void Reactiver() = 0;
};

class TDesactivateurFenetres : public TObjetInterfacable, public IDesactivateurFenetres {
  INTERFACES_OBJET(TDesactivateurFenetres, TObjetInterfacable, IDesactivateurFenetres);

 public:
  TDesactivateurFenetres() : TObjetInterfacable(true) {}
  // Reactiver; never raises.
  ~TDesactivateurFenetres() override;

  // A second call first undoes the first, so no window is left disabled for good.
  void Desactiver() override;
  // Windows gone meanwhile are skipped.
  void Reactiver() override;

  const std::vector<HWND> &GetFenetres() const { return FFenetres; }

 private:
  std::vector<HWND> FFenetres;
  int FPositionActive = -1;
};

ComPtr<IDesactivateurFenetres> CreerDesactivateurFenetres();
