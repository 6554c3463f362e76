// The list units' start-up and end.
#include "listgrid/EnregistrementsListes.h"

#include "listgrid/Type_ListeSelec.h"
#include "listgrid/grille/liste/ControlesCellule.h"
#include "serialisation/registres/InfosGlobales.h"

void EnregistrerUnitesListes() {
  // The store's three tables are the process-wide registries of serialisation: filled there,
  // never a second table here. Entries already present are kept.
  EnregistrerInfosGlobales();
  EnregistrerClassesControlesCellule();
  // A comparer already set keeps its state: a reassignment made since is not undone.
  if (!ComparateurCoordListeSelec().Initialise())
    ComparateurCoordListeSelec().Initialiser(&ComparerCoordListeSelec);
  if (!ComparateurBoutonCellule().Initialise())
    ComparateurBoutonCellule().Initialiser(&ComparerBoutonCellule);
}

void LibererUnitesListes() {
  ComparateurBoutonCellule().Liberer();
  ComparateurCoordListeSelec().Liberer();
}
