/*
 * Writes the text shown after a sending: the total with its share of kept copies, then either the
 * failures and their recipients or the success line.
 */
#include "mail/envoi/ResultatEnvoiCourriersHtml.h"

#include "platform/base/Format.h"

RESOURCESTRING(ResultatEnvoiCourriersHtml_RS_Total_D, u"Envoi d'e-mails : %d");
RESOURCESTRING(ResultatEnvoiCourriersHtml_RS_UneCopie_D, u"(dont %d copie pour conservation)");
RESOURCESTRING(ResultatEnvoiCourriersHtml_RS_Copies_D, u"(dont %d copies pour conservation)");
RESOURCESTRING(ResultatEnvoiCourriersHtml_RS_Echecs_DD,
               u"Des e-mails n'ont pas pu être envoyés : %d/%d");
RESOURCESTRING(ResultatEnvoiCourriersHtml_RS_Succes, u"L'envoi s'est bien déroulé.");
RESOURCESTRING(ResultatEnvoiCourriersHtml_RS_UnDestinataire_S, u"Le destinataire concerné est %s.");
RESOURCESTRING(ResultatEnvoiCourriersHtml_RS_Destinataires, u"Les destinataires concernés sont :");

void TResultatEnvoiCourriersHtml::GetMessage(QString &AMessage) {
  const QString crlf = QStringLiteral("\r\n");
  const int32_t total = FNombreEnvoyes + FNombreEchecs;
  AMessage = Format(ResultatEnvoiCourriersHtml_RS_Total_D, total);
  if (FAvecCopies) {
    // With FAvecCopies each letter counts twice, itself and its copy: a total of 10 announces 5
    // copies, a total of 2 uses the singular text, and a total of 1 gives 0 and adds nothing.
    const int32_t copies = total / 2;
    if (copies == 1)
      AMessage += u' ' + Format(ResultatEnvoiCourriersHtml_RS_UneCopie_D, copies);
    else if (copies > 1)
      AMessage += u' ' + Format(ResultatEnvoiCourriersHtml_RS_Copies_D, copies);
  }
  // A session that failed before any mail went has no outcome line: its own error, in the
  // result's detail, says what went wrong.
  if (FNombreEchecs > 0)
    AMessage += crlf + crlf + Format(ResultatEnvoiCourriersHtml_RS_Echecs_DD, FNombreEchecs, total);
  else if (!SessionEchoueeSansEnvoi())
    AMessage += crlf + crlf + LoadResString(ResultatEnvoiCourriersHtml_RS_Succes);
  if (FNombreEchecs > 0 && total > 0) {
    // The recipients form a set, so two failed mails to the same mailbox still give the singular
    // sentence.
    if (FDestinatairesConcernes.Count() == 1) {
      AMessage +=
          crlf + Format(ResultatEnvoiCourriersHtml_RS_UnDestinataire_S, FDestinatairesConcernes[0]);
    } else {
      // Also reached when no recipient was recorded; the heading then stands without any line
      // under it.
      AMessage += crlf + LoadResString(ResultatEnvoiCourriersHtml_RS_Destinataires);
      for (int32_t i = 0; i < FDestinatairesConcernes.Count(); ++i)
        AMessage += crlf + u'\t' + FDestinatairesConcernes[i];
    }
  }
}
