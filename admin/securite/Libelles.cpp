/*
 * Builds field captions from one resource string: "Nom" becomes "Nom :".
 */
#include "admin/securite/Libelles.h"

#include "platform/base/Format.h"

RESOURCESTRING(Libelles_RS_AvecDeuxPoints_S, u"%s :");

QString LibelleAvecDeuxPoints(const QString &ATexte) {
  return Format(LoadResString(Libelles_RS_AvecDeuxPoints_S), ATexte);
}
