// An export pass of the grid's own for the time of one cell's reading, when none runs already,
// closed whatever happens. Private to the grid's files.
#pragma once
#include "listgrid/grille/liste/VelmoListe.h"

class TPasseExportCellule {
 public:
  TPasseExportCellule(TVelmoListe &AGrille, TModeExport AMode)
      : grille_(AGrille), propre_(!AGrille.EnExport()) {
    if (propre_) grille_.OuvrirExport(AMode);
  }
  ~TPasseExportCellule() {
    if (propre_) grille_.FermerExport();
  }
  TPasseExportCellule(const TPasseExportCellule &) = delete;
  TPasseExportCellule &operator=(const TPasseExportCellule &) = delete;

 private:
  TVelmoListe &grille_;
  bool propre_;
};
