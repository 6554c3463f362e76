// The check shared by the drawn button's tests at 96 and at 144 DPI: its glyph (three dots) and
// its text laid out together, one margin apart, and centred as one block on the face.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>

#include "drawing/QvDrawControls.h"
#include "platform/vcl/graphique/Canvas.h"

namespace bouton_centre {
inline void VerifierGlypheEtTexteCentres(TCanvas &ACanvas, int AMargeAttendue) {
  for (bool aGauche : {true, false}) {
    SCOPED_TRACE(aGauche ? "glyph left" : "glyph right");
    ComPtr<TDrawButton> b(Creer<TDrawButton>(nullptr, 25, false, nullptr, &ACanvas));
    b->SetEllipsis(true);
    b->SetGlypheAGauche(aGauche);
    b->SetTexte(QStringLiteral("Valider"));
    b->SetLargeur(200);
    b->Redessiner();
    const TRect texte = b->GetRectTexte();
    const TRect glyphe = b->GetRectGlyphe();
    const int m = b->GetMarge();
    EXPECT_EQ(m, AMargeAttendue);
    ASSERT_FALSE(glyphe.IsEmpty());
    EXPECT_EQ(texte.Width(), ACanvas.TextWidth(QStringLiteral("Valider")));
    EXPECT_EQ(glyphe.Width(), ACanvas.TextHeight(QStringLiteral("Valider")))
        << "the dots take a square of the text's height";
    // The content is the face inside its 2-pixel border; the free space is split evenly.
    const int gauche = (aGauche ? glyphe.Left - m : texte.Left - m) - 2;
    const int droite = 198 - (aGauche ? texte.Right : glyphe.Right);
    EXPECT_LE(std::abs(gauche - droite), 1) << gauche << " / " << droite;
    if (aGauche) {
      EXPECT_EQ(texte.Left, glyphe.Right + m);
    } else {
      EXPECT_EQ(glyphe.Left, texte.Right + m);
    }
  }
}
}  // namespace bouton_centre
