// Cursors of the toolkit stand-in: the class library's cursor numbers and the Qt shapes they
// stand for. A control shows its Cursor over itself (WM_SETCURSOR, asked as the pointer moves);
// Screen().SetCursor overrides every control's while it is not crDefault. The program's own
// cursors come from cursor resources into the screen's table (Screen().SetCursors).
#pragma once
#include <QString>
#include <Qt>

class QCursor;

// A loaded cursor; its handle lives until the process ends.
struct TCurseurCharge;
using HCURSOR = const TCurseurCharge *;

constexpr int crNone = -1;
constexpr int crArrow = -2;
constexpr int crCross = -3;
constexpr int crIBeam = -4;
constexpr int crSizeNESW = -6;
constexpr int crSizeNS = -7;
constexpr int crSizeNWSE = -8;
constexpr int crSizeWE = -9;
constexpr int crUpArrow = -10;
constexpr int crHourGlass = -11;
constexpr int crHSplit = -14;
constexpr int crVSplit = -15;
constexpr int crMultiDrag = -16;
constexpr int crSQLWait = -17;
constexpr int crNo = -18;
constexpr int crAppStart = -19;
constexpr int crHelp = -20;
constexpr int crHandPoint = -21;
constexpr int crSizeAll = -22;

// The Qt shape of a cursor number; the arrow for crDefault and numbers it does not know.
Qt::CursorShape FormeCurseur(int ACurseur);

// Loads the cursor resource AName (type CURSOR): a cursor file with its hot spot, or any image
// the codecs read (hot spot at the top left). nullptr when there is none or it cannot be read.
// AInstance is the module (ignored: the program's resources are compiled in).
HCURSOR LoadCursor(void *AInstance, const QString &AName);
// The same cursor decoded when it is first shown (CurseurQt), not now: a program that puts many
// cursors in the screen's table at start pays only for those it shows. nullptr when there is no
// such resource; one that cannot be read shows the platform's arrow, as a null handle does.
HCURSOR LoadCursorDiffere(void *AInstance, const QString &AName);

// The Qt cursor of a cursor number: the screen's table first, then the platform's shapes (the
// arrow for crDefault, for numbers nobody set, for null handles and for deferred cursors that
// could not be read).
QCursor CurseurQt(int ACurseur);
