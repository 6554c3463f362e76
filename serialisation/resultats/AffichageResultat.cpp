/*
 * Turns a result and the results it gathers into one text, and shows that text in a simple message
 * box with a close button.
 */
#include "serialisation/resultats/AffichageResultat.h"

#include "core/application/I_MessageSimple.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(AffichageResultat_RS_Detail, u"Détail :");

QString FormaterResultat(const ComPtr<IResultat> &AResultat, bool ACompact) {
  QString texte;
  AResultat->GetMessage(texte);
  IResultats tous;
  AResultat->GetTousResultats(tous);
  if (tous.isEmpty()) return texte;
  const QString detail = LoadResString(AffichageResultat_RS_Detail);
  QStringList messages;
  for (const auto &r : tous) {
    QString m;
    r->GetMessage(m);
    messages << m;
  }
  // With the message "Échec" and details "a" and "b", the compact form is "Échec (Détail : a -
  // b)"; the long form puts each detail on its own line after a blank one.
  if (ACompact)
    return texte + QStringLiteral(" (") + detail + u' ' + messages.join(QStringLiteral(" - ")) +
           u')';
  texte += QStringLiteral("\r\n\r\n") + detail + QStringLiteral("\r\n");
  for (const QString &m : messages) texte += QStringLiteral("\r\n") + m;
  return texte;
}

int32_t AfficherResultat(const ComPtr<IResultat> &AResultat, const QString &ATitre,
                         bool AIgnorerAnnulations, bool AOption1, bool AOption3) {
  // An ignored cancellation returns 1 at once, with no text built and no box shown.
  if (AIgnorerAnnulations && AResultat->EstAnnulation()) return 1;
  const Byte genre = AResultat->EstErreur() ? GenreMessageErreur : GenreMessageInformation;
  return AfficherMessageSimple(true, FormaterResultat(AResultat), ATitre, genre,
                               BoutonMessageFermer, nullptr, AOption1, true, AOption3, 0);
}
