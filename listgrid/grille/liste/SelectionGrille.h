// The grid's selection, apart from the grid as a selection model is apart from its view: the
// selected data rows, the listed cells, the row a Shift range runs from, and the operations that
// change them (a click, a range, a Shift range, columns, select-all, the rows by number) with the
// rules of what may be selected. Rows are selected by data-row number; in cell mode cells are
// listed, the first one anchoring a range. What it needs of the grid that holds it (dimensions
// and options, the row heights, the owner and the adapter, the current cell, the displayed
// columns) it asks through IGrilleSelection, which the grid gives it; every change that says it
// notifies tells the grid, which tells its owner. Reached from the grid by Selection(); the
// operations in liste/SelectionGrille.cpp, the grid's side in liste/SelectionListe.cpp. Main
// thread only, like the grid.
#pragma once
#include <cstdint>
#include <vector>

#include "listgrid/grille/liste/CellulesSelection.h"
#include "listgrid/grille/liste/LignesSelectionnees.h"

class TQvCustomSkinListe;
class TTableInfoColonneOrdonnee;
struct IInterfaceurListe;

// Orders cells row by row, then by column.
struct TSelectCellByRowComparer {
  static int Compare(const TListCoord &A, const TListCoord &B);
  bool operator()(const TListCoord &A, const TListCoord &B) const { return Compare(A, B) < 0; }
};

// What the selection asks of the grid that holds it.
class IGrilleSelection {
 public:
  virtual int GetColCount() const = 0;
  virtual int GetRowCount() const = 0;
  virtual int GetFixedCols() const = 0;
  virtual int GetFixedRows() const = 0;
  virtual TListOptions GetOptions() const = 0;
  virtual TEdTOptions GetEdTOptions() const = 0;
  // 0 for a row hidden by the owner's search or a collapse.
  virtual int HauteurLigne(int ARow) const = 0;
  // Whether every data row has the default height (then none is hidden).
  virtual bool LignesUniformes() const = 0;
  // The owner and the adapter; either may be missing.
  virtual TQvCustomSkinListe *Proprietaire() const = 0;
  virtual IInterfaceurListe *Interfaceur() const = 0;
  // Whether the cell is on a group row the adapter describes; then ASelectionnable says whether
  // the group lets it be selected.
  virtual bool LigneDeCumul(TListCoord ACoord, bool &ASelectionnable) = 0;
  // The cell with its column moved to the first column of its merged cell.
  virtual TListCoord CelluleMaitre(TListCoord ACoord) = 0;
  virtual TListCoord GetCourante() const = 0;
  // The grid's DeplacerCourante: the current cell and the range anchor.
  virtual void DeplacerCourante(int ACol, int ARow, bool ADeplacerAncre) = 0;
  virtual TTableInfoColonneOrdonnee *ColonnesAffichees() const = 0;
  // A Ctrl click ends the edit the previous click prepared.
  virtual void AnnulerModeEdition() = 0;
  // The selection changed: the grid forgets the rows a collapse hid and tells its owner.
  virtual void SelectionChangee() = 0;
  virtual void Repeindre() = 0;

 protected:
  ~IGrilleSelection() = default;
};

class TSelectionGrille {
 public:
  explicit TSelectionGrille(IGrilleSelection &AGrille) : FGrille(&AGrille) {}
  // The state alone, on a grid of no row (its own tests).
  TSelectionGrille();
  TSelectionGrille(const TSelectionGrille &) = delete;
  TSelectionGrille &operator=(const TSelectionGrille &) = delete;

  const TLignesSelectionnees &Lignes() const { return FLignes; }
  TLignesSelectionnees &Lignes() { return FLignes; }
  const TGridCellsSelection &Cellules() const { return FCellules; }
  TGridCellsSelection &Cellules() { return FCellules; }

  bool EstLigneSelectionnee(uint32_t N) const { return FLignes.Contains(N); }
  // The I-th selected number from 1; 0 out of range.
  uint32_t LigneSelectionnee(int I) const;
  int NbLignes() const { return FLignes.Count(); }

  // The rows become ANumeros (ascending, without repeats), left as they are when equal; the
  // cells go.
  void RemplacerLignes(const std::vector<uint32_t> &ANumeros);
  // The rows go, and the range anchor with them.
  void ViderLignes();

  // The row a Shift range runs from: the anchor while it stays selected, else the first
  // selected row, which becomes the anchor; 0 without a selected row.
  uint32_t AncreLignes();
  void SetAncreLignes(uint32_t N) { FAncreLignes = N; }

  // Whether the cell may be selected: never with SansSelection, a hidden row, a row outside the
  // data rows or (AVerifierColonneFixe) a fixed column unless AvecSelectionFixedCol; then a
  // group row by its ocSelectionnable, another row by the owner's SurRequeteSelection. In
  // statistics mode every shown row is.
  bool EstSelectionnable(TListCoord ACoord, bool AVerifierColonneFixe);
  // The same rule without asking the owner: a row that is no group row is selectable.
  bool EstSelectionnableSansOwner(TListCoord ACoord, bool AVerifierColonneFixe);
  // Hidden rows left out; every column unmarked, the cells emptied; notifies even when nothing
  // changed.
  void RemplacerLignesSelectionnees(const TypeEnsemble<uint32_t> &AEnsemble);
  // The row alone; the current cell follows, the range anchor stays.
  void SelectionnerLigne(TListCoord ACoord);
  // The (main) cell alone; rows emptied and columns unmarked.
  void SelectionnerCellule(TListCoord ACoord);
  // The selectable rows between the range anchor (else the first selected row) and ACoord's
  // row; nothing without a selected row. Raises the owner's SurRequeteSelectionBloc on change.
  void EtendreLignes(TListCoord ACoord);
  // The selectable cells of the rectangle, listed from the anchor outwards, column by column.
  void SelectionnerPlage(TListCoord AAncre, TListCoord ACoord);
  // The selection a click makes (Shift extends, Ctrl toggles); false on a fixed cell.
  bool SelectionnerAuClic(TListCoord ACoord, TShiftState AShift);
  // Marks or unmarks a displayed column with its data cells.
  void SelectionnerColonne(int ACol, bool ASelected);
  void SelectionnerSeuleColonne(int ACol);
  // The columns between the two indexes, both included, in any order.
  void SelectionnerColonnes(int ACol1, int ACol2);
  // Without notification; the cells go when a column was marked.
  void DemarquerColonnes();
  // Needs AvecMultiSelec. Cells: those the owner's OnSelectKind gives as column or cell.
  void ToutSelectionner();
  // Whether every data row is selectable without asking each: no row hidden, no adapter that
  // could make a group row, no owner handler that could refuse one.
  bool AucuneLigneNeRefuse();
  // The current cell goes to the creation row.
  void ViderPourCreation();
  // Numbers of 0 or less are skipped; repaints without notification.
  void SelectionnerNumeros(const std::vector<int32_t> &ANumeros);
  // Adds a selectable data row and puts the current cell on it; whether it was added.
  bool AjouterLigne(uint32_t N);
  bool RetirerLigne(uint32_t N) { return FLignes.Remove(N); }
  // The cells of the selection in the order a mode reads them: 1 and 2 the list's order; 0 and
  // 3 the listed cells row by row, or, with selected rows, every cell of those rows.
  std::vector<TListCoord> CellulesSelectionnees(int AMode) const;

 private:
  // The grid's dimensions, options and owner, asked once per operation: a range or select-all
  // tests every row against them.
  struct TCadre {
    int Lignes, ColonnesFixes, LignesFixes;
    TEdTOptions EdTOptions;
    TQvCustomSkinListe *Liste;
  };
  TCadre Cadre() const;
  // The selection rule; the owner is asked only with ADemanderOwner.
  bool RegleSelection(const TCadre &ACadre, TListCoord ACoord, bool AVerifierColonneFixe,
                      bool ADemanderOwner);
  // Every displayed column's mark taken off, the cells left as they are.
  void EffacerMarquesColonnes();

  IGrilleSelection *FGrille;
  TLignesSelectionnees FLignes;
  TGridCellsSelection FCellules;
  uint32_t FAncreLignes = 0;
};

// ANumeros ascending already: each number goes at the end, without the sort a general
// assignment runs (most of the cost of selecting a million rows).
TypeEnsemble<uint32_t> EnsembleCroissant(const std::vector<uint32_t> &ANumeros);
