// Standard controls of the toolkit stand-in: the label, the push button (Default, Cancel,
// ModalResult), the check box, and the accelerator rule ("&" marks a key, "&&" is a plain "&").
#pragma once
#include "platform/vcl/controles/Alignements.h"
#include "platform/vcl/controles/Controls.h"
#include "platform/vcl/graphique/DessinTexte.h"

// The stand-in's own message: a button's ModalResult goes to its form (WParam: the result),
// which the forms handle.
constexpr uint32_t CM_MODALRESULTBOUTON = CM_BASE + 201;

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrClose = 8;
constexpr TModalResult mrHelp = 9;
constexpr TModalResult mrTryAgain = 10;
constexpr TModalResult mrContinue = 11;
constexpr TModalResult mrAll = 12;
constexpr TModalResult mrNoToAll = 13;
constexpr TModalResult mrYesToAll = 14;

// Whether AChar is the key AText marks with "&" (case ignored).
bool IsAccel(QChar AChar, const QString &AText);

class TCustomLabel : public TGraphicControl {
 public:
  explicit TCustomLabel(TComponent *AOwner);
  // The control an accelerator of the caption focuses.
  TWinControl *GetFocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl *AValeur);
  bool GetShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool AValeur);
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool AValeur);
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment AValeur);
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool AValeur);

 protected:
  void Paint() override;
  void WndProc(TMessage &Message) override;
  void Notification(TComponent *AComponent, TOperation Operation) override;
  bool CanAutoSize(int &NewWidth, int &NewHeight) override;
  // The DrawText flags of the caption.
  UINT FormatTexte() const;

 private:
  TWinControl *FFocusControl = nullptr;
  bool FShowAccelChar = true;
  bool FTransparent = false;
  TAlignment FAlignment = taLeftJustify;
  bool FWordWrap = false;
};

class TLabel : public TCustomLabel {
 public:
  using TCustomLabel::TCustomLabel;
};

// What the push button, the check box and the radio button share: a tab stop, a click on the
// space bar's release and on the caption's accelerator.
class TButtonControl : public TCustomControl {
 public:
  explicit TButtonControl(TComponent *AOwner);

 protected:
  void WndProc(TMessage &Message) override;
  void KeyUp(Word &Key, TShiftState Shift) override;
  // The accelerator of the caption was typed: the focus comes here, then the click.
  virtual void Accelerateur();
  // What the control adds to DLGC_BUTTON in WM_GETDLGCODE.
  virtual LRESULT CodeDialogue() const { return 0; }
  // Fills the background, draws the caption right of a square box of the client height (13
  // pixels at most) vertically centred, and answers the box.
  TRect PeindreFondEtLibelle();
};

// A push button: a click (mouse, space, its accelerator, Enter when it is the default button,
// Escape when it is the cancel button) gives its ModalResult to its form, then OnClick.
class TButton : public TButtonControl {
 public:
  explicit TButton(TComponent *AOwner);
  bool GetDefault() const { return FDefault; }
  void SetDefault(bool AValeur);
  bool GetCancel() const { return FCancel; }
  void SetCancel(bool AValeur) { FCancel = AValeur; }
  TModalResult GetModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult AValeur) { FModalResult = AValeur; }
  void Click() override;

 protected:
  void Paint() override;
  void WndProc(TMessage &Message) override;
  void Accelerateur() override { Click(); }
  LRESULT CodeDialogue() const override;

 private:
  bool ActifAvecFocusSur(TWinControl *AFocalise) const;
  bool FDefault = false;
  bool FCancel = false;
  // The button Enter clicks: the default one while the focus is on no other button.
  bool FActive = false;
  TModalResult FModalResult = mrNone;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TButtonControl {
 public:
  explicit TCheckBox(TComponent *AOwner);
  bool GetChecked() const { return FState == cbChecked; }
  void SetChecked(bool AValeur) { SetState(AValeur ? cbChecked : cbUnchecked); }
  TCheckBoxState GetState() const { return FState; }
  void SetState(TCheckBoxState AValeur);
  bool GetAllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool AValeur) { FAllowGrayed = AValeur; }

 protected:
  void Click() override;
  void Paint() override;

 private:
  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
};
