// The tool bar of the toolkit stand-in: buttons placed side by side (wrapping when asked), each
// drawn by the bar, which its owner may take over per button (custom drawing with the button's
// state: hot under the pointer, pressed, disabled); a bar can mirror a menu, one button per
// top-level item, a click on a button clicking its item.
#pragma once
#include <vector>

#include "platform/base/Set.h"
#include "platform/vcl/Controls.h"

// What the bar needs of a menu it mirrors and of its items; the menus of the forms give it
// through these, so that the bar needs nothing of them.
class TElementMenuBarre {
 public:
  virtual QString GetCaption() const = 0;
  virtual bool GetVisible() const = 0;
  virtual bool GetEnabled() const = 0;
  virtual void Click() = 0;

 protected:
  ~TElementMenuBarre() = default;
};

class TMenuBarre {
 public:
  virtual int GetCount() const = 0;
  virtual TElementMenuBarre *GetItem(int AIndex) = 0;

 protected:
  ~TMenuBarre() = default;
};

class TToolBar;

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TToolButton : public TGraphicControl {
  friend class TToolBar;

 public:
  explicit TToolButton(TComponent *AOwner);
  TToolBar *GetToolBar() const;
  TToolButtonStyle GetStyle() const { return FStyle; }
  void SetStyle(TToolButtonStyle AValeur);
  // A check button's state (with Grouped, one down in its group of neighbours).
  bool GetDown() const { return FDown; }
  void SetDown(bool AValeur);
  bool GetGrouped() const { return FGrouped; }
  void SetGrouped(bool AValeur) { FGrouped = AValeur; }
  // The mirrored menu item, nullptr when none: a click clicks it.
  TElementMenuBarre *GetMenuItem() const { return FMenuItem; }
  void SetMenuItem(TElementMenuBarre *AValeur);
  // Under the pointer now, and pressed (the pointer's button down on it).
  bool EstChaud() const { return FChaud; }
  bool EstEnfonce() const { return FEnfonce; }
  int GetIndex() const;

 protected:
  void Paint() override;
  void WndProc(TMessage &Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Click() override;

 private:
  TToolButtonStyle FStyle = tbsButton;
  bool FDown = false;
  bool FGrouped = false;
  bool FChaud = false;
  bool FEnfonce = false;
  TElementMenuBarre *FMenuItem = nullptr;
};

enum TCustomDrawStateFlag {
  cdsSelected,
  cdsGrayed,
  cdsDisabled,
  cdsChecked,
  cdsFocused,
  cdsDefault,
  cdsHot,
  cdsMarked,
  cdsIndeterminate,
  cdsShowKeyboardCues,
  cdsNearHot,
  cdsOtherSideHot,
  cdsDropHilited
};
DECLARER_BORNES_ENUM(TCustomDrawStateFlag, cdsSelected, cdsDropHilited);
using TCustomDrawState = TSet<TCustomDrawStateFlag>;

using TTBCustomDrawEvent =
    std::function<void(TToolBar *Sender, const TRect &ARect, bool &DefaultDraw)>;
using TTBCustomDrawBtnEvent = std::function<void(TToolBar *Sender, TToolButton *Button,
                                                 TCustomDrawState State, bool &DefaultDraw)>;

class TToolBar : public TCustomControl {
  friend class TToolButton;

 public:
  explicit TToolBar(TComponent *AOwner);
  ~TToolBar() override;
  int GetButtonCount() const { return static_cast<int>(FBoutons.size()); }
  TToolButton *GetButtons(int AIndex) const;
  int GetButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int AValeur);
  int GetButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(int AValeur);
  // With captions, a button is as wide as its caption plus 16 (at least ButtonWidth).
  bool GetShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool AValeur);
  // Buttons that do not fit go to the next row.
  bool GetWrapable() const { return FWrapable; }
  void SetWrapable(bool AValeur);
  bool GetFlat() const { return FFlat; }
  void SetFlat(bool AValeur);
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool AValeur);
  // Replaces the buttons by one per visible top-level item of AMenu (nullptr: none).
  TMenuBarre *GetMenu() const { return FMenu; }
  void SetMenu(TMenuBarre *AMenu);
  // The items' captions, visibility and enabled state taken again, and the bar laid out.
  void ActualiserMenu();
  // The buttons placed again (AutoSize: the bar's height follows).
  void ArrangerBoutons();
  TTBCustomDrawEvent OnCustomDraw;
  TTBCustomDrawBtnEvent OnCustomDrawButton;

 protected:
  // Before the bar's own drawing of its background; false: nothing else is drawn.
  virtual bool CustomDraw(const TRect &ARect);
  // Before the default drawing of a button (on the bar's canvas, at the button's bounds);
  // false: the owner drew it.
  virtual bool CustomDrawButton(TToolButton *Button, TCustomDrawState State);
  void Paint() override;
  void WndProc(TMessage &Message) override;
  void AlignControls(TControl *AControl, TRect &Rect) override;
  bool CanAutoSize(int &NewWidth, int &NewHeight) override;
  bool SuitSesEnfants() const override { return true; }
  // The width of a button as laid out.
  int LargeurBouton(TToolButton *AButton) const;

 private:
  void DessinerBouton(TToolButton *AButton, TCanvas &ACanvas);
  std::vector<TToolButton *> FBoutons;
  std::vector<TToolButton *> FBoutonsMenu;
  TMenuBarre *FMenu = nullptr;
  int FButtonWidth = 23;
  int FButtonHeight = 22;
  bool FShowCaptions = false;
  bool FWrapable = true;
  bool FFlat = true;
  bool FTransparent = false;
  // The layout is in progress: the buttons' moves ask nothing.
  bool FArrangement = false;
};
