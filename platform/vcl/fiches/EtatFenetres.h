// The platform's window-state calls on a window handle (a control's widget): whether the handle
// is still a window, whether it is visible and enabled, enabling and disabling it (a disabled
// top-level window takes no input, its controls keep their own Enabled), and activating a
// form's window. Main thread only; a handle that is no window answers false (or nullptr).
#pragma once
#include "platform/vcl/boucle/Messages.h"

bool IsWindow(HWND AWnd);
bool IsWindowVisible(HWND AWnd);
bool IsWindowEnabled(HWND AWnd);
// Answers whether the window was disabled before, as the platform does.
bool EnableWindow(HWND AWnd, bool AEnable);
// Makes a shown form's window the active one (Screen's active form too); answers the window
// that was active, nullptr when none or when AWnd is no shown form's.
HWND SetActiveWindow(HWND AWnd);
