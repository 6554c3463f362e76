// The application object of the toolkit stand-in: the message loop on Qt's event dispatcher, the
// idle step (mouse tracking, hints, action updates), the message filter, termination, waking the
// main thread from other threads, exception handling of the loop, the forms it owns and the
// disabling of the top-level windows while the main thread waits. The forms themselves are in
// platform/vcl/fiches/Fiches.h.
#pragma once
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include <QPointer>
#include <QString>

#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/classes/Classes.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/graphique/Geometrie.h"

class QApplication;
class QWidget;
class QObject;
class TControl;
class TCustomForm;
class THintWindow;

// A message taken from the queue, as the message filter sees it.
struct TMsg {
  HWND hwnd = nullptr;
  uint32_t message = WM_NULL;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  TPoint pt;
};
using TMessageEvent = std::function<void(TMsg &Msg, bool &Handled)>;

// What a hint about to show says, which the control (CM_HINTSHOW, LParam: a THintInfo*) and
// OnShowHint may change; a non-zero answer to CM_HINTSHOW cancels it.
struct THintInfo {
  TControl *HintControl = nullptr;
  // The hint window class to use (empty: the application's).
  std::function<THintWindow *()> HintWindowClass;
  // Where the hint shows (screen) and the pointer (client coordinates of HintControl).
  TPoint HintPos;
  int HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  // While the pointer stays in this rectangle (client coordinates), the hint stays as it is.
  TRect CursorRect;
  TPoint CursorPos;
  // Milliseconds: 0 keeps the hint until the pointer leaves CursorRect; otherwise the hint is
  // asked again after that time (the text may change as the pointer moves within the control).
  int ReshowTimeout = 0;
  // Milliseconds before the hint hides by itself (the application's HintHidePause by default).
  int HideTimeout = 0;
  QString HintStr;
  void *HintData = nullptr;
};
using TShowHintEvent = std::function<void(QString &HintStr, bool &CanShow, THintInfo &HintInfo)>;

// A hint's two parts, "short|long": the short one shows in the hint window, the long one is the
// application's Hint (a status line's text). Without "|", both are the whole text.
QString GetShortHint(const QString &AHint);
QString GetLongHint(const QString &AHint);

// The start-up routine Initialize runs. A unit that needs one chains it: the routine chained
// before runs first.
void ChainerInitProc(std::function<void()> AProc);

// The message box's flags and answers (the platform's values).
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
using TFonctionMessageBox =
    std::function<int(const QString &Text, const QString &Caption, unsigned Flags)>;

// The end condition a loop step asks before it blocks. The framework hands its wait conditions
// through this, so the toolkit layer needs nothing of the framework.
class TConditionBoucle {
 public:
  // AArretDemande: the application is terminating; ADepuisInactivite: asked by the idle step.
  virtual bool EstAtteinte(bool AArretDemande, bool ADepuisInactivite) = 0;

 protected:
  ~TConditionBoucle() = default;
};

class TApplication : public TComponent {
 public:
  // Needs a QCoreApplication (a QApplication for windows) on the calling thread, which becomes
  // the main thread. Sets the global Application.
  TApplication();
  // The tear-down (Demonter), if not done yet.
  ~TApplication() override;

  // Runs the chained start-up routine (ChainerInitProc).
  void Initialize();
  // Creates a form owned by the application; the first form created is the main form (OnCreate
  // runs once the form is whole).
  template <class T>
  void CreateForm(T *&AReference) {
    AReference = new T(this);
    FicheCreee(AReference);
  }
  // The tear-down: pop-up windows hidden, hints off, every owned component (the remaining
  // forms) marked as being destroyed and freed.
  void Demonter();

  // Every call below down to WaitMessage turns the main loop (runs handlers of any window,
  // timer or posted message): none is called from a destructor (in debug builds a turn during a
  // component's destruction stops the process, see platform/base/PorteeDestruction.h).
  //
  // The run loop: shows the main form, then turns TraiterMessage until terminated; an exception
  // of a step goes to HandleException and the loop goes on. Turns the main loop.
  void Run() { ExecuterBoucle(nullptr); }
  void ExecuterBoucle(TConditionBoucle *ACondition);
  // One step: processes what is pending; when nothing was, the idle step. Turns the main loop.
  void TraiterMessage(TConditionBoucle *ACondition);
  // The idle step: OnIdle with Done = true, then blocks until the next event when Done held,
  // the application is not terminated and the condition (asked from idle) is not reached.
  // Turns the main loop.
  void TraiterInactivite(TConditionBoucle *ACondition);
  // One pass over the pending events without blocking; true when something was processed.
  // Turns the main loop.
  bool ProcessMessage();
  // Processes pending events until none is left (never blocks, never runs the idle step).
  // Turns the main loop.
  void ProcessMessages();
  // Blocks until at least one event arrives, and processes it. Turns the main loop.
  void WaitMessage();

  // Any thread: posts the quit message; Terminated becomes true when the loop takes it.
  void Terminate();
  bool GetTerminated() const { return FTerminated.load(std::memory_order_acquire); }
  bool GetRunning() const { return FRunning; }

  // Any thread: posts an empty message so that a blocked WaitMessage returns.
  void WakeMainThread();

  // The loop's exception handling: EAbort is silent; others go to OnException, or are written
  // to the log when no handler is set (a dialog here could block a loop that nobody watches).
  // What the loop, the event handlers and the message windows catch always arrives here as an
  // Exception (see TraiterExceptionEnCoursApplication).
  void HandleException(const std::exception &E);

  TCustomForm *GetMainForm() const { return FMainForm; }
  void SetMainForm(TCustomForm *AForm);
  bool ShowMainForm = true;
  // The main form's window stands for the application on the task bar.
  bool MainFormOnTaskBar = false;
  // The program's name as the desktop shows it: the title of a window without a caption (and of
  // a box without one), instead of the program file's name.
  QString Title;
  // One of the application's windows is the active window of the desktop.
  bool GetActive() const { return FActive; }
  // Nested modal loops in progress.
  int GetModalLevel() const { return FModalLevel; }
  void ModalStarted() { ++FModalLevel; }
  void ModalFinished() { --FModalLevel; }

  // Hints. Switching them off hides the one showing.
  bool GetShowHint() const { return FShowHint; }
  void SetShowHint(bool AValeur);
  int HintPause = 500;
  int HintShortPause = 50;
  int HintHidePause = 2500;
  TColor HintColor = clInfoBk;
  bool HintShortCuts = true;
  // Shows the hint of the control under the point (screen) now, as the pause's end does.
  void ActivateHint(const TPoint &CursorPos);
  // Hides the hint and starts the pause again.
  void CancelHint();
  // Hides the hint showing, if any.
  void HideHint();
  // The hint window showing now, nullptr when none.
  THintWindow *GetHintWindowAffichee() const;
  // Makes the hint windows (the default: platform/vcl/controles/FenetreBulle.h).
  std::function<THintWindow *()> HintWindowClass;
  // The hint of the control under the pointer (OnHint tells of each change).
  const QString &GetHint() const { return FHint; }
  void SetHint(const QString &AValeur);
  TNotifyEvent OnHint;
  TShowHintEvent OnShowHint;

  // The platform's message box, modal; answers IDOK, IDCANCEL, IDYES or IDNO. Tests replace it.
  // Turns the main loop.
  int MessageBox(const QString &Text, const QString &Caption, unsigned Flags = MB_OK);
  TFonctionMessageBox FonctionMessageBox;

  // Filters each message taken from the queue before it is dispatched; Handled stops it.
  TMessageEvent OnMessage;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;

  // The hidden application window (receives the empty and the quit messages).
  HWND GetHandle() const { return FHandle; }

  std::function<void(bool &Done)> OnIdle;
  // The message filter of Qt's delivery (not for other code).
  bool FiltrerEvenement(QObject *AObjet, QEvent *AEvenement);
  std::function<void(const std::exception &E)> OnException;
  // Called once, when the loop takes the quit message from the queue.
  std::function<void()> OnQuitMessage;

 protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;

 private:
  friend class TApplicationEvents;
  void TraiterMessageApplication(TMessage &AMessage);
  void FicheCreee(TComponent *AInstance);
  bool FiltrerMessage(TMsg &AMsg);
  void ChangerActivation(bool AActive);
  // The idle step's parts: the control under the pointer, then the hint's timers.
  void SuivreSouris();
  void TraiterMinuterieBulle(UINT_PTR AId);
  void AfficherBulle();

  HWND FHandle = nullptr;
  std::atomic<bool> FTerminated{false};
  bool FRunning = false;
  TCustomForm *FMainForm = nullptr;
  bool FActive = false;
  int FModalLevel = 0;
  bool FDemonte = false;
  std::unique_ptr<QObject> FFiltre;
  std::vector<class TApplicationEvents *> FEvenements;
  // Mouse tracking and hints.
  TControl *FMouseControl = nullptr;
  TControl *FHintControl = nullptr;
  bool FShowHint = true;
  bool FHintActive = false;
  TRect FHintCursorRect;  // screen coordinates
  bool FHintAnnule = false;
  TPoint FPositionAnnulation;
  TControl *FControleAnnulation = nullptr;
  std::unique_ptr<THintWindow, void (*)(THintWindow *)> FHintWindow{nullptr, LibererBulle};
  QString FHint;
  static void LibererBulle(THintWindow *AFenetre);
};

// The application's events as a component (several may exist; each hears every event).
class TApplicationEvents : public TComponent {
 public:
  explicit TApplicationEvents(TComponent *AOwner);
  ~TApplicationEvents() override;
  std::function<void(bool &Done)> OnIdle;
  TMessageEvent OnMessage;
  std::function<void(const std::exception &E)> OnException;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnHint;
  TShowHintEvent OnShowHint;
};

// The application object of the process, nullptr when none exists (console kinds, tests).
extern TApplication *Application;

// Whether the calling thread is the one of the process's Qt application.
bool EstThreadApplicationQt();

// Hands an exception of a message handler to Application's exception handling (or the log).
void TraiterExceptionApplication(const std::exception &E);
// Only inside a catch block: hands the exception being handled, whatever its type, to the above.
// An Exception goes as it is; anything else as an Exception naming what was thrown (see
// ExceptionEtrangereEnCours). Never throws, even when the handler does (that is logged): the
// boundaries of Qt's event delivery call it.
void TraiterExceptionEnCoursApplication() noexcept;

// Creates the process's Qt application with the settings the system's windows rely on: device
// pixels with per-screen DPI (no Qt high-DPI scaling), and exceptions of event handlers handed to
// the application's exception handling instead of unwinding through the event dispatcher. In debug
// builds a turn of the main thread's loop during a component's destruction stops the process
// (platform/base/PorteeDestruction.h). argc must outlive the result.
std::unique_ptr<QApplication> CreerApplicationQt(int &argc, char **argv);
// The environment part of the above, for code that creates its QApplication itself.
void PreparerEnvironnementQt();

// Disables every visible and enabled top-level window except AActiveWindow and its own parent
// windows (a disabled parent would disable it too) and returns them, so that EnableTaskWindows
// enables exactly those again. AActiveWindow, not shown yet, is made window modal over its
// parent or transient parent until EnableTaskWindows: the window manager keeps the focus on it.
// Main thread only (empty elsewhere). A window destroyed in between is skipped.
using TTaskWindowList = std::vector<QPointer<QWidget>>;
std::unique_ptr<TTaskWindowList> DisableTaskWindows(QWidget *AActiveWindow = nullptr);
void EnableTaskWindows(std::unique_ptr<TTaskWindowList> AListe);
