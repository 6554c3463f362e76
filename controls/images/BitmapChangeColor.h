// Recolouring of a bitmap: a piecewise-linear function given by points (TDroitesParMorceaux),
// and TBitmapChangeColor, which maps source colours to destination colours and moves every
// other colour to the destinations' hue, its saturation and value bent by the curves that the
// pairs define. Main thread only.
#pragma once
#include <vector>

#include "controls/images/AssociationCardinalCardinal.h"
#include "controls/images/Droite2D.h"
#include "controls/images/UtilitairesCouleur.h"

class TBitmap;

// y as a function of x through points sorted by x (no two with the same x): the segment's line
// between them, the first or last segment's beyond the ends.
class TDroitesParMorceaux {
 public:
  // Nothing when a point with that x is there.
  void AjoutePoint(double AX, double AY);
  // False with fewer than 2 points.
  bool CalculeYFromX(double AX, double &AY) const;
  int NombrePoints() const { return static_cast<int>(FListePoints.size()); }

 private:
  std::vector<TPoint2D> FListePoints;
  // The lines between consecutive points, built when first needed.
  mutable std::vector<TDroite2D> FListeEquations;
};

class TBitmapChangeColor {
 public:
  // AColorSrc becomes AColorDest (TColor values); the other colours follow the pairs given.
  void AjouterCouleursEnCorrespondance(TColor AColorSrc, TColor AColorDest);
  // False for an empty bitmap; otherwise converts every pixel in place (the bitmap becomes 32
  // bits) and answers true.
  bool ChangeImage(TBitmap &ABitmap);
  TColor GetTransparentColor() const { return TUtilitairesCouleur::SetRGB(FColorTransparent); }
  void SetTransparentColor(TColor AValeur) {
    FColorTransparent = TUtilitairesCouleur::GetRGB(AValeur);
  }

  bool FTransparent = true;
  bool FIgnoreGris = true;
  bool FChangeSeulementCouleursDuJeuDeCouleur = false;

 private:
  void PreparerCourbes();
  void ConvertirPixel(uint32_t &APixel);

  TypeCouleurRGB FColorTransparent{255, 0, 255, 0};
  double FTeinte = 0;
  TDroitesParMorceaux FCourbeValeur;
  TDroitesParMorceaux FCourbeSaturation;
  TAssociationCardinalCardinal FAssociationCouleurs;
};
