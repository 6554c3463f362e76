/*
 * Feeds a selection list with the known automatic configuration addresses and writes the chosen
 * one back to the HTTP configuration. Loading refills the rows and checks the address in use;
 * validating reads the text of the checked row from those same rows.
 */
#include "admin/confighttp/ContenuSelecUrlConfig.h"

TContenuSelecUrlConfig::TContenuSelecUrlConfig(const ComPtr<IConfigClientsHttp> &AConfigHttp,
                                               const ComPtr<IAttente> &AAttente)
    : TContenuSelecConfigHttp(AConfigHttp, TListeConnueConfigHttp::UrlsConfig),
      FAttente(AAttente),
      FUrlCourante(AConfigHttp->GetUrlConfigProxies()) {}

bool TContenuSelecUrlConfig::ValiderChoix(TListeSelec *, const std::vector<int32_t> &ACoches,
                                          const std::vector<int32_t> &) {
  // With nothing checked, the address in use stays as it is and the choice is still accepted.
  if (!ACoches.empty()) FConfigHttp->SetUrlConfigProxies(TexteLigne(ACoches.front()));
  return true;
}

bool TContenuSelecUrlConfig::Charger(TListeSelec *, std::vector<int32_t> &ACoches,
                                     std::vector<int32_t> &ADecoches, int32_t &ANbLignes, bool) {
  FLignes = FConfigHttp->GetTabUrlConfigProxiesConnues();
  ANbLignes = static_cast<int32_t>(FLignes.size());
  ACoches.clear();
  ADecoches.clear();
  // A negative rank, for an address that is not among the rows, leaves nothing checked.
  if (const int32_t r = RangDe(FUrlCourante); r >= 0) ACoches.push_back(r);
  return false;
}

QString TContenuSelecUrlConfig::GetTexteCellule(TListeSelec *, int32_t, int32_t ARang) {
  return TexteLigne(ARang);
}
