// The skin through the control tree: the interface a skinned control exposes (ISkinnable), the
// skin holder each skinned control owns (TQvCustomSkinnable) and the routines that find skin data
// up the parent chain and push it down to the children (TOutilSkinnable). Skin data flows down
// through plain containers; a skinned control that gets a parent later takes the data of its
// nearest initialised skinned ancestor. Main thread only.
#pragma once
#include <functional>
#include <utility>

#include "platform/base/Interface.h"

class TControl;
class TQvSkinData;

using TEventInitSkinData = std::function<void(TQvSkinData *AQvSkinData)>;

// What a skinned control exposes; each one delegates to its skin holder. Controls are not
// counted: their life follows their owner.
struct ISkinnable : IInterface {
  DECLARE_IID(IInterface, "{ADFAF31E-B697-40A4-917B-A68180A263C9}");
  virtual TQvSkinData *GetQvSkinData() = 0;
  virtual void SetQvSkinData(TQvSkinData *ASkinData) = 0;
  virtual bool IsInitialized() = 0;
  virtual TEventInitSkinData GetOnInitialiseSkinData() = 0;
  virtual void SetOnInitialiseSkinData(TEventInitSkinData AEvent) = 0;
  virtual bool GetUseSkinFont() = 0;
  virtual void SetUseSkinFont(bool AValeur) = 0;
  virtual void ResetSkinData(bool ATraiteControleFils) = 0;
};

// The skinnable side of a control, nullptr for a plain one.
ISkinnable *SkinnableDe(TControl *AControl);

class TQvCustomSkinnable {
 public:
  // No skin data, no callback, the skin font taken.
  explicit TQvCustomSkinnable(TControl *AControl) : FControl(AControl) {}

  TQvSkinData *GetQvSkinData() const { return FQvSkinData; }
  // The same data again does nothing. Otherwise the data is stored and pushed into the
  // control's subtree, then the callback runs when the data is not nil.
  void SetQvSkinData(TQvSkinData *ASkinData);
  // Whether skin data is held (false for no holder: see EstInitialise).
  bool IsInitialized() const { return FQvSkinData != nullptr; }
  // Takes the skin data of the nearest initialised skinned ancestor; false when none has any.
  bool Init();
  void InitSiNecessaire() {
    if (!IsInitialized()) Init();
  }
  // True: SetQvSkinData(nil), the subtree cleared too, no callback. False: only this field.
  void ResetSkinData(bool ATraiteControleFils);

  const TEventInitSkinData &GetOnInitialiseSkinData() const { return FOnInitialiseSkinData; }
  void SetOnInitialiseSkinData(TEventInitSkinData AEvent) {
    FOnInitialiseSkinData = std::move(AEvent);
  }
  bool GetUseSkinFont() const { return FUseSkinFont; }
  void SetUseSkinFont(bool AValeur) { FUseSkinFont = AValeur; }
  TControl *GetControl() const { return FControl; }

  // A holder's initialised state, false for none.
  static bool EstInitialise(const TQvCustomSkinnable *AHolder) {
    return AHolder && AHolder->IsInitialized();
  }

 private:
  TQvSkinData *FQvSkinData = nullptr;  // not owned
  TEventInitSkinData FOnInitialiseSkinData;
  bool FUseSkinFont = true;
  TControl *FControl;
};

class TOutilSkinnable {
 public:
  // From AControl's parent upward: the first skinned ancestor that is initialised gives its
  // data. False when none does.
  static bool ChercherSkinData(TControl *AControl, TQvSkinData *&ASkinData);
  // Every child of a windowed AControl, in order: a skinned one that is not being freed takes
  // the data through its own SetQvSkinData (which goes on into its subtree); any other child is
  // crossed.
  static void TransmettreSkinData(TControl *AControl, TQvSkinData *ASkinData);
};

// A control given a parent at run time (not loading, reading, designing nor being freed) takes
// the skin of its nearest initialised skinned ancestor when it has none; nothing for no holder.
void InitSkinAuParentage(TControl *AControl, TQvCustomSkinnable *AHolder);

// ISkinnable delegated to a skin holder, for the skinned controls. The holder may be missing
// (being built or freed): the calls then do nothing and IsInitialized answers false.
class TSkinnableDelegue : public ISkinnable {
 public:
  HRESULT QueryInterface(const TGUID &iid, void **obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  TQvSkinData *GetQvSkinData() override;
  void SetQvSkinData(TQvSkinData *ASkinData) override;
  bool IsInitialized() override { return TQvCustomSkinnable::EstInitialise(SkinHolder()); }
  TEventInitSkinData GetOnInitialiseSkinData() override;
  void SetOnInitialiseSkinData(TEventInitSkinData AEvent) override;
  bool GetUseSkinFont() override;
  void SetUseSkinFont(bool AValeur) override;
  void ResetSkinData(bool ATraiteControleFils) override;

 protected:
  ~TSkinnableDelegue() = default;
  virtual TQvCustomSkinnable *SkinHolder() const = 0;
};
