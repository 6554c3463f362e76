// Pop-up windows of the toolkit stand-in: a top-level control shown without taking the
// activation or the focus from the window that has them (tips, drop-down lists), and the
// variant that holds the keyboard while the form keeps the activation (self-closing lists).
#pragma once
#include "platform/vcl/controles/Controls.h"

// Makes the top-level control a pop-up: no frame of the window manager, above the others,
// shown without activation, never focused by the window manager.
void PreparerSurgissante(TWinControl &AControl);

// A pop-up as above (shadowed where the desktop shadows tips and menus) that
// can hold the keyboard without activating: while it does, the keys go to it whatever window is
// active, and a press anywhere else in the application first takes the keyboard from it
// (WM_KILLFOCUS, wParam the window pressed), then reaches its window. While it is shown, the
// application's deactivation reaches it as WM_ACTIVATEAPP with wParam 0. The control's
// WM_NCLBUTTONDOWN/WM_LBUTTONDOWN tell a press on its scroll bar from one on its items as for
// every control.
void PreparerSurgissanteClavier(TWinControl &AControl);
// Gives the keyboard to such a shown pop-up (it becomes its own focused control and gets
// WM_SETFOCUS); nothing for another control.
void PrendreClavierSurgissante(TWinControl &AControl);
// Whether it holds the keyboard now.
bool DetientClavierSurgissante(const TWinControl &AControl);
