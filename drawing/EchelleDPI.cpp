/*
 * Scales pixel sizes by the DPI of the main form's control, or of the screen when there is none.
 */
#include "drawing/EchelleDPI.h"

#include "platform/vcl/Controls.h"
#include "platform/vcl/Ecran.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WidgetControle.h"

int DPIEcran() {
  if (Application)
    if (const auto *widget = dynamic_cast<TWidgetControle *>(Application->GetMainForm()))
      if (widget->Controle()) return widget->Controle()->GetCurrentPPI();
  return Screen().GetPixelsPerInch();
}

bool EstHautDPI() {
  return DPIEcran() > USER_DEFAULT_SCREEN_DPI;
}

int MettreALEchelle(int AValeur) {
  // Truncates toward zero: at 120 DPI, 5 gives 6.25, hence 6.
  return static_cast<int>(static_cast<long double>(AValeur) * DPIEcran() / USER_DEFAULT_SCREEN_DPI);
}
