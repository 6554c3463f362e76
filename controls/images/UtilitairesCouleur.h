// Colour conversions of the picture recolouring: a TColor (red in the low byte) and a 32-bit
// image pixel (blue in the low byte) into each other and into hue, saturation and value; the
// grey test and the dominant colour of a bitmap. Main thread only (no state).
#pragma once
#include <cstdint>
#include <functional>

#include "platform/vcl/graphique/Couleurs.h"

class TBitmap;

// A 32-bit pixel as a 32-bit image stores it: Bleu in the low byte, then Vert, then Rouge; the
// fourth byte (alpha or unused) comes along untouched.
struct TypeCouleurRGB {
  uint8_t Bleu = 0;
  uint8_t Vert = 0;
  uint8_t Rouge = 0;
  uint8_t Reserve = 0;

  static TypeCouleurRGB DepuisPixel(uint32_t APixel) {
    return {static_cast<uint8_t>(APixel), static_cast<uint8_t>(APixel >> 8),
            static_cast<uint8_t>(APixel >> 16), static_cast<uint8_t>(APixel >> 24)};
  }
  uint32_t Pixel() const {
    return static_cast<uint32_t>(Bleu) | static_cast<uint32_t>(Vert) << 8 |
           static_cast<uint32_t>(Rouge) << 16 | static_cast<uint32_t>(Reserve) << 24;
  }
};

class TUtilitairesCouleur {
 public:
  TUtilitairesCouleur() = delete;

  // Red and blue swapped; the fourth byte is 0.
  static TypeCouleurRGB GetRGB(TColor AColor);
  static TColor SetRGB(uint8_t AR, uint8_t AG, uint8_t AB) {
    return static_cast<TColor>(AR | AG << 8 | AB << 16);
  }
  static TColor SetRGB(const TypeCouleurRGB &ACouleur) {
    return SetRGB(ACouleur.Rouge, ACouleur.Vert, ACouleur.Bleu);
  }
  // Hue in degrees (0 to 360), saturation and value in percent, each rounded half to even.
  static void RGBtoHSV(TColor AColor, int &ATeinte, int &ASaturation, int &AValue);
  // The inverse; the hue is taken modulo 360, components out of range are brought back to
  // 0..255.
  static TColor HSVtoRGB(double ATeinte, double ASaturation, double AValue);
  static bool EstUnNiveauDeGris(const TypeCouleurRGB &ACouleur) {
    return ACouleur.Rouge == ACouleur.Vert && ACouleur.Vert == ACouleur.Bleu;
  }
  // Red, green and blue alike; the fourth byte does not count.
  static bool CouleursIdentique(const TypeCouleurRGB &A, const TypeCouleurRGB &B) {
    return A.Rouge == B.Rouge && A.Vert == B.Vert && A.Bleu == B.Bleu;
  }
  // The most frequent colour of the bitmap (switched to 32 bits), the pixels taken in memory
  // order of a bottom-up bitmap; a tie goes to the colour that reached the count first. Black
  // for an empty bitmap.
  static TColor CouleurDominante(TBitmap &ABitmap);
};

// Switches the bitmap to 32 bits and hands every pixel, writable, to AVisiteur in the order of a
// bottom-up bitmap's memory: the bottom row first, each row from the left.
void ParcourirPixelsBitmap(TBitmap &ABitmap,
                           const std::function<void(uint32_t &APixel)> &AVisiteur);
