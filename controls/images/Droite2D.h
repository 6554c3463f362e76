// A straight line of the plane given by a direction and one of its points, with its equation
// A x + B y + C = 0 and y for a given x.
#pragma once
#include "controls/images/Point2D.h"

class TDroite2D {
 public:
  // The null line (no equation).
  TDroite2D() = default;
  // With AEstVecteur: direction AVecteur through APoint; otherwise the line through the two
  // points AVecteur and APoint (direction APoint - AVecteur, through AVecteur).
  TDroite2D(const TPoint2D &AVecteur, const TPoint2D &APoint, bool AEstVecteur);

  // False, and all zero, for a null direction.
  bool GetEquationForme(double &AA, double &AB, double &AC) const;
  // False when there is no equation or the line is vertical.
  bool CalcYFromX(double AX, double &AY) const;

  const TPoint2D &GetVecteur() const { return FVecteur; }
  const TPoint2D &GetPoint() const { return FPoint; }
  void SetVecteur(const TPoint2D &AVecteur) { FVecteur = AVecteur; }
  // Nil is ignored.
  void SetPoint(const TPoint2D *APoint) {
    if (APoint) FPoint = *APoint;
  }

 private:
  TPoint2D FVecteur;
  TPoint2D FPoint;
};
