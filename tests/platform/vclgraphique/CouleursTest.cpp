// Colour names both ways, the integer forms, the bad text, and system colours resolved through
// the replaceable palette.
#include <gtest/gtest.h>

#include <QColor>

#include "platform/base/Exceptions.h"
#include "platform/vcl/graphique/Couleurs.h"

namespace {

struct TCasNom {
  TColor Couleur;
  const char *Texte;
};

// Each pair is read in both directions, so the text must be exactly what ColorToString writes: a
// name where there is one, otherwise "$" and eight upper-case hexadecimal digits. The cast is
// needed because 0xFF00001F does not fit a positive TColor.
const TCasNom CasNoms[] = {
    {clRed, "clRed"},
    {clBtnFace, "clBtnFace"},
    {clNone, "clNone"},
    {clGray, "clGray"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {0x00123456, "$00123456"},
    {static_cast<TColor>(0xFF00001Fu), "$FF00001F"},
};

TEST(Couleurs, ColorToStringDonneLeNomOuLaValeurHexadecimale) {
  for (const TCasNom &c : CasNoms) {
    SCOPED_TRACE(c.Texte);
    EXPECT_EQ(ColorToString(c.Couleur), QString::fromLatin1(c.Texte));
    EXPECT_EQ(StringToColor(QString::fromLatin1(c.Texte)), c.Couleur);
  }
}

TEST(Couleurs, StringToColorLitLesNomsSansCasseEtLesEntiers) {
  EXPECT_EQ(StringToColor(QStringLiteral("CLRED")), clRed);
  EXPECT_EQ(StringToColor(QStringLiteral("255")), 255);
  // As 32 bits, -16777201 is $FF00000F: the system colour marker in the high byte and index 15,
  // that of the button face.
  EXPECT_EQ(StringToColor(QStringLiteral("-16777201")), clBtnFace);
  EXPECT_EQ(StringToColor(QStringLiteral("$FF")), 0xFF);
  EXPECT_EQ(clNone, 0x1FFFFFFF);
}

TEST(Couleurs, UnTexteQuiNEstNiNomNiEntierLeveEConvertError) {
  // One text for each way to fail, among them a prefix without digits, a letter after digits, and
  // nine hexadecimal digits, too many for 32 bits.
  for (const char *texte : {"rouge", "", "$", "12a", "$123456789"}) {
    SCOPED_TRACE(texte);
    try {
      StringToColor(QString::fromLatin1(texte));
      // Reached only when nothing was thrown. An exception of another type is not caught here and
      // fails the test as well.
      ADD_FAILURE() << "pas d'exception";
    } catch (const EConvertError &e) {
      EXPECT_EQ(e.Message(), QStringLiteral("'%1' n'est pas une valeur entière correcte")
                                 .arg(QString::fromLatin1(texte)));
    }
  }
}

TEST(Couleurs, LesCouleursSystemePassentParLaPaletteRemplacable) {
  // The palette is shared by the whole process, so a copy is kept and put back at the end. The
  // checks in between are EXPECT, which do not leave the test before that.
  const TPaletteCouleursSysteme origine = PaletteCouleursSysteme();
  TPaletteCouleursSysteme sombre = origine;
  sombre[COLOR_WINDOW] = RGB(0x20, 0x20, 0x20);
  sombre[COLOR_HIGHLIGHT] = RGB(0x00, 0x80, 0xFF);
  SetPaletteCouleursSysteme(sombre);
  EXPECT_EQ(ColorToRGB(clWindow), RGB(0x20, 0x20, 0x20));
  // The channels must keep their places from RGB to QColor: red 0x00, green 0x80, blue 0xFF.
  EXPECT_EQ(CouleurQt(clHighlight), QColor(0x00, 0x80, 0xFF));
  EXPECT_EQ(ColorToRGB(clRed), RGB(0xFF, 0, 0)) << "une couleur RGB ne passe pas par la palette";
  SetPaletteCouleursSysteme(origine);
  // Holds as long as the palette found on entry was the default one.
  EXPECT_EQ(ColorToRGB(clWindow), PaletteCouleursSystemeParDefaut()[COLOR_WINDOW]);
}

}  // namespace
