// The list grid's colour roles: every colour its cell painters pick from, filled at once from a
// colour set for the light or the dark theme, so that a theme or colour-set change is one
// assignment rather than a question asked at every cell.
#pragma once
#include <array>

#include "drawing/QvJeuxCouleurs.h"
#include "drawing/TypeJeuCouleur.h"
#include "platform/vcl/graphique/Couleurs.h"

// The grey scale the grid's painters share, from the lightest.
inline constexpr TColor Gris1 = 0xF8F8F8;
inline constexpr TColor Gris2 = 0xF6F6F6;
inline constexpr TColor Gris3 = 0xEDEDED;
inline constexpr TColor Gris4 = 0xE2E2E2;
inline constexpr TColor Gris5 = 0xDCDBD9;
inline constexpr TColor Gris6 = 0xC5C5C5;
inline constexpr TColor Gris7 = 0x949494;
inline constexpr TColor Gris8 = 0x776E6B;
inline constexpr TColor Gris9 = 0x4B4B4B;

// A total cell's background plain, with gdAlternate1, with gdAlternate2, and its font.
struct TCouleursTotal {
  std::array<TColor, 3> Fond{};
  TColor Texte = 0;
};

struct TCouleursListe {
  // Group-row backgrounds by the deepest level of the list: at most 2; 3 to 5 (levels 1, 2, 3,
  // 4 and more); 6 or more (levels 1 to 4, 5 and more).
  TColor FondGroupePeuProfond = 0;
  std::array<TColor, 4> FondGroupeMoyen{};
  std::array<TColor, 5> FondGroupeProfond{};
  // The group-row arrow and buttons (A1 to A10).
  std::array<TColor, 10> Fleches{};
  TCouleursTotal TotalFonce;
  TCouleursTotal TotalMoyenne;
  TCouleursTotal TotalClair;
  TColor FondTitre = 0;
  TColor TexteTitre = 0;
  TColor CadreEditeur = 0;
  TColor FondOmbre = 0;
  TColor TexteOmbre = 0;
  TColor CerclePlusCreation = 0;
  TCouleursCellules Etats{};
};

// The roles of a colour set; AFondListe is the grid's background, which the light theme's titles
// take.
TCouleursListe RemplirCouleursListe(const TJeuxCouleurs &AJeu, bool ASombre, TColor AFondListe);
