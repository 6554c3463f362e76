// The skinned form, base of every dialog: the base form with a skin holder made before any
// child control, given the skin data of one skin number (1 unless told otherwise) by the skin
// service when one is registered. Main thread only.
#pragma once
#include <memory>

#include "controls/fiches/QvForm.h"
#include "controls/outils/I_MonsieurFiche.h"
#include "controls/skin/I_GestionSkin.h"
#include "controls/skin/QvSkinnable.h"

class TQvSkinForm : public TQvForm, public TSkinnableDelegue {
 public:
  // With the skin data of skin 1.
  explicit TQvSkinForm(TComponent *AOwner) : TQvSkinForm(AOwner, 1) {}
  // With the skin data of ASkin from the registered skin service; without service the form
  // stays without skin data.
  TQvSkinForm(TComponent *AOwner, int ASkin);
  // For forms built in code with a caption: loaded, captioned, then skinned.
  TQvSkinForm(TComponent *AOwner, int ASkin, const QString &ATitre);
  ~TQvSkinForm() override;

  HRESULT QueryInterface(const TGUID &iid, void **obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  TQvCustomSkinnable *GetQvSkinInformations() const { return FQvSkinInformations.get(); }
  // Sender: the skin data, once per assignment, after every skinned child holds it.
  TNotifyEvent OnPostInitSkinData;

  // The skin service registered in the service registry; false and nil when there is none.
  static bool TryObtenirGestionSkin(ComPtr<IGestionSkin> &AService);
  // The help-sheet service registered in the service registry; false and nil when there is none
  // (always, in this program).
  static bool TryObtenirMonsieurFiche(ComPtr<IMonsieurFiche> &AService);

 protected:
  void InitialiserFiche() override;
  TQvCustomSkinnable *SkinHolder() const override { return FQvSkinInformations.get(); }

 private:
  void AppliquerSkinService(int ASkin);

  std::unique_ptr<TQvCustomSkinnable> FQvSkinInformations;
};
