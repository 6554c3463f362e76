// The rows of the direct-access chooser: the known servers reached without proxy, those of the
// own list checked; validating makes the checked rows the own list. The system's servers are
// shown read-only. Main thread only.
#pragma once
#include <utility>
#include <vector>

#include "admin/confighttp/ContenuSelecConfigHttp.h"

class TContenuSelecException : public TContenuSelecConfigHttp {
 public:
  explicit TContenuSelecException(const ComPtr<IConfigClientsHttp> &AConfigHttp);

  // The own list becomes the checked rows' texts, in the order the frame gives them.
  bool ValiderChoix(TListeSelec *AListe, const std::vector<int32_t> &ACoches,
                    const std::vector<int32_t> &ADecoches) override;
  // The first load checks the own list's servers; later loads (after an edit) keep the checks
  // the user made on the same servers, wherever the sorted list now places them (a renamed
  // server's check follows its new text).
  bool Charger(TListeSelec *AListe, std::vector<int32_t> &ACoches, std::vector<int32_t> &ADecoches,
               int32_t &ANbLignes, bool AConserverSelection) override;
  QString GetTexteCellule(TListeSelec *AListe, int32_t ACol, int32_t ARang) override;
  bool EstLectureSeule(TListeSelec *AListe, int32_t ACol, int32_t ARang) override;

 protected:
  void ApresEdition(const QString &AAncien, const QString &ATexte) override {
    FRenommage = {AAncien, ATexte};
  }

 private:
  // The ranks of the former rows, as the same texts' ranks in the rows just read.
  std::vector<int32_t> RangsDesMemesTextes(const QStringList &AAvant,
                                           const std::vector<int32_t> &ARangs) const;

  QStringList FCourantes;
  bool FCharge = false;
  // The last edit's text before and after (before: empty for a creation).
  std::pair<QString, QString> FRenommage;
};
