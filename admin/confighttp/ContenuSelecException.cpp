/*
 * Shows the known direct-access servers with check marks and stores the checked texts as the own
 * list on validation. The first load takes its checks from a copy of the own list made at
 * construction. Later loads receive ranks that refer to the previous rows, and translate them
 * through the row texts and the rename noted by the last edit.
 */
#include "admin/confighttp/ContenuSelecException.h"

#include <algorithm>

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
  // The ranks passed in refer to these rows, so they are copied before FLignes is replaced.
  const QStringList avant = FLignes;
  FLignes = FConfigHttp->GetTabExceptionsProxiesConnues();
  ANbLignes = static_cast<int32_t>(FLignes.size());
  if (FCharge) {
    // The list is sorted: a server added or renamed moves the rows after it, so a check goes
    // by its server's text, not by its rank.
    ACoches = RangsDesMemesTextes(avant, ACoches);
    ADecoches = RangsDesMemesTextes(avant, ADecoches);
    // Cleared once both lists are translated, so that a later reload does not apply the same
    // rename again.
    FRenommage = {};
    return false;
  }
  FCharge = true;
  ACoches.clear();
  ADecoches.clear();
  // A server of the own list that is absent from the known ones gets no check.
  for (const QString &s : FCourantes)
    if (const int32_t r = RangDe(s); r >= 0) ACoches.push_back(r);
  return false;
}

std::vector<int32_t> TContenuSelecException::RangsDesMemesTextes(
    const QStringList &AAvant, const std::vector<int32_t> &ARangs) const {
  std::vector<int32_t> rangs;
  for (int32_t r : ARangs) {
    if (r < 0 || r >= AAvant.size()) continue;
    // With b checked at rank 1 in a, b, c and renamed z, the new rows a, c, z give rank 2.
    const QString &texte = !FRenommage.first.isEmpty() && AAvant[r] == FRenommage.first
                               ? FRenommage.second
                               : AAvant[r];
    const int32_t nouveau = RangDe(texte);
    // Texts that vanished are dropped, and two old rows leading to the same new row count once.
    if (nouveau >= 0 && std::find(rangs.begin(), rangs.end(), nouveau) == rangs.end())
      rangs.push_back(nouveau);
  }
  return rangs;
}

QString TContenuSelecException::GetTexteCellule(TListeSelec *, int32_t, int32_t ARang) {
  return TexteLigne(ARang);
}

bool TContenuSelecException::EstLectureSeule(TListeSelec *, int32_t, int32_t ARang) {
  if (ARang == -1) return false;  // the creation row
  return !EstModifiable(ARang);
}
