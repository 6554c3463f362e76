/*
 * Cuts one state's image out of a strip and keeps it at the current scale in the caller's array.
 * AddOrUpdateState decides whether a cut is needed, has CopierGraphicEtatDepuisGraphicComplet make
 * it at the original size, then resizes it. The placeholder has the same layout of six squares
 * side by side.
 */
#include "drawing/QvGestionPngImage.h"

#include <cstring>

#include "drawing/QvDPI.h"
#include "drawing/QvWicImage.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {
// One colour per square, left to right. A TColor keeps red in its low byte, so 0x00008B is a dark
// red.
constexpr TColor CouleursAttente[6] = {0xC0DCC0, 0xC0C0C0, 0xF0CAA6, 0x00008B, 0x2FFFAD, 0x7280FA};
}  // namespace

void TGestionPngImage::CopierGraphicEtatDepuisGraphicComplet(TQvPngImage &AGraphicEtat,
                                                             const TQvPngImage &AGraphicComplet,
                                                             int ANombreEtats, int APosition) {
  const uint8_t type = AGraphicComplet.Header().ColorType;
  // The row copy below assumes three colour bytes per pixel. This test comes first, so even a
  // single-state image of these types leaves AGraphicEtat untouched.
  if (type == COLOR_GRAYSCALE || type == COLOR_PALETTE || type == COLOR_GRAYSCALEALPHA) return;
  if (ANombreEtats == 1) {
    AGraphicEtat.Assign(AGraphicComplet);
    return;
  }
  if (ANombreEtats <= 0) return;
  // The division rounds down: a strip 100 wide with 6 states gives 16 per state, and the last 4
  // columns are ignored.
  const int largeur = AGraphicComplet.GetWidth() / ANombreEtats;
  if (largeur == 0) return;
  const int hauteur = AGraphicComplet.GetHeight();
  auto &complet = const_cast<TQvPngImage &>(AGraphicComplet);  // rows are only read
  TBitmap bitmap(largeur, hauteur);
  bitmap.SetPixelFormat(pf24bit);
  // APosition must be below ANombreEtats for the reads to stay inside the row. State 2 of width 16
  // starts at pixel 32, which is byte 96 of the colour row.
  const int debut = APosition * largeur;
  for (int y = 0; y < hauteur; ++y)
    std::memcpy(bitmap.ScanLine(y), complet.Scanline(y) + 3 * debut, 3 * size_t(largeur));
  AGraphicEtat.AssignBitmap(bitmap);
  // The bitmap carries colours only. The alpha plane has to be created before it is written, and
  // holds one byte per pixel, so its offset is debut and not 3 * debut.
  if (type == COLOR_RGBALPHA) {
    AGraphicEtat.SetNomRessource(AGraphicComplet.NomRessource());
    AGraphicEtat.CreateAlpha();
    for (int y = 0; y < hauteur; ++y)
      std::memcpy(AGraphicEtat.AlphaScanline(y), complet.AlphaScanline(y) + debut, size_t(largeur));
  }
}

void TGestionPngImage::AddOrUpdateState(TGraphicsEtats &AGraphicEtats,
                                        const TQvPngImage *AGraphicComplet, int ANombreEtats,
                                        EnumFBITypeImage AType) {
  if (!AGraphicComplet || AGraphicComplet->GetWidth() == 0) return;
  auto &etat = AGraphicEtats[AType];
  if (!etat) etat = std::make_unique<TQvPngImage>();
  const int hauteur = MettreALEchelle(AGraphicComplet->GetHeight());
  // Height alone is compared: to have another image of the same height cut, the caller must first
  // reset the entry.
  if (etat->GetHeight() == hauteur) return;
  CopierGraphicEtatDepuisGraphicComplet(*etat, *AGraphicComplet, ANombreEtats, AType);
  RedimensionnerPng(etat.get(), MettreALEchelle(etat->GetWidth()), hauteur);
}

void TGestionPngImage::GenericPngLoadFromRessError(TPngImage *APng, int AHeight) {
  if (!APng) return;
  TBitmap bitmap(6 * AHeight, AHeight);
  bitmap.SetPixelFormat(pf24bit);
  TCanvas &canvas = *bitmap.GetCanvas();
  canvas.GetBrush()->SetColor(clRed);
  canvas.FillRect(Rect(0, 0, 6 * AHeight, AHeight));
  canvas.GetPen()->SetColor(clBlack);
  for (int i = 0; i < 6; ++i) {
    const TRect carre = Rect(i * AHeight, 0, (i + 1) * AHeight, AHeight);
    canvas.GetBrush()->SetColor(CouleursAttente[i]);
    canvas.FillRect(carre);
    canvas.MoveTo(carre.Left, carre.Top);
    canvas.LineTo(carre.Right, carre.Bottom);
    // LineTo leaves out its end point, so both diagonals aim one pixel past the corner. With
    // AHeight 16 and i = 1, this one goes from (31, 0) towards (15, 16) and its last pixel is (16,
    // 15).
    canvas.MoveTo(carre.Right - 1, carre.Top);
    canvas.LineTo(carre.Left - 1, carre.Bottom);
  }
  if (auto *qv = dynamic_cast<TQvPngImage *>(APng))
    qv->AssignBitmap(bitmap);
  else
    APng->AssignBitmap(bitmap);
}
