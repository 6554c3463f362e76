// The combo box of the toolkit stand-in: a closed box showing the chosen item (or an edit part
// for csDropDown), and a drop-down list shown under it (above it when the screen's work area has
// more room there) without taking the activation from the form; a press anywhere else, or the
// application losing the activation, closes it without choosing. Items may be drawn by the owner.
#pragma once
#include <memory>

#include "platform/vcl/standards/Listes.h"

class TEdit;
class TGuetteurDeroulante;

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TCustomComboBox : public TCustomControl {
 public:
  explicit TCustomComboBox(TComponent *AOwner);
  ~TCustomComboBox() override;

  TStrings *GetItems();
  // Setting it by program fires nothing; the user's choice fires OnClick, then OnSelect (or
  // OnChange when OnSelect is not assigned).
  int GetItemIndex() const { return FItemIndex; }
  void SetItemIndex(int AValeur);
  TComboBoxStyle GetStyle() const { return FStyle; }
  void SetStyle(TComboBoxStyle AValeur);
  // Text (TControl's) is the edit part's, or the chosen item's; without an edit part, setting
  // it chooses the item of that text (none when there is no such item).
  int GetDropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int AValeur) { FDropDownCount = std::max(1, AValeur); }
  // The drop-down list's width: at least the control's.
  int GetDroppedWidth() const { return FDroppedWidth; }
  void SetDroppedWidth(int AValeur) { FDroppedWidth = AValeur; }
  int GetItemHeight() const;
  void SetItemHeight(int AValeur);
  bool GetSorted() const;
  void SetSorted(bool AValeur);
  int GetMaxLength() const { return FMaxLength; }
  void SetMaxLength(int AValeur);
  bool GetDroppedDown() const;
  void SetDroppedDown(bool AValeur);
  // The drop-down list (a pop-up list box owned by the combo).
  TCustomListBox *GetListe() const { return FListe; }
  // The edit part (csDropDown, csSimple), nullptr for the other styles.
  TEdit *GetEditPart() const { return FEdit; }

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;
  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

 protected:
  virtual void Change();
  virtual void Select();
  virtual void DropDown();
  virtual void CloseUp();
  // Draws an item of the list, or the chosen one in the closed box (odComboBoxEdit), with the
  // canvas prepared as the list box does.
  virtual void DrawItem(int Index, const TRect &Rect, TOwnerDrawState State);
  void Paint() override;
  void WndProc(TMessage &Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word &Key, TShiftState Shift) override;
  void KeyPress(QChar &Key) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void Resize() override;
  // The closed box's parts: the item's (or edit part's) area and the button.
  TRect ZoneTexte() const;
  TRect ZoneBouton() const;

 private:
  void ChoixUtilisateur(int AIndex);
  void Fermer(bool AAccepter);
  void CreerEdition();
  void PlacerEdition();
  void EcrireEdition(const QString &ATexte);
  bool EstDessinProprietaire() const {
    return FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable;
  }

  TCustomListBox *FListe = nullptr;
  TEdit *FEdit = nullptr;
  int FItemIndex = -1;
  TComboBoxStyle FStyle = csDropDown;
  int FDropDownCount = 8;
  int FDroppedWidth = 0;
  int FMaxLength = 0;
  // The edit part's text set by program: no OnChange.
  bool FParProgramme = false;
  // Watches the application's presses while the list is down.
  std::unique_ptr<TGuetteurDeroulante> FGuetteur;
};

class TComboBox : public TCustomComboBox {
 public:
  using TCustomComboBox::TCustomComboBox;
};
