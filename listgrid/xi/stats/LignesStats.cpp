// The statistics rows made on demand, and the summary the rows would give read straight from the
// cells. A row copies a whole cell record into the store: made for every number of a column at
// each computation, they doubled the memory a first computation touches, though only a caller
// of the rows themselves reads them.
#include "listgrid/types/cellules/ConversionTexteCellule.h"
#include "listgrid/xi/stats/CumulStats.h"
#include "listgrid/xi/stats/GenStatsObject.h"

const std::vector<TypeInfosCell> &TGenStatsObject::SourceDesLignes() const {
  return FCellulesDesLignes.empty() ? FCellules : FCellulesDesLignes;
}

void TGenStatsObject::GarderCellulesDesLignes() {
  if (FLignesAFaire && FCellulesDesLignes.empty()) FCellulesDesLignes.swap(FCellules);
}

TypeInfosCell TGenStatsObject::CelluleDeLigne(const std::vector<TypeInfosCell> &ACellules,
                                              size_t AIndex) const {
  TypeInfosCell c = ACellules[AIndex];
  if (AIndex < FTexteEcritParCalcul.size() && FTexteEcritParCalcul[AIndex]) c.FToString = QString();
  if (!c.FTexte.isEmpty()) NormaliserTexteRecherche(c);
  return c;
}

void TGenStatsObject::FaireLignes() {
  if (!FLignesAFaire) return;
  FLignesAFaire = false;
  const std::vector<TypeInfosCell> &cellules = SourceDesLignes();
  // One row record for all the cells, its cell assigned whole each time.
  TLigneData ligne;
  for (size_t i = 0; i < cellules.size(); ++i) {
    const TypeInfosCell &c = cellules[i];
    if (!TCumulStats::GenreResumable(c.FDrawCell)) continue;
    ligne.FColonne = c.FCellPos.X;
    ligne.FLevel = c.Level;
    ligne.FType = c.FDrawCell;
    ligne.FValue = CelluleDeLigne(cellules, i);
    FStatsData->AjouterLigne(ligne);
  }
  if (IChampTri *champ = FStatsData->GetChampTriPlat()) champ->MettreAJour();
  std::vector<TypeInfosCell>().swap(FCellulesDesLignes);
}

bool TGenStatsObject::ResumerCellules(const std::vector<TypeInfosCell> &ACellules,
                                      TypeDrawCell AGenre, int32_t AColonne, int32_t ANiveau,
                                      TSyntheseStats &ASynthese) const {
  if (!TCumulStats::GenreResumable(AGenre)) return false;
  TCumulStats cumul(AGenre);
  size_t mini = 0, maxi = 0, modele = 0;
  for (size_t i = 0; i < ACellules.size(); ++i) {
    const TypeInfosCell &c = ACellules[i];
    if (c.FDrawCell != AGenre) continue;
    if (AColonne > 0 && c.FCellPos.X != AColonne) continue;
    if (ANiveau >= 0 && c.Level != ANiveau) continue;
    const int role = cumul.Ajouter(c.FValue);
    if (role & TCumulStats::crPremier) modele = i;
    if (role & TCumulStats::crMini) mini = i;
    if (role & TCumulStats::crMaxi) maxi = i;
  }
  if (cumul.Nombre() == 0) return false;
  cumul.Synthese(CelluleDeLigne(ACellules, mini), CelluleDeLigne(ACellules, maxi),
                 CelluleDeLigne(ACellules, modele), ASynthese);
  return true;
}
