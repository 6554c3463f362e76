/*
 * Returns the light theme's colours as constants; only active text follows clWindowText, while
 * CouleurTexteFenetre stays literal black.
 */
#include "html/ThemeHtml.h"

// The light theme's values.
namespace theme_html {
TColor CouleurBordure() {
  return 0xC5C5C5;
}
TColor CouleurFondGrise() {
  return 0xE2E2E2;
}
TColor CouleurFondFenetre() {
  return 0xFFFFFF;
}
TColor CouleurTexteFenetre() {
  return 0x000000;
}
TColor CouleurTexte(bool AActif) {
  return AActif ? clWindowText : 0x776E6B;
}
}  // namespace theme_html
