// The skinned list's tests share one fixture: a list counting its real layouts, on a shown form.
#pragma once
#include <memory>

#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/fiches/Fiches.h"
#include "tests/listgrid/grille/OutilsGrille.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace outils_skinliste {

inline TPoint Centre(const TRect &R) {
  return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
}

// Counts the layouts that really run.
class ListeComptee : public TQvSkinListe {
 public:
  using TQvSkinListe::TQvSkinListe;
  int Dispositions = 0;

 protected:
  void Disposer() override {
    ++Dispositions;
    TQvSkinListe::Disposer();
  }
};

class SkinListe : public outils::TestFiches {
 protected:
  SkinListe() {
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(40, 40, 500, 400);
    liste_ = new ListeComptee(fiche_.get());
    liste_->SetParent(fiche_.get());
    liste_->SetBounds(0, 0, 480, 380);
    fiche_->Show();
  }
  TVelmoListe *Grille() const { return liste_->GetGrille(); }
  void AjouterColonnes(int ANombre) { outils_grille::AjouterColonnesGrille(Grille(), ANombre); }

  std::unique_ptr<TForm> fiche_;
  ListeComptee *liste_ = nullptr;
};

}  // namespace outils_skinliste
