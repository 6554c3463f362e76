// The title cells: the merged title of a column group and the titles below it, a list breaker
// ending a group, a column's title stretched over the rows groups leave free, the long or short
// title, a picture title too narrow for its text, the sort arrow's size and pixels, and the title
// click that sorts through the list adapter or opens the sort menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "listgrid/grille/export/CanvasExportCSV.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/grille/liste/CrochetsTestsListe.h"
#include "listgrid/grille/peinture/PeintreCellules.h"
#include "platform/base/Exceptions.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "tests/listgrid/grille/AdaptateurVide.h"
#include "tests/listgrid/grille/OutilsGrille.h"

namespace titres_grille_test {

using outils_grille::TestGrille;

// The rows of a list store: their values in display order, ordered again by the direction of
// criterion 1 whenever the grid hands the adapter new directions and asks it to refresh.
class TAdaptateurTri : public outils_grille::TAdaptateurVide {
 public:
  std::vector<int> lignes{3, 1, 2};
  TypeSensTri sens;
  int rafraichissements = 0;
  TypeSensTri GetSensTri() override { return sens; }
  void SetSensTri(TypeSensTri AValeur) override { sens = AValeur; }
  TActualisationXi GetActualisation() override {
    return [this] {
      ++rafraichissements;
      std::sort(lignes.begin(), lignes.end(),
                [this](int a, int b) { return sens.Sens1 == 1 ? a < b : a > b; });
    };
  }
};

class TitresGrille : public TestGrille {
 protected:
  TitresGrille() {
    AjouterColonnes(5);
    Grille()->SetColCount(5);
    Grille()->SetFixedCols(0);
    for (int i = 0; i < 5; ++i) Grille()->SetColWidth(i, 40 + 10 * i);
  }
  // A group on title row ARow over the named columns.
  void Grouper(int AId, int ARow, std::initializer_list<const char *> ANoms) {
    TGroupeColonne g;
    g.ID = AId;
    g.Row = ARow;
    g.Titre = QStringLiteral("G%1").arg(AId);
    for (const char *n : ANoms) g.NomsColonnes.Add(QString::fromLatin1(n));
    Grille()->Colonnes().GetGroupesColonnes().push_back(g);
  }
  TRect Cellule(int ACol, int ARow) { return Grille()->CellRect(ACol, ARow, false); }
  // The text a title procedure records on the copying canvas.
  template <typename TDessin>
  QString TexteCopie(TDessin ADessin) {
    TCanvasExportCSV copie(Grille()->GetCanvasDessin(), 0, 0, meCSV);
    TCrochetsTestsListe::DefinirCanevasExport(*Grille(), &copie);
    ADessin();
    TCrochetsTestsListe::DefinirCanevasExport(*Grille(), nullptr);
    return copie.GetTexte();
  }
};

TEST_F(TitresGrille, UnGroupeSurTroisColonnesFusionneLeurTitreAuDessusDesTitres) {
  TVelmoListe *g = Grille();
  Grouper(7, 0, {"C2", "C3", "C4"});
  g->SetRowCount(10);
  g->SetFixedRows(2);
  const int trait = g->GetListLineWidth();
  struct Cas {
    int colonne;
    int row;
    int id;
    TRect attendu;
  };
  const TRect c1 = Cellule(1, 0), c3 = Cellule(3, 0);
  const Cas cas[] = {
      // From any of its columns the group covers the three widths and the two lines between.
      {1, 0, 7, Rect(c1.Left, c1.Top, c3.Right, c1.Bottom)},
      {2, 0, 7, Rect(c1.Left, c1.Top, c3.Right, c1.Bottom)},
      {3, 0, 7, Rect(c1.Left, c1.Top, c3.Right, c1.Bottom)},
      // Below the group, each column keeps its own title.
      {2, 1, 0, Cellule(2, 1)},
      // A column outside the group spans the group row and the title row.
      {0, 1, 0,
       Rect(Cellule(0, 0).Left, Cellule(0, 0).Top, Cellule(0, 1).Right, Cellule(0, 1).Bottom)},
  };
  for (const Cas &c : cas) {
    TRect r = Cellule(c.colonne, c.row);
    const QString nom = g->Colonnes().GetNomColonneAffichee(c.colonne + 1);
    EXPECT_EQ(g->CalculerRectTitre(nom, c.colonne + 1, false, true, c.row, r), c.id) << c.colonne;
    EXPECT_EQ(r, c.attendu) << c.colonne << "," << c.row;
  }
  EXPECT_EQ(c3.Right - c1.Left, 50 + 60 + 70 + 2 * trait);
  TGroupeColonne lu;
  ASSERT_TRUE(g->Colonnes().ChercherGroupeParId(7, lu, 0));
  EXPECT_EQ(lu.Rect, Rect(c1.Left, c1.Top, c3.Right, c1.Bottom)) << "the group keeps its area";
  EXPECT_FALSE(g->Colonnes().ChercherGroupeParId(7, lu, 1)) << "another title row";
  EXPECT_FALSE(g->Colonnes().ChercherGroupeParNom(QStringLiteral("C1"), lu, 0));
}

TEST_F(TitresGrille, UnSeparateurDeListeTermineLeGroupeAvecSonEcart) {
  TVelmoListe *g = Grille();
  Grouper(1, 0, {"C1", "C2", "C3", "C4"});
  g->SetRowCount(10);
  g->SetFixedRows(2);
  (*g->GetColonnesAffichees())[2]->SetIsListBreaker(true);
  TRect r = Cellule(1, 0);
  EXPECT_EQ(g->CalculerRectTitre(QStringLiteral("C2"), 2, false, true, 0, r), 1);
  EXPECT_EQ(r.Left, Cellule(0, 0).Left);
  EXPECT_EQ(r.Right, Cellule(2, 0).Right - 2 * TCrochetsTestsListe::EcartRupture(*g))
      << "C4 is past the breaker";
  // From the column after the breaker, the span starts after it.
  r = Cellule(3, 0);
  g->CalculerRectTitre(QStringLiteral("C4"), 4, false, true, 0, r);
  EXPECT_EQ(r, Cellule(3, 0));
}

TEST_F(TitresGrille, UnGroupeJamaisDisposeResteNonPeint) {
  TVelmoListe *g = Grille();
  Grouper(1, 0, {"C1", "C2"});
  Grouper(2, 0, {"C4"});
  g->SetRowCount(10);
  g->SetFixedRows(2);
  // Only the first group is laid out, then its title painted.
  TRect r = Cellule(0, 0);
  g->CalculerRectTitre(QStringLiteral("C1"), 1, true, true, 0, r);
  TGroupeColonne lu;
  ASSERT_TRUE(g->Colonnes().ChercherGroupeParId(1, lu, 0));
  EXPECT_FALSE(lu.PeintureOk) << "laid out, not painted yet";
  g->Peintre().DessinerTitreColonne((*g->GetColonnesAffichees())[0], 0, 0, {gdFixed}, lu.Rect);
  struct Cas {
    int id;
    bool peint;
  };
  for (const Cas c : {Cas{1, true}, Cas{2, false}}) {
    ASSERT_TRUE(g->Colonnes().ChercherGroupeParId(c.id, lu, 0));
    EXPECT_EQ(lu.PeintureOk, c.peint) << c.id;
  }
  // A group stored back at an index that names no group changes nothing.
  lu.Index = 9;
  lu.Titre = QStringLiteral("perdu");
  g->Colonnes().MettreAJourGroupe(lu);
  for (const TGroupeColonne &x : g->Colonnes().GetGroupesColonnes()) EXPECT_NE(x.Titre, lu.Titre);
}

TEST_F(TitresGrille, LeTitreCourtRemplaceLeLongQuiNeTientPas) {
  TVelmoListe *g = Grille();
  g->PoliceGrasse();
  const QString longTitre = QStringLiteral("Un titre bien trop long");
  const int large = g->GetCanvasDessin()->TextWidth(longTitre);
  struct Cas {
    int largeur;
    const char *court;
    QString attendu;
  };
  const Cas cas[] = {
      {large - 20, "Court", QStringLiteral("Court")},
      {large + 20, "Court", longTitre},
      {large - 20, "", longTitre},  // without a short form the long one is cut by the layout
  };
  for (const Cas &c : cas) {
    const QString texte = TexteCopie([&] {
      TRect sortie;
      g->Peintre().DrawTitle(Rect(0, 0, c.largeur, 30), longTitre, sortie, QString::fromLatin1(c.court));
    });
    EXPECT_EQ(texte, c.attendu) << c.largeur;
  }
}

TEST_F(TitresGrille, UneImageTropEtroitePourSonTexteLeLaisseEtSeCentre) {
  TVelmoListe *g = Grille();
  TBitmap image;
  image.SetSize(16, 16);
  TPeintreCellules::TRectsTitre rects;
  const TRect etroit = Rect(0, 0, 30, 30);
  g->Peintre().DrawPicTitle(etroit, &image, rects, QString(), QStringLiteral("Titre"), ptpLeftPicCenterTxt);
  EXPECT_TRUE(rects.RectTexte.IsEmpty()) << "no text";
  EXPECT_TRUE(rects.Coupe);
  EXPECT_EQ(rects.RectImage.Left + rects.RectImage.Right, etroit.Left + etroit.Right) << "centred";
  // Wide enough, the text stays beside the picture.
  g->Peintre().DrawPicTitle(Rect(0, 0, 200, 30), &image, rects, QStringLiteral("T"), QStringLiteral("Titre"),
                  ptpLeftPicCenterTxt);
  EXPECT_FALSE(rects.Coupe);
  EXPECT_GE(rects.RectTexte.Left, rects.RectImage.Right);
  EXPECT_GT(rects.RectTexte.Width(), 0);
}

TEST_F(TitresGrille, LaTailleDeLaFlecheEstTroisQuartsDUnChiffreRenduImpair) {
  TVelmoListe *g = Grille();
  struct Cas {
    int chiffre;
    int taille;
  };
  // 12 gives 9; 13 rounds 9.75 to 10, made 11; 14 gives 10.5, 11 either way; 16 gives 12, 13.
  for (const Cas c : {Cas{12, 9}, Cas{13, 11}, Cas{14, 11}, Cas{15, 11}, Cas{16, 13}}) {
    TCrochetsTestsListe::DefinirHauteurChiffre(*g, c.chiffre);
    int haut = 0;
    EXPECT_EQ(g->Peintre().TailleFlecheTri(Rect(0, 10, 50, 40), haut), c.taille) << c.chiffre;
    EXPECT_EQ(haut, 40 - c.taille * 3 / 4 + 1) << c.chiffre;
  }
}

TEST_F(TitresGrille, LaFlecheDeTriSuitLeCritereEtLeSens) {
  TVelmoListe *g = Grille();
  ComPtr<IInterfaceurListe> interface = CreerInterface<IInterfaceurListe, TAdaptateurTri>();
  auto *adaptateur = dynamic_cast<TAdaptateurTri *>(interface.get());
  g->SetInterfaceurListe(interface);
  TCrochetsTestsListe::DefinirHauteurChiffre(*g, 16);  // an arrow of 13
  TCanvas *canvas = g->GetBitmapHorsEcran()->GetCanvas();
  g->GetBitmapHorsEcran()->SetSize(60, 60);
  const TColor cadre = g->GetCouleurCadreEditeur();
  ASSERT_NE(cadre, clWhite);
  const TColor gris = 0x808080;
  struct Cas {
    int critere;
    int sens;
    TColor remplissage;
  };
  const Cas cas[] = {{1, 1, cadre}, {1, -1, cadre}, {2, 1, clWhite}, {2, -1, clWhite}};
  for (const Cas &c : cas) {
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(gris);
    canvas->FillRect(Rect(0, 0, 60, 60));
    adaptateur->sens = c.critere == 1 ? TypeSensTri{static_cast<int8_t>(c.sens), 1}
                                      : TypeSensTri{1, static_cast<int8_t>(c.sens)};
    const TRect titre = Rect(0, 0, 60, 50);
    g->Peintre().DessinerFlecheTri(titre, c.critere);
    int haut = 0;
    const int a = g->Peintre().TailleFlecheTri(titre, haut);
    // The filled width of each row of the arrow: it grows downwards for an arrow that points up.
    std::vector<int> largeurs;
    int gauche = 60, droite = -1;
    for (int y = haut; y < 60; ++y) {
      int n = 0;
      for (int x = 0; x < 60; ++x)
        if (canvas->GetPixel(x, y) == c.remplissage) {
          ++n;
          gauche = std::min(gauche, x);
          droite = std::max(droite, x);
        }
      if (n > 0) largeurs.push_back(n);
    }
    ASSERT_GE(largeurs.size(), 3u) << c.critere << "," << c.sens;
    if (c.sens == 1)
      EXPECT_LT(largeurs.front(), largeurs.back()) << c.critere;
    else
      EXPECT_GT(largeurs.front(), largeurs.back()) << c.critere;
    // Criterion 2 is the smaller arrow; both are centred.
    EXPECT_LE(droite - gauche + 1, c.critere == 1 ? a + 2 : a) << c.critere;
    EXPECT_LE(std::abs((gauche + droite + 1) - 60), 3) << c.critere;
    EXPECT_TRUE(std::any_of(largeurs.begin(), largeurs.end(), [](int n) { return n > 3; }));
  }
}

TEST_F(TitresGrille, LaPeintureMetLaFlecheDansLeTitreDeLaColonneTriee) {
  TVelmoListe *g = Grille();
  g->SetRowCount(10);
  liste_->CriteresTri().resize(1);
  liste_->CriteresTri()[0].FNumeroColonne = 2;
  g->Repaint();
  const TColor cadre = g->GetCouleurCadreEditeur();
  auto fleche = [&](int ACol) {
    const TRect r = g->CellRect(ACol, 0);
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (g->GetBitmapHorsEcran()->GetCanvas()->GetPixel(x, y) == cadre) return true;
    return false;
  };
  struct Cas {
    int colonne;
    bool fleche;
  };
  for (const Cas c : {Cas{1, true}, Cas{0, false}, Cas{2, false}})
    EXPECT_EQ(fleche(c.colonne), c.fleche) << c.colonne;
}

TEST_F(TitresGrille, UnClicSurUnTitreTrieParLAdaptateurSelonLesCriteres) {
  TVelmoListe *g = Grille();
  ComPtr<IInterfaceurListe> interface = CreerInterface<IInterfaceurListe, TAdaptateurTri>();
  auto *adaptateur = dynamic_cast<TAdaptateurTri *>(interface.get());
  g->SetInterfaceurListe(interface);
  QStringList demandes;
  std::vector<std::vector<int>> tris;
  bool accepter = true;
  liste_->SurAutoriserTri = [&](TComponent *, int, int, const QString &ANom, bool &AAccept) {
    demandes.append(ANom);
    AAccept = accepter;
  };
  liste_->SurTrierColonnes = [&](TComponent *, const std::vector<int> &ACriteres) {
    tris.push_back(ACriteres);
  };
  // No criterion: nothing sorts.
  g->CliquerTitre(QStringLiteral("C2"), 5, 5);
  EXPECT_EQ(adaptateur->lignes, (std::vector<int>{3, 1, 2}));
  EXPECT_TRUE(tris.empty());
  // One criterion: the owner is asked, then the list table orders its rows.
  liste_->CriteresTri().resize(1);
  g->CliquerTitre(QStringLiteral("C2"), 5, 5);
  EXPECT_EQ(demandes.back(), QStringLiteral("C2"));
  EXPECT_EQ(liste_->CriteresTri()[0].FNumeroColonne, 2);
  EXPECT_EQ(adaptateur->lignes, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(tris.back(), std::vector<int>{1});
  // The same title again: the other way.
  g->CliquerTitre(QStringLiteral("C2"), 5, 5);
  EXPECT_EQ(adaptateur->lignes, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(liste_->CriteresTri()[0].FSensTri, -1);
  // Refused by the owner: nothing moves.
  accepter = false;
  g->CliquerTitre(QStringLiteral("C3"), 5, 5);
  EXPECT_EQ(liste_->CriteresTri()[0].FNumeroColonne, 2);
  EXPECT_EQ(adaptateur->lignes, (std::vector<int>{3, 2, 1}));
  accepter = true;
  // Two criteria: the sort menu opens at the click, the changed marks cleared.
  liste_->CriteresTri().resize(2);
  liste_->CriteresTri()[1].FChange = true;
  const size_t avant = tris.size();
  g->CliquerTitre(QStringLiteral("C4"), 12, 7);
  EXPECT_EQ(liste_->PointMenuTri, g->ClientToScreen(Point(12, 7)));
  EXPECT_EQ(liste_->ColonneMenuTri, 4);
  EXPECT_FALSE(liste_->CriteresTri()[1].FChange);
  EXPECT_EQ(tris.size(), avant) << "the menu sorts, not the click";
}

TEST_F(TitresGrille, SansAdaptateurLeClicSurLaColonneTrieeNeChangeRien) {
  TVelmoListe *g = Grille();
  liste_->CriteresTri().resize(1);
  liste_->CriteresTri()[0].FNumeroColonne = 3;
  int tris = 0;
  liste_->SurTrierColonnes = [&](TComponent *, const std::vector<int> &) { ++tris; };
  g->CliquerTitre(QStringLiteral("C3"), 1, 1);
  EXPECT_EQ(tris, 0);
  EXPECT_EQ(liste_->CriteresTri()[0].FSensTri, 1);
  g->CliquerTitre(QStringLiteral("C1"), 1, 1);
  EXPECT_EQ(tris, 1);
  EXPECT_EQ(liste_->CriteresTri()[0].FNumeroColonne, 1);
}

// A title painter that fails.
class TTitreEnErreur : public TInfoColonne {
 public:
  using TInfoColonne::TInfoColonne;
  void DessinerCelluleTitre(int, int, TRect &, TListEdTDrawState) override {
    throw Exception(QStringLiteral("title fault"));
  }
};

TEST_F(TitresGrille, UnTitreQuiEchoueMontreLaCelluleDErreur) {
  TVelmoListe *g = Grille();
  TTitreEnErreur colonne(QStringLiteral("X"), 50, QString());
  colonne.KaldaStringList = g;
  g->GetBitmapHorsEcran()->SetSize(120, 40);
  TCanvas *canvas = g->GetBitmapHorsEcran()->GetCanvas();
  canvas->GetBrush()->SetColor(clWhite);
  canvas->FillRect(Rect(0, 0, 120, 40));
  EXPECT_NO_THROW(g->Peintre().DessinerTitreColonne(&colonne, 0, 0, {gdFixed}, Rect(0, 0, 120, 40)));
  // The error cell's red, anti-aliased: strong red, little green or blue.
  bool rouge = false;
  for (int y = 0; y < 40 && !rouge; ++y)
    for (int x = 0; x < 120 && !rouge; ++x) {
      const TColor c = canvas->GetPixel(x, y);
      rouge = (c & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) < 0x40 && ((c >> 16) & 0xFF) < 0x40;
    }
  EXPECT_TRUE(rouge) << "the error cell";
}

}  // namespace titres_grille_test
