#include "mail/envoi/DomainesVelmo.h"

const QStringList &DomainesEMailVelmo() {
  static const QStringList domaines{
      QStringLiteral("velmo.test"), QStringLiteral("velmo-groupe.test"),
      QStringLiteral("velmo-support.test"), QStringLiteral("velmo-interne.test")};
  return domaines;
}

QString AdresseDeBoiteAuxLettres(const QString &ABoite) {
  const QString boite = ABoite.trimmed();
  if (!boite.endsWith(u'>')) return boite;
  const qsizetype debut = boite.lastIndexOf(u'<');
  if (debut < 0) return boite;
  return boite.mid(debut + 1, boite.size() - debut - 2).trimmed();
}

bool EstAdresseDomainesVelmo(const QString &AAdresse) {
  for (const QString &domaine : DomainesEMailVelmo())
    if (AAdresse.endsWith(u'@' + domaine, Qt::CaseSensitive)) return true;
  return false;
}
