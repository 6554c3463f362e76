// The page control of the toolkit stand-in: tab sheets (one shown at a time, over the display
// area) chosen by the tabs of a strip along the top; OnChanging may refuse a change.
#pragma once
#include <vector>

#include "platform/vcl/controles/Controls.h"

class TPageControl;

class TTabSheet : public TWinControl {
  friend class TPageControl;

 public:
  explicit TTabSheet(TComponent *AOwner);
  ~TTabSheet() override;
  TPageControl *GetPageControl() const { return FPageControl; }
  // Makes the sheet a page of APageControl (its child), or of none.
  void SetPageControl(TPageControl *APageControl);
  // The place among the pages.
  int GetPageIndex() const;
  void SetPageIndex(int AValeur);
  // A hidden tab keeps its sheet among the pages but cannot be chosen.
  bool GetTabVisible() const { return FTabVisible; }
  void SetTabVisible(bool AValeur);
  // The place among the visible tabs, -1 when its tab is hidden.
  int GetTabIndex() const;

 protected:
  void WndProc(TMessage &Message) override;

 private:
  TPageControl *FPageControl = nullptr;
  bool FTabVisible = true;
};

using TTabChangingEvent = std::function<void(TComponent *Sender, bool &AllowChange)>;

class TPageControl : public TCustomControl {
  friend class TTabSheet;

 public:
  explicit TPageControl(TComponent *AOwner);
  ~TPageControl() override;
  int GetPageCount() const { return static_cast<int>(FPages.size()); }
  TTabSheet *GetPages(int AIndex) const;
  TTabSheet *GetActivePage() const { return FActivePage; }
  // By program: no OnChanging nor OnChange.
  void SetActivePage(TTabSheet *APage);
  int GetActivePageIndex() const;
  void SetActivePageIndex(int AValeur);
  // The next (previous) page with a visible tab, after the active one; AsIfClicked asks
  // OnChanging and fires OnChange as a click does.
  void SelectNextPage(bool GoForward, bool CheckTabVisible = true, bool AsIfClicked = true);
  // 0: the height of the font's line plus 6.
  int GetTabHeight() const { return FTabHeight; }
  void SetTabHeight(int AValeur);
  // 0: each tab as wide as its caption plus 12.
  int GetTabWidth() const { return FTabWidth; }
  void SetTabWidth(int AValeur);
  // The visible tabs' rectangles and the tab under a client point (-1: none).
  TRect TabRect(int ATabIndex) const;
  int IndexOfTabAt(int X, int Y) const;
  int GetTabCount() const;
  // The area the active sheet covers.
  TRect GetDisplayRect() const;

  TTabChangingEvent OnChanging;
  TNotifyEvent OnChange;

 protected:
  virtual bool CanChange();
  virtual void Change();
  void Paint() override;
  void WndProc(TMessage &Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word &Key, TShiftState Shift) override;
  void AdjustClientRect(TRect &Rect) override;
  void AlignControls(TControl *AControl, TRect &Rect) override;

 private:
  int HauteurOnglets() const;
  std::vector<TTabSheet *> OngletsVisibles() const;
  void ChoisirParUtilisateur(TTabSheet *APage);
  void InsererPage(TTabSheet *APage);
  void RetirerPage(TTabSheet *APage);

  std::vector<TTabSheet *> FPages;
  TTabSheet *FActivePage = nullptr;
  int FTabHeight = 0;
  int FTabWidth = 0;
};
