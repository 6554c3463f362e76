// The side bar's range and position over a long list, kept by running sums of the row heights:
// after every kind of change (own heights, heights in an update batch, rows of height 0, rows
// hidden by the search, zoom, rows added and removed, the default height) they equal the plain
// sum of the rows, and a thumb drag lands on the row under the thumb.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <utility>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "controls/boutons/QvStdCtrls.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "tests/listgrid/skinliste/OutilsSkinListe.h"

namespace {

using outils_skinliste::SkinListe;

class PositionAscenseur : public SkinListe {
 protected:
  int Trait() const { return Grille()->GetListLineWidth(); }
  // The rows from the first data row to AFin - 1 each with its line, a row of height 0 without.
  int64_t SommeSimple(int AFin) const {
    int64_t somme = 0;
    for (int i = Grille()->GetFixedRows(); i < AFin; ++i)
      if (const int h = Grille()->HauteurLigne(i); h > 0) somme += h + Trait();
    return somme;
  }
  int64_t TotalSimple() const {
    const int64_t s = SommeSimple(Grille()->GetRowCount());
    return s > 0 ? s - Trait() : 0;
  }
  void Masquer(int APremiere, int APas, int AJusque) {
    std::unordered_set<int> &m = liste_->LignesMasquees();
    m.clear();
    for (int i = APremiere; i < AJusque; i += APas) m.insert(i);
    liste_->SetRechercheAffichee(true);
    Grille()->RowHeightsChanged();
  }
};

TEST_F(PositionAscenseur, PlageEtPositionSuiventChaqueChangementDeHauteur) {
  liste_->SetRowCount(2000);
  TVelmoListe *g = Grille();
  TQvScrollBar *barre = liste_->GetBarreVerticale();
  // Applied in this order on the same list, so that sums built at one step must follow the
  // next one's change.
  const struct Etape {
    const char *Nom;
    std::function<void()> Faire;
    int Haut;
  } etapes[] = {
      {"default heights", [] {}, 300},
      {"own heights",
       [&] {
         for (int r : {1, 5, 17, 400, 1999}) g->SetRowHeight(r, 10 + r % 7 * 5);
       },
       500},
      {"a height above the top changed after the sums were built", [&] { g->SetRowHeight(5, 60); },
       500},
      {"a row of height 0 adds neither height nor line", [&] { g->SetRowHeight(17, 0); }, 500},
      {"heights changed inside an update batch",
       [&] {
         g->DebutMiseAJour();
         g->SetRowHeight(2, 40);
         g->SetRowHeight(450, 33);
         g->FinMiseAJour();
       },
       480},
      {"rows hidden by the search", [&] { Masquer(3, 3, 900); }, 700},
      {"as many other rows hidden", [&] { Masquer(4, 3, 901); }, 700},
      {"zoomed in", [&] { liste_->GetBoutonZoomPlus()->Click(); }, 650},
      {"rows added", [&] { liste_->SetRowCount(3000); }, 2500},
      {"rows removed", [&] { liste_->SetRowCount(800); }, 600},
      {"the search closed",
       [&] {
         liste_->LignesMasquees().clear();
         liste_->SetRechercheAffichee(false);
         g->RowHeightsChanged();
       },
       600},
      {"a default height drops the own heights", [&] { g->SetDefaultRowHeight(19); }, 200},
      {"zoomed back", [&] { liste_->GetBoutonZoomMoins()->Click(); }, 200},
  };
  for (const Etape &e : etapes) {
    e.Faire();
    g->SetTopRow(e.Haut);
    liste_->MettreAJourBarres();
    ASSERT_EQ(g->GetTopRow(), e.Haut) << e.Nom;
    ASSERT_TRUE(barre->GetEnabled()) << e.Nom;
    const int64_t total = TotalSimple();
    EXPECT_EQ(liste_->GetAscenseurV().TailleTotale(), total) << e.Nom;
    EXPECT_EQ(barre->GetMax(), total) << e.Nom;
    // The bar keeps its position within its last page.
    EXPECT_EQ(barre->GetPosition(),
              std::min<int64_t>(SommeSimple(e.Haut), barre->GetMax() - barre->GetPageSize() + 1))
        << e.Nom;
  }
}

TEST_F(PositionAscenseur, LePouceMeneALaLigneQuiCouvreSaPosition) {
  liste_->SetRowCount(1000);
  TVelmoListe *g = Grille();
  for (int r = 1; r < 1000; r += 4) g->SetRowHeight(r, 10 + r % 9 * 3);
  g->SetRowHeight(40, 0);
  Masquer(41, 5, 300);
  // The row whose extent, line included, holds the position, walking from the first data row.
  const auto ligneSous = [&](int64_t APosition) {
    int64_t avant = 0;
    for (int i = g->GetFixedRows(); i < g->GetRowCount(); ++i) {
      const int h = g->HauteurLigne(i);
      const int64_t fin = avant + (h > 0 ? h + Trait() : 0);
      if (fin > APosition) return std::pair{i, avant};
      avant = fin;
    }
    return std::pair{g->GetRowCount(), avant};
  };
  for (int cible : {2, 39, 40, 41, 42, 46, 120, 299, 500, 900}) {
    // The start of the row, one pixel into it, and its last pixel.
    const int64_t debut = SommeSimple(cible);
    for (int64_t position : {debut, debut + 1, SommeSimple(cible + 1) - 1}) {
      const auto [ligne, avant] = ligneSous(position);
      int p = int(position);
      liste_->GetAscenseurV().Defiler(scTrack, p);
      EXPECT_EQ(g->GetTopRow(), ligne) << cible << " at " << position;
      EXPECT_EQ(p, avant) << cible << " at " << position;
    }
  }
}

}  // namespace
