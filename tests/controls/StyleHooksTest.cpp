// The program's style hooks under the dark style: an edit keeps its font's colour for its text
// while the units' hooks are registered and takes the style's once their finalizers ran; a check
// box over a coloured panel shows the panel behind its caption, painted as the panel keeps it or
// not, and the panel keeps no image for it; the table serves the nearest
// registered class.
#include <gtest/gtest.h>

#include <memory>

#include <QImage>
#include <QWidget>

#include "controls/boutons/QvRadioCheck.h"
#include "controls/listes/QvListBox.h"
#include "controls/saisies/QvComCtrls.h"
#include "controls/skin/ImplGestionSkin.h"
#include "drawing/QvDPI.h"
#include "platform/vcl/fiches/StyleHooks.h"
#include "platform/vcl/fiches/Styles.h"
#include "platform/vcl/standards/Cadres.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace style_hooks_test {
using namespace Qt::StringLiterals;

class StyleHooks : public outils::TestFiches {
 protected:
  StyleHooks() {
    if (!TStyleManager::TrySetStyle(NomStyleSombre))
      TStyleManager::SetStyle(TStyleManager::LoadFromResource(u"THEME_QVSOMBRE"_s));
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(40, 40, 400, 200);
  }
  ~StyleHooks() override {
    fiche_.reset();
    FinaliserQvComCtrls();
    FinaliserQvRadioCheck();
    TStyleManager::SetStyle(u"Windows"_s);
  }
  // How many pixels of the image come within a small distance of the colour.
  static int Pixels(const QImage &image, TColor couleur, QRect zone = QRect()) {
    const QColor cible = CouleurQt(couleur);
    if (zone.isNull()) zone = image.rect();
    int n = 0;
    for (int y = zone.top(); y <= zone.bottom(); ++y)
      for (int x = zone.left(); x <= zone.right(); ++x) {
        const QColor p(image.pixel(x, y));
        if (std::abs(p.red() - cible.red()) + std::abs(p.green() - cible.green()) +
                std::abs(p.blue() - cible.blue()) <
            60)
          ++n;
      }
    return n;
  }
  std::unique_ptr<TForm> fiche_;
};

TEST_F(StyleHooks, UnChampAPoliceRougeEcritEnRougeTantQueSonCrochetEstEnregistre) {
  DemarrerQvComCtrls();
  auto *e = new TQvEdit(fiche_.get());
  e->SetParent(fiche_.get());
  e->SetBounds(10, 10, 150, 20);
  // The style is asked for the font too: only the hook keeps the font's colour.
  e->SetStyleElements(StylesTous);
  e->GetFont()->SetColor(clRed);
  e->SetText(u"MMMMMMMM"_s);
  fiche_->Show();
  EXPECT_EQ(NomStyleHook(e), u"TQvEditStyleHook"_s);
  EXPECT_GT(Pixels(e->GetEditeurNatif()->grab().toImage(), clRed), 10);

  FinaliserQvComCtrls();
  EXPECT_FALSE(StyleHookEnregistre(u"TQvEdit"_s, u"TQvEditStyleHook"_s));
  EXPECT_FALSE(StyleHookEnregistre(u"TQvNumericEdit"_s, u"TQvEditStyleHook"_s));
  EXPECT_EQ(NomStyleHook(e), u"TEditStyleHook"_s) << "the platform's hook of its ancestor";
  e->GetFont()->SetColor(clRed);
  e->Perform(CM_FONTCHANGED);
  EXPECT_EQ(Pixels(e->GetEditeurNatif()->grab().toImage(), clRed), 0) << "the style's text colour";
}

TEST_F(StyleHooks, UneCaseSurUnPanneauColoreMontreLePanneauDerriereSonLibelle) {
  DemarrerQvRadioCheck();
  auto *panneau = new TPanel(fiche_.get());
  panneau->SetParent(fiche_.get());
  panneau->SetBounds(10, 10, 300, 100);
  panneau->SetParentBackground(false);
  const TColor couleurPanneau = RGB(0x20, 0x90, 0x40);
  panneau->SetColor(couleurPanneau);
  auto *c = new TQvCheckBox(fiche_.get());
  c->SetAutoSize(false);
  c->SetParent(panneau);
  c->SetBounds(10, 10, 200, 20);
  c->SetColor(clWhite);
  c->SetCaption(u"Case"_s);
  fiche_->Show();
  // Right of the short caption: only the background.
  const QRect fond(150, 2, 40, 14);
  EXPECT_EQ(NomStyleHook(c), u"THtmlCheckBoxStyleHook"_s);
  QImage image = c->GetWidget()->grab().toImage();
  EXPECT_EQ(Pixels(image, couleurPanneau, fond), fond.width() * fond.height());

  FinaliserQvRadioCheck();
  EXPECT_FALSE(StyleHookEnregistre(u"TQvCustomCheckBox"_s, u"THtmlCheckBoxStyleHook"_s));
  EXPECT_FALSE(StyleHookEnregistre(u"TQvRadioButton"_s, u"THtmlRadioStyleHook"_s));
  c->Invalidate();
  image = c->GetWidget()->grab().toImage();
  EXPECT_EQ(Pixels(image, clWhite, fond), fond.width() * fond.height())
      << "without its hook the box paints its own colour";
}

// The panel behind the box is its own picture (frame and edge outside its client area, caption,
// a bevel among its graphic children), whether it paints straight to the screen or keeps an image
// of its picture; a panel that paints to the screen does not start keeping one for the box.
TEST_F(StyleHooks, LeFondDUneCaseEstLImageDuPanneauQuIlGardeOuNonLaSienne) {
  DemarrerQvRadioCheck();
  QImage images[2];
  for (const bool conservee : {false, true}) {
    SCOPED_TRACE(conservee);
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(40, 40, 400, 200);
    auto *panneau = new TPanel(fiche_.get());
    panneau->SetParent(fiche_.get());
    panneau->SetBounds(10, 10, 300, 100);
    panneau->SetParentBackground(false);
    panneau->SetColor(RGB(0x20, 0x90, 0x40));
    panneau->SetBorderStyle(bsSingle);
    panneau->SetBevelKind(bkFlat);
    panneau->SetCaption(u"Panneau du fond"_s);
    auto *biseau = new TBevel(panneau);
    biseau->SetParent(panneau);
    biseau->SetShape(bsFrame);
    biseau->SetBounds(200, 30, 60, 30);
    auto *c = new TQvCheckBox(panneau);
    c->SetAutoSize(false);
    c->SetParent(panneau);
    c->SetBounds(20, 38, 260, 20);
    c->SetCaption(u"Case"_s);
    if (conservee) (void)panneau->CopieSurface();
    fiche_->Show();
    images[conservee] = c->GetWidget()->grab().toImage();
    EXPECT_EQ(panneau->GetSurfaceConservee(), conservee);
    // The caption and the bevel show through on the right of the box's own caption.
    const QRect droite(60, 0, 200, 20);
    EXPECT_GT(Pixels(images[conservee], RGB(0x20, 0x90, 0x40), droite), 2000);
    EXPECT_LT(Pixels(images[conservee], RGB(0x20, 0x90, 0x40), droite), 200 * 20);
  }
  EXPECT_EQ(images[0], images[1]);
}

TEST_F(StyleHooks, LaClasseLaPlusProcheEstServieQuelQueSoitLOrdreDesEnregistrements) {
  auto *mot = new TQvEditPassword(fiche_.get());
  auto *edit = new TQvEdit(fiche_.get());
  const TClasseStyleHook a = ClasseStyleHook<TEditStyleHook>("TCrochetA");
  const TClasseStyleHook b = ClasseStyleHook<TEditStyleHook>("TCrochetB");
  TStyleManager::RegisterStyleHook(ClasseControleStyle<TQvEditPassword>("TQvEditPassword"), a);
  TStyleManager::RegisterStyleHook(ClasseControleStyle<TQvEdit>("TQvEdit"), b);
  EXPECT_EQ(NomStyleHook(mot), u"TCrochetA"_s);
  EXPECT_EQ(NomStyleHook(edit), u"TCrochetB"_s);
  TStyleManager::UnRegisterStyleHook(ClasseControleStyle<TQvEditPassword>("TQvEditPassword"), a);
  EXPECT_EQ(NomStyleHook(mot), u"TCrochetB"_s);
  TStyleManager::UnRegisterStyleHook(ClasseControleStyle<TQvEdit>("TQvEdit"), b);
  // By names only: recorded, serving nothing.
  TStyleManager::RegisterStyleHook(u"#32768"_s, u"TSystemStyleHook"_s);
  EXPECT_TRUE(StyleHookEnregistre(u"#32768"_s, u"TSystemStyleHook"_s));
  TStyleManager::UnRegisterStyleHook(u"#32768"_s, u"TSystemStyleHook"_s);
  EXPECT_FALSE(StyleHookEnregistre(u"#32768"_s, u"TSystemStyleHook"_s));
  EXPECT_EQ(NomStyleHook(edit), u"TEditStyleHook"_s);
}

// Classes shaped as the ancestry walk meets them: one base, several bases, a private one, a
// virtual one.
struct TBase {
  virtual ~TBase() = default;
};
struct TFille : TBase {};
struct TPetiteFille : TFille {};
struct TAutre {
  virtual ~TAutre() = default;
};
struct TDouble : TAutre, TPetiteFille {};
struct TCachee : private TBase, TAutre {};
struct TVirtuelle : virtual TFille {};

TEST(ClassesStyleHooks, UneClasseEstAncetreDeSesDescendantsPublicsSeulement) {
  struct TCas {
    const std::type_info &ancetre, &descendant;
    bool attendu;
  };
  const TCas cas[] = {
      {typeid(TBase), typeid(TBase), true},
      {typeid(TBase), typeid(TFille), true},
      {typeid(TBase), typeid(TPetiteFille), true},
      {typeid(TFille), typeid(TBase), false},
      {typeid(TBase), typeid(TDouble), true},
      {typeid(TAutre), typeid(TDouble), true},
      {typeid(TFille), typeid(TAutre), false},
      {typeid(TBase), typeid(TCachee), false},
      {typeid(TAutre), typeid(TCachee), true},
      {typeid(TBase), typeid(TVirtuelle), true},
      {typeid(TCustomEdit), typeid(TQvEditPassword), true},
      {typeid(TQvEditPassword), typeid(TCustomEdit), false},
      {typeid(TQvEdit), typeid(TQvListBox), false},
  };
  for (const TCas &c : cas)
    EXPECT_EQ(EstClasseAncetreDe(c.ancetre, c.descendant), c.attendu)
        << c.ancetre.name() << " / " << c.descendant.name();
}

TEST_F(StyleHooks, LaListeDuProgrammeEstServieParLeCrochetDesListes) {
  auto *liste = new TQvListBox(fiche_.get());
  InscrireStyleListBox();
  EXPECT_EQ(NomStyleHook(liste), u"TListBoxStyleHook"_s);
}

}  // namespace style_hooks_test
