// The application object of the toolkit stand-in: the message loop on Qt's event dispatcher, the
// idle step, termination, waking the main thread from other threads, exception handling of the
// loop, and the disabling of the top-level windows while the main thread waits.
#pragma once
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include <QPointer>

#include "platform/vcl/Messages.h"

class QApplication;
class QWidget;

// The end condition a loop step asks before it blocks. The framework hands its wait conditions
// through this, so the toolkit layer needs nothing of the framework.
class TConditionBoucle {
 public:
  // AArretDemande: the application is terminating; ADepuisInactivite: asked by the idle step.
  virtual bool EstAtteinte(bool AArretDemande, bool ADepuisInactivite) = 0;

 protected:
  ~TConditionBoucle() = default;
};

class TApplication {
 public:
  // Needs a QCoreApplication (a QApplication for windows) on the calling thread, which becomes
  // the main thread. Sets the global Application.
  TApplication();
  ~TApplication();
  TApplication(const TApplication &) = delete;
  TApplication &operator=(const TApplication &) = delete;

  // Every call below down to WaitMessage turns the main loop (runs handlers of any window,
  // timer or posted message): none is called from a destructor.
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

  QWidget *GetMainForm() const;
  void SetMainForm(QWidget *AForm);
  bool ShowMainForm = true;

  // The hidden application window (receives the empty and the quit messages).
  HWND GetHandle() const { return FHandle; }

  std::function<void(bool &Done)> OnIdle;
  std::function<void(const std::exception &E)> OnException;
  // Called once, when the loop takes the quit message from the queue.
  std::function<void()> OnQuitMessage;

 private:
  void TraiterMessageApplication(TMessage &AMessage);

  HWND FHandle = nullptr;
  std::atomic<bool> FTerminated{false};
  bool FRunning = false;
  QPointer<QWidget> FMainForm;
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
// the application's exception handling instead of unwinding through the event dispatcher.
// argc must outlive the result.
std::unique_ptr<QApplication> CreerApplicationQt(int &argc, char **argv);
// The environment part of the above, for code that creates its QApplication itself.
void PreparerEnvironnementQt();

// Disables every visible and enabled top-level window except AActiveWindow and returns them, so
// that EnableTaskWindows enables exactly those again. Main thread only (empty elsewhere). A
// window destroyed in between is skipped.
using TTaskWindowList = std::vector<QPointer<QWidget>>;
std::unique_ptr<TTaskWindowList> DisableTaskWindows(QWidget *AActiveWindow = nullptr);
void EnableTaskWindows(std::unique_ptr<TTaskWindowList> AListe);
