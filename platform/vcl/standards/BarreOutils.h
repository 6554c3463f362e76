// The tool bar of the toolkit stand-in: buttons placed side by side (wrapping when asked), each
// drawn by the bar, which its owner may take over per button (custom drawing with the button's
// state: hot under the pointer, pressed, disabled); a bar can mirror a form's main menu, one
// button per top-level item, following the menu's changes, a click on a button clicking its item
// or dropping its sub-items down below it.
#pragma once
#include <vector>

#include "platform/base/Set.h"
#include "platform/vcl/controles/Controls.h"

class TMainMenu;
class TMenuItem;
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
  // The mirrored menu item, nullptr when none (or once it is freed): the button takes its
  // caption, visibility and enabled state; a click clicks it, or drops its sub-items down below
  // the button.
  TMenuItem *GetMenuItem() const { return FMenuItem; }
  void SetMenuItem(TMenuItem *AValeur);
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
  void Notification(TComponent *AComponent, TOperation Operation) override;

 private:
  // The click; from the menu key (the bar's), the menu it drops down has its first item lit.
  void Cliquer(bool AParClavier);

  TToolButtonStyle FStyle = tbsButton;
  bool FDown = false;
  bool FGrouped = false;
  bool FChaud = false;
  bool FEnfonce = false;
  TMenuItem *FMenuItem = nullptr;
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
  // Replaces the buttons by one per top-level item of AMenu (nullptr: none), shown while the
  // item is visible; from then on the buttons follow the menu's changes until it is freed.
  TMainMenu *GetMenu() const { return FMenu; }
  void SetMenu(TMainMenu *AMenu);
  // The buttons placed again (AutoSize: the bar's height follows).
  void ArrangerBoutons();
  // The buttons' size follows the bar's DPI.
  void ChangeScale(int M, int D) override;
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
  void Notification(TComponent *AComponent, TOperation Operation) override;
  // The width of a button as laid out.
  int LargeurBouton(TToolButton *AButton) const;

 private:
  void DessinerBouton(TToolButton *AButton, TCanvas &ACanvas);
  // One button per top-level item of the menu, the existing ones kept in order (a button
  // clicked now may be the one whose item changed the menu).
  void ReconstruireMenu();
  // The items' captions, visibility and enabled state taken again, and the bar laid out.
  void ActualiserMenu();
  void QuitterMenu();
  std::vector<TToolButton *> FBoutons;
  std::vector<TToolButton *> FBoutonsMenu;
  TMainMenu *FMenu = nullptr;
  int FJetonMenu = 0;
  int FButtonWidth = 23;
  int FButtonHeight = 22;
  bool FShowCaptions = false;
  bool FWrapable = true;
  bool FFlat = true;
  bool FTransparent = false;
  // The layout is in progress: the buttons' moves ask nothing.
  bool FArrangement = false;
};
