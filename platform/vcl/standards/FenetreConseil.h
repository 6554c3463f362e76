// Pop-up windows of the toolkit stand-in: a top-level control shown without taking the
// activation or the focus from the window that has them (tips, drop-down lists).
#pragma once
#include "platform/vcl/controles/Controls.h"

// Makes the top-level control a pop-up: no frame of the window manager, above the others,
// shown without activation, never focused by the window manager.
void PreparerSurgissante(TWinControl &AControl);
