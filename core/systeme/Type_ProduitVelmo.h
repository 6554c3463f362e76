// The maker's products. Only this program's own value is described in full; the others keep
// their ordinals (the rules that mention them go by number) with neutral code names.
#pragma once
#include <QString>

#include "platform/base/Types.h"

enum TypeProduitVelmo : Byte {
  PQV_NONASSIGNE = 0,
  PQV_SUITE = 1,  // a suite whose version stands for one of its products
  PQV_PRODUIT2 = 2,
  PQV_PRODUIT3 = 3,
  PQV_PRODUIT4 = 4,
  PQV_PRODUIT5 = 5,
  PQV_PRODUIT6 = 6,
  PQV_PRODUIT7 = 7,
  PQV_OUTILS = 8,  // the maker's tools
  PQV_DOZOREVIZAQO = 9,
  PQV_PRODUIT10 = 10,
  PQV_PRODUIT11 = 11,
  PQV_PRODUIT12 = 12,
  PQV_PRODUIT13 = 13,
  PQV_PRODUIT14 = 14,
  PQV_PRODUIT15 = 15,
  PQV_PRODUIT16 = 16,
};
constexpr int NombreProduitsVelmo = 17;

// The upper-case code name ("DOZOREVIZAQO"); empty for PQV_NONASSIGNE and out-of-range values.
QString NomTypeProduit(TypeProduitVelmo AProduit);
// The display name: the code name.
QString LibelleTypeProduit(TypeProduitVelmo AProduit);
