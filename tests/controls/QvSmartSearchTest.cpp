// The search-as-you-type edit driven by typed keys: the drop-down under the edit (above it near
// the monitor's bottom), Escape, Down reopening without a search, Enter applying the item
// without a new search, a click on an item, the cleared text's notice, the reset button, the
// item height's floor, the cap of the shown items, and the highlighted characters' pixels.
#include <gtest/gtest.h>

#include <vector>

#include <QImage>
#include <QMetaObject>
#include <QWidget>

#include "controls/recherche/QvSmartSearch.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/StyleHooks.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace qv_smart_search_test {
using namespace Qt::StringLiterals;

// The fixture holds a form with one search edit and counts two of its events: requests for values
// and selections. A test loads items, shows the form, types keys, then waits for the drop-down and
// drains the event queue before it reads anything, because the search is posted and does not run
// inside the key press. What is read comes from two places: the edit for the text and the applied
// selection, the list form for the shown items, their position and the full results.
class QvSmartSearch : public outils::TestFiches {
 protected:
  QvSmartSearch() {
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(40, 40, 400, 200);
    e_ = new TQvSmartSearch(fiche_.get());
    e_->SetParent(fiche_.get());
    e_->SetBounds(10, 10, 150, 20);
    e_->OnUpdateValueNeeded = [this](TQvSmartSearch *, const QString &) { ++recherches_; };
    e_->OnItemSelected = [this](TComponent *) { ++selections_; };
  }
  // Replaces the whole content between the begin and end calls. The attached object is the index
  // plus one, so the first item never carries a null pointer and a test can tell which item was
  // applied.
  void Elements(const QStringList &textes) {
    e_->DebutMiseAJourElements();
    e_->ViderElements();
    for (int i = 0; i < textes.size(); ++i)
      e_->AjouterElement(textes[i], reinterpret_cast<void *>(static_cast<intptr_t>(i + 1)));
    e_->FinMiseAJourElements();
  }
  void Montrer() {
    fiche_->Show();
    // Keys are sent to the form, so the edit has to hold the focus to receive them, and it gets it
    // once the form is visible.
    e_->SetFocus();
  }
  void Taper(const QString &texte) {
    for (QChar ch : texte) {
      // Letters are turned into key codes by their distance from A, so d gives Key_A + 3; other
      // characters use their own code. This suits unaccented Latin letters, which is what the
      // tests type.
      const int cle = ch.isLetter() ? Qt::Key_A + (ch.toUpper().unicode() - u'A') : ch.unicode();
      outils::Touche(fiche_.get(), cle, Qt::NoModifier, QString(ch));
    }
  }
  void Touche(int cle) { outils::Touche(fiche_.get(), cle); }
  // Everything posted until now has been handled: a marker posted last has come through.
  void Vider() {
    bool passe = false;
    // The queued call is delivered after the events already posted to the same object, and the
    // wait keeps the loop turning until then. Tests use it above all before checking that
    // something did not happen.
    QMetaObject::invokeMethod(
        qApp, [&] { passe = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(TournerJusqua([&] { return passe; }));
  }
  TQvListBoxForm &Liste() { return *e_->GetListe(); }
  QStringList Items() { return Liste().GetListBox()->GetItems()->VersListe(); }

  std::unique_ptr<TForm> fiche_;
  TQvSmartSearch *e_ = nullptr;
  int recherches_ = 0;
  int selections_ = 0;
};

TEST_F(QvSmartSearch, DeuxCaracteresOuvrentLaListeSousLaSaisieEtEchapGardeLeTexte) {
  Elements({u"Martin"_s, u"Durand"_s, u"Dupont"_s, u"Dubois"_s});
  Montrer();
  Taper(u"d"_s);
  // Without draining first, the list could be absent simply because the search had not run yet.
  Vider();
  EXPECT_FALSE(Liste().EstAffichee()) << "one letter is under MinSearchLength";
  Taper(u"u"_s);
  ASSERT_TRUE(TournerJusqua([&] { return Liste().EstAffichee(); }));
  Vider();
  // The items come out in alphabetical order, not in the order they were loaded, and Martin is
  // filtered out.
  EXPECT_EQ(Items(), (QStringList{u"Dubois"_s, u"Dupont"_s, u"Durand"_s}));
  const TPoint origine = e_->ClientToScreen(Point(0, 0));
  // The list starts 2 pixels left of the edit's client origin and overlaps its last row by one
  // pixel. Three items of 16 pixels plus 2 give a height of 50.
  EXPECT_EQ(Liste().GetLeft(), origine.X - 2);
  EXPECT_EQ(Liste().GetTop(), origine.Y + e_->GetHeight() - 1);
  EXPECT_EQ(Liste().GetHeight(), 3 * 16 + 2);
  EXPECT_GE(Liste().GetWidth(), e_->GetWidth());
  EXPECT_EQ(Liste().GetListBox()->GetItemIndex(), 0);

  Touche(Qt::Key_Escape);
  EXPECT_FALSE(Liste().EstAffichee());
  EXPECT_EQ(e_->GetText(), u"du"_s);

  // Down reopens the list it had, without searching again.
  const int avant = recherches_;
  // The first Down just reopens the list, and the second moves the selection from item 0 to item
  // 1.
  Touche(Qt::Key_Down);
  ASSERT_TRUE(Liste().EstAffichee());
  Touche(Qt::Key_Down);
  Vider();
  EXPECT_EQ(recherches_, avant);
  EXPECT_EQ(Liste().GetListBox()->GetItemIndex(), 1);

  // Enter applies the item; its text starts no search.
  Touche(Qt::Key_Return);
  Vider();
  EXPECT_FALSE(Liste().EstAffichee());
  EXPECT_EQ(e_->GetText(), u"Dupont"_s);
  EXPECT_EQ(e_->GetTexteSelection(), u"Dupont"_s);
  // Dupont is second in the list but was loaded third, so its object is 3: the object follows the
  // item through the sort.
  EXPECT_EQ(e_->GetObjetSelection(), reinterpret_cast<void *>(3));
  EXPECT_EQ(selections_, 1);
  EXPECT_EQ(recherches_, avant);
  // The caret is placed after the six letters of the applied text.
  EXPECT_EQ(e_->GetSelStart(), 6);
}

TEST_F(QvSmartSearch, UnClicSurUnElementLeChoisitEtFermeLaListe) {
  Elements({u"Durand"_s, u"Dupont"_s});
  Montrer();
  Taper(u"du"_s);
  ASSERT_TRUE(TournerJusqua([&] { return Liste().EstAffichee(); }));
  Vider();
  TQvListBox *lb = Liste().GetListBox();
  // The click aims at the middle of the second item, since the first is selected already and would
  // not show that the click chose anything.
  const TRect r = lb->ItemRect(1);
  outils::Clic(lb, Point(r.Left + 5, (r.Top + r.Bottom) / 2));
  Vider();
  EXPECT_FALSE(Liste().EstAffichee());
  EXPECT_EQ(e_->GetTexteSelection(), lb->GetItems()->Get(1));
  EXPECT_EQ(e_->GetText(), e_->GetTexteSelection());
  EXPECT_EQ(selections_, 1);
}

TEST_F(QvSmartSearch, PresDuBasDuMoniteurLaListeSOuvreAuDessus) {
  const TRect moniteur = Screen().MonitorFromWindow(fiche_.get()).BoundsRect;
  // The form starts 60 pixels above the bottom and the edit ends at least 30 below the form's top,
  // so at most 30 pixels remain for a list that needs 50.
  fiche_->SetBounds(40, moniteur.Bottom - 60, 400, 50);
  Elements({u"Durand"_s, u"Dupont"_s, u"Dubois"_s});
  Montrer();
  Taper(u"du"_s);
  ASSERT_TRUE(TournerJusqua([&] { return Liste().EstAffichee(); }));
  Vider();
  const TPoint origine = e_->ClientToScreen(Point(0, 0));
  // Above the edit, the bottom of the list meets the client origin exactly, without the one pixel
  // overlap used below it.
  EXPECT_EQ(Liste().GetTop() + Liste().GetHeight(), origine.Y);
  EXPECT_EQ(Liste().GetHeight(), 3 * 16 + 2);
}

TEST_F(QvSmartSearch, EffacerLeTexteVideLaListeEtLaSelection) {
  Elements({u"Durand"_s, u"Dupont"_s});
  Montrer();
  Taper(u"du"_s);
  ASSERT_TRUE(TournerJusqua([&] { return Liste().EstAffichee(); }));
  Vider();
  // An item is applied first, so that there is a selection for the clearing to remove.
  Touche(Qt::Key_Return);
  Vider();
  ASSERT_FALSE(e_->GetTexteSelection().isEmpty());
  int changements = 0;
  // Installed after the selection, so it counts just the notice of the clearing, which carries
  // empty text, no object and a height of 0.
  e_->OnDropDownChange = [&](TQvSmartSearch *, const QString &texte, void *objet, void *,
                             int &hauteur) {
    ++changements;
    EXPECT_TRUE(texte.isEmpty());
    EXPECT_EQ(objet, nullptr);
    EXPECT_EQ(hauteur, 0);
  };
  // The whole text goes with the keyboard: selected, then deleted.
  outils::Touche(fiche_.get(), Qt::Key_Home, Qt::ShiftModifier);
  Touche(Qt::Key_Backspace);
  ASSERT_TRUE(e_->GetText().isEmpty());
  ASSERT_TRUE(TournerJusqua([&] { return changements == 1; }));
  Vider();
  EXPECT_FALSE(Liste().EstAffichee());
  EXPECT_TRUE(Items().isEmpty());
  EXPECT_TRUE(e_->GetTexteSelection().isEmpty());
  EXPECT_EQ(e_->GetObjetSelection(), nullptr);
  // One selection event comes from Enter and a second from the clearing, so a handler must expect
  // an empty selection.
  EXPECT_EQ(selections_, 2);
}

TEST_F(QvSmartSearch, LeBoutonDeRemiseAZeroVideTexteEtResultats) {
  Elements({u"Durand"_s, u"Dupont"_s});
  Montrer();
  QStringList textesRecherches;
  // Starting at -1 keeps a search that reports no result apart from an event that never came.
  int resultatsVus = -1;
  e_->OnSearchDone = [&](TQvSmartSearch *, const QString &texte, const TSearchResults &r) {
    textesRecherches << texte;
    resultatsVus = r.Count();
  };
  Taper(u"du"_s);
  ASSERT_TRUE(TournerJusqua([&] { return Liste().EstAffichee(); }));
  Vider();
  Touche(Qt::Key_Return);
  Vider();
  const QString selection = e_->GetTexteSelection();
  ASSERT_FALSE(selection.isEmpty());
  const int recherchesAvant = recherches_;
  // Forgets the searches made while typing, so that the list then holds what the button causes and
  // nothing else.
  textesRecherches.clear();
  const TRect rb = e_->GetRectBouton();
  ASSERT_FALSE(rb.IsEmpty());
  // The point is taken slightly up and left of the centre of the button's rectangle, still inside
  // it.
  outils::Clic(e_, Point((rb.Left + rb.Right) / 2 - 2, (rb.Top + rb.Bottom) / 2 - 2));
  ASSERT_TRUE(TournerJusqua([&] { return e_->GetText().isEmpty(); }));
  Vider();
  EXPECT_TRUE(e_->GetDernierTexte().isEmpty());
  EXPECT_EQ(textesRecherches, QStringList{QString()});
  EXPECT_EQ(resultatsVus, 0);
  EXPECT_TRUE(Items().isEmpty());
  // The search posted by the emptied text does nothing; the applied selection stays.
  EXPECT_EQ(recherches_, recherchesAvant);
  // This differs from deleting the text with the keyboard, which clears the selection too.
  EXPECT_EQ(e_->GetTexteSelection(), selection);
}

TEST_F(QvSmartSearch, ReglagesInitiauxEtPlancherDeLaHauteurDesElements) {
  EXPECT_EQ(e_->GetMaxResults(), 8);
  EXPECT_EQ(e_->GetMinSearchLength(), 2);
  EXPECT_EQ(e_->GetSearchDepth(), sdPosIndependant);
  EXPECT_TRUE(e_->GetShowResetButton());
  EXPECT_TRUE(e_->GetAcceptDropDown());
  EXPECT_TRUE(e_->GetHighLightWords());
  EXPECT_TRUE(e_->GetAutosizeListWidth());
  EXPECT_FALSE(e_->GetAutoComplete());
  EXPECT_FALSE(e_->GetAlwaysShowButton());
  EXPECT_TRUE(e_->GetText().isEmpty());
  e_->SetDropDownItemHeight(10);
  // A height under 16 is raised to 16, and 20 is accepted as it is.
  EXPECT_EQ(e_->GetDropDownItemHeight(), 16);
  e_->SetDropDownItemHeight(20);
  EXPECT_EQ(e_->GetDropDownItemHeight(), 20);
  // Turning AlwaysShowButton off keeps the reset button; ShowResetButton alone removes it.
  e_->SetAlwaysShowButton(true);
  e_->SetAlwaysShowButton(false);
  EXPECT_TRUE(e_->AvecBouton());
  e_->SetShowResetButton(false);
  EXPECT_FALSE(e_->AvecBouton());
  ComPtr<IAccesSmartSearch> acces =
      Supports<IAccesSmartSearch>(static_cast<IAccesSmartSearch *>(e_));
  EXPECT_TRUE(acces);
}

TEST_F(QvSmartSearch, TrenteCorrespondancesNEnMontrentQueMaxResults) {
  QStringList noms;
  // The number is padded to two digits, so alphabetical order is also numerical order and the
  // first item shown can be predicted.
  for (int i = 0; i < 30; ++i) noms << u"Dupont %1"_s.arg(i, 2, 10, QChar(u'0'));
  Elements(noms);
  e_->SetMaxResults(12);
  Montrer();
  Taper(u"dup"_s);
  ASSERT_TRUE(TournerJusqua([&] { return Liste().EstAffichee(); }));
  Vider();
  // The cap applies to what is displayed: the results still hold all 30 matches while the list box
  // gets 12, for a height of 12 * 16 + 2 = 194.
  EXPECT_EQ(Liste().GetResultats().Count(), 30);
  EXPECT_EQ(Items().size(), 12);
  EXPECT_EQ(Items().front(), u"Dupont 00"_s);
  EXPECT_EQ(Liste().GetHeight(), 12 * 16 + 2);
}

// The second item is drawn with the characters found on a light blue ground, and those alone,
// also where normalising the text for the search changes its length ("ß" gives "SS").
TEST_F(QvSmartSearch, LesCaracteresTrouvesSontSurlignesEnBleuClair) {
  // The first case finds the text inside a word, after Ma. In the second, five typed letters match
  // four displayed ones, so a highlight that reused the typed length would run one character too
  // far.
  const struct {
    QStringList Elements;
    QString Tape, Avant, Trouve;
  } cas[] = {
      {{u"Dupont"_s, u"Madurand"_s}, u"du"_s, u"Ma"_s, u"du"_s},
      {{u"Weiss"_s, u"Weißmann"_s}, u"weiss"_s, QString(), u"Weiß"_s},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Tape.toStdString());
    Elements(c.Elements);
    Montrer();
    Taper(c.Tape);
    ASSERT_TRUE(TournerJusqua([&] { return Liste().EstAffichee(); }));
    Vider();
    ASSERT_EQ(Items(), c.Elements);
    TQvListBox *lb = Liste().GetListBox();
    // Item 0 is selected and painted without highlight, so the pixels are looked at on item 1.
    ASSERT_EQ(lb->GetItemIndex(), 0) << "the selected item is drawn plainly";
    const QImage image = lb->GetWidget()->grab().toImage();
    const TRect r = lb->ItemRect(1);
    TCanvas &canvas = *lb->GetCanvas();
    // The widths measured below match the painted text just if the canvas uses the list's own
    // font.
    canvas.SetFont(*lb->GetFont());
    // The text begins 2 pixels inside the item; the highlighted span is then found by measuring
    // the text before it, and that text with the match added.
    const int x0 = r.Left + 2;
    const int debut = x0 + canvas.TextWidth(c.Avant);
    const int fin = x0 + canvas.TextWidth(c.Avant + c.Trouve);
    const QRgb bleu = qRgb(173, 216, 230);
    auto bleus = [&](int de, int a) {
      int n = 0;
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = de; x < a; ++x)
          if ((image.pixel(x, y) & 0xFFFFFF) == (bleu & 0xFFFFFF)) ++n;
      return n;
    };
    EXPECT_GT(bleus(debut, fin), 10) << "under what was found";
    // One pixel is left out on either side of the span, where the edge of the ground may fall
    // because of rounding.
    EXPECT_EQ(bleus(x0, debut - 1), 0) << "before it";
    EXPECT_EQ(bleus(fin + 1, r.Right), 0) << "after it";
    // Emptying the text and draining the queue closes this case before the next one loads its
    // items and types.
    e_->SetText(QString());
    Vider();
  }
}

TEST_F(QvSmartSearch, LeCrochetDeStyleDesSaisiesLaSertTantQueLUniteEstDemarree) {
  DemarrerQvSmartSearch();
  Montrer();
  EXPECT_EQ(NomStyleHook(e_), u"TQvEditStyleHook"_s);
  // Once the unit is finalized its registration is gone, and the same edit, still alive, falls
  // back to the ordinary edit hook.
  FinaliserQvSmartSearch();
  EXPECT_FALSE(StyleHookEnregistre(u"TQvSmartSearch"_s, u"TQvEditStyleHook"_s));
  EXPECT_EQ(NomStyleHook(e_), u"TEditStyleHook"_s);
}
// Keys the edit leaves to others when it shows no drop-down go on their way once: the owner
// hears them (Escape as a character too) and the edit keeps its text.
TEST_F(QvSmartSearch, SansListeEchapEtBasPoursuiventLeurChemin) {
  Elements({u"Martin"_s, u"Durand"_s});
  // With drop-downs refused, neither key has a list to close or open, although the text ma matches
  // Martin.
  e_->SetAcceptDropDown(false);
  Montrer();
  e_->SetText(u"ma"_s);
  Vider();
  std::vector<Word> touches;
  QString caracteres;
  e_->OnKeyDown = [&](TComponent *, Word &AKey, TShiftState) { touches.push_back(AKey); };
  e_->OnKeyPress = [&](TComponent *, QChar &AKey) { caracteres += AKey; };
  struct Cas {
    int cle;
    Word vk;
    QString texte;
  } cas[] = {{Qt::Key_Escape, VK_ESCAPE, QString(QChar(0x1B))}, {Qt::Key_Down, VK_DOWN, {}}};
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.vk);
    touches.clear();
    caracteres.clear();
    outils::Touche(fiche_.get(), c.cle, Qt::NoModifier, c.texte);
    // The whole vector is compared, so a key delivered twice fails as surely as a key that is
    // swallowed.
    EXPECT_EQ(touches, (std::vector<Word>{c.vk}));
    EXPECT_EQ(caracteres, c.texte);
    EXPECT_FALSE(Liste().EstAffichee());
    EXPECT_EQ(e_->GetText(), u"ma"_s);
  }
}
}  // namespace qv_smart_search_test
