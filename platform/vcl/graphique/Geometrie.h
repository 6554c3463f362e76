// Points, sizes and rectangles as the class library gives them: a rectangle holds its edges,
// right and bottom excluded (a 10 x 10 rectangle at the origin is (0, 0, 10, 10)), unlike QRect.
#pragma once
#include <algorithm>

#include <QPoint>
#include <QRect>
#include <QSize>

// Defaulted equality compares both coordinates, and the sum and difference work on each axis
// separately, so a point also serves as an offset.
struct TPoint {
  int X = 0;
  int Y = 0;
  constexpr TPoint() = default;
  constexpr TPoint(int AX, int AY) : X(AX), Y(AY) {}
  explicit TPoint(const QPoint &p) : X(p.x()), Y(p.y()) {}
  QPoint VersQt() const { return QPoint(X, Y); }
  friend constexpr bool operator==(const TPoint &, const TPoint &) = default;
  friend constexpr TPoint operator+(TPoint a, TPoint b) { return {a.X + b.X, a.Y + b.Y}; }
  friend constexpr TPoint operator-(TPoint a, TPoint b) { return {a.X - b.X, a.Y - b.Y}; }
};

struct TSize {
  int cx = 0;
  int cy = 0;
  friend constexpr bool operator==(const TSize &, const TSize &) = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  constexpr TRect() = default;
  constexpr TRect(int ALeft, int ATop, int ARight, int ABottom)
      : Left(ALeft), Top(ATop), Right(ARight), Bottom(ABottom) {}
  constexpr TRect(TPoint ATopLeft, TPoint ABottomRight)
      : TRect(ATopLeft.X, ATopLeft.Y, ABottomRight.X, ABottomRight.Y) {}
  // Right and bottom come from left + width and top + height, because QRect::right() is one less:
  // QRect(0, 0, 10, 10) has right() 9 but must give Right 10 here.
  explicit TRect(const QRect &r)
      : TRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()) {}

  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  constexpr TPoint TopLeft() const { return {Left, Top}; }
  constexpr TPoint BottomRight() const { return {Right, Bottom}; }
  constexpr TSize Size() const { return {Width(), Height()}; }
  // Left stays fixed and only Right moves; SetHeight likewise keeps Top.
  constexpr void SetWidth(int AWidth) { Right = Left + AWidth; }
  constexpr void SetHeight(int AHeight) { Bottom = Top + AHeight; }
  // Inverted edges count as empty too: (8, 0, 3, 10) has a Width of -5.
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  constexpr bool Contains(TPoint p) const {
    // (0, 0, 10, 10) holds (9, 9) but not (10, 10), so two rectangles sharing an edge never both
    // claim a point.
    return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
  }
  constexpr void Offset(int dx, int dy) {
    Left += dx;
    Right += dx;
    Top += dy;
    Bottom += dy;
  }
  // Both sides move, so the width grows by twice dx. Negative values shrink and can cross the
  // edges: (0, 0, 10, 10) by -6 gives (6, 6, 4, 4), which IsEmpty reports.
  constexpr void Inflate(int dx, int dy) {
    Left -= dx;
    Right += dx;
    Top -= dy;
    Bottom += dy;
  }
  QRect VersQt() const { return QRect(Left, Top, Width(), Height()); }
  friend constexpr bool operator==(const TRect &, const TRect &) = default;
};

constexpr TPoint Point(int AX, int AY) {
  return {AX, AY};
}
constexpr TRect Rect(int ALeft, int ATop, int ARight, int ABottom) {
  return {ALeft, ATop, ARight, ABottom};
}
// Takes a size where Rect takes edges: Bounds(5, 5, 10, 10) is (5, 5, 15, 15).
constexpr TRect Bounds(int ALeft, int ATop, int AWidth, int AHeight) {
  return {ALeft, ATop, ALeft + AWidth, ATop + AHeight};
}
// The common part of two rectangles; false (and an empty rectangle) when they do not meet.
constexpr bool IntersectRect(TRect &ADest, const TRect &A, const TRect &B) {
  // The result is built in full before the assignment, so ADest may be A or B itself.
  ADest = TRect(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
                std::min(A.Bottom, B.Bottom));
  // Rectangles that only touch end here: (0, 0, 10, 10) and (10, 0, 20, 10) give Left = Right =
  // 10. Resetting keeps crossed edges from reaching the caller.
  if (ADest.IsEmpty()) {
    ADest = TRect();
    return false;
  }
  return true;
}

// The smallest rectangle holding A and B, an empty one not counting; false when both are empty.
constexpr bool UnionRect(TRect &ADest, const TRect &A, const TRect &B) {
  // Without this case an empty (0, 0, 0, 0) would stretch the union of (5, 5, 10, 10) to the
  // origin.
  if (A.IsEmpty()) {
    ADest = B.IsEmpty() ? TRect() : B;
  } else if (B.IsEmpty()) {
    ADest = A;
  } else {
    ADest = TRect(std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
                  std::max(A.Bottom, B.Bottom));
  }
  return !ADest.IsEmpty();
}
constexpr bool PtInRect(const TRect &R, TPoint P) {
  return R.Contains(P);
}
constexpr void OffsetRect(TRect &R, int DX, int DY) {
  R.Offset(DX, DY);
}
constexpr void InflateRect(TRect &R, int DX, int DY) {
  R.Inflate(DX, DY);
}
