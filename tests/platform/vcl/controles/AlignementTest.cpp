/*
 * Places child controls in a parent, mostly 200 by 100, and compares the bounds they end up with.
 * Tables hold the children and the rectangles expected at the same index, and every row gets a new
 * parent, so no position carries over. Some tests let a batch of children settle in one pass;
 * others align them one at a time, where the order of calls decides the result. Anchors,
 * constraints, hiding and scaling are checked on similar small trees.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/vcl/controles/Controls.h"
#include "tests/platform/vcl/controles/OutilsControles.h"

namespace {
struct TEnfant {
  TAlign align;
  TRect bornes;  // as placed before alignment
  bool marges = false;
};
struct TCasAlignement {
  const char *nom;
  std::vector<TEnfant> enfants;
  std::vector<TRect> attendu;
  // Read as four side widths, not as a rectangle: Rect(10, 5, 20, 20) leaves 200 - 10 - 20 = 170
  // by 100 - 5 - 20 = 75.
  TRect padding{};
};

TEST(Alignement, TableDesAlignements) {
  // Tops take their strips before lefts, even when created later, and the client gets what
  // remains. With margins of 3, the top control uses 3 + 20 + 3 = 26, so the client starts at 29
  // and keeps 100 - 29 - 3 = 68. Of two tops placed at 50 and 10, the one at 10 goes first; of two
  // bottoms, the lower one takes the edge.
  const std::vector<TCasAlignement> cas = {
      {"haut bas client",
       {{alTop, Bounds(5, 5, 50, 20)},
        {alBottom, Bounds(0, 0, 10, 30)},
        {alClient, Bounds(0, 0, 1, 1)}},
       {Bounds(0, 0, 200, 20), Bounds(0, 70, 200, 30), Bounds(0, 20, 200, 50)}},
      {"gauche droite client",
       {{alLeft, Bounds(0, 0, 40, 5)},
        {alRight, Bounds(0, 0, 30, 5)},
        {alClient, Bounds(0, 0, 1, 1)}},
       {Bounds(0, 0, 40, 100), Bounds(170, 0, 30, 100), Bounds(40, 0, 130, 100)}},
      {"deux hauts departages par la position",
       {{alTop, Bounds(0, 50, 10, 10)}, {alTop, Bounds(0, 10, 10, 15)}},
       {Bounds(0, 15, 200, 10), Bounds(0, 0, 200, 15)}},
      {"deux bas departages par la position",
       {{alBottom, Bounds(0, 10, 10, 10)}, {alBottom, Bounds(0, 50, 10, 15)}},
       {Bounds(0, 75, 200, 10), Bounds(0, 85, 200, 15)}},
      {"les hauts avant les gauches",
       {{alLeft, Bounds(0, 0, 30, 5)}, {alTop, Bounds(0, 0, 5, 25)}},
       {Bounds(0, 25, 30, 75), Bounds(0, 0, 200, 25)}},
      {"marges",
       {{alTop, Bounds(0, 0, 10, 20), true}, {alClient, Bounds(0, 0, 1, 1), true}},
       {Bounds(3, 3, 194, 20), Bounds(3, 29, 194, 68)}},
      {"padding du parent",
       {{alClient, Bounds(0, 0, 1, 1)}},
       {Bounds(10, 5, 170, 75)},
       Rect(10, 5, 20, 20)},
      {"client trop grand pour la place",
       {{alLeft, Bounds(0, 0, 150, 5)},
        {alRight, Bounds(0, 0, 100, 5)},
        {alClient, Bounds(0, 0, 1, 1)}},
       // No room left: the client control keeps its own width.
       {Bounds(0, 0, 150, 100), Bounds(100, 0, 100, 100), Bounds(150, 0, 1, 100)}},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    TWinControl parent(nullptr);
    parent.SetBounds(0, 0, 200, 100);
    parent.GetPadding().SetBounds(c.padding.Left, c.padding.Top, c.padding.Right, c.padding.Bottom);
    std::vector<TControl *> enfants;
    // Alignment is held off so that the starting bounds survive until the last child is in.
    // Otherwise ties could be settled on positions that an earlier pass had already changed.
    parent.DisableAlign();
    for (const auto &e : c.enfants) {
      auto *ctl = new TGraphicControl(&parent);
      ctl->SetBoundsRect(e.bornes);
      ctl->SetAlignWithMargins(e.marges);
      ctl->SetAlign(e.align);
      ctl->SetParent(&parent);
      enfants.push_back(ctl);
    }
    parent.EnableAlign();
    for (size_t i = 0; i < enfants.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(enfants[i]->GetBoundsRect(), c.attendu[i]);
    }
  }
}

TEST(Alignement, LeControleDeplaceVientAvantSesEgaux) {
  TWinControl parent(nullptr);
  parent.SetBounds(0, 0, 200, 100);
  auto *a = new TGraphicControl(&parent);
  auto *b = new TGraphicControl(&parent);
  for (TGraphicControl *c : {a, b}) {
    c->SetHeight(10);
    c->SetAlign(alTop);
    c->SetParent(&parent);
  }
  // Neither was given a place: they stack in the order they came.
  EXPECT_EQ(a->GetTop(), 0);
  EXPECT_EQ(b->GetTop(), 10);
  // b moved to top 0, where a was: the control that moves goes before its equals.
  b->SetTop(0);
  EXPECT_EQ(b->GetTop(), 0);
  EXPECT_EQ(a->GetTop(), 10);
  // A control placed past the others goes after them.
  auto *c = new TGraphicControl(&parent);
  c->SetBounds(0, 99, 5, 10);
  c->SetAlign(alTop);
  c->SetParent(&parent);
  EXPECT_EQ(c->GetTop(), 20);
}

// Widens to the left when its scale changes, as a right-justified button fitting its caption
// does, while its siblings are not scaled yet.
class TElargiAGauche : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  // The base call comes first because the widening applies to scaled bounds. Left loses the 5
  // pixels that width gains, so the right edge asked for is unchanged.
  void ChangeScale(int M, int D) override {
    TGraphicControl::ChangeScale(M, D);
    SetBounds(GetLeft() - 5, GetTop(), GetWidth() + 5, GetHeight());
  }
};

// Forms built in code make a control, put it into its parent, then align it: each one goes
// after those already at its edge, shown or hidden.
TEST(Alignement, OrdreDesControlesAlignesConstruitsUnParUn) {
  struct TNouveau {
    TAlign align;
    int taille;  // height for top and bottom, width for left and right
    std::optional<TPoint> place = std::nullopt;  // a place given before the alignment
    bool avecMarges = false;
    bool elargiAGauche = false;  // a TElargiAGauche
  };
  struct TCas {
    const char *nom;
    std::vector<TNouveau> enfants;
    // Runs once the children are in place; when null, the first layout is already the result to
    // compare.
    std::function<void(std::vector<TGraphicControl *> &)> ensuite;
    std::vector<TRect> attendu;
  };
  // With margins, a height of 10 uses 16: the first title covers 0 to 16, the content 16 to 36,
  // the next title starts at 36 + 3 = 39 and its margin ends at 52. A child given top 5 falls
  // between the tops 0 and 10 and takes second place. Likewise, moving the first left to 15 puts
  // it between 10 and 20, so it ends in the middle.
  const std::vector<TCas> cas = {
      {"hauts de haut en bas",
       {{alTop, 10}, {alTop, 20}, {alTop, 30}},
       nullptr,
       {Bounds(0, 0, 200, 10), Bounds(0, 10, 200, 20), Bounds(0, 30, 200, 30)}},
      {"titres et contenus avec marges",
       {{alTop, 10, {}, true}, {alTop, 20}, {alTop, 10, {}, true}, {alTop, 20}},
       nullptr,
       {Bounds(3, 3, 194, 10), Bounds(0, 16, 200, 20), Bounds(3, 39, 194, 10),
        Bounds(0, 52, 200, 20)}},
      {"bas de bas en haut",
       {{alBottom, 10}, {alBottom, 20}, {alBottom, 30}},
       nullptr,
       {Bounds(0, 90, 200, 10), Bounds(0, 70, 200, 20), Bounds(0, 40, 200, 30)}},
      {"gauches de gauche a droite, droites de droite a gauche",
       {{alLeft, 10}, {alRight, 10}, {alLeft, 20}, {alRight, 20}},
       nullptr,
       {Bounds(0, 0, 10, 100), Bounds(190, 0, 10, 100), Bounds(10, 0, 20, 100),
        Bounds(170, 0, 20, 100)}},
      {"un cache revient a sa place",
       {{alTop, 10}, {alTop, 10}, {alTop, 10}, {alTop, 10}},
       [](auto &e) {
         // The two are shown again in reverse order, after the sibling below them has changed
         // height, and must still come back as second and third.
         e[1]->Hide();
         e[2]->Hide();
         e[3]->SetHeight(15);
         e[2]->Show();
         e[1]->Show();
       },
       {Bounds(0, 0, 200, 10), Bounds(0, 10, 200, 10), Bounds(0, 20, 200, 10),
        Bounds(0, 30, 200, 15)}},
      {"un bas cache revient a sa place",
       {{alBottom, 10}, {alBottom, 10}, {alBottom, 10}},
       [](auto &e) {
         e[0]->Hide();
         e[0]->Show();
       },
       {Bounds(0, 90, 200, 10), Bounds(0, 80, 200, 10), Bounds(0, 70, 200, 10)}},
      {"une place donnee avant l'alignement",
       {{alTop, 10}, {alTop, 10}, {alTop, 10, TPoint(0, 5)}},
       nullptr,
       {Bounds(0, 0, 200, 10), Bounds(0, 20, 200, 10), Bounds(0, 10, 200, 10)}},
      {"deplace vers le haut",
       {{alTop, 10}, {alTop, 10}, {alTop, 10}},
       [](auto &e) { e[2]->SetTop(10); },
       {Bounds(0, 0, 200, 10), Bounds(0, 20, 200, 10), Bounds(0, 10, 200, 10)}},
      {"deplace vers la droite",
       {{alLeft, 10}, {alLeft, 10}, {alLeft, 10}},
       [](auto &e) { e[0]->SetLeft(15); },
       {Bounds(10, 0, 10, 100), Bounds(0, 0, 10, 100), Bounds(20, 0, 10, 100)}},
      {"un haut elargi vers la gauche pendant la mise a l'echelle garde son rang",
       {{alTop, 10}, {alTop, 5, {}, false, true}, {alTop, 10}},
       [](auto &e) { e[0]->GetParent()->ChangeScale(2, 1); },
       {Bounds(0, 0, 400, 20), Bounds(0, 20, 400, 10), Bounds(0, 30, 400, 20)}},
      {"un haut devenu bas va au-dessus des bas",
       {{alBottom, 10}, {alTop, 10}, {alTop, 10}},
       [](auto &e) { e[1]->SetAlign(alBottom); },
       {Bounds(0, 90, 200, 10), Bounds(0, 80, 200, 10), Bounds(0, 0, 200, 10)}},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    TWinControl parent(nullptr);
    parent.SetBounds(0, 0, 200, 100);
    std::vector<TGraphicControl *> enfants;
    for (const auto &n : c.enfants) {
      TGraphicControl *e =
          n.elargiAGauche ? new TElargiAGauche(&parent) : new TGraphicControl(&parent);
      // A given place sets both dimensions to the size. Without one, just the thickness is set,
      // and the children have to be ranked by arrival.
      if (n.place)
        e->SetBounds(n.place->X, n.place->Y, n.taille, n.taille);
      else if (n.align == alTop || n.align == alBottom)
        e->SetHeight(n.taille);
      else
        e->SetWidth(n.taille);
      e->SetAlignWithMargins(n.avecMarges);
      e->SetParent(&parent);
      e->SetAlign(n.align);
      enfants.push_back(e);
    }
    if (c.ensuite) c.ensuite(enfants);
    for (size_t i = 0; i < enfants.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(enfants[i]->GetBoundsRect(), c.attendu[i]);
    }
  }
}

// The parent grows by 50 both ways. Right and bottom anchors alone shift the child, 10 to 60 and
// 20 to 70; anchoring opposite sides stretches it, 30 to 80 and 40 to 90. With no anchor the
// centre keeps its proportion: vertically 40 of 100 becomes 60 of 150, so the top is 60 - 20 = 40;
// horizontally 25 becomes 37.5, so the left is 22.5, expected as 23.
TEST(Alignement, LesAncresSuiventLaTailleDuParent) {
  struct TCas {
    const char *nom;
    TAnchors ancres;
    TRect attendu;
  };
  const TCas cas[] = {
      {"gauche haut", {akLeft, akTop}, Bounds(10, 20, 30, 40)},
      {"droite bas", {akRight, akBottom}, Bounds(60, 70, 30, 40)},
      {"gauche droite", {akLeft, akTop, akRight}, Bounds(10, 20, 80, 40)},
      {"tous", {akLeft, akTop, akRight, akBottom}, Bounds(10, 20, 80, 90)},
      {"aucun: centre", TAnchors{}, Bounds(23, 40, 30, 40)},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    TWinControl parent(nullptr);
    parent.SetBounds(0, 0, 100, 100);
    auto *e = new TGraphicControl(&parent);
    e->SetParent(&parent);
    // Anchors hold the distances of this placement, so the child must be placed while the parent
    // is still 100 by 100.
    e->SetBounds(10, 20, 30, 40);
    e->SetAnchors(c.ancres);
    parent.SetBounds(0, 0, 150, 150);
    EXPECT_EQ(e->GetBoundsRect(), c.attendu);
  }
}

// Counts the parent's alignment passes. The base still does the layout, so a test can check both
// how many passes ran and where the children went.
class TControleCompteur : public TWinControl {
 public:
  using TWinControl::TWinControl;
  int alignements = 0;

 protected:
  void AlignControls(TControl *AControl, TRect &Rect) override {
    ++alignements;
    TWinControl::AlignControls(AControl, Rect);
  }
};

TEST(Alignement, DisableAlignRegroupeLesRealignementsEnUn) {
  TControleCompteur parent(nullptr);
  parent.SetBounds(0, 0, 200, 100);
  parent.alignements = 0;
  // The calls nest: after two of them, the first EnableAlign leaves alignment held and the second
  // runs a single pass for the five children. Rows of 10 then put the fifth child at 4 * 10 = 40.
  parent.DisableAlign();
  parent.DisableAlign();
  for (int i = 0; i < 5; ++i) {
    auto *c = new TGraphicControl(&parent);
    c->SetHeight(10);
    c->SetAlign(alTop);
    c->SetParent(&parent);
  }
  parent.EnableAlign();
  EXPECT_EQ(parent.alignements, 0);
  parent.EnableAlign();
  EXPECT_EQ(parent.alignements, 1);
  EXPECT_EQ(parent.GetControls(4)->GetTop(), 40);
}

TEST(Alignement, ContraintesCanResizeEtAutoSize) {
  TWinControl parent(nullptr);
  parent.SetBounds(0, 0, 200, 100);
  auto *client = new TGraphicControl(&parent);
  // Constraints win over the space offered: of 200 by 100, the maximum cuts the width to 120 and
  // the minimum pushes the height to 150, past the parent's bottom.
  client->GetConstraints().SetMaxWidth(120);
  client->GetConstraints().SetMinHeight(150);
  client->SetAlign(alClient);
  client->SetParent(&parent);
  EXPECT_EQ(client->GetBoundsRect(), Bounds(0, 0, 120, 150));

  auto *fige = new TGraphicControl(&parent);
  fige->SetBounds(0, 0, 10, 10);
  // Set after the first SetBounds, since a refusal keeps the bounds as they were and would have
  // blocked that one as well.
  fige->OnCanResize = [](TComponent *, int &, int &, bool &ok) { ok = false; };
  fige->SetBounds(0, 0, 50, 50);
  EXPECT_EQ(fige->GetBoundsRect(), Bounds(0, 0, 10, 10));

  // A container sized to its content follows its children and its padding.
  TWinControl boite(nullptr);
  boite.SetBounds(0, 0, 10, 10);
  boite.GetPadding().SetBounds(0, 0, 5, 7);
  boite.SetAutoSize(true);
  auto *e = new TGraphicControl(&boite);
  e->SetBounds(20, 30, 40, 50);
  e->SetParent(&boite);
  // The child's far edge plus the padding: 20 + 40 + 5 = 65 and 30 + 50 + 7 = 87. Widening the
  // child to 100 gives 20 + 100 + 5 = 125.
  EXPECT_EQ(boite.GetWidth(), 65);
  EXPECT_EQ(boite.GetHeight(), 87);
  e->SetWidth(100);
  EXPECT_EQ(boite.GetWidth(), 125);
}

TEST(Alignement, UnControleCacheNePrendPasDePlace) {
  TWinControl parent(nullptr);
  parent.SetBounds(0, 0, 200, 100);
  auto *haut = new TWinControl(&parent);
  haut->SetHeight(30);
  haut->SetAlign(alTop);
  haut->SetParent(&parent);
  auto *client = new TWinControl(&parent);
  client->SetAlign(alClient);
  client->SetParent(&parent);
  int redimensionnements = 0;
  // Attached once the first layout is done, so the count covers just the change caused by Hide.
  client->OnResize = [&](TComponent *) { ++redimensionnements; };
  EXPECT_EQ(client->GetBoundsRect(), Bounds(0, 30, 200, 70));
  haut->Hide();
  EXPECT_EQ(client->GetBoundsRect(), Bounds(0, 0, 200, 100));
  EXPECT_EQ(redimensionnements, 1);
  // The widgets follow: the client's widget lies under the parent's client area.
  EXPECT_EQ(client->GetWidget()->geometry(), QRect(0, 0, 200, 100));
}
// Scaled from different origins, a panel a few pixels from its parent's edge and the picture
// filling it round apart (47 at 5 gives 70, at 0 gives 71 at 144 DPI): a child that reached
// its parent's edge reaches it again, never a pixel past it; one short of it is left alone.
TEST(Alignement, UnEnfantQuiAtteignaitLeBordDeSonParentLAtteintApresLaMiseALEchelle) {
  // At 144 over 96, the panel's edges 5 and 52 become 7.5, rounded to 8, and 78, hence 70 wide,
  // while 0 to 47 gives 70.5, rounded to 71; the image must come down to 70. At 192 the factor is
  // 2 and nothing is rounded. A child of 46 becomes 69 and must not be stretched to 70.
  struct TCas {
    const char *nom;
    TRect enfant;  // in a 47 x 47 panel at (5, 5)
    int M, D;
    TRect attendu;
  } const cas[] = {
      {"remplit le panneau a 144", Bounds(0, 0, 47, 47), 144, 96, Bounds(0, 0, 70, 70)},
      {"remplit le panneau a 192", Bounds(0, 0, 47, 47), 192, 96, Bounds(0, 0, 94, 94)},
      {"touche le bord droit seulement", Bounds(0, 0, 47, 20), 144, 96, Bounds(0, 0, 70, 30)},
      {"un pixel avant le bord", Bounds(0, 0, 46, 46), 144, 96, Bounds(0, 0, 69, 69)},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    TWinControl fenetre(nullptr);
    fenetre.SetBounds(0, 0, 200, 200);
    auto *panneau = new TWinControl(&fenetre);
    panneau->SetBounds(5, 5, 47, 47);
    panneau->SetParent(&fenetre);
    auto *image = new TGraphicControl(&fenetre);
    image->SetBounds(c.enfant.Left, c.enfant.Top, c.enfant.Width(), c.enfant.Height());
    image->SetParent(panneau);
    fenetre.ChangeScale(c.M, c.D);
    EXPECT_EQ(image->GetBoundsRect(), c.attendu);
    EXPECT_LE(image->GetLeft() + image->GetWidth(), panneau->GetClientWidth());
    EXPECT_LE(image->GetTop() + image->GetHeight(), panneau->GetClientHeight());
  }
}

}  // namespace
