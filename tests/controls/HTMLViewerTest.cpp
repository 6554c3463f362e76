// The HTML viewer on an offscreen form with synthetic mouse, wheel and key messages: its sizing,
// its layout at its own DPI rather than the main form's, zoom steps, radio groups, click against
// drag on a text input, Escape committing, the copy of a two-line selection, hover and selection
// that never draw the document again, a paint showing the document's buffer with or without an
// editor, a text given while hidden drawn at the first paint, one layout after a burst of
// resizes, links handed to the desktop only through the link check, and a new text that drops
// every remembered node while an editor is open.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <tuple>

#include <QCoreApplication>
#include <QImage>
#include <QStringList>

#include "controls/html/QvHTMLViewer.h"
#include "core/systeme/OptionsDynamiques.h"
#include "drawing/QvDrawingZone.h"
#include "html/QvDrawHTML.h"
#include "platform/base/Format.h"
#include "platform/systeme/OuvreurBureau.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/classes/Clipbrd.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/saisie/Saisie.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace html_viewer_test {
using namespace Qt::StringLiterals;
// The viewer under test, with handlers republished as public so a test can call them directly
// instead of going through the message loop. The inherited constructors let it be built with an
// owner exactly like its base.
class TViewerEssai : public TQvHTMLViewer {
 public:
  using TQvHTMLViewer::DoMouseWheel;
  using TQvHTMLViewer::GetInsetsNonClients;
  using TQvHTMLViewer::KeyDown;
  using TQvHTMLViewer::TQvHTMLViewer;
  // Nothing in the class sets this back to 0, so a test that counts layouts clears it after its
  // own preparation and reads it afterwards.
  int Dispositions = 0;
  // Counts a layout and then really performs it: without the call to the base the document would
  // keep its old sizes. Being virtual, it also counts the layouts the viewer starts by itself, not
  // only those a test asks for.
  void RecalculerDocument(int AMode) override {
    ++Dispositions;
    TQvHTMLViewer::RecalculerDocument(AMode);
  }
};

// A form holding one viewer, with helpers that find nodes in the document and send mouse messages
// to the zone. The viewer belongs to the form, so `viewer_` is only a borrowed pointer, valid as
// long as `fiche_` lives.
class HtmlViewer : public outils::TestFiches {
 protected:
  // The teal background is what the sizing test expects a document without colour to take over, so
  // changing it here changes that expectation.
  void SetUp() override {
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(20, 20, 700, 500);
    fiche_->SetColor(clTeal);
    viewer_ = new TViewerEssai(fiche_.get());
    viewer_->SetParent(fiche_.get());
    viewer_->SetBounds(10, 10, 600, 300);
    fiche_->Show();
  }
  // The debug option and the noted state of Control live outside the fixture and would leak into
  // the next test. Destroying the form also destroys the viewer it owns, so `viewer_` must not be
  // used after this.
  void TearDown() override {
    OptionsLibrairies().debug = false;
    NoterTouche(VK_CONTROL, false, Qt::NoModifier);
    fiche_.reset();
  }
  // The first node of the flat list that APredicat accepts.
  template <class P>
  THtmlInLine *Inline(P APredicat) {
    // Nodes that are not inline are skipped before the predicate runs, so a predicate never
    // receives null. The result is null when nothing matches, and it belongs to the current
    // document: look it up again after each SetHTMLString.
    for (THtmlContent *n : viewer_->GetDocument()->FlatChildNodes())
      if (auto *i = dynamic_cast<THtmlInLine *>(n); i && APredicat(i)) return i;
    return nullptr;
  }
  // A node broken over several lines has several rectangles, and the middle of their union could
  // miss the text; the first rectangle is therefore preferred, and ZoneRect serves when there is
  // none. A rectangle from (10, 20) to (50, 40) gives (30, 30).
  static TPoint Centre(const THtmlContent *ANoeud) {
    const TRect r = ANoeud->Rects().empty() ? ANoeud->ZoneRect() : ANoeud->Rects().front();
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  // Perform runs the handler before returning, so a test can check the effect on the next line.
  // The point is in the zone's coordinates, the same as those Centre gives, and the buttons travel
  // as MK_ flags in the first parameter.
  void Souris(uint32_t AMessage, TPoint P, uint32_t ABoutons) {
    viewer_->GetZone()->Perform(AMessage, ABoutons, MakeLParam(P.X, P.Y));
  }
  // Press and release at the same point, so the gesture cannot be taken for a drag. The release
  // carries 0 because the button is no longer held.
  void Cliquer(TPoint P) {
    Souris(WM_LBUTTONDOWN, P, MK_LBUTTON);
    Souris(WM_LBUTTONUP, P, 0);
  }
  std::unique_ptr<TForm> fiche_;
  TViewerEssai *viewer_ = nullptr;
};

// Numbering starts at 0: a count of 2 gives "<p>Ligne 0</p><p>Ligne 1</p>". A count of 0 gives an
// empty string.
QString Paragraphes(int ANombre) {
  QString html;
  for (int i = 0; i < ANombre; ++i) html += QStringLiteral("<p>Ligne %1</p>").arg(i);
  return html;
}

TEST_F(HtmlViewer, LaTailleSuitLeDocumentSesMaximumsEtLaBarre) {
  viewer_->SetDimensionsMax(400, 120);
  ASSERT_TRUE(viewer_->SetHTMLString(QStringLiteral("<p>Court</p>")));
  EXPECT_LE(viewer_->GetWidth(), 400);
  EXPECT_LT(viewer_->GetHeight(), 120) << "a short document makes a low viewer";
  EXPECT_FALSE(viewer_->GetVertScrollBar().IsScrollBarVisible());

  // Forty paragraphs are higher than the maximum of 120, so the viewer stops at exactly that
  // height while the zone inside it keeps the full height of the document, which is what the bar
  // scrolls.
  viewer_->SetHTMLString(Paragraphes(40));
  EXPECT_EQ(viewer_->GetHeight(), 120);
  EXPECT_TRUE(viewer_->GetVertScrollBar().IsScrollBarVisible());
  EXPECT_GT(viewer_->GetZone()->GetHeight(), 120);

  // The layout is asked for explicitly after the option changes; with the bar gone, the zone is
  // expected to be exactly as high as the client area instead of as high as the document.
  viewer_->SetRemoveScroll(true);
  viewer_->RecalculerDocument(0);
  EXPECT_FALSE(viewer_->GetVertScrollBar().IsScrollBarVisible());
  EXPECT_EQ(viewer_->GetZone()->GetHeight(), viewer_->GetClientHeight());

  // A document without background colour takes its parent's.
  viewer_->GetDocument()->SetColorBack(clNone);
  viewer_->RecalculerDocument(0);
  EXPECT_TRUE(viewer_->GetParentColor());
  EXPECT_EQ(viewer_->GetColor(), clTeal);
}

// A view lays its document out at its own DPI, whichever monitor the main form is on: at 96 DPI
// beside a main form at 144 its text is as big as with everything at 96, and the other way
// round (the screens of ecrans.json).
TEST_F(HtmlViewer, LeDocumentSuitLeDpiDeSaVueEtNonCeluiDeLaFichePrincipale) {
  // Places the main form and the view on the screens starting at the given left positions, then
  // returns the view's DPI, width and height. The main form is local to the lambda, so the
  // application must be told to forget it before returning, otherwise it would keep a pointer to a
  // destroyed form.
  const auto mesurer = [this](int AEcranVue, int AEcranPrincipale) {
    TForm principale(nullptr);
    principale.SetBounds(AEcranPrincipale + 50, 400, 300, 200);
    app.SetMainForm(&principale);
    principale.Show();
    fiche_->SetLeft(AEcranVue + 20);
    // Lets the events caused by the moves be handled first, so that the text below is laid out
    // with the view already settled on its screen.
    QCoreApplication::processEvents();
    viewer_->SetDimensionsMax(580, 290);
    viewer_->SetHTMLString(u"<p>Une ligne de texte</p><p><b>Une autre, en gras</b></p>"_s);
    const std::tuple r{viewer_->GetCurrentPPI(), viewer_->GetWidth(), viewer_->GetHeight()};
    app.SetMainForm(nullptr);
    return r;
  };
  // The order matters: the case with both forms on one screen fills `reference` and must precede
  // the mixed case of the same DPI. Otherwise `reference[c.Dpi]` would create a tuple of zeros and
  // the comparison would fail.
  struct TCas {
    int EcranVue, EcranPrincipale, Dpi;
  } const cas[] = {{0, 0, 96}, {0, 1280, 96}, {1280, 1280, 144}, {1280, 0, 144}};
  std::map<int, std::tuple<int, int, int>> reference;
  for (const TCas &c : cas) {
    SCOPED_TRACE(std::to_string(c.EcranVue) + " / " + std::to_string(c.EcranPrincipale));
    const auto r = mesurer(c.EcranVue, c.EcranPrincipale);
    ASSERT_EQ(std::get<0>(r), c.Dpi);
    if (c.EcranVue == c.EcranPrincipale)
      reference[c.Dpi] = r;
    else
      EXPECT_EQ(r, reference[c.Dpi]) << "size as with the main form beside the view";
  }
  // Going from 96 to 144 DPI is a factor of 1.5; asking only for more than 1.25 leaves room for
  // rounding and fixed margins. A height of 40 at 96 DPI would have to exceed 50 here.
  EXPECT_GT(std::get<2>(reference[144]), std::get<2>(reference[96]) * 5 / 4)
      << "the view at 144 DPI draws bigger text";
}

// Its owner may hide the bar (the update error frame does): a page three times the view's
// height still scrolls by the wheel and the keys.
TEST_F(HtmlViewer, UnePageSansBarreDefileALaMoletteEtAuClavier) {
  viewer_->SetHTMLString(Paragraphes(80));
  viewer_->GetVertScrollBar().SetVisible(false);
  ASSERT_FALSE(viewer_->GetVertScrollBar().IsScrollBarVisible());
  const int page = viewer_->GetClientHeight();
  // The furthest scroll position: the zone's height less one visible page. At that position the
  // bottom of the zone meets the bottom of the view.
  const int fin = viewer_->GetZone()->GetHeight() - page;
  // With at least three pages, `fin` is at least two pages, which leaves room for a notch, a page
  // and an arrow step from either end without being stopped by the other one.
  ASSERT_GE(viewer_->GetZone()->GetHeight(), 3 * page);
  const int cran = viewer_->GetVertScrollBar().GetIncrement();
  struct TGeste {
    const char *nom;
    std::function<void()> faire;
    int attendu;
  };
  // The key is captured by value because the returned function runs later, when the parameter of
  // this lambda no longer exists.
  auto touche = [this](int ACle) { return [this, ACle] { outils::Touche(viewer_, ACle); }; };
  auto molette = [this](int ADelta) {
    return [this, ADelta] { outils::Molette(viewer_->GetZone(), Point(20, 20), ADelta); };
  };
  // The gestures are cumulative, each starting where the previous one stopped, so they cannot be
  // reordered alone. With a page of 300, a notch of 20 and a zone of 1000, `fin` is 700 and the
  // positions are 20, 320, 330, 700, 680, 380, 370 and 0.
  const TGeste gestes[] = {
      {"molette vers le bas", molette(-WHEEL_DELTA), cran},
      {"page suivante", touche(Qt::Key_PageDown), cran + page},
      {"fleche bas", touche(Qt::Key_Down), cran + page + 10},
      {"fin", touche(Qt::Key_End), fin},
      {"molette vers le haut", molette(WHEEL_DELTA), fin - cran},
      {"page precedente", touche(Qt::Key_PageUp), fin - cran - page},
      {"fleche haut", touche(Qt::Key_Up), fin - cran - page - 10},
      {"debut", touche(Qt::Key_Home), 0},
  };
  viewer_->SetFocus();
  for (const TGeste &g : gestes) {
    SCOPED_TRACE(g.nom);
    g.faire();
    EXPECT_EQ(viewer_->GetVertScrollBar().GetPosition(), g.attendu);
    // Scrolling moves the zone itself upwards, so its top must be the exact opposite of the bar's
    // position; checking both catches a bar that moves without its content.
    EXPECT_EQ(viewer_->GetZone()->GetTop(), -g.attendu);
  }
}

TEST_F(HtmlViewer, LeZoomDoubleOuDivisePuisAvanceDeUnAvecSesLibelles) {
  viewer_->SetHTMLString(QStringLiteral("<p>Zoom</p>"));
  // Setting the text may have shrunk the viewer to its short document, and a small viewer refuses
  // to zoom, as the end of this test shows. The bounds are therefore given again.
  viewer_->SetBounds(10, 10, 600, 300);
  NoterTouche(VK_CONTROL, true, Qt::ControlModifier);
  const TShiftState ctrl{ssCtrl};
  auto molette = [&](int ADelta) {
    EXPECT_TRUE(viewer_->DoMouseWheel(ctrl, ADelta, TPoint()));
    return viewer_->GetDocument()->ZoomFactor();
  };
  EXPECT_EQ(molette(WHEEL_DELTA), 2);
  EXPECT_EQ(molette(WHEEL_DELTA), 3);
  EXPECT_EQ(molette(WHEEL_DELTA), 4);
  // Going up, the first step doubles 1 to 2 and the next ones add 1. Going down is checked from 2,
  // where each notch halves: 1, 0.5, 0.25. These values are exact in binary, so comparing them
  // with == is reliable.
  viewer_->GetDocument()->SetZoomFactor(2);
  EXPECT_EQ(molette(-WHEEL_DELTA), 1);
  EXPECT_EQ(molette(-WHEEL_DELTA), 0.5);
  EXPECT_EQ(molette(-WHEEL_DELTA), 0.25);
  EXPECT_EQ(LibelleZoom(2), QStringLiteral("X 2"));
  // The decimal separator may depend on the locale, so the expected label is built by the same
  // Format; the check on the ending "50" then confirms the two decimals whatever the separator.
  EXPECT_EQ(LibelleZoom(0.5), Format(QStringLiteral("X %.2f"), 0.5));
  EXPECT_TRUE(LibelleZoom(0.5).endsWith(QStringLiteral("50")));

  // Ctrl+0 comes back to 1.
  Word touche = '0';
  viewer_->KeyDown(touche, ctrl);
  EXPECT_EQ(viewer_->GetDocument()->ZoomFactor(), 1);

  // A small viewer is zoomed only with the debug option.
  viewer_->SetAlign(alNone);
  viewer_->SetBounds(10, 10, 60, 30);
  EXPECT_FALSE(viewer_->DoMouseWheel(ctrl, WHEEL_DELTA, TPoint()));
  EXPECT_EQ(viewer_->GetDocument()->ZoomFactor(), 1);
  OptionsLibrairies().debug = true;
  EXPECT_TRUE(viewer_->DoMouseWheel(ctrl, WHEEL_DELTA, TPoint()));
  EXPECT_EQ(viewer_->GetDocument()->ZoomFactor(), 2);
}

TEST_F(HtmlViewer, UnClicSurUnRadioDecocheTousCeuxDuMemeNom) {
  // In document order: two radios "r" in the first form, then one "r" and one "s" in the second.
  // Three start checked, so a click on the second must clear the first and the third and leave the
  // fourth.
  viewer_->SetHTMLString(QStringLiteral(
      "<form><input type=\"radio\" name=\"r\" checked><input type=\"radio\" name=\"r\"></form>"
      "<form><input type=\"radio\" name=\"r\" checked><input type=\"radio\" name=\"s\" "
      "checked></form>"));
  std::vector<THtmlInLine *> radios;
  for (THtmlContent *n : viewer_->GetDocument()->FlatChildNodes())
    if (auto *i = dynamic_cast<THtmlInLine *>(n); i && i->InLineType() == hiInput)
      radios.push_back(i);
  ASSERT_EQ(radios.size(), 4u);
  int changements = 0;
  viewer_->OnInlineChanged = [&](TQvCustomHTMLViewer *, THtmlInLine *) { ++changements; };
  Cliquer(Centre(radios[1]));
  EXPECT_FALSE(radios[0]->Checked());
  EXPECT_TRUE(radios[1]->Checked());
  EXPECT_FALSE(radios[2]->Checked()) << "outside the same form too";
  EXPECT_TRUE(radios[3]->Checked()) << "another name";
  // Two other radios were unchecked by the click, yet the listener is told once, not once for each
  // radio that changed.
  EXPECT_EQ(changements, 1);
}

TEST_F(HtmlViewer, UnClicOuvreLEditeurUnGlisserNonEtEchapValide) {
  viewer_->SetHTMLString(QStringLiteral("<p>Nom : <input type=\"text\" value=\"abc\"></p>"));
  THtmlInLine *saisie = Inline([](THtmlInLine *i) { return i->InLineType() == hiInput; });
  ASSERT_NE(saisie, nullptr);
  const TPoint p = Centre(saisie);
  Souris(WM_LBUTTONDOWN, p, MK_LBUTTON);
  // The pointer travels 80 across and 40 down with the button held, so the release is no longer a
  // click even though the press was on the input.
  Souris(WM_MOUSEMOVE, TPoint(p.X + 80, p.Y + 40), MK_LBUTTON);
  Souris(WM_LBUTTONUP, TPoint(p.X + 80, p.Y + 40), 0);
  EXPECT_EQ(viewer_->GetEditeurActif(), nullptr) << "a drag selects";

  Cliquer(p);
  auto *edit = dynamic_cast<TEdit *>(viewer_->GetEditeurActif());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetText(), QStringLiteral("abc"));
  QString change;
  // The value is read inside the event, so the test also proves that the node already holds the
  // new text when the listener is told.
  viewer_->OnInlineChanged = [&](TQvCustomHTMLViewer *, THtmlInLine *AInline) {
    change = AInline->Value();
  };
  edit->SetText(QStringLiteral("nouveau"));
  // The key goes to the editor itself, not to the viewer. `edit` is still read after the closing:
  // the control is hidden, not destroyed.
  edit->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(viewer_->GetEditeurActif(), nullptr);
  EXPECT_FALSE(edit->GetVisible());
  EXPECT_EQ(saisie->Value(), QStringLiteral("nouveau")) << "Escape commits";
  EXPECT_EQ(change, QStringLiteral("nouveau"));
}

TEST_F(HtmlViewer, LaCopieDeDeuxLignesLesSepareParCrLf) {
  viewer_->SetHTMLString(QStringLiteral("<p>un deux</p><p>trois</p>"));
  NoterTouche(VK_CONTROL, true, Qt::ControlModifier);
  Word a = 'A', c = 'C';
  // Ctrl+A must select first, since the copy that follows takes the selection; the assertion
  // between them separates a failed selection from a failed copy.
  viewer_->KeyDown(a, TShiftState{ssCtrl});
  ASSERT_FALSE(viewer_->GetSelection().empty());
  viewer_->KeyDown(c, TShiftState{ssCtrl});
  const QString copie = Clipboard()->GetAsText();
  EXPECT_EQ(copie, viewer_->TexteSelection());
  const QStringList lignes = copie.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lignes.size(), 2) << copie.toStdString();
  // Spaces are removed so that only the words and their order count on this line: "un deux"
  // becomes "undeux". The second line is compared as it stands.
  EXPECT_EQ(lignes[0].simplified().remove(u' '), QStringLiteral("undeux"));
  EXPECT_EQ(lignes[1], QStringLiteral("trois"));
}

TEST_F(HtmlViewer, SurvolEtSelectionNeRedessinentJamaisLeDocument) {
  viewer_->SetHTMLString(
      QStringLiteral("<p>Du texte <a href=\"https://exemple.test\">un lien</a> et "
                     "<span title=\"bulle\">un titre</span></p><p>Une autre ligne</p>"));
  int dessins = 0;
  // Hooked after the text is set, so the counter covers only the hover, the selection and the
  // repaints below; it must still be 0 after them.
  viewer_->GetDocument()->OnBackgroundReady = [&](THtmlDocument *, TCanvas *, const TRect &) {
    ++dessins;
  };
  THtmlInLine *lien = Inline([](THtmlInLine *i) { return !i->URL().isEmpty(); });
  ASSERT_NE(lien, nullptr);
  Souris(WM_MOUSEMOVE, Centre(lien), 0);
  EXPECT_NE(viewer_->GetLienSurvole(), nullptr);
  EXPECT_EQ(viewer_->GetZone()->GetCursor(), crHandPoint);
  Souris(WM_MOUSEMOVE, TPoint(2, 250), 0);
  EXPECT_EQ(viewer_->GetLienSurvole(), nullptr);
  Souris(WM_LBUTTONDOWN, TPoint(1, 1), MK_LBUTTON);
  Souris(WM_MOUSEMOVE, TPoint(300, 40), MK_LBUTTON);
  Souris(WM_LBUTTONUP, TPoint(300, 40), 0);
  EXPECT_FALSE(viewer_->GetSelection().empty());
  viewer_->Repaint();
  fiche_->Repaint();
  EXPECT_EQ(dessins, 0);
  // The hint of the point is the title under it.
  THtmlInLine *titre = Inline([](THtmlInLine *i) { return !i->Title().isEmpty(); });
  ASSERT_NE(titre, nullptr);
  THintInfo info;
  info.CursorPos = Centre(titre);
  // The message carries the address of `info` and the handler fills it before Perform returns, so
  // a local variable is enough.
  viewer_->GetZone()->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.HintStr, QStringLiteral("bulle"));
}

// A paint of the zone shows the document's buffer over whatever was drawn there before, whether
// the overlay copies it (no editor) or the zone itself does (an editor open, no overlay).
TEST_F(HtmlViewer, UnePeintureMontreLeTamponAvecOuSansEditeur) {
  viewer_->SetHTMLString(QStringLiteral("<p>Nom : <input type=\"text\" value=\"abc\"></p>"));
  // The case without an editor comes first because the click of the second one leaves its editor
  // open.
  for (bool editeur : {false, true}) {
    SCOPED_TRACE(editeur ? "editeur ouvert" : "sans editeur");
    if (editeur) {
      Cliquer(Centre(Inline([](THtmlInLine *i) { return i->InLineType() == hiInput; })));
      ASSERT_NE(viewer_->GetEditeurActif(), nullptr);
    }
    TQvDrawingZone &zone = *viewer_->GetZone();
    TCanvas &ecran = *zone.GetCanvas();
    // Fuchsia is painted straight on the zone's canvas: any pixel the next paint fails to cover
    // keeps this colour and makes the images differ.
    ecran.GetBrush()->SetColor(clFuchsia);
    ecran.FillRect(zone.GetClientRect());
    viewer_->Invalidate();
    viewer_->Update();
    const TRect i = viewer_->GetInsetsNonClients();
    // The surface covers the whole viewer, so the zone's origin is shifted by the non-client
    // insets: with insets of 1 and a zone at 0, the copy starts at 1. Both images are converted to
    // one format because QImage's comparison takes the format into account.
    const QImage vue =
        viewer_->CopieSurface()
            .copy(i.Left + zone.GetLeft(), i.Top + zone.GetTop(), zone.GetWidth(), zone.GetHeight())
            .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(vue, zone.GetTampon()->Image().convertToFormat(QImage::Format_RGB32));
  }
}

// A text given while the viewer shows nowhere (its form or the viewer itself hidden) is drawn
// at the first paint after it shows: the text given, never the one shown before.
TEST_F(HtmlViewer, UnTexteDonneSansAffichageSeDessineALaPremierePeinture) {
  auto vue = [this] {
    viewer_->Invalidate();
    viewer_->Update();
    const TQvDrawingZone &zone = *viewer_->GetZone();
    const TRect i = viewer_->GetInsetsNonClients();
    return viewer_->CopieSurface()
        .copy(i.Left + zone.GetLeft(), i.Top + zone.GetTop(), zone.GetWidth(), zone.GetHeight())
        .convertToFormat(QImage::Format_RGB32);
  };
  const QString avant = u"<p>Premier texte</p>"_s;
  const QString apres = u"<p><b>Un autre texte</b>, <i>plus long</i></p><p>sur deux lignes</p>"_s;
  viewer_->SetHTMLString(apres);
  // The reference is the second text drawn while everything is visible; each case must reproduce
  // it exactly after setting that text while hidden.
  const QImage attendue = vue();
  struct Cas {
    const char *nom;
    std::function<void(bool)> montrer;
  };
  const Cas cas[] = {
      {"form hidden", [this](bool m) { m ? fiche_->Show() : fiche_->Hide(); }},
      {"viewer hidden", [this](bool m) { viewer_->SetVisible(m); }},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    viewer_->SetHTMLString(avant);
    // Proves that the two texts give different images; without it, a viewer still showing the old
    // text could pass the last comparison.
    ASSERT_NE(vue(), attendue);
    c.montrer(false);
    viewer_->SetHTMLString(apres);
    c.montrer(true);
    ASSERT_TRUE(viewer_->GetZone()->GetShowing());
    EXPECT_EQ(vue(), attendue);
  }
}

TEST_F(HtmlViewer, UneRafaleDeRedimensionnementsDonneUneSeuleMiseEnPage) {
  viewer_->SetHTMLString(Paragraphes(5));
  viewer_->Dispositions = 0;
  // Five widths, 400 to 440, are given without running the message loop, so no layout may happen
  // yet. The loop turned below then produces the single one expected.
  for (int l = 400; l < 450; l += 10) viewer_->SetBounds(10, 10, l, 200);
  EXPECT_EQ(viewer_->Dispositions, 0);
  ASSERT_TRUE(TournerJusqua([&] { return viewer_->Dispositions > 0; }));
  EXPECT_EQ(viewer_->Dispositions, 1);
  // KillTimer returns false when no such timer exists, so this shows that the resize timer was
  // already removed once its layout was done.
  EXPECT_FALSE(KillTimer(viewer_->GetHandle(), mvRedimension)) << "no layout is left pending";
}

TEST_F(HtmlViewer, SeulsLesLiensWebEtMailtoAtteignentLeBureau) {
  QStringList ouverts;
  // Takes the place of the desktop opener while it is in scope: targets are recorded and reported
  // as opened, and nothing is launched. An empty `Ouvert` below stands for a link that must not
  // get this far.
  TRemplacementOuvreurBureau enregistreur([&](const QString &ACible) {
    ouverts << ACible;
    return true;
  });
  struct TCas {
    QString Href;
    QString Ouvert;
  };
  const TCas cas[] = {
      {QStringLiteral("http://exemple.test/a"), QStringLiteral("http://exemple.test/a")},
      {QStringLiteral("https://exemple.test"), QStringLiteral("https://exemple.test")},
      {QStringLiteral("mailto:a@exemple.test"), QStringLiteral("mailto:a@exemple.test")},
      {QStringLiteral("www.example.org"), QStringLiteral("http://www.example.org")},
      {QStringLiteral("file:///etc/passwd"), QString()},
      {QStringLiteral("javascript:alert(1)"), QString()},
      {QStringLiteral("/usr/bin/xterm"), QString()},
      {QStringLiteral("xterm"), QString()},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Href.toStdString());
    ouverts.clear();
    viewer_->SetHTMLString(QStringLiteral("<p><a href=\"%1\">lien</a></p>").arg(c.Href));
    THtmlInLine *lien = Inline([](THtmlInLine *i) { return !i->URL().isEmpty(); });
    ASSERT_NE(lien, nullptr);
    Cliquer(Centre(lien));
    // The whole list is compared, so a link opened twice fails as well as one opened wrongly.
    EXPECT_EQ(ouverts, c.Ouvert.isEmpty() ? QStringList() : QStringList{c.Ouvert});
  }
  // A listener may cancel.
  ouverts.clear();
  // The flag is passed by reference, and setting it to false stops the browse. The link used next
  // is one the table above shows being opened, so only the listener can explain an empty list.
  viewer_->OnBeforeBrowse = [](TQvCustomHTMLViewer *, THtmlContent *, bool &AExecute) {
    AExecute = false;
  };
  viewer_->SetHTMLString(QStringLiteral("<a href=\"https://exemple.test\">lien</a>"));
  Cliquer(Centre(Inline([](THtmlInLine *i) { return !i->URL().isEmpty(); })));
  EXPECT_TRUE(ouverts.isEmpty());
}

TEST_F(HtmlViewer, UnNouveauTexteOublieLesNoeudsEtFermeLEditeurSansEcrire) {
  viewer_->SetHTMLString(QStringLiteral(
      "<p><a href=\"https://exemple.test\">lien</a> <input type=\"text\" value=\"abc\"></p>"));
  // The hover comes first and the editor second, so that the viewer remembers both a link and an
  // input of the old document when the new text arrives.
  Souris(WM_MOUSEMOVE, Centre(Inline([](THtmlInLine *i) { return !i->URL().isEmpty(); })), 0);
  ASSERT_NE(viewer_->GetLienSurvole(), nullptr);
  Cliquer(Centre(Inline([](THtmlInLine *i) { return i->InLineType() == hiInput; })));
  auto *edit = dynamic_cast<TEdit *>(viewer_->GetEditeurActif());
  ASSERT_NE(edit, nullptr);
  edit->SetText(QStringLiteral("perdu"));
  bool demande = false;
  // Installed once the editor is already open, so opening it does not set the flag; only an
  // attempt to write the edited text back would.
  viewer_->OnCanEdit = [&](TQvCustomHTMLViewer *, THtmlInLine *, bool &, const QString &) {
    demande = true;
  };
  viewer_->SetHTMLString(QStringLiteral("<p>Autre</p>"));
  EXPECT_EQ(viewer_->GetEditeurActif(), nullptr);
  EXPECT_EQ(viewer_->GetLienSurvole(), nullptr);
  EXPECT_FALSE(edit->GetVisible());
  EXPECT_FALSE(demande) << "nothing is written back into a tree that is gone";
  // What still arrives for the old nodes finds nothing (ASan watches).
  edit->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  // The timers are fired by hand, as if they had been started for the old document and expired
  // after it was replaced; the repaint and the lone button release that follow test the same thing
  // by other paths.
  for (UINT_PTR id : {mvEditeur, mvSurvol, mvZoom}) viewer_->Perform(WM_TIMER, id, 0);
  viewer_->RepeindreSurcouche();
  Souris(WM_LBUTTONUP, TPoint(5, 5), 0);
}
}  // namespace html_viewer_test
