/*
 * Gives products and distribution countries their short texts, computed from the enumerators'
 * ordinals. Unknown ordinals yield an empty name or code instead of an error.
 */
#include "core/systeme/Type_ProduitVelmo.h"

#include "core/systeme/Type_PaysDistribution.h"

QString NomTypeProduit(TypeProduitVelmo AProduit) {
  const int n = static_cast<int>(AProduit);
  if (n <= PQV_NONASSIGNE || n >= NombreProduitsVelmo) return QString();
  if (AProduit == PQV_DOZOREVIZAQO) return QStringLiteral("DOZOREVIZAQO");
  if (AProduit == PQV_SUITE) return QStringLiteral("SUITE");
  if (AProduit == PQV_OUTILS) return QStringLiteral("OUTILS");
  // The ordinal is the name: PQV_PRODUIT12 gives "PRODUIT12".
  return QStringLiteral("PRODUIT%1").arg(n);
}

QString LibelleTypeProduit(TypeProduitVelmo AProduit) {
  return NomTypeProduit(AProduit);
}

namespace {
// Indexed by ordinal, so the order must follow TypePaysDistribution: SUISSE is 3 and finds "CH".
const char *const GCodesPays[] = {"FR", "IT", "BE", "CH", "NL", "DE", "GB", "MA", "CA", "US"};
}

QString CodePaysDistribution(TypePaysDistribution APays) {
  const int n = static_cast<int>(APays);
  if (n < 0 || n >= static_cast<int>(std::size(GCodesPays))) return QString();
  return QString::fromLatin1(GCodesPays[n]);
}

QString NomDrapeauPaysDistribution(TypePaysDistribution APays) {
  // An out-of-range country leaves the bare "flag".
  return QStringLiteral("flag") + CodePaysDistribution(APays);
}

bool PaysAvecDrapeau(TypePaysDistribution APays) {
  return APays != FRANCE;
}
