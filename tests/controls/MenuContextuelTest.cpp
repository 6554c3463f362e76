// The context menu rebuilt from its model each time the real popup menu opens: the order by
// group, rank and caption without case, one separator between two groups, a sub-menu holder
// whose templates are all disabled showing its disabled image, a template hidden by a disabled
// parent, the copies of children and sub-menu images, the events and the notice to the main
// window.
#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

#include "controls/menus/MenuContextuel.h"
#include "controls/outils/QvPopupMenu.h"
#include "platform/vcl/fiches/ImgList.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace menu_contextuel_test {
using namespace Qt::StringLiterals;

// Counts the notices of the context menus.
class TFichePrincipale : public TForm {
 public:
  using TForm::TForm;
  // Public so that a test can read the count directly after each opening of the popup.
  int notices = 0;

 protected:
  // The message is counted and then still passed to the base form, so the main form behaves as any
  // other form would.
  void WndProc(TMessage &Message) override {
    if (Message.Msg == MsgAvantReconstructionMenuContextuel) ++notices;
    TForm::WndProc(Message);
  }
};

// Fixture holding the template items, the popup and the model under test. A test creates the model
// itself, because the templates must exist before they can be put in its list.
class MenuContextuel : public outils::TestFiches {
 protected:
  MenuContextuel() : sources_(nullptr), popup_(nullptr) {}
  // The body runs before the members are destroyed, so the model is freed while popup_ and the
  // templates in sources_ still exist. The check covers a test that failed before it created its
  // model.
  ~MenuContextuel() override {
    if (modele_) modele_->Free();
  }
  // Adds a template under AParent, which is both its owner and its parent in the menu. Its click
  // handler notes its caption in clics_, so a click on a rebuilt copy tells which template it came
  // from.
  TMenuItem *Modele(TMenuItem *AParent, const QString &ACaption, bool AActif = true,
                    int AImage = -1) {
    auto *e = new TMenuItem(AParent);
    e->SetCaption(ACaption);
    e->SetEnabled(AActif);
    e->SetImageIndex(AImage);
    e->OnClick = [this, ACaption](TComponent *) { clics_ << ACaption; };
    AParent->Add(e);
    return e;
  }
  // Opens the real popup menu and reads its Qt menu from its own loop: the texts of the
  // visible actions, "-" for a separator.
  QStringList Ouvrir() {
    QStringList vus;
    // The step is armed before Popup because it has to run while the menu is open. The failed
    // assertion would leave only the lambda, not Ouvrir, and closing the Qt menu is what lets the
    // opening end.
    outils::PendantBoucle([this, &vus] {
      QMenu *qt = popup_.MenuAffiche();
      ASSERT_NE(qt, nullptr);
      for (QAction *a : qt->actions())
        if (a->isVisible()) vus << (a->isSeparator() ? u"-"_s : a->text());
      qt->close();
    });
    popup_.Popup(100, 100);
    return vus;
  }

  TPopupMenu sources_;
  TQvPopupMenu popup_;
  TMenuContextuel *modele_ = nullptr;
  QStringList clics_;
};

TEST_F(MenuContextuel, LeMenuSeReconstruitTrieParGroupeRangEtLibelleSansCasse) {
  TFichePrincipale principale(nullptr);
  app.SetMainForm(&principale);
  TMenuItem *racine = sources_.GetItems();
  TMenuItem *zebre = Modele(racine, u"zèbre"_s);
  TMenuItem *abricot = Modele(racine, u"Abricot"_s);
  TMenuItem *banane = Modele(racine, u"banane"_s);
  TMenuItem *desactive = Modele(racine, u"Parent désactivé"_s, false);
  TMenuItem *sousDesactive = Modele(desactive, u"Sous un parent désactivé"_s);
  TMenuItem *gris1 = Modele(racine, u"Gris 1"_s, false, 1);
  TMenuItem *gris2 = Modele(racine, u"Gris 2"_s, false, 2);

  modele_ = Creer<TMenuContextuel>(&popup_);
  QStringList journal;
  modele_->OnAvantConstruction = [&](TMenuContextuel *m) {
    EXPECT_EQ(m, modele_);
    journal << u"avant"_s;
  };
  modele_->OnApresConstruction = [&](TComponent *c) {
    EXPECT_EQ(c, &popup_);
    journal << u"après"_s;
  };
  // After the template come the group and the rank. Group 1 holds three items of equal rank, so
  // their captions decide the order; in group 2 the holder has rank 0 and comes before the item of
  // rank 1.
  auto &liste = modele_->GetModele();
  liste.Add(std::make_unique<TMenuContextuelItem>(zebre, 1, 0));
  liste.Add(std::make_unique<TMenuContextuelItem>(sousDesactive, 2, 1));
  liste.Add(std::make_unique<TMenuContextuelItem>(banane, 1, 0));
  // The holder has no template, so it brings its own caption, its image 3 and its disabled image
  // 7. Add returns the item that the list now owns, which lets the test fill its sub-menu.
  auto *porteur =
      liste.Add(std::make_unique<TMenuContextuelItem>(nullptr, 2, 0, u"Porteur"_s, 3, 7));
  porteur->CreerListeSousMenus().Add(
      std::make_unique<TMenuContextuelItem>(gris2, 0, 0, QString(), -1, 8));
  porteur->FListeSousMenusAssocies->Add(std::make_unique<TMenuContextuelItem>(gris1, 0, 0));
  liste.Add(std::make_unique<TMenuContextuelItem>(abricot, 1, 0, QString(), 5, 6));

  EXPECT_EQ(Ouvrir(), (QStringList{u"Abricot"_s, u"banane"_s, u"zèbre"_s, u"-"_s, u"Porteur"_s}));
  EXPECT_EQ(journal, (QStringList{u"avant"_s, u"après"_s}));
  EXPECT_EQ(principale.notices, 1);

  TMenuItem *items = popup_.GetItems();
  // Three items of group 1, the separator, the holder and the item under the disabled parent make
  // six. That last one is built but invisible, which is why Ouvrir listed five texts.
  ASSERT_EQ(items->GetCount(), 6);
  EXPECT_EQ(items->GetItems(0)->GetImageIndex(), 5) << "enabled: its own image";
  EXPECT_TRUE(items->GetItems(3)->IsLine());
  TMenuItem *p = items->GetItems(4);
  EXPECT_EQ(p->GetImageIndex(), 7) << "no template enabled: the disabled image";
  EXPECT_TRUE(p->GetVisible());
  ASSERT_EQ(p->GetCount(), 2);
  // Gris 2 was added first, but with equal group and rank the caption puts Gris 1 ahead: sub-menus
  // are sorted like the top level.
  EXPECT_EQ(p->GetItems(0)->GetCaption(), u"Gris 1"_s);
  EXPECT_EQ(p->GetItems(1)->GetImageIndex(), 8) << "a disabled template: its disabled image";
  EXPECT_FALSE(items->GetItems(5)->GetVisible()) << "hidden under a disabled parent";
  EXPECT_TRUE(porteur->GetEnabled() && porteur->GetVisible()) << "a holder reads true";

  // A second opening rebuilds from scratch; a click reaches the template's handler.
  outils::PendantBoucle([this] {
    QMenu *qt = popup_.MenuAffiche();
    ASSERT_NE(qt, nullptr);
    qt->setActiveAction(qt->actions().first());
    QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(qt, &entree);
  });
  popup_.Popup(100, 100);
  EXPECT_EQ(popup_.GetItems()->GetCount(), 6);
  EXPECT_EQ(principale.notices, 2);
  EXPECT_EQ(clics_, QStringList{u"Abricot"_s});
  // The main form is a local of this test, so the application must drop it before it is destroyed.
  app.SetMainForm(nullptr);
}

TEST_F(MenuContextuel, LaCopieEmporteEnfantsEtImagesDeSousMenu) {
  TMenuItem *source = Modele(sources_.GetItems(), u"Source"_s, true, 4);
  source->SetTag(42);
  Modele(source, u"Enfant"_s);
  TImageList images;
  images.Add(TBitmap(), nullptr);
  TBitmap image;
  image.SetSize(16, 16);
  images.Add(image, nullptr);
  source->SetSubMenuImages(&images);

  modele_ = Creer<TMenuContextuel>(&popup_);
  // Made without an owner, so the test deletes the copy itself at the end.
  TMenuItem *copie = modele_->CreerMenuItem(nullptr);
  modele_->CopierMenuItem(source, copie);
  EXPECT_EQ(copie->GetCaption(), u"Source"_s);
  EXPECT_EQ(copie->GetTag(), 42);
  EXPECT_EQ(copie->GetImageIndex(), 4);
  ASSERT_EQ(copie->GetCount(), 1);
  EXPECT_EQ(copie->GetItems(0)->GetCaption(), u"Enfant"_s);
  ASSERT_NE(copie->GetSubMenuImages(), nullptr);
  EXPECT_NE(copie->GetSubMenuImages(), &images) << "a copy the item owns";
  EXPECT_EQ(copie->GetSubMenuImages()->GetCount(), images.GetCount());
  // The handler was set on the template child; the note in clics_ shows that the copied child
  // carries it too.
  copie->GetItems(0)->Click();
  EXPECT_EQ(clics_, QStringList{u"Enfant"_s});
  delete copie;
}

// The popup goes first here, the reverse of the fixture's order. The model must forget its
// pointer, and the final rebuild has no menu to fill: the test passes if that call returns without
// reaching the deleted popup.
TEST_F(MenuContextuel, LeModeleSurvitASonMenuSansLeToucher) {
  auto *popup = new TQvPopupMenu(nullptr);
  modele_ = Creer<TMenuContextuel>(popup);
  ASSERT_TRUE(popup->OnInitBeforePopup);
  delete popup;
  EXPECT_EQ(modele_->GetPopupMenu(), nullptr);
  modele_->Reconstruire();
}
}  // namespace menu_contextuel_test
