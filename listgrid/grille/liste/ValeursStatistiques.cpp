// The statistics of the selected cells read as values: each cell's kind and value asked of its
// column alone when it answers (its description only otherwise), handed to the statistics
// source, which makes descriptions, rows and groups only when asked. A list without adapter reads
// each row's own object, as its copy does.
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/liste/GenStatsObjectListe.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "listgrid/xi/interfaceur/I_InterfaceurListe.h"

namespace {
// The grid's reading-a-cell flag for the time of one column call, put back whatever happens.
class TLectureCellule {
 public:
  explicit TLectureCellule(bool &ADrapeau) : drapeau_(ADrapeau), avant_(ADrapeau) {
    drapeau_ = true;
  }
  ~TLectureCellule() { drapeau_ = avant_; }
  TLectureCellule(const TLectureCellule &) = delete;
  TLectureCellule &operator=(const TLectureCellule &) = delete;

 private:
  bool &drapeau_;
  bool avant_;
};
}  // namespace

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
    const TLectureCellule lecture(FLectureInfosCellule);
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
    const TLectureCellule lecture(FLectureInfosCellule);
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
    FListe->SourceStatistiques->DefinirValeurs(-1, [&](std::vector<TValeurStat> &AValeurs) {
      AValeurs.reserve(FCellulesSelectionnees.size());
      for (const TListCoord &c : FCellulesSelectionnees)
        AValeurs.push_back(ValeurStatistique(infos, c));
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
