// The spell-checking edit on the real French dictionary: the faults' underlines (their pixels,
// the selection, OnChange and the undo left as they were), the length limit on typing and
// pasting, the status bar of a low control, the edit without a service, the word under the
// context menu and its suggestions, the dictionary menu's glyphs, the selection and clipboard
// notices, and the end of an edit.
#include <gtest/gtest.h>

#include <memory>

#include <QImage>
#include <QMenu>
#include <QTextEdit>

#include "controls/orthographe/ImplSpellVelmo.h"
#include "controls/orthographe/QvSpellRichEdit.h"
#include "controls/outils/QvPopupMenu.h"
#include "controls/saisies/QvInfoTypeWindow.h"
#include "drawing/QvGlyvonCombinaisons.h"
#include "platform/orthographe/Langues.h"
#include "platform/systeme/OuvreurBureau.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/classes/Clipbrd.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"
#include "tests/support/TestEnv.h"

namespace qv_spell_rich_edit_test {
// Fixture that gives each test its own French spell service and an empty form. The tests fire the
// control's timers by hand through Perform and drive modal menus from a step queued beforehand, so
// no result depends on real waiting.
class QvSpellRichEdit : public outils::TestFiches {
 protected:
  QvSpellRichEdit() {
    auto service = ComPtr<TVelmoSpellChecker>(
        Creer<TVelmoSpellChecker>(DossierDictionnairesHunspell(), dossier_));
    // The expectations assume French: "kiwii" is a fault with "kiwi" among its suggestions, and
    // "the" is unknown. The dictionary is therefore picked by language name, not by its place in
    // the list.
    for (TFileDicObj *d : service->Dictionnaires())
      if (d->DictLangName == QStringLiteral("fr-FR")) service->ChoisirDictionnaire(d);
    // Installed before any edit exists, since the tests call Ajouter after this constructor. A
    // test that wants no service calls SetNil before its own Ajouter.
    TSpellVelmo::Init(ComPtr<IVelmoSpellChecker>(service));
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(40, 40, 500, 300);
  }
  ~QvSpellRichEdit() override {
    // The form goes first and takes the edits it owns with it, so they are destroyed while the
    // service is still installed.
    fiche_.reset();
    TSpellVelmo::SetNil();
  }
  // The form owns the edit, so a test need not delete it. Each call uses the same place, so a test
  // with two edits has to move the second one.
  TQvSpellRichEdit *Ajouter(int hauteur = 120) {
    auto *e = new TQvSpellRichEdit(fiche_.get());
    e->SetParent(fiche_.get());
    e->SetBounds(10, 10, 460, hauteur);
    return e;
  }
  // What the spelling timer does when it fires.
  static void FinDuDelai(TQvSpellRichEdit *e) {
    e->Perform(WM_TIMER, TQvSpellRichEdit::IdMinuterieOrthographe, 0);
  }
  // Sends one key press per character to the form, so the edit must have the focus first. A
  // letter's key is counted from Key_A, 'k' giving Key_A + 10, that is Key_K; any other character
  // passes its own code, a space being 32.
  void Taper(const QString &texte) {
    for (QChar ch : texte) {
      const int cle = ch.isLetter() ? Qt::Key_A + (ch.toUpper().unicode() - u'A') : ch.unicode();
      outils::Touche(fiche_.get(), cle, Qt::NoModifier, QString(ch));
    }
  }
  // Reads the underline by selecting the range, then puts the caller's selection back. These moves
  // can raise OnSelectionChange, so a test that records that notice must clear its list after
  // calling this.
  static TSoulignement Soulignement(TQvSpellRichEdit *e, int debut, int longueur) {
    const int s = e->GetSelStart(), l = e->GetSelLength();
    e->SetSelStart(debut);
    e->SetSelLength(longueur);
    const TSoulignement r = e->GetSelAttributes()->GetSoulignement();
    e->SetSelStart(s);
    e->SetSelLength(l);
    return r;
  }
  // Pixels of a colour kind under the characters [debut, fin), in the text's own widget.
  static int Pixels(TQvSpellRichEdit *e, int debut, int fin, bool (*genre)(const QColor &)) {
    // The grab is of the native text widget, and the positions from PosFromChar are used directly
    // as its pixel coordinates. Both ends must lie on the same displayed line, or b.X says nothing
    // about the range's width.
    const QImage image = e->GetEditeurNatif()->grab().toImage();
    const TPoint a = e->PosFromChar(debut), b = e->PosFromChar(fin);
    int n = 0;
    // Two line heights are scanned so that an underline drawn below the letters is included. On a
    // text of several lines this would also reach into the next one. The bounds keep every read
    // inside the image.
    for (int y = a.Y; y < std::min(image.height(), a.Y + 2 * e->HauteurLigne()); ++y)
      for (int x = std::max(0, a.X); x < std::min(image.width(), b.X); ++x)
        if (genre(QColor(image.pixel(x, y)))) ++n;
    return n;
  }
  // The lines are drawn smoothed: their pixels are the colour blended with the background.
  static bool Magenta(const QColor &c) {
    // Half-blended with white, magenta is about (255, 128, 255): 255 - 128 = 127 passes the 80
    // threshold. Pure red has min(255, 0) - 0 = 0 and is left out.
    return std::min(c.red(), c.blue()) - c.green() > 80 && std::abs(c.red() - c.blue()) < 40;
  }
  static bool Rouge(const QColor &c) {
    // Mirror of Magenta: red half-blended with white, (255, 128, 128), gives 127 and passes, while
    // magenta gives 255 - 255 = 0. The two tests can thus tell the two kinds of underline apart.
    return c.red() - std::max(c.green(), c.blue()) > 80 && std::abs(c.green() - c.blue()) < 40;
  }
  // Right-clicks at a client point and runs AEtape while the context menu is up, then closes it.
  void ClicDroit(TQvSpellRichEdit *e, const TPoint &p, std::function<void()> AEtape) {
    // Proves that the step ran. Without it, a menu that never opened would skip every expectation
    // in AEtape and the test would still pass.
    bool vu = false;
    // Queued before the click, because the step has to run while the menu is up. A failed ASSERT
    // inside AEtape leaves AEtape alone, so the menu is still closed afterwards.
    outils::PendantBoucle([&, e] {
      vu = true;
      AEtape();
      if (QMenu *m = e->GetMenuContextuel()->MenuAffiche()) m->close();
    });
    outils::Clic(e, p, Qt::RightButton);
    EXPECT_TRUE(vu) << "the context menu showed";
  }
  // Takes the suggestions to be the items after the advanced-corrector entry, separators left out.
  // This rests on the menu's order: an ordinary item added after that entry would be counted as a
  // suggestion.
  static QStringList Suggestions(TQvSpellRichEdit *e) {
    QStringList s;
    TMenuItem *racine = e->GetMenuContextuel()->GetItems();
    bool apres = false;
    for (int i = 0; i < racine->GetCount(); ++i) {
      TMenuItem *m = racine->GetItems(i);
      if (m->GetCaption() == QString(QvSpellRichEdit_RS_CorrecteurAvance))
        apres = true;
      else if (apres && !m->IsLine())
        s << m->GetCaption();
    }
    return s;
  }
  // Finds an item by its caption, whether it is visible or not, which lets the tests ask
  // GetVisible on hidden entries.
  static TMenuItem *Element(TQvSpellRichEdit *e, const QString &caption) {
    return e->GetMenuContextuel()->GetItems()->Find(caption);
  }

  // Its initialiser runs before the constructor's body, which hands the folder to the service.
  QString dossier_ = testenv::NouveauDossier();
  std::unique_ptr<TForm> fiche_;
};

TEST_F(QvSpellRichEdit, LesFautesSontSouligneesSansToucherSelectionChangementNiAnnulation) {
  TQvSpellRichEdit *e = Ajouter();
  const QString texte = QStringLiteral("Je mange une pomme pomme verte et un kiwii");
  e->SetText(texte);
  fiche_->Show();
  EXPECT_TRUE(e->GetSpellCheckingVelmo());
  int changements = 0;
  // Attached after SetText, so the count covers what the check does and not the filling of the
  // text.
  e->OnChange = [&](TComponent *) { ++changements; };
  e->SetSelStart(3);
  e->SetSelLength(5);
  FinDuDelai(e);
  EXPECT_EQ(changements, 0);
  EXPECT_EQ(e->GetSelStart(), 3);
  EXPECT_EQ(e->GetSelLength(), 5);
  EXPECT_FALSE(e->GetCanUndo());
  EXPECT_EQ(e->GetText(), texte);

  // The repetition is marked on the second word, hence lastIndexOf: it gives 19, where indexOf
  // would give 13, the first "pomme".
  const int pomme = static_cast<int>(texte.lastIndexOf(QStringLiteral("pomme")));
  const int kiwii = static_cast<int>(texte.indexOf(QStringLiteral("kiwii")));
  // Two kinds of fault, two lines: dotted for a repeated word, wavy for an unknown one. Neither
  // may spill onto "mange", characters 3 to 7.
  EXPECT_EQ(Soulignement(e, pomme, 5), TSoulignement::Pointille);
  EXPECT_EQ(Soulignement(e, kiwii, 5), TSoulignement::Ondule);
  EXPECT_EQ(Soulignement(e, 3, 5), TSoulignement::Aucun);
  // The selection is dropped before the pixels are counted, so that its highlight does not colour
  // the characters under test.
  e->SetSelLength(0);
  EXPECT_GT(Pixels(e, pomme, pomme + 5, Magenta), 3);
  EXPECT_EQ(Pixels(e, pomme, pomme + 5, Rouge), 0);
  EXPECT_GT(Pixels(e, kiwii, kiwii + 5, Rouge), 3);
  EXPECT_EQ(Pixels(e, 3, 8, Rouge) + Pixels(e, 3, 8, Magenta), 0) << "\"mange\" is right";
}

TEST_F(QvSpellRichEdit, AnnulerApresLaVerificationDefaitLaFrappePasLeSoulignement) {
  TQvSpellRichEdit *e = Ajouter();
  e->SetText(QStringLiteral("un kiwii"));
  fiche_->Show();
  e->SetFocus();
  // Position 8 is the end of "un kiwii", so the typing follows the faulty word and leaves it
  // whole.
  e->SetSelStart(8);
  Taper(QStringLiteral(" vert"));
  ASSERT_EQ(e->GetText(), QStringLiteral("un kiwii vert"));
  FinDuDelai(e);
  ASSERT_EQ(Soulignement(e, 3, 5), TSoulignement::Ondule);
  // One undo must take back the whole of " vert". Had the check pushed its underline onto the undo
  // stack, this key would remove the format and leave the text as it was.
  outils::Touche(fiche_.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(e->GetText(), QStringLiteral("un kiwii"));
  EXPECT_EQ(Soulignement(e, 3, 5), TSoulignement::Ondule) << "the underline is no undo step";
}

TEST_F(QvSpellRichEdit, DesBlancsTapesEnTeteNeDecalentPasLesSoulignements) {
  TQvSpellRichEdit *e = Ajouter();
  e->SetText(QStringLiteral("un kiwii vert"));
  fiche_->Show();
  e->SetFocus();
  e->SetSelStart(0);
  Taper(QStringLiteral("   "));
  // The inherited GetText returns the raw text, leading blanks included, while the edit's own one
  // trims it. Underlines are placed in raw positions, so the two must not be mixed.
  ASSERT_EQ(e->TCustomRichEdit::GetText(), QStringLiteral("   un kiwii vert"));
  EXPECT_EQ(e->GetText(), QStringLiteral("un kiwii vert")) << "read trimmed";
  FinDuDelai(e);
  // In raw positions "kiwii" starts at 6. Taken from the trimmed text it would start at 3, and the
  // line would run under "un ki". The next two checks look at the neighbours on either side.
  EXPECT_EQ(Soulignement(e, 6, 5), TSoulignement::Ondule);
  EXPECT_EQ(Soulignement(e, 3, 3), TSoulignement::Aucun);
  EXPECT_EQ(Soulignement(e, 12, 4), TSoulignement::Aucun);
}

TEST_F(QvSpellRichEdit, LaLongueurMaximaleRefuseLaFrappeEtBorneLeCollage) {
  TQvSpellRichEdit *e = Ajouter();
  e->SetMaxLength(10);
  fiche_->Show();
  e->SetFocus();
  Taper(QStringLiteral("abcdefghij"));
  ASSERT_EQ(e->GetText(), QStringLiteral("abcdefghij"));
  // Reaching the limit exactly is allowed and shows no tip; the first character refused brings it
  // up.
  EXPECT_EQ(e->GetInfoBulle(), nullptr);
  Taper(QStringLiteral("k"));
  EXPECT_EQ(e->GetText(), QStringLiteral("abcdefghij"));
  ASSERT_NE(e->GetInfoBulle(), nullptr);
  EXPECT_EQ(e->GetInfoBulle()->GetCaption(),
            QStringLiteral("Le nombre de caractères est limité à 10"));
  // Backspace is never refused.
  outils::Touche(fiche_.get(), Qt::Key_Backspace);
  EXPECT_EQ(e->GetText(), QStringLiteral("abcdefghi"));

  // One paste: the starting text, the selection to replace, the clipboard's content, the raw text
  // expected afterwards and whether the tip must show.
  struct Cas {
    QString texte;
    int debut, longueur;
    QString presse;
    QString attendu;
    bool bulle;
  };
  // The room is the maximum less the length, plus what the selection frees: 10 - 10 + 3 = 3 in the
  // first case, so "VWX" goes in. In the last, the emoji needs two UTF-16 units and has one; the
  // paste stops there, and the "x" after it does not go in either.
  const Cas cas[] = {
      // Three characters selected: at most three go in, the tip says why the rest did not.
      {QStringLiteral("abcdefghij"), 2, 3, QStringLiteral("VWXYZ"), QStringLiteral("abVWXfghij"),
       true},
      {QStringLiteral("abcdefghij"), 10, 0, QStringLiteral("Z"), QStringLiteral("abcdefghij"),
       true},
      // CR LF counts as one line break: four characters of room take "1", CR, "2", CR.
      {QStringLiteral("abcdef"), 6, 0, QStringLiteral("1\r\n2\r\n3"),
       QStringLiteral("abcdef1\r\n2\r\n"), true},
      {QStringLiteral("abc"), 3, 0, QStringLiteral("x\r\ny"), QStringLiteral("abcx\r\ny"), false},
      // One unit of room never takes half of an emoji.
      {QStringLiteral("abcdefghi"), 9, 0, QString::fromUtf8("\xF0\x9F\x98\x80x"),
       QStringLiteral("abcdefghi"), true},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.presse.toStdString());
    e->SetText(c.texte);
    // A tip left by the previous case would otherwise be taken for this one's, notably in the case
    // that expects none.
    e->FermerInfoBulle();
    e->SetSelStart(c.debut);
    e->SetSelLength(c.longueur);
    Clipboard()->SetAsText(c.presse);
    outils::Touche(fiche_.get(), Qt::Key_V, Qt::ControlModifier);
    // Read raw, because the trimming GetText would remove the line end that closes the third
    // result.
    EXPECT_EQ(e->TCustomRichEdit::GetText(), c.attendu);
    EXPECT_EQ(e->GetInfoBulle() != nullptr, c.bulle);
  }
}

TEST_F(QvSpellRichEdit, LeCompteurSuitLeMaximumEtLaMainDuProprietaire) {
  TQvSpellRichEdit *e = Ajouter();
  fiche_->Show();
  struct Cas {
    int maximum;
    QString texte;
    QString compteur;
    TypeMemoFontColor couleur;
  };
  // A line break counts as one; red above nine tenths of the maximum.
  const Cas cas[] = {{0, QStringLiteral("ab\r\ncd"), QStringLiteral("5"), mfcGrayed},
                     {10, QStringLiteral("abcdefghi"), QStringLiteral("9/10"), mfcGrayed},
                     {10, QStringLiteral("abcdefghij"), QStringLiteral("10/10"), mfcRed}};
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.compteur.toStdString());
    e->SetMaxLength(c.maximum);
    e->SetText(c.texte);
    EXPECT_EQ(e->GetCompteur().FCaption, c.compteur);
    EXPECT_EQ(e->GetCompteur().FCaptionClr, c.couleur);
  }
  // The owner's handler has the last word on caption and colour. The maximum is still 10 here, so
  // the counter's own caption for "deux mots" would be "9/10".
  e->OnCountChar = [](TComponent *, const QString &texte, TCountCharInfo &infos) {
    infos.FCaption = QStringLiteral("%1 mots").arg(texte.split(u' ').size());
    infos.FCaptionClr = mfcBlue;
  };
  e->SetText(QStringLiteral("deux mots"));
  EXPECT_EQ(e->GetCompteur().FCaption, QStringLiteral("2 mots"));
  EXPECT_EQ(e->GetCompteur().FCaptionClr, mfcBlue);
}

TEST_F(QvSpellRichEdit, LaHauteurSuitLesLignesBorneeParLeMaximumVisible) {
  TQvSpellRichEdit *e = Ajouter();
  e->SetAutoSize(true);
  // Kept as given: trimming would take the last line end away.
  e->SetAutoTrim(false);
  fiche_->Show();
  const int ligne = e->HauteurLigne(), barre = e->HauteurBarre();
  struct Cas {
    QString texte;
    int maxVisibles;
    int lignes;
  };
  // At least three lines; a last line end makes one more line.
  const Cas cas[] = {{QStringLiteral("a"), 0, 3},
                     {QStringLiteral("a\r\nb\r\nc\r\nd\r\ne"), 0, 5},
                     {QStringLiteral("a\r\nb\r\nc\r\nd\r\n"), 0, 5},
                     {QStringLiteral("a\r\nb\r\nc\r\nd\r\ne\r\nf"), 4, 4}};
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.texte.toStdString());
    e->SetMaxVisibleLines(c.maxVisibles);
    e->SetText(c.texte);
    // The height is adjusted by a timer, fired here by hand after each change of text; the caption
    // below needs the same.
    e->Perform(WM_TIMER, TQvSpellRichEdit::IdMinuterieHauteur, 0);
    EXPECT_EQ(e->GetHeight(), c.lignes * ligne + 4 + barre);
  }
  e->SetCaption(QStringLiteral("Titre"));
  e->Perform(WM_TIMER, TQvSpellRichEdit::IdMinuterieHauteur, 0);
  // The text of the last case is still there, capped at four lines. The caption adds a strip as
  // high as the status bar, hence the second barre.
  EXPECT_EQ(e->GetHeight(), 4 * ligne + 4 + 2 * barre);
}

TEST_F(QvSpellRichEdit, LaBulleSeFermeApresTroisSecondesOuQuandLeCurseurBouge) {
  TQvSpellRichEdit *e = Ajouter();
  e->SetMaxLength(3);
  fiche_->Show();
  e->SetFocus();
  // Stands for one tick of the tip's timer. The tip's life is counted in ticks of 100 ms, so
  // thirty calls make three seconds with no waiting.
  auto top = [e] { e->Perform(WM_TIMER, TQvSpellRichEdit::IdMinuterieInfoBulle, 0); };
  Taper(QStringLiteral("abcd"));
  ASSERT_NE(e->GetInfoBulle(), nullptr);
  // Runs one tick fewer than the tip's full life, so the next call is the one that must close it.
  for (int t = 100; t < TQvSpellRichEdit::DureeInfoBulle; t += 100) top();
  EXPECT_NE(e->GetInfoBulle(), nullptr) << "2.9 s";
  top();
  EXPECT_EQ(e->GetInfoBulle(), nullptr) << "3 s";
  // The text is still "abc", at its limit, so this key is refused as well and opens a new tip.
  Taper(QStringLiteral("d"));
  ASSERT_NE(e->GetInfoBulle(), nullptr);
  // Moving the caret closes nothing by itself in this test; the next tick, the first for this tip,
  // notices the move and closes it long before its time is up.
  outils::Touche(fiche_.get(), Qt::Key_Left);
  top();
  EXPECT_EQ(e->GetInfoBulle(), nullptr) << "the caret moved";
}

TEST_F(QvSpellRichEdit, UnChampDeDeuxLignesNAffichePasDeBarreDEtat) {
  TQvSpellRichEdit *bas = Ajouter();
  // Exactly two lines of text plus the 4 pixels that the control's height adds to its lines, which
  // is too low for a status bar.
  bas->SetHeight(2 * bas->HauteurLigne() + 4);
  TQvSpellRichEdit *haut = Ajouter(120);
  // Moved below the first edit, since Ajouter puts both at the same place.
  haut->SetTop(100);
  fiche_->Show();
  EXPECT_FALSE(bas->BarreEtatVisible());
  EXPECT_EQ(bas->GetMargeBas(), 0);
  EXPECT_FALSE(bas->BoutonDictionnaireVisible());
  ASSERT_TRUE(haut->BarreEtatVisible());
  EXPECT_EQ(haut->GetMargeBas(), haut->HauteurBarre());
  EXPECT_TRUE(haut->BoutonDictionnaireVisible());
  // A click on the status bar hits the border, never the text.
  const TPoint o = haut->ClientToScreen(TPoint(0, 0));
  // The message carries screen coordinates, hence the conversion. Three pixels below the client
  // height falls in the bottom margin that the status bar occupies.
  EXPECT_EQ(haut->Perform(WM_NCHITTEST, 0, MakeLParam(o.X + 20, o.Y + haut->GetClientHeight() + 3)),
            HTBORDER);
}

TEST_F(QvSpellRichEdit, SansServiceNiSoulignementNiBoutonNiDictionnaires) {
  // Removed before the edit is created, so the control never sees a service. The fixture's
  // destructor calls SetNil a second time, which must stay allowed.
  TSpellVelmo::SetNil();
  TQvSpellRichEdit *e = Ajouter();
  e->SetText(QStringLiteral("un kiwii"));
  fiche_->Show();
  EXPECT_FALSE(e->GetSpellCheckingVelmo());
  FinDuDelai(e);
  EXPECT_EQ(Soulignement(e, 3, 5), TSoulignement::Aucun);
  EXPECT_FALSE(e->BoutonDictionnaireVisible());
  // No step is queued to close a menu here: without dictionaries the call has to return by itself
  // and leave the menu empty.
  e->OuvrirMenuDictionnaire();
  EXPECT_EQ(e->GetMenuDictionnaire()->GetItems()->GetCount(), 0);
  // Finding the word under the pointer does not need the service, so "kiwii" is still expected.
  // The entries that depend on the service are hidden, not removed, and Find still returns them.
  ClicDroit(e, TPoint(e->PosFromChar(4).X + 1, e->PosFromChar(4).Y + 3), [&] {
    EXPECT_EQ(e->GetMotMenu(), QStringLiteral("kiwii"));
    EXPECT_FALSE(Element(e, QvSpellRichEdit_RS_ParametresDictionnaires)->GetVisible());
    EXPECT_FALSE(Element(e, QvSpellRichEdit_RS_AjouterAuDictionnaire)->GetVisible());
    EXPECT_FALSE(Element(e, QvSpellRichEdit_RS_CorrecteurAvance)->GetVisible());
    EXPECT_TRUE(Suggestions(e).isEmpty());
  });
}

TEST_F(QvSpellRichEdit, UnClicDroitSurUnBlancNeProposeRienEtUneSuggestionRemplaceLeMot) {
  TQvSpellRichEdit *e = Ajouter();
  e->SetText(QStringLiteral("Je mange   un kiwii vert"));
  fiche_->Show();
  FinDuDelai(e);
  // Character 9 is the middle one of three blanks (8 to 10), so the point touches no word on
  // either side. The small offsets used with PosFromChar move the point from the character's
  // corner to its inside.
  const TPoint blanc = e->PosFromChar(9);
  ClicDroit(e, TPoint(blanc.X + 1, blanc.Y + 3), [&] {
    EXPECT_TRUE(e->GetMotMenu().isEmpty());
    EXPECT_EQ(e->GetSelLength(), 0);
    EXPECT_TRUE(Suggestions(e).isEmpty());
    EXPECT_FALSE(Element(e, QvSpellRichEdit_RS_AjouterAuDictionnaire)->GetVisible());
  });

  const TPoint kiwii = e->PosFromChar(16);
  ClicDroit(e, TPoint(kiwii.X + 1, kiwii.Y + 3), [&] {
    EXPECT_EQ(e->GetMotMenu(), QStringLiteral("kiwii"));
    EXPECT_EQ(e->GetSelText(), QStringLiteral("kiwii"));
    EXPECT_TRUE(Element(e, QvSpellRichEdit_RS_AjouterAuDictionnaire)->GetVisible());
    const QStringList s = Suggestions(e);
    // Checked before the click, because Element returns an item to call and a missing suggestion
    // would give nothing to click.
    ASSERT_TRUE(s.contains(QStringLiteral("kiwi")));
    Element(e, QStringLiteral("kiwi"))->Click();
  });
  EXPECT_EQ(e->GetText(), QStringLiteral("Je mange   un kiwi vert"));
  // "kiwii" began at 14; "kiwi" has four letters, so the caret stands at 14 + 4 = 18, just after
  // the replacement.
  EXPECT_EQ(e->GetSelStart(), 18);
  // The suggestions of one opening are gone at the next.
  const TPoint je = e->PosFromChar(0);
  ClicDroit(e, TPoint(je.X + 1, je.Y + 3), [&] {
    EXPECT_EQ(e->GetMotMenu(), QStringLiteral("Je"));
    EXPECT_TRUE(Suggestions(e).isEmpty());
  });
}

TEST_F(QvSpellRichEdit, LeMenuDesDictionnairesChoisitLaLangueEtCacheLesReglagesDuSysteme) {
  TQvSpellRichEdit *e = Ajouter();
  e->SetText(QStringLiteral("the apple"));
  fiche_->Show();
  FinDuDelai(e);
  EXPECT_EQ(Soulignement(e, 0, 3), TSoulignement::Ondule) << "English words in French";
  ComPtr<IVelmoSpellChecker> service;
  ASSERT_TRUE(TSpellVelmo::TryGet(service));
  QString anglais;
  // The menu shows names meant for the user, so the English dictionary's name is looked up by
  // language code rather than written into the test.
  for (TFileDicObj *d : service->Dictionnaires())
    if (d->DictLangName == QStringLiteral("en-US")) anglais = d->UIName;
  ASSERT_FALSE(anglais.isEmpty());
  bool vu = false;
  // Queued before OuvrirMenuDictionnaire, which shows the menu, and run while it is up; vu then
  // tells whether it ran.
  outils::PendantBoucle([&] {
    vu = true;
    TMenuItem *racine = e->GetMenuDictionnaire()->GetItems();
    EXPECT_TRUE(racine->Find(QvSpellRichEdit_RS_DictionnairesPersonnalises)->GetVisible());
    EXPECT_FALSE(racine->Find(QvSpellRichEdit_RS_ParametresSaisie)->GetVisible());
    EXPECT_FALSE(racine->Find(QvSpellRichEdit_RS_ParametresLangues)->GetVisible());
    TMenuItem *actif = racine->Find(QvSpellRichEdit_RS_DictionnaireActif);
    ASSERT_NE(actif, nullptr);
    // The active dictionary is a single choice: exactly one entry may be checked before the click.
    int coches = 0;
    TMenuItem *en = nullptr;
    for (int i = 0; i < actif->GetCount(); ++i) {
      coches += actif->GetItems(i)->GetChecked() ? 1 : 0;
      // Compared by prefix, so a caption that carries more text after the dictionary's name still
      // matches.
      if (actif->GetItems(i)->GetCaption().startsWith(anglais)) en = actif->GetItems(i);
    }
    EXPECT_EQ(coches, 1);
    ASSERT_NE(en, nullptr);
    en->Click();
    EXPECT_TRUE(en->GetChecked());
    if (QMenu *m = e->GetMenuDictionnaire()->MenuAffiche()) m->close();
  });
  e->OuvrirMenuDictionnaire();
  EXPECT_TRUE(vu);
  QString langue;
  service->LangueCourante(langue);
  EXPECT_EQ(langue, QStringLiteral("en-US"));
  // No FinDuDelai since the choice: changing the dictionary must itself start a new check and
  // clear the old underlines.
  EXPECT_EQ(Soulignement(e, 0, 3), TSoulignement::Aucun) << "checked again in English";
}

TEST_F(QvSpellRichEdit, LaFinDEditionNArriveQuUneFoisEtSeulementApresUnChangement) {
  TQvSpellRichEdit *e = Ajouter();
  auto *autre = new TQvSpellRichEdit(fiche_.get());
  autre->SetParent(fiche_.get());
  autre->SetBounds(10, 150, 200, 100);
  e->SetText(QStringLiteral("début"));
  int fins = 0, pertes = 0;
  e->OnEndEdit = [&](TComponent *) { ++fins; };
  e->OnKillFocus = [&](TComponent *) {
    ++pertes;
    // Holds for the first loss of focus, when nothing has been typed. It fixes the order of the
    // two notices, the loss of focus first.
    EXPECT_EQ(fins, 0) << "the focus loss is told before the end of edit";
  };
  fiche_->Show();
  e->SetFocus();
  autre->SetFocus();
  // The text set by program before the edit had the focus does not count as a change by the user.
  EXPECT_EQ(fins, 0) << "left without a change";
  EXPECT_EQ(pertes, 1);
  e->SetFocus();
  e->SetSelStart(5);
  Taper(QStringLiteral("x"));
  // Taken off because its expectation that fins is 0 would fail at the last loss of focus, after
  // the end of edit has been counted.
  e->OnKillFocus = nullptr;
  autre->SetFocus();
  EXPECT_EQ(fins, 1);
  e->SetFocus();
  autre->SetFocus();
  EXPECT_EQ(fins, 1) << "once";
}
TEST_F(QvSpellRichEdit, LeChangementDeSelectionEstDitSaufPourLesDeplacementsDeLaVerification) {
  TQvSpellRichEdit *e = Ajouter();
  e->SetText(QStringLiteral("une pomme pomme et un kiwii"));
  fiche_->Show();
  QList<QPoint> vues;
  // Records start and length at each notice, so both the number of notices and their order are
  // compared.
  e->OnSelectionChange = [&](TComponent *) { vues << QPoint(e->GetSelStart(), e->GetSelLength()); };
  e->SetSelStart(4);
  e->SetSelLength(5);
  // Two setters, two notices: first the caret at 4, then the selection stretched to five
  // characters.
  EXPECT_EQ(vues, (QList<QPoint>{{4, 0}, {4, 5}}));
  vues.clear();
  e->SetSelLength(5);
  EXPECT_TRUE(vues.isEmpty()) << "the same selection again";
  FinDuDelai(e);
  ASSERT_EQ(Soulignement(e, 22, 5), TSoulignement::Ondule);
  // Soulignement has just moved the selection itself. Its notices are dropped so that the list
  // shows what the second check does.
  vues.clear();
  FinDuDelai(e);
  EXPECT_TRUE(vues.isEmpty()) << "the check selects each fault and puts the selection back";
  e->SetSelLength(0);
  vues.clear();
  e->SetFocus();
  Taper(QStringLiteral("x"));
  // The caret was left at 4 by SetSelLength(0); one typed character gives one notice, at 5, and
  // not one for each inner step.
  EXPECT_EQ(vues, (QList<QPoint>{{5, 0}}));
}

// Recreating the window stands for closing it: the notice must come if the clipboard still holds
// what this edit copied or cut, and not if the content has changed since.
TEST_F(QvSpellRichEdit, LaFermetureDitQueLePressePapiersTientEncoreLeTexteCopie) {
  struct Cas {
    const char *nom;
    bool copier;
    bool couper;
    const char *ensuite;  // the clipboard's text set afterwards, nullptr: left alone
    int attendu;
  };
  const Cas cas[] = {
      {"copied and still there", true, false, nullptr, 1},
      {"cut and still there", false, true, nullptr, 1},
      {"replaced by another program", true, false, "autre", 0},
      {"nothing copied", false, false, nullptr, 0},
  };
  fiche_->Show();
  for (const Cas &c : cas) {
    // Puts a known foreign text in the clipboard, so that the previous case's copy cannot count
    // for this one.
    Clipboard()->SetAsText(QStringLiteral("avant"));
    TQvSpellRichEdit *e = Ajouter();
    e->SetText(QStringLiteral("une ligne\r\net la suite"));
    // The window must exist before RecreateWnd can destroy it, and that destruction is what raises
    // the notice.
    e->HandleNeeded();
    int fois = 0;
    e->OnSaveClipboard = [&](TComponent *) { ++fois; };
    e->SetSelStart(4);
    // The range takes in a line break, so the comparison with the clipboard is also tried on text
    // of more than one line.
    e->SetSelLength(10);  // across the line end
    if (c.copier) e->CopyToClipboard();
    if (c.couper) e->CutToClipboard();
    if (c.ensuite) Clipboard()->SetAsText(QString::fromUtf8(c.ensuite));
    e->RecreateWnd();
    EXPECT_EQ(fois, c.attendu) << c.nom;
    e->RecreateWnd();
    EXPECT_EQ(fois, c.attendu) << c.nom << ": told once";
    // Deleted here rather than left to the form, so that an earlier case's edit does not stay on
    // the form during the next one.
    delete e;
  }
}

TEST_F(QvSpellRichEdit, UnModeAnnulePourUnAutreControleTermineLEdition) {
  TQvSpellRichEdit *e = Ajouter();
  auto *autre = new TQvSpellRichEdit(fiche_.get());
  autre->SetParent(fiche_.get());
  autre->SetBounds(10, 150, 200, 100);
  int fins = 0;
  e->OnEndEdit = [&](TComponent *) { ++fins; };
  fiche_->Show();
  e->SetFocus();
  Taper(QStringLiteral("x"));
  // The message's LPARAM names the control for which the mode is cancelled. Naming the edit itself
  // must not end its edit; naming another one does, even with no change of focus.
  e->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(e));
  EXPECT_EQ(fins, 0) << "a mode cancelled for the edit itself";
  e->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(autre));
  EXPECT_EQ(fins, 1);
  e->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(autre));
  EXPECT_EQ(fins, 1) << "once";
}

TEST_F(QvSpellRichEdit, LesElementsDuMenuDesDictionnairesPortentLeurGlyvon) {
  TQvSpellRichEdit *e = Ajouter();
  fiche_->Show();
  // Builds the expected picture through the same glyph function as a menu bitmap. Both sides are
  // converted to one format because QImage's equality also compares formats.
  auto image = [](TypeCodeChar code) {
    TypeInfoChar glyphe;
    glyphe.CreateBasic(code, clNone, efsNormal, rGrand);
    return BitmapMenuGlyvon(glyphe)->Image().convertToFormat(QImage::Format_RGB32);
  };
  const struct {
    QString caption;
    TypeCodeChar code;
  } cas[] = {
      {QvSpellRichEdit_RS_DictionnairesPersonnalises, 0xE919},
      {QvSpellRichEdit_RS_ParametresSaisie, 0xF040},
      {QvSpellRichEdit_RS_ParametresLangues, 0xF0AC},
  };
  // If two codes gave the same picture, for instance with the glyph font absent, the comparisons
  // below would pass whatever item carried which glyph.
  ASSERT_NE(image(0xE919), image(0xF040)) << "the glyphs tell the items apart";
  bool vu = false;
  outils::PendantBoucle([&] {
    vu = true;
    TMenuItem *racine = e->GetMenuDictionnaire()->GetItems();
    for (const auto &c : cas) {
      // Two of these entries are hidden in the menu but still present, so their bitmaps can be
      // checked all the same.
      TMenuItem *element = racine->Find(c.caption);
      ASSERT_NE(element, nullptr) << c.caption.toStdString();
      EXPECT_EQ(element->GetBitmap()->Image().convertToFormat(QImage::Format_RGB32), image(c.code))
          << c.caption.toStdString();
    }
    if (QMenu *m = e->GetMenuDictionnaire()->MenuAffiche()) m->close();
  });
  e->OuvrirMenuDictionnaire();
  EXPECT_TRUE(vu);
}
TEST_F(QvSpellRichEdit, UnClicSurUnLienEcritLOuvreParLeBureau) {
  struct Cas {
    QString texte;
    QString sous;  // the text under the click: its middle character is clicked
    QString lien;  // empty: no link there
  };
  // 3008 characters in all: a well-formed address, but too long to be accepted as a link.
  const QString long_ = QStringLiteral("https://") + QString(3000, u'a');
  // The closing full stop and the parentheses stay out of the link, and an upper-case scheme is
  // accepted and kept as written. Other schemes, a scheme with nothing after it and an over-long
  // address give no link.
  const Cas cas[] = {
      {QStringLiteral("voir https://exemple.org/page. merci"), QStringLiteral("exemple"),
       QStringLiteral("https://exemple.org/page")},
      {QStringLiteral("écrire (mailto:moi@exemple.org) vite"), QStringLiteral("moi@"),
       QStringLiteral("mailto:moi@exemple.org")},
      {QStringLiteral("HTTP://A.B/c"), QStringLiteral("A.B"), QStringLiteral("HTTP://A.B/c")},
      {QStringLiteral("voir https://exemple.org/page"), QStringLiteral("voir"), QString()},
      {QStringLiteral("ftp://exemple.org/fichier"), QStringLiteral("exemple"), QString()},
      {QStringLiteral("file:///etc/passwd"), QStringLiteral("etc"), QString()},
      {QStringLiteral("rien https:// ici"), QStringLiteral("https"), QString()},
      {QStringLiteral("x ") + long_, QStringLiteral("aaaa"), QString()},
  };
  QStringList ouverts;
  // Takes the desktop opener's place while it lives, so a click records its target and starts no
  // outside program. Returning true reports the opening as done.
  TRemplacementOuvreurBureau enregistreur([&](const QString &ACible) {
    ouverts << ACible;
    return true;
  });
  TQvSpellRichEdit *e = Ajouter(200);
  QStringList clics;
  e->OnLinkClick = [&](TComponent *) {
    clics << e->GetLienClique();
    // Fixes the order: the owner is told, and can read GetLienClique, before the opener is called.
    // It relies on ouverts being cleared before each click.
    EXPECT_TRUE(ouverts.isEmpty()) << "told before it is opened";
  };
  fiche_->Show();
  for (const Cas &c : cas) {
    ouverts.clear();
    clics.clear();
    e->SetText(c.texte);
    // For "exemple" at 13, 13 + 7 / 2 = 16: a character well inside the word, away from the link's
    // edges.
    const int i = static_cast<int>(c.texte.indexOf(c.sous) + c.sous.size() / 2);
    const TPoint coin = e->PosFromChar(i);
    const TPoint point(coin.X + 1, coin.Y + 3);
    EXPECT_EQ(e->LienEn(point), c.lien) << c.texte.left(40).toStdString();
    outils::Clic(e, point);
    ASSERT_EQ(e->GetSelLength(), 0);
    const QStringList attendu = c.lien.isEmpty() ? QStringList() : QStringList{c.lien};
    EXPECT_EQ(ouverts, attendu) << c.texte.left(40).toStdString();
    EXPECT_EQ(clics, attendu) << c.texte.left(40).toStdString();
  }

  // Past the end of a line that ends with a link, the point is on no character.
  e->SetText(QStringLiteral("https://exemple.org"));
  // The position after the last character, so 3 pixels to its left is still on the link and 40 to
  // its right is beyond the text.
  const TPoint fin = e->PosFromChar(static_cast<int>(e->GetText().size()));
  EXPECT_EQ(e->LienEn(TPoint(fin.X + 40, fin.Y + 3)), QString());
  EXPECT_EQ(e->LienEn(TPoint(fin.X - 3, fin.Y + 3)), QStringLiteral("https://exemple.org"));

  // Links off: the same click only places the caret.
  e->SetEnableURLs(false);
  ouverts.clear();
  outils::Clic(e, TPoint(fin.X - 3, fin.Y + 3));
  EXPECT_TRUE(ouverts.isEmpty());
}

TEST_F(QvSpellRichEdit, UnLienMontreSaCibleEnBulleSaufSansLesBullesDeLiens) {
  TQvSpellRichEdit *e = Ajouter();
  e->SetHint(QStringLiteral("propre bulle"));
  e->SetText(QStringLiteral("voir https://exemple.org/page"));
  fiche_->Show();
  // Character 10 is inside the address, which starts at 5; character 1 is in "voir".
  const TPoint lien = e->PosFromChar(10), mot = e->PosFromChar(1);
  struct Cas {
    bool bulles;
    TPoint point;
    QString attendu;
  };
  const Cas cas[] = {
      {true, TPoint(lien.X + 1, lien.Y + 3), QStringLiteral("https://exemple.org/page")},
      {true, TPoint(mot.X + 1, mot.Y + 3), QStringLiteral("propre bulle")},
      {false, TPoint(lien.X + 1, lien.Y + 3), QStringLiteral("propre bulle")},
  };
  for (const Cas &c : cas) {
    e->SetShowURLHint(c.bulles);
    THintInfo info;
    info.HintControl = e;
    // Filled beforehand with the control's own hint: the handler must replace it over a link when
    // link hints are on and leave it alone otherwise.
    info.HintStr = e->GetHint();
    info.CursorPos = c.point;
    e->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.HintStr, c.attendu);
  }
}
}  // namespace qv_spell_rich_edit_test
