// How the update service knows this program: the words of its catalogue for the product, the
// platform, the application kind and the distribution country. They are keys of the service,
// never shown.
#pragma once
#include <QString>
#include <QStringList>

#include "core/systeme/I_InformationApplication.h"
#include "core/systeme/Type_PaysDistribution.h"
#include "core/systeme/Type_ProduitVelmo.h"

// The product's code word, lower case; empty for the unassigned product.
QString MotProduitSvcMaj(TypeProduitVelmo AProduit);
// By platform value: nothing, "_win64", "_osx64"; nothing for any other value.
QString SuffixePlateformeSvcMaj(Byte APlateforme);
// The application kind's word; empty for the undefined kind.
QString MotGenreApplicationSvcMaj(TypeGenreApplicationVelmo AGenre);

struct TypeIdentiteProduitSvcMaj {
  QString NomProduit;      // the code word with the platform's suffix
  QString NomComposant;    // the kind's word
  QString PaysDistrib;     // the two-letter code
  QStringList IdsProduit;  // the code word alone, with "_win64", with "_osx64"
  // The code word alone: a 64-bit process never runs under the 32-bit layer.
  QString MeilleurIdProduit;
};
TypeIdentiteProduitSvcMaj IdentiteProduitSvcMaj(TypeProduitVelmo AProduit, Byte APlateforme,
                                                TypeGenreApplicationVelmo AGenre,
                                                TypePaysDistribution APays);
