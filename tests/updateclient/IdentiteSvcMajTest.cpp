/*
 * Checks, case by case, the words that IdentiteProduitSvcMaj derives from a product, a platform,
 * an application kind and a country.
 */
#include "updateclient/client/IdentiteSvcMaj.h"

#include <gtest/gtest.h>

TEST(IdentiteSvcMaj, LesMotsDuCatalogueDuServiceSuiventProduitPlateformeGenreEtPays) {
  struct Cas {
    TypeProduitVelmo produit;
    Byte plateforme;
    TypeGenreApplicationVelmo genre;
    TypePaysDistribution pays;
    const char *nomProduit, *composant, *pays2, *meilleur;
  };
  // The platform only adds a suffix to the product name: 0 adds none, 1 adds "_win64", 2 adds
  // "_osx64", and an unknown value such as 7 adds none. So PQV_OUTILS with 2 gives "outils_osx64",
  // while its best identifier stays "outils". An undefined kind or an unassigned product gives an
  // empty word, not an error, which leaves just "_win64" in the last case.
  const Cas cas[] = {
      {PQV_DOZOREVIZAQO, 1, GAI_Client, BELGIQUE, "dozorevizaqo_win64", "client", "BE",
       "dozorevizaqo"},
      {PQV_DOZOREVIZAQO, 0, GAI_Monoposte, FRANCE, "dozorevizaqo", "monoposte", "FR",
       "dozorevizaqo"},
      {PQV_OUTILS, 2, GAI_AdminServeurHttp, USA, "outils_osx64", "adminnet", "US", "outils"},
      {PQV_SUITE, 7, GAI_ProfZq, CANADA, "suite", "adminserveurhttp", "CA", "suite"},
      {PQV_PRODUIT2, 1, GAI_Indefini, MAROC, "produit2_win64", "", "MA", "produit2"},
      {PQV_PRODUIT3, 1, GAI_Surveillant, SUISSE, "produit3_win64", "surveillant", "CH", "produit3"},
      {PQV_PRODUIT4, 1, GAI_AdminClientEchangeData, ALLEMAGNE, "produit4_win64", "admindata", "DE",
       "produit4"},
      {PQV_PRODUIT5, 1, GAI_ClientEchangeData, ANGLETERRE, "produit5_win64", "data", "GB",
       "produit5"},
      {PQV_NONASSIGNE, 1, GAI_ServeurDonnees, PAYSBAS, "_win64", "serveur", "NL", ""},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nomProduit);
    const auto i = IdentiteProduitSvcMaj(c.produit, c.plateforme, c.genre, c.pays);
    EXPECT_EQ(i.NomProduit, QString::fromLatin1(c.nomProduit));
    EXPECT_EQ(i.NomComposant, QString::fromLatin1(c.composant));
    EXPECT_EQ(i.PaysDistrib, QString::fromLatin1(c.pays2));
    EXPECT_EQ(i.MeilleurIdProduit, QString::fromLatin1(c.meilleur));
    const QString m = QString::fromLatin1(c.meilleur);
    // The list doesn't depend on the platform asked for: it holds the bare name first, then both
    // suffixed forms, in that order.
    EXPECT_EQ(i.IdsProduit, (QStringList{m, m + "_win64", m + "_osx64"}));
  }
}
