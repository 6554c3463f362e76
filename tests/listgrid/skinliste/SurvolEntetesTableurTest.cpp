// The spreadsheet headers under the pointer: the translucent veil a hovered column header, row
// header or corner lays over the grid (read in the grid window's pixels against its bitmap), the
// header drag and the grid's drag state, and the hover forgotten when the pointer leaves the list
// or a key is released.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "listgrid/fiches/FicheStatistiques.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "tests/listgrid/skinliste/EntetesTableur.h"
#include "tests/listgrid/skinliste/ListeTriable.h"

namespace survol_entetes_tableur_test {

using outils_skinliste::ListeTriable;

class SurvolEntetesTableur : public ListeTriable {
 protected:
  SurvolEntetesTableur() : ListeTriable(4) {
    EnregistrerFabriqueFicheStatistiques();
    Lier({10, 20, 30, 40, 50, 60});
    liste_->ActiverModeTableur();
    // The keys go to the grid, as when the user works in it.
    Grille()->SetFocus();
    Grille()->Repaint();
  }
  ~SurvolEntetesTableur() override {
    liste_->QuitterModeTableur();
    FabriqueFicheStatistiques() = nullptr;
  }
  // The pixels of R (grid coordinates) that the window shows otherwise than the bitmap.
  int Differents(const TRect &R) {
    const QImage fenetre = Grille()->CopieSurface();
    const QImage bitmap = Grille()->GetBitmapHorsEcran()->Image().convertToFormat(fenetre.format());
    int n = 0;
    for (int y = std::max(0, R.Top); y < std::min(R.Bottom, fenetre.height()); ++y)
      for (int x = std::max(0, R.Left); x < std::min(R.Right, fenetre.width()); ++x)
        if (fenetre.pixelColor(x, y) != bitmap.pixelColor(x, y)) ++n;
    return n;
  }
  TRect Tout() { return Rect(0, 0, Grille()->GetClientWidth(), Grille()->GetClientHeight()); }
  // The part of the grid's client area a column or a row covers.
  TRect BandeColonne(int ACol) {
    const TRect c = Grille()->CellRect(ACol, 0);
    return Rect(c.Left, 0, c.Right, Grille()->GetClientHeight());
  }
  TRect BandeLigne(int ARow) {
    const TRect c = Grille()->CellRect(0, ARow);
    return Rect(0, c.Top, Grille()->GetClientWidth(), c.Bottom);
  }
  TPoint EnteteColonne(int ACol) { return outils_skinliste::PointEnteteColonne(Grille(), ACol); }
  TPoint EnteteLigne(int ARow) { return outils_skinliste::PointEnteteLigne(Grille(), ARow); }
  TPoint Coin() { return outils_skinliste::PointCoinEntetes(Grille()); }
  // A move of the pointer over the list with the left button held.
  void GlisserVers(TPoint P) {
    auto [w, local] = outils::Cible(liste_, P);
    QMouseEvent e(QEvent::MouseMove, QPointF(local), QPointF(local), QPointF(w->mapToGlobal(local)),
                  Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  void Survoler(TPoint P) { outils::Souris(liste_, QEvent::MouseMove, P); }
};

TEST_F(SurvolEntetesTableur, LEnteteSurvoleVoileSaColonneSaLigneOuToutesLesLignes) {
  const int fixes = Grille()->GetFixedRows();
  struct Cas {
    const char *nom;
    TPoint point;
    TListCoord survole;
    TRect voile;    // wholly veiled
    TRect intacte;  // left alone
  };
  const Cas cas[] = {
      {"column header", EnteteColonne(2), TListCoord{2, 0}, BandeColonne(2), BandeColonne(0)},
      {"row header", EnteteLigne(fixes + 2), TListCoord{0, fixes + 2}, BandeLigne(fixes + 2),
       BandeLigne(fixes + 4)},
      {"corner", Coin(), TListCoord{-2, -2},
       Rect(0, Grille()->CellRect(0, fixes).Top, Grille()->GetClientWidth(),
            Grille()->CellRect(0, fixes + 5).Bottom),
       Rect(0, 0, Grille()->GetClientWidth(), Grille()->CellRect(0, fixes - 1).Bottom)},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    Survoler(c.point);
    EXPECT_EQ(liste_->GetEnteteSurvole(), c.survole);
    EXPECT_EQ(Differents(c.voile), c.voile.Width() * c.voile.Height());
    EXPECT_EQ(Differents(c.intacte), 0);
  }
  // Another header takes the veil along: nothing of the corner's is left below column 1.
  Survoler(EnteteColonne(1));
  EXPECT_EQ(Differents(BandeColonne(3)), 0);
}

TEST_F(SurvolEntetesTableur, QuitterLaListeOuRelacherUneToucheOteLeSurvol) {
  struct Cas {
    const char *nom;
    std::function<void()> action;
  };
  const Cas cas[] = {
      {"pointer leaves the list", [&] { liste_->Perform(CM_MOUSELEAVE, 0, 0); }},
      {"key released", [&] { outils::Touche(Grille(), Qt::Key_Shift); }},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    Survoler(EnteteColonne(1));
    ASSERT_GT(Differents(BandeColonne(1)), 0);
    c.action();
    EXPECT_EQ(liste_->GetEnteteSurvole(), (TListCoord{-1, -1}));
    EXPECT_EQ(liste_->GetEntetePresse(), (TListCoord{-1, -1}));
    EXPECT_EQ(Differents(Tout()), 0);
  }
}

// Dragging over the column headers selects the columns passed, in the grid's drag state, without
// veil; a key released meanwhile keeps the drag; the release ends it with the figures computed.
TEST_F(SurvolEntetesTableur, UnGlissementSurLesEntetesSelectionneSansVoileJusquauRelachement) {
  outils::Souris(liste_, QEvent::MouseButtonPress, EnteteColonne(0));
  GlisserVers(EnteteColonne(2));
  EXPECT_TRUE(liste_->GlissementEnteteEnCours());
  EXPECT_EQ(Grille()->GetEtatSouris(), 5);
  EXPECT_EQ(Differents(BandeColonne(3)), 0) << "no veil while dragging";
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ((*Grille()->GetColonnesAffichees())[k]->Selected, k <= 2) << k;
  outils::Touche(Grille(), Qt::Key_Shift);
  EXPECT_TRUE(liste_->GlissementEnteteEnCours()) << "a key does not end a header drag";
  EXPECT_EQ(liste_->GetEntetePresse(), (TListCoord{0, 0}));
  outils::Souris(liste_, QEvent::MouseButtonRelease, EnteteColonne(2));
  EXPECT_FALSE(liste_->GlissementEnteteEnCours());
  EXPECT_EQ(Grille()->GetEtatSouris(), 0);
  auto *fiche = dynamic_cast<TFicheStatistiques *>(liste_->GetFicheStatistiques()->GetFiche());
  ASSERT_NE(fiche, nullptr);
  EXPECT_EQ(fiche->Valeur(TFicheStatistiques::scCellules), QStringLiteral("18"))
      << "three columns of six rows";
}

}  // namespace survol_entetes_tableur_test
