// The theme's colours the HTML tree takes its defaults from.
#pragma once
#include "platform/vcl/Couleurs.h"

namespace theme_html {
TColor CouleurBordure();
TColor CouleurFondGrise();
TColor CouleurFondFenetre();
TColor CouleurTexteFenetre();
// Active or inactive text.
TColor CouleurTexte(bool AActif);
}  // namespace theme_html
