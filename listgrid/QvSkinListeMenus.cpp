// The list's own popup menu and the context-menu model built over it, both made on first use.
#include "controls/menus/MenuContextuel.h"
#include "controls/outils/QvPopupMenu.h"
#include "listgrid/QvSkinListe.h"

TQvSkinListe::~TQvSkinListe() = default;

TQvPopupMenu *TQvSkinListe::GetPopupMenu() {
  if (!FPopupMenu) {
    FPopupMenu = new TQvPopupMenu(this);
    TQvCustomSkinListe::SetPopupMenu(FPopupMenu);
  }
  return FPopupMenu;
}

TMenuContextuel *TQvSkinListe::GetMenuContextuel() {
  if (!FMenuContextuel) FMenuContextuel.reset(Creer<TMenuContextuel>(GetPopupMenu()));
  return FMenuContextuel.get();
}
