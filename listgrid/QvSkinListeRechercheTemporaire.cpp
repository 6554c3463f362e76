// Stands for the search's relaunch until the search lands.
#include "listgrid/QvSkinListe.h"

void TQvSkinListe::RelancerRecherche() {}
