// The common product options: their constant defaults, one description per field, and a live
// copy that a test replaces for its scope only.
#include <gtest/gtest.h>

#include "core/systeme/OptionsCommunProduits.h"

namespace {

TEST(OptionsCommunProduits, LesValeursParDefautEtUneDescriptionParChamp) {
  const TypeOptionsCommunProduits &o = OptionsCommunProduits();
  EXPECT_FALSE(o.debug);
  EXPECT_FALSE(o.serveurhttp.SddlListeReservationsUrl);
  EXPECT_FALSE(o.RapportErreurTest.urlactive);
  EXPECT_TRUE(o.RapportErreurTest.url.isEmpty());
  EXPECT_FALSE(o.CourrierAssistance.urltestactive);
  EXPECT_TRUE(o.CourrierAssistance.emaildestinataire.isEmpty());
  EXPECT_TRUE(o.VerifRegistreMenuVelmo);
  EXPECT_FALSE(o.SimulerMajDisponible);
  const auto &d = DescripteursOptionsCommunProduits();
  ASSERT_EQ(d.size(), 9u);
  for (const auto &desc : d) {
    SCOPED_TRACE(desc.Chemin);
    EXPECT_FALSE(desc.Attribut.GetDescription().isEmpty());
  }
  {
    TypeOptionsCommunProduits essai;
    essai.SimulerMajDisponible = true;
    TRemplacementOptionsCommunProduits remplacement(essai);
    EXPECT_TRUE(d.back().Valeur<bool>(OptionsCommunProduits()));
  }
  EXPECT_FALSE(OptionsCommunProduits().SimulerMajDisponible);
}

}  // namespace
