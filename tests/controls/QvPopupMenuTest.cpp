// The popup menu and the routines that go with it: the menu tree as an HTML table, the closed
// event once per popup (also when the popup raises), the menu-sized glyph bitmap, and the
// program's cursors put in the screen's table by the application's start-up.
#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>

#include "controls/outils/CurseursProgramme.h"
#include "controls/outils/QvPopupMenu.h"
#include "drawing/QvDPI.h"
#include "drawing/QvGlyvonCombinaisons.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace qv_popup_menu_test {
using QvPopupMenu = outils::TestFiches;

// Menus are built in memory with this helper, then either turned into an HTML string that is
// compared whole, or really shown and closed from inside their own loop. The helper gives an item
// an empty click handler unless told otherwise, and that matters: an item with neither handler nor
// children is rendered as a title. For a shown menu, the closing action has to be prepared before
// Popup is called, because Popup does not return until the menu is closed. The last tests leave
// menus aside and look at pixels of the glyph bitmap and of a cursor.
TMenuItem *AjouterElement(TMenuItem *AParent, const QString &ACaption, bool AClic = true) {
  auto *e = new TMenuItem(AParent);
  e->SetCaption(ACaption);
  if (AClic) e->OnClick = [](TComponent *) {};
  AParent->Add(e);
  return e;
}

TEST_F(QvPopupMenu, UnTitreCacheSeulDonneUneCelluleGrasCentreeRougeBordeeEnHaut) {
  TQvPopupMenu menu(nullptr);
  EXPECT_EQ(MenuPopupEnHtml(&menu), QString()) << "no item: no table";
  // No handler and no child makes it a title, hence bold and centred; being hidden makes it red.
  // As it is both first and last, it has the top border as well as the bottom one.
  AjouterElement(menu.GetItems(), QStringLiteral("Titre"), false)->SetVisible(false);
  EXPECT_EQ(
      MenuPopupEnHtml(&menu),
      QStringLiteral(
          R"(<table cellpadding="0"><tr><td style="padding-left: 0px;text-align: center; )"
          R"(font-weight: bold;color: red;border-top: 1px;"><div style="border-color: gray; )"
          R"(padding-left: 5px; padding-right: 5px;border-width: 0 1 1 1px;">Titre</div></td>)"
          R"(</tr></table>)"));
}

TEST_F(QvPopupMenu, LArbreDuMenuDonneUneLigneParElementEnProfondeur) {
  TQvPopupMenu menu(nullptr);
  TMenuItem *ouvrir = AjouterElement(menu.GetItems(), QStringLiteral("&Ouvrir"));
  ouvrir->SetShortCut(ShortCut('O', TShiftState{ssCtrl}));
  TMenuItem *groupe = AjouterElement(menu.GetItems(), QStringLiteral("Gro&upe"), false);
  // Disabled gives gray, hidden gives red, and the visible item below a hidden one is red too, so
  // the hidden state is inherited down the tree.
  AjouterElement(groupe, QStringLiteral("Un"))->SetEnabled(false);
  TMenuItem *cache = AjouterElement(groupe, QStringLiteral("Caché"), false);
  cache->SetVisible(false);
  AjouterElement(cache, QStringLiteral("Sous un caché"));
  AjouterElement(groupe, QStringLiteral("-"));
  AjouterElement(groupe, QStringLiteral("A && <b>"));
  AjouterElement(menu.GetItems(), QStringLiteral("Fin"));

  const QString boite = QStringLiteral(
      "border-color: gray; padding-left: 5px; padding-right: 5px;border-width: 0 1 %1 1px;");
  // The bottom border is 0 when a sibling follows directly, and 1 when the item has children or
  // ends its group. So Un is open, while Groupe and Fin are closed.
  const QString ouverte = boite.arg(0), fermee = boite.arg(1);
  auto ligne = [](const QString &ACellule, const QString &ABoite, const QString &ATexte,
                  const QString &ARaccourci = QString()) {
    // The three texts are replaced in a single arg call, so a percent sign inside one of them
    // would not be taken for a placeholder.
    QString l = QStringLiteral(R"(<tr><td style="%1"><div style="%2">%3</div></td>)")
                    .arg(ACellule, ABoite, ATexte);
    // The second cell exists just for items with a shortcut; the other rows have a single cell.
    if (!ARaccourci.isEmpty()) l += QStringLiteral("<td>%1</td>").arg(ARaccourci);
    return l + QStringLiteral("</tr>");
  };
  // Indentation is 20 pixels per level, so the item under Caché, two levels down, gets 40.
  // Accelerator marks vanish, a doubled ampersand becomes one and is then escaped, and a separator
  // becomes a row of dashes.
  const QString attendu = QStringLiteral(R"(<table cellpadding="0">)") +
                          ligne("padding-left: 0px;border-top: 1px;", ouverte, "Ouvrir",
                                ShortCutToText(ouvrir->GetShortCut())) +
                          ligne("padding-left: 0px;", fermee, "Groupe") +
                          ligne("padding-left: 20px;color: gray;", ouverte, "Un") +
                          ligne("padding-left: 20px;color: red;", fermee, "Caché") +
                          ligne("padding-left: 40px;color: red;", fermee, "Sous un caché") +
                          ligne("padding-left: 20px;", ouverte, "-----------------") +
                          ligne("padding-left: 20px;", fermee, "A &amp; &lt;b&gt;") +
                          ligne("padding-left: 0px;", fermee, "Fin") + QStringLiteral("</table>");
  EXPECT_EQ(MenuPopupEnHtml(&menu).toStdString(), attendu.toStdString());
}

// Closes the shown menu from its loop, by Escape or by choosing its first item.
void FermerMenuDepuisSaBoucle(TPopupMenu &AMenu, bool AChoisir) {
  // The action runs while the menu's loop is turning, when MenuAffiche gives the live QMenu. The
  // menu is captured by reference, so it has to outlive the popup.
  outils::PendantBoucle([&AMenu, AChoisir] {
    QMenu *qt = AMenu.MenuAffiche();
    ASSERT_NE(qt, nullptr);
    if (!AChoisir) {
      qt->close();
      return;
    }
    // Return triggers the active action, so the first item is made active before the key is sent.
    qt->setActiveAction(qt->actions().first());
    QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(qt, &entree);
  });
}

TEST_F(QvPopupMenu, PopupClosedUneFoisParAffichageMemeQuandLAffichageLeve) {
  TQvPopupMenu menu(nullptr);
  TMenuItem *element = AjouterElement(menu.GetItems(), QStringLiteral("Lever"));
  // Choosing the item raises from inside the popup, which is the path the second half of the test
  // takes.
  element->OnClick = [](TComponent *) { throw Exception(QStringLiteral("clic")); };
  QStringList journal;
  menu.OnInitBeforePopup = [&](TComponent *) { journal << QStringLiteral("avant"); };
  menu.OnPopup = [&](TComponent *) { journal << QStringLiteral("popup"); };
  menu.OnPopupClosed = [&](TComponent *AEnvoyeur) {
    EXPECT_EQ(AEnvoyeur, &menu);
    journal << QStringLiteral("fermé");
  };
  FermerMenuDepuisSaBoucle(menu, false);
  menu.Popup(100, 100);
  EXPECT_EQ(journal, (QStringList{"avant", "popup", "fermé"}));
  journal.clear();
  FermerMenuDepuisSaBoucle(menu, true);
  // The exception comes out of Popup itself, yet the journal still shows the closed event, once
  // and last.
  EXPECT_THROW(menu.Popup(100, 100), Exception);
  EXPECT_EQ(journal, (QStringList{"avant", "popup", "fermé"}));
}

TEST_F(QvPopupMenu, LeGlyvonDeMenuEstUnCarreOpaqueDeLaHauteurDeCase) {
  TypeInfoChar glyphe;
  glyphe.CreateBasic(0xF015, clBlack, efsNormal, rGrand);
  std::unique_ptr<TBitmap> bitmap = BitmapMenuGlyvon(glyphe);
  EXPECT_EQ(bitmap->GetWidth(), HauteurCaseMenu());
  EXPECT_EQ(bitmap->GetHeight(), HauteurCaseMenu());
  EXPECT_FALSE(bitmap->GetTransparent());
  // The corner pixel has the menu's ground colour, so the glyph is drawn on a filled square.
  // ColorToRGB turns a system colour into plain RGB, the form in which a pixel is read.
  EXPECT_EQ(bitmap->GetCanvas()->GetPixel(0, 0), ColorToRGB(CouleurMenu()));
}

TEST_F(QvPopupMenu, LeDemarrageRangeLesCurseursEtLe25EstLaMainQuiPointe) {
  app.Initialize();
  for (int i = 1; i <= NombreCurseursProgramme; ++i)
    EXPECT_NE(Screen().GetCursors(i), nullptr) << i;
  const QCursor main = CurseurQt(CurseurClic);
  // A cursor has a pixmap to examine just when its shape is a bitmap, so the test stops here
  // otherwise.
  ASSERT_EQ(main.shape(), Qt::BitmapCursor);
  const QImage image = main.pixmap().toImage();
  // The index finger: its tip is the hot spot, a narrow column above the wide palm.
  auto largeurOpaque = [&](int y) {
    int n = 0;
    for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 0;
    return n;
  };
  EXPECT_EQ(main.hotSpot(), QPoint(6, 0));
  EXPECT_GT(qAlpha(image.pixel(main.hotSpot())), 0);
  // Row 4 crosses the finger, at most 6 pixels wide, and row 16 crosses the palm, at least 14, so
  // a different or upside-down picture would fail.
  EXPECT_LE(largeurOpaque(4), 6);
  EXPECT_GE(largeurOpaque(16), 14);
}
}  // namespace qv_popup_menu_test
