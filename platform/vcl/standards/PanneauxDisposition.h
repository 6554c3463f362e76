// Panels that place their children themselves: the flow panel (one after the other in the
// order they were added, wrapping at the panel's edge) and the grid panel (in the cells of
// rows and columns of absolute, percent or automatic sizes).
#pragma once
#include <memory>
#include <vector>

#include "platform/vcl/standards/Cadres.h"

enum TFlowStyle {
  fsLeftRightTopBottom,
  fsRightLeftTopBottom,
  fsLeftRightBottomTop,
  fsRightLeftBottomTop,
  fsTopBottomLeftRight,
  fsBottomTopLeftRight,
  fsTopBottomRightLeft,
  fsBottomTopRightLeft
};

class TCustomFlowPanel : public TCustomPanel {
 public:
  explicit TCustomFlowPanel(TComponent *AOwner);
  TFlowStyle GetFlowStyle() const { return FFlowStyle; }
  void SetFlowStyle(TFlowStyle AValeur);
  bool GetAutoWrap() const { return FAutoWrap; }
  void SetAutoWrap(bool AValeur);
  // The place of a child in the flow; setting it moves the child there.
  int GetControlIndex(TControl *AControl) const;
  void SetControlIndex(TControl *AControl, int AIndex);

 protected:
  void AlignControls(TControl *AControl, TRect &Rect) override;
  void WndProc(TMessage &Message) override;
  bool SuitSesEnfants() const override { return true; }

 private:
  std::vector<TControl *> FOrdre;
  TFlowStyle FFlowStyle = fsLeftRightTopBottom;
  bool FAutoWrap = true;
};

class TFlowPanel : public TCustomFlowPanel {
 public:
  using TCustomFlowPanel::TCustomFlowPanel;
};

enum TSizeStyle { ssAbsolute, ssPercent, ssAuto };
enum TExpandStyle { emAddRows, emAddColumns, emFixedSize };

class TCustomGridPanel;

// A column or a row: its size rule and the size it has after the last layout.
class TCellItem {
 public:
  TSizeStyle GetSizeStyle() const { return FSizeStyle; }
  void SetSizeStyle(TSizeStyle AValeur);
  // Pixels for ssAbsolute, a share of what the absolute and automatic ones leave for
  // ssPercent; ignored for ssAuto.
  double GetValue() const { return FValue; }
  void SetValue(double AValeur);
  int GetSize() const { return FSize; }

 private:
  friend class TCustomGridPanel;
  friend class TCellCollection;
  TCustomGridPanel *FPanneau = nullptr;
  TSizeStyle FSizeStyle = ssPercent;
  double FValue = 50;
  int FSize = 0;
};

class TCellCollection {
 public:
  explicit TCellCollection(TCustomGridPanel *APanneau) : FPanneau(APanneau) {}
  int GetCount() const { return static_cast<int>(FItems.size()); }
  TCellItem &GetItem(int AIndex) { return *FItems.at(static_cast<size_t>(AIndex)); }
  TCellItem &Add();
  void Delete(int AIndex);
  void Clear();

 private:
  TCustomGridPanel *FPanneau;
  std::vector<std::unique_ptr<TCellItem>> FItems;
};

// A child's cell, and the cells it spans to the right and below.
class TControlItem {
 public:
  TControl *GetControl() const { return FControl; }
  int GetColumn() const { return FColumn; }
  void SetColumn(int AValeur);
  int GetRow() const { return FRow; }
  void SetRow(int AValeur);
  int GetColumnSpan() const { return FColumnSpan; }
  void SetColumnSpan(int AValeur);
  int GetRowSpan() const { return FRowSpan; }
  void SetRowSpan(int AValeur);

 private:
  friend class TControlCollection;
  friend class TCustomGridPanel;
  TCustomGridPanel *FPanneau = nullptr;
  TControl *FControl = nullptr;
  int FColumn = 0, FRow = 0, FColumnSpan = 1, FRowSpan = 1;
};

class TControlCollection {
 public:
  explicit TControlCollection(TCustomGridPanel *APanneau) : FPanneau(APanneau) {}
  int GetCount() const { return static_cast<int>(FItems.size()); }
  TControlItem &GetItem(int AIndex) { return *FItems.at(static_cast<size_t>(AIndex)); }
  // The item of a child, nullptr when it has none.
  TControlItem *ItemDe(const TControl *AControl);
  // The item whose cell (spans included) holds (AColumn, ARow), nullptr when none.
  TControlItem *GetControlItem(int AColumn, int ARow);
  // Places the child at (AColumn, ARow), or at the first free cell when they are -1 (the grid
  // grows by its ExpandStyle when none is free); a child already placed moves to the cell.
  void AddControl(TControl *AControl, int AColumn = -1, int ARow = -1);
  void RemoveControl(TControl *AControl);

 private:
  TCustomGridPanel *FPanneau;
  std::vector<std::unique_ptr<TControlItem>> FItems;
};

class TCustomGridPanel : public TCustomPanel {
 public:
  // Two columns and two rows of 50 %.
  explicit TCustomGridPanel(TComponent *AOwner);
  TCellCollection &GetColumnCollection() { return FColumns; }
  TCellCollection &GetRowCollection() { return FRows; }
  TControlCollection &GetControlCollection() { return FControlItems; }
  TExpandStyle GetExpandStyle() const { return FExpandStyle; }
  void SetExpandStyle(TExpandStyle AValeur) { FExpandStyle = AValeur; }
  // The cell's rectangle in client coordinates after the last layout.
  TRect CellRect(int AColumn, int ARow);
  // Brings the sizes of the columns and rows up to date.
  void UpdateControlsColumn();
  // Absolute columns and rows are lengths on the screen: they follow the panel's DPI.
  void ChangeScale(int M, int D) override;

 protected:
  void AlignControls(TControl *AControl, TRect &Rect) override;
  void WndProc(TMessage &Message) override;
  bool SuitSesEnfants() const override { return true; }

 private:
  friend class TCellItem;
  friend class TCellCollection;
  friend class TControlItem;
  friend class TControlCollection;
  TRect Zone();
  TCellCollection FColumns{this};
  TCellCollection FRows{this};
  TControlCollection FControlItems{this};
  TExpandStyle FExpandStyle = emAddRows;
};

class TGridPanel : public TCustomGridPanel {
 public:
  using TCustomGridPanel::TCustomGridPanel;
};
