// The program's popup menu: an event before it shows and one after it closed (also when it
// raised), and the bitmaps its users make for its items, which it owns. With it: a menu tree
// as an HTML table (the list grid's debug views) and a menu-sized bitmap of an icon-font glyph.
// The unit chains the loading of the program's cursors (CurseursProgramme.h) into the
// application's start-up.
#pragma once
#include <memory>
#include <vector>

#include "platform/vcl/fiches/Menus.h"

class TBitmap;
struct TypeInfoChar;

class TQvPopupMenu : public TPopupMenu {
 public:
  explicit TQvPopupMenu(TComponent *AOwner);
  ~TQvPopupMenu() override;

  // OnInitBeforePopup, the menu tracked at the screen point, then DoPopupClosed, also when the
  // popup raised. Nothing while the menu is already up. Turns Qt's menu loop.
  void Popup(int X, int Y) override;

  TNotifyEvent OnPopupClosed;
  TNotifyEvent OnInitBeforePopup;
  // Each popup, after OnInitBeforePopup, gives the items without a hot key one of their own
  // (AffecterRaccourcisAutomatiques).
  bool RaccourcisAutomatiques = false;
  // Item images made by the menu's users; freed with the menu.
  std::vector<std::unique_ptr<TBitmap>> &GetBitmaps() { return FBitmaps; }

 protected:
  virtual void DoPopupClosed();

 private:
  std::vector<std::unique_ptr<TBitmap>> FBitmaps;
};

// The item tree of a popup menu as rows of an HTML table, depth first, 20 pixels of indent per
// level: a heading (no click handler, no sub-items) bold and centred, a hidden item (or one under
// a hidden parent) red, a disabled one grey, the shortcut in a cell of its own. Empty for a menu
// without items.
QString MenuPopupEnHtml(TPopupMenu *AMenu);

// Gives every item under AParent (sub-items included) whose caption has no "&" mark yet a hot key
// that no sibling has: the first free initial of a word of the caption, else its first free letter
// or digit; an item left with no free character, a separator and an empty caption stay as they are.
void AffecterRaccourcisAutomatiques(TMenuItem *AParent);

// The glyph on the menu colour in a square of the menu check-mark height, opaque, for a menu
// item's image. The caller owns it.
std::unique_ptr<TBitmap> BitmapMenuGlyvon(const TypeInfoChar &AGlyphe);
