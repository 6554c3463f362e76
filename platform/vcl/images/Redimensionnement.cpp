/*
 * Resizes images with a separable cubic filter. Contributions works out, for each axis, which
 * source samples feed each destination position and with what weight; RedimensionnerCubique then
 * filters the rows into an intermediate array of doubles and the columns of that array into the
 * result. RedimensionnerBitmap wraps this for bitmaps and carries over their pixel and alpha
 * formats.
 */
#include "platform/vcl/images/Redimensionnement.h"

#include <cmath>
#include <vector>

#include "platform/vcl/graphique/Bitmap.h"

namespace {

// Weight of a sample at distance x: 1 at 0, 0.5625 at 0.5, 0 at 1, -0.0625 at 1.5, and 0 from 2
// on. The negative part keeps edges sharp but lets sums leave the range of the samples.
double Noyau(double x) {
  constexpr double a = -0.5;
  x = std::fabs(x);
  if (x < 1) return ((a + 2) * x - (a + 3)) * x * x + 1;
  if (x < 2) return ((a * x - 5 * a) * x + 8 * a) * x - 4 * a;
  return 0;
}

// The source samples and weights of each destination position along one axis. Shrinking
// widens the kernel so that every source pixel counts.
struct TContributions {
  std::vector<int> Debut;
  std::vector<std::vector<double>> Poids;
};

// Both sizes must be positive, which the caller checks. Shrinking 4 to 2 gives a scale of 0.5 and
// a half-width of 4, so position 0, centred on 0.5, takes samples -3 to 4. Enlarging 2 to 4 keeps
// the half-width at 2, and position 0, centred on -0.25, takes -2 to 1. Indices outside the source
// are left for the caller to clamp.
TContributions Contributions(int ASource, int ADest) {
  TContributions c;
  const double echelle = static_cast<double>(ADest) / ASource;
  const double largeur = echelle < 1 ? 2 / echelle : 2;
  const double facteur = echelle < 1 ? echelle : 1;
  for (int i = 0; i < ADest; ++i) {
    // The halves align pixel centres rather than corners, so the image does not shift.
    const double centre = (i + 0.5) / echelle - 0.5;
    const int debut = static_cast<int>(std::floor(centre - largeur)) + 1;
    const int fin = static_cast<int>(std::floor(centre + largeur));
    std::vector<double> poids;
    double total = 0;
    for (int j = debut; j <= fin; ++j) {
      const double w = Noyau((j - centre) * facteur);
      poids.push_back(w);
      total += w;
    }
    if (total != 0) {
      // Weights that add up to 1 keep a uniform area at its exact value.
      for (double &w : poids) w /= total;
    }
    c.Debut.push_back(debut);
    c.Poids.push_back(std::move(poids));
  }
  return c;
}

}  // namespace

QImage RedimensionnerCubique(const QImage &AImage, int ALargeur, int AHauteur) {
  if (AImage.isNull() || ALargeur <= 0 || AHauteur <= 0) return {};
  // Noted before the conversion, whose result has an alpha channel in every case.
  const bool alpha = AImage.hasAlphaChannel();
  const QImage src = AImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int ls = src.width();
  const int hs = src.height();
  const TContributions cx = Contributions(ls, ALargeur);
  const TContributions cy = Contributions(hs, AHauteur);

  // Horizontal pass into doubles, then vertical pass into the result.
  std::vector<double> inter(static_cast<size_t>(ALargeur) * hs * 4);
  for (int y = 0; y < hs; ++y) {
    const auto *ligne = reinterpret_cast<const QRgb *>(src.constScanLine(y));
    for (int x = 0; x < ALargeur; ++x) {
      double s[4] = {0, 0, 0, 0};
      const auto &poids = cx.Poids[static_cast<size_t>(x)];
      for (size_t k = 0; k < poids.size(); ++k) {
        // Positions beyond an edge repeat the border pixel: index -2 reads pixel 0.
        const int j = std::clamp(cx.Debut[static_cast<size_t>(x)] + static_cast<int>(k), 0, ls - 1);
        const QRgb p = ligne[j];
        s[0] += poids[k] * qAlpha(p);
        s[1] += poids[k] * qRed(p);
        s[2] += poids[k] * qGreen(p);
        s[3] += poids[k] * qBlue(p);
      }
      // Four values per pixel, in the order alpha, red, green, blue, neither rounded nor clamped,
      // so the second pass loses no precision.
      std::copy(s, s + 4, inter.begin() + (static_cast<ptrdiff_t>(y) * ALargeur + x) * 4);
    }
  }
  QImage r(ALargeur, AHauteur, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < AHauteur; ++y) {
    auto *ligne = reinterpret_cast<QRgb *>(r.scanLine(y));
    const auto &poids = cy.Poids[static_cast<size_t>(y)];
    for (int x = 0; x < ALargeur; ++x) {
      double s[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < poids.size(); ++k) {
        const int j = std::clamp(cy.Debut[static_cast<size_t>(y)] + static_cast<int>(k), 0, hs - 1);
        const double *p = &inter[(static_cast<size_t>(j) * ALargeur + x) * 4];
        for (int c = 0; c < 4; ++c) s[c] += poids[k] * p[c];
      }
      const int a = std::clamp(static_cast<int>(std::lround(s[0])), 0, 255);
      // A premultiplied colour may not exceed its alpha: with a = 100, a sum of 103.4 is stored as
      // 100.
      auto canal = [a](double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, a); };
      ligne[x] = qRgba(canal(s[1]), canal(s[2]), canal(s[3]), a);
    }
  }
  return r.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

void RedimensionnerBitmap(const TBitmap &ASource, TBitmap &ADest, int ALargeur, int AHauteur) {
  const TPixelFormat format = ASource.GetPixelFormat();
  const TAlphaFormat alpha = ASource.GetAlphaFormat();
  // The scaled image is complete before ADest is touched, so both arguments may be the same
  // bitmap.
  const QImage image =
      RedimensionnerCubique(format == pf32bit && alpha != afIgnored
                                ? ASource.ImageADessiner()
                                : ASource.Image().convertToFormat(QImage::Format_RGB32),
                            ALargeur, AHauteur);
  ADest.SetImage(image);
  ADest.SetPixelFormat(format);
  // The scaler returns straight alpha, so a premultiplied source must be marked afDefined in the
  // destination.
  ADest.SetAlphaFormat(alpha == afPremultiplied ? afDefined : alpha);
}
