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

// The messages of controls (platform/vcl/controles/Controls.h).
constexpr uint32_t WM_MOVE = 0x0003;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_ENABLE = 0x000A;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUERYENDSESSION = 0x0011;
constexpr uint32_t WM_ENDSESSION = 0x0016;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_ERASEBKGND = 0x0014;
constexpr uint32_t WM_SHOWWINDOW = 0x0018;
constexpr uint32_t WM_SETTINGCHANGE = 0x001A;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_CANCELMODE = 0x001F;
constexpr uint32_t WM_SETCURSOR = 0x0020;
constexpr uint32_t WM_WINDOWPOSCHANGED = 0x0047;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr uint32_t WM_INITMENUPOPUP = 0x0117;
constexpr uint32_t WM_CONTEXTMENU = 0x007B;
constexpr uint32_t WM_NCCALCSIZE = 0x0083;
constexpr uint32_t WM_NCHITTEST = 0x0084;
constexpr uint32_t WM_NCPAINT = 0x0085;
constexpr uint32_t WM_GETDLGCODE = 0x0087;
constexpr uint32_t BM_GETCHECK = 0x00F0;
constexpr uint32_t BM_CLICK = 0x00F5;
constexpr uint32_t WM_NCMOUSEMOVE = 0x00A0;
constexpr uint32_t WM_NCLBUTTONDOWN = 0x00A1;
constexpr uint32_t WM_NCLBUTTONUP = 0x00A2;
constexpr uint32_t WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_SYSCHAR = 0x0106;
constexpr uint32_t WM_HSCROLL = 0x0114;
constexpr uint32_t WM_VSCROLL = 0x0115;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t WM_CAPTURECHANGED = 0x0215;
constexpr uint32_t WM_MOUSELEAVE = 0x02A3;
constexpr uint32_t WM_DPICHANGED = 0x02E0;

// The system commands (WParam of WM_SYSCOMMAND, low four bits masked off, except the move with
// the caption hit-test, SC_DRAGMOVE, that borderless windows send to be moved).
constexpr WPARAM SC_SIZE = 0xF000;
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_DRAGMOVE = 0xF012;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_KEYMENU = 0xF100;
constexpr WPARAM SC_RESTORE = 0xF120;

// WParam of WM_ACTIVATE and WM_SIZE.
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// Mouse and key parameters packed the platform's way: low and high 16-bit halves.
constexpr int16_t LoWordSigne(LPARAM v) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uintptr_t>(v) & 0xFFFF));
}
constexpr int16_t HiWordSigne(LPARAM v) {
  return static_cast<int16_t>(static_cast<uint16_t>((static_cast<uintptr_t>(v) >> 16) & 0xFFFF));
}
constexpr LPARAM MakeLParam(int bas, int haut) {
  return static_cast<LPARAM>(static_cast<int32_t>((static_cast<uint32_t>(haut) & 0xFFFF) << 16 |
                                                  (static_cast<uint32_t>(bas) & 0xFFFF)));
}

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
  // Taken from the queue (posted, or a timer's), as opposed to sent: only those pass the
  // application's message filter.
  bool DeLaFile = false;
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
// From then on, posts fail and AMethode runs no more. On the window's thread it is freed now (or
// once the calls of its own in progress return); from another thread, by its own thread's loop.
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
