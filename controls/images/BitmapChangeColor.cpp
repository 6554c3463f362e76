/*
 * Recolours a bitmap pixel by pixel from pairs of source and destination colours. A colour that
 * has a pair takes its destination directly; another gets a single common hue, with saturation and
 * value read from two curves drawn through the pairs. The curves are built on the first
 * ChangeImage, so pairs must be added before it to shape them.
 */
#include "controls/images/BitmapChangeColor.h"

#include <algorithm>

#include "platform/vcl/graphique/Bitmap.h"

// Keeps the points sorted by X, and the first to come wins: a second point at the same X is
// ignored. A new point discards the segments, which CalculeYFromX builds again when needed.
void TDroitesParMorceaux::AjoutePoint(double AX, double AY) {
  auto apres = std::find_if(FListePoints.begin(), FListePoints.end(),
                            [AX](const TPoint2D &p) { return p.X >= AX; });
  if (apres != FListePoints.end() && apres->X == AX) return;
  FListePoints.insert(apres, TPoint2D(AX, AY));
  FListeEquations.clear();
}

bool TDroitesParMorceaux::CalculeYFromX(double AX, double &AY) const {
  if (FListePoints.size() < 2) return false;
  if (FListeEquations.empty())
    for (size_t i = 0; i + 1 < FListePoints.size(); ++i)
      FListeEquations.emplace_back(FListePoints[i], FListePoints[i + 1], false);
  // Takes the first segment whose right end lies beyond AX, or the last one. With points at 0, 40
  // and 100, both 40 and 100 fall in the segment from 40 to 100.
  size_t segment = FListeEquations.size() - 1;
  for (size_t i = 0; i + 1 < FListePoints.size(); ++i)
    if (FListePoints[i + 1].X > AX) {
      segment = i;
      break;
    }
  return FListeEquations[segment].CalcYFromX(AX, AY);
}

void TBitmapChangeColor::AjouterCouleursEnCorrespondance(TColor AColorSrc, TColor AColorDest) {
  FAssociationCouleurs.SetValeur(static_cast<uint32_t>(AColorSrc),
                                 static_cast<uint32_t>(AColorDest));
}

void TBitmapChangeColor::PreparerCourbes() {
  uint32_t source;
  for (bool encore = FAssociationCouleurs.PremiereCle(source); encore;
       encore = FAssociationCouleurs.CleSuivante(source)) {
    const auto destination = static_cast<TColor>(FAssociationCouleurs.GetValeur(source));
    int hs, ss, vs, hd, sd, vd;
    TUtilitairesCouleur::RGBtoHSV(static_cast<TColor>(source), hs, ss, vs);
    TUtilitairesCouleur::RGBtoHSV(destination, hd, sd, vd);
    FCourbeValeur.AjoutePoint(vs, vd);
    FCourbeSaturation.AjoutePoint(ss, sd);
    // Zero means not yet chosen, so the hue comes from the first pair, in key order, whose
    // destination has a nonzero one.
    if (FTeinte == 0) FTeinte = hd;
  }
  for (TDroitesParMorceaux *courbe : {&FCourbeValeur, &FCourbeSaturation}) {
    // The ends come after the pairs, so that a pair already at 0 or 100 keeps its place.
    courbe->AjoutePoint(0, 0);
    courbe->AjoutePoint(100, 100);
  }
}

void TBitmapChangeColor::ConvertirPixel(uint32_t &APixel) {
  const TypeCouleurRGB rgb = TypeCouleurRGB::DepuisPixel(APixel);
  if (FTransparent && TUtilitairesCouleur::CouleursIdentique(rgb, FColorTransparent)) return;
  const bool gris = TUtilitairesCouleur::EstUnNiveauDeGris(rgb);
  if (FIgnoreGris && gris) return;
  if (gris && (rgb.Rouge == 0 || rgb.Rouge == 255)) return;  // pure black and pure white stay
  const TColor couleur = TUtilitairesCouleur::SetRGB(rgb);
  const auto cle = static_cast<uint32_t>(couleur);
  const bool source = FAssociationCouleurs.Existe(cle);
  if (FChangeSeulementCouleursDuJeuDeCouleur && !source) return;
  TColor destination;
  if (source) {
    destination = static_cast<TColor>(FAssociationCouleurs.GetValeur(cle));
  } else {
    int h, s, v;
    TUtilitairesCouleur::RGBtoHSV(couleur, h, s, v);
    double saturation, valeur;
    if (!FCourbeSaturation.CalculeYFromX(s, saturation) || !FCourbeValeur.CalculeYFromX(v, valeur))
      return;
    destination = TUtilitairesCouleur::HSVtoRGB(FTeinte, saturation, valeur);
    // Remembered as a pair, which spares the conversion for later pixels of the same colour.
    FAssociationCouleurs.SetValeur(cle, static_cast<uint32_t>(destination));
  }
  TypeCouleurRGB nouveau = TUtilitairesCouleur::GetRGB(destination);
  // The fourth component of the pixel is carried over unchanged.
  nouveau.Reserve = rgb.Reserve;
  APixel = nouveau.Pixel();
}

bool TBitmapChangeColor::ChangeImage(TBitmap &ABitmap) {
  if (ABitmap.GetEmpty()) return false;
  if (FCourbeValeur.NombrePoints() == 0) PreparerCourbes();
  ParcourirPixelsBitmap(ABitmap, [this](uint32_t &APixel) { ConvertirPixel(APixel); });
  // The bitmap keeps no transparency mask (its colour key is applied each time it is drawn), so
  // there is nothing to refresh: whoever shows the picture rebuilds what it derived from it.
  return true;
}
