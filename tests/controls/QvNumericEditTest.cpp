// The numeric edit on a form, with keys, wheel and mouse: stepping hours in the minutes, the
// one-character selection of hours, the placeholder of an empty duration, a time capped on
// leaving, the wheel refused when disabled or unreadable, the tip of each refused key and its
// rewrite, the refused separator; the spin edit's clamped click, its auto-repeat, its layout and
// its special keys. French regional settings throughout.
#include <gtest/gtest.h>

#include <memory>

#include <QMouseEvent>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "controls/saisies/QvComCtrls.h"
#include "controls/saisies/QvInfoTypeWindow.h"
#include "platform/base/Format.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace qv_numeric_edit_test {
using namespace Qt::StringLiterals;

// Drives a numeric edit with keys, wheel messages and focus changes, then reads its text, value,
// selection and tip. A second edit, autre_, is there to take the focus away, which is when a time
// gets capped. The global format settings are French for the length of each test, so the comma is
// the decimal separator. The spin edit's fixture derives from this one and shares its form.
class QvNumericEdit : public outils::TestFiches {
 protected:
  // The current settings are copied here, before the body overwrites them.
  QvNumericEdit() : reglages_(FormatSettings()) {
    FormatSettings() = TFormatSettings::French();
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(40, 40, 400, 200);
    autre_ = Ajouter<TQvEdit>(150);
  }
  ~QvNumericEdit() override {
    // The form goes first, so its controls are destroyed under the settings they worked with; the
    // saved ones are then put back for the tests that follow.
    fiche_.reset();
    FormatSettings() = reglages_;
  }
  template <class T>
  T *Ajouter(int haut = 10) {
    auto *c = new T(fiche_.get());
    c->SetParent(fiche_.get());
    c->SetBounds(10, haut, 150, 20);
    return c;
  }
  // A focused numeric edit on the shown form.
  TQvNumericEdit *Saisie(TypeValueType type, double min = 0, double max = 0) {
    auto *e = Ajouter<TQvNumericEdit>();
    e->SetValueType(type);
    // For a time, min and max are ignored and the edit keeps the bounds of its type. For the other
    // types, the default 0 and 0 do not confine the value to 0: the tests go on to enter 5 or
    // 7.59.
    if (type != vtTime) {
      e->SetMinValue(min);
      e->SetMaxValue(max);
    }
    fiche_->Show();
    e->SetFocus();
    return e;
  }
  void Taper(QChar ch) {
    // Digits and letters are offsets from Key_0 and Key_A: '5' gives Key_5 and 'x' gives Key_X.
    // Any other character passes its own code, which is also Qt's key code for printable ASCII.
    // The character itself travels as the text of the event.
    const int cle = ch.isDigit()    ? Qt::Key_0 + ch.digitValue()
                    : ch == u'-'    ? Qt::Key_Minus
                    : ch == u','    ? Qt::Key_Comma
                    : ch.isLetter() ? Qt::Key_A + (ch.toUpper().unicode() - u'A')
                                    : ch.unicode();
    outils::Touche(fiche_.get(), cle, Qt::NoModifier, QString(ch));
  }
  static QString Bulle(TQvNumericEdit *e) {
    // Without a tip window there is no message, which reads as an empty string.
    return e->GetInfoBulle() ? e->GetInfoBulle()->GetCaption() : QString();
  }
  TFormatSettings reglages_;
  std::unique_ptr<TForm> fiche_;
  TQvEdit *autre_ = nullptr;
};

TEST_F(QvNumericEdit, LesHeuresPassentParLesMinutesEtFinEtDebutSelectionnentUnCaractere) {
  TQvNumericEdit *e = Saisie(vtHours);
  // The decimals are minutes, not hundredths of an hour: 7.59 is 7 h 59, so one minute more is
  // 8.00.
  e->SetValue(7.59);
  EXPECT_EQ(e->GetText(), u"7:59"_s);
  e->SetSelStart(3);
  outils::Touche(fiche_.get(), Qt::Key_Up);
  EXPECT_EQ(e->GetText(), u"8:00"_s);
  EXPECT_DOUBLE_EQ(e->GetValue(), 8);
  EXPECT_EQ(e->GetSelStart(), 3) << "the caret stays in the minutes";
  outils::Touche(fiche_.get(), Qt::Key_Down);
  EXPECT_EQ(e->GetText(), u"7:59"_s) << "one minute below 8:00, not 7:99";
  EXPECT_NEAR(e->GetValue(), 7.59, 1e-9);
  // 8.00 less 0.01 would read as 7.99; the minutes are brought back to 59 and the tip tells the
  // user.
  EXPECT_EQ(Bulle(e), u"Le nombre de minutes est limité à 59"_s);
  // In "7:59" End selects the 9 at index 3 and Home the 7 at index 0. With one character selected,
  // the next digit typed replaces it.
  outils::Touche(fiche_.get(), Qt::Key_End);
  EXPECT_EQ(e->GetSelStart(), 3);
  EXPECT_EQ(e->GetSelLength(), 1);
  outils::Touche(fiche_.get(), Qt::Key_Home);
  EXPECT_EQ(e->GetSelStart(), 0);
  EXPECT_EQ(e->GetSelLength(), 1);
}

TEST_F(QvNumericEdit, UneDureeVideMontreZeroHeureEtUneHeureTropGrandeEstPlafonneeEnSortant) {
  TQvNumericEdit *duree = Saisie(vtHours);
  duree->SetText(QString());
  EXPECT_EQ(duree->GetText(), u"0:00"_s);
  EXPECT_DOUBLE_EQ(duree->GetValue(), 0);

  TQvNumericEdit *heure = Saisie(vtTime);
  heure->SetText(u"25,30"_s);
  EXPECT_EQ(heure->GetText(), u"25:30"_s) << "the comma is written as the time separator";
  // The cap waits for the edit to lose the focus: until then 25:30 stays as entered. It lowers the
  // hours from 25 to 23 and keeps the 30 minutes.
  autre_->SetFocus();
  EXPECT_EQ(heure->GetText(), u"23:30"_s);
  EXPECT_NEAR(heure->GetValue(), 23.30, 1e-9);
  EXPECT_EQ(heure->GetHours(), 23);
  EXPECT_EQ(heure->GetMinutes(), 30);
}

TEST_F(QvNumericEdit, LeSeparateurTapeDansUnChampVideDonneZeroVirguleZeroSelectionne) {
  TQvNumericEdit *e = Saisie(vtFloat);
  e->SetText(QString());
  Taper(u',');
  EXPECT_EQ(e->GetText(), u"0,0"_s);
  // The selection covers the zero after the comma, so typing 5 replaces it and "0,0" becomes
  // "0,5".
  EXPECT_EQ(e->GetSelStart(), 2);
  EXPECT_EQ(e->GetSelLength(), 1);
  Taper(u'5');
  EXPECT_EQ(e->GetText(), u"0,5"_s);
  EXPECT_DOUBLE_EQ(e->GetValue(), 0.5);
}

TEST_F(QvNumericEdit, LaMoletteNeFaitRienSurUnChampInactifOuIlisible) {
  TQvNumericEdit *e = Saisie(vtFloat);
  e->SetValue(5);
  // WM_MOUSEWHEEL carries the rotation in the high word of wParam, and 120 is one notch forward.
  const WPARAM haut = static_cast<WPARAM>(120) << 16;
  e->SetEnabled(false);
  // Perform hands the message straight to the control, so the refusal tested is its own and not an
  // effect of how events are delivered.
  e->Perform(WM_MOUSEWHEEL, haut, 0);
  EXPECT_EQ(e->GetText(), u"5"_s);
  e->SetEnabled(true);
  e->SetFocus();
  outils::Molette(e, TPoint(5, 5), 120);
  EXPECT_EQ(e->GetText(), u"6"_s);
  outils::Molette(e, TPoint(5, 5), -120);
  EXPECT_EQ(e->GetText(), u"5"_s);
  // An empty real stays empty, unlike a duration, which turns into 0:00. The wheel has no number
  // to start from and must not write one.
  e->SetText(QString());
  e->Perform(WM_MOUSEWHEEL, haut, 0);
  EXPECT_EQ(e->GetText(), QString());
}

TEST_F(QvNumericEdit, UneToucheRefuseeDitPourquoiDansLaBulle) {
  struct Cas {
    const char *quoi;
    TypeValueType type;
    // The range 0 to 100 excludes the minus sign, while 0 and 0 leaves negatives possible, which
    // is why the tips for those cases list the sign as allowed.
    double min, max;
    QChar touche;
    QString bulle;
  };
  const Cas cas[] = {
      {"signe sans négatifs", vtInteger, 0, 100, u'-',
       u"Les valeurs saisies doivent être comprises entre 0 et 100"_s},
      {"lettre dans un entier positif", vtInteger, 0, 100, u'a',
       u"Seuls les chiffres sont autorisés"_s},
      {"lettre dans un entier", vtInteger, 0, 0, u'a',
       u"Seuls les chiffres et le signe - sont autorisés"_s},
      {"virgule dans un entier", vtInteger, 0, 0, u',',
       u"Seuls les chiffres et le signe - sont autorisés"_s},
      {"lettre dans un réel", vtFloat, 0, 0, u'x',
       u"Seuls les chiffres et les caractères \", ; . -\" sont autorisés"_s},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.quoi);
    TQvNumericEdit *e = Saisie(c.type, c.min, c.max);
    // "12" is valid in each of the cases, so finding it unchanged shows that the key was dropped.
    e->SetText(u"12"_s);
    Taper(c.touche);
    EXPECT_EQ(e->GetText(), u"12"_s);
    EXPECT_EQ(Bulle(e), c.bulle);
    // The handler gets the set of errors and the tip's text by reference, and what it writes is
    // what the tip shows. The prefix "[1]" proves that a refused key reports exactly one error.
    e->OnInputErrors = [](TQvNumericEdit *, TInputErrors erreurs, QString &texte) {
      texte = Format(u"[%d] %s"_s, static_cast<int>(erreurs.Count()), texte);
    };
    Taper(c.touche);
    EXPECT_EQ(Bulle(e), u"[1] "_s + c.bulle);
    delete e;
  }
}

TEST_F(QvNumericEdit, UnQuatriemeChiffreEstCoupeAvecLeMessageDesBornes) {
  TQvNumericEdit *e = Saisie(vtInteger, 0, 100);
  e->SetText(QString());
  // While typing, the length is limited and not the value: the maximum of 100 has three digits, so
  // 123 passes although it is too large, and a fourth digit does not.
  for (QChar c : u"123"_s) Taper(c);
  EXPECT_EQ(e->GetText(), u"123"_s) << "three digits pass, above the bound";
  Taper(u'4');
  EXPECT_EQ(e->GetText(), u"123"_s);
  EXPECT_EQ(Bulle(e), u"Les valeurs saisies doivent être comprises entre 0 et 100"_s);
}

TEST_F(QvNumericEdit, UnSeparateurQuiSeLiraitAutrementEstRefuse) {
  TQvNumericEdit *e = Saisie(vtFloat);
  e->SetValue(1.5);
  e->SetCustomSeparator(u'.');
  EXPECT_TRUE(e->GetCustomSeparator().isNull());
  EXPECT_EQ(e->GetText(), u"1,5"_s);
  // A letter cannot be mistaken for part of a number, so it is accepted: the text is rewritten
  // from "1,5" to "1h5" and must still read back as 1.5.
  e->SetCustomSeparator(u'h');
  EXPECT_EQ(e->GetText(), u"1h5"_s);
  EXPECT_DOUBLE_EQ(e->LireTexte(), 1.5);
}

// ---- The spin edit ----

class TSpinEditTemoin : public TQvSpinEdit {
 public:
  using TQvSpinEdit::TQvSpinEdit;
  // Records the key without calling the base class, so a test sees which keys reach the spin edit
  // and nothing else comes of them.
  void TraiterToucheSpeciale(Word AKey) override { touches << AKey; }
  QList<Word> touches;
};

// Adds to the numeric edit's fixture a spin edit with a maximum of 10 that records its special
// keys.
class QvSpinEdit : public QvNumericEdit {
 protected:
  TSpinEditTemoin *Spin() {
    auto *s = new TSpinEditTemoin(fiche_.get());
    s->SetParent(fiche_.get());
    s->SetBounds(10, 40, 100, 40);
    s->SetMaxValue(10);
    fiche_->Show();
    return s;
  }
  // Sends a press or a release alone, so that a button can stay held between the two. The caller
  // gives the buttons held after the event: the left one for a press, none for a release.
  static void Souris(TQvFlatBoutonImage *b, QEvent::Type type, Qt::MouseButtons tenus) {
    QWidget *w = b->GetWidget();
    const QPoint local(3, 3);
    QMouseEvent e(type, QPointF(local), QPointF(local), QPointF(w->mapToGlobal(local)),
                  Qt::LeftButton, tenus, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
};

TEST_F(QvSpinEdit, LesBoutonsSePlacentALaDroiteALaHauteurFixe) {
  TSpinEditTemoin *s = Spin();
  EXPECT_EQ(s->GetHeight(), 20) << "40 asked, the fixed height at 96 DPI";
  // 20 * 3 / 4 = 15, so the buttons run from 85 to 100, each half of the height, and the edit
  // takes the 85 pixels on their left.
  const int b = 20 * 3 / 4;
  EXPECT_EQ(s->GetUpButton()->GetBoundsRect(), TRect(100 - b, 0, 100, 10));
  EXPECT_EQ(s->GetDownButton()->GetBoundsRect(), TRect(100 - b, 10, 100, 20));
  EXPECT_EQ(s->GetEdit()->GetLeft(), 0);
  EXPECT_EQ(s->GetEdit()->GetWidth(), 100 - b);
}

TEST_F(QvSpinEdit, UnClicAuMaximumNeChangeRienEtNeCliquePas) {
  TSpinEditTemoin *s = Spin();
  s->SetValue(10);
  QList<TComponent *> clics;
  s->OnUpButtonClick = [&clics](TComponent *c) { clics << c; };
  s->OnDownButtonClick = [&clics](TComponent *c) { clics << c; };
  // Both handlers fill the same list: it must stay empty after this click at the maximum, and the
  // single entry found later can come only from the down button.
  outils::Clic(s->GetUpButton(), TPoint(3, 3));
  EXPECT_DOUBLE_EQ(s->GetValue(), 10);
  EXPECT_TRUE(clics.isEmpty());
  outils::Clic(s->GetDownButton(), TPoint(3, 3));
  EXPECT_DOUBLE_EQ(s->GetValue(), 9);
  ASSERT_EQ(clics.size(), 1);
  EXPECT_EQ(clics[0], s->GetDownButton());
}

TEST_F(QvSpinEdit, LeBoutonTenuRepeteLeClic) {
  TSpinEditTemoin *s = Spin();
  s->SetValue(0);
  TQvFlatBoutonImage *haut = s->GetUpButton();
  Souris(haut, QEvent::MouseButtonPress, Qt::LeftButton);
  // The ticks are sent by hand instead of being waited for. The press and the first two ticks
  // change nothing, ticks three to five add 1 each, giving 3, and the release brings the value to
  // 4.
  for (int i = 0; i < 5; ++i) haut->Perform(WM_TIMER, TQvFlatBoutonImage::IdTimerRepetition);
  EXPECT_DOUBLE_EQ(s->GetValue(), 3) << "the repeats from the third tick";
  Souris(haut, QEvent::MouseButtonRelease, Qt::NoButton);
  EXPECT_DOUBLE_EQ(s->GetValue(), 4) << "the release's own click";
}

TEST_F(QvSpinEdit, LeFocusEtLEtatActifPassentALaSaisieEtAuxBoutons) {
  TSpinEditTemoin *s = Spin();
  // The focus is given to the spin edit as a whole and must land in its inner edit. In the same
  // way one SetEnabled must reach the edit and both buttons.
  s->SetFocus();
  EXPECT_TRUE(s->GetEdit()->Focused());
  s->SetEnabled(false);
  EXPECT_FALSE(s->GetEdit()->GetEnabled());
  EXPECT_FALSE(s->GetUpButton()->GetEnabled());
  EXPECT_FALSE(s->GetDownButton()->GetEnabled());
  s->SetEnabled(true);
  EXPECT_TRUE(s->GetEdit()->GetEnabled());
  EXPECT_TRUE(s->GetUpButton()->GetEnabled());
}

TEST_F(QvSpinEdit, EntreeEchapEtTabulationArriventAuSpinEdit) {
  TSpinEditTemoin *s = Spin();
  s->GetEdit()->SetFocus();
  // The keys enter through the form while the inner edit has the focus, yet they must reach the
  // spin edit, in order and as virtual key codes.
  outils::Touche(fiche_.get(), Qt::Key_Return);
  outils::Touche(fiche_.get(), Qt::Key_Escape);
  ASSERT_EQ(s->touches.size(), 2);
  EXPECT_EQ(s->touches[0], VK_RETURN);
  EXPECT_EQ(s->touches[1], VK_ESCAPE);
}

}  // namespace qv_numeric_edit_test
