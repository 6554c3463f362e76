// Window messages of the toolkit stand-in: a "window" is any QObject registered as a message
// receiver; a posted message is a custom event delivered to it on its own thread. Window timers
// by id deliver WM_TIMER messages the same way.
#pragma once
#include <cstdint>
#include <functional>

#include <QEvent>

class QObject;

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using UINT_PTR = uintptr_t;
using HWND = QObject *;

// The message numbers the system's code posts or receives.
constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_USER = 0x0400;
constexpr uint32_t WM_APP = 0x8000;

struct TMessage {
  uint32_t Msg = WM_NULL;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

using TWndMethod = std::function<void(TMessage &)>;

// The event that carries a message to its window. Receivers other than the utility windows
// handle it in their event() override.
class TEvenementMessage : public QEvent {
 public:
  explicit TEvenementMessage(const TMessage &message);
  static QEvent::Type TypeEvenement();
  TMessage Message;
};

// Makes a QObject a valid target for PostMessage until RetirerFenetreMessages; the object must
// call RetirerFenetreMessages before it is destroyed (the utility windows do it themselves).
void EnregistrerFenetreMessages(QObject *fenetre);
void RetirerFenetreMessages(QObject *fenetre);
bool EstFenetreMessages(HWND fenetre);

// A hidden window of the calling thread whose messages go to AMethode (the class library's
// AllocateHWnd). An exception of AMethode goes to the application's exception handling, as a
// window procedure's would.
HWND AllocateHWnd(TWndMethod AMethode);
void DeallocateHWnd(HWND fenetre);

// Any thread. False, with the last error 1400 (invalid window handle), when the window does not
// exist (never registered or already destroyed), so a late post never reaches freed memory.
bool PostMessage(HWND fenetre, uint32_t msg, WPARAM wParam, LPARAM lParam);
// The window's thread only: delivers the message at once and returns its result.
LRESULT SendMessage(HWND fenetre, uint32_t msg, WPARAM wParam, LPARAM lParam);

// Window timers by id, from the window's thread: WM_TIMER with WParam = AId every AIntervalle
// ms until KillTimer. Setting an id again replaces its interval. Intervals below 10 ms count
// as 10 ms, the platform's minimum, so a timer can never turn the loop into a busy loop.
// SetTimer answers AId, or 0 when the window does not exist.
UINT_PTR SetTimer(HWND fenetre, UINT_PTR AId, uint32_t AIntervalle);
bool KillTimer(HWND fenetre, UINT_PTR AId);
