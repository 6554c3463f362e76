// The statistics of the selected cells read as values: each cell's kind and value asked of its
// column alone when it answers (a block of following rows in one call; its description only
// otherwise), handed to the statistics source, which makes descriptions, rows and groups only
// when asked. A list without adapter reads each row's own object, as its copy does.
#include <algorithm>

#include <QScopedValueRollback>

#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/liste/GenStatsObjectListe.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "listgrid/xi/interfaceur/I_InterfaceurListe.h"

bool TVelmoListe::NumeroObjetStatistiques(int ARow, uint32_t &ANumero) {
  ANumero = 0;
  if (FInterfaceurListe && FInterfaceurListe->GetIndexAffichage())
    return RecordLigne(ARow, ANumero, false);
  if (ARow < FFixedRows || ARow >= FRowCount) return false;
  ANumero = static_cast<uint32_t>(ARow - FFixedRows + 1);
  return true;
}

bool TVelmoListe::InfosCelluleStatistiques(int ACol, int ARow, TypeInfosCell &ACell,
                                           const TRect &ARect) {
  ACell = TypeInfosCell{};
  uint32_t numero = 0;
  TAbstractInfoColonne *colonne = ColonneAffichee(ACol);
  if (!colonne || !NumeroObjetStatistiques(ARow, numero)) return false;
  if (FInterfaceurListe && FInterfaceurListe->GetIndexAffichage())
    return InfosCellule(ACol, ARow, ACell, ARect);
  TListEdTDrawState etat;
  {
    const QScopedValueRollback lecture(FLectureInfosCellule, true);
    if (!colonne->GetInfosCell(numero, etat, ACell)) return false;
  }
  ACell.DefaultsProps(ARect, TPoint{ACol, ARow});
  if (etat.Contains(gdNotEditable)) ACell.NonEditable = true;
  return true;
}

TValeurStat TVelmoListe::ValeurStatistique(const TInfosDessin &AInfos, TListCoord ACoord) {
  TValeurStat v;
  v.FColonne = ACoord.X;
  v.FLigne = ACoord.Y;
  // Group rows and merged cells come from an adapter: without one, neither is looked for.
  if (FInterfaceurListe) {
    TypeInfoCumul cumul;
    v.FNiveau = InfosCumulLigne(ACoord.Y, cumul) ? cumul.FLevel : 0;
    // Only the main cell of a merged cell reports.
    TInfosFusion fusion;
    if (InfosFusion(ACoord, fusion, true) && fusion.PremiereColonne != ACoord.X) return v;
  }
  uint32_t numero = 0;
  TAbstractInfoColonne *col = ColonneAffichee(ACoord.X);
  if (col && NumeroObjetStatistiques(ACoord.Y, numero)) {
    const QScopedValueRollback lecture(FLectureInfosCellule, true);
    if (col->GetValeurStat(numero, v.FGenre, v.FValeur) && v.FGenre != dwDefault) return v;
  }
  // Undescribed by its column: what its painting records.
  TypeInfosCell cellule;
  InfosCelluleExport(AInfos, ACoord, cellule, 1);
  v.FGenre = cellule.FDrawCell;
  v.FValeur = cellule.FValue;
  return v;
}

void TVelmoListe::RecalculerStatistiques() {
  if (!FListe || !FListe->ModeStatistiques) return;
  if (FListe->SourceStatistiques) {
    TInfosDessin infos;
    CalculerInfosDessin(infos);
    const TGridCellsSelection &cellules = FCellulesSelectionnees;
    // Cells of one column on following rows, as a selected column lists them, are read in one
    // column call per block when a row's object is the row itself (no adapter: no group row nor
    // merged cell either), each cell exactly as ValeurStatistique reads it.
    const auto suite = [&](size_t ADebut) {
      const TListCoord &d = cellules[ADebut];
      if (FInterfaceurListe || d.Y < FFixedRows || d.Y >= FRowCount || !ColonneAffichee(d.X))
        return size_t(1);
      size_t fin = ADebut + 1;
      while (fin < cellules.size() && cellules[fin].X == d.X &&
             cellules[fin].Y == d.Y + static_cast<int>(fin - ADebut) && cellules[fin].Y < FRowCount)
        ++fin;
      return fin - ADebut;
    };
    FListe->SourceStatistiques->DefinirValeurs(-1, [&](std::vector<TValeurStat> &AValeurs) {
      AValeurs.reserve(cellules.size());
      constexpr int32_t Bloc = 512;
      TypeDrawCell genres[Bloc];
      double valeurs[Bloc];
      for (size_t i = 0; i < cellules.size();) {
        const size_t n = suite(i);
        if (n == 1) {
          AValeurs.push_back(ValeurStatistique(infos, cellules[i]));
          ++i;
          continue;
        }
        const TListCoord debut = cellules[i];
        TAbstractInfoColonne *col = ColonneAffichee(debut.X);
        for (size_t fait = 0; fait < n;) {
          const auto nombre = static_cast<int32_t>(std::min<size_t>(Bloc, n - fait));
          const int ligne = debut.Y + static_cast<int>(fait);
          {
            const QScopedValueRollback lecture(FLectureInfosCellule, true);
            col->GetValeursStat(static_cast<uint32_t>(ligne - FFixedRows + 1), nombre, genres,
                                valeurs);
          }
          for (int32_t k = 0; k < nombre; ++k) {
            TValeurStat v;
            v.FColonne = debut.X;
            v.FLigne = ligne + k;
            if (genres[k] != dwDefault) {
              v.FGenre = genres[k];
              v.FValeur = valeurs[k];
            } else {
              // Undescribed by its column: what its painting records.
              TypeInfosCell cellule;
              InfosCelluleExport(infos, TListCoord{v.FColonne, v.FLigne}, cellule, 1);
              v.FGenre = cellule.FDrawCell;
              v.FValeur = cellule.FValue;
            }
            AValeurs.push_back(v);
          }
          fait += static_cast<size_t>(nombre);
        }
        i += n;
      }
    });
  }
  if (FListe->SurRafraichirStatistiques) FListe->SurRafraichirStatistiques(FListe);
}

void TGenStatsObjectListe::DecrireCellules() {
  FCellules.clear();
  FCellules.reserve(FValeurs.size());
  TInfosDessin infos;
  FListe->CalculerInfosDessin(infos);
  for (const TValeurStat &v : FValeurs) {
    TypeInfosCell cellule;
    FListe->InfosCelluleExport(infos, TListCoord{v.FColonne, v.FLigne}, cellule, 1);
    FCellules.push_back(std::move(cellule));
  }
}

TypeInfosCell TGenStatsObjectListe::DecrireCellule(const TValeurStat &AValeur) {
  TInfosDessin infos;
  FListe->CalculerInfosDessin(infos);
  TypeInfosCell cellule;
  FListe->InfosCelluleExport(infos, TListCoord{AValeur.FColonne, AValeur.FLigne}, cellule, 1);
  return cellule;
}
