// The statistics object bound to one list grid: the store's statistics computed over the cells
// the grid describes, with the operations only the grid can answer (a column's cells gathered,
// the sort columns and displayed descriptors, the level names, cell names, a column highlighted,
// cells shown framed). Main thread only; the grid outlives it.
#pragma once
#include "listgrid/xi/stats/GenStatsObject.h"

class TVelmoListe;

class TGenStatsObjectListe : public TGenStatsObject {
 public:
  explicit TGenStatsObjectListe(TVelmoListe *AListe);

  // A displayed column's cells in its FStatInfosCell and their dominant kind in FStatTypeCell,
  // gathered once; false for a column not displayed.
  bool PreparerColonne(int32_t AColonne) override;
  void InformationsListe(QString &ACritere1, QString &ACritere2,
                         std::vector<TAbstractInfoColonneBase *> &AColonnes) override;
  // "Niveau 1" to "Niveau 9", the captions of the owner's level buttons in their place.
  QStringList NomsNiveaux() override;
  TAbstractInfoColonneBase *ColonneParIndex(int32_t AIndex) override;
  QString NomCellule(int32_t AColonne, int32_t ALigne) override;
  // Every column unmarked; a column not yet selected becomes the only selected one.
  void SurlignerColonne(int32_t AColonne, int32_t AElementStat) override;
  // The first cell scrolled into view, every visible one framed over the repainted grid.
  void MontrerCellules(const std::vector<TListCoord> &ACellules) override;

  TVelmoListe *GetListe() const { return FListe; }
  // The statistics item the view shows, -1 before any.
  int32_t GetElementStatMontre() const { return FElementStatMontre; }

 protected:
  // The cells given as values described by the grid, as InfosCelluleExport does
  // (liste/ValeursStatistiques.cpp).
  void DecrireCellules() override;
  TypeInfosCell DecrireCellule(const TValeurStat &AValeur) override;

 private:
  TVelmoListe *FListe;
  int32_t FElementStatMontre = -1;
};
