// What the selection list frame's tests share: a container recording what the frame tells it, and
// the frame on a shown form with three columns.
#pragma once
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "listgrid/fiches/EnregistrementsListes.h"
#include "listgrid/listeselec/QvListeSelec.h"
#include "platform/vcl/fiches/Fiches.h"

namespace outils_liste_selec {

// Records every notice of the frame.
class ContainerTemoin final : public IContainerListeSelec {
 public:
  HRESULT QueryInterface(const TGUID &iid, void **obj) override {
    return QueryInterfaceTable<ContainerTemoin, IContainerListeSelec>(this, iid, obj);
  }
  int32_t _AddRef() override { return 1; }
  int32_t _Release() override { return 1; }
  void SurChangementSelection(IListeSelec *) override { ++changements; }
  void SurValidation(IListeSelec *AListe, int AResultat) override {
    resultats.push_back(AResultat);
    liste = AListe;
  }
  void SurModification(IListeSelec *, int AGenre, int ARang) override {
    modifications.emplace_back(AGenre, ARang);
  }
  void SurEdition(IListeSelec *, bool AEnEdition) override { editions.push_back(AEnEdition); }
  void SurTailleSouhaitee(IListeSelec *, int ALargeur, int AHauteur) override {
    taille = {ALargeur, AHauteur};
  }
  std::array<int, 2> taille{-1, -1};
  std::vector<int> resultats;
  std::vector<std::pair<int, int>> modifications;
  std::vector<bool> editions;
  IListeSelec *liste = nullptr;
  int changements = 0;
};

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
