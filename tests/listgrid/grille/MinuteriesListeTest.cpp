// The grid's timers, each tick delivered as the timer message the window would get: the blinking
// frame's green dashes read from the window, the auto-scroll of a drag near the bottom edge, the
// type-ahead sequence's length, the pointer leaving the grid and the toast's end.
#include <gtest/gtest.h>

#include "listgrid/glisser/QvDragControlVelmo.h"
#include "listgrid/grille/liste/CrochetsTestsListe.h"
#include "listgrid/grille/liste/RechercheClavier.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "tests/listgrid/grille/OutilsGrille.h"

namespace minuteries_liste_test {

class MinuteriesListe : public outils_grille::TestGrille {
 protected:
  MinuteriesListe() {
    AjouterColonnes(3);
    Grille()->SetColCount(3);
  }
  // Sends the message straight to the grid, so a tick is handled before the call returns and no
  // test waits for real time.
  void Tic(UINT_PTR AId) { Grille()->Perform(WM_TIMER, AId, 0); }
  // SetCursorPos takes screen coordinates, while the tests reason in the grid's client area.
  TPoint Ecran(TPoint AClient) { return Grille()->ClientToScreen(AClient); }
};

TEST_F(MinuteriesListe, LesTiretsVertsAvancentDUnPixelParTicEtSeRepetentToutesLesDouzeFois) {
  TVelmoListe *g = Grille();
  g->SetRowCount(20);
  g->Repaint();
  // Right and Bottom are exclusive: the top edge covers x from 30 to 129 and the bottom edge is
  // drawn at y 89.
  const TRect r = Rect(30, 60, 130, 90);
  g->SetRectsClignotants({r});
  EXPECT_EQ(g->PeriodeTimer(TVelmoListe::TimerClignotement), 120u);
  // Dash length and phase are set by hand so that the expected pixels are known: six green, six
  // not, repeating every 12.
  TCrochetsTestsListe::DefinirPasClignotement(*g, 6);
  TCrochetsTestsListe::DefinirPhaseClignotement(*g, 0);
  // Green or not along the top edge, left to right.
  auto haut = [&] {
    // Copies the window as it stands, without a repaint, so a dash is seen only if the tick itself
    // drew it.
    const QImage fenetre = g->CopieSurface();
    QString s;
    for (int x = r.Left; x < r.Right; ++x)
      s += CouleurDepuisQt(fenetre.pixelColor(x, r.Top)) == 0x008000 ? 'v' : '.';
    return s;
  };
  // Pixel i is green when (i - phase) modulo 12 is below 6. The + 12 is there because the C++
  // remainder can be negative: at phase 1, pixel 0 gives -1, then 11, not green, and pixel 1 gives
  // 0, green.
  auto attendu = [&](int APhase) {
    QString s;
    for (int i = 0; i < r.Width(); ++i) s += ((i - APhase) % 12 + 12) % 12 < 6 ? 'v' : '.';
    return s;
  };
  // Tick 12 wraps the phase to 0 and tick 13 brings it to 1, the phase the checks after the loop
  // count on.
  for (int tic = 1; tic <= 13; ++tic) {
    SCOPED_TRACE(tic);
    Tic(TVelmoListe::TimerClignotement);
    EXPECT_EQ(TCrochetsTestsListe::PhaseClignotement(*g), tic % 12);
    EXPECT_EQ(haut(), attendu(tic % 12));
  }
  const QImage fenetre = g->CopieSurface();
  EXPECT_EQ(CouleurDepuisQt(fenetre.pixelColor(r.Left - 1, r.Top - 1)), clWhite) << "white frame";
  // A bottom edge dash runs right to left: at phase 1 its first pixel is the right corner's
  // neighbour.
  EXPECT_EQ(CouleurDepuisQt(fenetre.pixelColor(r.Right - 2, r.Bottom - 1)), 0x008000);
  EXPECT_NE(CouleurDepuisQt(fenetre.pixelColor(r.Right - 1, r.Bottom - 1)), 0x008000);

  // While a row or column is sized the frame stands still.
  g->SetEtatSouris(2);
  Tic(TVelmoListe::TimerClignotement);
  // Still the 1 left by the thirteenth tick.
  EXPECT_EQ(TCrochetsTestsListe::PhaseClignotement(*g), 1);
  g->SetEtatSouris(0);
  g->SetRectsClignotants({});
  EXPECT_EQ(g->PeriodeTimer(TVelmoListe::TimerClignotement), 0u) << "no rectangle, no timer";
}

TEST_F(MinuteriesListe, UnGlisserSousLaDerniereLigneDefileDUneLigneParTicJusquALaFin) {
  TVelmoListe *g = Grille();
  g->SetRowCount(60);
  // A local object the grid only points to, so it is detached at the end of the test before it
  // goes away.
  TDragControlVelmo objet(g, dlaAucun);
  objet.SetLookDragAction(dlaChangerPosition);
  TCrochetsTestsListe::DefinirObjetGlisser(*g, &objet);
  TInfosDessin infos;
  g->CalculerInfosDessin(infos);
  // The highest top row that still lets the last cell, column 2 and row 59, be reached.
  const int dernier = g->HautGaucheMax(TListCoord{2, 59}, infos).Y;
  // Leaves room for three ticks from row 1, which would otherwise stop early and spoil the
  // expected steps.
  ASSERT_GT(dernier, 5);
  struct Cas {
    const char *nom;
    TPoint point;
    TDragAction action;
    int pas;  // rows scrolled per tick
  };
  const Cas cas[] = {
      {"below the last row", Point(100, infos.LimiteGrilleY + 5), dlaChangerPosition, 1},
      {"inside the cells", Point(100, infos.LimiteGrilleY - 20), dlaChangerPosition, 0},
      {"below, for a deletion", Point(100, infos.LimiteGrilleY + 5), dlaSuppression, 0},
      {"far below the scroll bar's band", Point(100, infos.LimiteGrilleY + 60), dlaChangerPosition,
       0},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    // Every case counts from the first data row, whatever the previous one scrolled.
    g->SetTopRow(1);
    objet.SetLookDragAction(c.action);
    const TPoint p = Ecran(c.point);
    // The tick carries no position, so the pointer has to be in place beforehand.
    SetCursorPos(p.X, p.Y);
    for (int tic = 1; tic <= 3; ++tic) {
      Tic(TVelmoListe::TimerDefilement);
      EXPECT_EQ(g->GetTopRow(), 1 + c.pas * tic);
    }
  }
  objet.SetLookDragAction(dlaChangerPosition);
  const TPoint p = Ecran(cas[0].point);
  SetCursorPos(p.X, p.Y);
  // A hundred ticks are more than the 60 rows, so the scroll must meet its limit and stay there.
  for (int tic = 0; tic < 100; ++tic) Tic(TVelmoListe::TimerDefilement);
  EXPECT_EQ(g->GetTopRow(), dernier) << "stops once the last row is reachable";
  TCrochetsTestsListe::DefinirObjetGlisser(*g, nullptr);
}

TEST_F(MinuteriesListe, LaFrappeDUnCaractereDure1300MsEtDeSixOuPlus2500Ms) {
  TVelmoListe *g = Grille();
  g->SetRowCount(5);
  g->SetFocus();
  struct Cas {
    QString texte;
    uint32_t periode;
  };
  // From one to four letters the delay grows by 900 ms for three more letters. Six and eight both
  // give 2500, so the length no longer counts there.
  for (const Cas &c :
       {Cas{QStringLiteral("a"), 1300}, Cas{QStringLiteral("abcd"), 2200},
        Cas{QStringLiteral("abcdef"), 2500}, Cas{QStringLiteral("abcdefgh"), 2500}}) {
    SCOPED_TRACE(c.texte.toStdString());
    for (QChar ch : c.texte)
      outils::Touche(g, Qt::Key_A + (ch.unicode() - 'a'), Qt::NoModifier, ch);
    // Read once the whole text is typed, so it is the period set for the full length.
    EXPECT_EQ(g->PeriodeTimer(TVelmoListe::TimerRecherche), c.periode);
    Tic(TVelmoListe::TimerRecherche);
    EXPECT_EQ(g->PeriodeTimer(TVelmoListe::TimerRecherche), 0u);
    // The tick must clear the text too, or the next case would add its letters to it and get a
    // longer delay.
    EXPECT_TRUE(g->RechercheClavier().Texte().isEmpty());
  }
}

TEST_F(MinuteriesListe, LeSuiviDeSortieSArreteQuandLePointeurQuitteLaGrille) {
  TVelmoListe *g = Grille();
  std::vector<TPoint> sorties;
  liste_->SurSortieGrille = [&](TComponent *, TPoint APos) { sorties.push_back(APos); };
  g->DemarrerSuiviSortie();
  EXPECT_EQ(g->PeriodeTimer(TVelmoListe::TimerSortie), 150u);
  TPoint p = Ecran(Point(40, 40));
  SetCursorPos(p.X, p.Y);
  Tic(TVelmoListe::TimerSortie);
  EXPECT_EQ(g->PeriodeTimer(TVelmoListe::TimerSortie), 150u) << "inside: goes on watching";
  EXPECT_TRUE(sorties.empty());
  // Seven pixels left of the client area at an unchanged height, so only the horizontal position
  // is outside.
  p = Ecran(Point(-7, 40));
  SetCursorPos(p.X, p.Y);
  Tic(TVelmoListe::TimerSortie);
  // A period of 0 means that the timer is stopped, so the exit is reported once.
  EXPECT_EQ(g->PeriodeTimer(TVelmoListe::TimerSortie), 0u);
  ASSERT_EQ(sorties.size(), 1u);
  EXPECT_EQ(sorties[0], liste_->ScreenToClient(p)) << "in the owner's coordinates";
}

TEST_F(MinuteriesListe, LaFinDUnToastArreteSonTimerMemeSansToastVisible) {
  TVelmoListe *g = Grille();
  g->AfficherToastGrille(0, QStringLiteral("Copié"));
  EXPECT_EQ(g->PeriodeTimer(TVelmoListe::TimerToast), 2500u);
  // The toast's timer must stop after a single tick and not repeat.
  Tic(TVelmoListe::TimerToast);
  EXPECT_EQ(g->PeriodeTimer(TVelmoListe::TimerToast), 0u);
}

}  // namespace minuteries_liste_test
