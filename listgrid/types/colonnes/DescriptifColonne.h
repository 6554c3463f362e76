// How a skinned list describes one of its columns to the column settings the user edits (name,
// labels, visibility, rank, picture, glyph, colour, sub-columns), and the display order of such
// descriptions.
#pragma once
#include <cstdint>
#include <vector>

#include <QString>

#include "drawing/QvGlyvonCombinaisons.h"
#include "platform/vcl/graphique/Couleurs.h"

class TGraphic;

struct TypeDescriptifColonne {
  QString Nom;
  QString LibelleCourt;
  QString LibelleLong;
  QString Hint;
  bool Visible = false;
  bool ToujoursVisible = false;
  bool Fixe = false;
  bool Cachee = false;
  bool Cumulable = false;
  bool Cumulee = false;
  bool AvecImgPaletteCouleur = false;
  bool FixedRight = false;
  bool EstAutogen = false;
  TGraphic *Image = nullptr;  // the list's, never freed here
  TypeInfoChar InfoGlyvon;
  TColor Couleur = 0;
  int32_t Rang = 0;
  int32_t IndexSurcolonne = 0;
  std::vector<TypeDescriptifColonne> Souscolonnes;

  // Every other field emptied; no colour (clNone) and the default glyph.
  static TypeDescriptifColonne Create(const QString &ANom, const QString &ALibelleCourt,
                                      const QString &ALibelleLong, const QString &AHint,
                                      bool AVisible, bool AToujoursVisible, bool AFixe,
                                      int32_t ARang, int32_t AIndexSurcolonne);
};

class TUtilitaireDescriptifColonne final {
 public:
  TUtilitaireDescriptifColonne() = delete;
  // Display order: right-fixed columns after the others, then by rank, then the visible ones
  // first. Columns equal on all three keep the order they came in, so that sorting twice, or
  // sorting the same columns given in the same order, always shows them alike.
  static void Trier(std::vector<TypeDescriptifColonne> &ADescriptifs);
};
