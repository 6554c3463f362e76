// Controls of the toolkit stand-in: the control tree (TControl, TWinControl, TCustomControl,
// TGraphicControl), their messages, bounds and coordinates, visibility, enabled state, z-order,
// alignment, painting, mouse and keyboard input and focus.
//
// Each windowed control is a QWidget made at construction and a message window: PostMessage,
// SendMessage and SetTimer on its Handle reach its WindowProc. "Allocating the handle" is only a
// notification (CreateWnd) here: the widget, its children and its state exist all along, and
// RecreateWnd keeps them. Graphic controls have no widget: their parent paints them after itself
// and routes their mouse messages to them.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "platform/base/Set.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/classes/Classes.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/graphique/Geometrie.h"
#include "platform/vcl/graphique/Polices.h"

class QWidget;
class QImage;
class QPaintEvent;
class QPainter;
class QRegion;
class QRect;
class TControl;
class TWinControl;
class TWidgetControle;
class TSurfaceFenetre;
class TControlCanvas;
class TPopupMenu;
class TBasicAction;
class TBasicActionLink;

// The control messages.
constexpr uint32_t CM_BASE = 0xB000;
constexpr uint32_t CM_ACTIVATE = CM_BASE + 0;
constexpr uint32_t CM_DEACTIVATE = CM_BASE + 1;
constexpr uint32_t CM_GOTFOCUS = CM_BASE + 2;
constexpr uint32_t CM_LOSTFOCUS = CM_BASE + 3;
constexpr uint32_t CM_CANCELMODE = CM_BASE + 4;
constexpr uint32_t CM_DIALOGKEY = CM_BASE + 5;
constexpr uint32_t CM_DIALOGCHAR = CM_BASE + 6;
constexpr uint32_t CM_FOCUSCHANGED = CM_BASE + 7;
constexpr uint32_t CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr uint32_t CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr uint32_t CM_HITTEST = CM_BASE + 10;
constexpr uint32_t CM_VISIBLECHANGED = CM_BASE + 11;
constexpr uint32_t CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr uint32_t CM_COLORCHANGED = CM_BASE + 13;
constexpr uint32_t CM_FONTCHANGED = CM_BASE + 14;
constexpr uint32_t CM_CURSORCHANGED = CM_BASE + 15;
constexpr uint32_t CM_TEXTCHANGED = CM_BASE + 18;
constexpr uint32_t CM_MOUSEENTER = CM_BASE + 19;
constexpr uint32_t CM_MOUSELEAVE = CM_BASE + 20;
constexpr uint32_t CM_BUTTONPRESSED = CM_BASE + 24;
constexpr uint32_t CM_SHOWINGCHANGED = CM_BASE + 25;
constexpr uint32_t CM_ENTER = CM_BASE + 26;
constexpr uint32_t CM_EXIT = CM_BASE + 27;
constexpr uint32_t CM_WANTSPECIALKEY = CM_BASE + 30;
constexpr uint32_t CM_SHOWHINTCHANGED = CM_BASE + 34;
constexpr uint32_t CM_SYSCOLORCHANGE = CM_BASE + 36;
constexpr uint32_t CM_TABSTOPCHANGED = CM_BASE + 40;
constexpr uint32_t CM_CONTROLLISTCHANGE = CM_BASE + 44;
constexpr uint32_t CM_CHILDKEY = CM_BASE + 46;
constexpr uint32_t CM_DRAG = CM_BASE + 47;
constexpr uint32_t CM_HINTSHOW = CM_BASE + 48;
constexpr uint32_t CM_RECREATEWND = CM_BASE + 51;
constexpr uint32_t CM_INVALIDATE = CM_BASE + 52;
constexpr uint32_t CM_CONTROLCHANGE = CM_BASE + 54;
constexpr uint32_t CM_CHANGED = CM_BASE + 55;
constexpr uint32_t CM_PARENTBIDIMODECHANGED = CM_BASE + 58;
constexpr uint32_t CM_MOUSEWHEEL = CM_BASE + 67;
constexpr uint32_t CM_PARENTVISIBLECHANGED = CM_BASE + 71;
// The stand-in's own: a window surface was drawn on from outside a paint; show it.
constexpr uint32_t CM_SURFACEMODIFIEE = CM_BASE + 200;
// The stand-in's own: the menu key (F10) reached a form without a menu bar; a control that shows
// a menu (a tool bar mirroring one) opens its first one and answers 1.
constexpr uint32_t CM_MENUCLAVIER = CM_BASE + 202;
// Control notifications: a key down reaches the focused control first as CN_KEYDOWN, whose
// default handling is the dialog-key processing (result 1: the key was taken there and goes no
// further); a control that answers it itself decides what its dialog keys do.
constexpr uint32_t CN_BASE = 0xBC00;
constexpr uint32_t CN_KEYDOWN = CN_BASE + WM_KEYDOWN;

// Answers of WM_NCHITTEST.
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTBORDER = 18;
constexpr LRESULT HTOBJECT = 19;

// Answers of WM_GETDLGCODE.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// The parts of a control that an active style paints (kept for the system's code: each control
// here paints itself whole, with the style's palette).
enum TStyleElement { seFont, seClient, seBorder };
DECLARER_BORNES_ENUM(TStyleElement, seFont, seBorder);
using TStyleElements = TSet<TStyleElement>;

// MousePos in client coordinates, (-1, -1) when asked from the keyboard.
using TContextPopupEvent = std::function<void(TComponent *Sender, TPoint MousePos, bool &Handled)>;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

// The borders of windows; controls take the first two (TBorderStyle).
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;

enum TAnchorKind { akLeft, akTop, akRight, akBottom };
DECLARER_BORNES_ENUM(TAnchorKind, akLeft, akBottom);
using TAnchors = TSet<TAnchorKind>;

enum TControlStyleFlag {
  csAcceptsControls,
  csCaptureMouse,
  csDesignInteractive,
  csClickEvents,
  csFramed,
  csSetCaption,
  csOpaque,
  csDoubleClicks,
  csFixedWidth,
  csFixedHeight,
  csNoDesignVisible,
  csReplicatable,
  csNoStdEvents,
  csDisplayDragImage,
  csReflector,
  csActionClient,
  csMenuEvents,
  csNeedsBorderPaint,
  csParentBackground,
  csPannable,
  csAlignWithMargins,
  csGestures,
  csPaintBlackOpaqueOnGlass,
  csOverrideStylePaint
};
DECLARER_BORNES_ENUM(TControlStyleFlag, csAcceptsControls, csOverrideStylePaint);
using TControlStyle = TSet<TControlStyleFlag>;

enum TControlStateFlag {
  csLButtonDown,
  csClicked,
  csPalette,
  csReadingState,
  csAlignmentNeeded,
  csFocusing,
  csCreating,
  csPaintCopy,
  csCustomPaint,
  csDestroyingHandle,
  csDocking,
  csDesignerHide,
  csPanning,
  csRecreating,
  csAligning,
  csGlassPaint,
  csPrintClient
};
DECLARER_BORNES_ENUM(TControlStateFlag, csLButtonDown, csPrintClient);
using TControlState = TSet<TControlStateFlag>;

using TMouseEvent =
    std::function<void(TComponent *Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TComponent *Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent = std::function<void(TComponent *Sender, TShiftState Shift, int WheelDelta,
                                            TPoint MousePos, bool &Handled)>;
using TKeyEvent = std::function<void(TComponent *Sender, Word &Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TComponent *Sender, QChar &Key)>;
using TCanResizeEvent =
    std::function<void(TComponent *Sender, int &NewWidth, int &NewHeight, bool &Resize)>;
// alCustom: the order of two controls (C1 before C2) and the bounds of one, asked of the parent.
using TAlignInsertBeforeEvent = std::function<bool(TComponent *Sender, TControl *C1, TControl *C2)>;
using TAlignPositionEvent =
    std::function<void(TComponent *Sender, TControl *Control, int &NewLeft, int &NewTop,
                       int &NewWidth, int &NewHeight, TRect &AlignRect)>;
using TConstrainedResizeEvent = std::function<void(TComponent *Sender, int &MinWidth,
                                                   int &MinHeight, int &MaxWidth, int &MaxHeight)>;

// In-process drag and drop between controls.
enum TDragMode { dmManual, dmAutomatic };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
constexpr int crDefault = 0;
constexpr int crDrag = -12;
constexpr int crNoDrop = -13;

class TControl;

class TDragImageList;

// What is being dragged: by default the source control itself.
class TDragObject {
 public:
  virtual ~TDragObject() = default;
  // The cursor while the pointer is at (X, Y) of the target (of the screen without one): the
  // source's drag cursor when the target accepts, crNoDrop otherwise.
  virtual int GetDragCursor(bool Accepted, int X, int Y);
  // The image shown under the pointer during the drag; nil: none.
  virtual TDragImageList *GetDragImages() { return nullptr; }
  TControl *GetControl() const { return FControl; }
  void SetControl(TControl *AValeur) { FControl = AValeur; }
  // The pointer in screen coordinates, the control under it and whether it accepts.
  TPoint DragPos;
  TControl *DragTarget = nullptr;
  bool Accepte = false;
  bool Dropped = false;
  // The drag image's hot spot, relative to the pointer (the image itself is the source's).
  TPoint HotSpot;
  // Set while the drag is being cancelled (Escape), before the target hears it leave.
  bool Cancelling = false;

 private:
  TControl *FControl = nullptr;
};

// A drag of a control made by the program: the base of the drag objects that carry their own
// image and cursors.
class TDragControlObject : public TDragObject {
 public:
  explicit TDragControlObject(TControl *AControl) { SetControl(AControl); }
  // Show the drag image over every control, not only over those that ask for it.
  bool AlwaysShowDragImages = false;
};

using TDragOverEvent = std::function<void(TComponent *Sender, TComponent *Source, int X, int Y,
                                          TDragState State, bool &Accept)>;
using TDragDropEvent = std::function<void(TComponent *Sender, TComponent *Source, int X, int Y)>;
using TEndDragEvent = std::function<void(TComponent *Sender, TComponent *Target, int X, int Y)>;
using TStartDragEvent = std::function<void(TComponent *Sender, TDragObject *&DragObject)>;

// Four distances around a control (Margins, outside it when aligned with margins) or inside a
// container (Padding); a change realigns the parent or the container.
class TMargins {
 public:
  explicit TMargins(int ADefaut)
      : FLeft(ADefaut), FTop(ADefaut), FRight(ADefaut), FBottom(ADefaut) {}
  int GetLeft() const { return FLeft; }
  int GetTop() const { return FTop; }
  int GetRight() const { return FRight; }
  int GetBottom() const { return FBottom; }
  void SetLeft(int AValeur) { Changer(FLeft, AValeur); }
  void SetTop(int AValeur) { Changer(FTop, AValeur); }
  void SetRight(int AValeur) { Changer(FRight, AValeur); }
  void SetBottom(int AValeur) { Changer(FBottom, AValeur); }
  void SetBounds(int ALeft, int ATop, int ARight, int ABottom);
  std::function<void()> OnChange;

 private:
  void Changer(int &AChamp, int AValeur);
  int FLeft, FTop, FRight, FBottom;
};

// Minimum and maximum sizes; 0 means no limit.
class TSizeConstraints {
 public:
  int GetMinWidth() const { return FMinWidth; }
  int GetMinHeight() const { return FMinHeight; }
  int GetMaxWidth() const { return FMaxWidth; }
  int GetMaxHeight() const { return FMaxHeight; }
  void SetMinWidth(int AValeur);
  void SetMinHeight(int AValeur);
  void SetMaxWidth(int AValeur);
  void SetMaxHeight(int AValeur);
  std::function<void()> OnChange;

 private:
  void Regler(int &ABorne, int AValeur, int &AMin, int &AMax, bool ABorneMin);
  void Changer();
  int FMinWidth = 0, FMinHeight = 0, FMaxWidth = 0, FMaxHeight = 0;
};

void TerminerGlisser(bool ADeposer);

class TControl : public TComponent {
  friend class TWinControl;
  friend void TerminerGlisser(bool ADeposer);
  friend class TWidgetControle;

 public:
  explicit TControl(TComponent *AOwner);
  ~TControl() override;

  // The message entry: WindowProc is WndProc unless replaced (a subclassing hook).
  TWndMethod WindowProc;
  LRESULT Perform(uint32_t Msg, WPARAM WParam = 0, LPARAM LParam = 0);

  TWinControl *GetParent() const { return FParent; }
  virtual void SetParent(TWinControl *AParent);

  int GetLeft() const { return FLeft; }
  int GetTop() const { return FTop; }
  int GetWidth() const { return FWidth; }
  int GetHeight() const { return FHeight; }
  void SetLeft(int AValeur) { SetBounds(AValeur, FTop, FWidth, FHeight); }
  void SetTop(int AValeur) { SetBounds(FLeft, AValeur, FWidth, FHeight); }
  void SetWidth(int AValeur) { SetBounds(FLeft, FTop, AValeur, FHeight); }
  void SetHeight(int AValeur) { SetBounds(FLeft, FTop, FWidth, AValeur); }
  TRect GetBoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect &R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  // Bounds in the parent's client coordinates, through the resize checks (CanResize,
  // constraints, AutoSize); the parent realigns its controls afterwards.
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

  // The client area in the control's client coordinates (so at the origin).
  virtual TRect GetClientRect() const;
  int GetClientWidth() const { return GetClientRect().Width(); }
  int GetClientHeight() const { return GetClientRect().Height(); }
  void SetClientWidth(int AValeur);
  void SetClientHeight(int AValeur);
  // The screen position of the client origin.
  virtual TPoint GetClientOrigin() const;
  TPoint ClientToScreen(const TPoint &P) const;
  TPoint ScreenToClient(const TPoint &P) const;
  // From this control's client coordinates to AParent's (the direct parent when nil).
  TPoint ClientToParent(const TPoint &P, TWinControl *AParent = nullptr) const;
  TPoint ParentToClient(const TPoint &P, TWinControl *AParent = nullptr) const;

  bool GetVisible() const { return FVisible; }
  void SetVisible(bool AValeur);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible, and so are its parents up to a top-level window that is shown.
  virtual bool GetShowing() const;
  bool GetEnabled() const { return FEnabled; }
  // Containers that pass their state to their children override it.
  virtual void SetEnabled(bool AValeur);
  // Enabled, and so are its parents.
  bool IsEnabledAvecParents() const;

  TAlign GetAlign() const { return FAlign; }
  void SetAlign(TAlign AValeur);
  TAnchors GetAnchors() const { return FAnchors; }
  void SetAnchors(TAnchors AValeur);
  bool GetAlignWithMargins() const { return FAlignWithMargins; }
  void SetAlignWithMargins(bool AValeur);
  TMargins &GetMargins() { return FMargins; }
  TSizeConstraints &GetConstraints() { return FConstraints; }
  bool GetAutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool AValeur);

  TControlStyle GetControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle AValeur) { FControlStyle = AValeur; }
  TControlState GetControlState() const { return FControlState; }
  void SetControlState(TControlState AValeur) { FControlState = AValeur; }

  const QString &GetText() const { return FText; }
  void SetText(const QString &AValeur);
  const QString &GetCaption() const { return FText; }
  void SetCaption(const QString &AValeur) { SetText(AValeur); }
  const QString &GetHint() const { return FHint; }
  void SetHint(const QString &AValeur) { FHint = AValeur; }
  bool GetShowHint() const { return FShowHint; }
  void SetShowHint(bool AValeur) { FShowHint = AValeur; }
  int GetCursor() const { return FCursor; }
  void SetCursor(int AValeur);

  // Colour and font: a control takes its parent's while ParentColor / ParentFont hold; setting
  // its own clears the flag, and a change reaches the children that follow it.
  TColor GetColor() const { return FColor; }
  void SetColor(TColor AValeur);
  bool GetParentColor() const { return FParentColor; }
  void SetParentColor(bool AValeur);
  TFont *GetFont() { return &FFont; }
  void SetFont(const TFont &AValeur) { FFont.Assign(AValeur); }
  bool GetParentFont() const { return FParentFont; }
  void SetParentFont(bool AValeur);

  // Z-order among the parent's controls of the same kind (windowed controls stay above the
  // graphic ones).
  void BringToFront();
  void SendToBack();

  virtual void Invalidate();
  // Invalidates and paints at once.
  virtual void Repaint();
  // Paints what is invalid now.
  virtual void Update();
  void Refresh() { Repaint(); }

  virtual bool HasParent() const { return FParent != nullptr; }
  // The DPI its sizes are at: 96 when made, then what ChangeScale brought it to (a window when
  // shown on a monitor, a control when put into a parent at another DPI).
  int GetCurrentPPI() const;
  // Scales bounds, font, margins and constraints by M / D (a move to another DPI); the
  // children follow.
  virtual void ChangeScale(int M, int D);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnResize;
  TCanResizeEvent OnCanResize;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TEndDragEvent OnEndDrag;
  TStartDragEvent OnStartDrag;

  // Drag and drop. BeginDrag starts a drag of this control now (Immediate) or once the pointer,
  // button down, has moved Threshold pixels (5 when negative); the pointer's moves then go to
  // the control under it (DragOver), the release drops there when it accepted (DragDrop), and
  // the source hears EndDrag with the target (nullptr when cancelled: Escape, or no taker).
  void BeginDrag(bool Immediate, int Threshold = -1);
  void EndDrag(bool Drop);
  bool Dragging() const;
  TDragMode GetDragMode() const { return FDragMode; }
  void SetDragMode(TDragMode AValeur) { FDragMode = AValeur; }
  int GetDragCursor() const { return FDragCursor; }
  void SetDragCursor(int AValeur) { FDragCursor = AValeur; }
  virtual void DragOver(TControl *Source, int X, int Y, TDragState State, bool &Accept);
  virtual void DragDrop(TControl *Source, int X, int Y);
  TConstrainedResizeEvent OnConstrainedResize;

  // The menu WM_CONTEXTMENU shows when OnContextPopup did not handle it
  // (platform/vcl/fiches/Menus.h).
  TPopupMenu *GetPopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu *AValeur);
  TContextPopupEvent OnContextPopup;
  // The linked action (platform/vcl/fiches/ActnList.h): its caption, enabled state, hint and
  // visibility reach the control, and a click without OnClick executes it.
  TBasicAction *GetAction() const;
  void SetAction(TBasicAction *AValeur);
  TBasicActionLink *GetActionLink() const { return FActionLink.get(); }
  TStyleElements GetStyleElements() const { return FStyleElements; }
  void SetStyleElements(TStyleElements AValeur);

 protected:
  // WM_CONTEXTMENU: OnContextPopup, then the popup menu, else the parent's turn.
  virtual void DoContextPopup(const TPoint &MousePos, bool &Handled);
  void WMContextMenu(TMessage &Message);
  // The linked action changed (or was just linked): its properties go to the control.
  virtual void ActionChange(TBasicAction *Sender, bool CheckDefaults);
  friend class TControlActionLink;
  void Notification(TComponent *AComponent, TOperation Operation) override;
  // The message handling of the control; overrides handle what they want and call the
  // inherited one for the rest.
  virtual void WndProc(TMessage &Message);
  // What nobody handled.
  virtual void DefaultHandler(TMessage &Message);

  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  // The wheel: OnMouseWheel, then the parents in turn while nobody handled it. MousePos in
  // screen coordinates.
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
  virtual void Resize();
  virtual void DoStartDrag(TDragObject *&DragObject);
  virtual void DoEndDrag(TControl *Target, int X, int Y);
  virtual bool CanResize(int &NewWidth, int &NewHeight);
  // AutoSize asks the size the content wants; false keeps the proposed size.
  virtual bool CanAutoSize(int &NewWidth, int &NewHeight);
  virtual void ConstrainedResize(int &MinWidth, int &MinHeight, int &MaxWidth, int &MaxHeight);
  // Resizes to the content when AutoSize.
  virtual void AdjustSize();
  // A windowed control's bounds to its widget.
  virtual void AppliquerBornes() {}
  void RequestAlign();
  void Changed();
  void Loaded() override;

  // The visibility reached the widget (windowed) or the parent's surface (graphic).
  virtual void VisibiliteChangee();
  // The painter of the paint in progress (Paint of this control), nullptr outside a paint.
  QPainter *PeintreCourant() const { return FPeintreCourant; }
  QPainter *FPeintreCourant = nullptr;

  TControlStyle FControlStyle;
  TControlState FControlState;
  // The DPI the sizes of a top-level control (and so of its children) are at now: code gives
  // them at the design DPI until the control lands on a monitor.
  int FCurrentPPI = USER_DEFAULT_SCREEN_DPI;

 private:
  void TraiterSouris(TMessage &Message);
  bool VerifierNouvelleTaille(int &AWidth, int &AHeight);
  void AppliquerContraintes(int &AWidth, int &AHeight);
  void MettreAJourAncrage();
  bool EstFenetre() const;
  void ChangerPlan(bool AuDessus);

  TWinControl *FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  bool FVisible = true;
  bool FEnabled = true;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  bool FAlignWithMargins = false;
  TMargins FMargins{3};
  TSizeConstraints FConstraints;
  bool FAutoSize = false;
  QString FText;
  QString FHint;
  bool FShowHint = false;
  int FCursor = 0;
  // The rule of anchoring, fixed when the control is placed other than by anchoring: its
  // bounds and the parent's client size then.
  TRect FAncrageBornes;
  TSize FAncrageParent;
  bool FAncrageEnCours = false;
  // Whether the program gave the control a place of its own (not the one it was made at, nor one
  // an alignment gave): an aligned control without one takes its edge after the others.
  bool FPlaceDonnee = false;
  bool FSourisDedans = false;
  TColor FColor = clWindow;
  bool FParentColor = true;
  TFont FFont;
  bool FParentFont = true;
  bool FCopiePolice = false;
  TDragMode FDragMode = dmManual;
  int FDragCursor = crDrag;
  TPopupMenu *FPopupMenu = nullptr;
  std::unique_ptr<TBasicActionLink> FActionLink;
  TStyleElements FStyleElements{seFont, seClient, seBorder};
};

// The drag in progress, nullptr when none (main thread). The stand-in's widgets feed it the
// pointer and Escape.
TDragObject *DragObjetCourant();
bool GlisserSouris(QEvent::Type AType, const TPoint &APositionEcran);
bool GlisserTouche(Word AKey);

class TWinControl : public TControl {
  friend class TControl;
  friend class TWidgetControle;

 public:
  explicit TWinControl(TComponent *AOwner);
  // Frees the child controls (whoever owns them), then the widget.
  ~TWinControl() override;

  // The widget, which is also the message window; reading Handle allocates it (CreateWnd runs
  // once).
  HWND GetHandle();
  QWidget *GetWidget() const;
  bool HandleAllocated() const { return FHandleAllocated; }
  void HandleNeeded() { (void)GetHandle(); }
  // DestroyWnd and CreateWnd again; the widget, children and state stay.
  void RecreateWnd();

  int GetControlCount() const;
  TControl *GetControls(int AIndex) const;
  int GetWinControlCount() const { return static_cast<int>(FWinControls.size()); }
  bool ContainsControl(const TControl *AControl) const;
  // The child at a client point: visible ones only unless AllowDisabled; graphic controls
  // above windowed ones only when their bounds hold it and no windowed child covers the point.
  TControl *ControlAtPos(const TPoint &Pos, bool AllowDisabled, bool AllowWinControls = false);
  void InsertControl(TControl *AControl);
  void RemoveControl(TControl *AControl);
  // Sends the message to every child control until one answers non-zero.
  void Broadcast(TMessage &Message);

  // Alignment: every realignment between DisableAlign and the last EnableAlign is done once.
  void DisableAlign();
  void EnableAlign();
  void Realign();
  bool AlignDisabled() const { return FAlignLevel > 0; }
  TMargins &GetPadding() { return FPadding; }

  // The non-client area: the insets of the client rectangle inside the bounds.
  TRect GetClientRect() const override;
  TPoint GetClientOrigin() const override;

  bool GetShowing() const override;
  bool GetParentBackground() const { return FControlStyle.Contains(csParentBackground); }
  void SetParentBackground(bool AValeur);

  // Focus.
  virtual bool CanFocus() const;
  // Raises EInvalidOperation when the control cannot take the focus (hidden, disabled, a
  // parent hidden or disabled).
  virtual void SetFocus();
  bool Focused() const;
  int GetTabOrder() const;
  void SetTabOrder(int AValeur);
  bool GetTabStop() const { return FTabStop; }
  void SetTabStop(bool AValeur);
  // The next (or previous) focusable control with a tab stop after CurControl, among this
  // control's descendants in tab order.
  TWinControl *FindNextControl(TWinControl *CurControl, bool GoForward, bool CheckTabStop,
                               bool CheckParent);
  void SelectNext(TWinControl *CurControl, bool GoForward, bool CheckTabStop);
  // The controls in tab order (direct children only).
  std::vector<TWinControl *> GetTabOrderList() const;
  // The focused control under this top-level control.
  TWinControl *GetActiveControl() const;

  void Invalidate() override;
  void Update() override;
  void Repaint() override;
  // Invalidates a rectangle of the client area (with its children's parts, they paint again).
  void InvalidateRect(const TRect &R);
  // A copy of the window surface as it stands (what the widget shows).
  QImage CopieSurface() const;
  // Moves whenever something may have drawn on the window surface (a paint, a canvas drawing
  // outside a paint, a worker's context): a caller that saw the surface at one version knows it
  // unchanged while the version stays.
  uint64_t GetVersionSurface() const;
  // Whether the window surface keeps an image of the picture (something drew or read it outside
  // the screen's paints); otherwise its paints go straight to the window's backing store.
  bool GetSurfaceConservee() const;
  // Paints ARegion (widget coordinates) of the control's own picture with APainter, whose origin
  // is the widget's, as a kept image of it holds it: on white, the non-client area, the
  // background, Paint and the graphic children, not the windowed children. For a child that shows
  // its parent behind it: the surface stays as it is, keeping no image for that. False, with
  // nothing painted, when the surface keeps an image or a worker's layer waits for one: that
  // picture is the kept one, which a render of the widget gives.
  bool PeindreSansConserver(QPainter &APainter, const QRegion &ARegion);

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TAlignInsertBeforeEvent OnAlignInsertBefore;
  TAlignPositionEvent OnAlignPosition;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

 protected:
  void WndProc(TMessage &Message) override;
  void DefaultHandler(TMessage &Message) override;
  // Handle notifications: the window is "created" (once, or again after DestroyWnd).
  virtual void CreateWnd();
  virtual void DestroyWnd();
  virtual void CreateHandle();
  virtual void AlignControls(TControl *AControl, TRect &Rect);
  // The controls aligned alCustom: their order (C1 before C2) and their bounds, by default
  // OnAlignInsertBefore and OnAlignPosition; they take what is left of the client rectangle
  // after the other alignments.
  // Bounds that a container's layout gives a child (they keep its rule of anchoring).
  static void PlacerParAlignement(TControl *AControl, int ALeft, int ATop, int AWidth, int AHeight);
  virtual bool CustomAlignInsertBefore(TControl *C1, TControl *C2);
  virtual void CustomAlignPosition(TControl *Control, int &NewLeft, int &NewTop, int &NewWidth,
                                   int &NewHeight, TRect &AlignRect);
  virtual void AdjustClientRect(TRect &Rect);
  // The insets of the client rectangle (WM_NCCALCSIZE): zero unless a control keeps a frame or
  // a button in its non-client area.
  virtual TRect GetInsetsNonClients() const { return TRect(); }
  // The insets changed: the windowed children move with the client origin, the children
  // realign and everything repaints.
  virtual void NonClientChange();
  // WM_NCHITTEST: HTCLIENT in the client rectangle, HTBORDER elsewhere in the bounds.
  virtual LRESULT HitTestNonClient(const TPoint &PointEcran);
  virtual void DoEnter();
  virtual void DoExit();
  virtual void KeyDown(Word &Key, TShiftState Shift);
  virtual void KeyUp(Word &Key, TShiftState Shift);
  virtual void KeyPress(QChar &Key);
  // Whether this top-level control hears its controls' keys first (a form's KeyPreview).
  virtual bool ApercuClavier() const { return false; }
  // The key about to be handled as a dialog key (Tab, Enter, Escape, arrows) when the control
  // does not want it; true when someone took it.
  bool TraiterToucheDialogue(Word AKey, TShiftState Shift);
  // Painting: the erase and the paint of the window itself, then its graphic children.
  virtual void PaintWindow(QPainter &APainter);
  void PaintHandler(const QRegion &ARegion);
  void PaintControls(QPainter &APainter, const QRegion &ARegion, TControl *First = nullptr);
  void AppliquerBornes() override;
  void VisibiliteChangee() override;
  void Loaded() override;
  // The extent of the visible children, padding and non-client area included.
  bool CanAutoSize(int &NewWidth, int &NewHeight) override;
  // Whether every move of a child realigns this control (it sizes or scrolls to its content),
  // not only the moves of aligned or anchored children.
  virtual bool SuitSesEnfants() const { return GetAutoSize(); }
  // Whether this top-level window keeps the size its code gives it: the window manager then
  // offers neither resizing nor maximising (a form with a fixed border).
  virtual bool TailleFixeFenetre() const { return false; }
  // A top-level control takes the DPI of the monitor it is about to show on (WM_DPICHANGED).
  void AdopterDpi(int ADpi);

 public:
  void ChangeScale(int M, int D) override;

 private:
  // A top-level control that lands on a monitor of another DPI gets WM_DPICHANGED.
  void VerifierDpi();
  void AfficherSurface(const QPaintEvent &AEvenement, QWidget *AWidget);
  // Painting straight to the screen, and the switch to a kept image when something needs it.
  void PeindreRegion(QPainter &APainter, const QRegion &ARegion);
  void PeindreDirect(QPainter &AEcran, const QRegion &ARegion);
  bool ConserverSurface(const QRegion &APeindre);
  QRegion PartieCouverte() const;
  void ChangerFocusDepuisQt(TWinControl *ANouveau) { ChangerFocus(ANouveau); }
  TWinControl *ControleApercuClavier();
  void QuitterSouris();
  void EffacerFond(TMessage &Message);
  void NotifierEnfants(uint32_t AMsg);
  void MettreAJourSurface();
  friend class TControlCanvas;
  void SynchroniserFenetre();
  void AlignerControles(TControl *AControl);
  void AlignerUn(TControl *AControl, TAlign AAlign, TRect &ARect);
  void PositionnerAncre(TControl *AControl);
  void AlignerPersonnalises(std::vector<TControl *> &AControles, TRect &ARect);
  // The order of the controls aligned to an edge, nearest the edge first.
  void EntrerDansOrdreAlignes(TControl *AControl);
  void ReclasserDansOrdreAlignes(TControl *AControl);
  void TraiterSourisGraphique(TMessage &Message, bool &ATraite);
  void ChangerFocus(TWinControl *ANouveau);

  std::vector<TControl *> FControls;        // graphic children, bottom first
  std::vector<TWinControl *> FWinControls;  // windowed children, bottom first
  // The children aligned top, bottom, left or right (hidden ones too, so that they come back
  // where they were), each group nearest its edge first.
  std::vector<TControl *> FOrdreAlignes;
  std::vector<TWinControl *> FTabList;
  std::unique_ptr<TWidgetControle> FWidget;
  std::shared_ptr<TSurfaceFenetre> FSurface;
  bool FHandleAllocated = false;
  int FAlignLevel = 0;
  bool FAlignEnAttente = false;
  TMargins FPadding{0};
  bool FTabStop = false;
  TControl *FCaptureGraphique = nullptr;
  TControl *FSourisGraphique = nullptr;
  TWinControl *FActiveControl = nullptr;      // top-level controls only
  std::vector<TControlCanvas *> FCanvasHors;  // canvases drawing outside a paint now
};

// The canvas of a control. In Paint it draws through the paint's context, clipped to the
// update region. Outside Paint it draws into the window surface (for a graphic control its
// parent's, at its place) under the surface's lock, and what it drew shows, and stays, when the
// main thread next processes events; the next paint of that part covers it.
class TControlCanvas : public TCanvas {
 public:
  explicit TControlCanvas(TControl *AControl);
  ~TControlCanvas() override;
  TControl *GetControl() const { return FControl; }
  // Ends the drawing outside Paint now: the lock goes and the widget shows what was drawn.
  void FreeHandle();
  // The same, the widget showing only AZone (client coordinates) of what was drawn: for a caller
  // that knows everything drawn since the drawing began lies in AZone.
  void FreeHandle(const TRect &AZone);

 protected:
  void CreateHandle() override;

 private:
  friend class TWinControl;
  struct THorsPeinture;
  // Ends the drawing outside Paint, the widget showing AMontree (widget coordinates).
  void FinirHorsPeinture(const QRect &AMontree);
  TControl *FControl;
  std::unique_ptr<THorsPeinture> FHors;
};

// ACanvas draws through APainter (a paint's) for the time of APeindre.
void PeindreAvecCanvas(TControlCanvas &ACanvas, QPainter &APainter, int APpi,
                       const std::function<void()> &APeindre);

// A windowed control that paints itself with Paint.
class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent *AOwner);
  ~TCustomControl() override;
  TCanvas *GetCanvas() { return FCanvas.get(); }

 protected:
  virtual void Paint() {}
  void PaintWindow(QPainter &APainter) override;

 private:
  std::unique_ptr<TControlCanvas> FCanvas;
};

// A control without a window: its parent paints it (Paint) and routes its mouse.
class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent *AOwner);
  ~TGraphicControl() override;
  TCanvas *GetCanvas() { return FCanvas.get(); }

 protected:
  friend class TWinControl;
  virtual void Paint() {}

 private:
  void PeindreAvec(QPainter &APainter);
  std::unique_ptr<TControlCanvas> FCanvas;
};

// The control whose widget is w (or holds it), nullptr for other widgets.
TWinControl *FindControl(HWND AHandle);
// The control under a screen point (windowed, or graphic with AllowGraphic).
TControl *FindDragTarget(const TPoint &Pos, bool AllowDisabled);
// The control that has the mouse captured (SetCapture), nullptr when none.
TControl *GetCaptureControl();
void SetCaptureControl(TControl *AControl);
// The parent without parent (the form) of a control.
TWinControl *GetParentForm(TControl *AControl);
