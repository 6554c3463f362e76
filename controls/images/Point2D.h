// A point or a vector of the plane, in doubles: the points of the recolouring curves.
#pragma once

class TPoint2D {
 public:
  TPoint2D() = default;
  TPoint2D(double AX, double AY) : X(AX), Y(AY) {}

  void Assign(const TPoint2D &ASource) { *this = ASource; }
  // This point minus the other (the vector from the other to this one).
  TPoint2D Moins(const TPoint2D &AAutre) const { return {X - AAutre.X, Y - AAutre.Y}; }
  void SetNull() { X = Y = 0; }
  bool EstVecteurNul() const { return X == 0 && Y == 0; }

  double X = 0;
  double Y = 0;
};
