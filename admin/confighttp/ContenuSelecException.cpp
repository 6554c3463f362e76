#include "admin/confighttp/ContenuSelecException.h"

TContenuSelecException::TContenuSelecException(const ComPtr<IConfigClientsHttp> &AConfigHttp)
    : TContenuSelecConfigHttp(AConfigHttp, TListeConnueConfigHttp::Exceptions),
      FCourantes(AConfigHttp->GetTabExceptionsProxiesVelmo()) {}

bool TContenuSelecException::ValiderChoix(TListeSelec *, const std::vector<int32_t> &ACoches,
                                          const std::vector<int32_t> &) {
  QStringList choisies;
  for (int32_t r : ACoches)
    if (r >= 0 && r < FLignes.size()) choisies << FLignes[r];
  FConfigHttp->SetTabExceptionsProxiesVelmo(choisies);
  return true;
}

bool TContenuSelecException::Charger(TListeSelec *, std::vector<int32_t> &ACoches,
                                     std::vector<int32_t> &ADecoches, int32_t &ANbLignes, bool) {
  FLignes = FConfigHttp->GetTabExceptionsProxiesConnues();
  ANbLignes = static_cast<int32_t>(FLignes.size());
  if (FCharge) {
    // Renames keep the ranks and creations append: the user's checks still name the same rows.
    std::erase_if(ACoches, [this](int32_t r) { return r < 0 || r >= FLignes.size(); });
    std::erase_if(ADecoches, [this](int32_t r) { return r < 0 || r >= FLignes.size(); });
    return false;
  }
  FCharge = true;
  ACoches.clear();
  ADecoches.clear();
  for (const QString &s : FCourantes)
    if (const int32_t r = RangDe(s); r >= 0) ACoches.push_back(r);
  return false;
}

QString TContenuSelecException::GetTexteCellule(TListeSelec *, int32_t, int32_t ARang) {
  return TexteLigne(ARang);
}

bool TContenuSelecException::EstLectureSeule(TListeSelec *, int32_t, int32_t ARang) {
  if (ARang == -1) return false;  // the creation row
  return !EstModifiable(ARang);
}
