/*
 * Describes the test record's fields to the RTTI, under the names the tests' indexes use for keys
 * and filters.
 */
#include "tests/listgrid/xi/FicheIndexXi.h"

RTTI_DECRIRE_TYPE(TFicheIndexXi, t) {
  DecrireRecord<TFicheIndexXi>(t, "TFicheIndexXi")
      .Champ("Nom", &TFicheIndexXi::Nom)
      .Champ("A", &TFicheIndexXi::A)
      .Champ("B", &TFicheIndexXi::B)
      .Champ("Actif", &TFicheIndexXi::Actif)
      .Champ("Parent", &TFicheIndexXi::Parent)
      .Champ("Rang", &TFicheIndexXi::Rang);
}
