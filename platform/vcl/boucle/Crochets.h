// Mouse hooks of the main thread: a hook sees each mouse message before its window does and may
// swallow it (a non-zero answer). Hooks run newest first; each passes the message on with
// CallNextHookEx.
#pragma once
#include <cstdint>
#include <functional>

#include <QString>

#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/graphique/Geometrie.h"

class QWidget;

constexpr int WH_MOUSE = 7;
constexpr int HC_ACTION = 0;

// A menu item chosen with the mouse: a hook hears it (with the menu's window) as it hears a press.
constexpr uint32_t WM_MENUSELECT = 0x011F;

// LParam of a mouse hook's call: the pointer in screen coordinates, the target window (the
// control's widget, or any other widget) and its hit-test answer.
struct MOUSEHOOKSTRUCT {
  TPoint pt;
  HWND hwnd = nullptr;
  uint32_t wHitTestCode = 0;
  uintptr_t dwExtraInfo = 0;
};

struct TCrochet;
using HHOOK = TCrochet *;
// nCode: HC_ACTION; wParam: the mouse message; lParam: a MOUSEHOOKSTRUCT*.
using HOOKPROC = std::function<LRESULT(int nCode, WPARAM wParam, LPARAM lParam)>;

// Only WH_MOUSE, for the main thread (dwThreadId 0 or the main thread's); nullptr otherwise,
// with the last error 87 (invalid parameter).
HHOOK SetWindowsHookEx(int idHook, HOOKPROC lpfn, void *hmod, uint32_t dwThreadId);
bool UnhookWindowsHookEx(HHOOK hhk);
LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam);

// The window class of a window: the platform's own windows answer the platform's names
// ("ComboLBox" for a combo box's drop-down list, "#32768" for a popup menu), the widgets inside
// them included; any other window answers its Qt class. Empty for nullptr.
QString GetClassName(HWND AFenetre);
// Gives a control's window (and the widgets inside it) the class name of the platform's window
// it stands for.
void NommerClasseFenetre(QWidget *AFenetre, const QString &ANomClasse);
