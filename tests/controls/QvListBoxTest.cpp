// The self-closing drop-down list over a host field: its size and place (under the cell, or
// above it near the bottom of the work area), what keeps it open and what closes it (a press on
// the field, a scroll-bar drag, Enter, Escape, the application's deactivation), and a drawn
// combo box opening it through the real linker.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "controls/listes/QvListBox.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/standards/Cadres.h"
#include "platform/vcl/standards/FenetreConseil.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace qv_list_box_test {
// Binds a list linker to a panel that plays the host field on a shown form. The tests open the
// list through DropDown, send Qt events at screen positions, then read the list's bounds, its open
// state and counters raised by callbacks. The panel is a tab stop so that it can take the focus.
// The linker is declared last and so destroyed first, before the form that owns the panel, except
// in the test that destroys the form on purpose.
class QvListBox : public outils::TestFiches {
 protected:
  QvListBox() {
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(40, 40, 500, 300);
    hote_ = new TPanel(fiche_.get());
    hote_->SetParent(fiche_.get());
    hote_->SetBounds(0, 0, 480, 260);
    hote_->SetTabStop(true);
    fiche_->Show();
    liaison_.CreateControl(hote_);
  }
  TAutoCloseListBox &Liste() { return *liaison_.GetListBox(); }
  // Takes a screen position, so one point can be sent to the host or to the list, and derives the
  // local one from the widget. A release names the left button as the one that changed but holds
  // none. A move names and holds none, even in the middle of a drag.
  void Souris(QEvent::Type type, QWidget *w, const TPoint &ecran) {
    const QPoint global(ecran.X, ecran.Y);
    const QPoint local = w->mapFromGlobal(global);
    const Qt::MouseButton bouton = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons tenus =
        type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
    QMouseEvent e(type, QPointF(local), QPointF(local), QPointF(global), bouton, tenus,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  void Touche(Qt::Key touche) {
    // The keys go straight to the list's widget, whichever widget has the focus.
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent e(type, touche, Qt::NoModifier);
      QApplication::sendEvent(Liste().GetWidget(), &e);
    }
  }
  // Numbered from 0: Elements(3) gives "Élément 0" to "Élément 2". The caller owns the result and
  // hands DropDown the raw pointer, so it keeps the items in a local for the whole test.
  std::unique_ptr<TStringList> Elements(int n) {
    auto items = std::make_unique<TStringList>();
    for (int i = 0; i < n; ++i) items->Add(QStringLiteral("Élément %1").arg(i));
    return items;
  }
  std::unique_ptr<TForm> fiche_;
  TPanel *hote_ = nullptr;
  TAutoCloseListBoxAbstractLinker liaison_;
};

TEST_F(QvListBox, UneListeVideEstLargeDeCinqHauteursDeTexte) {
  TCanvas &c = *Liste().GetCanvas();
  // The list's font has to be on the canvas before measuring, otherwise TextHeight would answer
  // for another font and the expected width would be wrong.
  c.SetFont(*Liste().GetFont());
  const int hauteur0 = c.TextHeight(QStringLiteral("0"));
  TStringList vide;
  // The width asked is 0, so the list's own minimum decides. The cell height of 20 puts the top of
  // the list 21 pixels below the top of the cell.
  liaison_.DropDown(Point(10, 20), &vide, 0, 20, -1);
  ASSERT_TRUE(liaison_.DroppedDown());
  EXPECT_EQ(Liste().GetWidth(), 5 * hauteur0);
  EXPECT_EQ(Liste().GetHeight(), 4) << "the padding alone";
  const TPoint cellule = hote_->ClientToScreen(Point(10, 20));
  EXPECT_EQ(Liste().GetLeft(), cellule.X);
  EXPECT_EQ(Liste().GetTop(), cellule.Y + 20 + 1) << "just under the cell";
  EXPECT_TRUE(DetientClavierSurgissante(Liste()));
}

TEST_F(QvListBox, PresDuBasDeLaZoneDeTravailLaListeSOuvreVersLeHaut) {
  const TRect zone = Screen().MonitorFromWindow(hote_).WorkareaRect;
  // The form starts 120 pixels above the bottom of the work area. With the cell at 30 in the host
  // and 21 more pixels down to the list's top, at most 120 - 30 - 21 = 69 pixels remain below, too
  // few for eight items.
  fiche_->SetBounds(40, zone.Bottom - 120, 500, 110);
  auto items = Elements(8);
  liaison_.DropDown(Point(10, 30), items.get(), 100, 20, 0);
  const TPoint cellule = hote_->ClientToScreen(Point(10, 30));
  ASSERT_LT(zone.Bottom - (cellule.Y + 21), Liste().GetHeight()) << "no room below";
  EXPECT_EQ(Liste().GetTop() + Liste().GetHeight(), cellule.Y) << "its bottom on the cell's top";
  EXPECT_GE(Liste().GetTop(), zone.Top);
  EXPECT_EQ(Liste().GetWidth(), std::max(100, Liste().LargeurNecessaire()));
}

TEST_F(QvListBox, UneListeTropHauteResteDansLaZoneDeTravail) {
  const TRect zone = Screen().MonitorFromWindow(hote_).WorkareaRect;
  // Two thirds of the way down, there is more room above the cell than below it, so the upper side
  // is the one expected.
  fiche_->SetBounds(40, zone.Top + zone.Height() * 2 / 3, 500, 100);
  auto items = Elements(80);
  // The count is raised to the number of items so that the list asks for the height of all 80 rows
  // and has to be clipped.
  liaison_.SetDropDownCount(80);
  liaison_.DropDown(Point(10, 30), items.get(), 100, 20, 0);
  const TPoint cellule = hote_->ClientToScreen(Point(10, 30));
  // Taller than either side: clipped to the larger room, above the cell.
  EXPECT_EQ(Liste().GetTop(), zone.Top);
  EXPECT_EQ(Liste().GetTop() + Liste().GetHeight(), cellule.Y);
}

TEST_F(QvListBox, UnClicDansLeChampGardeLaListeEtRendLeFocusAuProprietaire) {
  auto items = Elements(3);
  int fermetures = 0;
  liaison_.SetOnHide([&](TComponent *) { ++fermetures; });
  liaison_.DropDown(Point(10, 20), items.get(), 100, 20, 0);
  // The field's rectangle in the host's client coordinates: the cell at (10, 20), 100 wide and 20
  // high, ends at (110, 40). The press at (50, 30) falls inside it and the later one at (300, 200)
  // outside.
  liaison_.SetComboRect(Rect(10, 20, 110, 40));
  ASSERT_TRUE(DetientClavierSurgissante(Liste()));
  Souris(QEvent::MouseButtonPress, hote_->GetWidget(), hote_->ClientToScreen(Point(50, 30)));
  Souris(QEvent::MouseButtonRelease, hote_->GetWidget(), hote_->ClientToScreen(Point(50, 30)));
  EXPECT_TRUE(liaison_.DroppedDown());
  EXPECT_EQ(fermetures, 0);
  EXPECT_TRUE(hote_->Focused());
  EXPECT_FALSE(DetientClavierSurgissante(Liste()));
  // A press outside the field closes it once the focus change is over.
  liaison_.DropDown(Point(10, 20), items.get(), 100, 20, 0);
  liaison_.SetComboRect(Rect(10, 20, 110, 40));
  Souris(QEvent::MouseButtonPress, hote_->GetWidget(), hote_->ClientToScreen(Point(300, 200)));
  Souris(QEvent::MouseButtonRelease, hote_->GetWidget(), hote_->ClientToScreen(Point(300, 200)));
  // The loop must turn because the closing is deferred. A single closure in total also shows that
  // the second DropDown, made while the list was still open, did not raise OnHide.
  EXPECT_TRUE(TournerJusqua([&] { return !liaison_.DroppedDown(); }));
  EXPECT_EQ(fermetures, 1);
}

TEST_F(QvListBox, RelacherApresAvoirTireLaBarreNAccepteRien) {
  auto items = Elements(20);
  int acceptations = 0;
  liaison_.SetOnCloseAccept([&](TComponent *) { ++acceptations; });
  liaison_.DropDown(Point(10, 20), items.get(), 100, 20, 0);
  TAutoCloseListBox &l = Liste();
  QWidget *w = l.GetWidget();
  // Three pixels past the client area, on the scroll bar that the 20 items call for.
  const TPoint barre = l.ClientToScreen(Point(l.GetClientWidth() + 3, 10));
  const TPoint element = l.ClientToScreen(Point(10, 10));
  Souris(QEvent::MouseButtonPress, w, barre);
  // The list remembers that the press began outside its client area, so the release over an item,
  // which would normally accept it, is ignored. The next press is inside and starts afresh.
  EXPECT_TRUE(l.GetClicHorsClient());
  Souris(QEvent::MouseMove, w, element);
  Souris(QEvent::MouseButtonRelease, w, element);
  EXPECT_TRUE(liaison_.DroppedDown());
  EXPECT_EQ(acceptations, 0);
  // A click on an item accepts it.
  Souris(QEvent::MouseButtonPress, w, element);
  Souris(QEvent::MouseButtonRelease, w, element);
  EXPECT_FALSE(liaison_.DroppedDown());
  EXPECT_EQ(acceptations, 1);
}

TEST_F(QvListBox, LaDesactivationDeLApplicationFermeLaListe) {
  auto items = Elements(3);
  int fermetures = 0;
  liaison_.SetOnHide([&](TComponent *) { ++fermetures; });
  liaison_.DropDown(Point(10, 20), items.get(), 100, 20, 0);
  // sendEvent delivers at once and does not take ownership, so one event on the stack serves for
  // both deliveries and the state can be read without turning the loop.
  QEvent desactivation(QEvent::ApplicationDeactivate);
  QApplication::sendEvent(qApp, &desactivation);
  EXPECT_FALSE(liaison_.DroppedDown());
  EXPECT_EQ(fermetures, 1);
  QApplication::sendEvent(qApp, &desactivation);
  EXPECT_EQ(fermetures, 1) << "a hidden list hears nothing";
}

TEST_F(QvListBox, LaListeSurvitASonProprietaire) {
  auto items = Elements(3);
  int fermetures = 0;
  liaison_.SetOnHide([&](TComponent *) { ++fermetures; });
  liaison_.DropDown(Point(10, 20), items.get(), 100, 20, 0);
  // The form takes the panel with it, so hote_ dangles from here on and the test touches just the
  // list and the linker. The list must have been detached from its parent, and Hide must still
  // work and report once.
  fiche_.reset();
  EXPECT_EQ(Liste().GetParentFenetre(), nullptr);
  liaison_.Hide();
  EXPECT_FALSE(liaison_.DroppedDown());
  EXPECT_EQ(fermetures, 1);
}

TEST_F(QvListBox, UnComboDessineChoisitParSaListe) {
  auto bitmap = std::make_unique<TBitmap>(300, 100);
  // The drawn combo paints on this bitmap's canvas. The bitmap is declared first so that it
  // outlives the combo's reference.
  ComPtr<TDrawCombobox> combo(
      Creer<TDrawCombobox>(nullptr, 25, false, nullptr, bitmap->GetCanvas()));
  combo->SetListeDeroulante(&liaison_);
  combo->GetItems()->Add(QStringLiteral("Un"));
  combo->GetItems()->Add(QStringLiteral("Deux"));
  combo->GetItems()->Add(QStringLiteral("Trois"));
  combo->SetItemIndex(0);
  combo->SetPosition(Point(10, 20));
  std::vector<int> changements;
  combo->OnChange = [&](TDrawControl *, int i) { changements.push_back(i); };

  // The point lies two pixels inside the combo placed at (10, 20). The press and the click are
  // called by hand, in the order a real click would give them.
  combo->MouseDown(mbLeft, {}, 12, 22);
  combo->Click({});
  ASSERT_TRUE(liaison_.DroppedDown());
  EXPECT_TRUE(combo->GetDroppedDown());
  const TPoint cellule = hote_->ClientToScreen(Point(10, 20));
  EXPECT_EQ(Liste().GetLeft(), cellule.X);
  EXPECT_EQ(Liste().GetTop(), cellule.Y + combo->GetHauteur() + 1);
  EXPECT_EQ(Liste().GetItemIndex(), 0);
  // Down moves the list from item 0 to item 1 and Return accepts it, hence one change with the
  // value 1 and the text "Deux".
  Touche(Qt::Key_Down);
  Touche(Qt::Key_Return);
  EXPECT_FALSE(liaison_.DroppedDown());
  EXPECT_FALSE(combo->GetDroppedDown());
  EXPECT_EQ(changements, std::vector<int>{1});
  EXPECT_EQ(combo->GetTexte(), QStringLiteral("Deux"));

  // Reopened on item 1, the list moves to item 2 and Escape drops that move: the combo stays on 1
  // and no second change is recorded.
  combo->MouseDown(mbLeft, {}, 12, 22);
  combo->Click({});
  Touche(Qt::Key_Down);
  Touche(Qt::Key_Escape);
  EXPECT_FALSE(liaison_.DroppedDown());
  EXPECT_EQ(changements, std::vector<int>{1}) << "Escape changes nothing";
  EXPECT_EQ(combo->GetItemIndex(), 1);

  EXPECT_TRUE(combo->GetChecked(1));
  // Three items make 0 to 2 the valid indexes. The nearest invalid one on each side must answer
  // false and an empty caption.
  for (int i : {-1, 3}) {
    EXPECT_FALSE(combo->GetChecked(i));
    EXPECT_TRUE(combo->GetCaption(i).isEmpty());
  }
  combo->SetItemIndex(7);
  EXPECT_TRUE(combo->GetTexte().isEmpty());
}
}  // namespace qv_list_box_test

namespace qv_list_box_test {
// The rows of the canvas holding grey-text ink strictly inside the frame.
std::pair<int, int> LignesEncre(TBitmap &b, const TRect &r) {
  // clGrayText is a system colour, so it is resolved to plain RGB before being compared with
  // pixels.
  const TColor gris = static_cast<TColor>(ColorToRGB(clGrayText));
  // Both stay at -1 when no grey pixel is found, which the tests read as no text drawn.
  int premiere = -1, derniere = -1;
  // Two pixels are left out along each side so that the grey dots of the frame do not count as
  // text.
  for (int y = r.Top + 2; y < r.Bottom - 2; ++y)
    for (int x = r.Left + 2; x < r.Right - 2; ++x)
      if (static_cast<TColor>(ColorToRGB(b.GetCanvas()->GetPixel(x, y))) == gris) {
        if (premiere < 0) premiere = y;
        derniere = y;
        // One grey pixel is enough for a row. The break leaves the inner loop alone, so derniere
        // goes on to the last inked row while premiere keeps the first.
        break;
      }
  return {premiere, derniere};
}

TEST_F(QvListBox, LeCadreDeConceptionPlaceSonTexteEtSeTaitSurUnConteneurPlein) {
  hote_->SetName(QStringLiteral("Panneau1"));
  const TRect r = hote_->GetClientRect();
  // Each call draws on a new white bitmap the size of the host's client area, so no ink from an
  // earlier case can be counted.
  auto dessiner = [&](uint8_t options, TVerticalAlignment v) {
    auto b = std::make_unique<TBitmap>(r.Width(), r.Height());
    b->GetCanvas()->GetBrush()->SetColor(clWhite);
    b->GetCanvas()->FillRect(Rect(0, 0, r.Width(), r.Height()));
    DessinerCadreConception(*b->GetCanvas(), hote_, options, v, taLeftJustify);
    return b;
  };
  auto haut = dessiner(1 | 2, taAlignTop);
  const auto [h1, h2] = LignesEncre(*haut, r);
  ASSERT_GE(h1, 0) << "the name and bounds are written";
  EXPECT_LT(h1, r.Top + 10);
  auto bas = dessiner(1 | 2, taAlignBottom);
  const auto [b1, b2] = LignesEncre(*bas, r);
  EXPECT_GT(b2, r.Bottom - 10);
  EXPECT_EQ(b2 - b1, h2 - h1) << "the same wrapped text, moved down";
  auto centre = dessiner(1, taVerticalCenter);
  const auto [c1, c2] = LignesEncre(*centre, r);
  // Blank rows above the ink against blank rows below it; Bottom is exclusive, hence the - 1. A
  // difference of up to 4 rows is accepted.
  EXPECT_LE(std::abs((c1 - r.Top) - (r.Bottom - 1 - c2)), 4);
  // A container with children gets the frame alone with option 4.
  auto *enfant = new TPanel(hote_);
  enfant->SetParent(hote_);
  auto vide = dessiner(1 | 2 | 4, taAlignTop);
  EXPECT_EQ(LignesEncre(*vide, r).first, -1);
  // The frame is dotted: grey and white alternate along its top edge.
  int gris = 0;
  for (int x = r.Left; x < r.Right; ++x)
    if (static_cast<TColor>(ColorToRGB(vide->GetCanvas()->GetPixel(x, r.Top))) ==
        static_cast<TColor>(ColorToRGB(clGrayText)))
      ++gris;
  // Dots fill about half of the edge: on a width of 480, around 240 grey pixels, which must lie
  // strictly between 120 and 360. A solid line would give 480 and a missing one 0.
  EXPECT_GT(gris, r.Width() / 4);
  EXPECT_LT(gris, r.Width() * 3 / 4);
}
}  // namespace qv_list_box_test
