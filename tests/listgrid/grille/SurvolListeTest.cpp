// What the grid draws on its window over the shown bitmap: the hover frame of the hot row (drawn
// by a mouse move sent to the widget, gone once the pointer leaves the cells), the Ctrl frame of
// a cell, the marks of rows holding selected cells, the type-ahead search overlay at the row
// found, the creation row's outline; and its window messages: the sizing cursor, the erase that
// shows the bitmap, the owner told of the pointer entering and leaving, the double click that
// fits a column, the context menu over the selection only, the windows placed over the grid that
// suspend the hover.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <functional>

#include "controls/listes/QvListBox.h"
#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/grille/liste/CrochetsTestsListe.h"
#include "listgrid/grille/liste/RechercheClavier.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/standards/Cadres.h"
#include "tests/listgrid/grille/OutilsGrille.h"

namespace survol_liste_test {

using outils_grille::TestGrille;

class TColonneLibelle : public TInfoColonne {
 public:
  explicit TColonneLibelle(int ARang)
      : TInfoColonne(QStringLiteral("C%1").arg(ARang + 1), 70, QString()) {}
  bool GetInfosCell(uint32_t ANumero, TListEdTDrawState &, TypeInfosCell &A) override {
    A = TypeInfosCell::CreateStd(QStringLiteral("Ligne %1").arg(ANumero), taLeftJustify, {});
    return true;
  }
};

class SurvolListe : public TestGrille {
 protected:
  SurvolListe() {
    TVelmoListe *g = Grille();
    for (int k = 0; k < 3; ++k) {
      auto *c = new TColonneLibelle(k);
      c->KaldaStringList = g;
      c->Numero = k + 1;
      g->GetColonnesParCreation()->Add(c);
      g->GetColonnesOrdonnees()->Add(c);
      g->GetColonnesAffichees()->Add(c);
    }
    g->SetColCount(3);
    g->SetRowCount(12);
    g->SetFixedCols(0);
    for (int k = 0; k < 3; ++k) g->SetColWidth(k, 90);
    g->Repaint();
  }
  TColor Fenetre(int X, int Y) {
    return CouleurDepuisQt(Grille()->CopieSurface().pixelColor(X, Y));
  }
  TColor Bitmap(int X, int Y) {
    return Grille()->GetBitmapHorsEcran()->GetCanvas()->GetPixel(X, Y);
  }
  // The smallest rectangle holding the pixels of a copy of the window that differ from the
  // bitmap.
  TRect Cadre(const QImage &AFenetre) {
    const QImage bitmap =
        Grille()->GetBitmapHorsEcran()->Image().convertToFormat(AFenetre.format());
    TRect r;
    for (int y = 0; y < std::min(AFenetre.height(), bitmap.height()); ++y)
      for (int x = 0; x < std::min(AFenetre.width(), bitmap.width()); ++x)
        if (AFenetre.pixel(x, y) != bitmap.pixel(x, y)) UnionRect(r, r, Rect(x, y, x + 1, y + 1));
    return r;
  }
  // The pixels of R that differ on the window from the bitmap.
  int Differents(const TRect &R) { return outils_grille::PixelsDifferents(Grille(), R); }
};

TEST_F(SurvolListe, LeCadreDeLaLigneChaudeSuitLaSourisEtPartAvecElle) {
  TVelmoListe *g = Grille();
  const TRect chaude = g->CellRect(1, 4);
  const TRect autre = g->CellRect(1, 7);
  g->SuivreSouris(TShiftState{}, chaude.Left + 5, chaude.Top + 3);
  EXPECT_EQ(g->GetCelluleChaude(), (TListCoord{1, 4}));
  const TRect ligne = Rect(0, chaude.Top, g->CellRect(2, 4).Right, chaude.Bottom);
  EXPECT_EQ(Differents(ligne), ligne.Width() * ligne.Height()) << "the whole row veiled";
  EXPECT_EQ(Differents(autre), 0);
  // Another row: the frame moves.
  g->SuivreSouris(TShiftState{}, autre.Left + 5, autre.Top + 3);
  EXPECT_EQ(Differents(g->CellRect(0, 4)), 0);
  EXPECT_GT(Differents(autre), 0);
  // Out of the cells: nothing left.
  g->SuivreSouris(TShiftState{}, 2, g->GetClientHeight() - 1 + 400);
  EXPECT_EQ(Differents(Rect(0, 0, g->GetClientWidth(), g->GetClientHeight())), 0);
  EXPECT_EQ(g->GetCelluleChaude(), (TListCoord{-1, -1}));
}

// Moves sent to the widget, as the pointer goes: each one ends with the hover refreshed.
TEST_F(SurvolListe, UnDeplacementDeLaSourisDessineLeCadreDeSurvol) {
  TVelmoListe *g = Grille();
  const TRect chaude = g->CellRect(1, 4);
  const TRect autre = g->CellRect(1, 7);
  const TRect ligne = Rect(0, chaude.Top, g->CellRect(2, 4).Right, chaude.Bottom);
  const QImage avant = g->CopieSurface();
  outils::Souris(g, QEvent::MouseMove, Point(chaude.Left + 5, chaude.Top + 3));
  EXPECT_EQ(Differents(ligne), ligne.Width() * ligne.Height()) << "the whole row veiled";
  EXPECT_EQ(Differents(autre), 0);
  const QImage voilee = g->CopieSurface();
  EXPECT_NE(voilee.pixelColor(chaude.Left + 5, chaude.Top + 3),
            avant.pixelColor(chaude.Left + 5, chaude.Top + 3));
  outils::Souris(g, QEvent::MouseMove, Point(autre.Left + 5, autre.Top + 3));
  EXPECT_EQ(Differents(ligne), 0) << "the frame left the first row";
  EXPECT_GT(Differents(autre), 0);
}

TEST_F(SurvolListe, LeCadreCtrlEncadreLaCelluleChaude) {
  TVelmoListe *g = Grille();
  const TRect r = g->CellRect(2, 3);
  g->SuivreSouris(TShiftState{ssCtrl}, r.Left + 5, r.Top + 3);
  EXPECT_NE(g->GetDrapeauxSurvol() & 8, 0);
  EXPECT_GT(Differents(Rect(r.Left, r.Top, r.Left + 2, r.Bottom)), 0) << "the frame's edge";
  EXPECT_EQ(Differents(g->CellRect(0, 8)), 0) << "nothing beside its row and column";
  g->OublierSurvol();
  EXPECT_EQ(g->GetDrapeauxSurvol(), 0);
  EXPECT_EQ(Differents(r), 0);
}

TEST_F(SurvolListe, LesLignesDeCellulesChoisiesSontMarquees) {
  TVelmoListe *g = Grille();
  g->SetFixedCols(1);
  g->SetOptions(TListOptions{goCellSelect});
  g->Repaint();
  g->CellulesSelectionnees().assign({TListCoord{1, 2}, TListCoord{2, 2}, TListCoord{2, 5}});
  const TRect fixe = g->RectPartieFixe(5);
  EXPECT_EQ(fixe.Left, 0);
  EXPECT_EQ(fixe.Right, g->CellRect(0, 5).Right);
  int demandes = 0;
  liste_->OnSelectCustomRect = [&](TComponent *, int, TRect &, int AKind, int) {
    EXPECT_EQ(AKind, 2);
    ++demandes;
  };
  g->MarquerLignesSelection();
  EXPECT_EQ(demandes, 2) << "one per row";
  EXPECT_EQ(Fenetre(fixe.Right - 1, fixe.Top + 2),
            static_cast<TColor>(ColorToRGB(g->CouleurFocus())))
      << "the bar at the right edge";
  EXPECT_GT(Differents(g->RectPartieFixe(2)), 0);
  EXPECT_EQ(Differents(g->RectPartieFixe(3)), 0);
}

TEST_F(SurvolListe, LaRechercheEncadreSaColonneEtMarqueLaLigneTrouvee) {
  TVelmoListe *g = Grille();
  liste_->CriteresTri().push_back(TCurseurTri{2, 1});
  TRechercheClavier &recherche = g->RechercheClavier();
  for (QChar c : QStringLiteral("Ligne 5"))
    recherche.Taper(c, g->GetFixedRows(), g->GetRowCount() - 1);
  recherche.SetEtat(TRechercheClavier::Grille);
  TMatchParse trouve = TRechercheClavier::ResultatVide;
  trouve.Methode = apValeur;
  recherche.SetResultat(trouve);
  g->Selection().AjouterLigne(5);
  g->RestaurerEcran();
  const TRect trouvee = g->CellRect(1, 5);
  EXPECT_GT(Differents(Rect(trouvee.Left, 0, trouvee.Left + 2, trouvee.Top)), 0)
      << "the searched column framed";
  EXPECT_EQ(Differents(Rect(g->CellRect(0, 5).Left + 3, 0, g->CellRect(0, 5).Right - 3, 30)), 0)
      << "not another column";
  const TColor verte = static_cast<TColor>(ColorToRGB(CouleurVerte(false)));
  bool etiquette = false;
  for (int x = trouvee.Right; x < g->GetClientWidth() && !etiquette; ++x)
    etiquette = Fenetre(x, (trouvee.Top + trouvee.Bottom) / 2) == verte;
  EXPECT_TRUE(etiquette) << "the green tag at the found row";
  // The search ended: the bitmap alone.
  g->ArreterRecherche();
  EXPECT_EQ(Differents(Rect(0, 0, g->GetClientWidth(), g->GetClientHeight())), 0);
  liste_->CriteresTri().clear();
}

TEST_F(SurvolListe, LesMessagesDeLaFenetre) {
  TVelmoListe *g = Grille();
  g->SetOptions(TListOptions{goColSizing});
  // The sizing cursor on a title's right edge.
  const TRect titre = g->CellRect(0, 0);
  g->Perform(WM_NCHITTEST, 0,
             MakeLParam(g->ClientToScreen(TPoint{titre.Right - 1, titre.Top + 3}).X,
                        g->ClientToScreen(TPoint{titre.Right - 1, titre.Top + 3}).Y));
  g->Perform(WM_SETCURSOR, 0, MakeLParam(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(g->GetCursor(), crHSplit);
  EXPECT_EQ(TCrochetsTestsListe::GenreCurseur(*g), 2);
  g->Perform(WM_NCHITTEST, 0,
             MakeLParam(g->ClientToScreen(TPoint{titre.Left + 5, titre.Bottom + 8}).X,
                        g->ClientToScreen(TPoint{titre.Left + 5, titre.Bottom + 8}).Y));
  g->Perform(WM_SETCURSOR, 0, MakeLParam(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(TCrochetsTestsListe::GenreCurseur(*g), 0);
  // The erase shows the bitmap again.
  g->GetCanvasControle()->GetBrush()->SetColor(clRed);
  g->GetCanvasControle()->FillRect(Rect(0, 0, 10, 10));
  EXPECT_EQ(g->Perform(WM_ERASEBKGND, 0, 0), 1);
  EXPECT_EQ(Differents(Rect(0, 0, 10, 10)), 0);
  // The owner hears of the pointer.
  QStringList entendus;
  liste_->OnMouseEnter = [&](TComponent *) { entendus << QStringLiteral("entre"); };
  liste_->OnMouseLeave = [&](TComponent *) { entendus << QStringLiteral("sort"); };
  g->Perform(CM_MOUSEENTER, 0, 0);
  g->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(entendus, (QStringList{QStringLiteral("entre"), QStringLiteral("sort")}));
}

TEST_F(SurvolListe, LeDoubleClicSurLeBordAjusteLaColonneUneFoisLeClicTraite) {
  TVelmoListe *g = Grille();
  g->SetOptions(TListOptions{goColSizing});
  g->SetColWidth(1, 300);
  const int juste = g->Colonnes().AjusterLargeurColonne(1, false);
  ASSERT_NE(juste, 300);
  int doubles = 0;
  liste_->OnDblClick = [&](TComponent *) { ++doubles; };
  // The grid's window is not made yet: the double click still fits the column.
  ASSERT_FALSE(g->HandleAllocated());
  const TRect titre = g->CellRect(1, 0);
  g->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MakeLParam(titre.Right - 1, titre.Top + 3));
  EXPECT_EQ(doubles, 1);
  EXPECT_TRUE(TCrochetsTestsListe::SansSurMouseUp(*g));
  EXPECT_EQ(g->LargeurColonne(1), 300) << "not while the click is handled";
  // The fit is posted: the loop delivers it.
  ASSERT_TRUE(TournerJusqua([&] { return g->LargeurColonne(1) != 300; }));
  EXPECT_EQ(g->LargeurColonne(1), juste);
}

TEST_F(SurvolListe, LeMenuContextuelNOuvreQueSurLaSelection) {
  TVelmoListe *g = Grille();
  TPopupMenu menu(nullptr);
  g->SetPopupMenu(&menu);
  std::vector<TPoint> ouvertures;
  g->OnContextPopup = [&](TComponent *, TPoint APoint, bool &ATraite) {
    ouvertures.push_back(APoint);
    ATraite = true;
  };
  const TPoint dans3{g->CellRect(1, 3).Left + 4, g->CellRect(1, 3).Top + 3};
  const TPoint dans6{g->CellRect(1, 6).Left + 4, g->CellRect(1, 6).Top + 3};
  const TPoint coin3 = g->CellRect(0, 3).BottomRight();
  const TPoint clavier{-1, -1};
  struct Cas {
    const char *nom;
    bool ligne3Choisie;
    TPoint client;  // {-1, -1}: the keyboard
    std::vector<TPoint> attendu;
  };
  for (const Cas &k : {Cas{"key, nothing selected", false, clavier, {}},
                       Cas{"key, a selected row", true, clavier, {coin3}},
                       Cas{"over an unselected row", true, dans6, {}},
                       Cas{"over the selected row", true, dans3, {dans3}},
                       Cas{"outside the grid", true, TPoint{-40, -40}, {coin3}}}) {
    SCOPED_TRACE(k.nom);
    ouvertures.clear();
    if (k.ligne3Choisie)
      g->Selection().AjouterLigne(3);
    else
      g->Selection().RetirerLigne(3);
    const TPoint ecran = k.client == clavier ? clavier : g->ClientToScreen(k.client);
    g->Perform(WM_CONTEXTMENU, 0, MakeLParam(ecran.X, ecran.Y));
    EXPECT_EQ(ouvertures, k.attendu);
  }
  g->SetPopupMenu(nullptr);
}

TEST_F(SurvolListe, UneFenetrePoseeSurLaGrilleSuspendLeSurvol) {
  TVelmoListe *g = Grille();
  const TRect r = g->CellRect(1, 4);
  auto survole = [&] {
    g->OublierSurvol();
    g->SuivreSouris(TShiftState{}, r.Left + 5, r.Top + 3);
    return g->GetCelluleChaude() == TListCoord{1, 4};
  };
  auto *premier = new TPanel(fiche_.get());
  premier->SetParent(g);
  EXPECT_TRUE(survole()) << "without drop-down list no window is the grid's concern";
  premier->SetParent(nullptr);
  // With the drawn controls' drop-down list, its own box does not count.
  TAutoCloseListBoxAbstractLinker &deroulante = TCrochetsTestsListe::ListeDeroulante(*g);
  deroulante.GetListBox()->SetParent(g);
  EXPECT_TRUE(survole());
  premier->SetParent(g);
  auto *second = new TPanel(fiche_.get());
  second->SetParent(g);
  EXPECT_FALSE(survole());
  second->SetParent(nullptr);
  EXPECT_FALSE(survole()) << "one window remains";
  premier->SetParent(nullptr);
  EXPECT_TRUE(survole()) << "only the drop-down box remains";
  // An owner that places windows itself keeps the hover.
  liste_->SansSuiviFenetresEnfants = true;
  premier->SetParent(g);
  EXPECT_TRUE(survole());
  premier->SetParent(nullptr);
  deroulante.GetListBox()->SetParent(nullptr);
}

TEST_F(SurvolListe, LaLigneDeCreationModifiableEstCerneeEtLEcranRestaureOublieLeSurvol) {
  TVelmoListe *g = Grille();
  g->SetFixedRows(2);
  const TColor foncee = static_cast<TColor>(ColorToRGB(g->GetJeuxCouleurs().CouleurFoncee));
  for (bool modification : {false, true}) {
    SCOPED_TRACE(modification);
    g->SetEdTOptions(modification ? TEdTOptions{AvecCreation, AvecModification}
                                  : TEdTOptions{AvecCreation});
    g->Repaint();
    g->OublierSurvol();
    const TRect creation = g->CellRect(1, 1);
    g->SuivreSouris(TShiftState{}, creation.Left + 5, creation.Top + 3);
    EXPECT_EQ(g->GetCelluleChaude(), (TListCoord{1, 1}));
    EXPECT_GT(Differents(creation), 0) << "the row's hover";
    EXPECT_EQ(Fenetre(creation.Left + 5, creation.Top) == foncee, modification);
    EXPECT_EQ(Fenetre(0, creation.Top + 3) == foncee, modification);
  }
  // The screen shown again from the bitmap forgets what the pointer pointed at.
  g->SetCursor(25);
  g->FLienSurvole = QStringLiteral("https://127.0.0.1/");
  g->RestaurerEcran();
  EXPECT_EQ(g->GetCursor(), g->GetNormalCursor());
  EXPECT_TRUE(g->FLienSurvole.isEmpty());
  EXPECT_EQ(Differents(Rect(0, 0, g->GetClientWidth(), g->GetClientHeight())), 0);
}

// The region each paint of the grid's widget showed, while it is installed.
class TZonesMontrees : public QObject {
 public:
  explicit TZonesMontrees(QWidget *AWidget) : widget_(AWidget) {
    widget_->installEventFilter(this);
  }
  ~TZonesMontrees() override { widget_->removeEventFilter(this); }
  QRegion Zone;

 protected:
  bool eventFilter(QObject *, QEvent *AEvent) override {
    if (AEvent->type() == QEvent::Paint) Zone += static_cast<QPaintEvent *>(AEvent)->region();
    return false;
  }

 private:
  QWidget *widget_;
};

// A walk of the pointer over the cells: at each step the window holds exactly what the hover of
// that cell alone over the bitmap gives (the frame drawn after the whole bitmap was shown), and
// a move that only moves the frame shows again no more than the frame's old and new zones.
TEST_F(SurvolListe, UnDeplacementNeMontreQueLAncienEtLeNouveauCadre) {
  struct TCas {
    const char *Nom;
    int FixedCols;
    TListOptions Options;
    std::vector<TListCoord> Pas;
  };
  const std::vector<TCas> cas = {
      {"lignes", 0, {}, {{1, 4}, {1, 7}, {2, 7}, {0, 2}, {2, 11}, {1, 4}}},
      {"lignes avec partie fixe", 1, {}, {{1, 4}, {2, 6}, {1, 3}, {2, 3}}},
      {"cellules", 0, {goCellSelect}, {{1, 4}, {2, 4}, {2, 5}, {0, 5}, {1, 9}}},
  };
  TVelmoListe *g = Grille();
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    g->SetFixedCols(c.FixedCols);
    g->SetOptions(c.Options);
    g->Repaint();
    g->OublierSurvol();
    std::vector<QImage> vues;
    for (size_t i = 0; i < c.Pas.size(); ++i) {
      const TRect cible = g->CellRect(c.Pas[i].X, c.Pas[i].Y);
      QApplication::processEvents();
      TZonesMontrees montrees(g->GetWidget());
      g->SuivreSouris(TShiftState{}, cible.Left + 5, cible.Top + 3);
      QApplication::processEvents();
      vues.push_back(g->CopieSurface());
      EXPECT_EQ(g->GetCelluleChaude(), c.Pas[i]);
      if (i == 0) continue;
      SCOPED_TRACE(i);
      if (vues[i] == vues[i - 1]) {
        EXPECT_TRUE(montrees.Zone.isEmpty()) << "the same frame: nothing to show again";
        continue;
      }
      const QRegion attendue = QRegion(Cadre(vues[i - 1]).VersQt()) + Cadre(vues[i]).VersQt();
      EXPECT_FALSE(montrees.Zone.isEmpty()) << "the frame moved";
      const QRect au_dela = (montrees.Zone - attendue).boundingRect();
      EXPECT_TRUE(au_dela.isEmpty())
          << "shown beyond the two frames: " << au_dela.width() << " x " << au_dela.height();
    }
    // The same cells, each hovered alone after the whole bitmap was shown.
    for (size_t i = 0; i < c.Pas.size(); ++i) {
      SCOPED_TRACE(i);
      const TRect cible = g->CellRect(c.Pas[i].X, c.Pas[i].Y);
      g->OublierSurvol();
      g->SuivreSouris(TShiftState{}, cible.Left + 5, cible.Top + 3);
      EXPECT_TRUE(g->CopieSurface() == vues[i]);
    }
  }
}

// Whatever else was drawn on the window since the last frame (marks of selected rows, the Ctrl
// frame, the search overlay) goes with the next move, as when the whole bitmap is shown again.
TEST_F(SurvolListe, CeQuiAEteDessineDepuisLeCadrePartAuDeplacementSuivant) {
  TVelmoListe *g = Grille();
  g->SetFixedCols(1);
  g->SetOptions(TListOptions{goCellSelect});
  g->Repaint();
  const TRect depart = g->CellRect(1, 4), arrivee = g->CellRect(1, 8);
  struct TCas {
    const char *Nom;
    std::function<TRect()> Dessiner;
  };
  const std::vector<TCas> cas = {
      {"marques de la sélection",
       [&] {
         g->CellulesSelectionnees().assign({TListCoord{2, 10}});
         g->MarquerLignesSelection();
         return g->RectPartieFixe(10);
       }},
      {"cadre Ctrl",
       [&] {
         g->SuivreSouris(TShiftState{ssCtrl}, g->CellRect(2, 10).Left + 5,
                         g->CellRect(2, 10).Top + 3);
         return g->CellRect(2, 10);
       }},
      {"dessin d'un autre sur la fenêtre",
       [&] {
         TCanvas *c = g->GetCanvas();
         c->GetBrush()->SetColor(clRed);
         c->FillRect(g->CellRect(2, 10));
         return g->CellRect(2, 10);
       }},
  };
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Nom);
    g->CellulesSelectionnees().clear();
    g->OublierSurvol();
    g->SuivreSouris(TShiftState{}, depart.Left + 5, depart.Top + 3);
    QApplication::processEvents();
    const TRect autre = k.Dessiner();
    ASSERT_GT(Differents(autre), 0);
    g->SuivreSouris(TShiftState{}, arrivee.Left + 5, arrivee.Top + 3);
    EXPECT_EQ(Differents(autre), 0);
    EXPECT_EQ(Differents(depart), 0);
    EXPECT_GT(Differents(arrivee), 0);
  }
}

// A repaint erases the window with the bitmap inside the paint itself: that goes through the
// paint's painter, never a second one that Qt refuses (its warning, and the bitmap not drawn).
QStringList refusAvertis;
void NoterRefus(QtMsgType, const QMessageLogContext &, const QString &AMessage) {
  if (AMessage.contains(QStringLiteral("QPainter::begin"))) refusAvertis << AMessage;
}

TEST_F(SurvolListe, LEffacementPendantUnePeintureRestaureLEcranParSonPeintre) {
  TVelmoListe *g = Grille();
  ASSERT_NE(g->GetBitmapHorsEcran(), nullptr);
  refusAvertis.clear();
  const QtMessageHandler ancien = qInstallMessageHandler(NoterRefus);
  g->Repaint();
  qInstallMessageHandler(ancien);
  EXPECT_TRUE(refusAvertis.isEmpty()) << refusAvertis.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Differents(Rect(0, 0, g->GetClientWidth(), g->GetClientHeight())), 0);
}

}  // namespace survol_liste_test
