#include "mail/fiches/PiecesFiches.h"

#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvStdCtrls.h"
#include "platform/vcl/standards/Cadres.h"

namespace piecesfiches {
TPanel *Panneau(TWinControl *AParent, TAlign AAlign, int AHauteur) {
  auto *p = new TPanel(AParent);
  p->SetParent(AParent);
  p->SetAlign(AAlign);
  p->SetBevelOuter(bvNone);
  p->SetCaption(QString());
  p->SetHeight(AHauteur);
  return p;
}

TPanel *PanneauBoutons(TWinControl *AParent) {
  return Panneau(AParent, alBottom, 33);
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

TQvLabel *Libelle(TWinControl *AParent, const QString &ACaption, int X, int Y) {
  auto *l = new TQvLabel(AParent);
  l->SetParent(AParent);
  l->SetCaption(ACaption);
  l->SetLeft(X);
  l->SetTop(Y);
  return l;
}
}  // namespace piecesfiches
