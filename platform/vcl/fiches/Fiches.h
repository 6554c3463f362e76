// Forms of the toolkit stand-in: top-level windows (TForm) shown, hidden, closed (CloseQuery,
// OnClose and its actions), released after the current message, shown modally with the
// application's loop turning until a modal result is set; their border, style, state and
// placement; frames (TFrame), and the forms of the screen in z-order with the active one.
//
// Z-order and activation: a form moves to the front of Screen's list when it is activated, by
// Show (or ShowModal) here or by the desktop (Qt's window activation); Screen.ActiveForm is the
// form activated last that is still shown. Hiding or freeing the active form activates the next
// shown form of the list.
#pragma once
#include <functional>
#include <memory>

#include "platform/vcl/controles/Defilement.h"
#include "platform/vcl/controles/StdCtrls.h"

class TMainMenu;

// The stand-in's own: a released form is freed when this message reaches it.
constexpr uint32_t CM_RELEASE = CM_BASE + 33;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TComponent *Sender, TCloseAction &Action)>;
using TCloseQueryEvent = std::function<void(TComponent *Sender, bool &CanClose)>;

// TFormBorderStyle: with the controls (Controls.h).
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
DECLARER_BORNES_ENUM(TBorderIcon, biSystemMenu, biHelp);
using TBorderIcons = TSet<TBorderIcon>;
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum TDefaultMonitor { dmDesktop, dmPrimary, dmMainForm, dmActiveForm };
enum TFormStateFlag { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
DECLARER_BORNES_ENUM(TFormStateFlag, fsCreating, fsActivated);
using TFormState = TSet<TFormStateFlag>;

class TCustomForm : public TScrollingWinControl {
 public:
  explicit TCustomForm(TComponent *AOwner);
  ~TCustomForm() override;

  // Shows the form and brings it to the front, activated.
  void Show();
  // Shows the form (or brings it to the front when shown) without activating it: the active
  // window keeps the focus and the keys typed in it (a window of information beside a field).
  void ShowSansActiver();
  void Hide() { SetVisible(false); }
  // VisibleChanging first (Visible cannot change from OnShow or OnHide).
  void SetVisible(bool AValeur);
  // Modal showing: the other windows disabled, the application's loop turned until ModalResult
  // is set (then the close is asked: CloseQuery, OnClose) or the application terminates
  // (mrCancel); the windows enabled again, the form hidden, the previously active form active
  // again. Raises EInvalidOperation for a form already shown or disabled. Turns the main loop.
  virtual TModalResult ShowModal();
  // Asks to close: a modal form gets mrCancel; otherwise CloseQuery, then OnClose with caHide
  // (the main form's close terminates the application).
  void Close();
  // Frees the form once the message being handled returns.
  void Release();
  // OnCloseQuery; false keeps the form open.
  virtual bool CloseQuery();

  TModalResult GetModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult AValeur) { FModalResult = AValeur; }
  TFormState GetFormState() const { return FFormState; }

  TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle AValeur);
  TBorderIcons GetBorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons AValeur);
  int GetBorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int AValeur);
  TFormStyle GetFormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle AValeur);
  TWindowState GetWindowState() const { return FWindowState; }
  void SetWindowState(TWindowState AValeur);
  TPosition GetPosition() const { return FPosition; }
  void SetPosition(TPosition AValeur) { FPosition = AValeur; }
  TDefaultMonitor GetDefaultMonitor() const { return FDefaultMonitor; }
  void SetDefaultMonitor(TDefaultMonitor AValeur) { FDefaultMonitor = AValeur; }
  // The form this one stays above (the desktop's transient parent): the form is then a dialog
  // window of its owner's for the window manager, as an owned window is.
  TCustomForm *GetPopupParent() const { return FPopupParent; }
  void SetPopupParent(TCustomForm *AValeur);
  // The form's OnKeyDown, OnKeyUp and OnKeyPress hear the keys before the focused control.
  bool GetKeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool AValeur) { FKeyPreview = AValeur; }
  // The focused control; set while hidden, it takes the focus when the form shows.
  TWinControl *GetActiveControl() const;
  void SetActiveControl(TWinControl *AValeur);
  // Whether the form is the active window.
  bool GetActive() const { return FActive; }
  TMainMenu *GetMenu() const { return FMenu; }
  void SetMenu(TMainMenu *AValeur);
  // The monitor the form shows on.
  TMonitor GetMonitor() const;
  // The DPI the form's sizes are written at. Sizes in code are at 96 DPI here and follow the
  // monitor's DPI from there, so the value is only kept.
  int GetPixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int AValeur) { FPixelsPerInch = AValeur; }

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  // The form is whole (CreateForm calls it): OnCreate.
  virtual void DoCreate();

 protected:
  void WndProc(TMessage &Message) override;
  void VisibiliteChangee() override;
  void Notification(TComponent *AComponent, TOperation Operation) override;
  TRect GetInsetsNonClients() const override;
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction &Action);
  virtual void Activate();
  virtual void Deactivate();
  // Visible is about to change: a modal form cannot be hidden or shown from outside its loop.
  virtual void VisibleChanging();
  bool ApercuClavier() const override { return FKeyPreview; }
  // A single or dialog border is not resizable (the system gives it no sizing frame), nor
  // maximisable without a maximise box.
  bool TailleFixeFenetre() const override;

 private:
  friend class TFiltreFiche;
  friend void ActiverFiche(TCustomForm *AForm);
  void AppliquerDrapeaux();
  void Placer();
  void CloseModal();
  void EtatDepuisQt();
  void SetActive(bool AValeur);

  TModalResult FModalResult = mrNone;
  TFormState FFormState;
  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  int FBorderWidth = 0;
  TFormStyle FFormStyle = fsNormal;
  TWindowState FWindowState = wsNormal;
  TPosition FPosition = poDesigned;
  TDefaultMonitor FDefaultMonitor = dmActiveForm;
  TCustomForm *FPopupParent = nullptr;
  bool FKeyPreview = false;
  TWinControl *FActiveControlDemande = nullptr;
  bool FActive = false;
  bool FPlacee = false;
  TMainMenu *FMenu = nullptr;
  int FPixelsPerInch = 96;
  std::unique_ptr<QObject> FFiltre;
  // Shared with a modal loop in progress, which learns this way that the form was freed.
  std::shared_ptr<bool> FVivante = std::make_shared<bool>(true);
};

class TForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
};

// A frame: a reusable group of controls placed on a form like a panel.
class TCustomFrame : public TScrollingWinControl {
 public:
  explicit TCustomFrame(TComponent *AOwner);
};

class TFrame : public TCustomFrame {
 public:
  using TCustomFrame::TCustomFrame;
};

// The form of a control (the top-level form holding it), nullptr when none.
TCustomForm *GetParentCustomForm(TControl *AControl);
