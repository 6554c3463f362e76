// The statistics of the selected cells read as values: each cell's kind and value asked of its
// column alone when it answers (a block of following rows in one call; its description only
// otherwise), handed to the statistics source, which makes descriptions, rows and groups only
// when asked. A list without adapter reads each row's own object, as its copy does.
#include <algorithm>
#include <cstring>

#include <QScopedValueRollback>

#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/liste/GenStatsObjectListe.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "listgrid/xi/interfaceur/I_InterfaceurListe.h"

bool TVelmoListePrive::NumeroObjetStatistiques(int ARow, uint32_t &ANumero) {
  ANumero = 0;
  if (FInterfaceurListe && FInterfaceurListe->GetIndexAffichage())
    return FGrille.RecordLigne(ARow, ANumero, false);
  if (ARow < FFixedRows || ARow >= FRowCount) return false;
  ANumero = static_cast<uint32_t>(ARow - FFixedRows + 1);
  return true;
}

bool TVelmoListePrive::InfosCelluleStatistiques(int ACol, int ARow, TypeInfosCell &ACell,
                                                const TRect &ARect) {
  ACell = TypeInfosCell{};
  uint32_t numero = 0;
  TAbstractInfoColonne *colonne = FGrille.Colonnes().ColonneAffichee(ACol);
  if (!colonne || !NumeroObjetStatistiques(ARow, numero)) return false;
  if (FInterfaceurListe && FInterfaceurListe->GetIndexAffichage())
    return FGrille.InfosCellule(ACol, ARow, ACell, ARect);
  TListEdTDrawState etat;
  {
    const QScopedValueRollback lecture(FLectureInfosCellule, true);
    if (!colonne->GetInfosCell(numero, etat, ACell)) return false;
  }
  ACell.DefaultsProps(ARect, TPoint{ACol, ARow});
  if (etat.Contains(gdNotEditable)) ACell.NonEditable = true;
  return true;
}

TValeurStat TVelmoListePrive::ValeurStatistique(const TInfosDessin &AInfos, TListCoord ACoord) {
  TValeurStat v;
  v.FColonne = ACoord.X;
  v.FLigne = ACoord.Y;
  // Group rows and merged cells come from an adapter: without one, neither is looked for.
  if (FInterfaceurListe) {
    TypeInfoCumul cumul;
    v.FNiveau = FGrille.InfosCumulLigne(ACoord.Y, cumul) ? cumul.FLevel : 0;
    // Only the main cell of a merged cell reports.
    TInfosFusion fusion;
    if (FGrille.InfosFusion(ACoord, fusion, true) && fusion.PremiereColonne != ACoord.X) return v;
  }
  uint32_t numero = 0;
  TAbstractInfoColonne *col = FGrille.Colonnes().ColonneAffichee(ACoord.X);
  if (col && NumeroObjetStatistiques(ACoord.Y, numero)) {
    const QScopedValueRollback lecture(FLectureInfosCellule, true);
    if (col->GetValeurStat(numero, v.FGenre, v.FValeur) && v.FGenre != dwDefault) return v;
  }
  // Undescribed by its column: what its painting records.
  TypeInfosCell cellule;
  FGrille.InfosCelluleExport(AInfos, ACoord, cellule, 1);
  v.FGenre = cellule.FDrawCell;
  v.FValeur = cellule.FValue;
  return v;
}

void TVelmoListe::RecalculerStatistiques() {
  if (!d_->FListe || !d_->FListe->ModeStatistiques) return;
  if (d_->FListe->SourceStatistiques) {
    TInfosDessin infos;
    CalculerInfosDessin(infos);
    // A run of the selection (one column on following rows, as a selected column lists them) is
    // read in one column call per block when a row's object is the row itself (no adapter: no
    // group row nor merged cell either), each cell exactly as ValeurStatistique reads it.
    const bool parBlocs = !d_->FInterfaceurListe;
    d_->FListe->SourceStatistiques->DefinirValeurs(-1, [&](TTableValeursStats &AValeurs) {
      AValeurs.reserve(d_->FSelection.Cellules().size());
      constexpr int32_t Bloc = 512;
      TypeDrawCell genres[Bloc];
      double valeurs[Bloc];
      for (const TSuiteCellules &s : d_->FSelection.Cellules().Suites()) {
        TAbstractInfoColonne *col = parBlocs ? Colonnes().ColonneAffichee(s.X) : nullptr;
        // The rows of the run that are data rows, read by blocks; the others one by one.
        const int64_t fin = int64_t(s.Y) + s.N;
        const int64_t debutDonnees = col ? std::max<int64_t>(s.Y, d_->FFixedRows) : fin;
        const int64_t finDonnees = col ? std::min<int64_t>(fin, d_->FRowCount) : fin;
        const auto uneAUne = [&](int64_t ADe, int64_t AA) {
          for (int64_t y = ADe; y < AA; ++y)
            AValeurs.push_back(
                d_->ValeurStatistique(infos, TListCoord{s.X, static_cast<int32_t>(y)}));
        };
        if (debutDonnees >= finDonnees) {
          uneAUne(s.Y, fin);
          continue;
        }
        uneAUne(s.Y, debutDonnees);
        for (int64_t ligne = debutDonnees; ligne < finDonnees;) {
          const auto nombre = static_cast<int32_t>(std::min<int64_t>(Bloc, finDonnees - ligne));
          {
            const QScopedValueRollback lecture(d_->FLectureInfosCellule, true);
            col->GetValeursStat(static_cast<uint32_t>(ligne - d_->FFixedRows + 1), nombre, genres,
                                valeurs);
          }
          // Each cell undescribed by its column, found by the library's byte search (a block
          // of numbers has none): what its painting records.
          TypeDrawCell *const finBloc = genres + nombre;
          for (TypeDrawCell *g = genres;
               (g = static_cast<TypeDrawCell *>(std::memchr(g, dwDefault, size_t(finBloc - g))));
               ++g) {
            const auto k = static_cast<int32_t>(g - genres);
            TypeInfosCell cellule;
            InfosCelluleExport(infos, TListCoord{s.X, static_cast<int32_t>(ligne) + k}, cellule, 1);
            *g = cellule.FDrawCell;
            valeurs[k] = cellule.FValue;
          }
          AValeurs.AjouterBloc(s.X, static_cast<int32_t>(ligne), 0, nombre, genres, valeurs);
          ligne += nombre;
        }
        uneAUne(finDonnees, fin);
      }
    });
  }
  if (d_->FListe->SurRafraichirStatistiques) d_->FListe->SurRafraichirStatistiques(d_->FListe);
}

void TGenStatsObjectListe::DecrireCellules() {
  FCellules.clear();
  FCellules.reserve(FValeurs.size());
  TInfosDessin infos;
  FListe->CalculerInfosDessin(infos);
  FValeurs.PourChaque([&](const TValeurStat &v) {
    TypeInfosCell cellule;
    FListe->InfosCelluleExport(infos, TListCoord{v.FColonne, v.FLigne}, cellule, 1);
    FCellules.push_back(std::move(cellule));
  });
}

TypeInfosCell TGenStatsObjectListe::DecrireCellule(const TValeurStat &AValeur) {
  TInfosDessin infos;
  FListe->CalculerInfosDessin(infos);
  TypeInfosCell cellule;
  FListe->InfosCelluleExport(infos, TListCoord{AValeur.FColonne, AValeur.FLigne}, cellule, 1);
  return cellule;
}
