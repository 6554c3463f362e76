/*
 * Two container panels place their children by themselves: one in successive lines that may wrap,
 * the other in the cells of a grid. Both follow the arrival and departure of children through
 * CM_CONTROLCHANGE, which keeps a list of their own in step, and place them in AlignControls. The
 * setters store a value and call Realign to have the layout redone. For the grid, a layout first
 * computes the column and row sizes into FSize; CellRect then adds these up, so its answers are
 * those of the last layout.
 */
#include "platform/vcl/standards/PanneauxDisposition.h"

#include <algorithm>

#include "platform/base/ResourceString.h"

RESOURCESTRING(ExtCtrls_RS_PasDeCelluleLibre, u"Aucune cellule libre dans la grille");

namespace {
// A child's size with its margins when it is aligned with them.
struct TExterieur {
  int ml = 0, mt = 0, mr = 0, mb = 0;
  explicit TExterieur(TControl *c) {
    // The margins stay at 0 when they do not apply, so the layouts can add them without a test.
    if (!c->GetAlignWithMargins()) return;
    ml = c->GetMargins().GetLeft();
    mt = c->GetMargins().GetTop();
    mr = c->GetMargins().GetRight();
    mb = c->GetMargins().GetBottom();
  }
};
}  // namespace

// ---- Flow panel ----

TCustomFlowPanel::TCustomFlowPanel(TComponent *AOwner) : TCustomPanel(AOwner) {}

void TCustomFlowPanel::SetFlowStyle(TFlowStyle AValeur) {
  if (AValeur == FFlowStyle) return;
  FFlowStyle = AValeur;
  Realign();
}

void TCustomFlowPanel::SetAutoWrap(bool AValeur) {
  if (AValeur == FAutoWrap) return;
  FAutoWrap = AValeur;
  Realign();
}

int TCustomFlowPanel::GetControlIndex(TControl *AControl) const {
  auto it = std::find(FOrdre.begin(), FOrdre.end(), AControl);
  return it == FOrdre.end() ? -1 : static_cast<int>(it - FOrdre.begin());
}

void TCustomFlowPanel::SetControlIndex(TControl *AControl, int AIndex) {
  if (GetControlIndex(AControl) < 0) return;
  std::erase(FOrdre, AControl);
  const int n = static_cast<int>(FOrdre.size());
  // AIndex is the place in the list without the control: with A, B, C, moving A to 1 gives B, A,
  // C.
  FOrdre.insert(FOrdre.begin() + std::clamp(AIndex, 0, n), AControl);
  Realign();
}

void TCustomFlowPanel::WndProc(TMessage &Message) {
  if (Message.Msg == CM_CONTROLCHANGE) {
    auto *c = reinterpret_cast<TControl *>(Message.WParam);
    // Erased on arrival too, so that a control is never listed twice; a new one goes last. The
    // list is updated before the base class sees the message, so a layout started there already
    // uses it.
    std::erase(FOrdre, c);
    if (Message.LParam != 0) FOrdre.push_back(c);
  }
  TCustomPanel::WndProc(Message);
  // The others close the gap a removed child leaves.
  if (Message.Msg == CM_CONTROLCHANGE && Message.LParam == 0) Realign();
}

void TCustomFlowPanel::AlignControls(TControl *, TRect &Rect) {
  AdjustClientRect(Rect);
  // Laid out along a main axis (u) in lines that follow each other on the cross axis (v), then
  // turned into the style's directions.
  const bool horizontal = FFlowStyle <= fsRightLeftBottomTop;
  bool inverseU = false, inverseV = false;
  // The first two directions of a style's name are the main axis, the last two the cross axis:
  // fsBottomTopLeftRight fills each column upwards (u reversed) and sets the columns from left to
  // right.
  switch (FFlowStyle) {
    case fsRightLeftTopBottom:
    case fsBottomTopLeftRight:
      inverseU = true;
      break;
    case fsLeftRightBottomTop:
    case fsTopBottomRightLeft:
      inverseV = true;
      break;
    case fsRightLeftBottomTop:
    case fsBottomTopRightLeft:
      inverseU = inverseV = true;
      break;
    default:
      break;
  }
  const int longueur = horizontal ? Rect.Width() : Rect.Height();
  int u = 0, v = 0, epaisseur = 0;
  for (TControl *c : FOrdre) {
    if (!c->GetVisible()) continue;
    const TExterieur m(c);
    const int largeur = c->GetWidth() + m.ml + m.mr;
    const int hauteur = c->GetHeight() + m.mt + m.mb;
    const int su = horizontal ? largeur : hauteur;
    const int sv = horizontal ? hauteur : largeur;
    // In a width of 100, children of 40, 40 and 30 put the third on a new line, since 80 + 30
    // exceeds 100. The test u > 0 keeps a child longer than the panel from wrapping when it
    // already starts a line. The next line starts after the thickest child of this one.
    if (FAutoWrap && u > 0 && u + su > longueur) {
      u = 0;
      v += epaisseur;
      epaisseur = 0;
    }
    int x, y;
    if (horizontal) {
      // A reversed axis counts from the far edge and takes off the child's own size as well: with
      // Right 200, u 50 and su 30, the child covers 120 to 150.
      x = inverseU ? Rect.Right - u - su : Rect.Left + u;
      y = inverseV ? Rect.Bottom - v - sv : Rect.Top + v;
    } else {
      y = inverseU ? Rect.Bottom - u - su : Rect.Top + u;
      x = inverseV ? Rect.Right - v - sv : Rect.Left + v;
    }
    // The child keeps its size and is shifted inside its margins, while u advances by the outer
    // size.
    PlacerParAlignement(c, x + m.ml, y + m.mt, c->GetWidth(), c->GetHeight());
    u += su;
    epaisseur = std::max(epaisseur, sv);
  }
}

// ---- Grid panel: collections ----

void TCellItem::SetSizeStyle(TSizeStyle AValeur) {
  if (AValeur == FSizeStyle) return;
  FSizeStyle = AValeur;
  // A cell has no panel until TCellCollection::Add gives it one.
  if (FPanneau) FPanneau->Realign();
}

void TCellItem::SetValue(double AValeur) {
  if (AValeur == FValue) return;
  FValue = AValeur;
  if (FPanneau) FPanneau->Realign();
}

// The cells are held by pointer, so the reference returned stays valid when others are added,
// until its own cell is deleted.
TCellItem &TCellCollection::Add() {
  FItems.push_back(std::make_unique<TCellItem>());
  FItems.back()->FPanneau = FPanneau;
  FPanneau->Realign();
  return *FItems.back();
}

void TCellCollection::Delete(int AIndex) {
  // AIndex must be an existing cell. The children keep their column and row numbers, so they move
  // to the cell that takes this place, and AlignControls skips those now past the end.
  FItems.erase(FItems.begin() + AIndex);
  FPanneau->Realign();
}

void TCellCollection::Clear() {
  FItems.clear();
  FPanneau->Realign();
}

void TControlItem::SetColumn(int AValeur) {
  FColumn = AValeur;
  FPanneau->Realign();
}
void TControlItem::SetRow(int AValeur) {
  FRow = AValeur;
  FPanneau->Realign();
}
void TControlItem::SetColumnSpan(int AValeur) {
  // At least 1, so that an item covers its own cell and the last column computed by AlignControls
  // is not before its first.
  FColumnSpan = std::max(1, AValeur);
  FPanneau->Realign();
}
void TControlItem::SetRowSpan(int AValeur) {
  FRowSpan = std::max(1, AValeur);
  FPanneau->Realign();
}

TControlItem *TControlCollection::ItemDe(const TControl *AControl) {
  for (auto &i : FItems)
    if (i->FControl == AControl) return i.get();
  return nullptr;
}

TControlItem *TControlCollection::GetControlItem(int AColumn, int ARow) {
  // The end of a span is excluded: column 1 with a span of 2 covers columns 1 and 2. When items
  // overlap, the one added first is returned.
  for (auto &i : FItems)
    if (AColumn >= i->FColumn && AColumn < i->FColumn + i->FColumnSpan && ARow >= i->FRow &&
        ARow < i->FRow + i->FRowSpan)
      return i.get();
  return nullptr;
}

void TControlCollection::AddControl(TControl *AControl, int AColumn, int ARow) {
  // A child gets a free cell as soon as its parent is the grid: a cell asked for afterwards
  // moves it there.
  if (TControlItem *item = ItemDe(AControl)) {
    // Without a cell asked for, or with the one it already has, the child stays where it is.
    if (AColumn < 0 || ARow < 0 || (item->FColumn == AColumn && item->FRow == ARow)) return;
    item->FColumn = AColumn;
    item->FRow = ARow;
    FPanneau->Realign();
    return;
  }
  TCellCollection &colonnes = FPanneau->FColumns;
  TCellCollection &lignes = FPanneau->FRows;
  if (AColumn < 0 || ARow < 0) {
    // The first free cell, row by row (column by column when the grid grows by columns).
    const bool parColonnes = FPanneau->FExpandStyle == emAddColumns;
    // The outer loop runs along the axis that can grow. In a 2 by 2 grid with the top left cell
    // taken, the next child gets column 1, row 0 when going by rows, and column 0, row 1 with
    // emAddColumns.
    const int n1 = parColonnes ? colonnes.GetCount() : lignes.GetCount();
    const int n2 = parColonnes ? lignes.GetCount() : colonnes.GetCount();
    bool trouve = false;
    for (int i = 0; i < n1 && !trouve; ++i)
      for (int j = 0; j < n2 && !trouve; ++j) {
        const int col = parColonnes ? i : j, lig = parColonnes ? j : i;
        if (!GetControlItem(col, lig)) {
          AColumn = col;
          ARow = lig;
          trouve = true;
        }
      }
    if (!trouve) {
      // The grid is full: the child takes the first cell of the added row or column, whose index
      // is the new count minus 1.
      switch (FPanneau->FExpandStyle) {
        case emAddRows:
          lignes.Add();
          AColumn = 0;
          ARow = lignes.GetCount() - 1;
          break;
        case emAddColumns:
          colonnes.Add();
          AColumn = colonnes.GetCount() - 1;
          ARow = 0;
          break;
        case emFixedSize:
          // Thrown before the item is created, so the list of items is unchanged.
          throw EInvalidOperation(QString(ExtCtrls_RS_PasDeCelluleLibre));
      }
    }
  }
  auto item = std::make_unique<TControlItem>();
  item->FPanneau = FPanneau;
  item->FControl = AControl;
  item->FColumn = AColumn;
  item->FRow = ARow;
  FItems.push_back(std::move(item));
  FPanneau->Realign();
}

void TControlCollection::RemoveControl(TControl *AControl) {
  // Does not realign: WndProc does it once the base class has handled the departure.
  std::erase_if(FItems, [&](const auto &i) { return i->FControl == AControl; });
}

// ---- Grid panel ----

TCustomGridPanel::TCustomGridPanel(TComponent *AOwner) : TCustomPanel(AOwner) {
  // Each Add calls Realign; holding alignment back lets the starting grid of two columns and two
  // rows be laid out once.
  DisableAlign();
  for (int i = 0; i < 2; ++i) {
    FColumns.Add();
    FRows.Add();
  }
  EnableAlign();
}

void TCustomGridPanel::WndProc(TMessage &Message) {
  if (Message.Msg == CM_CONTROLCHANGE) {
    auto *c = reinterpret_cast<TControl *>(Message.WParam);
    if (Message.LParam != 0)
      FControlItems.AddControl(c);
    else
      FControlItems.RemoveControl(c);
  }
  TCustomPanel::WndProc(Message);
  // Automatic sizes may shrink without the removed child.
  if (Message.Msg == CM_CONTROLCHANGE && Message.LParam == 0) Realign();
}

// UpdateControlsColumn and CellRect both start from this rectangle, so that the cells fit the area
// their sizes were shared from.
TRect TCustomGridPanel::Zone() {
  TRect r = GetClientRect();
  AdjustClientRect(r);
  return r;
}

namespace {
// Sizes of columns (or rows) in ATotal pixels: absolute ones first, automatic ones at their
// widest single-span child, percent ones share the rest by their values (the last takes the
// rounding).
void Repartir(TCellCollection &ACellules, int ATotal, const std::vector<int> &AAuto,
              std::vector<int> &ATailles) {
  const int n = ACellules.GetCount();
  ATailles.assign(static_cast<size_t>(n), 0);
  int reste = ATotal;
  double pourcents = 0;
  int dernierPourcent = -1;
  for (int i = 0; i < n; ++i) {
    TCellItem &c = ACellules.GetItem(i);
    if (c.GetSizeStyle() == ssAbsolute)
      ATailles[static_cast<size_t>(i)] = static_cast<int>(c.GetValue());
    if (c.GetSizeStyle() == ssAuto)
      ATailles[static_cast<size_t>(i)] = AAuto[static_cast<size_t>(i)];
    if (c.GetSizeStyle() == ssPercent) {
      // The values are weights and need not total 100: each is divided by their sum below.
      pourcents += c.GetValue();
      dernierPourcent = i;
    } else {
      reste -= ATailles[static_cast<size_t>(i)];
    }
  }
  // When the other cells already exceed the total, the percent ones get 0 and the grid runs past
  // its area.
  reste = std::max(0, reste);
  int distribue = 0;
  // The test on the sum avoids a division by zero; percent cells that all have the value 0 keep a
  // size of 0.
  for (int i = 0; i < n && pourcents > 0; ++i) {
    TCellItem &c = ACellules.GetItem(i);
    if (c.GetSizeStyle() != ssPercent) continue;
    // In 100 pixels, three cells of equal value get 33, 33 and 100 - 66 = 34, so no pixel is lost.
    const int t = i == dernierPourcent ? reste - distribue
                                       : static_cast<int>(reste * c.GetValue() / pourcents);
    ATailles[static_cast<size_t>(i)] = t;
    distribue += t;
  }
}
}  // namespace

void TCustomGridPanel::UpdateControlsColumn() {
  const TRect zone = Zone();
  std::vector<int> autoL(static_cast<size_t>(FColumns.GetCount()), 0);
  std::vector<int> autoH(static_cast<size_t>(FRows.GetCount()), 0);
  for (int i = 0; i < FControlItems.GetCount(); ++i) {
    TControlItem &it = FControlItems.GetItem(i);
    TControl *c = it.GetControl();
    // A hidden child does not widen an automatic column or row, nor does one spanning several of
    // them in that direction.
    if (!c->GetVisible()) continue;
    const TExterieur m(c);
    if (it.GetColumnSpan() == 1 && it.GetColumn() >= 0 && it.GetColumn() < FColumns.GetCount()) {
      int &a = autoL[static_cast<size_t>(it.GetColumn())];
      a = std::max(a, c->GetWidth() + m.ml + m.mr);
    }
    if (it.GetRowSpan() == 1 && it.GetRow() >= 0 && it.GetRow() < FRows.GetCount()) {
      int &a = autoH[static_cast<size_t>(it.GetRow())];
      a = std::max(a, c->GetHeight() + m.mt + m.mb);
    }
  }
  std::vector<int> largeurs, hauteurs;
  Repartir(FColumns, zone.Width(), autoL, largeurs);
  Repartir(FRows, zone.Height(), autoH, hauteurs);
  // Despite the method's name, the rows are sized as well. FSize is written directly, without a
  // Realign, as this runs inside a layout.
  for (int i = 0; i < FColumns.GetCount(); ++i)
    FColumns.GetItem(i).FSize = largeurs[static_cast<size_t>(i)];
  for (int i = 0; i < FRows.GetCount(); ++i)
    FRows.GetItem(i).FSize = hauteurs[static_cast<size_t>(i)];
}

TRect TCustomGridPanel::CellRect(int AColumn, int ARow) {
  const TRect zone = Zone();
  if (AColumn < 0 || ARow < 0 || AColumn >= FColumns.GetCount() || ARow >= FRows.GetCount())
    return TRect();
  int x = zone.Left, y = zone.Top;
  // With columns of 50, 40 and 105 in an area starting at 0, column 2 goes from 90 to 195.
  for (int i = 0; i < AColumn; ++i) x += FColumns.GetItem(i).GetSize();
  for (int i = 0; i < ARow; ++i) y += FRows.GetItem(i).GetSize();
  return Bounds(x, y, FColumns.GetItem(AColumn).GetSize(), FRows.GetItem(ARow).GetSize());
}

void TCustomGridPanel::ChangeScale(int M, int D) {
  if (M == D || D == 0) return;
  for (TCellCollection *cellules : {&FColumns, &FRows})
    for (int i = 0; i < cellules->GetCount(); ++i) {
      TCellItem &c = cellules->GetItem(i);
      // Absolute sizes are pixels and must be scaled; percent values are shares and automatic
      // sizes follow the children. A size of 50 from 96 to 144 becomes 75. The field is written
      // directly because SetValue would realign at each cell, before the children are scaled.
      if (c.FSizeStyle == ssAbsolute) c.FValue = MulDiv(static_cast<int>(c.FValue), M, D);
    }
  // The new cells are laid out once the children are scaled too.
  TCustomPanel::ChangeScale(M, D);
}

void TCustomGridPanel::AlignControls(TControl *, TRect &) {
  // Must come first: CellRect below reads the sizes it stores.
  UpdateControlsColumn();
  for (int i = 0; i < FControlItems.GetCount(); ++i) {
    TControlItem &it = FControlItems.GetItem(i);
    TControl *c = it.GetControl();
    // An item beyond the grid, as after a column is deleted, is left with the bounds it had.
    if (it.GetColumn() >= FColumns.GetCount() || it.GetRow() >= FRows.GetCount()) continue;
    TRect cellule = CellRect(it.GetColumn(), it.GetRow());
    // Spans end at the last column or row.
    const int derniereCol = std::min(FColumns.GetCount(), it.GetColumn() + it.GetColumnSpan()) - 1;
    const int derniereLig = std::min(FRows.GetCount(), it.GetRow() + it.GetRowSpan()) - 1;
    cellule.Right = CellRect(derniereCol, it.GetRow()).Right;
    cellule.Bottom = CellRect(it.GetColumn(), derniereLig).Bottom;
    const TExterieur m(c);
    const TAnchors a = c->GetAnchors();
    // Anchored on both sides: the cell's size; on one: that side; on none: centred.
    auto placer = [](bool debut, bool fin, int bas, int haut, int mAvant, int mApres, int taille,
                     int &pos, int &dim) {
      // For a cell from 100 to 200, a child of 40 and margins of 5: both anchors give 105 and a
      // size of 90, the first alone 105, the last alone 200 - 5 - 40 = 155, and none 130, where
      // the margins do not count. The size stops at 0 when the margins exceed the cell.
      dim = taille;
      if (debut && fin) {
        pos = bas + mAvant;
        dim = std::max(0, haut - bas - mAvant - mApres);
      } else if (debut) {
        pos = bas + mAvant;
      } else if (fin) {
        pos = haut - mApres - taille;
      } else {
        pos = bas + (haut - bas - taille) / 2;
      }
    };
    int x, y, l, h;
    placer(a.Contains(akLeft), a.Contains(akRight), cellule.Left, cellule.Right, m.ml, m.mr,
           c->GetWidth(), x, l);
    placer(a.Contains(akTop), a.Contains(akBottom), cellule.Top, cellule.Bottom, m.mt, m.mb,
           c->GetHeight(), y, h);
    PlacerParAlignement(c, x, y, l, h);
  }
}
