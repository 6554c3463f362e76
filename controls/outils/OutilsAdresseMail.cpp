#include "controls/outils/OutilsAdresseMail.h"

#include <QRegularExpression>
#include <QStringList>

bool TOutilsAdresseMail::EstCorrectementFormee(const QString &AAdresseMail) {
  // "\z", not "$": "$" would also match before a final line break, letting an address carry
  // one into a header line.
  static const QRegularExpression expression(
      QStringLiteral("^([^\\s@\\.]+\\.)*[^\\s@\\.]+@([^\\s@\\.]+\\.)+[^\\s@\\.]+\\z"));
  return expression.match(AAdresseMail).hasMatch();
}

bool TOutilsAdresseMail::SontCorrectementFormees(const QString &AAdresseMail) {
  if (AAdresseMail.isEmpty()) return true;
  const QStringList parties = AAdresseMail.split(u';');
  for (const QString &partie : parties)
    if (!EstCorrectementFormee(partie.trimmed())) return false;
  return true;
}
