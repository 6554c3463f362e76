/*
 * Drives the single-line, multi-line and rich edits as a user or a program would, then compares
 * the control's own state with that of the Qt widget doing the editing. Input goes in as simulated
 * keys, clicks, input method events or window messages, and the results are read back as text,
 * selection, geometry, fonts or captured pixels. Each test builds its own parent window, and an
 * edit must have its parent and the focus before keys are sent to it. The active style is shared
 * by the whole program, so the tests that change it end by setting "Windows" again.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTextEdit>

#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/controles/StdCtrls.h"
#include "platform/vcl/fiches/Styles.h"
#include "platform/vcl/saisie/Saisie.h"
#include "platform/vcl/saisie/SaisieRiche.h"
#include "tests/platform/vcl/controles/OutilsControles.h"
#include "tests/platform/vcl/standards/Outils.h"

namespace {
using standards::Capture;
using standards::Fenetre;
using standards::Pixel;
using standards::Rgb;

// Sends one key press per character. A letter becomes a key code by its distance from A, so 'c'
// and 'C' both give Qt::Key_A + 2, and only the capital carries Shift. Other characters use their
// own code as the key, which matches Qt's numbering for plain ASCII such as the apostrophe. The
// distance is meaningless for accented letters, so the tests send those as committed text instead.
void Taper(TWinControl *c, const QString &texte) {
  for (QChar ch : texte) {
    const int cle = ch.isLetter() ? Qt::Key_A + (ch.toUpper().unicode() - u'A') : ch.unicode();
    outils::Touche(c, cle, ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(ch));
  }
}

TEST(Saisie, LaFrappePasseParLesMessagesDuControlePuisParLEditeur) {
  auto f = Fenetre();
  auto *e = new TEdit(f.get());
  e->SetParent(f.get());
  std::vector<QString> changes;
  e->OnChange = [&](TComponent *) { changes.push_back(e->GetText()); };
  // The handler gets the character by reference, and setting it to null cancels the key. Typing
  // "abxc" therefore gives three changes, not four: the refused x must not fire OnChange.
  e->OnKeyPress = [](TComponent *, QChar &k) {
    if (k == u'x') k = QChar();  // swallowed
  };
  e->SetFocus();
  Taper(e, QStringLiteral("abxc"));
  EXPECT_EQ(e->GetText(), QStringLiteral("abc"));
  EXPECT_EQ(changes, (std::vector<QString>{"a", "ab", "abc"}));
  // Left puts the caret between b and c, so Z goes in at position 2 and gives "abZc". Backspace
  // then removes Z and leaves the caret at 2.
  outils::Touche(e, Qt::Key_Left);
  Taper(e, QStringLiteral("Z"));
  EXPECT_EQ(e->GetText(), QStringLiteral("abZc"));
  outils::Touche(e, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
  EXPECT_EQ(e->GetText(), QStringLiteral("abc"));
  EXPECT_EQ(e->GetSelStart(), 2);
  outils::Touche(e, Qt::Key_Home);
  // Extends the selection from the start set by Home to the end, over all three characters.
  outils::Touche(e, Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(e->GetSelLength(), 3);
  EXPECT_TRUE(e->GetModified());

  // By program: the editor follows, OnChange once.
  changes.clear();
  e->SetText(QStringLiteral("bonjour"));
  EXPECT_EQ(static_cast<QLineEdit *>(e->GetEditeurNatif())->text(), QStringLiteral("bonjour"));
  EXPECT_EQ(changes, (std::vector<QString>{"bonjour"}));
  // Positions count from 0: in "bonjour", 3 and 4 are j and o. Replacing those two must be a
  // single undo step, since one Undo has to bring the whole word back.
  e->SetSelStart(3);
  e->SetSelLength(2);
  EXPECT_EQ(e->GetSelText(), QStringLiteral("jo"));
  e->SetSelText(QStringLiteral("--"));
  EXPECT_EQ(e->GetText(), QStringLiteral("bon--ur"));
  e->Undo();
  EXPECT_EQ(e->GetText(), QStringLiteral("bonjour"));
}

// A dead key, a compose sequence or an input method gives its character as a committed text,
// not as a key: every edit takes it as a typed character, through the control's messages.
TEST(Saisie, LeTexteComposeArriveDansChaqueEditionCommeUnCaractereTape) {
  auto f = Fenetre();
  // Held through their common base, so the same steps and expectations run on all three kinds.
  const std::pair<const char *, TCustomEdit *> editions[] = {{"ligne", new TEdit(f.get())},
                                                             {"memo", new TMemo(f.get())},
                                                             {"riche", new TRichEdit(f.get())}};
  for (const auto &[nom, e] : editions) {
    SCOPED_TRACE(nom);
    e->SetParent(f.get());
    QString vus;
    e->OnKeyPress = [&vus](TComponent *, QChar &k) { vus += k; };
    e->SetFocus();
    // Qt hands committed texts only to a focus object that says it takes them.
    QInputMethodQueryEvent question(Qt::ImEnabled);
    QApplication::sendEvent(e->GetWidget(), &question);
    EXPECT_TRUE(question.value(Qt::ImEnabled).toBool());
    Taper(e, QStringLiteral("L'"));
    QInputMethodEvent accent;
    accent.setCommitString(QStringLiteral("é"));
    QApplication::sendEvent(e->GetWidget(), &accent);
    Taper(e, QStringLiteral("cran"));
    // A composition in progress types nothing until it ends.
    QInputMethodEvent enCours(QStringLiteral("^"), {});
    QApplication::sendEvent(e->GetWidget(), &enCours);
    QInputMethodEvent fin;
    fin.setCommitString(QStringLiteral("ê€"));
    QApplication::sendEvent(e->GetWidget(), &fin);
    // The text and the characters seen by OnKeyPress must be identical: a committed string of two
    // characters, like the last one, is announced one character at a time.
    EXPECT_EQ(e->GetText(), QStringLiteral("L'écranê€"));
    EXPECT_EQ(vus, QStringLiteral("L'écranê€"));
  }
}

// Each row sets one restriction and leaves the others neutral. A maximum length of 0 means no
// limit, as the first row shows by keeping all four characters, while 3 drops the final D.
TEST(Saisie, CasseLectureSeuleEtLongueurMaximale) {
  struct TCas {
    const char *nom;
    TEditCharCase casse;
    bool lectureSeule;
    int longueurMax;
    QString attendu;  // after typing "aBcD"
  };
  const std::vector<TCas> cas = {
      {"normale", ecNormal, false, 0, QStringLiteral("aBcD")},
      {"majuscules", ecUpperCase, false, 0, QStringLiteral("ABCD")},
      {"minuscules", ecLowerCase, false, 0, QStringLiteral("abcd")},
      {"lecture seule", ecNormal, true, 0, QString()},
      {"trois au plus", ecNormal, false, 3, QStringLiteral("aBc")},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    auto f = Fenetre();
    auto *e = new TEdit(f.get());
    e->SetParent(f.get());
    e->SetCharCase(c.casse);
    e->SetReadOnly(c.lectureSeule);
    e->SetMaxLength(c.longueurMax);
    e->SetFocus();
    Taper(e, QStringLiteral("aBcD"));
    EXPECT_EQ(e->GetText(), c.attendu);
  }
}

TEST(Saisie, LaSourisPlaceLeCurseurPrendLeFocusEtLeDoubleClicChoisitUnMot) {
  auto f = Fenetre();
  auto *autre = new TEdit(f.get());
  autre->SetParent(f.get());
  auto *e = new TEdit(f.get());
  e->SetBounds(0, 40, 200, 21);
  e->SetParent(f.get());
  e->SetText(QStringLiteral("un deux"));
  autre->SetFocus();
  // The point lies far right of the short text, so the caret lands after its last character, at 7,
  // with nothing selected.
  outils::Clic(e, Point(190, 8));
  EXPECT_TRUE(e->Focused());
  EXPECT_EQ(e->GetSelStart(), 7);
  EXPECT_EQ(e->GetSelLength(), 0);
  // Trimmed before comparing, so that a space taken along with the word makes no difference.
  outils::DoubleClic(e, Point(2, 8));
  EXPECT_EQ(e->GetSelText().trimmed(), QStringLiteral("un"));
  // Tab into an edit selects its text.
  autre->SetFocus();
  outils::Touche(autre, Qt::Key_Tab);
  EXPECT_TRUE(e->Focused());
  EXPECT_EQ(e->GetSelLength(), 7);
}

TEST(Saisie, LeCadreEstNonClientEtLIndicationSAfficheSurUnTexteVide) {
  auto f = Fenetre();
  auto *e = new TEdit(f.get());
  e->SetBounds(10, 10, 120, 21);
  e->SetParent(f.get());
  // The frame takes 2 pixels on each side: 120 - 4 = 116 and 21 - 4 = 17. The native editor fills
  // exactly that client area, placed at (2, 2) within the control.
  EXPECT_EQ(e->GetClientRect(), Rect(0, 0, 116, 17));
  EXPECT_EQ(e->GetEditeurNatif()->geometry(), QRect(2, 2, 116, 17));
  QImage image = Capture(*f);
  EXPECT_EQ(Pixel(image, 10, 10), Rgb(clBtnShadow));
  // The last pixel of the frame: 10 + 120 - 1 = 129 across and 10 + 21 - 1 = 30 down.
  EXPECT_EQ(Pixel(image, 129, 30), Rgb(clBtnHighlight));
  // Counts the dark pixels inside the frame only, x 12 to 127 and y 12 to 28 in the window,
  // because the shadowed border would otherwise be counted as text.
  auto sombres = [&]() {
    const QImage i = Capture(*f);
    int n = 0;
    for (int x = 12; x < 128; ++x)
      for (int y = 12; y < 29; ++y) n += qGray(i.pixel(x, y)) < 200 ? 1 : 0;
    return n;
  };
  EXPECT_EQ(sombres(), 0);
  e->SetTextHint(QStringLiteral("Rechercher"));
  EXPECT_GT(sombres(), 0);
  e->SetBorderStyle(bsNone);
  EXPECT_EQ(e->GetClientRect(), Rect(0, 0, 120, 21));
  EXPECT_EQ(e->GetEditeurNatif()->geometry(), QRect(0, 0, 120, 21));
}

// Typed text is drawn in the control's font: its editor keeps the control's weight and size when
// a style sheet polishes it (the program's styles have one: on its new parent Qt gave it its
// parent's regular weight back) and after a change of DPI.
TEST(Saisie, LEditeurGardeLaPoliceDuControleSousUneFeuilleDeStyleEtAChaqueEchelle) {
  // The sheet has a rule for menus only, so a font difference in the editor can come only from a
  // sheet being active, not from what it asks for.
  const TStyleServicesHandle style = TStyleManager::Charger(
      R"({"nom": "Feuille", "couleurs": {}, "feuilleDeStyle": "QMenu { color: #1E1E1E; }"})");
  struct TCas {
    const char *Nom;
    bool FeuilleDeStyle;
    TFontStyles Style;
    bool Multiligne;
  } const cas[] = {
      {"sans feuille, gras", false, TFontStyles{fsBold}, false},
      {"feuille, gras", true, TFontStyles{fsBold}, false},
      {"feuille, italique", true, TFontStyles{fsItalic}, false},
      {"feuille, normal", true, TFontStyles(), false},
      {"feuille, mémo gras", true, TFontStyles{fsBold}, true},
  };
  for (const TCas &c : cas) {
    if (c.FeuilleDeStyle)
      TStyleManager::SetStyle(style);
    else
      TStyleManager::SetStyle(QStringLiteral("Windows"));
    for (const int dpi : {96, 144, 192}) {
      SCOPED_TRACE(std::string(c.Nom) + ", " + std::to_string(dpi));
      // Not shown: a shown window takes its screen's DPI (96) again.
      auto f = std::make_unique<TWinControl>(nullptr);
      f->SetBounds(20, 30, 300, 200);
      TCustomEdit *e = c.Multiligne ? static_cast<TCustomEdit *>(new TMemo(f.get()))
                                    : static_cast<TCustomEdit *>(new TEdit(f.get()));
      // The font is set before SetParent on purpose: the editor has to keep it through the change
      // of parent.
      e->GetFont()->SetName(QStringLiteral("Arial"));
      e->GetFont()->SetSize(8);
      e->GetFont()->SetStyle(c.Style);
      e->SetBounds(10, 10, 120, 21);
      e->SetParent(f.get());
      e->SetText(QStringLiteral("secretariat"));
      f->ChangeScale(dpi, 96);
      const QFont editeur = e->GetEditeurNatif()->font();
      const QFont &controle = e->GetFont()->PoliceQt();
      // 8 points at 96 DPI are 10.67 pixels, rounded to 11. MulDiv rounds to the nearest, so 144
      // DPI expects 17 (from 16.5) and 192 DPI expects 22.
      EXPECT_EQ(editeur.pixelSize(), MulDiv(11, dpi, 96));
      EXPECT_EQ(editeur.pixelSize(), controle.pixelSize());
      EXPECT_EQ(editeur.weight(), controle.weight());
      EXPECT_EQ(editeur.bold(), c.Style.Contains(fsBold));
      EXPECT_EQ(editeur.italic(), c.Style.Contains(fsItalic));
    }
  }
  // The style outlives the test, so it is put back for those that follow.
  TStyleManager::SetStyle(QStringLiteral("Windows"));
}

// A memo's and a rich edit's scroll bars, arrows included, are as thick as the platform makes them
// at the control's DPI, with or without a style sheet, also when the control takes its parent's
// font (no font change of its own tells it of the new scale).
TEST(Saisie, LesBarresDesEditionsMultilignesSuiventLeDpi) {
  const TStyleServicesHandle style = TStyleManager::Charger(
      R"({"nom": "Feuille des barres", "couleurs": {}, "feuilleDeStyle": "QMenu { color: #1E1E1E; }"})");
  for (const bool feuille : {false, true}) {
    if (feuille)
      TStyleManager::SetStyle(style);
    else
      TStyleManager::SetStyle(QStringLiteral("Windows"));
    for (const bool riche : {false, true}) {
      for (const int dpi : {96, 192}) {
        SCOPED_TRACE(std::string(feuille ? "feuille, " : "") + (riche ? "riche, " : "memo, ") +
                     std::to_string(dpi));
        auto f = std::make_unique<TWinControl>(nullptr);
        f->SetBounds(20, 30, 300, 200);
        TCustomEdit *e = riche ? static_cast<TCustomEdit *>(new TRichEdit(f.get()))
                               : static_cast<TCustomEdit *>(new TMemo(f.get()));
        e->SetBounds(10, 10, 200, 150);
        e->SetParent(f.get());
        if (riche)
          static_cast<TRichEdit *>(e)->SetScrollBars(TScrollStyle::ssBoth);
        else
          static_cast<TMemo *>(e)->SetScrollBars(TScrollStyle::ssBoth);
        // Not shown: a shown window takes its screen's DPI (96) again.
        f->ChangeScale(dpi, 96);
        const int attendue = GetSystemMetricsForDpi(SM_CXVSCROLL, dpi);
        // One cast serves both kinds, since QPlainTextEdit and QTextEdit both derive from
        // QAbstractScrollArea.
        auto *zone = static_cast<QAbstractScrollArea *>(e->GetEditeurNatif());
        QScrollBar *v = zone->verticalScrollBar();
        QScrollBar *h = zone->horizontalScrollBar();
        // Stops here on failure, because the measures below mean nothing if the scale never
        // reached the control.
        ASSERT_EQ(e->GetCurrentPPI(), dpi);
        // The thickness the editor lays its bars out with.
        EXPECT_EQ(v->sizeHint().width(), attendue);
        EXPECT_EQ(h->sizeHint().height(), attendue);
        // The arrows are drawn from the style's measure, not from the bar's width.
        QStyleOptionSlider o;
        // The option is filled by hand because the bar has not been laid out on screen. A range of
        // 0 to 100 makes it scrollable, and the rectangle has the expected thickness.
        o.initFrom(v);
        o.orientation = Qt::Vertical;
        o.minimum = 0;
        o.maximum = 100;
        o.pageStep = 10;
        o.rect = QRect(QPoint(0, 0), QSize(attendue, 150));
        const QRect fleche =
            v->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarAddLine, v);
        // The arrow may be somewhat shorter than the bar is thick, but not by more than a quarter.
        // If the thickness doubles with the DPI, an arrow left at its 96 DPI size falls below this
        // limit.
        EXPECT_GE(fleche.height(), attendue * 3 / 4) << fleche.height();
      }
    }
  }
  TStyleManager::SetStyle(QStringLiteral("Windows"));
}

// An edit that keeps a button of 16 pixels right of its text, in the non-client area.
class TEditBouton : public TEdit {
 public:
  using TEdit::TEdit;
  int appuis = 0;

 protected:
  // Adds to the inherited insets instead of replacing them, so the frame stays and the button's
  // strip lies between it and the text.
  TRect GetInsetsNonClients() const override {
    TRect r = TEdit::GetInsetsNonClients();
    r.Right += 16;
    return r;
  }
  // Counts the press, then still hands the message on so that the edit's usual handling takes
  // place.
  void WndProc(TMessage &m) override {
    if (m.Msg == WM_NCLBUTTONDOWN) ++appuis;
    TEdit::WndProc(m);
  }
};

TEST(Saisie, UnBoutonDansLaZoneNonClienteRecoitSesAppuisSansToucherAuTexte) {
  auto f = Fenetre();
  auto *e = new TEditBouton(f.get());
  e->SetBounds(10, 10, 120, 21);
  e->SetParent(f.get());
  e->SetText(QStringLiteral("abc"));
  // 120 pixels less the 2 + 2 of the frame and the 16 of the button.
  EXPECT_EQ(e->GetClientWidth(), 100);
  EXPECT_EQ(e->GetEditeurNatif()->width(), 100);
  // Client x 108 is past the 100 pixels of text, in the middle of the button's strip. The hit test
  // takes screen coordinates, hence the conversion, and must answer border for the press to arrive
  // as a non-client message.
  const TPoint bouton = e->ClientToScreen(Point(108, 8));
  EXPECT_EQ(e->Perform(WM_NCHITTEST, 0, MakeLParam(bouton.X, bouton.Y)), HTBORDER);
  outils::Clic(e, Point(108, 8));
  EXPECT_EQ(e->appuis, 1);
  EXPECT_EQ(e->GetText(), QStringLiteral("abc"));
}

TEST(Saisie, LeMemoTientSesLignesEtGardeEntreeSelonWantReturns) {
  auto f = Fenetre();
  // A default button would take Enter from the window, so its click count shows whether the memo
  // kept the key or let it go.
  auto *defaut = new TButton(f.get());
  defaut->SetDefault(true);
  defaut->SetParent(f.get());
  int clicsDefaut = 0;
  defaut->OnClick = [&](TComponent *) { ++clicsDefaut; };
  auto *m = new TMemo(f.get());
  m->SetBounds(0, 30, 200, 100);
  m->SetParent(f.get());
  m->GetLines()->Add(QStringLiteral("un"));
  m->GetLines()->Add(QStringLiteral("deux"));
  // The control joins its lines with CR LF while the native editor uses a single LF, so positions
  // must be converted between the two.
  EXPECT_EQ(m->GetText(), QStringLiteral("un\r\ndeux"));
  EXPECT_EQ(static_cast<QPlainTextEdit *>(m->GetEditeurNatif())->toPlainText(),
            QStringLiteral("un\ndeux"));
  m->GetLines()->Put(0, QStringLiteral("zero"));
  m->GetLines()->Delete(1);
  EXPECT_EQ(m->GetLines()->VersListe(), QStringList{QStringLiteral("zero")});

  m->SetFocus();
  outils::Touche(m, Qt::Key_End, Qt::ControlModifier);
  outils::Touche(m, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  Taper(m, QStringLiteral("b"));
  EXPECT_EQ(m->GetText(), QStringLiteral("zero\r\nb"));
  EXPECT_EQ(m->GetLines()->GetCount(), 2);
  EXPECT_EQ(clicsDefaut, 0);
  // Positions count the line end's two characters.
  m->SetSelStart(6);
  m->SetSelLength(1);
  EXPECT_EQ(m->GetSelText(), QStringLiteral("b"));

  // Enter now goes to the default button: one click, and the memo gains no line.
  m->SetWantReturns(false);
  outils::Touche(m, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_EQ(clicsDefaut, 1);
  EXPECT_EQ(m->GetLines()->GetCount(), 2);
}
}  // namespace
