// The title panel: the buttons laid out from the right margin, a long title cut before them with
// its whole text as a bold HTML hint, the heights of the levels, button 1 following
// AfficherCoursSelection, the help button without the help-sheet service, and the expandable
// sibling control.
#include <gtest/gtest.h>

#include <memory>

#include "controls/fiches/QvPanelTitre.h"
#include "drawing/QvGlyvonImage.h"
#include "html/QvHTMLUtils.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/standards/Cadres.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace qv_panel_titre_test {
// Each test gets its own form holding one title panel asked to be 300 wide and 30 high, created
// with the form as owner, so panel_ is never deleted by hand. A test sets properties on the panel,
// then reads back the geometry, hint or state that results. Buttons are fetched by number, and the
// lookup gives null while a button is not there, so pointers are asserted before use where a test
// relies on them. Tests that click show the form first and send the mouse through the outils
// helpers.
class QvPanelTitre : public outils::TestFiches {
 protected:
  QvPanelTitre() {
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(40, 40, 400, 300);
    panel_ = new TQvPanelTitre(fiche_.get());
    panel_->SetParent(fiche_.get());
    panel_->SetBounds(0, 0, 300, 30);
  }
  std::unique_ptr<TForm> fiche_;
  TQvPanelTitre *panel_;
};

TEST_F(QvPanelTitre, LesBoutonsSePlacentDepuisLaMargeDroiteACinqPixels) {
  panel_->SetBoutonAide(true);
  panel_->SetBoutonConfiguration(true);
  panel_->SetBoutonQuitter(true);
  // Left to right the expected order is 5, 8, 9, so the highest number sits nearest the right
  // margin.
  TQvBoutonTitre *aide = panel_->BoutonParNumero(5), *config = panel_->BoutonParNumero(8),
                 *quitter = panel_->BoutonParNumero(9);
  ASSERT_TRUE(aide && config && quitter);
  EXPECT_EQ(panel_->BoutonParNumero(1), nullptr);
  // With a panel 300 wide the right edge of button 9 lands on 295, and each neighbour ends 5
  // pixels before the next button starts.
  EXPECT_EQ(quitter->GetLeft() + quitter->GetWidth(), 300 - 5);
  EXPECT_EQ(config->GetLeft() + config->GetWidth(), quitter->GetLeft() - 5);
  EXPECT_EQ(aide->GetLeft() + aide->GetWidth(), config->GetLeft() - 5);
  // The height is read back rather than taken as the 30 asked for, because a title level can force
  // its own.
  EXPECT_EQ(aide->GetTop(), (panel_->GetHeight() - aide->GetHeight()) / 2);
  EXPECT_LT(aide->GetTabOrder(), config->GetTabOrder());
  EXPECT_LT(config->GetTabOrder(), quitter->GetTabOrder());
  EXPECT_EQ(aide->GetHint(), QStringLiteral("Aide"));
  EXPECT_EQ(config->GetHint(), QStringLiteral("Paramètres de l'affichage"));
  panel_->SetWidth(200);
  EXPECT_EQ(quitter->GetLeft() + quitter->GetWidth(), 200 - 5) << "a resize lays them out again";
  // Hiding keeps the button object but frees its slot, so button 8 moves to the edge at 195 and
  // goes back once button 9 is shown again.
  quitter->SetVisible(false);
  EXPECT_EQ(config->GetLeft() + config->GetWidth(), 200 - 5) << "a hidden button leaves its place";
  quitter->SetVisible(true);
  EXPECT_EQ(config->GetLeft() + config->GetWidth(), quitter->GetLeft() - 5);
  panel_->SetBoutonQuitter(false);
  EXPECT_EQ(config->GetLeft() + config->GetWidth(), 200 - 5);
}

TEST_F(QvPanelTitre, UnTitreLongEstCoupeAvantLesBoutonsEtSaBulleLeDonneEntierEnGras) {
  panel_->SetBoutonQuitter(true);
  // The angle brackets and the ampersand are there on purpose: put in the hint unescaped, they
  // would be read as markup.
  const QString titre = QStringLiteral(
      "Emploi du temps <classe> & salles de la semaine prochaine, toutes les périodes comprises");
  panel_->SetCaption(titre);
  const TRect rect = panel_->GetRectTitre();
  EXPECT_EQ(rect.Left, panel_->GetMarge());
  // Equality with the button's left edge shows that the title fills all the room it has, which is
  // what makes it a cut title.
  EXPECT_EQ(rect.Right, panel_->BoutonParNumero(9)->GetLeft());
  THintInfo info;
  info.CursorPos = TPoint(rect.Left + 10, rect.Top + 5);
  // The record is passed by address in the LPARAM and the panel writes its answer into HintStr, so
  // it is read as soon as Perform returns.
  panel_->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.HintStr, QString::fromUtf16(MarqueurHtml) +
                              QStringLiteral("<div style=\"font-weight: bold\">") +
                              EncoderTexteHtml(titre) + QStringLiteral("</div>"));
  EXPECT_TRUE(info.HintStr.contains(QStringLiteral("&lt;classe&gt; &amp; salles")));

  panel_->SetCaption(QStringLiteral("Court"));
  // A second record is used so that the text left by the long title cannot influence this check.
  THintInfo court;
  court.CursorPos = info.CursorPos;
  panel_->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&court));
  EXPECT_FALSE(court.HintStr.contains(QStringLiteral("Court"))) << "a whole title needs no hint";
  // Strictly less here, against equality for the long title: the rectangle shrinks to the text
  // when all of it fits.
  EXPECT_LT(panel_->GetRectTitre().Right, panel_->BoutonParNumero(9)->GetLeft());
}

TEST_F(QvPanelTitre, LeNiveauPrincipalFaitVingtSixPixelsLesAutresVingtDeux) {
  // The panel starts from the 30 asked for by the fixture, so even the first level has to change
  // the height by itself.
  const std::pair<TypeTitre, int> cas[] = {
      {TT_Secondaire, 22}, {TT_SecondaireSkin, 22}, {TT_PiedDePage, 22}, {TT_Principal, 26}};
  for (const auto &[niveau, hauteur] : cas) {
    panel_->SetNiveauTitre(niveau);
    EXPECT_EQ(panel_->GetHeight(), hauteur) << niveau;
    // Asking for 50 afterwards must give 22 or 26 again, so the level wins over SetBounds and not
    // just at the moment it is set.
    panel_->SetBounds(0, 0, 300, 50);
    EXPECT_EQ(panel_->GetHeight(), hauteur) << "the level's height is forced";
  }
  panel_->SetNiveauTitre(TT_CommandesApplication);
  panel_->SetBounds(0, 0, 300, 50);
  EXPECT_EQ(panel_->GetHeight(), 50) << "the application commands keep their own height";
  panel_->SetNiveauTitre(TT_SecondaireSkin);
  EXPECT_EQ(panel_->GetColor(), TColor{0x00D7FF}) << "without skin data";
}

TEST_F(QvPanelTitre, LeBouton1SuitAfficherCoursSelection) {
  // The property is put to false before the button exists, and the button then starts pressed:
  // pressed stands for false and released for true.
  panel_->SetAfficherCoursSelection(false);
  int clics = 0;
  panel_->OnBasculeCoursClick = [&](TComponent *) { ++clics; };
  panel_->SetBoutonBasculeCours(true);
  TQvBoutonTitre *bascule = panel_->BoutonParNumero(1);
  ASSERT_NE(bascule, nullptr);
  EXPECT_TRUE(bascule->EstEnfonce()) << "starts pressed";
  fiche_->Show();
  outils::Clic(bascule, TPoint(5, 5));
  EXPECT_FALSE(bascule->EstEnfonce());
  EXPECT_TRUE(panel_->GetAfficherCoursSelection());
  EXPECT_EQ(clics, 1);
  // The second click presses the button again and puts the property back to false, which a grouped
  // button that cannot be toggled back would not do.
  outils::Clic(bascule, TPoint(5, 5));
  EXPECT_FALSE(panel_->GetAfficherCoursSelection()) << "a toggle of its own group";
}

TEST_F(QvPanelTitre, SansServiceDAideLeBoutonAideAppelleOnAideClick) {
  // Naming a help topic does not create button 5 by itself here; the explicit switch below does,
  // and its click then reaches OnAideClick once.
  panel_->SetIdentifiantAide(QStringLiteral("AideEmploiDuTemps"));
  EXPECT_EQ(panel_->BoutonParNumero(5), nullptr) << "without the service, no button appears";
  panel_->SetBoutonAide(true);
  int clics = 0;
  panel_->OnAideClick = [&](TComponent *) { ++clics; };
  fiche_->Show();
  outils::Clic(panel_->BoutonParNumero(5), TPoint(5, 5));
  EXPECT_EQ(clics, 1);
}

TEST_F(QvPanelTitre, LeBoutonDeDeploiementPlieEtDeplieLeControleVoisin) {
  auto *volet = new TPanel(fiche_.get());
  volet->SetParent(fiche_.get());
  volet->SetBounds(0, 100, 300, 80);
  // A side alignment is chosen so that the change to alTop made by SetExpandControl can be seen.
  volet->SetAlign(alLeft);
  QStringList journal;
  // Both handlers are in place before the control is attached, and the journal ends with two
  // entries, so attaching alone fires neither event.
  panel_->OnExpand = [&](TComponent *) { journal << QStringLiteral("déplié"); };
  panel_->OnCollapse = [&](TComponent *) { journal << QStringLiteral("plié"); };
  panel_->SetExpandControl(volet);
  ASSERT_NE(panel_->GetBoutonDeploiement(), nullptr);
  EXPECT_TRUE(panel_->GetExpanded());
  EXPECT_TRUE(volet->GetVisible());
  EXPECT_EQ(volet->GetAlign(), alTop) << "corrected silently";
  EXPECT_EQ(panel_->GetBoutonDeploiement()->GetLeft(), panel_->GetMarge());
  EXPECT_GE(panel_->GetRectTitre().Left, 0);

  auto *autre = new TQvPanelTitre(fiche_.get());
  autre->SetParent(fiche_.get());
  // The pane already belongs to panel_, so this request is refused without an error and the
  // property stays null.
  autre->SetExpandControl(volet);
  EXPECT_EQ(autre->GetExpandControl(), nullptr) << "the control is folded by one panel only";

  fiche_->Show();
  outils::Clic(panel_->GetBoutonDeploiement(), TPoint(3, 3));
  EXPECT_FALSE(panel_->GetExpanded());
  EXPECT_FALSE(volet->GetVisible());
  outils::Clic(panel_->GetBoutonDeploiement(), TPoint(3, 3));
  EXPECT_TRUE(volet->GetVisible());
  EXPECT_EQ(journal, (QStringList{"plié", "déplié"}));
  // Detaching the control takes the expand button away with it.
  panel_->SetExpandControl(nullptr);
  EXPECT_EQ(panel_->GetBoutonDeploiement(), nullptr);
}

TEST_F(QvPanelTitre, LeGlypheOccupeUnCarreDeLaHauteurALaMarge) {
  TypeInfoChar glyphe;
  glyphe.CreateBasic(0xF015, clBlack, efsNormal, rGrand);
  panel_->SetCaption(QStringLiteral("Titre"));
  panel_->SetGlyphe(glyphe);
  TQvGlyvonImage *image = panel_->GetImageGlyphe();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetGlyphSize(), 18);
  // The square measures 26 although the fixture asked for a height of 30; it starts at the margin,
  // 5, and the title follows at 5 + 26 + 5 = 36.
  EXPECT_EQ(image->GetBoundsRect(), Bounds(5, 0, 26, 26));
  EXPECT_EQ(panel_->GetRectTitre().Left, 5 + 26 + 5);
}
}  // namespace qv_panel_titre_test
