// The grid of an HTML "table" and the arithmetic of its columns and rows: spans resolved into
// slots, columns nobody starts removed, width settings per column, natural widths fitted to the
// room, and row heights grown for row spans. The layout engine measures the cells and places
// them with these numbers. Private to the html folder.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "html/QvDrawHTML.h"

class TTableManager {
 public:
  using TypeTableLayout = ::TypeTableLayout;

  // One slot of the grid: the cell that starts there (nil for a slot a span covers or a short
  // row leaves empty), with its spans as the grid cut them.
  struct TypeCellSizes {
    TSize OrigSize;
    TSize FinalSize;
    THtmlBlock *Block = nullptr;
    int ColSpan = 1, RowSpan = 1;
    // The measure behind OrigSize: the inner width laid out at, the widest point reached in it
    // and whether the content fitted; then the content height at the final width.
    int LargeurMesuree = 0, Atteinte = 0;
    bool Complete = true;
    int HauteurContenu = 0;
  };

  // Builds the grid of the table's rows ("tr" children with at least one child).
  explicit TTableManager(THtmlBlock &ATable);

  // Per column: the largest pixel width and percentage of the cells starting there
  // (ColFixedWidth is in layout pixels: the node widths zoomed by ARealSize), percentages above
  // 100 in total shared out, and a pixel width winning over a percentage.
  template <class F>
  void CalculerLargeursDemandees(F ARealSize);

  // Natural column widths from the cells' OrigSize, widened for column spans (ASpacing between
  // columns); fills CacheColWidths and WidthOrigine (without spacings).
  void CalculerLargeursNaturelles(int ASpacing);
  // Fits the natural widths into TableSize.cx; ATableWidth is the width the table asks for
  // (spacings excluded; 0 when it asks none). Fills CacheColWidths, CacheLefts, WidthFinal and
  // Layout, and the cells' FinalSize.cx.
  void Ajuster(int ATableWidth, int ASpacing);
  // Row heights from the cells' FinalSize.cy, grown for row spans and the rows' own heights
  // (ARowHeights: per row, 0 when none); fills CacheRowHeights and CacheTops.
  void CalculerHauteurs(const std::vector<int> &ARowHeights, int ASpacing);
  // The outer height of a cell starting at ARow, over the rows it spans.
  int HauteurCellule(int ARow, const TypeCellSizes &ACell, int ASpacing) const;

  // Whether the caches hold a measure for this width and these pass settings. A measure made
  // at one width holds at a narrower one down to ALargeurMin (0: none) when RetenirMesure was
  // told so: the layout gives it only to a measure none of whose placements took the room.
  bool MesureValide(const TRect &AArea, uint64_t AReglages) const {
    if (!FMesure || FReglages != AReglages) return false;
    const int largeur = AArea.Width(), mesuree = FLastContextArea.Width();
    return largeur == mesuree || (FLargeurMin > 0 && FLargeurMin <= largeur && largeur <= mesuree);
  }
  void RetenirMesure(const TRect &AArea, uint64_t AReglages, int ALargeurMin) {
    FLastContextArea = AArea;
    FReglages = AReglages;
    FLargeurMin = ALargeurMin;
    FMesure = true;
  }

  // What a measuring pass with no bottom found for a width, kept for the rest of that pass: a
  // table nested in cells is measured at each width once, however deep.
  struct TMemo {
    int Largeur = 0;
    int Hauteur = 0;  // from the top of the content area to below the table
    int Etendue = 0;  // the widest point reached, from the left of the content area
    bool Complet = true;
  };
  const TMemo *Memo(uint64_t APasse, int ALargeur) const {
    if (APasse != FPasseMemo) return nullptr;
    for (const TMemo &m : FMemos)
      if (m.Largeur == ALargeur) return &m;
    return nullptr;
  }
  void Memoriser(uint64_t APasse, const TMemo &AMemo) {
    if (APasse != FPasseMemo) {
      FMemos.clear();
      FPasseMemo = APasse;
    }
    FMemos.push_back(AMemo);
  }

  TRect FLastContextArea;
  std::vector<std::vector<TypeCellSizes>> Cells;
  std::vector<THtmlBlock *> Rows;  // the "tr" of each grid row
  THtmlBlock *Caption = nullptr;
  int MaxCols = 0, MaxRows = 0;
  std::vector<int> ColFixedWidth, ColPerCentWidth, CellWPaddings;
  TypeTableLayout Layout = tlFixed;
  int SizePxColCnt = 0, SizePerCentColCnt = 0, NoSizeDefinedColCnt = 0;
  THtmlBlock *Table = nullptr;
  TCanvas *Canvas = nullptr;
  TSize TableSize;
  int WidthOrigine = 0, WidthFinal = 0;
  TRect CaptionCalcRect;
  std::vector<int> CacheColWidths, CacheRowHeights, CacheTops, CacheLefts;

 private:
  bool FMesure = false;
  uint64_t FReglages = 0;
  int FLargeurMin = 0;
  uint64_t FPasseMemo = 0;
  std::vector<TMemo> FMemos;
};

template <class F>
void TTableManager::CalculerLargeursDemandees(F ARealSize) {
  ColFixedWidth.assign(size_t(MaxCols), 0);
  ColPerCentWidth.assign(size_t(MaxCols), 0);
  for (const auto &ligne : Cells) {
    for (int c = 0; c < MaxCols; ++c) {
      const TypeCellSizes &s = ligne[size_t(c)];
      if (!s.Block || s.ColSpan > 1) continue;
      if (s.Block->FWidth > 0)
        ColFixedWidth[size_t(c)] = std::max(ColFixedWidth[size_t(c)], ARealSize(s.Block->FWidth));
      else if (s.Block->FWidthPerCent > 0)
        ColPerCentWidth[size_t(c)] =
            std::max(ColPerCentWidth[size_t(c)], std::min(s.Block->FWidthPerCent, 100));
    }
  }
  int total = 0;
  for (int c = 0; c < MaxCols; ++c)
    if (ColFixedWidth[size_t(c)] == 0) total += ColPerCentWidth[size_t(c)];
  if (total > 100) {
    int somme = 0, premier = -1;
    for (int c = 0; c < MaxCols; ++c) {
      int &p = ColPerCentWidth[size_t(c)];
      if (p == 0 || ColFixedWidth[size_t(c)] > 0) continue;
      p = p * 100 / total;
      somme += p;
      if (premier < 0) premier = c;
    }
    if (premier >= 0) ColPerCentWidth[size_t(premier)] += 100 - somme;
  }
  SizePxColCnt = SizePerCentColCnt = NoSizeDefinedColCnt = 0;
  for (int c = 0; c < MaxCols; ++c) {
    if (ColFixedWidth[size_t(c)] > 0) {
      ColFixedWidth[size_t(c)] = std::max(ColFixedWidth[size_t(c)], ColPerCentWidth[size_t(c)]);
      ColPerCentWidth[size_t(c)] = 0;
      ++SizePxColCnt;
    } else if (ColPerCentWidth[size_t(c)] > 0) {
      ++SizePerCentColCnt;
    } else {
      ++NoSizeDefinedColCnt;
    }
  }
}
