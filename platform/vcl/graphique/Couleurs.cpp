/*
 * Turns TColor values into RGB, and to and from text. Colours with the sign bit set are looked up
 * in one process-wide palette, which starts from the default table and can be replaced at run
 * time; the others carry their RGB in themselves. ColorToRGB makes that choice and CouleurQt
 * builds on it, so a new palette takes effect at the next resolution with nothing to reset here.
 * The text side works on unresolved values through one table of names, with integers as the
 * fallback both ways.
 */
#include "platform/vcl/graphique/Couleurs.h"

#include <atomic>

#include <QColor>

#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(Graphics_RS_EntierIncorrect_S, u"'%s' n'est pas une valeur entière correcte");

namespace {

// The position is the COLOR_ index, so an entry must not be moved or dropped: the filler at 25
// keeps COLOR_HOTLIGHT at 26.
constexpr TPaletteCouleursSysteme PaletteParDefaut = {
    RGB(0xC8, 0xC8, 0xC8),  // scroll bar
    RGB(0x00, 0x00, 0x00),  // background
    RGB(0x99, 0xB4, 0xD1),  // active caption
    RGB(0xBF, 0xCD, 0xDB),  // inactive caption
    RGB(0xF0, 0xF0, 0xF0),  // menu
    RGB(0xFF, 0xFF, 0xFF),  // window
    RGB(0x64, 0x64, 0x64),  // window frame
    RGB(0x00, 0x00, 0x00),  // menu text
    RGB(0x00, 0x00, 0x00),  // window text
    RGB(0x00, 0x00, 0x00),  // caption text
    RGB(0xB4, 0xB4, 0xB4),  // active border
    RGB(0xF4, 0xF7, 0xFC),  // inactive border
    RGB(0xAB, 0xAB, 0xAB),  // application workspace
    RGB(0x00, 0x78, 0xD7),  // highlight
    RGB(0xFF, 0xFF, 0xFF),  // highlight text
    RGB(0xF0, 0xF0, 0xF0),  // button face
    RGB(0xA0, 0xA0, 0xA0),  // button shadow
    RGB(0x6D, 0x6D, 0x6D),  // grey text
    RGB(0x00, 0x00, 0x00),  // button text
    RGB(0x00, 0x00, 0x00),  // inactive caption text
    RGB(0xFF, 0xFF, 0xFF),  // button highlight
    RGB(0x69, 0x69, 0x69),  // 3D dark shadow
    RGB(0xE3, 0xE3, 0xE3),  // 3D light
    RGB(0x00, 0x00, 0x00),  // info text
    RGB(0xFF, 0xFF, 0xE1),  // info background
    RGB(0x00, 0x00, 0x00),  // (unused index)
    RGB(0x00, 0x66, 0xCC),  // hot light
    RGB(0xB9, 0xD1, 0xEA),  // gradient active caption
    RGB(0xD7, 0xE4, 0xF2),  // gradient inactive caption
    RGB(0x33, 0x99, 0xFF),  // menu highlight
    RGB(0xF0, 0xF0, 0xF0),  // menu bar
};

// One atomic per entry: a style may install its palette while a worker thread draws.
struct TPaletteAtomique {
  TPaletteAtomique() {
    for (int i = 0; i < NombreCouleursSysteme; ++i) Entrees[i].store(PaletteParDefaut[i]);
  }
  std::array<std::atomic<TColorRef>, NombreCouleursSysteme> Entrees;
};
// Built by the first call, which the language runs once even when threads race for it, so the
// defaults are in place before any entry is read or replaced.
std::array<std::atomic<TColorRef>, NombreCouleursSysteme> &Palette() {
  static TPaletteAtomique palette;
  return palette.Entrees;
}

struct TNomCouleur {
  TColor Couleur;
  const char16_t *Nom;
};

// In the class library's order: a value named twice (clGray/clDkGray) gives its first name.
constexpr TNomCouleur NomsCouleurs[] = {
    {clBlack, u"clBlack"},
    {clMaroon, u"clMaroon"},
    {clGreen, u"clGreen"},
    {clOlive, u"clOlive"},
    {clNavy, u"clNavy"},
    {clPurple, u"clPurple"},
    {clTeal, u"clTeal"},
    {clGray, u"clGray"},
    {clSilver, u"clSilver"},
    {clRed, u"clRed"},
    {clLime, u"clLime"},
    {clYellow, u"clYellow"},
    {clBlue, u"clBlue"},
    {clFuchsia, u"clFuchsia"},
    {clAqua, u"clAqua"},
    {clWhite, u"clWhite"},
    {clMoneyGreen, u"clMoneyGreen"},
    {clSkyBlue, u"clSkyBlue"},
    {clCream, u"clCream"},
    {clMedGray, u"clMedGray"},
    {clActiveBorder, u"clActiveBorder"},
    {clActiveCaption, u"clActiveCaption"},
    {clAppWorkSpace, u"clAppWorkSpace"},
    {clBackground, u"clBackground"},
    {clBtnFace, u"clBtnFace"},
    {clBtnHighlight, u"clBtnHighlight"},
    {clBtnShadow, u"clBtnShadow"},
    {clBtnText, u"clBtnText"},
    {clCaptionText, u"clCaptionText"},
    {clDefault, u"clDefault"},
    {clGradientActiveCaption, u"clGradientActiveCaption"},
    {clGradientInactiveCaption, u"clGradientInactiveCaption"},
    {clGrayText, u"clGrayText"},
    {clHighlight, u"clHighlight"},
    {clHighlightText, u"clHighlightText"},
    {clHotLight, u"clHotLight"},
    {clInactiveBorder, u"clInactiveBorder"},
    {clInactiveCaption, u"clInactiveCaption"},
    {clInactiveCaptionText, u"clInactiveCaptionText"},
    {clInfoBk, u"clInfoBk"},
    {clInfoText, u"clInfoText"},
    {clMenu, u"clMenu"},
    {clMenuBar, u"clMenuBar"},
    {clMenuHighlight, u"clMenuHighlight"},
    {clMenuText, u"clMenuText"},
    {clNone, u"clNone"},
    {clScrollBar, u"clScrollBar"},
    {cl3DDkShadow, u"cl3DDkShadow"},
    {cl3DLight, u"cl3DLight"},
    {clWindow, u"clWindow"},
    {clWindowFrame, u"clWindowFrame"},
    {clWindowText, u"clWindowText"},
    {clLtGray, u"clLtGray"},
    {clDkGray, u"clDkGray"},
};

}  // namespace

const TPaletteCouleursSysteme &PaletteCouleursSystemeParDefaut() {
  return PaletteParDefaut;
}

// Entries are replaced one by one, so a thread reading meanwhile can see old and new ones side by
// side. The mask keeps just the three colour bytes.
void SetPaletteCouleursSysteme(const TPaletteCouleursSysteme &APalette) {
  for (int i = 0; i < NombreCouleursSysteme; ++i)
    Palette()[i].store(APalette[i] & 0xFFFFFFu, std::memory_order_relaxed);
}

TPaletteCouleursSysteme PaletteCouleursSysteme() {
  TPaletteCouleursSysteme p;
  for (int i = 0; i < NombreCouleursSysteme; ++i)
    p[i] = Palette()[i].load(std::memory_order_relaxed);
  return p;
}

TColorRef GetSysColor(int AIndex) {
  if (AIndex < 0 || AIndex >= NombreCouleursSysteme) return 0;
  return Palette()[AIndex].load(std::memory_order_relaxed);
}

TColorRef ColorToRGB(TColor AColor) {
  // System colours have the high byte 0xFF and so are negative: clBtnFace, 0xFF00000F, gives index
  // 15 and by default 0xF0F0F0.
  if (AColor < 0) return GetSysColor(AColor & 0xFF);
  // clNone and clDefault are positive and pass here as well: they come out as 0xFFFFFF and 0.
  return static_cast<TColorRef>(AColor) & 0xFFFFFFu;
}

QColor CouleurQt(TColor AColor) {
  const TColorRef c = ColorToRGB(AColor);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Alpha is dropped and the high byte stays 0, so the result is a plain colour, never a system one.
TColor CouleurDepuisQt(const QColor &AColor) {
  return static_cast<TColor>(RGB(static_cast<uint8_t>(AColor.red()),
                                 static_cast<uint8_t>(AColor.green()),
                                 static_cast<uint8_t>(AColor.blue())));
}

bool ColorToIdent(TColor AColor, QString &Ident) {
  for (const TNomCouleur &n : NomsCouleurs) {
    // Compared unresolved: 0xF0F0F0 does not become clBtnFace, though the default palette gives
    // both the same RGB. 0xC0C0C0 gives clSilver, which stands before clLtGray.
    if (n.Couleur == AColor) {
      Ident = QString::fromUtf16(n.Nom);
      return true;
    }
  }
  return false;
}

bool IdentToColor(const QString &Ident, TColor &AColor) {
  for (const TNomCouleur &n : NomsCouleurs) {
    // Second names count here too: clDkGray and clGray both give 0x808080.
    if (Ident.compare(QString::fromUtf16(n.Nom), Qt::CaseInsensitive) == 0) {
      AColor = n.Couleur;
      return true;
    }
  }
  return false;
}

QString ColorToString(TColor AColor) {
  QString nom;
  if (ColorToIdent(AColor, nom)) return nom;
  // Eight digits hold all 32 bits; 0x123456, which has no name, gives "$00123456".
  return Format(QStringLiteral("$%.8x"), static_cast<int>(AColor));
}

TColor StringToColor(const QString &S) {
  TColor c = 0;
  if (IdentToColor(S, c)) return c;
  // The class library's integer syntax: decimal with an optional sign, or '$'/"0x" hexadecimal
  // read as 32 bits.
  const QString t = S.trimmed();
  bool ok = false;
  if (t.startsWith(u'$') || t.startsWith(u"0x", Qt::CaseInsensitive)) {
    const qsizetype debut = t.startsWith(u'$') ? 1 : 2;
    const QStringView chiffres = QStringView(t).mid(debut);
    // More than eight digits could exceed 32 bits: ok stays false and the text is refused, as is a
    // bare '$'. "$FF00000F" becomes negative through uint32_t and so is clBtnFace.
    const qulonglong v = chiffres.size() <= 8 ? chiffres.toULongLong(&ok, 16) : 0;
    if (ok) return static_cast<TColor>(static_cast<uint32_t>(v));
  } else {
    // A number beyond the int range fails too. "255" gives 0x0000FF, which is clRed.
    const int v = t.toInt(&ok, 10);
    if (ok) return v;
  }
  throw EConvertError(Format(Graphics_RS_EntierIncorrect_S, S));
}
