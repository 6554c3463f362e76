// What the grid tests share: a shown form holding the skinned list that owns the grid, and a
// column descriptor per displayed column.
#pragma once
#include <algorithm>
#include <memory>

#include <QImage>

#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/SelectionGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace outils_grille {

// Descriptors named "C1", "C2", ... shown in creation order, one per grid column.
inline void AjouterColonnesGrille(TVelmoListe *g, int ANombre) {
  for (int i = 0; i < ANombre; ++i) {
    auto *c = new TInfoColonne(QStringLiteral("C%1").arg(i + 1), 50, QString());
    c->KaldaStringList = g;
    c->Numero = g->GetColonnesParCreation()->Count() + 1;
    g->GetColonnesParCreation()->Add(c);
    g->GetColonnesOrdonnees()->Add(c);
    g->GetColonnesAffichees()->Add(c);
  }
}

// A column whose cells span the given number of columns.
class TColonneFusion : public TInfoColonne {
 public:
  TColonneFusion(const QString &ANom, int AEtendue)
      : TInfoColonne(ANom, 50, QString()), etendue_(AEtendue) {}
  bool GetInfosCell(uint32_t, TListEdTDrawState &, TypeInfosCell &AInfos) override {
    AInfos.RemplirStd(Nom, taLeftJustify, QString());
    AInfos.ColSpan = etendue_;
    return true;
  }

 private:
  int etendue_;
};

// The pixels of R that differ on the grid's window from its off-screen bitmap: what the grid
// drew over the bitmap there.
inline int PixelsDifferents(TVelmoListe *AGrille, const TRect &R) {
  const QImage fenetre = AGrille->CopieSurface();
  const QImage bitmap = AGrille->GetBitmapHorsEcran()->Image().convertToFormat(fenetre.format());
  int n = 0;
  for (int y = std::max(0, R.Top); y < std::min(R.Bottom, fenetre.height()); ++y)
    for (int x = std::max(0, R.Left); x < std::min(R.Right, fenetre.width()); ++x)
      if (fenetre.pixelColor(x, y) != bitmap.pixelColor(x, y)) ++n;
  return n;
}

class TestGrille : public outils::TestFiches {
 protected:
  TestGrille() {
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(40, 40, 500, 400);
    liste_ = new TQvCustomSkinListe(fiche_.get());
    liste_->SetParent(fiche_.get());
    liste_->SetBounds(0, 0, 480, 380);
    fiche_->Show();
  }
  TVelmoListe *Grille() const { return liste_->GetGrille(); }
  // Descriptors named "C1", "C2", ... shown in creation order, one per grid column.
  void AjouterColonnes(int ANombre) { AjouterColonnesGrille(Grille(), ANombre); }

  std::unique_ptr<TForm> fiche_;
  TQvCustomSkinListe *liste_ = nullptr;
};

}  // namespace outils_grille
