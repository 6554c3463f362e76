/*
 * Decides by an exact suffix test whether an address belongs to the maker.
 */
#include "mail/envoi/DomainesVelmo.h"

const QStringList &DomainesEMailVelmo() {
  static const QStringList domaines{
      QStringLiteral("velmo.test"), QStringLiteral("velmo-groupe.test"),
      QStringLiteral("velmo-support.test"), QStringLiteral("velmo-interne.test")};
  return domaines;
}

bool EstAdresseDomainesVelmo(const QString &AAdresse) {
  for (const QString &domaine : DomainesEMailVelmo())
    if (AAdresse.endsWith(u'@' + domaine, Qt::CaseSensitive)) return true;
  return false;
}
