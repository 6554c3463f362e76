/*
 * Keeps name and path pairs in a list searched from the start, names being compared exactly; both
 * reading methods set the consulted flag, while adding leaves it alone.
 */
#include "application/SurchargeRepertoireWindows.h"

#include "platform/base/Exceptions.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(SurchargeRepertoireWindows_RS_ElementIntrouvable, u"Elément introuvable");

bool TSurchargeRepertoireWindows::AjouterSurcharge(const QString &ANom, const QString &AChemin) {
  for (const auto &[nom, chemin] : FSurcharges)
    if (nom == ANom) return false;
  FSurcharges.emplace_back(ANom, AChemin);
  return true;
}

QStringList TSurchargeRepertoireWindows::GetNomsSurcharges() {
  FConsultee = true;
  QStringList noms;
  for (const auto &[nom, chemin] : FSurcharges) noms << nom;
  return noms;
}

QString TSurchargeRepertoireWindows::GetSurcharge(const QString &ANom) {
  FConsultee = true;
  for (const auto &[nom, chemin] : FSurcharges)
    if (nom == ANom) return chemin;
  // Reached when no name matched, so a stored empty path is returned as it is.
  throw EListError(LoadResString(SurchargeRepertoireWindows_RS_ElementIntrouvable));
}
