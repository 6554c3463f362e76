// The statistics of one column of a list: from the cells the list hands over, the rows of
// numeric values with their summaries (TXiStatsData), the texts of the cells, and their
// distribution in groups (texts, first letters, number ranges, years, months, days, hours,
// minutes, seconds, check marks) with a caption, a total and a chart colour each. Texts are
// grouped by first letter from 30 distinct texts on, mostly distinct numbers in ranges from 31
// on; the group of empty texts is captioned "<vide>". A range's width is counted in doubles:
// equal bounds give no ranges, and a value whose range would reach beyond the doubles is
// captioned by its text, so no caption reads "NAN" or "INF". The list side derives from
// TGenStatsObject and supplies the operations that need the grid. Main thread only.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/objets/ObjetInterfacable.h"
#include "listgrid/types/cellules/InfosCellule.h"
#include "listgrid/types/liste/TypesListeVelmo.h"
#include "listgrid/xi/stats/TableValeursStats.h"
#include "listgrid/xi/stats/XiStatsData.h"
#include "platform/vcl/graphique/Couleurs.h"

class TGenStatsObject;
class TAbstractInfoColonneBase;

struct TGroupedValues {
  QString FCaption;
  double FValue = 0;  // sum of the values for numbers and value-texts, else the number of cells
  TColor FColor = 0;
  TypeDrawCell FType = dwDefault;
};

// The cells of each group caption, by their index in the analysed list, ascending and each
// once. A column's cells are counted in order, so a sorted vector holds them without a node a
// cell.
using TGroupesStats = std::map<QString, std::vector<int32_t>>;

// The chart colours, in group order, repeated every ten groups.
extern const std::array<TColor, 10> PaletteStats;

struct IDataAccess : IInterface {
  DECLARE_IID(IInterface, "{3a2bb027-14cc-46b1-bc3b-3711f0aa1aee}");
  virtual const QStringList &GetTextes() = 0;
  virtual TXiStatsData *GetStatsData() = 0;
  virtual const std::vector<TGroupedValues> &GetValeursGroupees() = 0;
  virtual const std::vector<TypeInfosCell> &GetCellules() = 0;
  virtual const TGroupesStats &GetGroupes() = 0;
  virtual TGenStatsObject *GetObjet() = 0;
  // What the statistics form shows, read without the rows when the cells came as values: how
  // many cells the last computation was given.
  virtual size_t NombreCellules() = 0;
  // The summary of kind AGenre over every column and level of those cells: the rows' own
  // Resumer(AGenre, 0, ASynthese, -1).
  virtual bool ResumerGenre(TypeDrawCell AGenre, TSyntheseStats &ASynthese) = 0;
};

// What the statistics view asks of the list: the seven operations the list side supplies, then
// the cells to analyse.
struct IDataSourceListe : IInterface {
  DECLARE_IID(IInterface, "{24d2f7a6-5561-45ec-b997-638061354ecd}");
  // Gathers the cells of a displayed column; false for a column not displayed.
  virtual bool PreparerColonne(int32_t AColonne) = 0;
  // The columns of the sort criteria 1 and 2 and the displayed column descriptors.
  virtual void InformationsListe(QString &ACritere1, QString &ACritere2,
                                 std::vector<TAbstractInfoColonneBase *> &AColonnes) = 0;
  virtual QStringList NomsNiveaux() = 0;
  virtual TAbstractInfoColonneBase *ColonneParIndex(int32_t AIndex) = 0;
  // The spreadsheet-like name of a cell.
  virtual QString NomCellule(int32_t AColonne, int32_t ALigne) = 0;
  virtual void SurlignerColonne(int32_t AColonne, int32_t AElementStat) = 0;
  virtual void MontrerCellules(const std::vector<TListCoord> &ACellules) = 0;
  // The level filter (-1: every level) and, when given, a copy of the cells, then the
  // computation.
  virtual void DefinirCellules(int32_t ANiveau, const std::vector<TypeInfosCell> *ACellules) = 0;
  virtual void Vider() = 0;
  // The cells as values, in the order DefinirCellules would take them, and the level filter:
  // ARemplir appends them to the source's emptied table (its room kept from one refresh to the
  // next), which counts the summaries as they come; the cells' descriptions, the rows, texts and
  // groups are made when first asked.
  virtual void DefinirValeurs(int32_t ANiveau,
                              const std::function<void(TTableValeursStats &)> &ARemplir) = 0;
};

class TGenStatsObject : public TObjetInterfacable, public IDataAccess, public IDataSourceListe {
  INTERFACES_OBJET(TGenStatsObject, TObjetInterfacable, IDataAccess, IDataSourceListe);

 public:
  TGenStatsObject();
  ~TGenStatsObject() override;

  const QStringList &GetTextes() override {
    Preparer();
    return FTextes;
  }
  TXiStatsData *GetStatsData() override {
    Preparer();
    FaireLignes();
    return FStatsData.get();
  }
  const std::vector<TGroupedValues> &GetValeursGroupees() override {
    Preparer();
    return FValeursGroupees;
  }
  const std::vector<TypeInfosCell> &GetCellules() override {
    DecrireSiValeurs();
    return FCellules;
  }
  const TGroupesStats &GetGroupes() override {
    Preparer();
    return FGroupes;
  }
  TGenStatsObject *GetObjet() override { return this; }

  void DefinirCellules(int32_t ANiveau, const std::vector<TypeInfosCell> *ACellules) override;
  // Empties the groups and the cells.
  void Vider() override;
  // Everything again from the cells.
  void Calculer();

  int32_t GetNiveau() const { return FNiveau; }
  // The grouping in words, as the chart's caption complement: " (groupés par 10)", "(2019 - 2024)".
  const QString &GetLegende() {
    Preparer();
    return FLegende;
  }
  // The summaries of the form, and the cells handed over as values.
  size_t NombreCellules() override;
  bool ResumerGenre(TypeDrawCell AGenre, TSyntheseStats &ASynthese) override;
  void DefinirValeurs(int32_t ANiveau,
                      const std::function<void(TTableValeursStats &)> &ARemplir) override;

 protected:
  std::vector<TypeInfosCell> FCellules;
  TGroupesStats FGroupes;
  QStringList FTextes;
  std::unique_ptr<TXiStatsData> FStatsData;
  // The cells given as values, and what is still to be made from them.
  TTableValeursStats FValeurs;
  bool FADecrire = false;
  bool FACalculer = false;
  // The descriptions of the cells given as values, by the list side. The base knows no list: its
  // cells stay plain values (kind and value only).
  virtual void DecrireCellules();
  virtual TypeInfosCell DecrireCellule(const TValeurStat &AValeur);
  // The descriptions made, then the computation, if still to do.
  void DecrireSiValeurs();
  void Preparer();
  std::vector<TGroupedValues> FValeursGroupees;
  int32_t FNiveau = -1;
  QString FLegende;

  // The rows, made from the cells the first time something asks for them: the computation and
  // the summaries read the cells themselves, so a computation no one reads the rows of never
  // copies each cell a second time. A row holds its cell as the computation was given it.
  bool FLignesAFaire = false;
  // The cells whose text the computation wrote into their record (a row never carries it).
  std::vector<bool> FTexteEcritParCalcul;
  // The cells of rows still to make, once something emptied the cells before the rows were made.
  std::vector<TypeInfosCell> FCellulesDesLignes;
  // The cells the pending rows come from.
  const std::vector<TypeInfosCell> &SourceDesLignes() const;
  // Keeps the cells of pending rows before FCellules is emptied.
  void GarderCellulesDesLignes();
  void FaireLignes();
  // The cell of rank AIndex of ACellules as its row holds it.
  TypeInfosCell CelluleDeLigne(const std::vector<TypeInfosCell> &ACellules, size_t AIndex) const;
  // What the rows' Resumer answers, read from ACellules, which the rows are or would be made of.
  bool ResumerCellules(const std::vector<TypeInfosCell> &ACellules, TypeDrawCell AGenre,
                       int32_t AColonne, int32_t ANiveau, TSyntheseStats &ASynthese) const;
};
