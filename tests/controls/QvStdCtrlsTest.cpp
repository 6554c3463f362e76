// The self-sizing button (minimum size at 96 and 144 DPI, a right-justified group kept packed,
// disabled while its action runs), the scroll bar's gestures and veto, the progress bar's text
// and the panel edit's fixed height and text line.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include <QImage>

#include "controls/boutons/QvStdCtrls.h"
#include "drawing/QvDPI.h"
#include "platform/vcl/fiches/ActnList.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace qv_std_ctrls_test {
// The form starts hidden, so a test can set its controls up and call Show when it needs them on
// screen. It owns the controls added to it, so the tests keep raw pointers and delete nothing.
class QvStdCtrls : public outils::TestFiches {
 protected:
  QvStdCtrls() {
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(40, 40, 500, 300);
  }
  template <class T>
  T *Ajouter() {
    auto *c = new T(fiche_.get());
    c->SetParent(fiche_.get());
    return c;
  }
  std::unique_ptr<TForm> fiche_;
};

TEST_F(QvStdCtrls, UnBoutonAuLibelleCourtGardeLaTailleMinimaleALEchelle) {
  auto *bouton = Ajouter<TQvButton>();
  // The 40 by 15 asked for is below the minimum of 69 by 22. The right edge, 100 + 40 = 140, is
  // the fixed point, so growing to 69 moves the left edge to 71.
  bouton->SetBounds(100, 10, 40, 15);
  bouton->SetCaption(QStringLiteral("Ok"));
  fiche_->Show();
  EXPECT_EQ(bouton->GetWidth(), 69);
  EXPECT_EQ(bouton->GetHeight(), 22);
  EXPECT_EQ(bouton->GetLeft() + bouton->GetWidth(), 140) << "the right edge stays";
  // At x = 1400 the form must land on a monitor at 144 DPI, which the assertion confirms before
  // any size is compared. 69 * 144 / 96 is 103.5, so the expected width goes through the scaling
  // function, which settles the rounding.
  fiche_->SetBounds(1400, 40, 500, 300);
  ASSERT_EQ(bouton->GetCurrentPPI(), 144);
  EXPECT_EQ(bouton->GetWidth(), MettreALEchelleDPI(69, 144));
  EXPECT_EQ(bouton->GetHeight(), MettreALEchelleDPI(22, 144));
}

TEST_F(QvStdCtrls, UnBoutonQuiGranditGardeSonBordDroitEtRepousseSesVoisinsDeSixPixels) {
  TQvButton *b[3];
  for (int i = 0; i < 3; ++i) {
    b[i] = Ajouter<TQvButton>();
    b[i]->SetCaption(QStringLiteral("Ok"));
    // Lefts of 10, 85 and 160 with widths of 69 leave 6 pixels between neighbours (10 + 69 + 6 =
    // 85), so the group starts out packed at the spacing checked below.
    b[i]->SetBounds(10 + 75 * i, 200, 69, 22);
  }
  auto *horsGroupe = Ajouter<TQvButton>();
  horsGroupe->SetBounds(10, 250, 69, 22);
  for (TQvButton *x : b) x->SetGroupeAlignementIndex(1);
  fiche_->Show();
  const int droite = b[2]->GetLeft() + b[2]->GetWidth();
  b[2]->SetCaption(QStringLiteral("Enregistrer et fermer la fenêtre"));
  // Without real growth the checks below would pass on the starting layout.
  ASSERT_GT(b[2]->GetWidth(), 69);
  EXPECT_EQ(b[2]->GetLeft() + b[2]->GetWidth(), droite);
  EXPECT_EQ(b[1]->GetLeft() + b[1]->GetWidth() + 6, b[2]->GetLeft());
  EXPECT_EQ(b[0]->GetLeft() + b[0]->GetWidth() + 6, b[1]->GetLeft());
  EXPECT_EQ(horsGroupe->GetLeft(), 10) << "another group does not move";
}

TEST_F(QvStdCtrls, UnBoutonAvecActionEstInactifPendantSonClicMemeQuandIlLeve) {
  for (bool leve : {false, true}) {
    SCOPED_TRACE(leve);
    auto *bouton = Ajouter<TQvButton>();
    auto *action = new TAction(fiche_.get());
    // Starts at true so that a handler that is not run fails the check below.
    bool actifPendant = true;
    action->OnExecute = [&](TComponent *) {
      actifPendant = bouton->GetEnabled();
      if (leve) throw std::runtime_error("échec");
    };
    bouton->SetAction(action);
    if (leve)
      EXPECT_THROW(bouton->Click(), std::runtime_error);
    else
      bouton->Click();
    EXPECT_FALSE(actifPendant);
    EXPECT_TRUE(bouton->GetEnabled());
  }
}

TEST_F(QvStdCtrls, TroisPasRapidesDonnentUnDebutEtUneFinDeDefilement) {
  auto *barre = Ajouter<TQvScrollBar>();
  barre->SetKind(sbVertical);
  barre->SetBounds(10, 10, 20, 200);
  QStringList journal;
  barre->OnBeginScroll = [&](TComponent *) { journal << "début"; };
  barre->OnEndScroll = [&](TComponent *) { journal << "fin"; };
  barre->OnScroll = [&](TComponent *, TScrollCode ACode, int &) {
    journal << QString::number(static_cast<int>(ACode));
  };
  fiche_->Show();
  barre->SetFocus();
  for (int i = 0; i < 3; ++i) outils::Touche(fiche_.get(), Qt::Key_Down);
  // Three quick steps share one beginning, and "fin" is still absent because the end of a key
  // scroll waits for the timer.
  EXPECT_EQ(journal, QStringList({"début", "1", "1", "1"}));
  EXPECT_EQ(barre->GetPosition(), 3);
  EXPECT_TRUE(barre->GetDefilementEnCours());
  // The end timer's tick.
  barre->Perform(WM_TIMER, TQvScrollBar::IdMinuterieFin);
  EXPECT_EQ(journal.count("fin"), 1);
  EXPECT_FALSE(barre->GetDefilementEnCours());

  // A press on the track ends with the end code of its release, before any tick.
  journal.clear();
  outils::Clic(barre, TPoint(10, 180));
  // y = 180 of 200 is below the thumb, which is still near the top at position 3, hence code 3 and
  // not the 1 of a key step. OnEndScroll comes before the OnScroll call that carries the end code
  // 8, and the comparison fixes that order.
  EXPECT_EQ(journal, QStringList({"début", "3", "fin", "8"}));
}

TEST_F(QvStdCtrls, LePouceTireSuitEtFinitALaPositionRelachee) {
  auto *barre = Ajouter<TQvScrollBar>();
  barre->SetBounds(10, 10, 200, 20);
  barre->SetParams(0, 0, 100);
  QList<int> codes;
  barre->OnScroll = [&](TComponent *, TScrollCode ACode, int &) {
    codes << static_cast<int>(ACode);
  };
  int debuts = 0;
  barre->OnBeginScroll = [&](TComponent *) { ++debuts; };
  fiche_->Show();
  // At position 0 the thumb lies at the left end, so x = 2 grabs it. The press reports no code:
  // the two scTrack come from the two moves, and the release adds scPosition, then scEndScroll.
  outils::Souris(barre, QEvent::MouseButtonPress, TPoint(2, 10));
  outils::Souris(barre, QEvent::MouseMove, TPoint(60, 10));
  outils::Souris(barre, QEvent::MouseMove, TPoint(100, 10));
  outils::Souris(barre, QEvent::MouseButtonRelease, TPoint(100, 10));
  EXPECT_EQ(codes, QList<int>({scTrack, scTrack, scPosition, scEndScroll}));
  EXPECT_EQ(debuts, 1);
  EXPECT_GT(barre->GetPosition(), 0);
  EXPECT_FALSE(barre->GetDefilementEnCours());
}

TEST_F(QvStdCtrls, UnChangementRefuseNeDeclenchePasOnChange) {
  for (bool accepte : {true, false}) {
    SCOPED_TRACE(accepte);
    auto *barre = Ajouter<TQvScrollBar>();
    int changements = 0;
    barre->OnChange = [&](TComponent *) { ++changements; };
    barre->OnBeforeChange = [&](TComponent *, bool &AAccept) { AAccept = accepte; };
    barre->SetPosition(40);
    // A refusal does not undo the move: the position is 40 in both passes, and the veto just keeps
    // OnChange from being called.
    EXPECT_EQ(barre->GetPosition(), 40);
    EXPECT_EQ(changements, accepte ? 1 : 0);
  }
}

TEST_F(QvStdCtrls, SetParametresReduitLaPageAvantLaNouvellePlage) {
  auto *barre = Ajouter<TQvScrollBar>();
  barre->SetParams(0, 0, 100);
  barre->SetPageSize(50);
  // The highest position is 20 - 10 + 1 = 11, so the 15 asked for comes down to 11. With the old
  // page of 50 the same formula would give 20 - 50 + 1 = -29 and push the position to the minimum,
  // so the page has to shrink first.
  barre->SetParametres(0, 20, 10, 15);
  EXPECT_EQ(barre->GetMax(), 20);
  EXPECT_EQ(barre->GetPageSize(), 10);
  EXPECT_EQ(barre->GetPosition(), 11) << "kept within max - page + 1, not pushed to 0";
}

TEST_F(QvStdCtrls, LaBarreDeProgressionEcritSonLibelleOuSonPourcentage) {
  struct TCas {
    int min, max, position;
    bool pourCent;
    QString libelle, attendu;
  };
  // The percentage is the share of the range, not of the maximum: (150 - 100) / (200 - 100) is
  // 50%. An empty range gives no text, and a caption replaces the percentage even when that is
  // switched on.
  const TCas cas[] = {{0, 200, 50, true, "", "25%"},
                      {100, 200, 150, true, "", "50%"},
                      {0, 200, 50, false, "", ""},
                      {0, 0, 0, true, "", ""},
                      {0, 200, 50, true, "Copie", "Copie"}};
  auto *barre = Ajouter<TQvProgressBar>();
  for (const TCas &c : cas) {
    barre->SetMax(c.max);
    barre->SetMin(c.min);
    barre->SetPosition(c.position);
    barre->SetShowPerCent(c.pourCent);
    barre->SetCaption(c.libelle);
    EXPECT_EQ(barre->TexteProgression(), c.attendu) << c.min << ".." << c.max;
  }
}

TEST_F(QvStdCtrls, LePourcentageEstPeintEnNoirSurUnDecalageBlanc) {
  auto *barre = Ajouter<TQvProgressBar>();
  barre->SetBounds(10, 10, 200, 24);
  barre->SetMax(200);
  barre->SetPosition(50);
  fiche_->Show();
  barre->SetShowPerCent(false);
  barre->Repaint();
  // The two copies are taken with ShowPerCent as the one setting changed, so the pixels that
  // differ belong to the text.
  const QImage sans = barre->CopieSurface();
  barre->SetShowPerCent(true);
  barre->Repaint();
  const QImage avec = barre->CopieSurface();
  int noirs = 0, blancs = 0, differents = 0;
  for (int y = 0; y < avec.height(); ++y)
    for (int x = 0; x < avec.width(); ++x) {
      if (avec.pixel(x, y) == sans.pixel(x, y)) continue;
      ++differents;
      EXPECT_GT(x, 70) << "centred";
      EXPECT_LT(x, 130) << "centred";
      noirs += qGray(avec.pixel(x, y)) < 40;
      blancs += qGray(avec.pixel(x, y)) > 215;
    }
  EXPECT_GT(differents, 0);
  EXPECT_GT(noirs, 0);
  EXPECT_GT(blancs, 0);
}

TEST_F(QvStdCtrls, LePanneauSaisieGardeSaHauteurEtDonneSaLigneDeTexte) {
  auto *panneau = Ajouter<TQvPanelEdit>();
  panneau->SetBounds(10, 10, 150, 60);
  EXPECT_EQ(panneau->GetHeight(), EcartStandardDPI());
  void *brut = nullptr;
  // The cast below relies on brut holding a pointer to the very interface asked for, so the test
  // stops here if the query fails.
  ASSERT_EQ(panneau->QueryInterface(IControleFacadeEdition::IID, &brut), S_OK);
  auto *facade = static_cast<IControleFacadeEdition *>(brut);
  TRect r;
  facade->GetRectTexte(r);
  EXPECT_EQ(r.Left, 3);
  EXPECT_EQ(r.Right, panneau->GetClientWidth() - 3);
  EXPECT_GT(r.Height(), 0);
  EXPECT_EQ(r.Top, (panneau->GetClientHeight() - r.Height()) / 2);
}
}  // namespace qv_std_ctrls_test
