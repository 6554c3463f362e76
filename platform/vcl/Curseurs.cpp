/*
 * Translates a toolkit cursor number into the Qt shape that stands for it, keeping no state, so
 * equal numbers give equal shapes.
 */
#include "platform/vcl/Curseurs.h"

#include "platform/vcl/Controls.h"

Qt::CursorShape FormeCurseur(int ACurseur) {
  switch (ACurseur) {
    case crNone:
      return Qt::BlankCursor;
    case crCross:
      return Qt::CrossCursor;
    case crIBeam:
      return Qt::IBeamCursor;
    // Qt names diagonals after the slash they resemble: BDiag is "/", from north-east to
    // south-west, FDiag is "\"; swapping them would point resize cursors at the wrong corners.
    case crSizeNESW:
      return Qt::SizeBDiagCursor;
    case crSizeNS:
      return Qt::SizeVerCursor;
    case crSizeNWSE:
      return Qt::SizeFDiagCursor;
    case crSizeWE:
      return Qt::SizeHorCursor;
    case crUpArrow:
      return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait:
      return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag:
      return Qt::DragMoveCursor;
    case crNoDrop:
    case crNo:
      return Qt::ForbiddenCursor;
    case crHSplit:
      return Qt::SplitHCursor;
    case crVSplit:
      return Qt::SplitVCursor;
    // Busy keeps an arrow beside the wait sign, since the user can still work; WaitCursor does
    // not.
    case crAppStart:
      return Qt::BusyCursor;
    case crHelp:
      return Qt::WhatsThisCursor;
    case crHandPoint:
      return Qt::PointingHandCursor;
    case crSizeAll:
      return Qt::SizeAllCursor;
    // Any number without a case above, negative or unknown, ends as the arrow, so callers need no
    // check.
    default:
      return Qt::ArrowCursor;
  }
}
