// Check boxes and radio buttons with HTML captions: the accelerator rules of a plain caption,
// links of the caption handed to the desktop (or not) instead of a toggle, a drag that opens
// nothing, radio groups by GroupeIndex, the word-wrapped target width following the DPI, and a
// checked box painted differently from an unchecked one.
#include <gtest/gtest.h>

#include <memory>

#include <QImage>

#include "controls/boutons/QvRadioCheck.h"
#include "controls/outils/CurseursProgramme.h"
#include "html/QvDrawHTML.h"
#include "platform/systeme/OuvreurBureau.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace qv_radio_check_test {
// The fixture owns one form, and the boxes and radio buttons are created with that form as owner.
// Caption tests read the control's HTML document directly, while link tests need a painted control
// first, because the place of the link is taken from the zones of the document's nodes. Clicks on
// links go through a replacement of the desktop opener that records the targets, so nothing is
// really opened. The remaining tests cover checking with and without events, grouping, scaling and
// painted pixels.
class QvRadioCheck : public outils::TestFiches {
 protected:
  QvRadioCheck() {
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(40, 40, 500, 300);
  }
  void TearDown() override {
    // The DPI test makes this form the application's main form, so that link is dropped before the
    // form is destroyed.
    app.SetMainForm(nullptr);
    fiche_.reset();
  }
  TQvCheckBox *NouvelleCase(const QString &ALibelle, bool AHtml = false) {
    auto *c = new TQvCheckBox(fiche_.get());
    c->SetParent(fiche_.get());
    c->SetBounds(10, 10, 17, 17);
    // The mode is set before the caption, so the text is interpreted once and in the right way.
    c->SetHTMLCaption(AHtml);
    c->SetCaption(ALibelle);
    return c;
  }
  // The middle of the caption's link, after a paint.
  static TPoint MilieuLien(TQvCheckBox *ACase) {
    // Without this paint the zone read below might not match the caption just set.
    ACase->Repaint();
    for (THtmlContent *n : ACase->GetDocument().FlatChildNodes())
      if (THtmlDocument::TestInLineType(n, {hiA})) {
        const TRect z = n->ZoneRect();
        return TPoint((z.Left + z.Right) / 2, (z.Top + z.Bottom) / 2);
      }
    // The failure is recorded but the helper still returns, so the calling test goes on with a
    // default point and its later checks may fail as well.
    ADD_FAILURE() << "no link";
    return TPoint();
  }
  std::unique_ptr<TForm> fiche_;
};

TEST_F(QvRadioCheck, LeLibelleSimpleSouligneSonAccelerateurEtGardeUneEsperluette) {
  struct TCas {
    QString libelle, html, texte;
  };
  // Just the first single ampersand underlines: in a&b&c the b is marked and the second ampersand
  // is dropped. A trailing one disappears, a doubled one stays as one, and an accelerator that is
  // a special character is escaped inside its span.
  const TCas cas[] = {
      {"&Fichier && co",
       "<pre style=\"font-family: Arial;\"><span style=\"text-decoration: underline;\">F</span>"
       "ichier &amp; co</pre>",
       "Fichier & co"},
      {"Ok&", "<pre style=\"font-family: Arial;\">Ok</pre>", "Ok"},
      {"a&b&c",
       "<pre style=\"font-family: Arial;\">a<span style=\"text-decoration: "
       "underline;\">b</span>c</pre>",
       "abc"},
      {"&<b>",
       "<pre style=\"font-family: Arial;\"><span style=\"text-decoration: "
       "underline;\">&lt;</span>b&gt;</pre>",
       "<b>"}};
  auto *c = NouvelleCase(QString());
  for (const TCas &x : cas) {
    c->SetCaption(x.libelle);
    EXPECT_EQ(c->GetDocument().HTMLString(), x.html) << x.libelle.toStdString();
    // The document is prepared before its text is read back; that text has the ampersands and
    // brackets in clear, as the user sees them.
    c->GetDocument().PrepareDocument();
    EXPECT_EQ(THtmlDocument::GetNodeText(&c->GetDocument()), x.texte) << x.libelle.toStdString();
    EXPECT_FALSE(c->GetDocument().HTMLString().contains(QChar(0x255A)));
  }
}

TEST_F(QvRadioCheck, UnLienDuLibelleVaAuBureauSansCocherSaufSiACheck) {
  struct TCas {
    const char *nom;
    QString lien;
    bool cocherDansGestionnaire;
    QStringList ouverts;
    bool coche;
  };
  // An address without a scheme is completed with http, and a file link is not handed to the
  // desktop. The box stays unchecked in these cases; it is checked just where the handler asks for
  // it.
  const TCas cas[] = {
      {"adresse", "https://exemple.test/page", false, {"https://exemple.test/page"}, false},
      {"ACheck", "https://exemple.test/page", true, {"https://exemple.test/page"}, true},
      {"sans schéma", "exemple.test", false, {"http://exemple.test"}, false},
      {"fichier", "file:///etc/passwd", false, {}, false}};
  for (const TCas &x : cas) {
    SCOPED_TRACE(x.nom);
    QStringList ouverts;
    TRemplacementOuvreurBureau enregistreur([&](const QString &ACible) {
      ouverts << ACible;
      return true;
    });
    auto *c = NouvelleCase("Voir <a href=\"" + x.lien + "\">les conditions générales</a>", true);
    int avantNavigation = 0;
    // The handler runs once per click, even for the file link, and comes before the opening: it
    // receives AExecute true and ACheck false and may change them. Setting ACheck lets the same
    // click toggle the box as well as follow the link.
    c->OnBeforeBrowse = [&](TComponent *, THtmlContent *, bool &AExecute, bool &ACheck) {
      ++avantNavigation;
      EXPECT_TRUE(AExecute);
      EXPECT_FALSE(ACheck);
      ACheck = x.cocherDansGestionnaire;
    };
    fiche_->Show();
    const TPoint p = MilieuLien(c);
    // The pointer moves over the link before the click, as a real mouse would, and the cursor
    // confirms that the link was recognised.
    outils::Souris(c, QEvent::MouseMove, p);
    EXPECT_EQ(c->GetCursor(), CurseurClic);
    outils::Clic(c, p);
    EXPECT_EQ(avantNavigation, 1);
    EXPECT_EQ(ouverts, x.ouverts);
    EXPECT_EQ(c->GetChecked(), x.coche);
    // The next case puts its box at the same place, and this one's handler refers to variables of
    // the current iteration, so the box goes now.
    delete c;
  }
}

TEST_F(QvRadioCheck, UnGlisserPlusLongQueLaDistanceDuDoubleClicNOuvreRien) {
  QStringList ouverts;
  TRemplacementOuvreurBureau enregistreur([&](const QString &ACible) {
    ouverts << ACible;
    return true;
  });
  auto *c =
      NouvelleCase("<a href=\"https://exemple.test\">un lien assez long pour glisser</a>", true);
  fiche_->Show();
  const TPoint p = MilieuLien(c);
  // The end point lies 6 pixels beyond the double-click width on the same row, so the horizontal
  // distance alone decides.
  const TPoint loin(p.X + GetSystemMetrics(SM_CXDOUBLECLK) + 6, p.Y);
  // The release still has to fall on the caption, otherwise the check that the box gets ticked
  // would prove nothing.
  ASSERT_TRUE(c->GetRectLibelle().Contains(loin));
  outils::Souris(c, QEvent::MouseMove, p);
  outils::Souris(c, QEvent::MouseButtonPress, p);
  outils::Souris(c, QEvent::MouseMove, loin);
  outils::Souris(c, QEvent::MouseButtonRelease, loin);
  EXPECT_TRUE(ouverts.isEmpty());
  EXPECT_TRUE(c->GetChecked()) << "an ordinary click then";
  // The keyboard's click never opens the link under a resting pointer.
  outils::Souris(c, QEvent::MouseMove, p);
  c->SetFocus();
  // The pointer rests on the link again, so a click made by the space bar must toggle the box from
  // checked to unchecked and ignore the link.
  outils::Touche(fiche_.get(), Qt::Key_Space);
  EXPECT_TRUE(ouverts.isEmpty());
  EXPECT_FALSE(c->GetChecked());
}

TEST_F(QvRadioCheck, SetCheckedSansEvenementNeClicquePas) {
  auto *c = NouvelleCase(QStringLiteral("Case"));
  int clics = 0;
  c->OnClick = [&](TComponent *) { ++clics; };
  c->SetCheckedSansEvenement(true);
  EXPECT_TRUE(c->GetChecked());
  EXPECT_EQ(clics, 0);
  // A real change back to unchecked has to be counted, which shows that the silent call did not
  // leave the handler disconnected.
  c->SetChecked(false);
  EXPECT_EQ(clics, 1) << "the handler is back";
}

TEST_F(QvRadioCheck, DeuxBoutonsRadioDeGroupesDifferentsSontCochesEnsemble) {
  TQvRadioButton *r[3];
  for (int i = 0; i < 3; ++i) {
    r[i] = new TQvRadioButton(fiche_.get());
    r[i]->SetParent(fiche_.get());
    r[i]->SetCaption(QStringLiteral("Choix %1").arg(i));
  }
  // Button 0 keeps its initial group while 1 and 2 share group 1, although all three have the same
  // parent.
  r[1]->SetGroupeIndex(1);
  r[2]->SetGroupeIndex(1);
  int clics = 0;
  r[2]->OnClick = [&](TComponent *) { ++clics; };
  r[0]->SetChecked(true);
  r[1]->SetChecked(true);
  EXPECT_TRUE(r[0]->GetChecked());
  EXPECT_TRUE(r[1]->GetChecked());
  r[2]->SetChecked(true);
  EXPECT_EQ(clics, 1);
  EXPECT_TRUE(r[0]->GetChecked());
  EXPECT_FALSE(r[1]->GetChecked()) << "same GroupeIndex";
  EXPECT_FALSE(r[1]->GetTabStop());
  // Checking silently skips the event but not the group rule: button 2 is unchecked all the same.
  r[1]->SetCheckedSansEvenement(true);
  r[2]->OnClick = nullptr;
  EXPECT_FALSE(r[2]->GetChecked());
  // A list given by the owner replaces the siblings.
  std::vector<TQvRadioButton *> liste{r[0], r[1]};
  r[1]->SetListeGroupe(&liste);
  r[1]->SetGroupeIndex(0);
  // Button 1 is already checked, so it is unchecked first; the next call is then a real change
  // that runs the group rule over the list and clears button 0.
  r[1]->SetChecked(false);
  r[1]->SetChecked(true);
  EXPECT_FALSE(r[0]->GetChecked());
}

TEST_F(QvRadioCheck, LaLargeurCiblePoseeA96DPISuitLEcranA144) {
  app.SetMainForm(fiche_.get());
  auto *c = NouvelleCase(QStringLiteral(
      "Un libellé assez long pour être coupé en plusieurs lignes dans sa largeur cible"));
  c->SetWordWrap(true);
  fiche_->Show();
  ASSERT_EQ(c->GetCurrentPPI(), 96);
  c->SetTargetWidth(200);
  // The control is as wide as its text plus the spacing after it (2 scaled pixels).
  EXPECT_LE(c->GetWidth() - 2, 200);
  const int hauteur96 = c->GetHeight();
  EXPECT_GT(hauteur96, 17) << "wrapped";
  // The new position puts the form on the screen at 144 PPI, and the assertion below confirms it
  // before any size is compared.
  fiche_->SetBounds(1400, 40, 500, 300);
  ASSERT_EQ(c->GetCurrentPPI(), 144);
  // The target follows the scale: 200 * 144 / 96 = 300.
  EXPECT_EQ(c->GetTargetWidth(), 300);
  EXPECT_LE(c->GetWidth() - MettreALEchelleDPI(2, 144), 300);
  // A width above 210 shows that the text was laid out again for the new target and does not keep
  // the old limit of 200.
  EXPECT_GT(c->GetWidth(), 210);
  EXPECT_GT(c->GetHeight(), MettreALEchelleDPI(17, 144)) << "still wrapped";
}

TEST_F(QvRadioCheck, LaCaseCocheeDiffereDeLaCaseDecochee) {
  auto *c = NouvelleCase(QStringLiteral("Case"));
  fiche_->Show();
  c->Repaint();
  // Both copies are taken after a repaint, so they differ by the checked state and not by a stale
  // surface.
  const QImage decochee = c->CopieSurface();
  c->SetChecked(true);
  c->Repaint();
  const QImage cochee = c->CopieSurface();
  const TRect boite = c->GetRectCase();
  // Differences are counted as well as located: without the final check, two identical pictures
  // would pass.
  int differents = 0;
  for (int y = 0; y < cochee.height(); ++y)
    for (int x = 0; x < cochee.width(); ++x)
      if (cochee.pixel(x, y) != decochee.pixel(x, y)) {
        ++differents;
        EXPECT_TRUE(boite.Contains(TPoint(x, y))) << x << "," << y << ": only the box changes";
      }
  EXPECT_GT(differents, 0);
}
}  // namespace qv_radio_check_test
