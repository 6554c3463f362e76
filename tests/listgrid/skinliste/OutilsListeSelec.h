// What the selection list frame's tests share: the frame on a shown form, with its container and
// three columns.
#pragma once
#include <memory>
#include <vector>

#include "listgrid/EnregistrementsListes.h"
#include "listgrid/QvListeSelec.h"
#include "platform/vcl/fiches/Fiches.h"

namespace outils_liste_selec {

// A shown form at (40, 40), 500 wide and AHauteur + 20 high, holding a frame of 480 by AHauteur
// with the columns 0, 1 and 2 of the widths given; the form owns the frame.
inline TListeSelec *PoserCadre(std::unique_ptr<TForm> &AFiche, IContainerListeSelec *AContainer,
                               int AHauteur, const std::vector<int32_t> &ALargeurs) {
  EnregistrerUnitesListes();
  AFiche = std::make_unique<TForm>(nullptr);
  AFiche->SetBounds(40, 40, 500, AHauteur + 20);
  auto *cadre = new TListeSelec(AFiche.get(), ComPtr<IContainerListeSelec>(AContainer));
  cadre->TerminerCreation();
  cadre->SetParent(AFiche.get());
  cadre->SetBounds(0, 0, 480, AHauteur);
  cadre->DefinirColonnes({0, 1, 2}, ALargeurs);
  AFiche->Show();
  return cadre;
}

}  // namespace outils_liste_selec
