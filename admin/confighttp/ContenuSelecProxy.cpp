/*
 * Lists the known proxies after an empty first row and stores the chosen text as the HTTPS or HTTP
 * proxy, depending on the flag given at construction. FProxyCourant decides which row is chosen at
 * each load: it starts as the service's value, and an edit replaces it with the text just kept, so
 * the reload chooses that row.
 */
#include "admin/confighttp/ContenuSelecProxy.h"

TContenuSelecProxy::TContenuSelecProxy(const ComPtr<IConfigClientsHttp> &AConfigHttp, bool AHttps,
                                       const ComPtr<IAttente> &AAttente)
    : TContenuSelecConfigHttp(AConfigHttp, TListeConnueConfigHttp::Proxies),
      FHttps(AHttps),
      FAttente(AAttente) {
  FProxyCourant = FHttps ? FConfigHttp->GetProxyHttpsVelmo() : FConfigHttp->GetProxyHttpVelmo();
}

bool TContenuSelecProxy::ValiderChoix(TListeSelec *, const std::vector<int32_t> &ACoches,
                                      const std::vector<int32_t> &) {
  // No chosen row leaves the setting untouched, whereas choosing row 0 stores an empty proxy.
  if (ACoches.empty()) return true;
  // The first row is the empty entry: no proxy.
  const QString proxy = TexteLigne(ACoches.front());
  if (FHttps)
    FConfigHttp->SetProxyHttpsVelmo(proxy);
  else
    FConfigHttp->SetProxyHttpVelmo(proxy);
  return true;
}

bool TContenuSelecProxy::Charger(TListeSelec *, std::vector<int32_t> &ACoches,
                                 std::vector<int32_t> &ADecoches, int32_t &ANbLignes, bool) {
  // The empty entry shifts the others by one: the service's first proxy has rank 1.
  FLignes = QStringList{QString()} + FConfigHttp->GetTabProxiesConnus();
  ANbLignes = static_cast<int32_t>(FLignes.size());
  ACoches.clear();
  ADecoches.clear();
  // An empty current proxy finds row 0; one that is no longer known leaves no row chosen.
  const int32_t courant = RangDe(FProxyCourant);
  if (courant >= 0) ACoches.push_back(courant);
  return false;
}

bool TContenuSelecProxy::ControlerEditionLigne(TListeSelec *, int32_t, int32_t &) {
  return true;
}

QString TContenuSelecProxy::GetTexteCellule(TListeSelec *, int32_t, int32_t ARang) {
  if (ARang == 0) return ContenuSelecConfigHttp_RS_PasDeServeurProxy;
  return TexteLigne(ARang);
}

bool TContenuSelecProxy::EstLectureSeule(TListeSelec *, int32_t, int32_t ARang) {
  if (ARang == -1) return false;  // the creation row
  // Row 0 is read-only too, because EstModifiable refuses an empty text.
  return !EstModifiable(ARang);
}
