// The launcher's Internet-parameter storage: its mail chain held by the store, and the support
// letters' strategy it sets for the whole program, whatever was set before.
#include <gtest/gtest.h>

#include "apps/StockageParametresInternetLanceur.h"
#include "core/parametres/I_PersistanceParametresApplicatif.h"
#include "launcher/application/FabriquesServicesLanceur.h"
#include "mail/assistance/CourrierAssistance.h"
#include "mail/parametres/I_StockageParametresInternet.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"
#include "tests/mail/BancCourrierAssistance.h"

TEST(StockageParametresInternetLanceur, LaChaineEstTenueEtLesLettresPartentParLeServiceWeb) {
  banccourrierassistance::TBancCourrier banc;
  DefinirCalculateurStrategie(
      CreerInterface<ICalculateurStrategieApplicativeMethodeEnvoiCA,
                     TCalculateurStrategieApplicativeMethodeEnvoiCAStatique>(SME_PermettreChoix));
  const TServiceLanceur service =
      CreerStockageParametresInternetLanceur(TContexteServicesLanceur{});
  ASSERT_EQ(service.Identifiants, std::vector<TGUID>{IStockageParametresInternet::IID});
  const auto stockage = Supports<IStockageParametresInternet>(service.Objet);
  ASSERT_TRUE(stockage);
  EXPECT_TRUE(stockage->GetGestionnaireMethodeEnvoi());
  TCourrierAssistance lettre(banc.Information(), nullptr, nullptr, SME_Applicative);
  EXPECT_EQ(lettre.GetStrategieMethodeEnvoi(), SME_ForcerEnvoiHttp);
  DefinirCalculateurStrategie(nullptr);
}
