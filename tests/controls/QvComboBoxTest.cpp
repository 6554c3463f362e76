// The program's combo box: the grey default text while nothing is chosen, the drop-down as wide
// as the widest item and measured again only after the items changed, the truncated choice as
// hint, the closed box's draw event, the fixed height, the wheel ignored, and the choice by text.
#include <gtest/gtest.h>

#include <memory>

#include <QImage>
#include <QWidget>

#include "controls/saisies/QvComCtrls.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace qv_combo_box_test {
using namespace Qt::StringLiterals;

// Drives one combo box through its properties, its items and simulated input, then checks what it
// answers, what it paints and how often it calls its handlers. The constructor puts a fresh box on
// a form it leaves hidden, so a test that needs focus, a drop-down or a realistic display calls
// Show itself. The box is created with the form as owner, so combo_ must not be used once fiche_
// is gone.
class QvComboBox : public outils::TestFiches {
 protected:
  QvComboBox() {
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(40, 40, 400, 200);
    combo_ = new TQvComboBox(fiche_.get());
    combo_->SetParent(fiche_.get());
    combo_->SetBounds(10, 10, 150, 20);
  }
  // Counts pixels whose red, green and blue differences from the disabled text colour add up to
  // less than 40, which lets in anti-aliased edges: 10 + 10 + 10 counts, 15 + 15 + 15 does not.
  // The last 20 columns are left out.
  int Gris() const {
    const QImage image = combo_->GetWidget()->grab().toImage();
    const QColor cible = CouleurQt(CouleurTexte(false));
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width() - 20; ++x) {
        const QColor p(image.pixel(x, y));
        if (std::abs(p.red() - cible.red()) + std::abs(p.green() - cible.green()) +
                std::abs(p.blue() - cible.blue()) <
            40)
          ++n;
      }
    return n;
  }
  std::unique_ptr<TForm> fiche_;
  TQvComboBox *combo_ = nullptr;
};

TEST_F(QvComboBox, LeTexteParDefautGrisDisparaitAuChoixEtRevientSansChoix) {
  combo_->GetItems()->Add(u"Un"_s);
  combo_->SetDefaultText(u"Choisir une valeur"_s);
  fiche_->Show();
  EXPECT_TRUE(combo_->TexteParDefautVisible());
  EXPECT_GT(Gris(), 10);
  combo_->SetItemIndex(0);
  // Zero is strict: even the blended edges of the chosen text must stay clear of the grey.
  EXPECT_EQ(Gris(), 0);
  combo_->SetItemIndex(-1);
  EXPECT_GT(Gris(), 10);
}

TEST_F(QvComboBox, LaListeSElargitAuPlusLargeElementUneFoisParChangement) {
  combo_->SetWidth(60);
  combo_->GetItems()->Add(u"court"_s);
  combo_->GetItems()->Add(u"large"_s);
  int mesures = 0;
  // Fixed widths replace real text measuring and the widest item is not the first, so stopping at
  // index 0 would fail. The counter shows when a measure takes place.
  combo_->OnCalcItemWidth = [&mesures](TWinControl *, TCanvas *, int AIndex) {
    ++mesures;
    return AIndex == 1 ? 200 : 20;
  };
  fiche_->Show();
  // True means a measure is still due: the flag is true before the first drop, false after it and
  // true again once an item is added.
  EXPECT_TRUE(combo_->GetLargeurListeAJour());
  combo_->SetDroppedDown(true);
  // With a 17 pixel scroll bar this gives 200 + 17 + 10 = 227, far beyond the box's own 60.
  const int attendue = 200 + GetSystemMetricsForDpi(SM_CXVSCROLL, 96) + 10;
  EXPECT_EQ(combo_->GetDroppedWidth(), attendue);
  combo_->SetDroppedDown(false);
  EXPECT_FALSE(combo_->GetLargeurListeAJour());
  const int avant = mesures;
  combo_->SetDroppedDown(true);
  combo_->SetDroppedDown(false);
  EXPECT_EQ(mesures, avant) << "no change of the items, no measure";
  combo_->GetItems()->Add(u"encore"_s);
  EXPECT_TRUE(combo_->GetLargeurListeAJour());
}

TEST_F(QvComboBox, UnChoixTronqueDevientLaBulle) {
  combo_->SetWidth(60);
  combo_->GetItems()->Add(u"Un choix bien trop long pour la boîte"_s);
  combo_->GetItems()->Add(u"A"_s);
  combo_->SetItemIndex(0);
  TRect rectBoite;
  combo_->OnClosedBoxDrawItem = [&rectBoite](TWinControl *, TCanvas *, int, int, int,
                                             const TRect &r, TOwnerDrawState) { rectBoite = r; };
  fiche_->Show();
  // Grabbing forces a paint, which calls the handler above and fills rectBoite.
  combo_->GetWidget()->grab();
  EXPECT_EQ(rectBoite, combo_->GetRectDernierElement());
  struct Cas {
    int choix;
    QString aide, bulle;
  };
  // Cut text comes alone or before the help text on its own line; "A" fits, so the help text stays
  // unchanged.
  for (const Cas &c : {Cas{0, u""_s, u"Un choix bien trop long pour la boîte"_s},
                       Cas{0, u"Aide"_s, u"Un choix bien trop long pour la boîte\r\nAide"_s},
                       Cas{1, u"Aide"_s, u"Aide"_s}}) {
    combo_->SetItemIndex(c.choix);
    combo_->GetWidget()->grab();
    THintInfo info;
    info.HintStr = c.aide;
    // The handler edits info in place through the pointer, so the answer is read from the same
    // structure.
    combo_->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.HintStr, c.bulle);
  }
}

TEST_F(QvComboBox, LaHauteurResteCelleDuSkin) {
  combo_->SetHeight(40);
  EXPECT_EQ(combo_->GetHeight(), 20);
}

TEST_F(QvComboBox, LaMoletteEstIgnoreeSurDemande) {
  combo_->GetItems()->Add(u"Un"_s);
  combo_->GetItems()->Add(u"Deux"_s);
  combo_->SetItemIndex(0);
  fiche_->Show();
  combo_->SetFocus();
  combo_->SetIgnorerMolette(true);
  // One notch down. The same notch moves the choice below, which proves that the flag stopped it
  // here.
  outils::Molette(combo_, TPoint(5, 5), -120);
  EXPECT_EQ(combo_->GetItemIndex(), 0);
  combo_->SetIgnorerMolette(false);
  outils::Molette(combo_, TPoint(5, 5), -120);
  EXPECT_EQ(combo_->GetItemIndex(), 1);
}

TEST_F(QvComboBox, SelectionnerDansComboBoxChoisitLeTexteOuLaisseLeChoix) {
  combo_->GetItems()->Add(u"Un"_s);
  combo_->GetItems()->Add(u"Deux"_s);
  EXPECT_EQ(SelectionnerDansComboBox(combo_, u"Deux"_s), 1);
  EXPECT_EQ(combo_->GetItemIndex(), 1);
  // An unknown text gives -1, yet that -1 must not become the item index.
  EXPECT_EQ(SelectionnerDansComboBox(combo_, u"Trois"_s), -1);
  EXPECT_EQ(combo_->GetItemIndex(), 1);
}

}  // namespace qv_combo_box_test
