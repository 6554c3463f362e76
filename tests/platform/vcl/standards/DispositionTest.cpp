#include <gtest/gtest.h>

#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/vcl/standards/PanneauxDisposition.h"
#include "tests/platform/vcl/standards/Outils.h"

namespace {
using standards::Fenetre;

// A child of a given size (a spacer draws nothing).
TBevel *Bloc(TWinControl *parent, int largeur, int hauteur) {
  auto *b = new TBevel(parent);
  b->SetShape(bsSpacer);
  b->SetBounds(0, 0, largeur, hauteur);
  b->SetParent(parent);
  return b;
}

std::vector<TPoint> Positions(const std::vector<TBevel *> &blocs) {
  std::vector<TPoint> p;
  for (TBevel *b : blocs) p.push_back(Point(b->GetLeft(), b->GetTop()));
  return p;
}

TEST(Disposition, LePanneauDeFluxPlaceSesEnfantsDansLeSensDeSonStyle) {
  struct TCas {
    const char *nom;
    TFlowStyle style;
    bool retour;
    std::vector<TPoint> attendu;  // three 40 x 20 children in a 100 x 50 panel
  };
  const std::vector<TCas> cas = {
      {"gauche droite haut bas", fsLeftRightTopBottom, true, {{0, 0}, {40, 0}, {0, 20}}},
      {"droite gauche haut bas", fsRightLeftTopBottom, true, {{60, 0}, {20, 0}, {60, 20}}},
      {"gauche droite bas haut", fsLeftRightBottomTop, true, {{0, 30}, {40, 30}, {0, 10}}},
      {"droite gauche bas haut", fsRightLeftBottomTop, true, {{60, 30}, {20, 30}, {60, 10}}},
      {"haut bas gauche droite", fsTopBottomLeftRight, true, {{0, 0}, {0, 20}, {40, 0}}},
      {"bas haut gauche droite", fsBottomTopLeftRight, true, {{0, 30}, {0, 10}, {40, 30}}},
      {"haut bas droite gauche", fsTopBottomRightLeft, true, {{60, 0}, {60, 20}, {20, 0}}},
      {"bas haut droite gauche", fsBottomTopRightLeft, true, {{60, 30}, {60, 10}, {20, 30}}},
      {"sans retour a la ligne", fsLeftRightTopBottom, false, {{0, 0}, {40, 0}, {80, 0}}},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    auto f = Fenetre();
    auto *p = new TFlowPanel(f.get());
    p->SetBevelOuter(bvNone);
    p->SetBounds(0, 0, 100, 50);
    p->SetParent(f.get());
    p->SetFlowStyle(c.style);
    p->SetAutoWrap(c.retour);
    std::vector<TBevel *> blocs;
    for (int i = 0; i < 3; ++i) blocs.push_back(Bloc(p, 40, 20));
    EXPECT_EQ(Positions(blocs), c.attendu);
  }
}

TEST(Disposition, LeFluxSuitLOrdreDesEnfantsEtSeResserreQuandUnPart) {
  auto f = Fenetre();
  auto *p = new TFlowPanel(f.get());
  p->SetBevelOuter(bvNone);
  p->SetBounds(0, 0, 200, 50);
  p->SetParent(f.get());
  TBevel *a = Bloc(p, 30, 10), *b = Bloc(p, 40, 10), *c = Bloc(p, 50, 10);
  p->SetControlIndex(c, 0);
  EXPECT_EQ(Positions({c, a, b}), (std::vector<TPoint>{{0, 0}, {50, 0}, {80, 0}}));
  delete a;
  EXPECT_EQ(Positions({c, b}), (std::vector<TPoint>{{0, 0}, {50, 0}}));
  // Margins count when aligned with them.
  c->SetAlignWithMargins(true);
  EXPECT_EQ(Positions({c, b}), (std::vector<TPoint>{{3, 3}, {56, 0}}));
}

TEST(Disposition, LaGrilleRepartitSesColonnesEtPlaceSesEnfantsDansLeursCellules) {
  auto f = Fenetre();
  auto *g = new TGridPanel(f.get());
  g->SetBevelOuter(bvNone);
  g->SetBounds(0, 0, 200, 100);
  g->SetParent(f.get());
  g->GetColumnCollection().GetItem(0).SetSizeStyle(ssAbsolute);
  g->GetColumnCollection().GetItem(0).SetValue(50);
  g->GetColumnCollection().Add();
  std::vector<TBevel *> blocs;
  for (int i = 0; i < 4; ++i) blocs.push_back(Bloc(g, 10, 10));
  // Row by row, in the first free cell: 50 pixels, then 150 shared by two halves.
  EXPECT_EQ(Positions(blocs), (std::vector<TPoint>{{0, 0}, {50, 0}, {125, 0}, {0, 50}}));
  EXPECT_EQ(g->CellRect(2, 1), Bounds(125, 50, 75, 50));

  // Spanning two columns and anchored on every side: the cells' whole size.
  TControlItem *item = g->GetControlCollection().ItemDe(blocs[3]);
  ASSERT_NE(item, nullptr);
  blocs[3]->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  item->SetColumnSpan(2);
  EXPECT_EQ(blocs[3]->GetBoundsRect(), Bounds(0, 50, 125, 50));
  // Anchored on no side: centred in its cell.
  blocs[0]->SetAnchors(TAnchors{});
  g->Realign();
  EXPECT_EQ(blocs[0]->GetBoundsRect(), Bounds(20, 20, 10, 10));

  // An automatic column takes its widest child.
  g->GetColumnCollection().GetItem(0).SetSizeStyle(ssAuto);
  EXPECT_EQ(g->GetColumnCollection().GetItem(0).GetSize(), 10);
  EXPECT_EQ(g->GetColumnCollection().GetItem(1).GetSize(), 95);
}

// Forms put a child into the grid, then name its cell: the child goes there, whatever free
// cell it took when it came.
TEST(Disposition, UneCelluleDemandeeApresLArriveeDeplaceLEnfant) {
  auto f = Fenetre();
  auto *g = new TGridPanel(f.get());
  g->SetBevelOuter(bvNone);
  g->SetBounds(0, 0, 200, 100);
  g->SetParent(f.get());
  struct TCas {
    int colonne, ligne;
    TPoint attendu;
  };
  // Cells 100 x 50; the cells asked for are not the order the children come in.
  const TCas cas[] = {{1, 1, {100, 50}}, {0, 1, {0, 50}}, {1, 0, {100, 0}}, {-1, -1, {0, 0}}};
  std::vector<TBevel *> blocs;
  for (const TCas &c : cas) {
    TBevel *b = Bloc(g, 10, 10);
    g->GetControlCollection().AddControl(b, c.colonne, c.ligne);
    blocs.push_back(b);
  }
  for (size_t i = 0; i < blocs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(blocs[i]->GetBoundsRect().TopLeft(), cas[i].attendu);
    EXPECT_EQ(g->GetControlCollection().GetCount(), 4);
  }
  EXPECT_EQ(g->GetControlCollection().GetControlItem(1, 1)->GetControl(), blocs[0]);
}

TEST(Disposition, UneGrillePleineGranditSelonSonStyleOuRefuse) {
  auto f = Fenetre();
  auto *g = new TGridPanel(f.get());
  g->SetBounds(0, 0, 100, 100);
  g->SetParent(f.get());
  for (int i = 0; i < 4; ++i) Bloc(g, 10, 10);
  TBevel *cinquieme = Bloc(g, 10, 10);
  EXPECT_EQ(g->GetRowCollection().GetCount(), 3);
  TControlItem *item = g->GetControlCollection().ItemDe(cinquieme);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetColumn(), 0);
  EXPECT_EQ(item->GetRow(), 2);

  g->SetExpandStyle(emAddColumns);
  Bloc(g, 10, 10);  // the free cell of the new row
  Bloc(g, 10, 10);
  EXPECT_EQ(g->GetColumnCollection().GetCount(), 3);

  g->SetExpandStyle(emFixedSize);
  Bloc(g, 10, 10);
  Bloc(g, 10, 10);
  EXPECT_THROW(Bloc(g, 10, 10), EInvalidOperation);
}

TEST(Disposition, AlCustomDemandeAuParentLOrdreEtLaPlace) {
  auto f = Fenetre(200, 100);
  auto *haut = Bloc(f.get(), 10, 20);
  haut->SetAlign(alTop);
  std::vector<TBevel *> perso;
  for (int largeur : {30, 20}) perso.push_back(Bloc(f.get(), largeur, 10));
  // The narrower first, each after the previous one from the right of what alTop left.
  f->OnAlignInsertBefore = [](TComponent *, TControl *c1, TControl *c2) {
    return c1->GetWidth() < c2->GetWidth();
  };
  f->OnAlignPosition = [](TComponent *, TControl *c, int &l, int &t, int &, int &, TRect &zone) {
    l = zone.Right - c->GetWidth();
    t = zone.Top;
    zone.Right = l;
  };
  for (TBevel *b : perso) b->SetAlign(alCustom);
  EXPECT_EQ(perso[1]->GetBoundsRect(), Bounds(180, 20, 20, 10));
  EXPECT_EQ(perso[0]->GetBoundsRect(), Bounds(150, 20, 30, 10));
}
}  // namespace
