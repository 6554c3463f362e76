// A group row of the grouped list: its level, how it is drawn, what it allows and the buttons it
// carries. A plain value record, filled by the list's adapter and read by the grid.
#pragma once
#include <cstdint>
#include <vector>

#include <QString>

#include "listgrid/types/liste/TypesListeVelmo.h"
#include "platform/base/Set.h"

enum TypeCelluleCumul : uint8_t { ccNonDefinie, ccPremiereCelluleDeNiveau, ccRepetition };
enum TypeDessinCumul : uint8_t { dcLigne, dcLigneCustom, dcTitre, dcCellule, dcCustom };
enum TypeOptionCumul : uint8_t { ocSelectionnable, ocEditable, ocDeployable, ocDraggable };
DECLARER_BORNES_ENUM(TypeOptionCumul, ocSelectionnable, ocDraggable);
using TypeOptionsCumul = TSet<TypeOptionCumul>;
// The expand arrow of a group without children: hidden, greyed, or decided by the grid.
enum TypeGestionFlecheSansFils : uint8_t { gfssInvisible, gfssGrisee, gfssACalculer };

struct TypeInfoCumul {
  bool FEstDeploye = false;
  int32_t FLevel = 0;  // 1: first level
  int32_t FLevelMax = 0;
  TypeCelluleCumul FCelluleCumul = ccNonDefinie;
  QString Texte;
  TypeDessinCumul DessinCumul = dcLigne;
  TypeOptionsCumul OptionsCumul;
  int32_t CustomColIndex = 0;  // -1: no column drawn by its owner
  int32_t CustomIndentNegatif = 0;
  int32_t CustomLastLevelOrRepetitionIndent = 0;
  TypeGestionFlecheSansFils GestionFlecheSansFils = gfssInvisible;
  std::vector<TypeBoutonCumul> BoutonsCumul;
  bool AvecCouleurs = false;
  uint32_t NumeroArticle = 0;

  // Every field cleared, then a deployable row of that level. A level 0 under a positive deepest
  // level is read as the first level of a grouping at least two deep, so that the row can open.
  static TypeInfoCumul CreateLevel(bool AEstDeploye, int32_t ALevel, int32_t ALevelMax,
                                   TypeDessinCumul ADessinCumul);
  // A first-level row of a one-level grouping.
  static TypeInfoCumul CreateLigneSeule(bool AEstDeploye, TypeDessinCumul ADessinCumul) {
    return CreateLevel(AEstDeploye, 1, 2, ADessinCumul);
  }
  void DeclarerTypeCellule(TypeCelluleCumul ATypeCelluleCumul) {
    FCelluleCumul = ATypeCelluleCumul;
  }
  // Deployable, not a title, and above the deepest level.
  bool EstDeployable() const;
};
