// The flat image button: grouped down buttons, the auto-repeat while held, the caption that is
// only the component's name, the menu opened from the image area, the placeholder strip of a
// missing picture, the busy state through the command interface, and the self-release.
#include <gtest/gtest.h>

#include <memory>

#include <QMenu>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "controls/outils/QvPopupMenu.h"
#include "drawing/QvPNGImage.h"
#include "platform/vcl/fiches/Menus.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace qv_flat_bouton_image_test {
// Drives a flat image button with synthetic mouse events, timer messages and calls through its
// command interface, then checks its down state, size, pictures and click counts. The fixture owns
// one form of 400 by 200, built anew for each test, and the buttons are created on it. Input is
// sent straight to the widget, so a check can follow on the next line. The event loop has to turn
// only where a menu is opened or a posted message awaited. The DPI test leaves the shared form
// unused and builds one form per monitor, making it the application's main form for one pass.
class QvFlatBoutonImage : public outils::TestFiches {
 protected:
  // The null owner leaves the unique_ptr as the form's only owner.
  QvFlatBoutonImage() {
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(40, 40, 400, 200);
  }
  // The form is both owner and parent, so tests hold a plain pointer and never delete it. Callers
  // space the buttons by 30 across or 50 down to keep them apart.
  TQvFlatBoutonImage *Ajouter(int gauche, int haut = 10) {
    auto *b = new TFlatHelper(fiche_.get());
    b->SetParent(fiche_.get());
    b->SetLeft(gauche);
    b->SetTop(haut);
    return b;
  }
  // A mouse event on the button's widget with the buttons held given apart from the one that
  // changed (a move while the left button is held, which the shared helper cannot send).
  static void SourisTenue(TQvFlatBoutonImage *b, QEvent::Type type, TPoint p,
                          Qt::MouseButtons tenus) {
    QWidget *w = b->GetWidget();
    const QPoint local(p.X, p.Y);
    // Qt wants the button that changed apart from those held. A drag is therefore NoButton changed
    // with LeftButton held, and a release is LeftButton changed with nothing held.
    const Qt::MouseButton bouton = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(local), QPointF(local), QPointF(w->mapToGlobal(local)), bouton,
                  tenus, Qt::NoModifier);
    // sendEvent returns once the event is handled, so the event may live on the stack and its
    // effects can be checked at once.
    QApplication::sendEvent(w, &e);
  }
  // An auto-repeat button counting its clicks, shown and pressed with the left button.
  TQvFlatBoutonImage *PresseARepetition(int &clics) {
    // The handler keeps a reference to the caller's counter, which must outlive every click sent
    // to this button.
    TQvFlatBoutonImage *b = Ajouter(10);
    b->SetAutoRepeat(true);
    b->OnClick = [&clics](TComponent *) { ++clics; };
    fiche_->Show();
    SourisTenue(b, QEvent::MouseButtonPress, TPoint(5, 5), Qt::LeftButton);
    return b;
  }
  // Hands the button its repeat timer's message directly. A test thus decides how many intervals
  // have passed without waiting for them.
  static void Tick(TQvFlatBoutonImage *b) {
    b->Perform(WM_TIMER, TQvFlatBoutonImage::IdTimerRepetition);
  }
  std::unique_ptr<TForm> fiche_;
};

TEST_F(QvFlatBoutonImage, LeSecondBoutonDuGroupeRemonteLePremierEtUnBoutonBasResteBas) {
  TQvFlatBoutonImage *b1 = Ajouter(10), *b2 = Ajouter(40), *autre = Ajouter(70);
  b1->SetGroupIndex(1);
  b2->SetGroupIndex(1);
  autre->SetGroupIndex(2);
  fiche_->Show();
  // The button of group 2 goes down first, so that the clicks in group 1 would show if they raised
  // it.
  outils::Clic(autre, TPoint(5, 5));
  outils::Clic(b1, TPoint(5, 5));
  EXPECT_TRUE(b1->EstEnfonce());
  EXPECT_EQ(b1->GetTypeImage(), FBITI_DownMouseOn) << "the pointer is still over it";
  outils::Clic(b2, TPoint(5, 5));
  EXPECT_TRUE(b2->EstEnfonce());
  EXPECT_FALSE(b1->EstEnfonce()) << "the first goes up";
  EXPECT_NE(b1->GetTypeImage(), FBITI_DownMouseOn);
  EXPECT_TRUE(autre->EstEnfonce()) << "another group is not touched";
  outils::Clic(b2, TPoint(5, 5));
  EXPECT_TRUE(b2->EstEnfonce()) << "without AllowAllUp a down button stays down";
  b1->SetAllowAllUp(true);
  // The rule was set on b1 and is read on b2: the setter passes it to the other members of group
  // 1.
  EXPECT_TRUE(b2->GetAllowAllUp()) << "the group takes the rule";
  EXPECT_FALSE(autre->GetAllowAllUp());
  // The same click left b2 down a few lines above; only the rule received from b1 now lets it go
  // up.
  outils::Clic(b2, TPoint(5, 5));
  EXPECT_FALSE(b2->EstEnfonce());
  // Both keep the default group index. Their indexes are equal, yet that must not count as
  // belonging to one group.
  TQvFlatBoutonImage *seul1 = Ajouter(100), *seul2 = Ajouter(130);
  seul1->SetAllowAllUp(true);
  EXPECT_FALSE(seul2->GetAllowAllUp()) << "buttons outside any group share no rule";
}

// Ticks stand for 150 ms each. The first two only advance the count, the third, fourth and fifth
// click once each, and the release adds its own: 0 + 3 + 1 = 4.
TEST_F(QvFlatBoutonImage, TenuLesTicksCliquentDesLeTroisiemeEtLeRelacherCliqueEncoreUneFois) {
  int clics = 0;
  TQvFlatBoutonImage *b = PresseARepetition(clics);
  EXPECT_TRUE(b->GetEtat().Contains(FBIE_Pressed));
  Tick(b);
  Tick(b);
  EXPECT_EQ(clics, 0) << "150 and 300 ms: no repeat yet";
  Tick(b);
  EXPECT_EQ(clics, 1) << "450 ms";
  Tick(b);
  Tick(b);
  EXPECT_EQ(clics, 3) << "600 and 750 ms";
  SourisTenue(b, QEvent::MouseButtonRelease, TPoint(5, 5), Qt::NoButton);
  EXPECT_EQ(clics, 4) << "the release's own click";
  // A tick arriving after the release must neither click nor restart the count, which is back at
  // 0.
  Tick(b);
  EXPECT_EQ(clics, 4) << "the release stopped the timer";
  EXPECT_EQ(b->GetCompteRepetition(), 0);
}

TEST_F(QvFlatBoutonImage, TenuHorsDuBoutonLesTicksNeCliquentPlus) {
  int clics = 0;
  TQvFlatBoutonImage *b = PresseARepetition(clics);
  // Three ticks give exactly one click, which proves the repeat is running before the pointer
  // leaves.
  for (int i = 0; i < 3; ++i) Tick(b);
  ASSERT_EQ(clics, 1);
  // The left button stays held while the pointer goes to x = 200, beyond the button's right edge.
  // Three more ticks would have brought the total to 4 had it stayed inside.
  SourisTenue(b, QEvent::MouseMove, TPoint(200, 5), Qt::LeftButton);
  for (int i = 0; i < 3; ++i) Tick(b);
  EXPECT_EQ(clics, 1) << "no repeat outside the button";
  SourisTenue(b, QEvent::MouseButtonRelease, TPoint(200, 5), Qt::NoButton);
  EXPECT_EQ(clics, 1) << "a release outside is no click";
  EXPECT_FALSE(b->GetEtat().Contains(FBIE_Pressed));
}

TEST_F(QvFlatBoutonImage, UnLibelleEgalAuNomNEstNiDessineNiCompte) {
  // The three buttons share glyph and layout and differ only in name and caption. The last has the
  // same caption text as the first but not that name, so only a match with the button's own name
  // hides the text.
  TQvFlatBoutonImage *nomme = Ajouter(10), *vide = Ajouter(10, 60), *texte = Ajouter(10, 110);
  for (TQvFlatBoutonImage *b : {nomme, vide, texte}) {
    b->SetCaptionLayout(ftlRight);
    b->SetCaptionLineCount(1);
    b->SetCaractereGlyvon(0xF015, clBlack);
  }
  nomme->SetName(QStringLiteral("BoutonNomme"));
  nomme->SetCaption(QStringLiteral("BoutonNomme"));
  texte->SetCaption(QStringLiteral("BoutonNomme"));
  fiche_->Show();
  EXPECT_FALSE(nomme->CaptionVisible());
  EXPECT_EQ(nomme->GetWidth(), vide->GetWidth());
  EXPECT_GT(texte->GetWidth(), vide->GetWidth() + 30) << "a real caption widens the button";
  // Both are redrawn before their surfaces are compared, so that neither copy holds an older
  // drawing.
  nomme->Repaint();
  vide->Repaint();
  EXPECT_EQ(nomme->CopieSurface(), vide->CopieSurface()) << "nothing of the name is drawn";
}

// Closes the menu shown from the loop that it turns.
void FermerMenuBouton(TPopupMenu &AMenu) {
  outils::PendantBoucle([&AMenu] {
    QMenu *qt = AMenu.MenuAffiche();
    ASSERT_NE(qt, nullptr);
    qt->close();
  });
}

TEST_F(QvFlatBoutonImage, LeMenuNOuvrePourUnClicQueSurLImage) {
  TQvFlatBoutonImage *b = Ajouter(10);
  b->SetCaptionLayout(ftlRight);
  b->SetCaptionLineCount(1);
  b->SetCaption(QStringLiteral("Options du planning"));
  TQvPopupMenu menu(nullptr);
  auto *element = new TMenuItem(menu.GetItems());
  element->SetCaption(QStringLiteral("Un"));
  menu.GetItems()->Add(element);
  int ouvertures = 0;
  menu.OnPopup = [&](TComponent *) { ++ouvertures; };
  b->AffecterPopupMenu(&menu);
  EXPECT_EQ(b->GetCaractere().FCodeChar, 0xF107) << "the drop-down arrow";
  int clics = 0;
  b->OnClick = [&](TComponent *) { ++clics; };
  fiche_->Show();
  const TRect image = b->RectImage();
  // The caption must reach well past the picture, or the point taken 5 px from the right edge
  // could fall on the image and open the menu.
  ASSERT_LT(image.Right + 10, b->GetWidth());
  const TPoint surTexte(b->GetWidth() - 5, b->GetHeight() / 2);
  outils::Souris(b, QEvent::MouseMove, surTexte);
  outils::Clic(b, surTexte);
  EXPECT_EQ(clics, 1);
  EXPECT_EQ(ouvertures, 0) << "a click on the caption opens nothing";
  const TPoint surImage((image.Left + image.Right) / 2, (image.Top + image.Bottom) / 2);
  outils::Souris(b, QEvent::MouseMove, surImage);
  // The closing must be queued before the click: the menu turns its own loop inside the click,
  // which returns only once the menu is closed.
  FermerMenuBouton(menu);
  outils::Clic(b, surImage);
  // A click on the image still fires OnClick as well as opening the menu, hence 2 clicks for 1
  // opening.
  EXPECT_EQ(clics, 2);
  EXPECT_EQ(ouvertures, 1);
}

TEST_F(QvFlatBoutonImage, UneImageIntrouvableDonneLaBandeDeRemplacement) {
  TQvFlatBoutonImage *b = Ajouter(10);
  b->ChargerImageRessource(QStringLiteral("ImageQuiNExistePas"));
  fiche_->Show();
  EXPECT_EQ(b->GetModeImage(), ModeImagePng);
  // The name asked for is kept although no picture was found under it.
  EXPECT_EQ(b->GetNomRessource(), QStringLiteral("ImageQuiNExistePas"));
  const TQvPngImage *normale = b->ImageEtat(FBITI_Normal);
  ASSERT_NE(normale, nullptr);
  EXPECT_EQ(normale->GetWidth(), 20) << "one of six squares of 20";
  EXPECT_EQ(normale->GetHeight(), 20);
  EXPECT_EQ(b->GetWidth(), 20);
  EXPECT_EQ(b->GetHeight(), 20);
  b->SetEnabled(false);
  // The whole set is compared, so any other state left beside the disabled one fails here.
  EXPECT_EQ(b->GetEtat(), TEtatFBI{FBIE_Disabled});
  EXPECT_EQ(b->GetTypeImage(), FBITI_Disabled);
  EXPECT_NE(b->ImageEtat(FBITI_Disabled), nullptr);
}

// A picture handed already at the main form's DPI (as the named-image cache holds them) is drawn
// at that DPI's size: the button takes it back at 96 DPI before scaling its state image, never
// scaling it a second time (a 16-px picture 64 px at 192 DPI).
TEST_F(QvFlatBoutonImage, UneImageDejaALEchelleNEstPasMiseALEchelleDeuxFois) {
  // The left edges put the form at x = 100, 1380 and 3300, each on a monitor of the DPI paired
  // with it.
  for (const auto &[gauche, dpi] : {std::pair{0, 96}, std::pair{1280, 144}, std::pair{3200, 192}}) {
    SCOPED_TRACE(dpi);
    TForm principale(nullptr);
    principale.SetBounds(gauche + 100, 100, 400, 200);
    principale.Show();
    // Guards the monitor layout the test relies on; with another DPI the sizes below would mean
    // nothing.
    ASSERT_EQ(principale.GetCurrentPPI(), dpi);
    app.SetMainForm(&principale);
    TQvPngImage aLEchelle;
    aLEchelle.LoadFromResourceName(QStringLiteral("CocheVerte"));
    // The picture loads at the main form's DPI: 16, 24 and 32 px for 96, 144 and 192. Scaled
    // again, the 24 would become 36.
    ASSERT_EQ(aLEchelle.GetWidth(), MulDiv(16, dpi, 96));
    auto *b = new TQvFlatBoutonImage(&principale);
    b->SetParent(&principale);
    b->SetButtonStates(bs1Etat);
    b->AffecterImage(&aLEchelle, true);
    const TQvPngImage *normale = b->ImageEtat(FBITI_Normal);
    ASSERT_NE(normale, nullptr);
    EXPECT_EQ(normale->GetWidth(), MulDiv(16, dpi, 96));
    EXPECT_EQ(normale->GetHeight(), MulDiv(16, dpi, 96));
    // The main form is a local of this pass, so the application must drop its pointer before the
    // form is destroyed.
    app.SetMainForm(nullptr);
  }
}

TEST_F(QvFlatBoutonImage, OccupeParLaCommandeLeBoutonAvaleLeClicSuivant) {
  TQvFlatBoutonImage *b = Ajouter(10);
  int clics = 0;
  fiche_->Show();
  ComPtr<IActionCmd> commande = Supports<IActionCmd>(static_cast<IActionCmd *>(b));
  ASSERT_TRUE(commande);
  EXPECT_EQ(commande->GetControle(), b);
  // The handler is set through the interface, yet it receives the clicks made on the button
  // itself.
  commande->SetOnClick([&](TComponent *) { ++clics; });
  commande->SurbrillanceOn();
  EXPECT_TRUE(b->GetOccupe());
  outils::Clic(b, TPoint(5, 5));
  EXPECT_EQ(clics, 0) << "a press while busy is swallowed";
  commande->SurbrillanceOff();
  // The same click counts once the busy state is off, so the swallowed press left nothing behind
  // that blocks the next one.
  outils::Clic(b, TPoint(5, 5));
  EXPECT_EQ(clics, 1);
  const TRect ecran = commande->GetRectEcran();
  EXPECT_EQ(commande->GetPointBasGaucheEcran(), TPoint(ecran.Left, ecran.Bottom));
}

TEST_F(QvFlatBoutonImage, LeMessagePriveLibereLeBoutonUneFoisLeMessageTraite) {
  TQvFlatBoutonImage *b = Ajouter(10);
  bool libere = false;
  // The flag is raised by the button's own destruction, since the pointer b may not be read
  // afterwards.
  b->SetAvantDestruction([&](TComponent *) { libere = true; });
  // Posting only queues the message; the button is still alive here and goes when the loop below
  // delivers it.
  PostMessage(b->GetHandle(), MessageLiberationBouton, 0, 0);
  EXPECT_TRUE(TournerJusqua([&] { return libere; }));
  // The freed button has also left its parent's list of controls.
  EXPECT_EQ(fiche_->GetControlCount(), 0);
}
}  // namespace qv_flat_bouton_image_test
