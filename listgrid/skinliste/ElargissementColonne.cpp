/*
 * Keeps the widening rules and shares a free width among the visible columns in one pass. Each
 * column takes its weight's part of what is left, then its width and weight leave the remaining
 * totals, so rounding losses and the surplus of capped columns pass to later ones.
 */
#include "listgrid/skinliste/ElargissementColonne.h"
#include "listgrid/grille/liste/ColonnesGrille.h"

#include <algorithm>
#include <limits>

#include "listgrid/grille/liste/VelmoListe.h"

void TTableElargissementsColonnes::Clear() {
  FCount = 0;
  FColonnes.clear();
  FColonnes.shrink_to_fit();
}

void TTableElargissementsColonnes::DefinirElargissement(const QString &ANomColonne,
                                                        int ACoefficient, int AMaximum) {
  if (ACoefficient == 0) return;
  if (FCount == int(FColonnes.size())) FColonnes.resize(FColonnes.size() + 5);
  TypeElargissementColonne &regle = FColonnes[FCount++];
  regle.Nom = ANomColonne;
  regle.Coeff = ACoefficient;
  regle.Maximum = AMaximum;
  regle.Priorite =
      AMaximum > 0 ? double(AMaximum) / ACoefficient : std::numeric_limits<double>::infinity();
}

int TTableElargissementsColonnes::Elargir(TVelmoListe *AListe, int AEspaceDisponible) {
  if (FCount == 0 || !AListe) return 0;
  long long somme = 0;
  bool avecMaximum = false;
  for (int i = 0; i < FCount; ++i) {
    const TypeElargissementColonne &r = FColonnes[i];
    if (!AListe->Colonnes().EstColonneVisible(r.Nom)) continue;
    somme += r.Coeff;
    avecMaximum = avecMaximum || r.Maximum > 0;
  }
  if (somme == 0) return 0;
  // Capped columns go first so that their surplus still finds takers: with 100 pixels, A (weight
  // 1, maximum 20) and B (weight 1, no maximum), A takes 20 of its 50 and B the other 80; B first
  // would take 50 and leave 30 unused.
  if (avecMaximum)
    std::stable_sort(FColonnes.begin(), FColonnes.begin() + FCount,
                     [](const TypeElargissementColonne &a, const TypeElargissementColonne &b) {
                       return a.Priorite < b.Priorite;
                     });
  long long reste = AEspaceDisponible;
  // The remaining weight is tested on each turn because the share is divided by it.
  for (int i = 0; i < FCount && somme != 0; ++i) {
    const TypeElargissementColonne &r = FColonnes[i];
    if (!AListe->Colonnes().EstColonneVisible(r.Nom)) continue;
    long long part = reste * r.Coeff / somme;
    if (r.Maximum > 0 && part > r.Maximum) part = r.Maximum;
    AListe->Colonnes().SetLargeurColonne(r.Nom,
                                         AListe->Colonnes().GetLargeurColonne(r.Nom) + int(part));
    reste -= part;
    somme -= r.Coeff;
  }
  return int(AEspaceDisponible - reste);
}
