/*
 * Finds the lowest bottom edge among the parent's other top-aligned controls and places the given
 * control just below it before aligning it.
 */
#include "admin/confighttp/AlignementEnHaut.h"

#include <algorithm>

#include "platform/vcl/controles/Controls.h"

void AlignerEnHautSousLesAutres(TControl *AControle) {
  TWinControl *parent = AControle->GetParent();
  int bas = 0;
  for (int i = 0; parent && i < parent->GetControlCount(); ++i) {
    TControl *c = parent->GetControls(i);
    if (c == AControle || c->GetAlign() != alTop) continue;
    int b = c->GetTop() + c->GetHeight();
    if (c->GetAlignWithMargins()) b += c->GetMargins().GetBottom();
    bas = std::max(bas, b);
  }
  // Siblings ending at 20 and 45 give a top of 46.
  AControle->SetTop(bas + 1);
  AControle->SetAlign(alTop);
}
