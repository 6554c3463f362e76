#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include "platform/vcl/controles/AidesControles.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/Fiches.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/saisie/Saisie.h"
#include "platform/vcl/standards/BarreOutils.h"
#include "platform/vcl/standards/Cadres.h"
#include "platform/vcl/standards/Onglets.h"
#include "tests/platform/vcl/controles/OutilsControles.h"
#include "tests/platform/vcl/standards/Outils.h"

namespace {
using standards::Capture;
using standards::Fenetre;
using standards::Pixel;
using standards::Rgb;

struct TClasseur {
  TPageControl *pc;
  std::vector<TTabSheet *> pages;
};

TClasseur Classeur(TWinControl *parent) {
  TClasseur c{new TPageControl(parent), {}};
  c.pc->SetBounds(0, 0, 200, 150);
  c.pc->SetParent(parent);
  for (const char *titre : {"Un", "Deux", "Trois"}) {
    auto *p = new TTabSheet(parent);
    p->SetCaption(QString::fromLatin1(titre));
    p->SetPageControl(c.pc);
    c.pages.push_back(p);
  }
  return c;
}

TEST(Onglets, UneSeulePageCouvreLaZoneEtLesOngletsLaChoisissent) {
  auto f = Fenetre();
  auto [pc, pages] = Classeur(f.get());
  std::vector<std::string> evenements;
  bool permis = true;
  pc->OnChanging = [&](TComponent *, bool &accord) {
    evenements.push_back("avant");
    accord = permis;
  };
  pc->OnChange = [&](TComponent *) { evenements.push_back("apres"); };
  EXPECT_EQ(pc->GetActivePage(), pages[0]);
  EXPECT_EQ(pc->GetPageCount(), 3);
  const int h = MesurerTexteEcran(*pc->GetFont(), QStringLiteral("0")).cy + 6;
  EXPECT_EQ(pc->GetDisplayRect(), Rect(2, h + 2, 198, 148));
  for (TTabSheet *p : pages) EXPECT_EQ(p->GetBoundsRect(), pc->GetDisplayRect());
  EXPECT_EQ(
      std::vector<bool>({pages[0]->GetVisible(), pages[1]->GetVisible(), pages[2]->GetVisible()}),
      std::vector<bool>({true, false, false}));
  // Tabs side by side, each as wide as its caption plus 12.
  const TRect t1 = pc->TabRect(1);
  EXPECT_EQ(t1.Left, pc->TabRect(0).Right);
  EXPECT_EQ(t1.Width(), MesurerTexteEcran(*pc->GetFont(), QStringLiteral("Deux")).cx + 12);

  permis = false;
  outils::Clic(pc, Point(t1.Left + 3, 5));
  EXPECT_EQ(pc->GetActivePage(), pages[0]);
  permis = true;
  outils::Clic(pc, Point(t1.Left + 3, 5));
  EXPECT_EQ(pc->GetActivePage(), pages[1]);
  EXPECT_TRUE(pages[1]->GetVisible());
  EXPECT_FALSE(pages[0]->GetVisible());
  EXPECT_EQ(evenements, (std::vector<std::string>{"avant", "avant", "apres"}));

  // Ctrl+Tab from a control of a page goes to the next page.
  auto *e = new TEdit(f.get());
  e->SetParent(pages[1]);
  e->SetFocus();
  outils::Touche(e, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(pc->GetActivePageIndex(), 2);
  // A hidden tab is skipped and its page cannot stay active.
  pages[0]->SetTabVisible(false);
  EXPECT_EQ(pc->GetTabCount(), 2);
  EXPECT_EQ(pc->IndexOfTabAt(pc->TabRect(0).Left + 1, 5), 0);
  EXPECT_EQ(pages[1]->GetTabIndex(), 0);
  pc->SelectNextPage(true);
  EXPECT_EQ(pc->GetActivePage(), pages[1]);
  // Freeing the active page gives the place to the next one.
  delete pages[1];
  EXPECT_EQ(pc->GetActivePage(), pages[2]);
  pc->SetTabHeight(30);
  EXPECT_EQ(pages[2]->GetTop(), 32);
}

// The bar's buttons as text: the caption, "(caché)" when hidden, "(inactif)" when disabled.
QStringList BoutonsBarre(TToolBar *barre) {
  QStringList r;
  for (int i = 0; i < barre->GetButtonCount(); ++i) {
    TToolButton *b = barre->GetButtons(i);
    r << b->GetCaption() + (b->GetVisible() ? "" : " (caché)") +
             (b->GetEnabled() ? "" : " (inactif)");
  }
  return r;
}

TMenuItem *ElementBarre(TMainMenu &menu, TMenuItem *parent, const QString &libelle) {
  auto *e = new TMenuItem(&menu);
  e->SetCaption(libelle);
  parent->Add(e);
  return e;
}

TEST(Onglets, LaBarreDOutilsSuitLeMenuPrincipalEtLaisseDessinerSesBoutons) {
  auto f = Fenetre(400, 200);
  auto *barre = new TToolBar(f.get());
  barre->SetParent(f.get());
  auto menu = std::make_unique<TMainMenu>(nullptr);
  TMenuItem *racine = menu->GetItems();
  TMenuItem *fichier = ElementBarre(*menu, racine, QStringLiteral("&Fichier"));
  TMenuItem *edition = ElementBarre(*menu, racine, QStringLiteral("&Edition"));
  TMenuItem *aide = ElementBarre(*menu, racine, QStringLiteral("&Aide"));
  TMenuItem *copier = ElementBarre(*menu, edition, QStringLiteral("&Copier"));
  QStringList clics;
  for (TMenuItem *e : {fichier, copier, aide})
    e->OnClick = [&clics](TComponent *s) {
      clics << StripHotkey(static_cast<TMenuItem *>(s)->GetCaption());
    };
  barre->SetMenu(menu.get());
  ASSERT_EQ(BoutonsBarre(barre), QStringList({"&Fichier", "&Edition", "&Aide"}));
  // A button is as wide as its caption as drawn, the "&" taking no room.
  auto largeur = [&](const char *t) {
    return std::max(barre->GetButtonWidth(),
                    MesurerTexteEcran(*barre->GetFont(), QString::fromUtf8(t)).cx + 16);
  };
  TToolButton *b1 = barre->GetButtons(1);
  EXPECT_EQ(b1->GetBoundsRect(), Bounds(largeur("Fichier"), 0, largeur("Edition"), 22));

  // A leaf is clicked; an item with sub-items drops them down below its button.
  outils::Clic(barre->GetButtons(0), Point(3, 3));
  QPoint coinMenu;
  QTimer::singleShot(0, [&] {
    QWidget *surgi = QApplication::activePopupWidget();
    if (!surgi) return;
    coinMenu = surgi->geometry().topLeft();
    QKeyEvent appui(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    QApplication::sendEvent(surgi, &appui);
  });
  outils::Clic(b1, Point(3, 3));
  EXPECT_EQ(clics, QStringList({"Fichier", "Copier"}));
  EXPECT_EQ(coinMenu, b1->ClientToScreen(Point(0, b1->GetHeight())).VersQt());

  // Each change of the menu shows on the bar at once; the buttons that stay are the same ones.
  struct TCas {
    const char *nom;
    std::function<void()> changer;
    QStringList attendu;
  };
  TMenuItem *outilsMenu = nullptr;
  const TCas cas[] = {
      {"renommé", [&] { fichier->SetCaption(QStringLiteral("F")); }, {"F", "&Edition", "&Aide"}},
      {"caché", [&] { aide->SetVisible(false); }, {"F", "&Edition", "&Aide (caché)"}},
      {"désactivé",
       [&] { edition->SetEnabled(false); },
       {"F", "&Edition (inactif)", "&Aide (caché)"}},
      {"sous-élément changé",
       [&] { copier->SetCaption(QStringLiteral("Coller")); },
       {"F", "&Edition (inactif)", "&Aide (caché)"}},
      {"ajouté",
       [&] {
         outilsMenu = new TMenuItem(menu.get());
         outilsMenu->SetCaption(QStringLiteral("&Outils"));
         racine->Insert(1, outilsMenu);
       },
       {"F", "&Outils", "&Edition (inactif)", "&Aide (caché)"}},
      {"retiré", [&] { delete fichier; }, {"&Outils", "&Edition (inactif)", "&Aide (caché)"}},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    c.changer();
    EXPECT_EQ(BoutonsBarre(barre), c.attendu);
  }
  EXPECT_EQ(barre->GetButtons(1), b1);
  EXPECT_EQ(b1->GetMenuItem(), edition);
  EXPECT_EQ(barre->GetButtons(0)->GetLeft(), 0);
  EXPECT_EQ(b1->GetLeft(), largeur("Outils"));

  // The owner draws the buttons with their state: hot under the pointer, selected pressed.
  TToolButton *b0 = barre->GetButtons(0);
  outilsMenu->OnClick = [&clics](TComponent *) { clics << "Outils"; };
  barre->OnCustomDrawButton = [&](TToolBar *b, TToolButton *bouton, TCustomDrawState etat,
                                  bool &parDefaut) {
    if (bouton != b0) return;
    b->GetCanvas()->GetBrush()->SetColor(etat.Contains(cdsSelected) ? clRed
                                         : etat.Contains(cdsHot)    ? clLime
                                                                    : clBlue);
    b->GetCanvas()->FillRect(bouton->GetBoundsRect());
    parDefaut = false;
  };
  auto couleur = [&]() {
    const TPoint p = b0->ClientToParent(Point(2, 2), f.get());
    return Pixel(Capture(*f), p.X, p.Y);
  };
  outils::Souris(barre, QEvent::MouseMove, Point(390, 5));
  EXPECT_EQ(couleur(), clBlue);
  outils::Souris(b0, QEvent::MouseMove, Point(3, 3));
  EXPECT_EQ(couleur(), clLime);
  outils::Souris(b0, QEvent::MouseButtonPress, Point(3, 3));
  EXPECT_EQ(couleur(), clRed);
  outils::Souris(b0, QEvent::MouseButtonRelease, Point(3, 3));
  EXPECT_EQ(couleur(), clLime);
  // A disabled item's button clicks nothing.
  outils::Clic(b1, Point(3, 3));
  EXPECT_EQ(clics, QStringList({"Fichier", "Copier", "Outils"}));

  // A freed menu takes its buttons with it; another one takes their place.
  menu.reset();
  EXPECT_EQ(barre->GetButtonCount(), 0);
  TMainMenu autre(nullptr);
  ElementBarre(autre, autre.GetItems(), QStringLiteral("&Vue"));
  barre->SetMenu(&autre);
  EXPECT_EQ(BoutonsBarre(barre), QStringList({"&Vue"}));
  barre->SetMenu(nullptr);
  EXPECT_EQ(barre->GetButtonCount(), 0);
  ElementBarre(autre, autre.GetItems(), QStringLiteral("&Plus"));
  EXPECT_EQ(barre->GetButtonCount(), 0);
}

// The menu key opens the first menu the bar mirrors with its first enabled item lit, so that
// Return runs that item: F10, or Alt pressed and released alone. Alt that went with another key
// opens nothing.
TEST(Onglets, LaToucheMenuAllumeLePremierElementEtEntreeLeChoisit) {
  TForm f(nullptr);
  f.SetBounds(20, 30, 400, 200);
  auto *barre = new TToolBar(&f);
  barre->SetParent(&f);
  TMainMenu menu(nullptr);
  TMenuItem *fichier = ElementBarre(menu, menu.GetItems(), QStringLiteral("&Fichier"));
  QStringList clics;
  for (const char *libelle : {"&Ouvrir", "-", "&Enregistrer", "&Fermer"}) {
    TMenuItem *e = ElementBarre(menu, fichier, QString::fromUtf8(libelle));
    e->OnClick = [&clics](TComponent *s) {
      clics << StripHotkey(static_cast<TMenuItem *>(s)->GetCaption());
    };
  }
  fichier->GetItems(0)->SetEnabled(false);
  barre->SetMenu(&menu);
  f.Show();
  const auto cle = [&](QEvent::Type AType, int ACle, Qt::KeyboardModifiers AMods) {
    QKeyEvent e(AType, ACle, AMods);
    QApplication::sendEvent(f.GetWidget(), &e);
  };
  struct TCas {
    const char *nom;
    std::function<void()> taper;
    QStringList attendu;
  };
  const TCas cas[] = {
      {"F10", [&] { outils::Touche(&f, Qt::Key_F10); }, {"allumé Enregistrer", "Enregistrer"}},
      {"Alt seul",
       [&] {
         cle(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
         cle(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
       },
       {"allumé Enregistrer", "Enregistrer"}},
      {"Alt avec une autre touche",
       [&] {
         cle(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
         cle(QEvent::KeyPress, Qt::Key_X, Qt::AltModifier);
         cle(QEvent::KeyRelease, Qt::Key_X, Qt::AltModifier);
         cle(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
       },
       {}},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    clics.clear();
    // Once the menu's loop turns (twice: after what the menu itself asked of its first turn),
    // the lit item is noted and Return typed; a menu left open is closed.
    QTimer::singleShot(0, [&clics] {
      QMetaObject::invokeMethod(
          qApp,
          [&clics] {
            auto *surgi = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!surgi) return;
            if (QAction *a = surgi->activeAction()) clics << "allumé " + StripHotkey(a->text());
            QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(surgi, &entree);
            if (surgi->isVisible()) surgi->close();
          },
          Qt::QueuedConnection);
    });
    c.taper();
    QCoreApplication::processEvents();
    EXPECT_EQ(clics, c.attendu);
  }
}

TEST(Onglets, LesBoutonsACocherGroupesEtLeRetourALaLigne) {
  auto f = Fenetre(400, 200);
  auto *barre = new TToolBar(f.get());
  barre->SetAlign(alNone);
  barre->SetParent(f.get());
  barre->SetAutoSize(true);
  std::vector<TToolButton *> boutons;
  for (int i = 0; i < 8; ++i) {
    auto *b = new TToolButton(f.get());
    b->SetStyle(i == 3 ? tbsSeparator : tbsCheck);
    b->SetGrouped(true);
    b->SetParent(barre);
    boutons.push_back(b);
  }
  boutons[0]->SetDown(true);
  outils::Clic(boutons[1], Point(2, 2));
  EXPECT_EQ(
      std::vector<bool>({boutons[0]->GetDown(), boutons[1]->GetDown(), boutons[4]->GetDown()}),
      std::vector<bool>({false, true, false}));
  boutons[4]->SetDown(true);  // past the separator: another group
  EXPECT_TRUE(boutons[1]->GetDown());
  // Seven buttons of 23 and a separator of 8 in 99 pixels: three and the separator on the
  // first row, the other four on the second.
  barre->SetWidth(99);
  EXPECT_EQ(boutons[3]->GetBoundsRect(), Bounds(69, 0, 8, 22));
  EXPECT_EQ(boutons[4]->GetBoundsRect(), Bounds(0, 22, 23, 22));
  EXPECT_EQ(boutons[7]->GetBoundsRect(), Bounds(69, 22, 23, 22));
  EXPECT_EQ(barre->GetHeight(), 2 * 22);
}

TEST(Onglets, LesCurseursDuProgrammeViennentDeSesRessources) {
  HCURSOR h = LoadCursor(nullptr, QStringLiteral("CurseurTest"));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(LoadCursor(nullptr, QStringLiteral("CurseurAbsent")), nullptr);
  Screen().SetCursors(25, h);
  EXPECT_EQ(Screen().GetCursors(25), h);
  EXPECT_EQ(Screen().GetCursors(26), nullptr);
  const QCursor c = CurseurQt(25);
  EXPECT_EQ(c.shape(), Qt::BitmapCursor);
  EXPECT_EQ(c.hotSpot(), QPoint(5, 7));
  EXPECT_EQ(c.pixmap().toImage().pixelColor(3, 3), QColor(Qt::red));
  EXPECT_EQ(CurseurQt(crHandPoint).shape(), Qt::PointingHandCursor);

  // A control showing cursor 25 takes it as the pointer moves over it.
  auto f = Fenetre();
  auto *zone = new TPanel(f.get());
  zone->SetParent(f.get());
  zone->SetCursor(25);
  outils::Souris(zone, QEvent::MouseMove, Point(5, 5));
  EXPECT_EQ(zone->GetWidget()->cursor().hotSpot(), QPoint(5, 7));
  Screen().SetCursors(25, nullptr);
}

TEST(Onglets, UnCurseurQuiNeSeLitPasLaisseLaFlecheParDefaut) {
  const HCURSOR bon = LoadCursor(nullptr, QStringLiteral("CurseurTest"));
  ASSERT_NE(bon, nullptr);
  for (const char *nom : {"CurseurAbsent", "CurseurTronque", "CurseurIllisible"}) {
    SCOPED_TRACE(nom);
    Screen().SetCursors(40, bon);
    const HCURSOR h = LoadCursor(nullptr, QString::fromLatin1(nom));
    EXPECT_EQ(h, nullptr);
    Screen().SetCursors(40, h);
    EXPECT_EQ(CurseurQt(40).shape(), Qt::ArrowCursor);
  }
}

// A deferred cursor is put in the table at once and read when first shown: the same picture and
// hot spot as one read at once, and the arrow when its resource cannot be read.
TEST(Onglets, UnCurseurDiffereSeLitQuandIlSeMontre) {
  struct Cas {
    const char *nom;
    bool handle;
    Qt::CursorShape forme;
  } cas[] = {
      {"CurseurTest", true, Qt::BitmapCursor},
      {"CurseurAbsent", false, Qt::ArrowCursor},
      {"CurseurTronque", true, Qt::ArrowCursor},
      {"CurseurIllisible", true, Qt::ArrowCursor},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    const HCURSOR h = LoadCursorDiffere(nullptr, QString::fromLatin1(c.nom));
    EXPECT_EQ(h != nullptr, c.handle);
    Screen().SetCursors(41, h);
    // Shown twice: the second time from what the first read.
    for (int fois = 0; fois < 2; ++fois) {
      const QCursor curseur = CurseurQt(41);
      EXPECT_EQ(curseur.shape(), c.forme);
      if (c.forme == Qt::BitmapCursor) {
        EXPECT_EQ(curseur.hotSpot(), QPoint(5, 7));
        EXPECT_EQ(curseur.pixmap().toImage().pixelColor(3, 3), QColor(Qt::red));
      }
    }
  }
  Screen().SetCursors(41, nullptr);
}
}  // namespace
