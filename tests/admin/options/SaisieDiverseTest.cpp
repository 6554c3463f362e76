// The value-entry frame and dialog: the control each kind shows and what it reads back, the
// names that stand for values or bits, the bounded height with scrolling, refused entries that
// leave the value alone, Enter that goes to OK, and the property kinds not edited here.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include "admin/options/SaisieDiverse.h"
#include "controls/boutons/QvRadioCheck.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/calendrier/QvCalendar.h"
#include "controls/fiches/QvBoiteDeDialogue.h"
#include "controls/panneaux/QvComCtrlsConteneurs.h"
#include "controls/saisies/QvComCtrls.h"
#include "platform/base/DateTime.h"
#include "platform/vcl/controles/Ecran.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace saisie_diverse_test {

// Drives the value-entry frame in two ways. Some tests call Preparer on the fixture's own frame,
// act on its controls, then call Lire to write the value into a buffer. Others go through the
// modal functions, where a step queued beforehand acts on the dialog once it is the active form.
// Buffers start with a known pattern, so that a refused entry that wrote, or an accepted one that
// did not, shows. The generated names stand for consecutive values or bits, shifted by an offset.
const QStringList Noms(int ANombre) {
  QStringList noms;
  for (int i = 0; i < ANombre; ++i) noms << QStringLiteral("Nom%1").arg(i);
  return noms;
}

// Gives each test a fresh frame with no dialog around it, for checks that need no modal loop, and
// a helper that opens the real dialog.
class SaisieDiverse : public outils::TestFiches {
 protected:
  SaisieDiverse() : frame(CreerSkinFrame<TFrameDeSaisieDiverse>(nullptr)) {}

  // SaisirValeurDiverse with AEtape run on the dialog once it shows; a dialog the step leaves
  // open is cancelled.
  bool Saisir(void *AValeur, TypeSaisieDiverse AGenre, int ATaille, int ADecalage,
              const QStringList &ANoms,
              std::function<void(TQvBoiteDeDialogueGenerale &, TFrameDeSaisieDiverse &)> AEtape) {
    bool vu = false;
    // The step must be queued first, since SaisirValeurDiverse returns only when its dialog
    // closes. It may capture locals by reference because they outlive that call.
    outils::PendantBoucle([&] {
      auto *d = dynamic_cast<TQvBoiteDeDialogueGenerale *>(Screen().GetActiveForm());
      auto *f = d ? dynamic_cast<TFrameDeSaisieDiverse *>(d->GetContenu()) : nullptr;
      // A dynamic_cast of null gives null, so this one test covers no active form, a form of
      // another class and a dialog with other content.
      if (!f) {
        ADD_FAILURE() << "le dialogue de saisie n'est pas la fiche active";
        return;
      }
      vu = true;
      AEtape(*d, *f);
      // Needed for the call below to return when the step clicked nothing or its OK was refused; a
      // result already set by a button is left as it is.
      if (d->GetModalResult() == mrNone) d->SetModalResult(mrCancel);
    });
    const bool r = SaisirValeurDiverse(nullptr, AValeur, QStringLiteral("Titre"), ATaille,
                                       ADecalage, ANoms, AGenre, nullptr);
    // A dialog that never appeared could also return false, just like a cancelled one; this tells
    // them apart.
    EXPECT_TRUE(vu);
    return r;
  }

  std::unique_ptr<TFrameDeSaisieDiverse> frame;
};
}  // namespace saisie_diverse_test
using namespace saisie_diverse_test;

TEST_F(SaisieDiverse, ChaqueGenreMontreSonControleEtRelitSaValeur) {
  const int32_t entier = -12;
  const uint32_t cardinal = 4000000000u;
  const uint32_t petitCardinal = 999999999u;
  const int32_t grandEntier = std::numeric_limits<int32_t>::min();
  const int64_t grand = std::numeric_limits<int64_t>::min();
  const double reel = 2.5;
  const QString texte = QStringLiteral("Yep");
  const TDateTime date = EncodeDate(2001, 11, 5);
  // 0x0E holds elements 1 to 3 and 0x03 in the second byte holds 8 and 9. Without names, the set
  // is shown as text and must be parsed back to the same four bytes.
  const uint8_t set[4] = {0x0E, 0x03, 0, 0};
  // The controls by position: text, numeric, list of names, date.
  enum { Chaine, Numerique, Liste, Date };
  // Indexed by the enum above, so both must keep the same order.
  const TWinControl *controles[] = {frame->EditChaine, frame->EditNumerique, frame->ComboSaisie,
                                    frame->EditDate};
  struct {
    const char *Nom;
    TypeSaisieDiverse Genre;
    const void *Valeur;
    std::size_t Taille;
    int Controle;
  } cas[] = {
      {"entier", sdInteger, &entier, sizeof entier, Numerique},
      {"cardinal", sdCardinal, &petitCardinal, sizeof petitCardinal, Numerique},
      // Beyond the numeric edit's nine digits the value goes to the text edit, never cut.
      {"grand cardinal", sdCardinal, &cardinal, sizeof cardinal, Chaine},
      {"grand entier", sdInteger, &grandEntier, sizeof grandEntier, Chaine},
      {"entier 64", sdInt64, &grand, sizeof grand, Chaine},
      {"réel", sdDouble, &reel, sizeof reel, Numerique},
      {"ensemble sans noms", sdSet, set, sizeof set, Chaine},
      {"date", sdDateTime, &date, sizeof date, Date},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Nom);
    // The same frame serves each case in turn, so Preparer must also hide the control that the
    // previous kind had shown.
    frame->Preparer(c.Genre, c.Valeur, static_cast<int>(c.Taille), 0, {});
    EXPECT_EQ(frame->GetControle(), controles[c.Controle]);
    for (const TWinControl *w : controles)
      EXPECT_EQ(w->GetVisible(), w == frame->GetControle()) << "one control alone shows";
    // Eight bytes fit the 64-bit kinds. The 0x55 filling makes the comparison fail if Lire returns
    // true without writing.
    uint8_t relu[8];
    std::memset(relu, 0x55, sizeof relu);
    ASSERT_TRUE(frame->Lire(relu)) << frame->GetErreur().toStdString();
    EXPECT_EQ(std::memcmp(relu, c.Valeur, c.Taille), 0) << "what was shown reads back unchanged";
  }
  // A string is checked apart because Lire writes into a constructed QString here: comparing the
  // bytes of two such objects would compare their internals, not their texts.
  frame->Preparer(sdString, &texte, 0, 0, {});
  EXPECT_EQ(frame->GetControle(), frame->EditChaine);
  QString relu;
  ASSERT_TRUE(frame->Lire(&relu));
  EXPECT_EQ(relu, texte);
  EXPECT_EQ(frame->EditChaine->GetText(), texte);
}

TEST_F(SaisieDiverse, LesNomsAvecDecalageDonnentLaPositionPlusLeDecalage) {
  // For sdInteger the selected index is the stored value minus the offset, 5 - 2 = 3, and reading
  // adds it back, 4 + 2 = 6. With -3, index 1 would give -2 and is refused, while index 3 gives 0,
  // the first value accepted.
  struct {
    TypeSaisieDiverse Genre;
    int Decalage;
    int32_t Stocke;
    int SelectionAttendue;
    int Choix;
    bool Lu;
    int32_t Relu;
  } cas[] = {
      // Kind 0 with the offset 2: 5 is the fourth name; the first name stores 2.
      {sdInteger, 2, 5, 3, 0, true, 2},
      {sdInteger, 2, 5, 3, 4, true, 6},
      // A negative offset would store a negative value for the first names: refused.
      {sdInteger, -3, 1, 4, 1, false, 0},
      {sdInteger, -3, 1, 4, 3, true, 0},
      // A value no name stands for selects nothing, and nothing chosen reads nothing.
      {sdInteger, 0, 40, -1, -1, false, 0},
      // Kind 1 ignores the offset.
      {sdCardinal, 2, 3, 3, 1, true, 1},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(testing::Message() << "genre " << int(c.Genre) << ", décalage " << c.Decalage
                                    << ", choix " << c.Choix);
    frame->Preparer(c.Genre, &c.Stocke, 0, c.Decalage, Noms(5));
    ASSERT_EQ(frame->GetControle(), frame->ComboSaisie);
    EXPECT_EQ(frame->ComboSaisie->GetItemIndex(), c.SelectionAttendue);
    frame->ComboSaisie->SetItemIndex(c.Choix);
    int32_t relu = 77;
    EXPECT_EQ(frame->Lire(&relu), c.Lu);
    // 77 is no case's result, so it must survive each refusal.
    EXPECT_EQ(relu, c.Lu ? c.Relu : 77);
    if (!c.Lu) {
      EXPECT_FALSE(frame->GetErreur().isEmpty());
    }
  }
}

TEST_F(SaisieDiverse, UneCaseParNomCocheeSelonLeBitEtLaHauteurBorneeDefile) {
  uint8_t set[4] = {0, 0, 0, 0};
  set[0] = 0x04;  // bit 2: the first name with the offset 2
  set[2] = 0x80;  // bit 23: name 21 with the offset 2
  frame->Preparer(sdSet, set, 4, 2, Noms(30));
  ASSERT_EQ(frame->GetCases().size(), 30u);
  // Name i owns bit i + 2, so the 30 names cover bits 2 to 31 and leave bits 0 and 1 without a
  // box.
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(frame->GetCases()[i]->GetChecked(), i == 0 || i == 21) << i;
    EXPECT_EQ(frame->GetCases()[i]->GetCaption(), QStringLiteral("Nom%1").arg(i));
  }
  EXPECT_LE(frame->GetHeight(), TFrameDeSaisieDiverse::HauteurMax);

  frame->GetCases()[0]->SetChecked(false);
  frame->GetCases()[5]->SetChecked(true);   // bit 7
  frame->GetCases()[29]->SetChecked(true);  // bit 31
  uint8_t relu[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  // The buffer starts with every bit set, so Lire must clear bits too, including 0 and 1, which
  // have no box. Bit 2 goes with box 0, bit 23 stays with the untouched box 21, and bits 7 and 31
  // are added: 0x80 in the first, third and fourth bytes.
  ASSERT_TRUE(frame->Lire(relu));
  const uint8_t attendu[4] = {0x80, 0x00, 0x80, 0x80};
  EXPECT_EQ(std::memcmp(relu, attendu, 4), 0);

  // Preparing again frees the former boxes.
  frame->Preparer(sdSet, set, 4, 0, Noms(3));
  EXPECT_EQ(frame->GetCases().size(), 3u);
  // The four fixed controls plus the three new boxes: a former box still parented here would raise
  // the count.
  EXPECT_EQ(frame->ScrollBoxSaisie->GetControlCount(), 4 + 3);
}

TEST_F(SaisieDiverse, VingtCasesTiennentDansHuitCentsPixelsEtLaBoiteDefile) {
  uint8_t set[4] = {};
  bool vu = false;
  // Neither step of this test clicks a button, so Saisir cancels the dialog and false is expected.
  EXPECT_FALSE(Saisir(
      set, sdSet, 4, 0, Noms(40), [&](TQvBoiteDeDialogueGenerale &, TFrameDeSaisieDiverse &f) {
        vu = true;
        EXPECT_EQ(f.GetCases().size(), 40u);
        EXPECT_LE(f.GetHeight(), TFrameDeSaisieDiverse::HauteurMax);
        int contenu = 0;
        // Margins take room in the stack as well, so they count in the height needed. The
        // assertion below is fatal because a missing scroll bar would prove nothing if the boxes
        // fitted.
        for (TQvCheckBox *c : f.GetCases())
          contenu += c->GetHeight() + c->GetMargins().GetTop() + c->GetMargins().GetBottom();
        ASSERT_GT(contenu, TFrameDeSaisieDiverse::HauteurMax)
            << "the boxes need more than the frame";
        EXPECT_TRUE(f.ScrollBoxSaisie->GetVertScrollBar().IsScrollBarVisible())
            << f.ScrollBoxSaisie->GetVertScrollBar().GetRange() << " "
            << f.ScrollBoxSaisie->GetHeight() << " " << f.GetHeight();
        EXPECT_FALSE(f.ScrollBoxSaisie->GetHorzScrollBar().IsScrollBarVisible());
      }));
  EXPECT_TRUE(vu);
  uint8_t peu[4] = {};
  EXPECT_FALSE(Saisir(peu, sdSet, 4, 0, Noms(20),
                      [&](TQvBoiteDeDialogueGenerale &, TFrameDeSaisieDiverse &f) {
                        EXPECT_EQ(f.GetCases().size(), 20u);
                        EXPECT_LE(f.GetHeight(), TFrameDeSaisieDiverse::HauteurMax);
                      }));
}

TEST_F(SaisieDiverse, UneSaisieIllisibleLaisseLaValeurEtOkLaValide) {
  struct {
    const char *Nom;
    TypeSaisieDiverse Genre;
    int Taille;
    const char *Texte;
    bool Accepte;
    uint8_t Attendu[8];
  } cas[] = {
      {"entier 64 avec une lettre", sdInt64, 8, "12a", false, {}},
      {"plus petit entier 64",
       sdInt64,
       8,
       "-9223372036854775808",
       true,
       {0, 0, 0, 0, 0, 0, 0, 0x80}},
      {"bit 40 d'un ensemble de 4 octets", sdSet, 4, "[40]", false, {}},
      {"ensemble de 4 octets", sdSet, 4, "[0,31]", true, {0x01, 0, 0, 0x80}},
      // A cardinal beyond nine digits is typed as text, within its bounds only.
      {"cardinal négatif", sdCardinal, 4, "-1", false, {}},
      {"cardinal trop grand", sdCardinal, 4, "4294967296", false, {}},
      {"plus grand cardinal", sdCardinal, 4, "4294967295", true, {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Nom);
    // Large enough a value to be shown as text whatever the kind.
    uint8_t valeur[8] = {0, 0x30, 0x40, 0xA0, 5, 6, 7, 8};
    uint8_t avant[8];
    std::memcpy(avant, valeur, 8);
    const bool r = Saisir(valeur, c.Genre, c.Taille, 0, {},
                          [&](TQvBoiteDeDialogueGenerale &d, TFrameDeSaisieDiverse &f) {
                            // The text edit is the one in use even for a cardinal: the first four
                            // bytes, read as little-endian, are 0xA0403000, or 2688561152, which
                            // has ten digits.
                            f.EditChaine->SetText(QString::fromUtf8(c.Texte));
                            d.GetBouton(QvBOK)->Click();
                          });
    EXPECT_EQ(r, c.Accepte);
    if (c.Accepte) {
      // The expected bytes are little-endian: the smallest 64-bit integer has only its top bit
      // set, hence 0x80 in the last byte, and elements 0 and 31 give 0x01 in the first byte and
      // 0x80 in the fourth.
      EXPECT_EQ(std::memcmp(valeur, c.Attendu, static_cast<std::size_t>(c.Taille)), 0);
    } else {
      // All eight bytes are compared, even for a four-byte kind, so a write past the value is
      // caught too.
      EXPECT_EQ(std::memcmp(valeur, avant, 8), 0) << "the old value is kept";
    }
  }
}

TEST_F(SaisieDiverse, AnnulerLaisseLaValeurEtEntreeMeneAOk) {
  int32_t valeur = 3;
  EXPECT_FALSE(Saisir(&valeur, sdInteger, 0, 0, {},
                      [&](TQvBoiteDeDialogueGenerale &d, TFrameDeSaisieDiverse &f) {
                        // 3 has few enough digits for the numeric edit. The new 9 is valid, so
                        // only the cancel can explain that the variable keeps its 3.
                        f.EditNumerique->SetValue(9);
                        d.GetBouton(QvBCancel)->Click();
                      }));
  EXPECT_EQ(valeur, 3);

  QString texte = QStringLiteral("avant");
  EXPECT_TRUE(Saisir(
      &texte, sdString, 0, 0, {}, [&](TQvBoiteDeDialogueGenerale &d, TFrameDeSaisieDiverse &f) {
        EXPECT_EQ(d.GetActiveControl(), f.EditChaine) << "the edit has the focus";
        f.EditChaine->SetText(QStringLiteral("après"));
        // Return in the edit moves the focus to OK and leaves the dialog open, so a separate click
        // is still needed to accept the text.
        outils::Touche(f.EditChaine, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        EXPECT_EQ(d.GetActiveControl(), d.GetBouton(QvBOK));
        d.GetBouton(QvBOK)->Click();
      }));
  EXPECT_EQ(texte, QStringLiteral("après"));
}

TEST_F(SaisieDiverse, UneProprieteEstSaisieSelonSonTypeEtLesAutresNeMontrentRien) {
  // Boolean, sub-tree and blob: false at once, no dialog.
  for (TProprietes::TypeValeurProp v :
       {TProprietes::TypeValeurProp(true),
        TProprietes::TypeValeurProp(std::make_shared<TProprietes>()),
        TProprietes::TypeValeurProp::DeBlob(QByteArray("abc"))}) {
    SCOPED_TRACE(int(v.TypeProp));
    const TProprietes::TypeValeurProp avant = v;
    // No step is queued for these kinds: a dialog opened here would have nothing to answer it and
    // would hold up the test.
    EXPECT_FALSE(SaisirValeurProp(nullptr, v, QStringLiteral("Titre"), 0, {}, nullptr));
    EXPECT_EQ(Screen().GetActiveForm(), nullptr) << "nothing shown";
    EXPECT_TRUE(v == avant);
  }

  TProprietes::TypeValeurProp entier(int32_t(4));
  bool vu = false;
  outils::PendantBoucle([&] {
    auto *d = dynamic_cast<TQvBoiteDeDialogueGenerale *>(Screen().GetActiveForm());
    auto *f = d ? dynamic_cast<TFrameDeSaisieDiverse *>(d->GetContenu()) : nullptr;
    ASSERT_NE(f, nullptr);
    vu = true;
    EXPECT_EQ(f->GetGenre(), sdInteger);
    EXPECT_EQ(f->ComboSaisie->GetItemIndex(), 3) << "4 with the offset 1";
    // Index 0 with the offset 1 must store 0 + 1 = 1, which is checked after the call along with
    // the property's type, still an integer.
    f->ComboSaisie->SetItemIndex(0);
    d->GetBouton(QvBOK)->Click();
  });
  EXPECT_TRUE(SaisirValeurProp(nullptr, entier, QStringLiteral("Titre"), 1, Noms(5), nullptr));
  EXPECT_TRUE(vu);
  EXPECT_EQ(entier.TypeProp, TProprietes::tvInteger);
  EXPECT_EQ(entier.VInteger, 1);
}
