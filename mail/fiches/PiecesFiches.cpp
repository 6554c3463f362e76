/*
 * Creates the panels and labels shared by the support-letter forms, already attached to their
 * parent.
 */
#include "mail/fiches/PiecesFiches.h"

#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/fiches/ElementsFiche.h"
#include "platform/vcl/standards/Cadres.h"

namespace piecesfiches {
TPanel *Panneau(TWinControl *AParent, TAlign AAlign, int AHauteur) {
  TPanel *p = PanneauSansBordure(AParent, AAlign);
  p->SetHeight(AHauteur);
  return p;
}

TPanel *PanneauBoutons(TWinControl *AParent) {
  return Panneau(AParent, alBottom, 33);
}

TQvLabel *Libelle(TWinControl *AParent, const QString &ACaption, int X, int Y) {
  // The parent is also passed as owner, so the label is freed with it and callers must not delete
  // it.
  auto *l = new TQvLabel(AParent);
  l->SetParent(AParent);
  l->SetCaption(ACaption);
  l->SetLeft(X);
  l->SetTop(Y);
  return l;
}
}  // namespace piecesfiches
