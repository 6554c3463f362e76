// The list units' start-up and end.
#include "listgrid/fiches/EnregistrementsListes.h"

#include "listgrid/fiches/FichePersonnalisationColonnes.h"
#include "listgrid/fiches/FicheStatistiques.h"
#include "listgrid/fiches/FicheVisuTableAff.h"
#include "listgrid/grille/liste/ControlesCellule.h"
#include "listgrid/listeselec/Type_ListeSelec.h"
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
  // The skinned list's dialog and forms. The statistics form and the table view are reached
  // only from the menu entry and the button the structure spy shows: registered always, they
  // work as soon as the option is switched on, even after the start.
  EnregistrerDialoguePersonnalisationColonnes();
  EnregistrerFabriqueFicheStatistiques();
  EnregistrerFabriqueFicheVisuTableAff();
}

void LibererUnitesListes() {
  FabriqueFicheVisuTableAff() = nullptr;
  FabriqueFicheStatistiques() = nullptr;
  ServicePersonnalisationColonnes() = nullptr;
  ComparateurBoutonCellule().Liberer();
  ComparateurCoordListeSelec().Liberer();
}
