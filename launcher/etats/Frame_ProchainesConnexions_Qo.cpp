/*
 * Gives the label made by the base constructor its text and sizing.
 */
#include "launcher/etats/Frame_ProchainesConnexions_Qo.h"

#include "controls/boutons/QvLabel.h"

RESOURCESTRING(Frame_ProchainesConnexions_Qo_RS_ProchainesConnexions,
               u"Pour vos prochaines connexions, vous pouvez utiliser la commande \"Hébergement > "
               u"Accéder à ma console\" depuis votre Client Orlance connecté à votre serveur.");

void TFrameProchainesConnexionsQo::ApresCreation() {
  // Wrapping is turned on before the long caption arrives, so auto-size works on wrapped text.
  LabelProchainesConnexions->SetWordWrap(true);
  LabelProchainesConnexions->SetAutoSize(true);
  LabelProchainesConnexions->SetCaption(
      LoadResString(Frame_ProchainesConnexions_Qo_RS_ProchainesConnexions));
}
