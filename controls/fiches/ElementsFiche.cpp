/*
 * Builds ready-made controls for dialogs, giving each one AParent as both owner and parent, so
 * that they are freed with it and the caller need not delete them.
 */
#include "controls/fiches/ElementsFiche.h"

#include "controls/boutons/QvStdCtrls.h"
#include "platform/vcl/standards/Cadres.h"

TPanel *PanneauSansBordure(TWinControl *AParent, TAlign AAlign) {
  auto *p = new TPanel(AParent);
  p->SetParent(AParent);
  p->SetAlign(AAlign);
  p->SetBevelOuter(bvNone);
  p->SetCaption(QString());
  return p;
}

TQvButton *BoutonDialogue(TWinControl *AParent, const QString &ACaption, TModalResult AResultat) {
  auto *b = new TQvButton(AParent);
  b->SetParent(AParent);
  b->SetCaption(ACaption);
  b->SetAlign(alRight);
  b->SetWidth(85);
  b->SetAlignWithMargins(true);
  b->SetModalResult(AResultat);
  return b;
}
