/*
 * Builds column descriptions and sorts lists of them in place; the sort does not descend into
 * sub-columns, whose order stays as given.
 */
#include "listgrid/types/colonnes/DescriptifColonne.h"

#include <algorithm>

TypeDescriptifColonne TypeDescriptifColonne::Create(const QString &ANom,
                                                    const QString &ALibelleCourt,
                                                    const QString &ALibelleLong,
                                                    const QString &AHint, bool AVisible,
                                                    bool AToujoursVisible, bool AFixe,
                                                    int32_t ARang, int32_t AIndexSurcolonne) {
  TypeDescriptifColonne r;
  r.Nom = ANom;
  r.LibelleCourt = ALibelleCourt;
  r.LibelleLong = ALibelleLong;
  r.Hint = AHint;
  r.Visible = AVisible;
  r.ToujoursVisible = AToujoursVisible;
  r.Fixe = AFixe;
  r.Rang = ARang;
  r.IndexSurcolonne = AIndexSurcolonne;
  r.EstAutogen = false;
  // Set explicitly because the member's default, 0, is black as a TColor, not the absence of a
  // colour.
  r.Couleur = clNone;
  r.InfoGlyvon = TypeInfoChar();
  return r;
}

void TUtilitaireDescriptifColonne::Trier(std::vector<TypeDescriptifColonne> &ADescriptifs) {
  if (ADescriptifs.size() < 2) return;
  std::stable_sort(ADescriptifs.begin(), ADescriptifs.end(),
                   [](const TypeDescriptifColonne &A, const TypeDescriptifColonne &B) {
                     // Tested before the rank: a right-fixed column of rank 1 still lands after an
                     // ordinary one of rank 9.
                     if (A.FixedRight != B.FixedRight) return !A.FixedRight;
                     if (A.Rang != B.Rang) return A.Rang < B.Rang;
                     // False when both are visible or both hidden: equal elements must not precede
                     // each other.
                     return A.Visible && !B.Visible;
                   });
}
