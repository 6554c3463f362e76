// The grid's mouse, with synthetic presses, moves and releases sent to its widget: columns sized
// and moved by their titles, a press on one of several selected rows, group rows expanded by a
// double click or their arrow, and links of mail and link cells opened with Ctrl.
#include <gtest/gtest.h>

#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/grille/peinture/PeintreCellules.h"
#include "platform/systeme/OuvreurBureau.h"
#include "tests/listgrid/grille/AdaptateurVide.h"
#include "tests/listgrid/grille/OutilsGrille.h"

namespace souris_liste_test {

using outils_grille::TIndexDixFois;

// Records the expansions asked of it.
class TAdaptateurGroupes : public outils_grille::TAdaptateurArbre {
 public:
  std::vector<std::pair<int32_t, bool>> deploiements;
  // Only notes the request and returns false without filling the list of numbers, so the index is
  // left as it was and later cases start from the same rows.
  bool Deployer(int32_t ANumero, bool ADeployer, TNumerosXi &, int32_t) override {
    deploiements.emplace_back(ANumero, ADeployer);
    return false;
  }
};

// Column "Contact": the cell of every row is the one the test gives.
class TColonneContact : public TInfoColonne {
 public:
  TColonneContact() : TInfoColonne(QStringLiteral("Contact"), 120, QString()) {}
  // Until a test sets the factory there is no cell to give and the method returns false. The
  // factory runs again on every read, so each caller gets a newly built cell.
  bool GetInfosCell(uint32_t, TListEdTDrawState &, TypeInfosCell &ACell) override {
    if (!fabrique) return false;
    ACell = fabrique();
    return true;
  }
  std::function<TypeInfosCell()> fabrique;
};

// Fixture shared by the mouse tests: a grid of four columns and ten data rows, plus helpers that
// turn grid points into Qt mouse events. Row n shows article 10 n, so row 5 is article 50.
class SourisListe : public outils_grille::TestGrille {
 protected:
  // The three plain columns come first and "Contact" last, which puts it at display index 3. The
  // 11 rows are the title row 0 plus the ten articles of the index.
  SourisListe() : index_(10) {
    AjouterColonnes(3);
    contact_ = new TColonneContact;
    TVelmoListe *g = Grille();
    g->Colonnes().InscrireColonne(contact_);
    g->SetColCount(4);
    g->SetRowCount(11);
    for (int c = 0; c < 4; ++c) g->SetColWidth(c, 90);
    interface_ = CreerInterface<IInterfaceurListe, TAdaptateurGroupes>();
    adaptateur_ = dynamic_cast<TAdaptateurGroupes *>(interface_.get());
    // The index is set before the grid receives the adapter, so the grid never meets it without
    // one.
    adaptateur_->index = &index_;
    g->SetInterfaceurListe(interface_);
    g->SetFocus();
  }
  // The grid belongs to the base fixture and outlives the members below. Detaching the adapter
  // here, before they are destroyed, keeps the grid from reaching an index that is gone.
  ~SourisListe() override { Grille()->SetInterfaceurListe(nullptr); }

  // AP is in grid coordinates. ABouton is the button that changed and ATenus those held once it
  // has: a press lists the left button in both, a release only in ABouton, and a move has no
  // changed button.
  void Evenement(QEvent::Type AType, TPoint AP, Qt::MouseButton ABouton, Qt::MouseButtons ATenus,
                 Qt::KeyboardModifiers AMods = Qt::NoModifier) {
    // The event goes to the widget found for the point, with the point converted to that widget's
    // own coordinates.
    auto [w, local] = outils::Cible(Grille(), AP);
    QMouseEvent e(AType, QPointF(local), QPointF(local), QPointF(w->mapToGlobal(local)), ABouton,
                  ATenus, AMods);
    // Delivery is synchronous, so the event can live on the stack and a test can check the grid's
    // state on its next line.
    QApplication::sendEvent(w, &e);
  }
  void Presser(TPoint AP, Qt::KeyboardModifiers AMods = Qt::NoModifier) {
    Evenement(QEvent::MouseButtonPress, AP, Qt::LeftButton, Qt::LeftButton, AMods);
  }
  // A move with the left button held.
  void Glisser(TPoint AP) { Evenement(QEvent::MouseMove, AP, Qt::NoButton, Qt::LeftButton); }
  void Relacher(TPoint AP, Qt::KeyboardModifiers AMods = Qt::NoModifier) {
    Evenement(QEvent::MouseButtonRelease, AP, Qt::LeftButton, Qt::NoButton, AMods);
  }
  // No move is sent between press and release, so this is a click without any drag.
  void Cliquer(TPoint AP, Qt::KeyboardModifiers AMods = Qt::NoModifier) {
    Presser(AP, AMods);
    Relacher(AP, AMods);
  }
  // Gives the middle of the cell as currently laid out: one spanning x 90 to 180 gives 135. Take
  // it again after anything that changes widths or order.
  TPoint Centre(int ACol, int ARow) {
    const TRect r = Grille()->CellRect(ACol, ARow, false);
    return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }

  // Declared before interface_, so it is destroyed after the adapter that points to it.
  TIndexDixFois index_;
  // Borrowed view of the object that interface_ keeps alive, used to reach the recorded calls and
  // the groups.
  TAdaptateurGroupes *adaptateur_ = nullptr;
  ComPtr<IInterfaceurListe> interface_;
  TColonneContact *contact_ = nullptr;
};

// One drag of column 1's right edge. Offsets are in pixels, and both sentinels are resolved in the
// test loop.
struct CasBord {
  const char *nom;
  int appui;     // press, from column 1's right edge
  int arrivee;   // release, from column 1's left edge (-1: at the press)
  int attendue;  // width afterwards (0: unchanged)
};

// The new width runs from the column's left edge to the release point, whatever the offset of the
// press. Pressed 2 px inside the edge and released at 120, the column measures 120, although the
// pointer travelled 32 px from a width of 90.
TEST_F(SourisListe, UnBordDeTitreTireDonneLaLargeurJusquAuRelachement) {
  TVelmoListe *g = Grille();
  g->SetOptions(g->GetOptions() + TListOptions{goColSizing});
  const CasBord cas[] = {
      {"30 px right, pressed just left of the edge", -2, 90 + 30, 120},
      {"30 px right, pressed just right of the edge", 3, 90 + 30, 120},
      {"narrowed to 1 px: ignored", 0, 1, 0},
      {"narrowed to 7 px: taken", 0, 7, 7},
      {"released where pressed: the threshold was not passed", 1, -1, 0},
  };
  for (const CasBord &c : cas) {
    SCOPED_TRACE(c.nom);
    // The width goes back to 90 before the edge is measured, because the preceding case may have
    // changed it.
    g->SetColWidth(1, 90);
    const TRect r = g->CellRect(1, 0, false);
    const TPoint appui = Point(r.Right + c.appui, 10);
    const TPoint arrivee = c.arrivee < 0 ? appui : Point(r.Left + c.arrivee, 12);
    Presser(appui);
    EXPECT_EQ(g->GetEtatSouris(), 2) << "a press on the edge sizes the column";
    // Two moves, halfway and then at the end, imitate a real drag. In the last case x never
    // changes and y shifts by a single pixel, which must not count as a drag.
    Glisser(Point((appui.X + arrivee.X) / 2, 11));
    Glisser(arrivee);
    Relacher(arrivee);
    // An expected width of 0 stands for the starting 90. The cases place the smallest accepted
    // width above 1 px and no higher than 7 px.
    EXPECT_EQ(g->LargeurColonne(1), c.attendue ? c.attendue : 90);
    EXPECT_EQ(g->GetEtatSouris(), 0);
  }
}

// C2 is picked up by its title in column 1. Dropped on column 3 it takes that place, and C3 and
// Contact each shift one to the left; dropped on the fixed column 0 it stays where it was.
TEST_F(SourisListe, UnTitreDeplaceVaOuLeRelachementLeMetSaufDansLesColonnesFixes) {
  TVelmoListe *g = Grille();
  g->SetOptions(g->GetOptions() + TListOptions{goColMoving});
  struct Cas {
    const char *nom;
    int colonne;  // column the title is released over
    QStringList ordre;
  };
  const Cas cas[] = {
      {"over the fixed column: not moved", 0, {"C1", "C2", "C3", "Contact"}},
      {"over the last column: moved there", 3, {"C1", "C3", "Contact", "C2"}},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    Presser(Centre(1, 0));
    // State 4 is a title being moved. Asserting it first separates a press that starts no move
    // from a drop that goes wrong.
    ASSERT_EQ(g->GetEtatSouris(), 4);
    const TPoint fin = Centre(c.colonne, 0);
    Glisser(fin);
    Relacher(fin);
    EXPECT_EQ(g->Colonnes().NomsColonnesAffichees(), c.ordre);
    // Put back for the next case.
    if (c.colonne != 0) g->Colonnes().DeplacerColonneAffichee(3, 1);
  }
}

// Row moving must work from its own option, so the test first asserts that column moving is off.
// The drag starts in fixed column 0, and the event reports grid rows, here from 3 to 6.
TEST_F(SourisListe, UneLigneSeDeplaceParSaColonneFixeSansQueLesColonnesPuissentBouger) {
  TVelmoListe *g = Grille();
  g->SetOptions(g->GetOptions() + TListOptions{goRowMoving});
  ASSERT_FALSE(g->GetOptions().Contains(goColMoving));
  std::vector<std::pair<int, int>> deplacements;
  liste_->OnRowMoved = [&](TComponent *, int ADe, int AVers) {
    deplacements.emplace_back(ADe, AVers);
  };
  Presser(Centre(0, 3));
  ASSERT_EQ(g->GetEtatSouris(), 3);
  Glisser(Centre(0, 6));
  Relacher(Centre(0, 6));
  EXPECT_EQ(deplacements, (std::vector<std::pair<int, int>>{{3, 6}}));
}

// Pressing a row that is already selected cannot reduce the selection at once, since a drag of all
// three rows may follow. The choice is made at the release: row 4 alone if the pointer stayed, all
// three if it moved.
TEST_F(SourisListe, UnAppuiSurUneDesLignesChoisiesNeGardeQuElleAuRelachementSansGlisser) {
  TVelmoListe *g = Grille();
  g->SetEdTOptions(TEdTOptions{AvecMultiSelec, AvecDragMulti});
  struct Cas {
    const char *nom;
    int deplacement;  // pixels moved before the release
    std::vector<uint32_t> selection;
  };
  const Cas cas[] = {
      {"released where pressed", 0, {4}},
      {"moved away and released", 40, {2, 4, 6}},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    // Selected again for each case, because the first one leaves only row 4.
    g->Selection().SelectionnerNumeros({2, 4, 6});
    const TPoint p = Centre(1, 4);
    Presser(p);
    EXPECT_EQ(g->NbLignesSelectionnees(), 3) << "the press keeps the selection for a drag";
    // With columns 90 px wide, 40 px from the centre still lies in the same cell, so the distance
    // alone makes it a drag.
    const TPoint fin = Point(p.X + c.deplacement, p.Y);
    Glisser(fin);
    Relacher(fin);
    std::vector<uint32_t> lues;
    // Ranks in the selection count from 1, not 0.
    for (int i = 1; i <= g->NbLignesSelectionnees(); ++i) lues.push_back(g->LigneSelectionnee(i));
    EXPECT_EQ(lues, c.selection);
  }
}

TEST_F(SourisListe, UneLigneDeGroupeSOuvreParDoubleClicOuParSaFleche) {
  TVelmoListe *g = Grille();
  g->SetFixedCols(0);
  TypeInfoCumul groupe = TypeInfoCumul::CreateLevel(false, 1, 3, dcLigne);
  groupe.Texte = QStringLiteral("Groupe");
  // Groups are looked up by article number: grid row 3 shows article 30, so this entry turns that
  // row into a group row.
  groupe.NumeroArticle = 30;
  adaptateur_->groupes[30] = groupe;
  g->Repaint();
  TypeInfoCumul lu;
  ASSERT_TRUE(g->InfosCumulLigne(3, lu));
  const TRect r = g->CellRect(0, 3, false);
  // The middle of the arrow is computed from the painter's own limits, so the test follows its
  // layout instead of fixed pixels.
  const int fleche = (g->Peintre().GaucheFleche(lu, true) + g->Peintre().DroiteFleche(lu)) / 2;
  const TPoint surFleche = Point(fleche, (r.Top + r.Bottom) / 2);
  const TPoint ailleurs = Point(r.Right - 5, (r.Top + r.Bottom) / 2);
  // Both points are checked against the painter's hit test first; otherwise a case could pass or
  // fail for the wrong reason.
  ASSERT_TRUE(g->Peintre().SurFleche(lu, surFleche.X));
  ASSERT_FALSE(g->Peintre().SurFleche(lu, ailleurs.X));
  struct Cas {
    const char *nom;
    TPoint point;
    bool double_;
    std::vector<std::pair<int32_t, bool>> deploiements;
  };
  const Cas cas[] = {
      {"double click beside the arrow", ailleurs, true, {{30, true}}},
      {"single click on the arrow", surFleche, false, {{30, true}}},
      {"single click beside the arrow", ailleurs, false, {}},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    // The adapter never changes the group, so each case starts from the same closed row and a
    // repeated request is again for true.
    adaptateur_->deploiements.clear();
    if (c.double_)
      outils::DoubleClic(g, c.point);
    else
      Cliquer(c.point);
    EXPECT_EQ(adaptateur_->deploiements, c.deploiements);
  }
}

TEST_F(SourisListe, CtrlClicSurUnCourrielOuUnLienLOuvreSansCtrlRienNeSOuvre) {
  QStringList ouverts;
  // Takes the place of the desktop opener: targets are recorded and reported as opened.
  TRemplacementOuvreurBureau ouvreur([&](const QString &ACible) {
    ouverts << ACible;
    return true;
  });
  std::vector<std::pair<uint32_t, QString>> procedures;
  struct Cas {
    const char *nom;
    std::function<TypeInfosCell()> cellule;
    Qt::KeyboardModifiers mods;
    QStringList ouverts;
    size_t procedures;
  };
  const Cas cas[] = {
      {"mail with Ctrl",
       [] { return TypeInfosCell::CreateMail(QStringLiteral("jean@exemple.fr")); },
       Qt::ControlModifier,
       {QStringLiteral("mailto:jean@exemple.fr")},
       0},
      {"mail without Ctrl",
       [] { return TypeInfosCell::CreateMail(QStringLiteral("jean@exemple.fr")); },
       Qt::NoModifier,
       {},
       0},
      {"link with Ctrl",
       [] { return TypeInfosCell::CreateLink(QStringLiteral("https://exemple.fr"), nullptr); },
       Qt::ControlModifier,
       {QStringLiteral("https://exemple.fr")},
       0},
      {"link with its procedure",
       [&] {
         // A link with a procedure calls it instead of the opener, so this case expects one
         // recorded call and no opened target.
         return TypeInfosCell::CreateLink(QStringLiteral("fiche 7"),
                                          [&](uint32_t ANumero, const QString &ALien) {
                                            procedures.emplace_back(ANumero, ALien);
                                          });
       },
       Qt::ControlModifier,
       {},
       1},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    ouverts.clear();
    procedures.clear();
    contact_->fabrique = c.cellule;
    // Column 3 is "Contact", and row 5 gives the article 50 that the procedure receives.
    Cliquer(Centre(3, 5), c.mods);
    EXPECT_EQ(ouverts, c.ouverts);
    // Stops the case if the count is wrong, since the first entry is read just below.
    ASSERT_EQ(procedures.size(), c.procedures);
    if (c.procedures) {
      EXPECT_EQ(procedures[0], std::make_pair(uint32_t(50), QStringLiteral("fiche 7")))
          << "the row's article and the text";
    }
  }
}

}  // namespace souris_liste_test
