/*
 * Drives a list box and a combo box with simulated mouse, wheel and key input, then compares their
 * indices, texts, rectangles, events and painted pixels with expected values. Each test creates
 * its own window and fills a control through a small helper or in place, with the window as both
 * owner and parent. Handlers append to local counters or vectors, so the order and number of
 * notifications can be checked as well as the final state. Click positions are computed from the
 * measured item height, since row height depends on the font. Colours are read from a captured
 * image after converting client points to the window's coordinates.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/controles/AidesControles.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/controles/StdCtrls.h"
#include "platform/vcl/saisie/Saisie.h"
#include "platform/vcl/standards/ListeDeroulante.h"
#include "platform/vcl/standards/Listes.h"
#include "tests/platform/vcl/controles/OutilsControles.h"
#include "tests/platform/vcl/standards/Outils.h"

namespace {
using standards::Capture;
using standards::Fenetre;
using standards::Pixel;

// Items are named from "element 0" to "element n-1", so insertion order is also alphabetical for
// the small counts used here. The fixed 120 by 100 size matters: the tests derive the client width
// and the need to scroll from it.
TListBox *Liste(TWinControl *parent, int n) {
  auto *l = new TListBox(parent);
  l->SetBounds(10, 10, 120, 100);
  l->SetParent(parent);
  for (int i = 0; i < n; ++i) l->GetItems()->Add(QStringLiteral("element %1").arg(i));
  return l;
}

TEST(Listes, LaListeChoisitALaSourisEtAuClavierEtDefileAvecSaBarre) {
  auto f = Fenetre();
  TListBox *l = Liste(f.get(), 20);
  int clics = 0;
  l->OnClick = [&](TComponent *) { ++clics; };
  const int h = MesurerTexteEcran(*l->GetFont(), QStringLiteral("0")).cy;
  EXPECT_EQ(l->GetItemHeight(), h);
  // Twenty lines do not fit: the bar takes its width from the client area.
  EXPECT_EQ(l->GetClientWidth(), 120 - 4 - GetSystemMetrics(SM_CXVSCROLL));
  // Item rectangles are in client coordinates and follow the scroll position. With the top index
  // still 0, item 2 starts two rows down.
  EXPECT_EQ(l->ItemRect(2), Rect(0, 2 * h, l->GetClientWidth(), 3 * h));
  outils::Clic(l, Point(5, 2 * h + 1));
  EXPECT_EQ(l->GetItemIndex(), 2);
  EXPECT_TRUE(l->Focused());
  outils::Clic(l, Point(5, 2 * h + 1));
  EXPECT_EQ(clics, 1);  // the same item again is no new choice
  outils::Touche(l, Qt::Key_Down);
  EXPECT_EQ(l->GetItemIndex(), 3);
  outils::Touche(l, Qt::Key_End);
  EXPECT_EQ(l->GetItemIndex(), 19);
  // One notification each for the click on 2, Down to 3 and End to 19: a choice made by key raises
  // OnClick too.
  EXPECT_EQ(clics, 3);
  // The last item scrolled into view.
  EXPECT_GT(l->GetTopIndex(), 0);
  EXPECT_EQ(l->ItemRect(19).Bottom, l->GetClientHeight());
  outils::Touche(l, Qt::Key_Home);
  EXPECT_EQ(l->GetTopIndex(), 0);
  // -120 is one wheel notch towards the user, and one notch moves the list three items, from top
  // index 0 to 3.
  outils::Molette(l, Point(5, 5), -120);
  EXPECT_EQ(l->GetTopIndex(), 3);
  EXPECT_EQ(l->ItemAtPos(Point(5, 0), true), 3);
  EXPECT_EQ(l->ItemAtPos(Point(5, 1000), true), -1);
  // With false as second argument, a point below the last item gives the item count, 20, where
  // true gives -1. A caller must not use that result as an index without checking it.
  EXPECT_EQ(l->ItemAtPos(Point(5, 1000), false), 20);
}

TEST(Listes, LeProprietaireDessineEtMesureSesElements) {
  auto f = Fenetre();
  TListBox *l = Liste(f.get(), 3);
  l->SetStyle(lbOwnerDrawVariable);
  // Heights are 10, 20 and 30, so the items span 0 to 10, 10 to 30 and 30 to 60.
  l->OnMeasureItem = [](TWinControl *, int i, int &hauteur) { hauteur = 10 * (i + 1); };
  struct TDessin {
    int index;
    TRect rect;
    bool choisi;
  };
  std::vector<TDessin> dessins;
  l->OnDrawItem = [&](TWinControl *, int i, const TRect &r, TOwnerDrawState etat) {
    dessins.push_back({i, r, etat.Contains(odSelected)});
    l->GetCanvas()->GetBrush()->SetColor(etat.Contains(odSelected) ? clRed : clLime);
    l->GetCanvas()->FillRect(r);
  };
  // The variable style was already set when the measuring handler was attached. Leaving that style
  // and coming back is what makes the list ask for the heights.
  l->SetStyle(lbOwnerDrawFixed);
  l->SetStyle(lbOwnerDrawVariable);  // measured again
  l->SetItemIndex(1);
  EXPECT_EQ(l->ItemRect(1), Rect(0, 10, l->GetClientWidth(), 30));
  EXPECT_EQ(l->ItemRect(2), Rect(0, 30, l->GetClientWidth(), 60));
  const QImage image = Capture(*f);
  // One capture must draw each item exactly once. The assertion is fatal because the next lines
  // index the vector up to 2.
  ASSERT_EQ(dessins.size(), 3u);
  EXPECT_EQ(dessins[1].rect, l->ItemRect(1));
  EXPECT_EQ(std::vector<bool>({dessins[0].choisi, dessins[1].choisi, dessins[2].choisi}),
            std::vector<bool>({false, true, false}));
  const TPoint o = l->ClientToParent(Point(0, 0));
  // The four samples fall inside item 0 (y 5), item 1 (15), item 2 (55) and the empty area past 60
  // (65).
  EXPECT_EQ(Pixel(image, o.X + 5, o.Y + 5), clLime);
  EXPECT_EQ(Pixel(image, o.X + 5, o.Y + 15), clRed);
  EXPECT_EQ(Pixel(image, o.X + 5, o.Y + 55), clLime);
  EXPECT_EQ(Pixel(image, o.X + 5, o.Y + 65), clWhite);  // below the items: the list's colour
}

TEST(Listes, LaMultiSelectionEtenduePuisLaSelectionSuitSesElements) {
  auto f = Fenetre();
  TListBox *l = Liste(f.get(), 5);
  l->SetMultiSelect(true);
  const int h = l->GetItemHeight();
  outils::Clic(l, Point(5, h + 1));
  // The plain click on item 1 set the anchor; Shift extends the selection from there to item 3, so
  // 1, 2 and 3 are selected.
  outils::Souris(l, QEvent::MouseButtonPress, Point(5, 3 * h + 1), Qt::LeftButton,
                 Qt::ShiftModifier);
  outils::Souris(l, QEvent::MouseButtonRelease, Point(5, 3 * h + 1), Qt::LeftButton,
                 Qt::ShiftModifier);
  auto choisis = [&]() {
    std::vector<bool> v;
    for (int i = 0; i < l->GetCount(); ++i) v.push_back(l->GetSelected(i));
    return v;
  };
  // The extra parentheses keep the commas inside the braces from being read as separate macro
  // arguments.
  EXPECT_EQ(choisis(), (std::vector<bool>{false, true, true, true, false}));
  // Ctrl toggles the item under the pointer alone: 2 goes off while 1 and 3 stay selected.
  outils::Souris(l, QEvent::MouseButtonPress, Point(5, 2 * h + 1), Qt::LeftButton,
                 Qt::ControlModifier);
  outils::Souris(l, QEvent::MouseButtonRelease, Point(5, 2 * h + 1), Qt::LeftButton,
                 Qt::ControlModifier);
  EXPECT_EQ(choisis(), (std::vector<bool>{false, true, false, true, false}));
  EXPECT_EQ(l->GetSelCount(), 2);
  // Selection belongs to the items, not to positions: inserting at 0 moves the selected 1 and 3 to
  // 2 and 4. Deleting 2 then removes one selected item and brings the other from 4 to 3.
  l->GetItems()->Insert(0, QStringLiteral("nouveau"));
  EXPECT_EQ(choisis(), (std::vector<bool>{false, false, true, false, true, false}));
  l->GetItems()->Delete(2);
  EXPECT_EQ(choisis(), (std::vector<bool>{false, false, false, true, false}));
  l->SetSorted(true);
  // Add places the text by order once the list is sorted: "a premier" comes before "element 0" and
  // lands at index 0 instead of the end.
  l->GetItems()->Add(QStringLiteral("a premier"));
  EXPECT_EQ(l->GetItems()->Get(0), QStringLiteral("a premier"));
}

// The drop-down list style gives a combo without free typing. The 60 pixel width is deliberately
// narrower than the 150 pixel dropped width one test asks for, so the two cannot be confused.
TComboBox *Combo(TWinControl *parent, const QStringList &elements) {
  auto *c = new TComboBox(parent);
  c->SetStyle(csDropDownList);
  c->SetBounds(10, 10, 60, 21);
  c->SetParent(parent);
  c->GetItems()->AddStrings(elements);
  return c;
}

TEST(Listes, LaListeDeroulanteSOuvreSousLaBoiteEtLeChoixPrevientDansLOrdre) {
  auto f = Fenetre();
  TComboBox *c =
      Combo(f.get(), {QStringLiteral("un"), QStringLiteral("deux"), QStringLiteral("trois")});
  std::vector<std::string> evenements;
  c->OnDropDown = [&](TComponent *) { evenements.push_back("ouverture"); };
  c->OnCloseUp = [&](TComponent *) { evenements.push_back("fermeture"); };
  c->OnClick = [&](TComponent *) { evenements.push_back("clic"); };
  c->OnChange = [&](TComponent *) { evenements.push_back("changement"); };
  c->SetDroppedWidth(150);
  outils::Clic(c, Point(10, 10));
  ASSERT_TRUE(c->GetDroppedDown());
  TCustomListBox *liste = c->GetListe();
  const TPoint sous = c->ClientToScreen(Point(0, c->GetHeight()));
  EXPECT_EQ(liste->GetWidget()->geometry().topLeft(), QPoint(sous.X, sous.Y));
  EXPECT_EQ(liste->GetWidth(), 150);
  EXPECT_EQ(liste->GetHeight(), 3 * c->GetItemHeight() + 4);
  EXPECT_TRUE(c->Focused());  // the list never takes the focus
  // One pixel into the second row chooses item 1, "deux". The list closes before the choice is
  // announced, so a handler of OnClick or OnChange finds it already closed.
  outils::Clic(liste, Point(5, c->GetItemHeight() + 1));
  EXPECT_FALSE(c->GetDroppedDown());
  EXPECT_EQ(c->GetItemIndex(), 1);
  EXPECT_EQ(c->GetText(), QStringLiteral("deux"));
  EXPECT_EQ(evenements, (std::vector<std::string>{"ouverture", "fermeture", "clic", "changement"}));

  // OnSelect takes OnChange's place for a choice; the keys choose too.
  evenements.clear();
  c->OnSelect = [&](TComponent *) { evenements.push_back("selection"); };
  outils::Touche(c, Qt::Key_Down);
  EXPECT_EQ(c->GetItemIndex(), 2);
  // A typed letter chooses the item starting with it: "u" goes from "trois" to "un".
  outils::Touche(c, Qt::Key_U, Qt::NoModifier, QStringLiteral("u"));
  EXPECT_EQ(c->GetItemIndex(), 0);
  EXPECT_EQ(evenements, (std::vector<std::string>{"clic", "selection", "clic", "selection"}));
  // F4 opens, the arrows move in the list, Escape closes without choosing, Enter chooses.
  evenements.clear();
  outils::Touche(c, Qt::Key_F4);
  outils::Touche(c, Qt::Key_Down);
  outils::Touche(c, Qt::Key_Escape);
  EXPECT_EQ(c->GetItemIndex(), 0);
  // Reopening starts from the box's own choice, 0, not from the row 1 abandoned with Escape;
  // otherwise Down would reach 2 and Return would choose that.
  outils::Touche(c, Qt::Key_F4);
  outils::Touche(c, Qt::Key_Down);
  outils::Touche(c, Qt::Key_Return);
  EXPECT_EQ(c->GetItemIndex(), 1);
  // By program: nothing fires; a text chooses its item.
  evenements.clear();
  c->SetText(QStringLiteral("trois"));
  EXPECT_EQ(c->GetItemIndex(), 2);
  c->SetItemIndex(-1);
  EXPECT_EQ(c->GetText(), QString());
  EXPECT_TRUE(evenements.empty());
}

// Whatever happens elsewhere while the list is down, it closes, the highlighted row is discarded
// and the press goes no further. The cases share one combo, which works because none of them
// changes its choice from 0.
TEST(Listes, UnAppuiHorsDeLaListeDerouleeLaFermeSansChoisirEtSePerd) {
  auto f = Fenetre();
  TComboBox *c =
      Combo(f.get(), {QStringLiteral("un"), QStringLiteral("deux"), QStringLiteral("trois")});
  c->SetItemIndex(0);
  auto *bouton = new TButton(f.get());
  bouton->SetBounds(150, 100, 75, 25);
  bouton->SetParent(f.get());
  int clicsBouton = 0;
  bouton->OnClick = [&](TComponent *) { ++clicsBouton; };
  auto autre = outils::NouvelleFenetre(100, 50);
  std::vector<std::string> evenements;
  c->OnDropDown = [&](TComponent *) { evenements.push_back("ouverture"); };
  c->OnCloseUp = [&](TComponent *) { evenements.push_back("fermeture"); };
  c->OnChange = [&](TComponent *) { evenements.push_back("changement"); };
  c->SetFocus();
  struct TCas {
    const char *nom;
    // std::function gives a single type to lambdas with different captures, so the cases can sit
    // in one array.
    std::function<void()> ailleurs;
  };
  const TCas cas[] = {
      {"fond de la fenêtre", [&] { outils::Clic(f.get(), Point(250, 150)); }},
      {"bouton", [&] { outils::Clic(bouton, Point(5, 5)); }},
      {"double clic dans une autre fenêtre", [&] { outils::DoubleClic(autre.get(), Point(5, 5)); }},
      {"application désactivée",
       [] {
         QEvent e(QEvent::ApplicationDeactivate);
         QApplication::sendEvent(qApp, &e);
       }},
  };
  for (const TCas &cas1 : cas) {
    SCOPED_TRACE(cas1.nom);
    evenements.clear();
    c->SetDroppedDown(true);
    // Moves the highlight to 1 while the box keeps 0. Without this gap between the two, closing
    // with a choice would look the same as closing without one.
    outils::Touche(c, Qt::Key_Down);
    ASSERT_EQ(c->GetListe()->GetItemIndex(), 1);
    cas1.ailleurs();
    EXPECT_FALSE(c->GetDroppedDown());
    EXPECT_EQ(c->GetItemIndex(), 0);
    EXPECT_EQ(evenements, (std::vector<std::string>{"ouverture", "fermeture"}));
    // Holds for the button's case as well: the press that closes the list does not also click what
    // lies under it.
    EXPECT_EQ(clicsBouton, 0);
  }
  // Closed, the list no longer watches: the button takes the next click.
  outils::Clic(bouton, Point(5, 5));
  EXPECT_EQ(clicsBouton, 1);
}

TEST(Listes, PresDuBasDeLEcranLaListeSOuvreAuDessus) {
  const TRect zone = Screen().GetWorkAreaRect();
  auto f = std::make_unique<TWinControl>(nullptr);
  // The combo sits 10 pixels down and is 21 high, so its bottom is at Bottom - 40 + 10 + 21,
  // leaving at most 9 pixels of work area: too little for two rows.
  f->SetBounds(zone.Left + 20, zone.Bottom - 40, 200, 35);
  f->Show();
  TComboBox *c = Combo(f.get(), {QStringLiteral("un"), QStringLiteral("deux")});
  c->SetDroppedDown(true);
  const TPoint haut = c->ClientToScreen(Point(0, 0));
  EXPECT_EQ(c->GetListe()->GetTop() + c->GetListe()->GetHeight(), haut.Y);
}

// An editable combo delegates its text to an inner edit, and the two stay in step both ways:
// typing changes the combo's text, and choosing an item fills the edit. An owner-drawn style has
// no such edit, and the handler paints the box itself.
TEST(Listes, LaPartieEditionEtLeDessinDuProprietaireDansLaBoite) {
  auto f = Fenetre();
  auto *c = new TComboBox(f.get());
  c->SetParent(f.get());
  c->GetItems()->AddStrings({QStringLiteral("alpha"), QStringLiteral("beta")});
  ASSERT_NE(c->GetEditPart(), nullptr);
  int changements = 0;
  c->OnChange = [&](TComponent *) { ++changements; };
  c->GetEditPart()->SetFocus();
  outils::Touche(c->GetEditPart(), Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  EXPECT_EQ(c->GetText(), QStringLiteral("x"));
  EXPECT_EQ(changements, 1);
  c->SetItemIndex(1);
  EXPECT_EQ(c->GetEditPart()->GetText(), QStringLiteral("beta"));

  c->SetStyle(csOwnerDrawFixed);
  EXPECT_EQ(c->GetEditPart(), nullptr);
  std::vector<bool> boite;
  c->OnDrawItem = [&](TWinControl *, int i, const TRect &r, TOwnerDrawState etat) {
    boite.push_back(etat.Contains(odComboBoxEdit));
    // The same handler serves the box and the dropped list, which have separate canvases;
    // odComboBoxEdit tells which one is being painted.
    TCanvas *canvas = etat.Contains(odComboBoxEdit) ? c->GetCanvas() : c->GetListe()->GetCanvas();
    canvas->GetBrush()->SetColor(i == 1 ? clRed : clBlue);
    canvas->FillRect(r);
  };
  const QImage image = Capture(*f);
  ASSERT_FALSE(boite.empty());
  EXPECT_TRUE(boite.back());
  const TRect zone = Rect(3, 3, 10, 10);
  const TPoint o = c->ClientToParent(Point(zone.Left + 2, zone.Top + 2));
  // Red is used for item 1 alone, so this also shows that the choice made before the style change
  // was kept.
  EXPECT_EQ(Pixel(image, o.X, o.Y), clRed);
}
}  // namespace
