// The program's label and the tip window: the hyperlink style underlined while hovered with the
// pointing hand, the hint shown only when the caption is cut or when set apart from it, and the
// tip that would pass the monitor's right edge opening above its anchor.
#include <gtest/gtest.h>

#include <memory>

#include "controls/boutons/QvLabel.h"
#include "controls/outils/CurseursProgramme.h"
#include "controls/saisies/QvInfoTypeWindow.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace qv_label_test {
// Puts one 100 x 20 label on a shown form and lets the tests drive it through its setters,
// simulated mouse moves and a hint message sent by hand. The form is both owner and parent of the
// label, so label_ is a plain pointer that nothing here deletes. The tip window test needs just
// the form, as owner of the tip and as the source of the monitor's bounds.
class QvLabel : public outils::TestFiches {
 protected:
  QvLabel() {
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(40, 40, 400, 200);
    label_ = new TQvLabel(fiche_.get());
    label_->SetParent(fiche_.get());
    label_->SetBounds(10, 10, 100, 20);
    fiche_->Show();
  }
  // The hint text the label leaves for a hint about to show.
  QString BulleMontree() {
    THintInfo info;
    info.HintControl = label_;
    info.HintStr = label_->GetHint();
    // The message carries the address of a local structure, so the handler can rewrite HintStr in
    // place. What is left there when Perform returns is the answer, and an empty string means no
    // hint.
    label_->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    return info.HintStr;
  }
  std::unique_ptr<TForm> fiche_;
  TQvLabel *label_;
};

TEST_F(QvLabel, UnLienSeSouligneAuSurvolEtMontreLaMain) {
  label_->SetCaption(QStringLiteral("Ouvrir le site"));
  EXPECT_EQ(label_->GetCursor(), crDefault);
  label_->SetLblStyle(lHyperText);
  EXPECT_EQ(label_->GetCursor(), CurseurClic);
  EXPECT_EQ(label_->GetCursor(), 25);
  EXPECT_FALSE(label_->GetFont()->GetStyle().Contains(fsUnderline));
  outils::Souris(label_, QEvent::MouseMove, TPoint(5, 5));
  PasInactif();
  EXPECT_TRUE(label_->GetFont()->GetStyle().Contains(fsUnderline)) << "hovered";
  outils::Souris(fiche_.get(), QEvent::MouseMove, TPoint(300, 150));
  PasInactif();
  EXPECT_FALSE(label_->GetFont()->GetStyle().Contains(fsUnderline)) << "left";
  label_->SetLblStyle(lDefault);
  EXPECT_EQ(label_->GetCursor(), crDefault);
}

TEST_F(QvLabel, LaBulleNeSeMontreQueSiLeLibelleEstCoupeOuSiElleEstPosee) {
  // Without auto-size the width stays at 100 pixels, which is what lets a long caption be cut.
  label_->SetAutoSize(false);
  label_->SetBounds(10, 10, 100, 20);
  label_->SetCaption(QStringLiteral("Court"));
  EXPECT_EQ(label_->GetHint(), QStringLiteral("Court")) << "the hint follows the caption";
  EXPECT_EQ(BulleMontree(), QString()) << "whole caption: no hint";

  const QString long_ = QStringLiteral("Un libellé bien trop long pour cent pixels");
  label_->SetCaption(long_);
  EXPECT_EQ(BulleMontree(), long_) << "cut caption: itself as hint";

  label_->SetCaption(QStringLiteral("Court"));
  label_->SetHint(QStringLiteral("Aide posée"));
  EXPECT_EQ(BulleMontree(), QStringLiteral("Aide posée")) << "a set hint always shows";
  label_->SetCaption(QStringLiteral("Autre"));
  EXPECT_EQ(label_->GetHint(), QStringLiteral("Aide posée")) << "no longer follows";

  // The handler gets the structure by reference and adds to the text already chosen, so "Aide
  // posée" comes out with one exclamation mark.
  label_->OnHint = [](THintInfo &AInfo) { AInfo.HintStr += QStringLiteral("!"); };
  EXPECT_EQ(BulleMontree(), QStringLiteral("Aide posée!"));
}

TEST_F(QvLabel, UnConseilQuiDepasseraitLeBordDroitSOuvreAuDessusDeSonAncre) {
  TInfoTipWindow conseil(fiche_.get());
  EXPECT_EQ(conseil.FControl, fiche_.get());
  const TRect moniteur = fiche_->GetMonitor().BoundsRect;
  const QString texte = QStringLiteral("Seuls les chiffres sont acceptés ici");
  TPoint position;
  conseil.DisplayHint(texte, moniteur, position, TPoint(100, 300));
  EXPECT_EQ(position, TPoint(100, 300)) << "room on the right: at the anchor";
  const int hauteur = conseil.GetHeight();
  EXPECT_LE(conseil.GetWidth(), 250 + 6);
  // Just 20 pixels remain to the right of the anchor. The left edge is still the anchor's, while
  // the top moves up by the tip's height, read after the first display of the same text, so the
  // bottom lands on 300.
  conseil.DisplayHint(texte, moniteur, position, TPoint(moniteur.Right - 20, 300));
  EXPECT_EQ(position, TPoint(moniteur.Right - 20, 300 - hauteur)) << "above its anchor";
  EXPECT_EQ(conseil.GetCaption(), texte);
}
}  // namespace qv_label_test
