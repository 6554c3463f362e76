/*
 * Exercises popup menus, actions, the main menu's mirror, radio groups, shortcut texts and context
 * menus through the events a user would cause. A popup call returns only once its menu has closed,
 * so each test first hands PendantBoucle a callback that inspects the open menu and types the keys
 * that close it. Results are gathered in local variables or a journal of strings and compared
 * after the call returns.
 */
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include "platform/vcl/controles/StdCtrls.h"
#include "platform/vcl/fiches/ActnList.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace {
using outils::NouvelleFiche;
using outils::PendantBoucle;
using outils::TestFiches;

using Menus = TestFiches;

// The menu owns the item while AParent lists it, so a sub-menu's entries still have the menu
// itself as owner.
TMenuItem *Element(TMenu &AMenu, TMenuItem *AParent, const QString &ACaption) {
  auto *e = new TMenuItem(&AMenu);
  e->SetCaption(ACaption);
  AParent->Add(e);
  return e;
}

// Keys typed into the menu shown now.
void Taper(std::vector<std::pair<int, QString>> ATouches) {
  // The active popup is looked up once, so this must run while a menu is open, and every key goes
  // to that same menu even if an earlier key closed it.
  QWidget *menu = QApplication::activePopupWidget();
  ASSERT_NE(menu, nullptr);
  for (const auto &[cle, texte] : ATouches) {
    QKeyEvent appui(QEvent::KeyPress, cle, Qt::NoModifier, texte);
    QApplication::sendEvent(menu, &appui);
  }
}

TEST_F(Menus, UnElementDuMenuSurgissantSeChoisitAuClavier) {
  struct TCas {
    const char *nom;
    std::vector<std::pair<int, QString>> touches;
    QStringList attendu;
  };
  // Two downs reach the fourth item: the first selects "&Ouvrir", the second skips the separator
  // and the hidden item and lands on "&Fermer". Escape leaves only the "popup" entry.
  const TCas cas[] = {
      {"flèches",
       {{Qt::Key_Down, ""}, {Qt::Key_Down, ""}, {Qt::Key_Return, ""}},
       {"popup", "&Fermer"}},
      {"accélérateur", {{Qt::Key_O, "o"}}, {"popup", "&Ouvrir"}},
      {"échap", {{Qt::Key_Escape, ""}}, {"popup"}},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    TPopupMenu menu(nullptr);
    QStringList j;
    menu.OnPopup = [&](TComponent *) { j << "popup"; };
    for (const char *titre : {"&Ouvrir", "-", "Invisible", "&Fermer"}) {
      TMenuItem *e = Element(menu, menu.GetItems(), titre);
      e->OnClick = [&j](TComponent *s) { j << static_cast<TMenuItem *>(s)->GetCaption(); };
    }
    // The separator counts as an item, so index 2 is "Invisible".
    menu.GetItems()->GetItems(2)->SetVisible(false);
    bool affiche = false;
    PendantBoucle([&] {
      affiche = menu.EstAffiche();
      Taper(c.touches);
    });
    menu.Popup(50, 60);
    EXPECT_TRUE(affiche);
    EXPECT_FALSE(menu.EstAffiche());
    EXPECT_EQ(menu.GetPopupPoint(), TPoint(50, 60));
    EXPECT_EQ(j, c.attendu);
  }
}

TEST_F(Menus, UnElementSuitLaMiseAJourDeSonAction) {
  TActionList liste(nullptr);
  TAction action(nullptr);
  action.SetActionList(&liste);
  action.SetCaption("&Enregistrer");
  bool permis = false;
  int executions = 0;
  action.OnUpdate = [&](TComponent *) { action.SetEnabled(permis); };
  action.OnExecute = [&](TComponent *) { ++executions; };
  TPopupMenu menu(nullptr);
  TMenuItem *e = Element(menu, menu.GetItems(), "?");
  e->SetAction(&action);
  EXPECT_EQ(e->GetCaption(), "&Enregistrer");
  for (bool p : {false, true}) {
    SCOPED_TRACE(p ? "permis" : "interdit");
    permis = p;
    // Starts as the opposite of the expected value, so the check below fails if the callback never
    // runs.
    bool actif = !p;
    PendantBoucle([&] {
      auto *qm = qobject_cast<QMenu *>(QApplication::activePopupWidget());
      ASSERT_NE(qm, nullptr);
      actif = qm->actions().value(0)->isEnabled();
      // When the action is forbidden, E does nothing and Escape closes the menu; when it is
      // allowed, E runs the action and closes the menu, and Escape then has no effect.
      Taper({{Qt::Key_E, "e"}, {Qt::Key_Escape, ""}});
    });
    menu.Popup(10, 10);
    EXPECT_EQ(actif, p);
    EXPECT_EQ(e->GetEnabled(), p);
    // The count runs on across both passes: 0 after the forbidden one, 1 after the allowed one,
    // and 2 after the button's click at the end.
    EXPECT_EQ(executions, p ? 1 : 0);
  }

  // A button of a shown form follows it from the idle step.
  std::unique_ptr<TForm> f(NouvelleFiche(nullptr, "f"));
  auto *b = new TButton(f.get());
  b->SetParent(f.get());
  b->SetAction(&action);
  f->Show();
  EXPECT_EQ(b->GetCaption(), "&Enregistrer");
  permis = false;
  // The idle step calls OnUpdate, which copies permis into the action, and the button takes its
  // enabled state from there.
  PasInactif();
  EXPECT_FALSE(b->GetEnabled());
  permis = true;
  PasInactif();
  EXPECT_TRUE(b->GetEnabled());
  b->Click();
  EXPECT_EQ(executions, 2);
}

// A disabled item reads as disabled: its text in the system's grey, not in the menu's text colour
// (the menu's sheet gave every item that colour, and a disabled item looked like one that acts).
TEST_F(Menus, UnElementInactifSeLitInactif) {
  TPopupMenu menu(nullptr);
  Element(menu, menu.GetItems(), "Arrêter le service");
  TMenuItem *inactif = Element(menu, menu.GetItems(), "Lancer le service");
  inactif->SetEnabled(false);
  // The darkest pixel of each item: its text.
  int sombres[2] = {255, 255};
  QRgb texteInactif = 0;
  PendantBoucle([&] {
    auto *qm = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(qm, nullptr);
    const QImage image = qm->grab().toImage();
    for (int i = 0; i < 2; ++i) {
      const QRect r = qm->actionGeometry(qm->actions().value(i));
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
          const QRgb p = image.pixel(x, y);
          // A lower grey value is darker, so this keeps each item's minimum; the colour itself is
          // kept for the disabled item only.
          if (qGray(p) < sombres[i]) {
            sombres[i] = qGray(p);
            if (i == 1) texteInactif = p;
          }
        }
    }
    Taper({{Qt::Key_Escape, ""}});
  });
  menu.Popup(10, 10);
  // The disabled text must be lighter than the active one by more than 40 grey levels; with black
  // active text at 0, its darkest pixel has to be above 40.
  EXPECT_GT(sombres[1] - sombres[0], 40) << sombres[0] << " " << sombres[1];
  const QColor gris = CouleurQt(clGrayText);
  EXPECT_LE(std::abs(qGray(texteInactif) - qGray(gris.rgb())), 24)
      << QColor(texteInactif).name().toStdString() << " " << gris.name().toStdString();
}

TEST_F(Menus, LeMenuPrincipalMiroirApprendChaqueChangement) {
  std::unique_ptr<TForm> f(NouvelleFiche(nullptr, "f"));
  TMainMenu menu(f.get());
  f->SetMenu(&menu);
  QStringList j;
  const int jeton = menu.AbonnerChangements([&](TComponent *, TMenuItem *s, bool reconstruire) {
    j << QString("%1 %2").arg(s ? StripHotkey(s->GetCaption()) : "menu",
                              reconstruire ? "reconstruit" : "modifié");
  });
  TMenuItem *fichier = Element(menu, menu.GetItems(), "&Fichier");
  TMenuItem *quitter = Element(menu, fichier, "&Quitter");
  fichier->SetCaption("F&ichiers");
  quitter->SetEnabled(false);
  fichier->Delete(0);
  // Delete(0) took the item out of its parent without freeing it, so it is freed here, and that
  // adds no journal entry.
  delete quitter;
  menu.DesabonnerChangements(jeton);
  fichier->SetCaption("Rien");
  // A structural change names the parent whose list changed: the first entry begins with a space
  // because the root item has no caption. A changed property names the item itself, already with
  // its new caption. "Rien" is absent since the subscription had ended.
  EXPECT_EQ(j, QStringList({" reconstruit", "Fichier reconstruit", "Fichiers modifié",
                            "Quitter modifié", "Fichiers reconstruit"}));

  // The mirror's button: a leaf is clicked; a sub-menu pops up below the button.
  int clics = 0;
  TMenuItem *aide = Element(menu, menu.GetItems(), "&Aide");
  aide->OnClick = [&](TComponent *) { ++clics; };
  CliquerElementMiroir(aide, TRect(0, 0, 40, 20));
  EXPECT_EQ(clics, 1);
  TMenuItem *apropos = Element(menu, aide, "À &propos");
  apropos->OnClick = [&](TComponent *) { clics += 10; };
  PendantBoucle([&] { Taper({{Qt::Key_P, "p"}}); });
  CliquerElementMiroir(aide, TRect(0, 0, 40, 20));
  // Adding a child turned aide into a sub-menu, so its own OnClick no longer counts: 1 from before
  // plus 10 from the child gives 11.
  EXPECT_EQ(clics, 11);
  // Disabled, it drops nothing down (a menu shown would be closed, and told, from its loop).
  aide->SetEnabled(false);
  bool deroule = false;
  QTimer fermeture;
  fermeture.setSingleShot(true);
  QObject::connect(&fermeture, &QTimer::timeout, [&] {
    deroule = true;
    Taper({{Qt::Key_Escape, ""}});
  });
  // A timer is used because no loop should run: it can fire only if a menu opens, and it then
  // closes that menu so the test cannot hang.
  fermeture.start(0);
  CliquerElementMiroir(aide, TRect(0, 0, 40, 20));
  EXPECT_FALSE(deroule);
  EXPECT_EQ(clics, 11);
}

TEST_F(Menus, LesElementsRadioDUnGroupeSExcluent) {
  TPopupMenu menu(nullptr);
  std::vector<TMenuItem *> e;
  for (int i = 0; i < 3; ++i) {
    e.push_back(Element(menu, menu.GetItems(), QString("R%1").arg(i)));
    e.back()->SetRadioItem(true);
    e.back()->SetGroupIndex(i < 2 ? 1 : 2);
  }
  e[0]->SetChecked(true);
  e[2]->SetChecked(true);
  // Checked last, it clears e[0], which shares group 1, and leaves e[2] in group 2 alone.
  e[1]->SetChecked(true);
  EXPECT_FALSE(e[0]->GetChecked());
  EXPECT_TRUE(e[1]->GetChecked());
  EXPECT_TRUE(e[2]->GetChecked()) << "another group";
}

TEST_F(Menus, LesRaccourcisSEcriventEtSeRelisent) {
  // Each pair is tested both ways, so the French key names must be read back as well as written;
  // VK_F1 + 4 is F5.
  const std::pair<TShortCut, const char *> cas[] = {
      {ShortCut('S', TShiftState{ssCtrl}), "Ctrl+S"},
      {ShortCut(VK_DELETE, TShiftState()), "Suppr"},
      {ShortCut(VK_F1 + 4, TShiftState{ssShift}), "Maj+F5"},
      {ShortCut('1', TShiftState{ssCtrl, ssAlt}), "Ctrl+Alt+1"},
  };
  for (const auto &[raccourci, texte] : cas) {
    EXPECT_EQ(ShortCutToText(raccourci), QString::fromUtf8(texte));
    EXPECT_EQ(TextToShortCut(QString::fromUtf8(texte)), raccourci) << texte;
  }
  // One unknown key name voids the whole shortcut, even though the modifier is valid.
  EXPECT_EQ(TextToShortCut("Ctrl+Inconnue"), scNone);
}

TEST_F(Menus, LeMenuContextuelSuitOnContextPopup) {
  std::unique_ptr<TForm> f(NouvelleFiche(nullptr, "f"));
  auto *c = new TButton(f.get());
  c->SetParent(f.get());
  c->SetBounds(10, 10, 80, 25);
  TPopupMenu menu(nullptr);
  Element(menu, menu.GetItems(), "&Copier");
  c->SetPopupMenu(&menu);
  f->Show();
  bool garder = true;
  QStringList j;
  c->OnContextPopup = [&](TComponent *, TPoint p, bool &traite) {
    j << QString("contexte %1,%2").arg(p.X).arg(p.Y);
    traite = garder;
  };
  menu.OnPopup = [&](TComponent *) { j << "popup"; };
  // No loop callback is prepared for this click, because the handler marks it as handled and no
  // menu may open.
  outils::Clic(c, TPoint(4, 6), Qt::RightButton);
  garder = false;
  PendantBoucle([&] { Taper({{Qt::Key_Escape, ""}}); });
  outils::Clic(c, TPoint(4, 6), Qt::RightButton);
  EXPECT_EQ(j, QStringList({"contexte 4,6", "contexte 4,6", "popup"}));
  EXPECT_EQ(menu.GetPopupComponent(), c);
  // The handler gets the point in the control's coordinates, while the menu keeps it in screen
  // coordinates.
  EXPECT_EQ(menu.GetPopupPoint(), c->ClientToScreen(TPoint(4, 6)));
}
}  // namespace
