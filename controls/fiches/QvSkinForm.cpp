/*
 * Gives a form its skin holder, then passes that holder the skin data obtained from the service
 * registry. Both constructors make the holder first, because AppliquerSkinService uses it without
 * a test.
 */
#include "controls/fiches/QvSkinForm.h"

#include "controls/skin/QvSkinData.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"

TQvSkinForm::TQvSkinForm(TComponent *AOwner, int ASkin) : TQvForm(AOwner) {
  // The base constructor ran the base's InitialiserFiche only: the holder comes now, still
  // before any child control.
  InitialiserFiche();
  AppliquerSkinService(ASkin);
}

TQvSkinForm::TQvSkinForm(TComponent *AOwner, int ASkin, const QString &ATitre) : TQvForm(AOwner) {
  InitialiserFiche();
  // A form built in code is not streamed, so Loaded is called by hand, before the caption and the
  // skin.
  Loaded();
  SetCaption(ATitre);
  AppliquerSkinService(ASkin);
}

TQvSkinForm::~TQvSkinForm() {
  // reset empties the pointer before it deletes the holder, so SkinHolder() already returns
  // nullptr during the deletion.
  FQvSkinInformations.reset();
}

HRESULT TQvSkinForm::QueryInterface(const TGUID &iid, void **obj) {
  return QueryInterfaceTable<TQvSkinForm, IQvForm, ISkinnable>(this, iid, obj);
}

// Each call replaces the holder, and the new one starts without the old one's skin data.
void TQvSkinForm::InitialiserFiche() {
  TQvForm::InitialiserFiche();
  FQvSkinInformations = std::make_unique<TQvCustomSkinnable>(this);
  // The event is read when the data arrives, so a handler may be set after this.
  FQvSkinInformations->SetOnInitialiseSkinData([this](TQvSkinData *ASkinData) {
    if (OnPostInitSkinData) OnPostInitSkinData(ASkinData);
  });
}

namespace {
template <class I>
bool TryObtenirService(ComPtr<I> &AService) {
  // Cleared first, so that without a dictionary the caller gets nil and not an earlier service.
  AService = nullptr;
  if (!TSingletonDictionnaireExtensions::Existe()) return false;
  return TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryObtenir(AService);
}
}  // namespace

bool TQvSkinForm::TryObtenirGestionSkin(ComPtr<IGestionSkin> &AService) {
  return TryObtenirService(AService);
}

bool TQvSkinForm::TryObtenirMonsieurFiche(ComPtr<IMonsieurFiche> &AService) {
  return TryObtenirService(AService);
}

void TQvSkinForm::AppliquerSkinService(int ASkin) {
  ComPtr<IGestionSkin> service;
  if (TryObtenirGestionSkin(service))
    FQvSkinInformations->SetQvSkinData(service->GetSkinData(ASkin));
}
