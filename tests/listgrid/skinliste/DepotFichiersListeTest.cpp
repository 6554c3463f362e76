// Files dragged onto a skinned list from another program: the drag is sent to the form's window
// as the system delivers it, over the grid, and reaches the list's file handlers (only existing
// files, points in the list's coordinates, the handlers' effects) with the drop rectangle veiled
// on the grid in the colour of the answer.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include "controls/panneaux/QvSkinPanel.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "tests/listgrid/skinliste/AdaptateurGroupesListe.h"

namespace depot_fichiers_liste_test {

using outils_skinliste::Centre;
using outils_skinliste::ListeFamilles;
using TCurseur = TQvCustomSkinPanel::TDragCursor;

// Plays a file drag by sending Qt drag events to the form's window and reads back three things:
// whether the event was accepted and with which action, what the list's handlers received, and a
// pixel of the grid. `Glisser` does the sending; tests call it with enter, then move, then drop,
// since a drag refused on entering hears nothing afterwards. Points are given in the grid's
// coordinates and converted twice, to the window's for the event and to the list's for what the
// handlers should see. The pixel is sampled before the drag as a baseline, and the veil is judged
// against it.
class DepotFichiersListe : public ListeFamilles {
 protected:
  DepotFichiersListe() {
    // A title row above the creation row.
    liste_->SetEdTOptions(liste_->GetEdTOptions() + TEdTOptions{AvecCreation});
    liste_->SetFixedRows(2);
    // The list is both the control registered and the target that answers.
    EXPECT_EQ(RegisterDragDrop(liste_, liste_), S_OK);
    // Really created on disk, while the "absent.txt" of the tests is not: that difference is what
    // the list filters on.
    present_ = dossier_.filePath(QStringLiteral("présent.txt"));
    QFile f(present_);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The grid's painted image is what taking a veil off puts back.
    Grille()->Repaint();
  }
  // The caller keeps the data. Qt's drag events hold just a pointer to it, so it must outlive the
  // calls to `Glisser`.
  std::unique_ptr<QMimeData> Donnees(const QStringList &AChemins) {
    auto d = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &c : AChemins) urls << QUrl::fromLocalFile(c);
    d->setUrls(urls);
    return d;
  }
  // The window the system hands drags to, and a point of the grid in its coordinates.
  QWindow *Fenetre() const { return fiche_->GetWidget()->window()->windowHandle(); }
  // Goes through screen coordinates, so it holds wherever the grid lies inside the window.
  QPoint PointFenetre(TPoint AGrille) const {
    QWidget *haut = fiche_->GetWidget()->window();
    return haut->mapFromGlobal(Grille()->GetWidget()->mapToGlobal(AGrille.VersQt()));
  }
  // A drag entering, moving or dropped at a point of the grid; whether it was accepted.
  bool Glisser(QEvent::Type AType, const QMimeData &AData, TPoint AGrille) {
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    const QPoint p = PointFenetre(AGrille);
    // In Qt the enter event derives from the move event, which derives from the drop event, so one
    // pointer type can hold the three.
    std::unique_ptr<QDropEvent> e;
    if (AType == QEvent::DragEnter)
      e = std::make_unique<QDragEnterEvent>(p, actions, &AData, Qt::LeftButton, Qt::NoModifier);
    else if (AType == QEvent::DragMove)
      e = std::make_unique<QDragMoveEvent>(p, actions, &AData, Qt::LeftButton, Qt::NoModifier);
    else
      e = std::make_unique<QDropEvent>(QPointF(p), actions, &AData, Qt::LeftButton, Qt::NoModifier);
    // Delivered before the call returns, so the action and the acceptance read next are the
    // handlers' answer.
    QCoreApplication::sendEvent(Fenetre(), e.get());
    action_ = e->dropAction();
    return e->isAccepted();
  }
  TPoint DansLaListe(TPoint AGrille) const {
    return TPoint{AGrille.X + Grille()->GetLeft(), AGrille.Y + Grille()->GetTop()};
  }
  // A pixel of a data cell away from its text.
  TPoint PointTemoin() const {
    // The first row under the fixed ones, 3 pixels in from the bottom right corner: a cell
    // spanning 0 to 100 by 0 to 20 gives the point (97, 17).
    const TRect r = Grille()->CellRect(1, Grille()->GetFixedRows());
    return TPoint{r.Right - 3, r.Bottom - 3};
  }
  QRgb Pixel(TPoint AGrille) const { return Grille()->CopieSurface().pixel(AGrille.X, AGrille.Y); }

  QTemporaryDir dossier_;
  QString present_;
  Qt::DropAction action_ = Qt::IgnoreAction;
};

TEST_F(DepotFichiersListe, UnFichierDUnAutreProgrammeArriveAuxGestionnairesDeLaListe) {
  TVelmoListe *g = Grille();
  const std::unique_ptr<QMimeData> d =
      Donnees({dossier_.filePath(QStringLiteral("absent.txt")), present_});
  std::vector<TPoint> entrees, survols, depots;
  QStringList deposes;
  liste_->OnFileDragEnter = [&](TComponent *ASender, const TShiftState &, const TPoint &APoint,
                                TCurseur &) {
    EXPECT_EQ(ASender, liste_);
    entrees.push_back(APoint);
    return true;
  };
  liste_->OnFileDragOver = [&](TComponent *, const TShiftState &AShift, const TPoint &APoint,
                               TCurseur &) {
    EXPECT_TRUE(AShift.Contains(ssLeft)) << "the drag's own key state";
    survols.push_back(APoint);
    return true;
  };
  liste_->OnFileDrop = [&](TComponent *, const TShiftState &, const TPoint &APoint,
                           TCurseur &ACurseur) {
    depots.push_back(APoint);
    // The files are read during the drop itself, while the handler runs.
    deposes = liste_->GetFichiers();
    ACurseur = TQvCustomSkinPanel::dcLink;
    return true;
  };
  const TRect cellDonnee = g->CellRect(1, g->GetFixedRows());
  const TPoint titre = Centre(g->CellRect(1, 0));
  const QRgb fond = Pixel(PointTemoin());

  // Entering over a title is accepted: the drag is let in, but no rectangle is shown until it
  // reaches a data cell.
  ASSERT_TRUE(Glisser(QEvent::DragEnter, *d, titre));
  EXPECT_EQ(entrees, std::vector<TPoint>{DansLaListe(titre)});
  EXPECT_TRUE(Glisser(QEvent::DragMove, *d, titre));
  EXPECT_TRUE(liste_->GetDernierRectDepot().IsEmpty()) << "nothing goes to a title";
  EXPECT_EQ(Pixel(PointTemoin()), fond);
  EXPECT_TRUE(Glisser(QEvent::DragMove, *d, Centre(cellDonnee)));
  EXPECT_EQ(action_, Qt::CopyAction);
  // Entering does not count as a hover: two moves, two points. The one over the title reached the
  // handler too, although it drew nothing.
  EXPECT_EQ(survols, (std::vector<TPoint>{DansLaListe(titre), DansLaListe(Centre(cellDonnee))}));
  EXPECT_EQ(liste_->GetDernierRectDepot(), cellDonnee);
  const QRgb vert = Pixel(PointTemoin());
  // Compares how far green exceeds red and not an exact colour. On a white ground the difference
  // is 0; a pixel of 200, 255, 200 would give 55.
  EXPECT_GT(qGreen(vert) - qRed(vert), qGreen(fond) - qRed(fond)) << "the accepted veil";

  EXPECT_TRUE(Glisser(QEvent::Drop, *d, Centre(cellDonnee)));
  EXPECT_EQ(action_, Qt::LinkAction) << "the drop handler's cursor";
  EXPECT_EQ(depots, std::vector<TPoint>{DansLaListe(Centre(cellDonnee))});
  EXPECT_EQ(deposes, QStringList{present_}) << "only the existing file";
  EXPECT_TRUE(liste_->GetDernierRectDepot().IsEmpty());
  EXPECT_EQ(Pixel(PointTemoin()), fond) << "the drop takes the veil away";
}

TEST_F(DepotFichiersListe, UnRefusRougitLeVoileDeLaMemeCelluleEtLeRelacherNeDeposePas) {
  const std::unique_ptr<QMimeData> d = Donnees({present_});
  bool accepter = true;
  int depots = 0, sorties = 0;
  // `accepter` is captured by reference, so the answer can change in the middle of the drag.
  liste_->OnFileDragOver = [&](TComponent *, const TShiftState &, const TPoint &, TCurseur &) {
    return accepter;
  };
  liste_->OnFileDrop = [&](TComponent *, const TShiftState &, const TPoint &, TCurseur &) {
    return ++depots, true;
  };
  liste_->OnFileDragLeave = [&](TComponent *) { return ++sorties, true; };
  const TPoint p = Centre(Grille()->CellRect(1, Grille()->GetFixedRows()));
  const QRgb fond = Pixel(PointTemoin());
  ASSERT_TRUE(Glisser(QEvent::DragEnter, *d, p));
  EXPECT_TRUE(Glisser(QEvent::DragMove, *d, p));
  const QRgb vert = Pixel(PointTemoin());
  EXPECT_GT(qGreen(vert) - qRed(vert), qGreen(fond) - qRed(fond));

  accepter = false;
  // Same point and same cell as the move before: the veil has to be painted again because the
  // answer changed, not because the rectangle did.
  EXPECT_FALSE(Glisser(QEvent::DragMove, *d, p)) << "nothing would be taken here";
  EXPECT_FALSE(liste_->GetDernierRectDepot().IsEmpty()) << "the veil stays";
  const QRgb rouge = Pixel(PointTemoin());
  EXPECT_GT(qRed(rouge) - qGreen(rouge), qRed(fond) - qGreen(fond))
      << "the same rectangle shows the new answer";
  // The last answer was a refusal, so the release goes to the leave handler, once, and the drop
  // handler is not called. The rectangle and the veil are cleared as after a drop.
  EXPECT_FALSE(Glisser(QEvent::Drop, *d, p)) << "released where refused: it leaves";
  EXPECT_EQ(depots, 0);
  EXPECT_EQ(sorties, 1);
  EXPECT_TRUE(liste_->GetDernierRectDepot().IsEmpty());
  EXPECT_EQ(Pixel(PointTemoin()), fond);
}

TEST_F(DepotFichiersListe, UnGlisserSansFichierExistantNeParvientPasALaListe) {
  int appels = 0;
  liste_->OnFileDragEnter = [&](TComponent *, const TShiftState &, const TPoint &, TCurseur &) {
    return ++appels, true;
  };
  // The three handlers are copies that share the counter, so one call to whichever of them would
  // show.
  liste_->OnFileDragOver = liste_->OnFileDragEnter;
  liste_->OnFileDrop = liste_->OnFileDragEnter;
  auto adresse = std::make_unique<QMimeData>();
  // A web address is not a local file, so it is refused just like a path that does not exist.
  adresse->setUrls({QUrl(QStringLiteral("http://127.0.0.1/a.txt"))});
  const std::unique_ptr<QMimeData> absent =
      Donnees({dossier_.filePath(QStringLiteral("absent.txt"))});
  const TPoint p = Centre(Grille()->CellRect(1, Grille()->GetFixedRows()));
  for (const QMimeData *d : {absent.get(), adresse.get()}) {
    EXPECT_FALSE(Glisser(QEvent::DragEnter, *d, p));
    EXPECT_FALSE(Glisser(QEvent::DragMove, *d, p)) << "a refused drag hears nothing more";
    EXPECT_FALSE(Glisser(QEvent::Drop, *d, p));
  }
  // Counted over six events, three for each set of data: the refusal comes before the handlers are
  // asked.
  EXPECT_EQ(appels, 0);
  EXPECT_TRUE(liste_->GetDernierRectDepot().IsEmpty());
}

}  // namespace depot_fichiers_liste_test
