// The program's list box with the look of its edits, and the self-closing drop-down list that a
// drawn combo box (or any cell of a grid) opens under a field: it follows the mouse with a hover
// frame, accepts with Enter or a click, and closes itself on Escape, when the keyboard goes
// elsewhere or when the application is deactivated. Main thread only.
#pragma once
#include <memory>

#include "drawing/QvDrawControls.h"
#include "platform/vcl/controles/Alignements.h"
#include "platform/vcl/standards/Listes.h"

class TCanvas;

// Registers the platform list box's style hook for TQvListBox with the style engine (once), and
// withdraws it at the early finalisation. A start-up step of the program.
void InscrireStyleListBox();

class TQvListBox : public TCustomListBox {
 public:
  explicit TQvListBox(TComponent *AOwner);
  // Focuses the list when it can take the focus; answers whether it has it.
  bool DonnerLeFocus();
};

// A top-level pop-up that holds the keyboard while the owner's form keeps the activation.
// AParent is the owner's window: positions are given in its client coordinates, the focus goes
// back to it, and the work area is that of its monitor.
class TAutoCloseListBox : public TQvListBox {
 public:
  TAutoCloseListBox(TComponent *AOwner, TWinControl *AParent);
  ~TAutoCloseListBox() override;

  // 5 heights of "0" with no item; else the widest item, plus the scroll bar when more items
  // than FDropDownCount, plus the height of "0".
  int LargeurNecessaire();
  // Shows the items under the reference cell whose top-left is APos (the parent's client
  // coordinates), or above it when the work area has more room there, clipped to the work area;
  // selects AItemIndex and takes the keyboard.
  void DropDown(const TPoint &APos, TStrings *AItems, int ARefWidth, int ARefHeight,
                int AItemIndex);
  // Empties FRectCombo, gives the focus back to the parent when the list was shown, hides it and
  // tells OnHide.
  void Fermer();
  // Fermer, then OnCloseAccept.
  void Accepter();
  void DeplacerSelection(bool ASuivant);

  TWinControl *GetParentFenetre() const { return FParentFenetre; }
  int GetIndexHaut() const { return FIndexHaut; }
  TRect GetBornes() const { return FBornes; }
  void SetBornes(const TRect &AValeur) { FBornes = AValeur; }
  TRect GetRectCombo() const { return FRectCombo; }
  void SetRectCombo(const TRect &AValeur) { FRectCombo = AValeur; }
  bool GetClicHorsClient() const { return FClicHorsClient; }
  int GetDropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int AValeur) { FDropDownCount = AValeur; }
  // While shown, every move is brought back to FBornes: nothing moves the pop-up.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  TNotifyEvent FOnCloseAccept;
  TNotifyEvent FOnHide;
  TDrawItemEvent FOnDrawItem;

 protected:
  void WndProc(TMessage &Message) override;
  void DrawItem(int Index, const TRect &Rect, TOwnerDrawState State) override;
  // The owner's window may go first: the list then opens at screen coordinates and gives the
  // focus back to nobody.
  void Notification(TComponent *AComponent, TOperation Operation) override;

 private:
  void DessinerCadreSurvol(int X, int Y);

  TWinControl *FParentFenetre;
  int FIndexHaut = 0;
  TRect FBornes;
  TRect FRectCombo;
  bool FClicHorsClient = false;
  int FDropDownCount = 8;
  bool FPlacement = false;
};

// The drawn controls' drop-down list, made of one TAutoCloseListBox.
class TAutoCloseListBoxAbstractLinker : public TAbstractAutoCloseListBox {
 public:
  TAutoCloseListBoxAbstractLinker() = default;
  ~TAutoCloseListBoxAbstractLinker() override;
  TNotifyEvent GetOnCloseAccept() override;
  void SetOnCloseAccept(TNotifyEvent AValeur) override;
  TNotifyEvent GetOnHide() override;
  void SetOnHide(TNotifyEvent AValeur) override;
  TDrawItemEvent GetOnDrawItem() override;
  void SetOnDrawItem(TDrawItemEvent AValeur) override;
  int GetItemIndex() override;
  void SetItemIndex(int AValeur) override;
  TFont *GetFont() override;
  TCanvas *GetCanvas() override;
  void SetDropDownCount(int AValeur) override;
  void SetBoundsRect(const TRect &AValeur) override;
  void SetComboRect(const TRect &AValeur) override;
  bool DroppedDown() override;
  void Hide() override;
  void DropDown(const TPoint &APos, TStrings *AItems, int ARefWidth, int ARefHeight,
                int AItemIndex) override;
  // Makes the list, owned by AOwner and opening over it.
  void CreateControl(TWinControl *AOwner);
  TAutoCloseListBox *GetListBox() const { return FListBox.get(); }

 private:
  std::unique_ptr<TAutoCloseListBox> FListBox;
};

// The frame of a control in design mode: a dotted grey rectangle on its client rectangle, and
// inside it (wrapped, clipped, aligned) its name and class (option 1) and its bounds (option 2)
// in bold underlined grey; option 4 leaves a windowed control with children at the rectangle.
void DessinerCadreConception(TCanvas &ACanvas, TControl *AControl, uint8_t AOptions,
                             TVerticalAlignment AVAlign, TAlignment AHAlign);
