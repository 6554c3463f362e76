// The rows of the direct-access chooser: the known servers reached without proxy, those of the
// own list checked; validating makes the checked rows the own list. The system's servers are
// shown read-only. Main thread only.
#pragma once
#include "admin/confighttp/ContenuSelecConfigHttp.h"

class TContenuSelecException : public TContenuSelecConfigHttp {
 public:
  explicit TContenuSelecException(const ComPtr<IConfigClientsHttp> &AConfigHttp);

  // The own list becomes the checked rows' texts, in the order the frame gives them.
  bool ValiderChoix(TListeSelec *AListe, const std::vector<int32_t> &ACoches,
                    const std::vector<int32_t> &ADecoches) override;
  // The first load checks the own list's servers; later loads (after an edit) keep the checks
  // the user made.
  bool Charger(TListeSelec *AListe, std::vector<int32_t> &ACoches, std::vector<int32_t> &ADecoches,
               int32_t &ANbLignes, bool AConserverSelection) override;
  QString GetTexteCellule(TListeSelec *AListe, int32_t ACol, int32_t ARang) override;
  bool EstLectureSeule(TListeSelec *AListe, int32_t ACol, int32_t ARang) override;

 private:
  QStringList FCourantes;
  bool FCharge = false;
};
