// A statistics object whose list side does nothing, for the tests and benchmarks that give it
// cells straight and read only the computation. Header only: its users link listgrid_xi.
#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "listgrid/xi/stats/GenStatsObject.h"

class TStatsSansListe : public TGenStatsObject {
 public:
  bool PreparerColonne(int32_t) override { return false; }
  void InformationsListe(QString &, QString &, std::vector<TAbstractInfoColonneBase *> &) override {
  }
  QStringList NomsNiveaux() override { return {}; }
  TAbstractInfoColonneBase *ColonneParIndex(int32_t) override { return nullptr; }
  QString NomCellule(int32_t, int32_t) override { return {}; }
  void SurlignerColonne(int32_t, int32_t) override {}
  void MontrerCellules(const std::vector<TListCoord> &) override {}
};
