// The entry and exit of a painting procedure in the trace, whatever way the procedure leaves.
#pragma once
#include <QString>

#include "listgrid/grille/liste/VelmoListe.h"

class TProcedurePeinture {
 public:
  TProcedurePeinture(TVelmoListe &AGrille, const QString &ANom) : grille_(AGrille) {
    grille_.DebutProcedurePeinture(ANom);
  }
  ~TProcedurePeinture() { grille_.FinProcedurePeinture(); }
  TProcedurePeinture(const TProcedurePeinture &) = delete;
  TProcedurePeinture &operator=(const TProcedurePeinture &) = delete;

 private:
  TVelmoListe &grille_;
};
