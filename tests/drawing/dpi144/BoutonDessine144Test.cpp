// At 144 DPI the drawn button's margin grows to 3 pixels, and its glyph and text stay centred
// together.
#include <gtest/gtest.h>

#include "tests/drawing/BoutonCentre.h"
#include "tests/drawing/PixelsDessin.h"

TEST(BoutonDessine144, LeGlypheEtLeTexteRestentCentresAvecLaMargeALEchelle) {
  auto bitmap = dessin::Bitmap(240, 40);
  bouton_centre::VerifierGlypheEtTexteCentres(*bitmap->GetCanvas(), 3);
}
