// The list's own popup menu and the context-menu model built over it, both made on first use.
#include "controls/menus/MenuContextuel.h"
#include "controls/outils/QvPopupMenu.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/fiches/Fiches.h"

TQvSkinListe::~TQvSkinListe() {
  // The forms beside the list call back into it: they go first.
  FermerVisuTableAff();
  if (FFicheStatistiques) {
    const ComPtr<IGestionFicheStatistiques> fiche = std::move(FFicheStatistiques);
    if (TForm *f = fiche->GetFiche()) f->OnHide = nullptr;
  }
  // The grid outlives this part of the list: it must not reach the source freed with it.
  SourceStatistiques = nullptr;
  SurRafraichirStatistiques = nullptr;
}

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
