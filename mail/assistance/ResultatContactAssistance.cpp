/*
 * Gathers the outcome of a request and composes its text on reading: refusals are stored as
 * ready-made lines, and GetMessage adds them below the success message. They can therefore be
 * recorded before or after the final message is set.
 */
#include "mail/assistance/ResultatContactAssistance.h"

#include "platform/base/Format.h"

RESOURCESTRING(GestionContactAssistance_RS_PieceJointeEnErreur,
               u"La pièce jointe suivante n'a pas été envoyée :");
RESOURCESTRING(GestionContactAssistance_RS_PiecesJointesEnErreur,
               u"Les pièces jointes suivantes n'ont pas été envoyées :");

void TResultatContactAssistance::GetMessage(QString &AMessage) {
  AMessage = FMessage;
  // After a failure the reason stands alone, since the refused attachments matter only when the
  // letter itself went.
  if (FErreur || FRefusees.IsEmpty()) return;
  const QString crlf = QStringLiteral("\r\n");
  if (FRefusees.Count() == 1) {
    AMessage +=
        crlf + LoadResString(GestionContactAssistance_RS_PieceJointeEnErreur) + crlf + FRefusees[0];
    return;
  }
  AMessage += crlf + LoadResString(GestionContactAssistance_RS_PiecesJointesEnErreur);
  for (int32_t i = 0; i < FRefusees.Count(); ++i) AMessage += crlf + FRefusees[i];
}

void TResultatContactAssistance::AjouterPieceJointeRefusee(const QString &ANom,
                                                           const QString &ARaison) {
  // The set keeps one copy of identical lines, so the same name refused twice for the same reason
  // still gets the singular heading.
  FRefusees.Add(Format(QStringLiteral("%0:s%1:s : %2:s"), QStringLiteral("\t"), ANom, ARaison));
}

void TResultatContactAssistance::SetEchec(const QString &AMessage) {
  FErreur = true;
  FMessage = AMessage;
}

void TResultatContactAssistance::SetSucces(const QString &AMessage) {
  FMessage = AMessage;
}
