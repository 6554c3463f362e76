// The statistics of cells handed over as values: the summaries read the values in the cells'
// order, as the rows would give them; the descriptions, rows, texts and groups are made only when
// something asks for them, so a refresh of the figures costs one pass over the values.
#include "listgrid/types/cellules/ConversionTexteCellule.h"
#include "listgrid/xi/stats/CumulStats.h"
#include "listgrid/xi/stats/GenStatsObject.h"
#include "platform/base/ALaSortie.h"

void TGenStatsObject::DefinirValeurs(int32_t ANiveau,
                                     const std::function<void(TTableValeursStats &)> &ARemplir) {
  FNiveau = ANiveau;
  FValeurs.clear();
  GarderCellulesDesLignes();
  FCellules.clear();
  FADecrire = FACalculer = true;
  // A list that raises half-way leaves no figures of half its cells.
  auto vider = ALaSortie([this] { FValeurs.clear(); });
  ARemplir(FValeurs);
  vider.release();
}

size_t TGenStatsObject::NombreCellules() {
  return FValeurs.empty() ? FCellules.size() : FValeurs.size();
}

bool TGenStatsObject::ResumerGenre(TypeDrawCell AGenre, TSyntheseStats &ASynthese) {
  if (FValeurs.empty()) {
    Preparer();
    if (!FLignesAFaire) return FStatsData->Resumer(AGenre, 0, ASynthese, -1);
    return ResumerCellules(SourceDesLignes(), AGenre, 0, -1, ASynthese);
  }
  // Counted as the values came.
  const TTableValeursStats::TResume *resume = FValeurs.Resume(AGenre);
  if (!resume) return false;
  // The bounds and the model as the rows hold them: described, their search text normalised.
  auto cellule = [this](size_t AIndex) {
    TypeInfosCell c = DecrireCellule(FValeurs[AIndex]);
    if (!c.FTexte.isEmpty()) NormaliserTexteRecherche(c);
    return c;
  };
  resume->Cumul.Synthese(cellule(resume->Mini), cellule(resume->Maxi), cellule(resume->Modele),
                         ASynthese);
  return true;
}

void TGenStatsObject::DecrireCellules() {
  FCellules.clear();
  FCellules.reserve(FValeurs.size());
  FValeurs.PourChaque([this](const TValeurStat &v) { FCellules.push_back(DecrireCellule(v)); });
}

TypeInfosCell TGenStatsObject::DecrireCellule(const TValeurStat &AValeur) {
  TypeInfosCell c;
  c.FDrawCell = AValeur.FGenre;
  c.FValue = AValeur.FValeur;
  c.FCellPos = TPoint{AValeur.FColonne, AValeur.FLigne};
  c.Level = AValeur.FNiveau;
  return c;
}

void TGenStatsObject::DecrireSiValeurs() {
  if (!FADecrire) return;
  FADecrire = false;
  DecrireCellules();
}

void TGenStatsObject::Preparer() {
  DecrireSiValeurs();
  if (FACalculer) Calculer();
}
