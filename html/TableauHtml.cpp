// The grid of a table and the arithmetic of its column widths and row heights.
#include "html/TableauHtml.h"

#include <algorithm>
#include <cstdint>

namespace {
// Grows AValeurs[ADebut, ADebut + ANombre) so that they add up to ACible, each in proportion
// (truncated, the last one taking the rest; evenly when they are all 0).
void Elargir(std::vector<int> &AValeurs, int ADebut, int ANombre, int ACible) {
  int64_t somme = 0;
  for (int k = 0; k < ANombre; ++k) somme += AValeurs[size_t(ADebut + k)];
  int64_t donne = 0;
  for (int k = 0; k + 1 < ANombre; ++k) {
    int &v = AValeurs[size_t(ADebut + k)];
    v = somme > 0 ? static_cast<int>(int64_t(v) * ACible / somme) : ACible / ANombre;
    donne += v;
  }
  AValeurs[size_t(ADebut + ANombre - 1)] = static_cast<int>(ACible - donne);
}
}  // namespace

TTableManager::TTableManager(THtmlBlock &ATable) : Table(&ATable) {
  // The rows as written, each cell's column span cut to the widest row.
  std::vector<std::vector<TypeCellSizes>> lignes;
  for (const auto &e : ATable.ChildNodes()) {
    if (THtmlDocument::TestBlockType(e.get(), {hbCaption})) {
      if (!Caption) Caption = static_cast<THtmlBlock *>(e.get());
      continue;
    }
    if (!THtmlDocument::TestBlockType(e.get(), {hbTr}) || e->ChildNodes().empty()) continue;
    Rows.push_back(static_cast<THtmlBlock *>(e.get()));
    auto &ligne = lignes.emplace_back();
    for (const auto &c : e->ChildNodes())
      if (THtmlDocument::TestBlockType(c.get(), {hbTd, hbTh}))
        ligne.push_back({{}, {}, static_cast<THtmlBlock *>(c.get()), 1, 1});
  }
  MaxRows = static_cast<int>(Rows.size());
  int largeurEcrite = 0;
  for (const auto &l : lignes) largeurEcrite = std::max(largeurEcrite, static_cast<int>(l.size()));
  for (auto &l : lignes) {
    int position = 0;
    for (TypeCellSizes &c : l) {
      c.ColSpan = std::clamp(c.Block->FColSpan, 1, std::max(1, largeurEcrite - position));
      c.RowSpan = std::max(1, c.Block->FRowSpan);
      position += c.ColSpan;
    }
  }

  // The slots, row after row: a slot a row span from above holds pushes the row's next cells
  // to the right (the rows are placed from the top, so that each span finds its column where
  // the rows above left it), and a column span stops before a held slot.
  Cells.assign(static_cast<size_t>(MaxRows), {});
  std::vector<std::vector<char>> pris(static_cast<size_t>(MaxRows));
  const auto etendre = [&](int r, int n) {
    if (static_cast<int>(Cells[size_t(r)].size()) < n) {
      Cells[size_t(r)].resize(size_t(n));
      pris[size_t(r)].resize(size_t(n), 0);
    }
  };
  for (int r = 0; r < MaxRows; ++r) {
    int col = 0;
    for (TypeCellSizes c : lignes[size_t(r)]) {
      etendre(r, col + 1);
      while (pris[size_t(r)][size_t(col)]) etendre(r, ++col + 1);
      c.RowSpan = std::min(c.RowSpan, MaxRows - r);
      int cs = 1;
      while (cs < c.ColSpan && !(col + cs < static_cast<int>(pris[size_t(r)].size()) &&
                                 pris[size_t(r)][size_t(col + cs)]))
        ++cs;
      c.ColSpan = cs;
      for (int dr = 0; dr < c.RowSpan; ++dr) {
        etendre(r + dr, col + cs);
        for (int dc = 0; dc < cs; ++dc) pris[size_t(r + dr)][size_t(col + dc)] = 1;
      }
      Cells[size_t(r)][size_t(col)] = c;
      col += cs;
    }
  }
  MaxCols = 0;
  for (const auto &l : Cells) MaxCols = std::max(MaxCols, static_cast<int>(l.size()));
  for (auto &l : Cells) l.resize(size_t(MaxCols));

  // Columns where no cell starts are removed, and the spans that covered them shrink.
  std::vector<char> garder(size_t(MaxCols), 0);
  for (const auto &l : Cells)
    for (int c = 0; c < MaxCols; ++c)
      if (l[size_t(c)].Block) garder[size_t(c)] = 1;
  if (std::find(garder.begin(), garder.end(), 0) != garder.end()) {
    for (auto &l : Cells) {
      std::vector<TypeCellSizes> restes;
      for (int c = 0; c < MaxCols; ++c) {
        TypeCellSizes s = l[size_t(c)];
        if (!garder[size_t(c)]) continue;
        if (s.Block) {
          int n = 0;
          for (int k = c; k < c + s.ColSpan; ++k) n += garder[size_t(k)];
          s.ColSpan = n;
        }
        restes.push_back(s);
      }
      l = std::move(restes);
    }
    MaxCols = static_cast<int>(std::count(garder.begin(), garder.end(), 1));
  }
  CellWPaddings.assign(size_t(MaxCols), 0);
}

void TTableManager::CalculerLargeursNaturelles(int ASpacing) {
  std::vector<int> &w = CacheColWidths;
  w.assign(size_t(MaxCols), 0);
  for (const auto &l : Cells)
    for (int c = 0; c < MaxCols; ++c)
      if (l[size_t(c)].Block && l[size_t(c)].ColSpan == 1)
        w[size_t(c)] = std::max(w[size_t(c)], l[size_t(c)].OrigSize.cx);
  // A spanning cell wider than its columns widens them in proportion. Widening only grows the
  // columns, so the spans already checked stay satisfied: one pass gives what starting over
  // after each widening would.
  for (const auto &l : Cells) {
    for (int c = 0; c < MaxCols; ++c) {
      const TypeCellSizes &s = l[size_t(c)];
      if (!s.Block || s.ColSpan == 1) continue;
      const int espaces = (s.ColSpan - 1) * ASpacing;
      int64_t somme = espaces;
      for (int k = c; k < c + s.ColSpan; ++k) somme += w[size_t(k)];
      if (somme < s.OrigSize.cx) Elargir(w, c, s.ColSpan, s.OrigSize.cx - espaces);
    }
  }
  int64_t total = 0;
  for (int v : w) total += v;
  WidthOrigine = static_cast<int>(std::min<int64_t>(total, LimiteValeurHtml * 16LL));
  Layout = tlFixed;
}

void TTableManager::Ajuster(int ATableWidth, int ASpacing) {
  const std::vector<int> naturelles = CacheColWidths;
  std::vector<int> &w = CacheColWidths;
  const int place = TableSize.cx;
  const int naturel = WidthOrigine;
  Layout = tlFixed;
  if (naturel > place && naturel > 0) {
    Layout = tlCollapsed;
    const bool egales = std::all_of(w.begin(), w.end(), [&](int v) { return v == w.front(); });
    if (egales) {
      for (int &v : w) v = static_cast<int>(int64_t(v) * place / naturel);
    } else {
      const int seuil = place / MaxCols;
      int64_t gardees = 0;
      for (int v : w)
        if (v <= seuil) gardees += v;
      const int64_t grandes = naturel - gardees;
      for (int &v : w)
        if (v > seuil && grandes > 0)
          v = static_cast<int>(std::max<int64_t>(0, int64_t(v) * (place - gardees) / grandes));
    }
  } else if (ATableWidth > naturel) {
    Layout = tlExpanded;
    const int cible = std::min(ATableWidth, place);
    const int extra = cible - naturel;
    const auto repartir = [&](const std::vector<int> &AColonnes, int AExtra) {
      if (AColonnes.empty() || AExtra <= 0) return;
      const int n = static_cast<int>(AColonnes.size());
      for (int k = 0; k < n; ++k) w[size_t(AColonnes[size_t(k)])] += AExtra / n + (k < AExtra % n);
    };
    std::vector<int> colonnes;
    if (SizePerCentColCnt == 0) {
      for (int c = 0; c < MaxCols; ++c)
        if (ColFixedWidth[size_t(c)] == 0) colonnes.push_back(c);
      if (colonnes.empty())
        for (int c = 0; c < MaxCols; ++c) colonnes.push_back(c);
      repartir(colonnes, extra);
    } else {
      // The columns without percentage keep their width; so does a percentage column whose
      // share would be narrower than its content; the others share the rest.
      int64_t reste = cible;
      for (int c = 0; c < MaxCols; ++c)
        if (ColPerCentWidth[size_t(c)] == 0) reste -= w[size_t(c)];
      const int64_t base = reste;
      for (int c = 0; c < MaxCols; ++c) {
        const int p = ColPerCentWidth[size_t(c)];
        if (p == 0) continue;
        if (base * p / 100 < w[size_t(c)])
          reste -= w[size_t(c)];
        else
          colonnes.push_back(c);
      }
      int64_t donne = 0;
      for (int c : colonnes) {
        w[size_t(c)] =
            static_cast<int>(std::max<int64_t>(0, reste * ColPerCentWidth[size_t(c)] / 100));
        donne += w[size_t(c)];
      }
      repartir(colonnes, static_cast<int>(reste - donne));
    }
  }

  // Lefts from the table's left edge; a spacing before each column and after the last.
  CacheLefts.assign(size_t(MaxCols), 0);
  int64_t x = ASpacing;
  for (int c = 0; c < MaxCols; ++c) {
    CacheLefts[size_t(c)] = static_cast<int>(x);
    x += w[size_t(c)] + ASpacing;
  }
  WidthFinal = static_cast<int>(x);
  WidthOrigine += (MaxCols + 1) * ASpacing;
  for (auto &l : Cells) {
    for (int c = 0; c < MaxCols; ++c) {
      TypeCellSizes &s = l[size_t(c)];
      if (!s.Block) continue;
      int64_t largeur = int64_t(s.ColSpan - 1) * ASpacing;
      for (int k = c; k < c + s.ColSpan; ++k) largeur += w[size_t(k)];
      s.FinalSize.cx = static_cast<int>(largeur);
    }
  }
}

void TTableManager::CalculerHauteurs(const std::vector<int> &ARowHeights, int ASpacing) {
  std::vector<int> &h = CacheRowHeights;
  h.assign(size_t(MaxRows), 0);
  for (int r = 0; r < MaxRows; ++r) {
    h[size_t(r)] = ARowHeights[size_t(r)];
    for (const TypeCellSizes &s : Cells[size_t(r)])
      if (s.Block && s.RowSpan == 1) h[size_t(r)] = std::max(h[size_t(r)], s.FinalSize.cy);
  }
  // As for the columns, one pass: growing rows never unsettles a span checked before.
  for (int r = 0; r < MaxRows; ++r) {
    for (const TypeCellSizes &s : Cells[size_t(r)]) {
      if (!s.Block || s.RowSpan == 1) continue;
      if (HauteurCellule(r, s, ASpacing) < s.FinalSize.cy)
        Elargir(h, r, s.RowSpan, s.FinalSize.cy - (s.RowSpan - 1) * ASpacing);
    }
  }
  CacheTops.assign(size_t(MaxRows), 0);
  int64_t y = ASpacing;
  for (int r = 0; r < MaxRows; ++r) {
    CacheTops[size_t(r)] = static_cast<int>(std::min<int64_t>(y, INT32_MAX / 4));
    y += h[size_t(r)] + ASpacing;
  }
}

int TTableManager::HauteurCellule(int ARow, const TypeCellSizes &ACell, int ASpacing) const {
  int64_t h = int64_t(ACell.RowSpan - 1) * ASpacing;
  for (int r = ARow; r < ARow + ACell.RowSpan; ++r) h += CacheRowHeights[size_t(r)];
  return static_cast<int>(std::min<int64_t>(h, INT32_MAX / 4));
}
