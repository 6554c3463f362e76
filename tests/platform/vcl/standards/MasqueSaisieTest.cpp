// The edit-mask engine: masks that read and those refused, typing, erasing and pasting over the
// positions, the two texts and the validity; the masked edit over its native editor.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "platform/base/Format.h"
#include "platform/vcl/classes/Clipbrd.h"
#include "platform/vcl/saisie/SaisieMasquee.h"
#include "tests/platform/vcl/controles/OutilsControles.h"
#include "tests/platform/vcl/standards/Outils.h"

namespace {
// The regional separators of a test, given back afterwards.
class MasqueSaisieSeparateurs {
 public:
  MasqueSaisieSeparateurs(QChar ADate, QChar AHeure)
      : date_(FormatSettings().DateSeparator), heure_(FormatSettings().TimeSeparator) {
    FormatSettings().DateSeparator = ADate;
    FormatSettings().TimeSeparator = AHeure;
  }
  ~MasqueSaisieSeparateurs() {
    FormatSettings().DateSeparator = date_;
    FormatSettings().TimeSeparator = heure_;
  }

 private:
  QChar date_, heure_;
};

// Edits written as text: a character is typed, '\b' is Backspace, '\x7f' Delete, '\x16' pastes
// the rest of the text, '^' puts the caret at the start.
int MasqueSaisieJouer(TMasqueSaisie &AMasque, const QString &AEdits) {
  int caret = 0;
  for (qsizetype i = 0; i < AEdits.size(); ++i) {
    const QChar c = AEdits[i];
    if (c == u'\b') {
      caret = AMasque.Effacer(caret, 0, true);
    } else if (c == u'\x7f') {
      caret = AMasque.Effacer(caret, 0, false);
    } else if (c == u'^') {
      caret = 0;
    } else if (c == u'\x16') {
      caret = AMasque.Coller(caret, 0, AEdits.mid(i + 1));
      break;
    } else {
      bool refuse = false;
      caret = AMasque.Frapper(caret, 0, c, refuse);
    }
  }
  return caret;
}

TEST(MasqueSaisie, LaFrappeRemplitLesPositionsEtDonneLesDeuxTextesEtLaValidite) {
  const MasqueSaisieSeparateurs separateurs(u'.', u'h');
  struct Cas {
    const char16_t *masque;
    const char16_t *edits;
    const char16_t *texteEdition;
    const char16_t *texte;
    bool valide;
    int caret;
  };
  const Cas cas[] = {
      // Literals skipped by the caret, kept in Text or not.
      {u"(000) 000;1;_", u"12345", u"(123) 45_", u"(123) 45 ", false, 8},
      {u"(000) 000;0;_", u"123456", u"(123) 456", u"123456", true, 9},
      // Refused characters are dropped; the caret stays.
      {u"000", u"1a-2x3", u"123", u"123", true, 3},
      {u"LL", u"a1b", u"ab", u"ab", true, 2},
      {u"AA", u"-9z", u"9z", u"9z", true, 2},
      {u"##", u"-5", u"-5", u"-5", true, 2},
      {u"CC", u"\u00e9 ", u"\u00e9 ", u"\u00e9 ", true, 2},
      // Optional positions may stay blank; required ones may not.
      {u"990", u"5", u"5__", u"5  ", false, 1},
      {u"990", u"", u"___", u"   ", false, 0},
      {u"999", u"", u"___", u"   ", true, 0},
      // Case forcing, and its end.
      {u">LL<>L<L", u"abcD", u"ABcd", u"ABcd", true, 4},
      // An escaped mask character is a literal; ':' and '/' are the regional separators.
      {u"\\00:00/0", u"1234", u"01h23.4", u"01h23.4", true, 7},
      // The blank character of the third field; a typed literal jumps over the rest of its group.
      // With '!' the group ends in its typed characters, so its required position is filled.
      {u"90/90;1;0", u"5.34", u"50.34", u"5 .34", false, 5},
      {u"!90/90;1;0", u"5.34", u"05.34", u" 5.34", true, 5},
      // The literal the caret just passed, typed as well, stays where it is.
      {u"00-00", u"12-34", u"12-34", u"12-34", true, 5},
      // A group moved to its end takes the case of the positions it lands on.
      {u"!l>l-0", u"a-1", u"_A-1", u" A-1", true, 4},
      // Overwriting, erasing backward over a literal, Delete in place.
      {u"00-00", u"1234^9", u"92-34", u"92-34", true, 1},
      {u"00-00", u"123\b\b", u"1_-__", u"1 -  ", false, 1},
      {u"00-00", u"1234^\x7f", u"_2-34", u" 2-34", false, 1},
      // A paste types its characters one by one, dropping refused ones.
      {u"00-00",
       u"\x16"
       u"1a2-3b4c5",
       u"12-34", u"12-34", true, 5},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(
        (QString::fromUtf16(c.masque) + QStringLiteral(" / ") + QString::fromUtf16(c.edits))
            .toStdString());
    TMasqueSaisie m;
    QString erreur;
    ASSERT_TRUE(m.Lire(QString::fromUtf16(c.masque), erreur)) << erreur.toStdString();
    const int caret = MasqueSaisieJouer(m, QString::fromUtf16(c.edits));
    EXPECT_EQ(m.GetTexteEdition(), QString::fromUtf16(c.texteEdition));
    EXPECT_EQ(m.GetTexte(), QString::fromUtf16(c.texte));
    EXPECT_EQ(m.EstValide(), c.valide);
    EXPECT_EQ(caret, c.caret);
  }
}

TEST(MasqueSaisie, UnTexteDonneSePlaceParGroupesEntreLesLitteraux) {
  const MasqueSaisieSeparateurs separateurs(u'/', u':');
  struct Cas {
    const char16_t *masque;
    const char16_t *texte;
    const char16_t *texteEdition;
  };
  const Cas cas[] = {
      {u"!90/90/0000;1;_", u"5/3/2024", u"_5/_3/2024"},
      {u"90/90/0000;1;_", u"5/3/2024", u"5_/3_/2024"},
      // What passes a group's room up to its literal is dropped, not given to the next group.
      {u"90/90/0000;1;_", u"123/4/2024", u"12/4_/2024"},
      {u"000-000;0;_", u"123456", u"123-456"},
      {u"000-000;0;_", u"12 4", u"12_-4__"},
      {u"LL;1;_", u"a1", u"a_"},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(
        (QString::fromUtf16(c.masque) + QStringLiteral(" / ") + QString::fromUtf16(c.texte))
            .toStdString());
    TMasqueSaisie m;
    QString erreur;
    ASSERT_TRUE(m.Lire(QString::fromUtf16(c.masque), erreur));
    m.SetTexte(QString::fromUtf16(c.texte));
    EXPECT_EQ(m.GetTexteEdition(), QString::fromUtf16(c.texteEdition));
  }
}

TEST(MasqueSaisie, UnMasqueMalFormeEstRefuseEtLAncienReste) {
  TMasqueSaisie m;
  QString erreur;
  ASSERT_TRUE(m.Lire(QStringLiteral("00"), erreur));
  const QString trop = QString(TMasqueSaisie::MaxPositions + 1, u'0');
  for (const QString &mauvais :
       {QStringLiteral("00\\"), QStringLiteral("00;1;_;x"), QStringLiteral("00;2;_"),
        QStringLiteral("00;1;ab"), QStringLiteral("00;1;\t"), trop}) {
    SCOPED_TRACE(mauvais.left(20).toStdString());
    erreur.clear();
    EXPECT_FALSE(m.Lire(mauvais, erreur));
    EXPECT_FALSE(erreur.isEmpty());
    EXPECT_EQ(m.GetNombrePositions(), 2);
  }
  // An escaped separator is a literal, not a field's end.
  ASSERT_TRUE(m.Lire(QStringLiteral("0\\;0;0;*"), erreur));
  EXPECT_EQ(m.GetTexteEdition(), QStringLiteral("*;*"));
  EXPECT_EQ(m.GetTexte(), QStringLiteral("  "));
}

TEST(MasqueSaisie, LaSaisieMasqueePasseParLeMoteurEtValideEnSortant) {
  auto f = standards::Fenetre();
  auto *e = new TMaskEdit(f.get());
  e->SetParent(f.get());
  auto *autre = new TMaskEdit(f.get());
  autre->SetParent(f.get());
  autre->SetTop(40);
  e->SetEditMask(QStringLiteral("000-000;0;_"));
  int changements = 0;
  e->OnChange = [&](TComponent *) { ++changements; };
  e->SetFocus();
  for (QChar ch : QStringLiteral("12x3")) {
    const int cle = ch.isLetter() ? Qt::Key_A + (ch.toUpper().unicode() - u'A') : ch.unicode();
    outils::Touche(f.get(), cle, Qt::NoModifier, QString(ch));
  }
  auto *natif = static_cast<QLineEdit *>(e->GetEditeurNatif());
  EXPECT_EQ(natif->text(), QStringLiteral("123-___"));
  EXPECT_EQ(natif->cursorPosition(), 4);
  EXPECT_EQ(e->GetText(), QStringLiteral("123   "));
  EXPECT_EQ(changements, 3);
  // A paste of the native editor's own would break the mask: the engine types it.
  Clipboard()->SetAsText(QStringLiteral("45z6789"));
  outils::Touche(f.get(), Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
  EXPECT_EQ(natif->text(), QStringLiteral("123-456"));
  outils::Touche(f.get(), Qt::Key_Backspace);
  EXPECT_EQ(e->GetEditText(), QStringLiteral("123-45_"));

  // Leaving with a blank required position keeps the focus, the caret on that position.
  EXPECT_THROW(autre->SetFocus(), EMasqueSaisie);
  EXPECT_TRUE(e->Focused());
  EXPECT_EQ(e->GetSelStart(), 6);
  outils::Touche(f.get(), Qt::Key_9, Qt::NoModifier, QStringLiteral("9"));
  autre->SetFocus();
  EXPECT_TRUE(autre->Focused());

  // A text reaching the editor another way is read back into the positions.
  natif->setText(QStringLiteral("9a8-7"));
  EXPECT_EQ(e->GetEditText(), QStringLiteral("9_8-7__"));
  // A malformed mask raises and leaves the edit as it was.
  EXPECT_THROW(e->SetEditMask(QStringLiteral("0;5")), EMasqueSaisie);
  EXPECT_EQ(e->GetEditText(), QStringLiteral("9_8-7__"));
}
}  // namespace
