/*
 * Finds the folder for per-user data; an empty XDG_DATA_HOME counts as unset.
 */
#include "platform/base/DonneesUtilisateur.h"

#include <QDir>

QString DossierDonneesUtilisateur() {
  const QString donnees = qEnvironmentVariable("XDG_DATA_HOME");
  return donnees.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : donnees;
}
