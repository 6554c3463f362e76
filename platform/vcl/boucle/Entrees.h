// Keyboard and mouse input as the class library gives it: virtual-key codes, the shift state of
// a key or mouse event, mouse buttons, the current state of modifiers and buttons, the pointer
// position, and the translation of Qt's input to them.
#pragma once
#include <cstdint>

#include <Qt>

#include "platform/base/Set.h"
#include "platform/base/Types.h"
#include "platform/vcl/graphique/Geometrie.h"

class QPoint;

enum TShiftStateFlag {
  ssShift,
  ssAlt,
  ssCtrl,
  ssLeft,
  ssRight,
  ssMiddle,
  ssDouble,
  ssTouch,
  ssPen,
  ssCommand,
  ssHorizontal
};
DECLARER_BORNES_ENUM(TShiftStateFlag, ssShift, ssHorizontal);
using TShiftState = TSet<TShiftStateFlag>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Virtual-key codes (letters and digits are their upper-case character codes).
constexpr Word VK_LBUTTON = 0x01;
constexpr Word VK_RBUTTON = 0x02;
constexpr Word VK_CANCEL = 0x03;
constexpr Word VK_MBUTTON = 0x04;
constexpr Word VK_BACK = 0x08;
constexpr Word VK_TAB = 0x09;
constexpr Word VK_RETURN = 0x0D;
constexpr Word VK_SHIFT = 0x10;
constexpr Word VK_CONTROL = 0x11;
constexpr Word VK_MENU = 0x12;
constexpr Word VK_PAUSE = 0x13;
constexpr Word VK_CAPITAL = 0x14;
constexpr Word VK_ESCAPE = 0x1B;
constexpr Word VK_SPACE = 0x20;
constexpr Word VK_PRIOR = 0x21;
constexpr Word VK_NEXT = 0x22;
constexpr Word VK_END = 0x23;
constexpr Word VK_HOME = 0x24;
constexpr Word VK_LEFT = 0x25;
constexpr Word VK_UP = 0x26;
constexpr Word VK_RIGHT = 0x27;
constexpr Word VK_DOWN = 0x28;
constexpr Word VK_EXECUTE = 0x2B;
constexpr Word VK_INSERT = 0x2D;
constexpr Word VK_DELETE = 0x2E;
constexpr Word VK_APPS = 0x5D;
constexpr Word VK_NUMPAD0 = 0x60;
constexpr Word VK_MULTIPLY = 0x6A;
constexpr Word VK_ADD = 0x6B;
constexpr Word VK_SUBTRACT = 0x6D;
constexpr Word VK_DECIMAL = 0x6E;
constexpr Word VK_DIVIDE = 0x6F;
constexpr Word VK_F1 = 0x70;
constexpr Word VK_F4 = 0x73;
constexpr Word VK_F10 = 0x79;
constexpr Word VK_F12 = 0x7B;

// Key flags of mouse messages (WParam).
constexpr uint32_t MK_LBUTTON = 0x0001;
constexpr uint32_t MK_RBUTTON = 0x0002;
constexpr uint32_t MK_SHIFT = 0x0004;
constexpr uint32_t MK_CONTROL = 0x0008;
constexpr uint32_t MK_MBUTTON = 0x0010;

// One notch of the wheel.
constexpr int WHEEL_DELTA = 120;

// The virtual-key code of a Qt key, 0 for keys without one.
Word VirtualKeyDeQt(int ACleQt);
TShiftState ShiftStateDeModificateurs(Qt::KeyboardModifiers AModificateurs,
                                      Qt::MouseButtons ABoutons = Qt::NoButton);
TShiftState ShiftStateDeMessageSouris(uintptr_t AWParam);
uintptr_t DrapeauxSouris(Qt::KeyboardModifiers AModificateurs, Qt::MouseButtons ABoutons);

// The state of a key or mouse button now, as the input seen so far left it: the high bit
// (negative result) when it is down. Main thread.
int16_t GetKeyState(int AVirtualKey);
// The state of a key or mouse button as the window system reports it now, for code that polls
// the physical buttons (a repeat while held). Qt offers no such query: the state is the one the
// last input event carried, as for GetKeyState.
int16_t GetAsyncKeyState(int AVirtualKey);
// The shift state now (modifiers and mouse buttons).
TShiftState KeyboardStateToShiftState();
// The pointer position in screen coordinates.
TPoint GetCursorPos();
// Moves the pointer to a screen point; GetCursorPos answers it until the next input event.
bool SetCursorPos(int X, int Y);
// The interval in ms within which a second press is a double click.
uint32_t GetDoubleClickTime();

// What the stand-in's widgets saw of the input, for GetKeyState and GetCursorPos: the modifiers
// and buttons of an input event with its screen position, a key pressed or released.
void NoterEntree(Qt::KeyboardModifiers AModificateurs, Qt::MouseButtons ABoutons, QPoint APosition);
void NoterTouche(Word AVirtualKey, bool AEnfoncee, Qt::KeyboardModifiers AModificateurs);
