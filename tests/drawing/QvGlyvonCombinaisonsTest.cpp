// Glyph descriptors: what makes one set, how two compare, and when a new sign replaces the old.
#include <gtest/gtest.h>

#include "drawing/QvDraw6Etats.h"
#include "drawing/QvGlyvonCombinaisons.h"

namespace {
// Gives each test a filled descriptor in which the fields differ from what Empty, Reset or the
// table of changes below put there, so that a clearing or a change has something to alter.
TypeInfoChar Base() {
  TypeInfoChar c;
  c.CreateFull(C_icon_bug, fsLock, taAlignBottom, fcBlue, efsDown);
  c.FSuperpositionText = QStringLiteral("12");
  // Two characters, the first unlike FCodeChar: CharsString shows which source it used, and
  // chop(1) in the equality test leaves a string that is still not empty.
  c.FGlyvonString = QString(QChar(C_icon_star)) + QChar(C_icon_star_empty);
  c.FontColor = 0x112233;
  c.BkgColor = 0x445566;
  c.FRatio = rMoyen;
  c.HintCommentaire = QStringLiteral("aide");
  return c;
}
}  // namespace

TEST(QvGlyvonCombinaisons, EnumerationsDansLeurOrdre) {
  // The ordinals travel in saved settings and HTML attributes: the last value of each type.
  EXPECT_EQ(int(fsPartage), 55);
  // A second anchor in the enumeration of fsPartage: a value inserted before fsLaurier moves both,
  // one inserted after it moves only the 55.
  EXPECT_EQ(int(fsLaurier), 45);
  EXPECT_EQ(int(fcBaseColor), 7);
  EXPECT_EQ(int(efsDown), 2);
  EXPECT_EQ(int(rPetit), 3);
  EXPECT_EQ(int(FBITI_DownMouseOn), 5);
}

TEST(QvGlyvonCombinaisons, ConstructeursEtInitialisation) {
  TypeInfoChar c = Base();
  c.Empty();
  EXPECT_FALSE(c.Initialized());
  EXPECT_EQ(c.FontColor, clNone);
  EXPECT_EQ(c.BkgColor, clNone);
  EXPECT_EQ(c.FRatio, rNormal);
  EXPECT_TRUE(c.FSuperpositionText.isEmpty());
  EXPECT_TRUE(c.HintCommentaire.isEmpty());

  // An empty string leaves the descriptor uninitialized, yet the state passed with it is kept.
  c.CreateBaseString(QString(), 0x00FF00, efsDisabled);
  EXPECT_FALSE(c.Initialized());
  EXPECT_EQ(c.PictoState, efsDisabled);

  c.CreateBasic(C_icon_bug, 0x0000FF, efsNormal, rPetit);
  EXPECT_TRUE(c.Initialized());
  EXPECT_EQ(c.CharsString(), QString(QChar(C_icon_bug)));
  EXPECT_EQ(c.FSuperposition, fsNone);
  EXPECT_EQ(c.BkgColor, clNone);

  TypeInfoChar s = Base();
  EXPECT_EQ(s.CharsString(), s.FGlyvonString) << "the string wins over the code";

  // With a text in place of a sign, FSuperposition is fsNone and the colour given goes to
  // SuperposClr; FontColor stays clNone.
  c.CreateFullSupText(C_icon_user, QStringLiteral("3"), taVerticalCenter, fcOrange, efsDown);
  EXPECT_EQ(c.FSuperpositionText, QStringLiteral("3"));
  EXPECT_EQ(c.FSuperposition, fsNone);
  EXPECT_EQ(c.SuperposClr, fcOrange);
  EXPECT_EQ(c.FontColor, clNone);

  // Reset and Empty are not interchangeable: Reset gives colour 0 where Empty gives clNone, and
  // rGrand where Empty gives rNormal.
  c.Reset();
  EXPECT_EQ(c.FontColor, 0);
  EXPECT_EQ(c.BkgColor, 0);
  EXPECT_EQ(c.FRatio, rGrand);
  EXPECT_EQ(c.FSupVAlign, taAlignTop);
}

TEST(QvGlyvonCombinaisons, EgaliteChampParChamp) {
  struct Cas {
    const char *champ;
    void (*changer)(TypeInfoChar &);
    bool egaux;
  };
  // Ratio, background and hint do not take part in equality, so two descriptors that differ only
  // there count as equal. A change to one of the other eight fields makes them different.
  const Cas cas[] = {
      {"nothing", [](TypeInfoChar &) {}, true},
      {"FRatio", [](TypeInfoChar &c) { c.FRatio = rGrand; }, true},
      {"BkgColor", [](TypeInfoChar &c) { c.BkgColor = clNone; }, true},
      {"HintCommentaire", [](TypeInfoChar &c) { c.HintCommentaire.clear(); }, true},
      {"FCodeChar", [](TypeInfoChar &c) { c.FCodeChar = C_icon_user; }, false},
      {"FSuperposition", [](TypeInfoChar &c) { c.FSuperposition = fsUnlock; }, false},
      {"FSupVAlign", [](TypeInfoChar &c) { c.FSupVAlign = taAlignTop; }, false},
      {"FSuperpositionText", [](TypeInfoChar &c) { c.FSuperpositionText += u'3'; }, false},
      {"FGlyvonString", [](TypeInfoChar &c) { c.FGlyvonString.chop(1); }, false},
      {"FontColor", [](TypeInfoChar &c) { c.FontColor = clNone; }, false},
      {"SuperposClr", [](TypeInfoChar &c) { c.SuperposClr = fcRed; }, false},
      {"PictoState", [](TypeInfoChar &c) { c.PictoState = efsNormal; }, false},
  };
  for (const Cas &c : cas) {
    // A fresh pair for each row, so that one row's change does not carry over into the next.
    TypeInfoChar a = Base(), b = Base();
    c.changer(b);
    EXPECT_EQ(a == b, c.egaux) << c.champ;
    EXPECT_EQ(a != b, !c.egaux) << c.champ;
  }
}

// The colour fcNone means "keep the present one": fsDelete with fcNone answers true and leaves
// fcBlue. The sign fsNone has no such meaning and does replace fsLock. The answer is true as soon
// as sign, colour or alignment really changes.
TEST(QvGlyvonCombinaisons, UpdateSuperposition) {
  struct Cas {
    const char *quoi;
    TypeGlyvonSuperposition signe;
    TypeGlyvonColor couleur;
    TVerticalAlignment alignement;
    bool change;
    TypeGlyvonSuperposition signeApres;
    TypeGlyvonColor couleurApres;
    TVerticalAlignment alignementApres;
  };
  // The descriptor starts with fsLock, fcBlue, taAlignBottom.
  const Cas cas[] = {
      {"same, no colour", fsLock, fcNone, taAlignBottom, false, fsLock, fcBlue, taAlignBottom},
      {"same, same colour", fsLock, fcBlue, taAlignBottom, false, fsLock, fcBlue, taAlignBottom},
      {"new colour", fsLock, fcGreen, taAlignBottom, true, fsLock, fcGreen, taAlignBottom},
      {"new sign, no colour", fsDelete, fcNone, taAlignBottom, true, fsDelete, fcBlue,
       taAlignBottom},
      {"new alignment", fsLock, fcNone, taAlignTop, true, fsLock, fcBlue, taAlignTop},
      {"everything new", fsNone, fcRed, taVerticalCenter, true, fsNone, fcRed, taVerticalCenter},
  };
  for (const Cas &c : cas) {
    TypeInfoChar d = Base();
    const TypeInfoChar avant = d;
    EXPECT_EQ(d.UpdateSuperposition(c.signe, c.couleur, c.alignement), c.change) << c.quoi;
    EXPECT_EQ(d.FSuperposition, c.signeApres) << c.quoi;
    EXPECT_EQ(d.SuperposClr, c.couleurApres) << c.quoi;
    EXPECT_EQ(d.FSupVAlign, c.alignementApres) << c.quoi;
    // After a false answer the other fields that equality covers must be intact too, not just the
    // three checked above.
    if (!c.change) {
      EXPECT_TRUE(d == avant) << c.quoi;
    }
  }
}
