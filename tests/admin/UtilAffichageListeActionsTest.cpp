// Menus built from action lists: the separator rules, category submenus shared and hidden, the
// count answered and the image indexes joined to the parent's images.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QStringList>

#include "admin/menus/UtilAffichageListeActions.h"
#include "platform/vcl/fiches/ImgList.h"

namespace {

// The items under AElement as text: captions, "-" for separators, "[...]" around sub-items, "~"
// before a hidden item, "#n" after an item of image n.
QString Arbre(const TMenuItem *AElement) {
  QStringList r;
  for (int i = 0; i < AElement->GetCount(); ++i) {
    const TMenuItem *e = AElement->GetItems(i);
    QString t = (e->GetVisible() ? QString() : QStringLiteral("~")) + e->GetCaption();
    if (e->GetImageIndex() >= 0) t += QStringLiteral("#%1").arg(e->GetImageIndex());
    if (e->GetCount()) t += u'[' + Arbre(e) + u']';
    r << t;
  }
  return r.join(u' ');
}

// An action list described as "caption/category/visible" entries.
struct TDescAction {
  const char *Titre;
  const char *Categorie;
  bool Visible = true;
  int Image = -1;
};

class ListeActions : public ::testing::Test {
 protected:
  TActionList *Liste(const std::vector<TDescAction> &AActions) {
    auto *l = new TActionList(&proprietaire);
    for (const TDescAction &a : AActions) {
      auto *action = new TAction(l);
      action->SetCaption(QString::fromUtf8(a.Titre));
      action->SetCategory(QString::fromUtf8(a.Categorie));
      action->SetVisible(a.Visible);
      action->SetImageIndex(a.Image);
      action->OnExecute = [](TComponent *) {};
      action->SetActionList(l);
    }
    return l;
  }
  TComponent proprietaire{nullptr};
  TPopupMenu *menu = new TPopupMenu(&proprietaire);
  TMenuItem *racine = menu->GetItems();
};

void Ajouter(TCustomImageList &AListe, TColor ACouleur) {
  TBitmap b;
  b.SetSize(16, 16);
  b.GetCanvas()->GetBrush()->SetColor(ACouleur);
  b.GetCanvas()->FillRect(TRect(0, 0, 16, 16));
  AListe.Add(b, nullptr);
}

}  // namespace

TEST_F(ListeActions, LesSeparateursEtLeNombreRendu) {
  TActionList *l = Liste({{"Un", ""}, {"Deux", ""}, {"Trois", ""}});
  // Nothing precedes the first build: no separator.
  EXPECT_EQ(TUtilAffichageListeActions::ConstruireMenu(l, racine, true), 3);
  EXPECT_EQ(Arbre(racine), QStringLiteral("Un Deux Trois"));
  // A second build on the same parent: one separator between the two groups.
  EXPECT_EQ(TUtilAffichageListeActions::ConstruireMenu(l, racine, true), 4);
  EXPECT_EQ(Arbre(racine), QStringLiteral("Un Deux Trois - Un Deux Trois"));
  // Built without separator, and after a separator already there: none more.
  EXPECT_EQ(TUtilAffichageListeActions::ConstruireMenu(Liste({{"Quatre", ""}}), racine, false), 1);
  auto *sep = new TMenuItem(menu);
  sep->SetCaption(QStringLiteral("-"));
  racine->Add(sep);
  EXPECT_EQ(TUtilAffichageListeActions::ConstruireMenu(Liste({{"Cinq", ""}}), racine, true), 1);
  EXPECT_EQ(Arbre(racine), QStringLiteral("Un Deux Trois - Un Deux Trois Quatre - Cinq"));
  // An empty list adds nothing.
  EXPECT_EQ(
      TUtilAffichageListeActions::ConstruireMenu(Liste(std::vector<TDescAction>{}), racine, true),
      0);
}

TEST_F(ListeActions, LesCategoriesFontDesSousMenus) {
  struct TCas {
    const char *Nom;
    std::vector<TDescAction> Actions;
    int Rendu;
    const char16_t *Arbre;
  };
  const TCas cas[] = {
      {"partagee",
       {{"Démarrer", "Services/Etat"}, {"Arrêter", "Services/Etat"}},
       1,
       u"Etat[Démarrer Arrêter]"},
      {"cachee",
       {{"Voir", ""}, {"Démarrer", "Services/Etat", false}, {"Arrêter", "Services/Etat", false}},
       2,
       u"Voir ~Etat[~Démarrer ~Arrêter]"},
      {"imbriquee", {{"Un", "G/Haut/Bas"}, {"Deux", "G/Haut"}}, 1, u"Haut[Bas[Un] Deux]"},
      // A category met again after other actions is the same submenu, counted once.
      {"reprise", {{"Un", "G/X"}, {"Deux", ""}, {"Trois", "G/X"}}, 2, u"X[Un Trois] Deux"},
      {"separateurs", {{"-", "G/X", true}, {"Un", "G/X", false}}, 1, u"~X[- ~Un]"},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    racine->Clear();
    TActionList *l = Liste(c.Actions);
    EXPECT_EQ(TUtilAffichageListeActions::ConstruireMenu(l, racine, true), c.Rendu);
    EXPECT_EQ(Arbre(racine).toStdString(), QString::fromUtf16(c.Arbre).toStdString());
    EXPECT_EQ(racine->GetCount(), c.Rendu);
  }
}

TEST_F(ListeActions, UneCategorieReapparaitQuandUnDeSesElementsRedevientVisible) {
  TActionList *l = Liste({{"Démarrer", "Services/Etat", false}});
  TUtilAffichageListeActions::ConstruireMenu(l, racine, false);
  TMenuItem *etat = racine->GetItems(0);
  ASSERT_FALSE(etat->GetVisible());
  static_cast<TCustomAction *>(l->GetActions(0))->SetVisible(true);
  auto *categorie = dynamic_cast<THackedAction *>(etat->GetAction());
  ASSERT_NE(categorie, nullptr);
  categorie->Update();
  EXPECT_TRUE(etat->GetVisible());
  // The submenu gone before the list: the category forgets it.
  racine->Clear();
  categorie->Update();
  EXPECT_EQ(categorie->GetMenu(), nullptr);
}

TEST_F(ListeActions, LesImagesSontCopieesOuAjouteesAvecLeurNouvelIndice) {
  TImageList imagesActions;
  Ajouter(imagesActions, clRed);
  Ajouter(imagesActions, clBlue);
  TActionList *l =
      Liste({{"Un", "", true, 1}, {"Deux", "G/Cat<0>", true, 0}, {"Trois", "G/Sans<x>"}});
  l->SetImages(&imagesActions);

  // A parent without images takes a copy of the list's: indexes unchanged.
  EXPECT_EQ(TUtilAffichageListeActions::ConstruireMenu(l, racine, false), 3);
  ASSERT_NE(racine->GetSubMenuImages(), nullptr);
  EXPECT_EQ(racine->GetSubMenuImages()->GetCount(), 2);
  EXPECT_EQ(Arbre(racine), QStringLiteral("Un#1 Cat#0[Deux#0] Sans[Trois]"));

  // A parent that has items and images gets the list's appended: indexes moved past its own.
  TMenuItem *autre = new TMenuItem(menu);
  racine->Add(autre);
  auto *existant = new TMenuItem(menu);
  existant->SetCaption(QStringLiteral("Existant"));
  autre->Add(existant);
  auto propres = std::make_unique<TImageList>();
  Ajouter(*propres, clGreen);
  Ajouter(*propres, clYellow);
  Ajouter(*propres, clBlack);
  TImageList *imagesAutre = propres.get();
  autre->AdopterSubMenuImages(std::move(propres));
  TUtilAffichageListeActions::ConstruireMenu(l, autre, false);
  ASSERT_EQ(autre->GetSubMenuImages(), imagesAutre);
  EXPECT_EQ(imagesAutre->GetCount(), 5);
  EXPECT_EQ(Arbre(autre), QStringLiteral("Existant Un#4 Cat#3[Deux#3] Sans[Trois]"));
  EXPECT_EQ(imagesAutre->Image(4).pixelColor(8, 8), imagesActions.Image(1).pixelColor(8, 8));

  // A parent without items drops the images it had before taking a copy of the list's.
  TMenuItem *vide = new TMenuItem(menu);
  racine->Add(vide);
  auto anciennes = std::make_unique<TImageList>();
  Ajouter(*anciennes, clGreen);
  vide->AdopterSubMenuImages(std::move(anciennes));
  TUtilAffichageListeActions::ConstruireMenu(l, vide, false);
  ASSERT_NE(vide->GetSubMenuImages(), nullptr);
  EXPECT_EQ(vide->GetSubMenuImages()->GetCount(), 2);
  EXPECT_EQ(Arbre(vide), QStringLiteral("Un#1 Cat#0[Deux#0] Sans[Trois]"));
}

TEST(InfoCategorie, LeTitreEtLImageDUnSegment) {
  struct TCas {
    const char *Segment;
    const char *Titre;
    int Image;
  };
  const TCas cas[] = {{"Outils<3>", "Outils", 3}, {"Outils<x>", "Outils", -1},
                      {"Outils", "Outils", -1},   {"<12>", "", 12},
                      {"Outils<", "Outils", -1},  {"Outils<4", "Outils", -1}};
  for (const TCas &c : cas) {
    const auto info = TUtilAffichageListeActions::InfoCategorie(QString::fromLatin1(c.Segment));
    EXPECT_EQ(info.FTitre, QString::fromLatin1(c.Titre)) << c.Segment;
    EXPECT_EQ(info.FIndiceImage, c.Image) << c.Segment;
  }
}
