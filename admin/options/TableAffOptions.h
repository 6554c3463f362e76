// The rows of the option editor's list: a hidden root for the flat view, one group row per
// options wrapper and one row per option, kept by a list store whose derived fields are the
// display rank (depth first, parents before children) and the visibility (parents first). The
// table fills itself from the wrappers, sorts the options by one of the six columns (wrappers
// always by name), switches between the tree and the flat view and puts options back to their
// defaults. Main thread only.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include <QString>

#include "listgrid/xi/liste/XiTableAffListe.h"
#include "platform/rtti/TypeInfo.h"

class TOptionsWrapper;

// One row. A row whose FPereBackup and FNumeroPere are both 0 is a root row: the hidden root or
// a wrapper.
struct TypeOption {
  int32_t FChampTri = 0;     // display rank, kept by the store
  bool FVisible = false;     // shown, kept by the store
  bool FRootCumul = false;   // the hidden root of the flat view
  uint32_t FPereBackup = 0;  // the option's wrapper row; 0 for a root row
  uint32_t FNumeroPere = 0;  // current parent: wrapper row (tree) or hidden root (flat)
  bool FEstDeploye = false;  // a wrapper row is expanded
  // [1] identifier, [2] description (the wrapper's name on a wrapper row), [3] type, [4] value.
  std::array<QString, 6> FInfos;
  int32_t FIdxWrapper = 0;  // the option's number in its wrapper
  TOptionsWrapper *FWrapper = nullptr;
  bool FDefault = false;  // the option has its default value

  bool EstRacine() const { return FPereBackup == 0 && FNumeroPere == 0; }
};
RTTI_DECLARER_TYPE(TypeOption);

// The columns, by kind.
enum TypeColonneOption : uint8_t { coId, coProp, coDesc, coType, coVal, coDefault };
inline constexpr int NombreColonnesOptions = 6;
// "colId", "colProp", "colDesc", "colType", "colVal", "colDefault".
QString NomColonneOption(int AGenre);
// The kind of a column name, -1 for another name.
int GenreColonneOption(const QString &ANom);

class TTableAffOptions : public TXiTableAffListe<TypeOption> {
 public:
  TTableAffOptions();

  // Empties the table, then adds the hidden root, one expanded wrapper row per wrapper
  // (initialised first) and its options' rows with their texts, and computes ranks and
  // visibility.
  void Remplir(const std::vector<TOptionsWrapper *> &AWrappers);
  // Reads the option's texts and default state back from its wrapper into ARow.
  static void LireTextes(TypeOption &ARow);
  // The option row ANumero's texts read again and written back; root rows are left alone.
  void ActualiserTextes(int32_t ANumero);
  // The option of row ANumero back to its default, its texts refreshed; root rows are ignored.
  void RemettreValeurParDefaut(int32_t ANumero);

  // The options sorted by column kind AColonne (0 to 5), in the list's direction.
  void SetColonneTri(int AColonne);
  int GetColonneTri() const { return FColonneTri; }
  // The tree view (wrappers as group rows, expanded as AToutDeploye says) or the flat one (every
  // option in one sorted list).
  void SetModeArbre(bool AModeArbre, bool AToutDeploye);
  bool GetModeArbre() const { return FModeArbre; }
  int32_t GetRacine() const { return FRacine; }
  // Ranks and visibility computed again.
  void Recalculer();

  // The wrapper row of option row ANumero; EExceptionArticleInexistant when it is missing.
  const TypeOption &WrapperDeLigne(int32_t ANumero) const;
  // The number of option rows.
  int NombreOptions() const { return FNombreOptions; }

  // The store's questions.
  bool EstVisible(int32_t ANumero) override;
  int32_t ComparerContenus(const TypeOption &A, const TypeOption &B) override;
  // In the tree view a wrapper row is a one-level group row showing its name.
  bool GetInfoCumul(int32_t ANumero, TypeInfoCumul &AInfo) override;
  // True when no wrapper row is collapsed.
  bool EstToutDeploye() override;

 private:
  int FColonneTri = coProp;
  bool FModeArbre = true;
  int32_t FRacine = 0;
  int FNombreOptions = 0;
};
