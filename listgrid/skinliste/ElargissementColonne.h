// Widening rules for the columns of a list grid: each rule names a column, gives it a weight and
// an optional maximum; the free width of the grid is spread over the shown columns by weight.
#pragma once
#include <vector>

#include <QString>

class TVelmoListe;

struct TypeElargissementColonne {
  QString Nom;
  // Never 0 in a table.
  int Coeff = 0;
  // Pixels; 0: no maximum.
  int Maximum = 0;
  // Maximum / Coeff with a maximum, +infinity otherwise: the column that reaches its maximum
  // soonest comes first.
  double Priorite = 0;
};

class TTableElargissementsColonnes {
 public:
  TTableElargissementsColonnes() { Clear(); }

  void Clear();
  // A coefficient of 0 is ignored; a second rule for the same column is simply added.
  void DefinirElargissement(const QString &ANomColonne, int ACoefficient, int AMaximum);
  // Widens the shown columns that have a rule by their share of AEspaceDisponible (a share that
  // rounds down leaves its remainder to the next columns); answers the width handed out. With a
  // maximum among the shown rules, the rules stay sorted by priority afterwards.
  int Elargir(TVelmoListe *AListe, int AEspaceDisponible);

  int GetCount() const { return FCount; }
  const TypeElargissementColonne &GetRegle(int AIndex) const { return FColonnes[AIndex]; }

 private:
  int FCount = 0;
  // Grows by 5 whenever it is full.
  std::vector<TypeElargissementColonne> FColonnes;
};
