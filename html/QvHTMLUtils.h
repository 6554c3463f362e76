// The vocabulary of the HTML subset the renderer knows (tags, attributes, style properties and
// keyword values, each with its exact spelling and in its fixed order, since ordinals are part
// of the contract), and the routines with which the rest of the program builds HTML text:
// escaping, line breaks, colours and font styles as CSS, spans, image and icon-font tags, and
// the marker that tells an HTML string from a plain one.
#pragma once
#include <array>
#include <cstdint>

#include <QString>
#include <QStringList>

#include "drawing/QvGlyvonCombinaisons.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Set.h"
#include "platform/vcl/graphique/Crayons.h"
#include "platform/vcl/graphique/Geometrie.h"
#include "platform/vcl/graphique/Polices.h"

class TGraphic;

enum TypeHtmlBlock : uint8_t {
  hbDiv,
  hbP,
  hbTable,
  hbTr,
  hbTd,
  hbTh,
  hbHead,
  hbMeta,
  hbScript,
  hbLink,
  hbH1,
  hbH2,
  hbH3,
  hbH4,
  hbH5,
  hbH6,
  hbUl,
  hbOl,
  hbLi,
  hbBlockquote,
  hbFieldSet,
  hbLegend,
  hbCaption
};
DECLARER_BORNES_ENUM(TypeHtmlBlock, hbDiv, hbCaption);
using TypeHtmlsBlock = TSet<TypeHtmlBlock>;

enum TypeHtmlInLine : uint8_t {
  hiSpan,
  hiA,
  hiSub,
  hiSup,
  hiStrong,
  hiEm,
  hiText,
  hiB,
  hiI,
  hiBr,
  hiHr,
  hiDel,
  hiIns,
  hiMark,
  hiDfn,
  hiCode,
  hiCite,
  hiVar,
  hiKbd,
  hiSamp,
  hiAddress,
  hiInput,
  hiSelect,
  hiOption,
  hiTextArea,
  hiPre,
  hiImg,
  hiGlyvon
};
DECLARER_BORNES_ENUM(TypeHtmlInLine, hiSpan, hiGlyvon);
using TypeHtmlsInLine = TSet<TypeHtmlInLine>;

enum TypeInputAttribute : uint8_t {
  iaText,
  iaSubmit,
  iaButton,
  iaCheckbox,
  iaRadio,
  iaToggleSwitch,
  iaChips,
  iaFlat,
  iaHidden
};
enum TypeHAlignment : uint8_t { haLeft, haRight, haCenter, haJustify, haInherit };
enum TypeVAlignment : uint8_t { vaInherit, vaAlignTop, vaAlignCenter, vaAlignBottom };
enum TypeFontStyle : uint8_t { ftsNormal, ftsItalic, ftsOblique, ftsNone, ftsInherit };
enum TypeFontWeight : uint8_t { fwNormal, fwBold, fwBolder, fwLighter, fwInherit, fwSize };
enum TypeOlAttribute : uint8_t { Numeric, ABCUpper, ABCLower, RomanUpper, RomanLower };
enum TypeUlAttribute : uint8_t { Disc, Square, Circle, Dash, Arrow, ulNone };
enum TypeUrlType : uint8_t { utDefault, utRollOver };
enum TypeOverflowAttribute : uint8_t { oaVisible, oaHidden, oaInherit };
enum TypeTxtOverflowAttr : uint8_t { toaClip, toaEllipsis, toaInherit };
enum TypeWhiteSpace : uint8_t { whsNormal, whsNoWrap, whsInherit };
enum TypeParamUnit : uint8_t { puPt, puPx, puPerCent, puNotDefined };
enum TypeBorder : uint8_t { bTop, bRight, bBottom, bLeft };
enum TypeFontColorStyle : uint8_t { fcsBkg, fcsFont, fcsFrame };
enum TypeBlockState : uint8_t { opened, closed };
enum TypeOnOffNot : uint8_t { SetOn, SetOff, NotDefined };

// The text decoration of a node: bit 0 (tdInherit) means "inherit from the parent".
enum TypeTextDecoration : uint8_t { tdInherit, tdUnderline, tdLineThrough, tdNone };
DECLARER_BORNES_ENUM(TypeTextDecoration, tdInherit, tdNone);
using TypeTextDecorations = TSet<TypeTextDecoration>;

// The texts of the enumerations, in their order (the parser matches them exactly).
extern const std::array<const char16_t *, 23> TexteHtmlBlock;
extern const std::array<const char16_t *, 28> TexteHtmlInLine;
extern const std::array<const char16_t *, 9> TexteInputAttribute;
extern const std::array<const char16_t *, 5> TexteHAlignment;
extern const std::array<const char16_t *, 4> TexteVAlignment;
extern const std::array<const char16_t *, 5> TexteFontStyle;
extern const std::array<const char16_t *, 6> TexteFontWeight;
extern const std::array<const char16_t *, 5> TexteOlAttribute;
extern const std::array<const char16_t *, 6> TexteUlAttribute;
extern const std::array<const char16_t *, 2> TexteUrlType;
extern const std::array<const char16_t *, 3> TexteOverflowAttribute;
extern const std::array<const char16_t *, 3> TexteTxtOverflowAttr;
extern const std::array<const char16_t *, 3> TexteWhiteSpace;
extern const std::array<const char16_t *, 4> TexteParamUnit;
extern const std::array<const char16_t *, 3> TexteFontColorStyle;
extern const std::array<const char16_t *, 4> TexteTextDecoration;
// "xx-small" ... "xx-large", "smaller", "larger", "length", "%", "inherit".
extern const std::array<const char16_t *, 12> TexteFontSize;
// "dotted", "dashed", "solid", "double", "groove", "ridge", "inset", "outset", "none", "hidden".
extern const std::array<const char16_t *, 10> TexteBorderStyle;
extern const std::array<const char16_t *, 2> TexteFonctionCouleur;  // "rgb", "hsl"
// The data-URI prefixes of images; the index is the format number of the image routines.
extern const std::array<const char16_t *, 7> PrefixesImageHtml;
// The 41 style properties and the 33 attributes; the index is the number the decoders use.
extern const std::array<const char16_t *, 41> ProprietesStyleHtml;
extern const std::array<const char16_t *, 33> AttributsHtml;

// The index of a text in one of the tables above (exact, with case), -1 when absent.
template <size_t N>
int IndexTexteHtml(const std::array<const char16_t *, N> &ATable, QStringView ATexte) {
  // The first character sorts out most entries before a length is counted.
  const char16_t premier = ATexte.isEmpty() ? u'\0' : ATexte.front().unicode();
  for (size_t i = 0; i < N; ++i)
    if (ATable[i][0] == premier && ATexte == QStringView(ATable[i])) return static_cast<int>(i);
  return -1;
}

// The pen of a border or outline style keyword: dotted, dashed, clear for "none" and "hidden",
// solid for the others; false when the text is no style keyword.
bool LireStyleBordure(const QString &ATexte, TPenStyle &AStyle);

using TColorsArray = std::array<TColor, 3>;   // by TypeFontColorStyle
using TBorderColors = std::array<TColor, 4>;  // by TypeBorder
using TBorderStyles = std::array<TPenStyle, 4>;
using TBorderPixels = std::array<int32_t, 4>;

DECLARE_EXCEPTION(EMultiPageException, Exception);
DECLARE_EXCEPTION(EContentException, Exception);

// The link colour of the subset, whatever the theme (red 0x14, green 0x52, blue 0xD2).
constexpr TColor CouleurLienHtml = 0xD25214;
// The marker that opens an HTML string.
inline constexpr char16_t MarqueurHtml[] = u"<velmohtml!>";

QString EncoderTexteHtml(const QString &ATexte);
QString EncoderTexteHtmlSansCrochets(const QString &ATexte);
QString TexteVersHtmlMultiligneLF(const QString &ATexte);
QString TexteVersHtmlMultiligne(const QString &ATexte);

// "white" for clNone; the first CSS keyword of the colour with a capital ("Red"), else
// "#RRGGBB".
QString CouleurVersHtml(TColor ACouleur);
// A CSS keyword (or "cl" name), "#"/"x" hexadecimal, or rgb(...)/hsl(...); false and the
// default otherwise.
bool LireCouleurHtml(const QString &ATexte, TColor ADefaut, TColor &ACouleur);
bool LireCouleursBordure(const QString &ATexte, TColor ADefaut, TBorderColors &ACouleurs);
// The 147 CSS keywords in their order, with their colours.
struct TMotCleCouleurHtml {
  const char16_t *Nom;
  TColor Couleur;
};
extern const std::array<TMotCleCouleurHtml, 147> MotsClesCouleursHtml;

QString StyleFonteVersCss(TFontStyles AStyles);
QString CouleursVersCss(const TColorsArray &ACouleurs);
QString TexteStyleVersSpan(const QString &ATexte, TFontStyles AStyles);
QString TexteVersSpanHtml(const QString &ATexte, TFontStyles AStyles,
                          const TColorsArray &ACouleurs);
void InitialiserCouleurs(TColorsArray &ACouleurs);
void DefinirCouleurUnique(TColorsArray &ACouleurs, TypeFontColorStyle AStyle, TColor ACouleur);
void StyleLienHtml(TypeUrlType AType, TFontStyles &AStyles, TColor &ACouleurLien);
TypeUrlType TypeUrlDepuisTexte(const QString &ATexte);
QString MargesVersCss(const TRect &AMarges, bool AEnveloppe);
QString ImageVersBaliseImgHtml(const QString &ABase64, int AFormat, const TRect &AMarges,
                               const QString &AId, const QString &ATitre);
QString PngVersBaliseImgHtml(const TGraphic *AGraphique, int AFormat, const TRect &AMarges,
                             const QString &AId, const QString &ATitre);
// The names of the icon-font sign and sign colour, as the attributes "glyvonsup" and
// "glyvonsupclr" write them.
QString NomSuperpositionGlyvon(TypeGlyvonSuperposition ASuperposition);
bool LireSuperpositionGlyvon(const QString &ANom, TypeGlyvonSuperposition &ASuperposition);
QString NomCouleurGlyvon(TypeGlyvonColor ACouleur);
bool LireCouleurGlyvon(const QString &ANom, TypeGlyvonColor &ACouleur);
QString AttributsGlyvonHtml(const TypeInfoChar &AInfo, int ATaille, const QString &ATitre,
                            const QString &AStyleEnPlus);
QString BaliseGlyvonHtml(const TypeInfoChar &AInfo, int ATaille, const QString &ATitre,
                         const QString &AAttributsEnPlus, const QString &AStyleEnPlus);

bool EstTexteHtml(const QString &ATexte);
// The text without its marker; N the width written after it ("[N]"), else ADefaut.
QString EnleverMarqueurHtml(const QString &ATexte, int ADefaut, int &AN);
QString AjouterMarqueurHtml(const QString &ATexte, int AN);
QString ReduireEspaces(const QString &ATexte);
QString EnleverCaracteres(const QString &ATexte, const QString &ACaracteres, bool AGarderEspaces);
// Removes every section from "<!" to the next ">" (comments, declarations), as removing the first
// such section again and again would; a "<!" without a later ">" ends the removals. Linear in the
// text.
QString EnleverSectionsDeclaration(const QString &ATexte);
