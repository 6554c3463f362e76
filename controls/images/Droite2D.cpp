/*
 * Derives the coefficients of a line's equation from its direction and one point, then solves that
 * equation for y.
 */
#include "controls/images/Droite2D.h"

TDroite2D::TDroite2D(const TPoint2D &AVecteur, const TPoint2D &APoint, bool AEstVecteur) {
  if (AEstVecteur) {
    FVecteur = AVecteur;
    FPoint = APoint;
  } else {
    FVecteur = APoint.Moins(AVecteur);
    FPoint = AVecteur;
  }
}

bool TDroite2D::GetEquationForme(double &AA, double &AB, double &AC) const {
  if (FVecteur.EstVecteurNul()) {
    AA = AB = AC = 0;
    return false;
  }
  AA = FVecteur.Y;
  AB = -FVecteur.X;
  // Makes the equation hold at FPoint: direction (2, 4) through (1, 3) gives A = 4, B = -2, C = 2.
  AC = FVecteur.X * FPoint.Y - FVecteur.Y * FPoint.X;
  return true;
}

bool TDroite2D::CalcYFromX(double AX, double &AY) const {
  double a, b, c;
  if (!GetEquationForme(a, b, c) || b == 0) return false;
  AY = -(a * AX + c) / b;
  return true;
}
