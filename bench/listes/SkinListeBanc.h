// The skinned list the list benchmarks run on: the generated list of ListeBanc.h in a shown form.
#pragma once
#include <functional>

#include "listgrid/grille/liste/ColonnesGrille.h"
#include "bench/listes/ListeBanc.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/fiches/Fiches.h"

namespace banc {

// A list of the generated rows and columns on AFiche, which owns it; the form is shown. AColonne
// makes the descriptor of a column when given (the generated one otherwise).
inline TQvSkinListe *CreerSkinListeBanc(
    TForm &AFiche, const std::function<TColonneListeBanc *(int)> &AColonne = {}) {
  AFiche.SetBounds(0, 0, 800, 600);
  auto *liste = new TQvSkinListe(&AFiche);
  liste->SetParent(&AFiche);
  liste->SetBounds(0, 0, 780, 580);
  TVelmoListe *g = liste->GetGrille();
  g->SetColCount(ColonnesListe);
  g->SetFixedCols(0);
  for (int i = 0; i < ColonnesListe; ++i)
    g->Colonnes().InscrireColonne(AColonne ? AColonne(i) : new TColonneListeBanc(i));
  liste->SetNbLignes(LignesListe, 0, 0);
  AFiche.Show();
  return liste;
}

}  // namespace banc
