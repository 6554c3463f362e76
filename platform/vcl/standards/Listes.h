// The list box of the toolkit stand-in: items of a string list shown one per line, scrolled
// by its vertical bar, chosen by the mouse and the arrows (one, or several with MultiSelect),
// drawn by the control or by its owner (fixed or variable heights, OnDrawItem, OnMeasureItem).
#pragma once
#include <memory>
#include <vector>

#include "platform/base/Set.h"
#include "platform/vcl/controles/Defilement.h"

class TStrings;

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };

enum TOwnerDrawStateFlag {
  odSelected,
  odGrayed,
  odDisabled,
  odChecked,
  odFocused,
  odDefault,
  odHotLight,
  odInactive,
  odNoAccel,
  odNoFocusRect,
  odReserved1,
  odReserved2,
  odComboBoxEdit
};
DECLARER_BORNES_ENUM(TOwnerDrawStateFlag, odSelected, odComboBoxEdit);
using TOwnerDrawState = TSet<TOwnerDrawStateFlag>;

using TDrawItemEvent =
    std::function<void(TWinControl *Control, int Index, const TRect &Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl *Control, int Index, int &Height)>;

class TCustomListBox : public TScrollingWinControl {
 public:
  explicit TCustomListBox(TComponent *AOwner);
  ~TCustomListBox() override;

  // A change of the items realigns the list, keeps the selection with its items and repaints.
  TStrings *GetItems();
  int GetCount() const;
  // -1: none. Setting scrolls the item into view.
  int GetItemIndex() const { return FItemIndex; }
  void SetItemIndex(int AValeur);
  TListBoxStyle GetStyle() const { return FStyle; }
  void SetStyle(TListBoxStyle AValeur);
  // lbStandard: the height of a line of the font; owner-drawn: as set (16 by default).
  int GetItemHeight() const;
  void SetItemHeight(int AValeur);
  // The first item shown.
  int GetTopIndex() const;
  void SetTopIndex(int AValeur);
  bool GetMultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool AValeur);
  // With MultiSelect: Shift extends from the anchor, Ctrl toggles (else a click toggles).
  bool GetExtendedSelect() const { return FExtendedSelect; }
  void SetExtendedSelect(bool AValeur) { FExtendedSelect = AValeur; }
  bool GetSelected(int AIndex) const;
  void SetSelected(int AIndex, bool AValeur);
  int GetSelCount() const;
  bool GetSorted() const;
  void SetSorted(bool AValeur);
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle AValeur);
  // The item at a client point; -1 past the last one when Existing, else the count.
  int ItemAtPos(const TPoint &Pos, bool Existing) const;
  // The item's rectangle in client coordinates (scrolled).
  TRect ItemRect(int AIndex) const;
  void Clear();
  void ClearSelection();
  void SelectAll();
  TCanvas *GetCanvas() { return FCanvas.get(); }

  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

 protected:
  // Draws one item with the canvas prepared (font, and the highlight when selected): OnDrawItem
  // when assigned (owner-drawn styles), else the text.
  virtual void DrawItem(int Index, const TRect &Rect, TOwnerDrawState State);
  virtual void MeasureItem(int Index, int &Height);
  void PaintWindow(QPainter &APainter) override;
  void WndProc(TMessage &Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void KeyDown(Word &Key, TShiftState Shift) override;
  TRect GetInsetsNonClients() const override;
  void AlignControls(TControl *AControl, TRect &Rect) override;
  // The user chose: the selection moved to AIndex by the mouse or the keys.
  void Choisir(int AIndex, TShiftState Shift, bool AClic);

 private:
  class TElements;
  friend class TElements;
  void ElementsModifies();
  void Disposer();
  void RendreVisible(int AIndex);

  std::unique_ptr<TElements> FItems;
  std::unique_ptr<TControlCanvas> FCanvas;
  // Each item's top in unscrolled coordinates, and the end of the last one.
  std::vector<int> FHauts;
  int FItemIndex = -1;
  int FAncre = -1;
  TListBoxStyle FStyle = lbStandard;
  int FItemHeight = 16;
  bool FMultiSelect = false;
  bool FExtendedSelect = true;
  TBorderStyle FBorderStyle = bsSingle;
};

class TListBox : public TCustomListBox {
 public:
  using TCustomListBox::TCustomListBox;
};
