// Menus of the toolkit stand-in: menu items in a tree (captions with "&" marking the key, "-" a
// separator line, checks, radio groups, default item, shortcut texts, images, actions), popup
// menus shown at a point by a Qt menu, and main menus, which no window shows as a bar: a tool bar
// mirrors them through their change notices.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/classes/Classes.h"
#include "platform/vcl/fiches/ActnList.h"
#include "platform/vcl/graphique/Geometrie.h"

class QMenu;
class TBitmap;
class TCustomImageList;
class TMenu;

// Shortcuts: the virtual key in the low byte, the modifiers in the high bits.
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;
TShortCut ShortCut(Word Key, TShiftState Shift);
void ShortCutToKey(TShortCut AShortCut, Word &Key, TShiftState &Shift);
// "Ctrl+S", "Maj+F5", "Alt+Suppr", ... (the platform's French key names); empty for scNone.
QString ShortCutToText(TShortCut AShortCut);
// The reverse of ShortCutToText; scNone for a text it does not know.
TShortCut TextToShortCut(const QString &AText);
// The caption without its "&" marks ("&&" stays one "&").
QString StripHotkey(const QString &AText);

extern const QString cLineCaption;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent *AOwner);
  // Leaves its parent item and frees its own sub-items.
  ~TMenuItem() override;

  const QString &GetCaption() const { return FCaption; }
  void SetCaption(const QString &AValeur);
  // A caption of "-" makes a separator line.
  bool IsLine() const { return FCaption == cLineCaption; }
  bool GetChecked() const { return FChecked; }
  // Checking a radio item unchecks the other radio items of its group among its siblings.
  void SetChecked(bool AValeur);
  bool GetRadioItem() const { return FRadioItem; }
  void SetRadioItem(bool AValeur);
  uint8_t GetGroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(uint8_t AValeur);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool AValeur);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool AValeur);
  // The default item shows in bold.
  bool GetDefault() const { return FDefault; }
  void SetDefault(bool AValeur);
  TShortCut GetShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut AValeur);
  int GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int AValeur);
  // The item's own picture, made on first use (used when the menu has no image at ImageIndex).
  TBitmap *GetBitmap();
  void SetBitmap(const TBitmap *AValeur);
  // The images of the sub-items when they are not the menu's (not owned).
  TCustomImageList *GetSubMenuImages() const { return FSubMenuImages; }
  void SetSubMenuImages(TCustomImageList *AValeur) { Changer(FSubMenuImages, AValeur); }
  // The same with a list the item owns and frees with it.
  void AdopterSubMenuImages(std::unique_ptr<TCustomImageList> AValeur);
  const QString &GetHint() const { return FHint; }
  void SetHint(const QString &AValeur) { FHint = AValeur; }
  bool GetAutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool AValeur) { FAutoCheck = AValeur; }

  TBasicAction *GetAction() const { return FActionLink ? FActionLink->GetAction() : nullptr; }
  void SetAction(TBasicAction *AValeur);

  int GetCount() const { return static_cast<int>(FItems.size()); }
  // Raises EMenuError out of range.
  TMenuItem *GetItems(int AIndex) const;
  TMenuItem *GetParent() const { return FParent; }
  int GetMenuIndex() const;
  void SetMenuIndex(int AValeur);
  int IndexOf(const TMenuItem *AItem) const;
  // The sub-item of that caption, "&" marks and case ignored.
  TMenuItem *Find(const QString &ACaption) const;
  void Add(TMenuItem *AItem);
  // Raises EMenuError when the item already has a parent, or out of range.
  void Insert(int AIndex, TMenuItem *AItem);
  // Takes the item out (it is not freed).
  void Delete(int AIndex);
  void Remove(TMenuItem *AItem);
  // Frees every sub-item.
  void Clear();
  // The menu the item belongs to (through its parents), nullptr when none.
  TMenu *GetParentMenu() const;

  // AutoCheck toggles Checked; then OnClick, else the action.
  virtual void Click();
  TNotifyEvent OnClick;

  // Shown on screen now: its popup menu is up, or its main menu's form is showing.
  bool EstAffiche() const;

 protected:
  // The item or its sub-items changed: the menu hears it (Rebuild when items came or went).
  void MenuChanged(bool Rebuild);
  virtual void ActionChange(TBasicAction *Sender);

 private:
  friend class TMenu;
  friend class TMenuActionLink;
  void RetirerDeParent();
  template <class T>
  void Changer(T &AChamp, const T &AValeur) {
    if (AChamp == AValeur) return;
    AChamp = AValeur;
    MenuChanged(false);
  }

  QString FCaption;
  bool FChecked = false;
  bool FRadioItem = false;
  uint8_t FGroupIndex = 0;
  bool FEnabled = true;
  bool FVisible = true;
  bool FDefault = false;
  TShortCut FShortCut = 0;
  int FImageIndex = -1;
  std::unique_ptr<TBitmap> FBitmap;
  TCustomImageList *FSubMenuImages = nullptr;
  std::unique_ptr<TCustomImageList> FSubMenuImagesPropres;
  QString FHint;
  bool FAutoCheck = false;
  std::unique_ptr<TBasicActionLink> FActionLink;
  std::vector<TMenuItem *> FItems;
  TMenuItem *FParent = nullptr;
  TMenu *FMenu = nullptr;  // the root item's menu
};

DECLARE_EXCEPTION(EMenuError, Exception);

using TMenuChangeEvent = std::function<void(TComponent *Sender, TMenuItem *Source, bool Rebuild)>;

class TMenu : public TComponent {
 public:
  explicit TMenu(TComponent *AOwner);
  ~TMenu() override;
  // The root item, whose sub-items are the menu's items.
  TMenuItem *GetItems() const { return FItems; }
  TCustomImageList *GetImages() const { return FImages; }
  void SetImages(TCustomImageList *AValeur);
  // The enabled and visible item of that shortcut (sub-menus included) is clicked; true when
  // one was.
  bool IsShortCut(TShortCut AShortCut);
  // Shown on screen now.
  virtual bool EstAffiche() const { return false; }

  // Tells of every change of the menu or its items (Source: the item, nullptr for the menu).
  TMenuChangeEvent OnChange;
  // Further listeners (the tool bar that mirrors a main menu): the answer takes the listener
  // off again.
  int AbonnerChangements(TMenuChangeEvent AEcouteur);
  void DesabonnerChangements(int AJeton);

 protected:
  friend class TMenuItem;
  virtual void MenuChanged(TMenuItem *Source, bool Rebuild);

 private:
  TMenuItem *FItems;
  TCustomImageList *FImages = nullptr;
  std::vector<std::pair<int, TMenuChangeEvent>> FEcouteurs;
  int FProchainJeton = 1;
};

// A form's menu: no bar shows it; the tool bar mirrors it.
class TMainMenu : public TMenu {
 public:
  using TMenu::TMenu;
  bool EstAffiche() const override;
};

enum TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TMenu {
 public:
  explicit TPopupMenu(TComponent *AOwner);
  ~TPopupMenu() override;
  // Shows the menu with its corner at the screen point, returns when it closed (the chosen
  // item clicked first). OnPopup runs before, and the linked actions update. Turns Qt's menu
  // loop.
  virtual void Popup(int X, int Y);
  TPoint GetPopupPoint() const { return FPopupPoint; }
  TComponent *GetPopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent *AValeur) { FPopupComponent = AValeur; }
  bool GetAutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool AValeur) { FAutoPopup = AValeur; }
  TPopupAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TPopupAlignment AValeur) { FAlignment = AValeur; }
  bool EstAffiche() const override { return FMenuQt != nullptr; }
  // The Qt menu shown now (tests drive it with keys), nullptr while closed.
  QMenu *MenuAffiche() const { return FMenuQt; }

  TNotifyEvent OnPopup;
  TNotifyEvent OnClose;

 protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;

 private:
  TPoint FPopupPoint;
  TComponent *FPopupComponent = nullptr;
  bool FAutoPopup = true;
  TPopupAlignment FAlignment = paLeft;
  QMenu *FMenuQt = nullptr;
};

// Shows the sub-items of AItem as a menu at a screen point and clicks the chosen one; returns
// when it closed (the tool bar's drop-down of a mirrored main menu item). Opened by the menu key
// (AParClavier), its first enabled item is lit, so that Return runs it. Turns Qt's menu loop.
void AfficherSousMenu(TMenuItem *AItem, const TPoint &APoint, bool AParClavier = false);

// The menu item that a click on one of the tool bar's mirrored buttons is for: its OnClick when
// it has no sub-items, else its sub-items as a menu below ARect (screen coordinates), opened as
// AfficherSousMenu does; nothing when it is disabled (its action updated first).
void CliquerElementMiroir(TMenuItem *AItem, const TRect &ARect, bool AParClavier = false);

// How every menu of the stand-in looks on a monitor of ADpi, on a form of nearly its own colour
// as at any scale: the palette's menu and highlight colours, a border one pixel wide per 96 DPI
// halfway between the menu's text and background; the check mark (a bullet for a radio item) in
// a square of the menu check-mark size (SM_CXMENUCHECK) at ADpi; the items' margins at the same
// scale; the sub-menus AMenu holds already are dressed with it.
// Popup and AfficherSousMenu dress their Qt menu so, at the DPI of the monitor under its corner.
void HabillerMenuQt(QMenu &AMenu, int ADpi);
