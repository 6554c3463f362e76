/*
 * Translates Qt keys, modifiers and buttons into virtual-key codes, shift states and mouse-message
 * flags, and remembers the last input so that it can be queried later. NoterEntree and NoterTouche
 * write one shared table of key states, indexed by virtual-key code; NoterEntree and SetCursorPos
 * also store the pointer position. GetKeyState and GetCursorPos read these back, so their answers
 * are only as fresh as the last input recorded. Nothing here takes a lock: recording and querying
 * belong on the main thread.
 */
#include "platform/vcl/boucle/Entrees.h"

#include <array>

#include <QCursor>
#include <QGuiApplication>
#include <QPoint>
#include <QStyleHints>

namespace {
// The keys and buttons down as the input seen on the main thread left them.
std::array<bool, 256> &EtatTouches() {
  static std::array<bool, 256> etat{};
  return etat;
}
QPoint &DernierePosition() {
  static QPoint p;
  return p;
}
bool &PositionConnue() {
  // Tells a recorded position of (0, 0) from none at all; once true, it is not reset.
  static bool connue = false;
  return connue;
}

// Codes from 256 up are dropped, since they would index past the table.
void Noter(Word vk, bool bas) {
  if (vk < 256) EtatTouches()[vk] = bas;
}
}  // namespace

Word VirtualKeyDeQt(int ACleQt) {
  // Letters are consecutive in both codings, so the offset carries over: Key_C is 2 past Key_A and
  // gives 'A' + 2 = 0x43.
  if (ACleQt >= Qt::Key_A && ACleQt <= Qt::Key_Z)
    return static_cast<Word>('A' + (ACleQt - Qt::Key_A));
  if (ACleQt >= Qt::Key_0 && ACleQt <= Qt::Key_9)
    return static_cast<Word>('0' + (ACleQt - Qt::Key_0));
  // Key_F5 is 4 past Key_F1 and gives 0x70 + 4 = 0x74.
  if (ACleQt >= Qt::Key_F1 && ACleQt <= Qt::Key_F24)
    return static_cast<Word>(VK_F1 + (ACleQt - Qt::Key_F1));
  switch (ACleQt) {
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; the Shift is told by the modifiers, not by the code.
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Shift:
      return VK_SHIFT;
    case Qt::Key_Control:
      return VK_CONTROL;
    case Qt::Key_Alt:
      return VK_MENU;
    case Qt::Key_Pause:
      return VK_PAUSE;
    case Qt::Key_CapsLock:
      return VK_CAPITAL;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Delete:
      return VK_DELETE;
    case Qt::Key_Menu:
      return VK_APPS;
    // Qt marks keypad keys with a modifier, not with another key code, so these four characters
    // give the keypad's codes wherever they are typed.
    case Qt::Key_Asterisk:
      return VK_MULTIPLY;
    case Qt::Key_Plus:
      return VK_ADD;
    case Qt::Key_Minus:
      return VK_SUBTRACT;
    case Qt::Key_Slash:
      return VK_DIVIDE;
    default:
      return 0;
  }
}

TShiftState ShiftStateDeModificateurs(Qt::KeyboardModifiers AModificateurs,
                                      Qt::MouseButtons ABoutons) {
  TShiftState s;
  if (AModificateurs.testFlag(Qt::ShiftModifier)) s.Include(ssShift);
  if (AModificateurs.testFlag(Qt::ControlModifier)) s.Include(ssCtrl);
  if (AModificateurs.testFlag(Qt::AltModifier)) s.Include(ssAlt);
  if (ABoutons.testFlag(Qt::LeftButton)) s.Include(ssLeft);
  if (ABoutons.testFlag(Qt::RightButton)) s.Include(ssRight);
  if (ABoutons.testFlag(Qt::MiddleButton)) s.Include(ssMiddle);
  return s;
}

TShiftState ShiftStateDeMessageSouris(uintptr_t AWParam) {
  TShiftState s;
  if (AWParam & MK_SHIFT) s.Include(ssShift);
  if (AWParam & MK_CONTROL) s.Include(ssCtrl);
  if (AWParam & MK_LBUTTON) s.Include(ssLeft);
  if (AWParam & MK_RBUTTON) s.Include(ssRight);
  if (AWParam & MK_MBUTTON) s.Include(ssMiddle);
  // The MK_ flags have no bit for Alt, so it comes from the recorded state: the result depends on
  // the last input noted as well as on AWParam.
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

// Left button with Ctrl gives 0x0001 | 0x0008 = 0x0009. Alt has no flag and is left out.
uintptr_t DrapeauxSouris(Qt::KeyboardModifiers AModificateurs, Qt::MouseButtons ABoutons) {
  uintptr_t f = 0;
  if (ABoutons.testFlag(Qt::LeftButton)) f |= MK_LBUTTON;
  if (ABoutons.testFlag(Qt::RightButton)) f |= MK_RBUTTON;
  if (ABoutons.testFlag(Qt::MiddleButton)) f |= MK_MBUTTON;
  if (AModificateurs.testFlag(Qt::ShiftModifier)) f |= MK_SHIFT;
  if (AModificateurs.testFlag(Qt::ControlModifier)) f |= MK_CONTROL;
  return f;
}

// Overwrites all six entries, down or up, so a release that went unseen is corrected by the next
// event. Other keys keep their state.
void NoterEntree(Qt::KeyboardModifiers AModificateurs, Qt::MouseButtons ABoutons,
                 QPoint APosition) {
  Noter(VK_SHIFT, AModificateurs.testFlag(Qt::ShiftModifier));
  Noter(VK_CONTROL, AModificateurs.testFlag(Qt::ControlModifier));
  Noter(VK_MENU, AModificateurs.testFlag(Qt::AltModifier));
  Noter(VK_LBUTTON, ABoutons.testFlag(Qt::LeftButton));
  Noter(VK_RBUTTON, ABoutons.testFlag(Qt::RightButton));
  Noter(VK_MBUTTON, ABoutons.testFlag(Qt::MiddleButton));
  DernierePosition() = APosition;
  PositionConnue() = true;
}

// The order matters: a Shift press that arrives without ShiftModifier first clears the Shift
// entry, then the last call sets it. Buttons and pointer position stay as they were.
void NoterTouche(Word AVirtualKey, bool AEnfoncee, Qt::KeyboardModifiers AModificateurs) {
  Noter(VK_SHIFT, AModificateurs.testFlag(Qt::ShiftModifier));
  Noter(VK_CONTROL, AModificateurs.testFlag(Qt::ControlModifier));
  Noter(VK_MENU, AModificateurs.testFlag(Qt::AltModifier));
  // A modifier's own event carries the state before it: the key itself says which way it went.
  Noter(AVirtualKey, AEnfoncee);
}

int16_t GetKeyState(int AVirtualKey) {
  if (AVirtualKey < 0 || AVirtualKey >= 256) return 0;
  // 0x8000 - 0x10000 is -32768, the 16-bit value with only the high bit set, hence the callers'
  // test for a negative result.
  return EtatTouches()[static_cast<size_t>(AVirtualKey)] ? static_cast<int16_t>(0x8000 - 0x10000)
                                                         : 0;
}

int16_t GetAsyncKeyState(int AVirtualKey) {
  return GetKeyState(AVirtualKey);
}

TShiftState KeyboardStateToShiftState() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  if (GetKeyState(VK_LBUTTON) < 0) s.Include(ssLeft);
  if (GetKeyState(VK_RBUTTON) < 0) s.Include(ssRight);
  if (GetKeyState(VK_MBUTTON) < 0) s.Include(ssMiddle);
  return s;
}

TPoint GetCursorPos() {
  // The position of the last input event when there was one (synthetic input moves no real
  // pointer), else the platform's.
  if (PositionConnue()) return TPoint(DernierePosition());
  return TPoint(QCursor::pos());
}

bool SetCursorPos(int X, int Y) {
  QCursor::setPos(X, Y);
  // Recorded at once, because GetCursorPos prefers the recorded position and would otherwise go on
  // answering the old one.
  DernierePosition() = QPoint(X, Y);
  PositionConnue() = true;
  return true;
}

uint32_t GetDoubleClickTime() {
  // The cast gives null without an application or with a non-GUI one, which has no style hints;
  // the fixed interval below then applies.
  if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    return static_cast<uint32_t>(app->styleHints()->mouseDoubleClickInterval());
  return 500;
}
