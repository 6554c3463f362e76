// The HTML source editor and its window, with synthetic keys on an offscreen form: the colouring
// of tags, attributes, values and unknown tag names, the suggestions completing "<di" to a div
// pair, Backspace going back to the indentation above, Home and Enter keeping the indentation,
// the window placed at 800 x 600 on the main form, "Apply" handing the text back, Escape
// cancelling, and the start-up filling the viewer's source hook and the HTML hint window class.
#include <gtest/gtest.h>

#include <memory>

#include "controls/html/BulleHtml.h"
#include "controls/html/QvHTMLMemoDebug.h"
#include "controls/html/QvHTMLViewer.h"
#include "html/QvDrawHTML.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/controles/StdCtrls.h"
#include "platform/vcl/fiches/Menus.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace html_memo_debug_test {
constexpr TColor MemoDebugBleu = static_cast<TColor>(0xFF0000);
constexpr TColor MemoDebugViolet = static_cast<TColor>(0x800080);

class HTMLMemoDebug : public outils::TestFiches {
 protected:
  void SetUp() override {
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(40, 40, 500, 400);
    memo_ = new TQvHTMLMemoDebug(fiche_.get());
    memo_->SetParent(fiche_.get());
    memo_->SetBounds(0, 0, 480, 360);
    fiche_->Show();
    memo_->SetFocus();
  }
  void TearDown() override {
    FabriqueSourceHtml() = TFabriqueSourceHtml();
    RectangleFicheDebug() = TRect();
  }
  // Types the characters as the keyboard does (letters, signs, Enter as "\r").
  void Taper(const QString &ATexte) {
    for (QChar c : ATexte) {
      const int cle = c == u'\r'     ? Qt::Key_Return
                      : c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - u'A')
                                     : c.unicode();
      outils::Touche(memo_, cle, Qt::NoModifier, QString(c));
    }
  }
  // The attributes of ALongueur characters from column AColonne of line ALigne.
  TTextAttributes *Attributs(int ALigne, int AColonne, int ALongueur = 1) {
    memo_->SetSelStart(memo_->LineIndex(ALigne) + AColonne);
    memo_->SetSelLength(ALongueur);
    return memo_->GetSelAttributes();
  }
  std::unique_ptr<TForm> fiche_;
  TQvHTMLMemoDebug *memo_ = nullptr;
};

bool MemoDebugConnu(const QString &AMot) {
  return AMot == QStringLiteral("div") || AMot == QStringLiteral("a");
}

TEST(HTMLMemoDebugColoration, LesZonesSuiventBalisesAttributsValeursEtNomsInconnus) {
  struct Cas {
    QString ligne;
    std::vector<TZoneColoree> zones;
  };
  const std::vector<Cas> cas = {
      {QStringLiteral("du texte"), {}},
      {QStringLiteral("  <div>"), {{2, 5, MemoDebugBleu, false}}},
      {QStringLiteral("</div>"), {{0, 6, MemoDebugBleu, false}}},
      // Attribute names red, then values purple, then the tag name blue again.
      {QStringLiteral(R"(<a href="x">)"),
       {{0, 12, MemoDebugBleu, false},
        {2, 6, clRed, false},
        {8, 3, MemoDebugViolet, false},
        {0, 3, MemoDebugBleu, false}}},
      // Without a quoted value, the tag name keeps the colour of the whole tag.
      {QStringLiteral("<a id=x>"), {{0, 8, MemoDebugBleu, false}, {2, 4, clRed, false}}},
      {QStringLiteral("<blink>x</blink>"),
       {{0, 7, MemoDebugBleu, false}, {8, 8, MemoDebugBleu, false}, {1, 5, clRed, true}}},
      // A tag still open when the next "<" comes ends there: its name is looked up alone.
      {QStringLiteral("<zz <a>"), {{0, 7, MemoDebugBleu, false}, {1, 2, clRed, true}}},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.ligne.toStdString());
    EXPECT_EQ(ColorationLigneHtml(c.ligne, MemoDebugConnu), c.zones);
  }
}

TEST(HTMLMemoDebugColoration, LeVocabulaireTientLesDixSeptTablesDansLeurOrdre) {
  const QStringList v = VocabulaireHtml();
  ASSERT_EQ(v.size(), 23 + 28 + 41 + 33 + 7 + 4 + 5 + 12 + 6 + 5 + 6 + 9 + 5 + 4 + 3 + 3 + 3);
  EXPECT_EQ(v[0], QStringLiteral("div"));
  EXPECT_EQ(v[23], QStringLiteral("span"));
  EXPECT_EQ(v[23 + 28], QStringLiteral("font-family"));
  EXPECT_TRUE(v.back() == QString::fromUtf16(TexteWhiteSpace.back()));
}

TEST_F(HTMLMemoDebug, UnNomDeBaliseInconnuEstGrasRougeSouligneEnVague) {
  memo_->SetText(QStringLiteral("<div class=\"c\"><blink>x</blink></div>"));
  memo_->MettreEnFormeSource(true);
  EXPECT_EQ(memo_->GetText(),
            QStringLiteral("<div class=\"c\">\r\n  <blink>\r\n    x\r\n  </blink>\r\n</div>"));
  EXPECT_TRUE(memo_->GetSurlignage());
  EXPECT_EQ(memo_->GetSelStart(), 0) << "the selection is kept";

  TTextAttributes *a = Attributs(1, 3, 5);  // blink
  EXPECT_EQ(a->GetColor(), clRed);
  EXPECT_TRUE(a->GetStyle().Contains(fsBold));
  EXPECT_EQ(a->GetSoulignement(), TSoulignement::Ondule);
  a = Attributs(0, 1, 3);  // div
  EXPECT_EQ(a->GetColor(), MemoDebugBleu);
  EXPECT_TRUE(a->GetStyle().Contains(fsBold));
  EXPECT_EQ(a->GetSoulignement(), TSoulignement::Aucun);
  EXPECT_EQ(Attributs(0, 5, 6)->GetColor(), clRed);             // " class="
  EXPECT_EQ(Attributs(0, 11, 3)->GetColor(), MemoDebugViolet);  // "c"
  a = Attributs(2, 4);                                          // the text
  EXPECT_EQ(a->GetColor(), clBlack);
  EXPECT_FALSE(a->GetStyle().Contains(fsBold));
  EXPECT_EQ(a->GetName(), QStringLiteral("Courier New"));

  // A typed line is coloured again when the re-colouring timer fires.
  memo_->SetCaretPos(TPoint(6, 4));
  Taper(QStringLiteral("\r<qq>"));
  EXPECT_EQ(memo_->GetLines()->Get(5), QStringLiteral("<qq>"));
  memo_->Perform(WM_TIMER, TQvHTMLMemoDebug::IdTimerColoration);
  EXPECT_EQ(memo_->GetCaretPos(), TPoint(4, 5)) << "the caret stays";
  EXPECT_EQ(Attributs(5, 1, 2)->GetSoulignement(), TSoulignement::Ondule);
}

TEST_F(HTMLMemoDebug, TaperDiPuisChoisirDivDonneLaBaliseOuvranteEtFermante) {
  Taper(QStringLiteral("<di"));
  TSuggestListBoxHTMLMemoDebug *liste = memo_->GetListeSuggestions();
  ASSERT_TRUE(liste->GetVisible());
  EXPECT_EQ(liste->GetItems()->Get(0), QStringLiteral("div"));
  EXPECT_EQ(liste->GetItemIndex(), 0);
  // Under the caret's line.
  EXPECT_GT(liste->GetTop(), memo_->ClientToScreen(memo_->PosFromChar(0)).Y);
  outils::Touche(memo_, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_FALSE(liste->GetVisible());
  EXPECT_EQ(memo_->GetText(), QStringLiteral("<div></div>"));
  EXPECT_EQ(memo_->GetSelStart(), 5) << "between the two tags";

  // Outside a tag nothing is proposed; a word nobody starts with hides the list.
  memo_->SetText(QString());
  Taper(QStringLiteral("di"));
  EXPECT_FALSE(liste->GetVisible());
  Taper(QStringLiteral(" <t"));
  ASSERT_TRUE(liste->GetVisible());
  const int n = liste->GetCount();
  EXPECT_GT(n, 2);
  outils::Touche(memo_, Qt::Key_Down);
  outils::Touche(memo_, Qt::Key_Down);
  EXPECT_EQ(liste->GetItemIndex(), 2);
  Taper(QStringLiteral("z"));
  EXPECT_FALSE(liste->GetVisible());

  // An attribute name is put in place without a closing tag; Escape only hides the list.
  memo_->SetText(QString());
  Taper(QStringLiteral("<a hre"));
  ASSERT_TRUE(liste->GetVisible());
  outils::Touche(memo_, Qt::Key_Escape);
  EXPECT_FALSE(liste->GetVisible());
  Taper(QStringLiteral("f"));
  ASSERT_TRUE(liste->GetVisible());
  liste->ChoisirSuggestion();
  EXPECT_EQ(memo_->GetText(), QStringLiteral("<a href"));
}

TEST_F(HTMLMemoDebug, RetourArriereRevientAuRetraitDeLaLigneDessus) {
  struct Cas {
    QString texte;
    TPoint caret;
    QString attendu;
  };
  const std::vector<Cas> cas = {
      // Six spaces under a line indented by two: four go.
      {QStringLiteral("  <p>\r\n      "), TPoint(6, 1), QStringLiteral("  <p>\r\n  ")},
      // Under a line indented as much or more: all of them go.
      {QStringLiteral("        x\r\n    "), TPoint(4, 1), QStringLiteral("        x\r\n")},
      // After text, one space stays.
      {QStringLiteral("ab    "), TPoint(6, 0), QStringLiteral("ab ")},
      // One space only: an ordinary Backspace.
      {QStringLiteral("ab c"), TPoint(4, 0), QStringLiteral("ab ")},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.texte.toStdString());
    memo_->SetText(c.texte);
    memo_->SetCaretPos(c.caret);
    outils::Touche(memo_, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(memo_->GetText(), c.attendu);
  }
}

TEST_F(HTMLMemoDebug, DebutEtEntreeGardentLeRetrait) {
  memo_->SetText(QStringLiteral("    abc"));
  memo_->SetCaretPos(TPoint(6, 0));
  outils::Touche(memo_, Qt::Key_Home);
  EXPECT_EQ(memo_->GetCaretPos(), TPoint(4, 0));
  outils::Touche(memo_, Qt::Key_Home);
  EXPECT_EQ(memo_->GetCaretPos(), TPoint(0, 0)) << "from the indentation, an ordinary Home";
  outils::Touche(memo_, Qt::Key_End);
  Taper(QStringLiteral("\r"));
  EXPECT_EQ(memo_->GetText(), QStringLiteral("    abc\r\n    "));
  EXPECT_EQ(memo_->GetCaretPos(), TPoint(4, 1));
}

TEST_F(HTMLMemoDebug, LaFenetreCentreeEn800Par600RendLeTexteAppliqueParApply) {
  // The main form the window centres on, inside the 1280 x 800 screen with the window's frame.
  TForm *principale = nullptr;
  app.CreateForm(principale);
  principale->SetBounds(100, 50, 1000, 700);
  principale->Show();

  TRect rectangle;
  QStringList appliques;
  TRect bornesVues, rectMemo, rectApply, rectLitteral;
  QString texteVu, litteral;
  outils::PendantBoucle([&] {
    auto *f = dynamic_cast<TShowSourceForm *>(Screen().GetActiveForm());
    ASSERT_NE(f, nullptr);
    bornesVues = f->GetBoundsRect();
    texteVu = f->Memo->GetText();
    rectMemo = f->Memo->GetBoundsRect();
    rectApply = f->BtnApply->GetBoundsRect();
    rectLitteral = f->BtnLitteral->GetBoundsRect();
    f->Memo->SetText(QStringLiteral("<p>\r\n</p>"));
    f->BtnLitteral->Click();
    litteral = f->Memo->GetText();
    f->Memo->SetText(QStringLiteral("<b>x</b>"));
    f->BtnApply->Click();
  });
  EXPECT_TRUE(EditerSourceHtml(QStringLiteral("<div><p>a</p><br/></div>"), rectangle,
                               [&](const QString &t) { appliques << t; }));
  EXPECT_EQ(bornesVues.Width(), 800);
  EXPECT_EQ(bornesVues.Height(), 600);
  EXPECT_EQ(bornesVues.Left, 100 + (1000 - 800) / 2);
  EXPECT_EQ(bornesVues.Top, 50 + (700 - 600) / 2);
  EXPECT_EQ(texteVu, QStringLiteral("<div>\r\n  <p>\r\n    a\r\n  </p>\r\n  <br/>\r\n</div>"));
  EXPECT_EQ(rectApply.Height(), 22);
  EXPECT_EQ(rectLitteral.Bottom, rectApply.Top) << "the literal button above Apply";
  EXPECT_EQ(rectMemo.Bottom, rectLitteral.Top);
  EXPECT_EQ(litteral, QStringLiteral("  '<p>'\r\n+ '</p>';"));
  EXPECT_EQ(appliques, QStringList{QStringLiteral("<b>x</b>")});
  EXPECT_EQ(rectangle, bornesVues) << "the window's last bounds";

  // Placed again where it was left; Escape leaves without applying.
  outils::PendantBoucle([&] {
    auto *f = dynamic_cast<TShowSourceForm *>(Screen().GetActiveForm());
    ASSERT_NE(f, nullptr);
    bornesVues = f->GetBoundsRect();
    outils::Touche(f->Memo, Qt::Key_Escape);
  });
  EXPECT_FALSE(EditerSourceHtml(QStringLiteral("<i>y</i>"), rectangle,
                                [&](const QString &t) { appliques << t; }));
  EXPECT_EQ(bornesVues, rectangle);
  EXPECT_EQ(appliques.size(), 1);
  EXPECT_TRUE(exceptions.isEmpty()) << exceptions.join(u'\n').toStdString();
}

TEST_F(HTMLMemoDebug, LeDemarrageInstalleLaBulleHtmlEtLeSourceDuViewer) {
  app.HintWindowClass = nullptr;
  app.Initialize();
  ASSERT_TRUE(app.HintWindowClass);
  std::unique_ptr<THintWindow> bulle(app.HintWindowClass());
  EXPECT_NE(dynamic_cast<THintWindowHtml *>(bulle.get()), nullptr);
  ASSERT_TRUE(FabriqueSourceHtml());

  // "Voir le source" of the viewer's debug menu edits the document's text and applies it.
  auto *viewer = new TQvHTMLViewer(fiche_.get());
  viewer->SetParent(fiche_.get());
  viewer->SetBounds(0, 0, 300, 200);
  viewer->SetHTMLString(QStringLiteral("<p>avant</p>"));
  TMenuItem *source = viewer->GetMenuDebug()->GetItems()->Find(QStringLiteral("Voir le source"));
  ASSERT_NE(source, nullptr);
  QString vu;
  outils::PendantBoucle([&] {
    auto *f = dynamic_cast<TShowSourceForm *>(Screen().GetActiveForm());
    ASSERT_NE(f, nullptr);
    vu = f->Memo->GetText();
    f->Memo->SetText(QStringLiteral("<p>après</p>"));
    f->BtnApply->Click();
  });
  source->Click();
  EXPECT_EQ(vu, QStringLiteral("<p>\r\n  avant\r\n</p>"));
  EXPECT_EQ(viewer->GetDocument()->HTMLString(), QStringLiteral("<p>après</p>"));
  EXPECT_EQ(RectangleFicheDebug().Width(), 800) << "the window's bounds are kept for the next";
  EXPECT_TRUE(exceptions.isEmpty()) << exceptions.join(u'\n').toStdString();
}
// On a main form at 144 or 192 DPI the window is its 800 x 600 scaled once to that DPI: scaled by
// the code and again by the toolkit, it would outgrow the screen.
TEST_F(HTMLMemoDebug, ALaResolutionDeLaFicheLaFenetreEstMiseALEchelleUneFois) {
  for (const auto &[gauche, dpi] : {std::pair{1280, 144}, std::pair{3200, 192}}) {
    SCOPED_TRACE(dpi);
    TForm *principale = nullptr;
    app.CreateForm(principale);
    principale->SetBounds(gauche + 100, 100, 600, 400);
    principale->Show();
    ASSERT_EQ(principale->GetCurrentPPI(), dpi);
    TRect rectangle, bornesVues;
    int ppi = 0;
    outils::PendantBoucle([&] {
      auto *f = dynamic_cast<TShowSourceForm *>(Screen().GetActiveForm());
      ASSERT_NE(f, nullptr);
      bornesVues = f->GetBoundsRect();
      ppi = f->GetCurrentPPI();
      outils::Touche(f->Memo, Qt::Key_Escape);
    });
    EditerSourceHtml(QStringLiteral("<p>a</p>"), rectangle, [](const QString &) {});
    EXPECT_EQ(ppi, dpi);
    EXPECT_EQ(bornesVues.Width(), MulDiv(800, dpi, 96));
    EXPECT_EQ(bornesVues.Height(), MulDiv(600, dpi, 96));
    app.SetMainForm(nullptr);
    principale->Hide();
  }
}

}  // namespace html_memo_debug_test
