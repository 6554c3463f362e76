/*
 * Converts colours between TColor, colour bytes and hue, saturation and value, and walks the
 * pixels of a bitmap. The conversions compute in fractions of 1 and round only their results, so a
 * trip to HSV and back can shift a component. ParcourirPixelsBitmap does the scan-line access, and
 * CouleurDominante counts colours through it.
 */
#include "controls/images/UtilitairesCouleur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/vcl/graphique/Bitmap.h"

namespace {

// Rounds half to even, as the original's Round does.
int ArrondiBancaire(double AValeur) {
  // nearbyint follows the current floating-point rounding mode; under the default one 2.5 gives 2
  // and 3.5 gives 4.
  return static_cast<int>(std::nearbyint(AValeur));
}

uint8_t Composante(double AValeur) {
  return static_cast<uint8_t>(std::clamp(ArrondiBancaire(AValeur * 255.0), 0, 255));
}

}  // namespace

TypeCouleurRGB TUtilitairesCouleur::GetRGB(TColor AColor) {
  const auto c = static_cast<uint32_t>(AColor);
  return {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c), 0};
}

void TUtilitairesCouleur::RGBtoHSV(TColor AColor, int &ATeinte, int &ASaturation, int &AValue) {
  const TypeCouleurRGB rgb = GetRGB(AColor);
  const double r = rgb.Rouge / 255.0;
  const double g = rgb.Vert / 255.0;
  const double b = rgb.Bleu / 255.0;
  const double max = std::max({r, g, b});
  const double min = std::min({r, g, b});
  const double delta = max - min;
  double h = 0;
  double s = 0;
  // A grey has no spread between its components: it keeps hue 0 and saturation 0, and the
  // divisions by delta and max are avoided.
  if (delta != 0) {
    s = delta / max;
    const double dr = ((max - r) / 6 + delta / 2) / delta;
    const double dg = ((max - g) / 6 + delta / 2) / delta;
    const double db = ((max - b) / 6 + delta / 2) / delta;
    // The largest component picks the third of the circle: (255, 128, 0) gives db - dg = 0.667 -
    // 0.583 = 0.084, a hue of 30 degrees.
    if (r == max)
      h = db - dg;
    else if (g == max)
      h = 1.0 / 3 + dr - db;
    else
      h = 2.0 / 3 + dg - dr;
    // A red leaning to blue comes out negative: (255, 0, 128) gives -0.084, brought round to
    // 0.916, or 330 degrees.
    if (h < 0) h += 1;
    if (h > 1) h -= 1;
  }
  ATeinte = ArrondiBancaire(h * 360);
  ASaturation = ArrondiBancaire(s * 100);
  AValue = ArrondiBancaire(max * 100);
}

TColor TUtilitairesCouleur::HSVtoRGB(double ATeinte, double ASaturation, double AValue) {
  const double s = ASaturation / 100;
  const double v = AValue / 100;
  if (s == 0) return SetRGB(Composante(v), Composante(v), Composante(v));
  // A hue of 360 (what RGBtoHSV rounds 359.5 and more to) is red again, not the sixth sector's
  // magenta.
  double teinte = std::fmod(ATeinte, 360.0);
  // fmod keeps the sign, so -30 stays -30 and becomes 330 here.
  if (teinte < 0) teinte += 360;
  const double h = teinte / 360 * 6;
  const double i = std::floor(h);
  const double f = h - i;
  const double p = v * (1 - s);
  const double q = v * (1 - s * f);
  const double t = v * (1 - s * (1 - f));
  double r, g, b;
  // Hue 30 at full saturation and value gives h = 0.5, sector 0, t = 0.5 and p = 0, hence (255,
  // 128, 0).
  if (i == 0) {
    r = v, g = t, b = p;
  } else if (i == 1) {
    r = q, g = v, b = p;
  } else if (i == 2) {
    r = p, g = v, b = t;
  } else if (i == 3) {
    r = p, g = q, b = v;
  } else if (i == 4) {
    r = t, g = p, b = v;
  } else {
    r = v, g = p, b = q;
  }
  return SetRGB(Composante(r), Composante(g), Composante(b));
}

void ParcourirPixelsBitmap(TBitmap &ABitmap,
                           const std::function<void(uint32_t &APixel)> &AVisiteur) {
  ABitmap.SetPixelFormat(pf32bit);
  const int largeur = ABitmap.GetWidth();
  for (int y = ABitmap.GetHeight() - 1; y >= 0; --y) {
    uint8_t *ligne = ABitmap.ScanLine(y);
    for (int x = 0; x < largeur; ++x) {
      uint32_t pixel;
      std::memcpy(&pixel, ligne + 4 * x, 4);
      const uint32_t avant = pixel;
      AVisiteur(pixel);
      if (pixel != avant) std::memcpy(ligne + 4 * x, &pixel, 4);
    }
  }
}

TColor TUtilitairesCouleur::CouleurDominante(TBitmap &ABitmap) {
  std::unordered_map<uint32_t, int> comptes;
  uint32_t gagnante = 0;
  int maximum = 0;
  ParcourirPixelsBitmap(ABitmap, [&](uint32_t &APixel) {
    // Drops the fourth byte, so pixels that differ only there count as one colour.
    const uint32_t couleur = APixel & 0xFFFFFF;
    const int n = ++comptes[couleur];
    // Strictly greater, so an equal count does not displace the leader: in the order A, B, B, A
    // the answer is B.
    if (n > maximum) {
      maximum = n;
      gagnante = couleur;
    }
  });
  return SetRGB(TypeCouleurRGB::DepuisPixel(gagnante));
}
