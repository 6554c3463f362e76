// The memo input form: what Enter does in each mode, what validating and cancelling hand back,
// the reading-only mode, the indication line, the label and the placing, and the smallest size
// the user can give the form.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "admin/memo/SaisirMemo.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/orthographe/QvSpellRichEdit.h"
#include "platform/vcl/controles/AidesControles.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/controles/StdCtrls.h"
#include "platform/vcl/standards/Cadres.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace saisir_memo_test {
// Expected text of the tip line, written with fromUtf8 because it holds accented letters. The
// indication test compares captions with it, and the smallest-size test measures its width.
const QString Astuce = QString::fromUtf8("Pour insérer un retour à la ligne taper Maj. + Entrée");

// The defaults describe an editable memo with a label. Zero for Gauche and Haut gives a form
// centred on the main form, and a LongueurMax of zero lets "Note" grow to "Notexy".
struct TParametres {
  QString Libelle = QStringLiteral("Commentaire");
  int Gauche = 0;
  int Haut = 0;
  int LongueurMax = 0;
  bool Modifiable = true;
  QString Indication;
  bool EntreeRetourLigne = false;
};

class SaisieMemo : public outils::TestFiches {
 protected:
  // SaisirMemo with AEtape run on the form once it shows; a form the step leaves open is
  // cancelled.
  bool Saisir(QString &ATexte, const TParametres &p, std::function<void(TFicheMemo &)> AEtape) {
    // Set only when the step has really met the form, so a SaisirMemo that returned without
    // showing anything fails the test instead of passing silently.
    bool vu = false;
    // Queued before the call below, because SaisirMemo does not return until the form closes; the
    // step has to run from inside its modal loop.
    outils::PendantBoucle([&] {
      auto *f = dynamic_cast<TFicheMemo *>(Screen().GetActiveForm());
      if (!f) {
        ADD_FAILURE() << "la fiche du mémo n'est pas la fiche active";
        // Without the form there is no modal result to set, so the application is ended to keep
        // the loop from running on.
        app.Terminate();
        return;
      }
      vu = true;
      AEtape(*f);
      // A step that clicked a button or pressed Enter has already set a result, which is kept.
      // Only an untouched mrNone becomes a cancel.
      if (f->GetModalResult() == mrNone) f->SetModalResult(mrCancel);
    });
    const bool r = SaisirMemo(QStringLiteral("Titre"), p.Libelle, p.Gauche, p.Haut, p.LongueurMax,
                              ATexte, p.Modifiable, p.Indication, p.EntreeRetourLigne);
    EXPECT_TRUE(vu);
    return r;
  }
  // Sends one key press per letter. The key code is counted from A, so 'x' becomes Qt::Key_A + 23,
  // which is Key_X, while the text sent keeps its case. Only the letters A to Z give a correct
  // code.
  static void Taper(TFicheMemo &f, const QString &texte) {
    for (QChar ch : texte)
      outils::Touche(&f, Qt::Key_A + (ch.toUpper().unicode() - u'A'), Qt::NoModifier, QString(ch));
  }
};
}  // namespace saisir_memo_test
using namespace saisir_memo_test;

TEST_F(SaisieMemo, EntreeValideOuPasseALaLigneSelonLeModeEtMaj) {
  struct {
    bool EntreeRetourLigne;
    Qt::KeyboardModifiers Modificateurs;
    bool Valide;  // Enter closed the form with OK
    // In the cases where the form stays open, the trailing z shows that the line break went in at
    // the caret and that typing goes on after it.
    const char *Attendu;
  } cas[] = {
      {false, Qt::NoModifier, true, "Notexy"},
      {false, Qt::ShiftModifier, false, "Notexy\r\nz"},
      {true, Qt::NoModifier, false, "Notexy\r\nz"},
      {true, Qt::ShiftModifier, false, "Notexy\r\nz"},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(testing::Message() << "retour ligne " << c.EntreeRetourLigne << ", maj "
                                    << (c.Modificateurs == Qt::ShiftModifier));
    QString texte = QStringLiteral("Note");
    TParametres p;
    p.EntreeRetourLigne = c.EntreeRetourLigne;
    const bool r = Saisir(texte, p, [&](TFicheMemo &f) {
      EXPECT_EQ(f.GetActiveControl(), f.MemoTexte);
      // The caret starts at the end of the text.
      Taper(f, QStringLiteral("xy"));
      outils::Touche(&f, Qt::Key_Return, c.Modificateurs, QStringLiteral("\r"));
      // Read straight after the key, before the click on BtnValider sets mrOk in the cases where
      // Enter only adds a line.
      EXPECT_EQ(f.GetModalResult(), c.Valide ? mrOk : mrNone);
      if (c.Valide) return;
      Taper(f, QStringLiteral("z"));
      f.BtnValider->Click();
    });
    EXPECT_TRUE(r);
    EXPECT_EQ(texte, QString::fromUtf8(c.Attendu));
  }
}

TEST_F(SaisieMemo, AnnulerLaisseLeTexteIntact) {
  QString texte = QStringLiteral("Note");
  const bool r = Saisir(texte, {}, [&](TFicheMemo &f) {
    Taper(f, QStringLiteral("xy"));
    // Checks that the typing did reach the memo; otherwise the unchanged text after the cancel
    // would say nothing.
    EXPECT_EQ(f.MemoTexte->GetText(), QStringLiteral("Notexy"));
    f.BtnAnnule->Click();
  });
  EXPECT_FALSE(r);
  EXPECT_EQ(texte, QStringLiteral("Note"));
}

TEST_F(SaisieMemo, LaLongueurMaximaleArreteLaFrappe) {
  QString texte = QStringLiteral("Note");
  TParametres p;
  // "Note" takes four of the five characters, so x still goes in while y and z are dropped.
  p.LongueurMax = 5;
  EXPECT_TRUE(Saisir(texte, p, [&](TFicheMemo &f) {
    Taper(f, QStringLiteral("xyz"));
    f.BtnValider->Click();
  }));
  EXPECT_EQ(texte, QStringLiteral("Notex"));
}

TEST_F(SaisieMemo, EnLectureSeuleRienNeChangeEtLeFocusEstSurAnnuler) {
  QString texte = QStringLiteral("Note");
  TParametres p;
  p.Modifiable = false;
  const bool r = Saisir(texte, p, [&](TFicheMemo &f) {
    EXPECT_FALSE(f.MemoTexte->GetEnabled());
    EXPECT_FALSE(f.BtnValider->GetEnabled());
    EXPECT_EQ(f.GetActiveControl(), f.BtnAnnule);
    // The keys are sent to the form while the cancel button has the focus: they must neither reach
    // the disabled memo nor close the form.
    Taper(f, QStringLiteral("xy"));
    EXPECT_EQ(f.MemoTexte->GetText(), QStringLiteral("Note"));
    EXPECT_EQ(f.GetModalResult(), mrNone);
    f.BtnAnnule->Click();
  });
  EXPECT_FALSE(r);
  EXPECT_EQ(texte, QStringLiteral("Note"));
}

TEST_F(SaisieMemo, LigneDIndicationEnItaliqueSuivieDeLAstuce) {
  // The form with the tip alone gives the height of a one-line label, so the test depends on no
  // pixel size of the font.
  TFicheMemo reference(nullptr);
  reference.PreparerIndication(QString(), false);
  const int uneLigne = reference.LabelRetourALaLigne->GetHeight();
  struct {
    const char *Indication;
    bool EntreeRetourLigne;
    QString Attendu;
    bool Italique;
  } cas[] = {
      {"", false, Astuce, false},
      {"Merci", false, QStringLiteral("Merci\n") + Astuce, true},
      {"Merci", true, QStringLiteral("Merci"), true},
      {"", true, QString(), false},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Indication + std::string(c.EntreeRetourLigne ? " avec" : " sans"));
    TFicheMemo f(nullptr);
    f.PreparerIndication(QString::fromUtf8(c.Indication), c.EntreeRetourLigne);
    EXPECT_EQ(f.FEntreeRetourLigne, c.EntreeRetourLigne);
    TLabel *l = f.LabelRetourALaLigne;
    EXPECT_EQ(l->GetCaption(), c.Attendu);
    EXPECT_EQ(l->GetFont()->GetStyle().Contains(fsItalic), c.Italique);
    // Counts the expected lines from the line breaks: "Merci\n" plus the tip gives 2, "Merci"
    // alone gives 1, and an empty caption gives 0, not 1.
    const int lignes = c.Attendu.isEmpty() ? 0 : static_cast<int>(c.Attendu.count(u'\n')) + 1;
    EXPECT_EQ(l->GetHeight() > uneLigne, lignes == 2);
    // The bottom panel holds the label's lines above the buttons.
    const int label =
        lignes == 0 ? 0 : l->GetHeight() + l->GetMargins().GetTop() + l->GetMargins().GetBottom();
    EXPECT_EQ(f.PanelBas->GetHeight(), label + f.PanelBoutons->GetHeight());
  }
}

TEST_F(SaisieMemo, LibelleEtPlacement) {
  // The raw pointer serves for the comparisons and the unique_ptr owns the form.
  auto *principale = new TForm(nullptr);
  std::unique_ptr<TForm> garde(principale);
  principale->SetBounds(100, 80, 900, 700);
  app.SetMainForm(principale);
  principale->Show();

  QString texte;
  // With the default position the centre must fall at 100 + 450 = 550 across and 80 + 350 = 430
  // down. The tolerance of one pixel absorbs the halving of odd sizes.
  Saisir(texte, {}, [&](TFicheMemo &f) {
    EXPECT_EQ(f.GetCaption(), QStringLiteral("Titre"));
    EXPECT_TRUE(f.PanelTitre->GetVisible());
    EXPECT_EQ(f.LabelMemo->GetCaption(), QStringLiteral("Commentaire"));
    EXPECT_EQ(f.GetOwner(), principale);
    // Centred on the main form.
    EXPECT_NEAR(f.GetLeft() + f.GetWidth() / 2, 100 + 900 / 2, 1);
    EXPECT_NEAR(f.GetTop() + f.GetHeight() / 2, 80 + 700 / 2, 1);
  });
  TParametres p;
  p.Libelle.clear();
  p.Gauche = 200;
  p.Haut = 150;
  Saisir(texte, p, [&](TFicheMemo &f) {
    EXPECT_FALSE(f.PanelTitre->GetVisible());
    EXPECT_EQ(f.GetLeft(), 200);
    EXPECT_EQ(f.GetTop(), 150);
  });
  // The application must let go of the main form before garde destroys it at the end of the test.
  app.SetMainForm(nullptr);
}

TEST_F(SaisieMemo, LaFicheNeDescendPasSousSoixantePixelsDeTexteNiSousLaLargeurDeLIndication) {
  TFicheMemo f(nullptr);
  f.PreparerIndication(QStringLiteral("Une indication assez longue pour fixer la largeur"), false);
  f.SetBounds(20, 20, 500, 400);
  // The later sums start from 400, so the form must first have taken this height without being
  // held back by its minimum.
  ASSERT_EQ(f.GetHeight(), 400);
  const int texte = f.MemoTexte->GetHeight();
  ASSERT_GT(texte, TFicheMemo::HauteurTexteMinimale);
  f.SetBounds(20, 20, 500, 50);
  EXPECT_EQ(f.MemoTexte->GetHeight(), TFicheMemo::HauteurTexteMinimale);
  // The form gives up only the text height above the minimum. With a memo of 250 and a minimum of
  // 60, for example, it would stop at 400 - 190 = 210, not at the 50 asked for.
  EXPECT_EQ(f.GetHeight(), 400 - (texte - TFicheMemo::HauteurTexteMinimale));
  // Narrower: down to the width of the indication's longest line, not below.
  f.SetBounds(20, 20, 20, 600);
  // The width is held back on its own; the height asked for in the same call is still granted.
  EXPECT_EQ(f.GetHeight(), 600);
  EXPECT_LT(f.GetWidth(), 500);
  TLabel *l = f.LabelRetourALaLigne;
  EXPECT_GE(f.PanelBas->GetClientWidth() - l->GetMargins().GetLeft() - l->GetMargins().GetRight(),
            MesurerTexteEcran(*l->GetFont(), Astuce).cx);
  // Without a label text the title panel goes at the next resize, and the text takes its room.
  f.LabelMemo->SetCaption(QString());
  f.SetBounds(20, 20, 500, 400);
  EXPECT_FALSE(f.PanelTitre->GetVisible());
  // The form is again 400 high as at the start, so the extra text height can only come from the
  // title panel.
  EXPECT_GT(f.MemoTexte->GetHeight(), texte);
}
