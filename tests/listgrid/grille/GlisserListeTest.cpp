// Row drags of the grid with synthetic presses, moves and releases: a drag without title, a
// deletion drag released outside or inside, drops between two grids, the action shown over the
// dragged row, and the veil of a target row read from the window.
#include <gtest/gtest.h>

#include "listgrid/glisser/QvDragControlVelmo.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "tests/listgrid/grille/AdaptateurVide.h"
#include "tests/listgrid/grille/OutilsGrille.h"

namespace glisser_liste_test {

using outils_grille::TIndexDixFois;

// Every cell of the column shows ATexte.
class TColonneTexte : public TInfoColonne {
 public:
  explicit TColonneTexte(QString ATexte)
      : TInfoColonne(QStringLiteral("Texte"), 90, QString()), texte(std::move(ATexte)) {}
  // The row number is ignored and texte is read on each call, so a test that changes the column's
  // text between two drags sees the new text at the next one, with no rebuilding of the list.
  bool GetInfosCell(uint32_t, TListEdTDrawState &, TypeInfosCell &ACell) override {
    ACell = TypeInfosCell::CreateStd(texte, taLeftJustify, QString());
    return true;
  }
  QString texte;
};

// A shown list of ten data rows under one title row, its cells saying "ligne", its rows given
// by an adapter over a display index.
struct TListeMontree {
  // AGauche is the left edge of the form. The fixture uses 40 and 520: with a width of 420 the
  // source form ends at 460, so the two windows never overlap and a point over one cannot be over
  // the other.
  TListeMontree(int AGauche) : index(10) {
    fiche = std::make_unique<TForm>(nullptr);
    fiche->SetBounds(AGauche, 40, 420, 320);
    // The form is passed as owner, in the VCL manner, which is why the list is kept as a plain
    // pointer and nothing here deletes it.
    liste = new TQvCustomSkinListe(fiche.get());
    liste->SetParent(fiche.get());
    liste->SetBounds(0, 0, 400, 300);
    TVelmoListe *g = liste->GetGrille();
    outils_grille::AjouterColonnesGrille(g, 1);
    colonne = new TColonneTexte(QStringLiteral("ligne"));
    // Registered after the one column added above, so it comes second and answers for grid column
    // 1, the one Centre aims at.
    g->Colonnes().InscrireColonne(colonne);
    g->SetColCount(2);
    // Eleven rows are the title row plus the ten of the index, so grid row n is data row n and row
    // 0 is the title.
    g->SetRowCount(11);
    g->SetColWidth(0, 40);
    g->SetColWidth(1, 200);
    interface = CreerInterface<IInterfaceurListe, outils_grille::TAdaptateurArbre>();
    // The adapter gets only the address of index, which therefore has to stay alive as long as the
    // adapter does.
    dynamic_cast<outils_grille::TAdaptateurArbre *>(interface.get())->index = &index;
    g->SetInterfaceurListe(interface);
    fiche->Show();
  }
  // Takes the adapter away from the grid while both still exist: this body runs before any member
  // is destroyed.
  ~TListeMontree() { liste->GetGrille()->SetInterfaceurListe(nullptr); }
  TVelmoListe *Grille() const { return liste->GetGrille(); }
  // ARow counts the title row as 0. The result is in the grid's client coordinates, which is what
  // Evenement expects.
  TPoint Centre(int ARow) {
    const TRect r = Grille()->CellRect(1, ARow, false);
    return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }

  // Declared before interface on purpose: members are destroyed in reverse order, so the adapter
  // that points to this index goes first.
  TIndexDixFois index;
  ComPtr<IInterfaceurListe> interface;
  std::unique_ptr<TForm> fiche;
  TQvCustomSkinListe *liste = nullptr;
  TColonneTexte *colonne = nullptr;
};

// Holds two windows side by side, each with its own grid. Every drag starts in source; cible only
// receives. A test sets the options and handlers it needs, then runs the gesture.
class GlisserListe : public outils::TestFiches {
 protected:
  // Events sent to the source grid's widget, at points in its client coordinates: the drag in
  // progress takes them wherever they are.
  void Evenement(QEvent::Type AType, TPoint AP, Qt::MouseButtons ATenus) {
    TVelmoListe *g = source.Grille();
    auto [w, local] = outils::Cible(g, AP);
    // A move names no button as the one that changed, while ATenus still says which are held; that
    // is Qt's convention. The screen position is mapped from the widget, so a client point outside
    // the source grid becomes a screen point that can lie over the other form.
    QMouseEvent e(AType, QPointF(local), QPointF(local), QPointF(w->mapToGlobal(local)),
                  AType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, ATenus,
                  Qt::NoModifier);
    // sendEvent delivers before it returns, so a test can check the state of the drag right after
    // each step without running an event loop.
    QApplication::sendEvent(w, &e);
  }
  void Presser(TPoint AP) { Evenement(QEvent::MouseButtonPress, AP, Qt::LeftButton); }
  void Glisser(TPoint AP) { Evenement(QEvent::MouseMove, AP, Qt::LeftButton); }
  // The held buttons are those left after the event, hence none for the release.
  void Relacher(TPoint AP) { Evenement(QEvent::MouseButtonRelease, AP, Qt::NoButton); }
  // A point of the other list's grid in the source grid's client coordinates.
  TPoint DansCible(TPoint AP) {
    // Goes through the screen because the two grids have different origins. The forms are 480
    // pixels apart, so x = 100 in the target grid becomes 580 in the source grid.
    return source.Grille()->ScreenToClient(cible.Grille()->ClientToScreen(AP));
  }
  // Pressed on data row 3, then moved along APoints (the last one the release).
  void Tirer(std::initializer_list<TPoint> APoints) {
    const TPoint depart = source.Centre(3);
    Presser(depart);
    // A first move of 12 pixels that stays in row 3, the press being at the middle of a column 200
    // wide. The drag can thus begin on the dragged row, before the first of APoints is reached.
    Glisser(Point(depart.X + 12, depart.Y));
    // Starts at the press point, so an empty APoints would release there.
    TPoint fin = depart;
    for (TPoint p : APoints) {
      Glisser(p);
      fin = p;
    }
    Relacher(fin);
  }

  TListeMontree source{40};
  TListeMontree cible{520};
};

// Neither the title handler nor the dragged cell gives a text, and this alone must keep the drag
// from starting, even though the creation handler agrees.
TEST_F(GlisserListe, SansTitreNiTexteLeGlisserNeCommencePas) {
  TVelmoListe *g = source.Grille();
  g->SetEdTOptions(TEdTOptions{AvecMultiSelec, AvecDragDrop});
  source.colonne->texte.clear();
  int creations = 0;
  source.liste->OnDragTitle = [](TComponent *, int, int) { return QString(); };
  // Agrees without supplying a drag object of its own; it is there to count how often it is asked.
  source.liste->OnDragCreate = [&](TComponent *, TListCoord, TDragControlVelmo *&) {
    ++creations;
    return true;
  };
  const TPoint depart = source.Centre(3);
  Presser(depart);
  // The gesture is spelled out rather than left to Tirer, because the state has to be checked
  // between the move and the release.
  Glisser(Point(depart.X + 12, depart.Y + 20));
  EXPECT_FALSE(g->Dragging());
  Relacher(Point(depart.X + 12, depart.Y + 20));
  EXPECT_EQ(g->GetObjetGlisser(), nullptr);

  // Only the cell's text comes back; the title handler still answers with an empty string. The
  // text of the cell is therefore enough for the drag to run.
  source.colonne->texte = QStringLiteral("ligne");
  Tirer({source.Centre(6)});
  EXPECT_EQ(creations, 2) << "the owner is asked each time; with a text the drag ran";
}

TEST_F(GlisserListe, UneSuppressionLacheeHorsDeLaGrilleEstDemandeeDedansRien) {
  TVelmoListe *g = source.Grille();
  g->SetEdTOptions(TEdTOptions{AvecMultiSelec, AvecSuppression});
  int suppressions = 0;
  source.liste->SurSuppression = [&](TComponent *) { ++suppressions; };
  struct Cas {
    const char *nom;
    TPoint fin;
    int suppressions;
  };
  // Both points are client coordinates of the source grid. Its form starts at screen x = 40, so
  // -300 falls near -260, left of both windows.
  const Cas cas[] = {
      {"released on another row", source.Centre(7), 0},
      {"released outside every window", Point(-300, 40), 1},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    // The handler counts into one variable shared by the cases, so each starts again from zero.
    suppressions = 0;
    Tirer({c.fin});
    EXPECT_EQ(suppressions, c.suppressions);
    EXPECT_FALSE(g->Dragging());
    EXPECT_EQ(g->GetObjetGlisser(), nullptr);
    EXPECT_EQ(g->PeriodeTimer(TVelmoListe::TimerDefilement), 0u) << "the drag's timer stopped";
  }
}

TEST_F(GlisserListe, EntreDeuxGrillesLeDepotPasseSeulementSiLesDeuxLAcceptent) {
  struct Cas {
    const char *nom;
    TEdTOptions source, cible;
    int depots;
  };
  const Cas cas[] = {
      {"both with drag and drop", {AvecMultiSelec, AvecDragDrop}, {AvecDragDrop}, 1},
      {"the target without", {AvecMultiSelec, AvecDragDrop}, {}, 0},
      {"the source without (a deletion drag)",
       {AvecMultiSelec, AvecSuppression},
       {AvecDragDrop},
       0},
  };
  std::vector<std::pair<TDropTargetInfo, TListCoord>> recus, envoyes;
  // The target's handler accepts every time, so a drop refused in the cases below comes from the
  // options of the two grids and not from this answer.
  cible.liste->OnDragInfos = [](TComponent *, TDragControlVelmo *AObjet, TDragState, TListCoord,
                                TListCoord) {
    AObjet->SetLookDragAction(dlaDeplacement);
    AObjet->SetAcceptDrag(true);
  };
  cible.liste->OnDropInfos = [&](TComponent *, TDragControlVelmo *, TDropTargetInfo AMode,
                                 TListCoord AOrigine,
                                 TListCoord) { recus.emplace_back(AMode, AOrigine); };
  source.liste->OnDropInfos = [&](TComponent *, TDragControlVelmo *, TDropTargetInfo AMode,
                                  TListCoord AOrigine,
                                  TListCoord) { envoyes.emplace_back(AMode, AOrigine); };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    recus.clear();
    envoyes.clear();
    source.Grille()->SetEdTOptions(c.source);
    cible.Grille()->SetEdTOptions(c.cible);
    // The last move stays in the same cell: the answer given for it stands at the release.
    const TPoint cinq = DansCible(cible.Centre(5));
    Tirer({DansCible(cible.Centre(4)), cinq, Point(cinq.X + 3, cinq.Y)});
    // ASSERT, since element 0 is read just below. A drop that takes place is told to both lists,
    // to the target as received and to the source as gone outside; a refused one is told to
    // neither.
    ASSERT_EQ(recus.size(), size_t(c.depots));
    ASSERT_EQ(envoyes.size(), size_t(c.depots));
    if (c.depots) {
      EXPECT_EQ(recus[0].first, dtiReceiveDrop);
      EXPECT_EQ(recus[0].second, (TListCoord{1, 3})) << "the source grid's dragged cell";
      EXPECT_EQ(envoyes[0].first, dtiOuterDrop);
    }
  }
}

TEST_F(GlisserListe, AuDessusDeLaLigneTireeLActionMontreeEstAucune) {
  TVelmoListe *g = source.Grille();
  g->SetEdTOptions(TEdTOptions{AvecMultiSelec, AvecSuppression});
  std::vector<std::pair<int, TDragAction>> vues;
  // Only reads the action and sets nothing, so what it records is the grid's own choice for the
  // row under the pointer.
  source.liste->OnDragInfos = [&](TComponent *, TDragControlVelmo *AObjet, TDragState, TListCoord,
                                  TListCoord ACible) {
    vues.emplace_back(ACible.Y, AObjet->GetLookDragAction());
  };
  Tirer({source.Centre(3), source.Centre(6)});
  const std::vector<std::pair<int, TDragAction>> attendues = {{3, dlaAucun}, {6, dlaSuppression}};
  std::vector<std::pair<int, TDragAction>> distinctes;
  // Collapses neighbouring repeats, so the test does not depend on how many times the handler is
  // called per row: 3, 3, 6, 6 becomes 3, 6. Only neighbours are compared, so a return to an
  // earlier row or action would still show up as an extra entry.
  for (const auto &v : vues)
    if (distinctes.empty() || distinctes.back() != v) distinctes.push_back(v);
  EXPECT_EQ(distinctes, attendues);
}

TEST_F(GlisserListe, UneCibleAccepteeEstVoileeDeVertSurToutLaLargeurDeLaLigne) {
  TVelmoListe *g = source.Grille();
  g->SetEdTOptions(TEdTOptions{AvecMultiSelec, AvecDragDrop});
  struct Cas {
    const char *nom;
    TDragAction action;
    bool accepte;
    bool vert;  // else red
  };
  const Cas cas[] = {
      {"accepted inside", dlaInsererDedans, true, true},
      {"refused change of place", dlaChangerPosition, false, false},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    source.liste->OnDragInfos = [&](TComponent *, TDragControlVelmo *AObjet, TDragState, TListCoord,
                                    TListCoord) {
      AObjet->SetLookDragAction(c.action);
      AObjet->SetAcceptDrag(c.accepte);
    };
    // Repainted with no drag running, so that avant is the plain picture the veil is measured
    // against.
    g->Repaint();
    const QImage avant = g->CopieSurface();
    const TPoint depart = source.Centre(3);
    Presser(depart);
    Glisser(Point(depart.X + 12, depart.Y));
    Glisser(source.Centre(6));
    ASSERT_TRUE(g->Dragging());
    // Copied while the button is still held, which is why this test does not use Tirer.
    const QImage pendant = g->CopieSurface();
    const TRect ligne = g->CellRect(1, 6, false);
    const TRect autre = g->CellRect(1, 8, false);
    const int y = (ligne.Top + ligne.Bottom) / 2;
    const int largeur = g->GetClientWidth();
    // One point in column 0, one in column 1, and one at the right edge, beyond the roughly 240
    // pixels the columns take: the veil has to cover the empty part of the row too.
    for (int x : {1, ligne.Left + 3, largeur - 2}) {
      SCOPED_TRACE(x);
      const QColor a = avant.pixelColor(x, y), p = pendant.pixelColor(x, y);
      // The veil at opacity 80 of 255 over what was there.
      const QColor voile = c.vert ? QColor(0, 128, 0) : QColor(255, 0, 0);
      // 175 is 255 - 80, the share of the background that remains. White under the green veil
      // gives red 255 * 175 / 255 = 175 and green (44625 + 10240) / 255 = 215; the tolerance of 3
      // absorbs rounding.
      auto melange = [](int AFond, int AVoile) { return (AFond * 175 + AVoile * 80) / 255; };
      EXPECT_NEAR(p.red(), melange(a.red(), voile.red()), 3);
      EXPECT_NEAR(p.green(), melange(a.green(), voile.green()), 3);
      EXPECT_NEAR(p.blue(), melange(a.blue(), voile.blue()), 3);
    }
    const int yAutre = (autre.Top + autre.Bottom) / 2;
    EXPECT_EQ(pendant.pixelColor(largeur - 2, yAutre), avant.pixelColor(largeur - 2, yAutre))
        << "another row stays as it was";
    // Ends the drag so that the next case begins with none in progress.
    Relacher(source.Centre(6));
  }
}

}  // namespace glisser_liste_test
