/*
 * Converts between the program's drawing values (colours, pen styles, font styles, margins,
 * pictures, glyphs) and their HTML or CSS text, and cleans or marks HTML strings. Readers return
 * false when the text is not recognised, while writers return a fragment to paste into a page.
 * Constant tables support both directions: the colour table serves to name a colour and to read
 * one, and the glyph name tables turn enumeration values into attributes and back. The larger
 * writers are built from the smaller ones, so a change in escaping or colour spelling reaches the
 * spans, image tags and glyph tags. The functions keep no state between calls.
 */
#include "html/QvHTMLUtils.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>

#include "drawing/Arrondis.h"
#include "drawing/QvPNGImage.h"
#include "platform/base/Format.h"
#include "platform/vcl/graphique/Graphique.h"

// In these word tables the array size is written by hand. Adding a word without raising the count
// does not compile, while a count higher than the list leaves null pointers at the end, which a
// search over the table would then read.
const std::array<const char16_t *, 23> TexteHtmlBlock = {
    u"div",    u"p",    u"table", u"tr",         u"td",       u"th",     u"head",   u"meta",
    u"script", u"link", u"h1",    u"h2",         u"h3",       u"h4",     u"h5",     u"h6",
    u"ul",     u"ol",   u"li",    u"blockquote", u"fieldset", u"legend", u"caption"};
const std::array<const char16_t *, 28> TexteHtmlInLine = {
    u"span",  u"a",      u"sub",    u"sup",      u"strong", u"em",   u"txt",
    u"b",     u"i",      u"br",     u"hr",       u"del",    u"ins",  u"mark",
    u"dfn",   u"code",   u"cite",   u"var",      u"kbd",    u"samp", u"address",
    u"input", u"select", u"option", u"textarea", u"pre",    u"img",  u"glyvon"};
const std::array<const char16_t *, 9> TexteInputAttribute = {
    u"text",         u"submit", u"button", u"checkbox", u"radio",
    u"toggleswitch", u"chips",  u"flat",   u"hidden"};
const std::array<const char16_t *, 5> TexteHAlignment = {u"left", u"right", u"center", u"justify",
                                                         u"inherit"};
const std::array<const char16_t *, 4> TexteVAlignment = {u"inherit", u"top", u"center", u"bottom"};
const std::array<const char16_t *, 5> TexteFontStyle = {u"normal", u"italic", u"oblique", u"none",
                                                        u"inherit"};
const std::array<const char16_t *, 6> TexteFontWeight = {u"normal",  u"bold",    u"bolder",
                                                         u"lighter", u"inherit", u"size"};
const std::array<const char16_t *, 5> TexteOlAttribute = {u"1", u"A", u"a", u"I", u"i"};
const std::array<const char16_t *, 6> TexteUlAttribute = {u"disc", u"square", u"circle",
                                                          u"dash", u"arrow",  u""};
const std::array<const char16_t *, 2> TexteUrlType = {u"default", u"over"};
const std::array<const char16_t *, 3> TexteOverflowAttribute = {u"visible", u"hidden", u"inherit"};
const std::array<const char16_t *, 3> TexteTxtOverflowAttr = {u"clip", u"ellipsis", u"inherit"};
const std::array<const char16_t *, 3> TexteWhiteSpace = {u"normal", u"nowrap", u"inherit"};
const std::array<const char16_t *, 4> TexteParamUnit = {u"pt", u"px", u"%", u""};
const std::array<const char16_t *, 3> TexteFontColorStyle = {u"Bkg", u"FtClr", u"Bordr"};
const std::array<const char16_t *, 4> TexteTextDecoration = {u"inherit", u"underline",
                                                             u"line-through", u"none"};
const std::array<const char16_t *, 12> TexteFontSize = {
    u"xx-small", u"x-small", u"small",  u"medium", u"large", u"x-large",
    u"xx-large", u"smaller", u"larger", u"length", u"%",     u"inherit"};
// The order matters: LireStyleBordure switches on the positions 0, 1, 8 and 9, so a word inserted
// before the end changes which pen style is chosen.
const std::array<const char16_t *, 10> TexteBorderStyle = {
    u"dotted", u"dashed", u"solid",  u"double", u"groove",
    u"ridge",  u"inset",  u"outset", u"none",   u"hidden"};
const std::array<const char16_t *, 2> TexteFonctionCouleur = {u"rgb", u"hsl"};
// ImageVersBaliseImgHtml indexes this table with its AFormat argument, 0 being png and 6 x-wmf's
// neighbour x-emf. Each prefix ends with the comma, so the base64 text can follow it directly.
const std::array<const char16_t *, 7> PrefixesImageHtml = {
    u"data:image/png;base64,",  u"data:image/jpg;base64,", u"data:image/gif;base64,",
    u"data:image/tiff;base64,", u"data:image/bmp;base64,", u"data:image/x-wmf;base64,",
    u"data:image/x-emf;base64,"};
const std::array<const char16_t *, 41> ProprietesStyleHtml = {
    u"font-family",     u"font-size",      u"font-style",    u"font-weight",   u"text-decoration",
    u"text-align",      u"vertical-align", u"line-height",   u"color",         u"background-color",
    u"width",           u"height",         u"border-width",  u"border-style",  u"border-color",
    u"border-radius",   u"outline-width",  u"outline-style", u"outline-color", u"outline",
    u"margin",          u"margin-left",    u"margin-top",    u"margin-right",  u"margin-bottom",
    u"border",          u"border-left",    u"border-top",    u"border-right",  u"border-bottom",
    u"padding",         u"padding-left",   u"padding-top",   u"padding-right", u"padding-bottom",
    u"list-style-type", u"text-shadow",    u"transform",     u"overflow",      u"text-overflow",
    u"white-space"};
// AttributsGlyvonHtml writes title, style and several of the glyvon names as its own literals.
// Renaming one of those here therefore calls for the same change there.
const std::array<const char16_t *, 33> AttributsHtml = {
    u"id",           u"style",          u"tobject",     u"href",       u"type",
    u"value",        u"border",         u"checked",     u"disabled",   u"down",
    u"readonly",     u"name",           u"title",       u"rows",       u"cols",
    u"maxlength",    u"size",           u"src",         u"rowspan",    u"colspan",
    u"class",        u"onclick",        u"onmouseover", u"onmouseout", u"hidden",
    u"cellpadding",  u"resourceid",     u"glyvoncode",  u"glyvonsup",  u"glyvonsuptxt",
    u"glyvonsupclr", u"overrideftsize", u"tag"};

namespace {
// Swaps red and blue, because a TColor keeps red in its low byte while HTML notation puts red
// first. For example 0xF0F8FF (aliceblue) becomes 0xFFF8F0: F0 moves down, F8 stays in the middle
// and FF moves up. Anything above the low 24 bits is dropped.
constexpr TColor RVB(uint32_t ARrggbb) {
  return static_cast<TColor>(((ARrggbb >> 16) & 0xFF) | (ARrggbb & 0xFF00) |
                             ((ARrggbb & 0xFF) << 16));
}
}  // namespace

// Searched from the top, and the first match wins. Several colours have two names, such as aqua
// and cyan, fuchsia and magenta, or gray and grey: all of them can be read, but CouleurVersHtml
// writes only the one listed first. Reordering such a pair changes the generated HTML. Names are
// kept in lower case, since CouleurVersHtml raises only the first letter.
const std::array<TMotCleCouleurHtml, 147> MotsClesCouleursHtml = {{
    {u"aliceblue", RVB(0xF0F8FF)},
    {u"antiquewhite", RVB(0xFAEBD7)},
    {u"aqua", RVB(0x00FFFF)},
    {u"aquamarine", RVB(0x7FFFD4)},
    {u"azure", RVB(0xF0FFFF)},
    {u"beige", RVB(0xF5F5DC)},
    {u"bisque", RVB(0xFFE4C4)},
    {u"black", RVB(0x000000)},
    {u"blanchedalmond", RVB(0xFFEBCD)},
    {u"blue", RVB(0x0000FF)},
    {u"blueviolet", RVB(0x8A2BE2)},
    {u"brown", RVB(0xA52A2A)},
    {u"burlywood", RVB(0xDEB887)},
    {u"cadetblue", RVB(0x5F9EA0)},
    {u"chartreuse", RVB(0x7FFF00)},
    {u"chocolate", RVB(0xD2691E)},
    {u"coral", RVB(0xFF7F50)},
    {u"cornflowerblue", RVB(0x6495ED)},
    {u"cornsilk", RVB(0xFFF8DC)},
    {u"crimson", RVB(0xDC143C)},
    {u"cyan", RVB(0x00FFFF)},
    {u"darkblue", RVB(0x00008B)},
    {u"darkcyan", RVB(0x008B8B)},
    {u"darkgoldenrod", RVB(0xB8860B)},
    {u"darkgray", RVB(0xA9A9A9)},
    {u"darkgreen", RVB(0x006400)},
    {u"darkgrey", RVB(0xA9A9A9)},
    {u"darkkhaki", RVB(0xBDB76B)},
    {u"darkmagenta", RVB(0x8B008B)},
    {u"darkolivegreen", RVB(0x556B2F)},
    {u"darkorange", RVB(0xFF8C00)},
    {u"darkorchid", RVB(0x9932CC)},
    {u"darkred", RVB(0x8B0000)},
    {u"darksalmon", RVB(0xE9967A)},
    {u"darkseagreen", RVB(0x8FBC8F)},
    {u"darkslateblue", RVB(0x483D8B)},
    {u"darkslategray", RVB(0x2F4F4F)},
    {u"darkslategrey", RVB(0x2F4F4F)},
    {u"darkturquoise", RVB(0x00CED1)},
    {u"darkviolet", RVB(0x9400D3)},
    {u"deeppink", RVB(0xFF1493)},
    {u"deepskyblue", RVB(0x00BFFF)},
    {u"dimgray", RVB(0x696969)},
    {u"dimgrey", RVB(0x696969)},
    {u"dodgerblue", RVB(0x1E90FF)},
    {u"firebrick", RVB(0xB22222)},
    {u"floralwhite", RVB(0xFFFAF0)},
    {u"forestgreen", RVB(0x228B22)},
    {u"fuchsia", RVB(0xFF00FF)},
    {u"gainsboro", RVB(0xDCDCDC)},
    {u"ghostwhite", RVB(0xF8F8FF)},
    {u"gold", RVB(0xFFD700)},
    {u"goldenrod", RVB(0xDAA520)},
    {u"gray", RVB(0x808080)},
    {u"grey", RVB(0x808080)},
    {u"green", RVB(0x008000)},
    {u"greenyellow", RVB(0xADFF2F)},
    {u"honeydew", RVB(0xF0FFF0)},
    {u"hotpink", RVB(0xFF69B4)},
    {u"indianred", RVB(0xCD5C5C)},
    {u"indigo", RVB(0x4B0082)},
    {u"ivory", RVB(0xFFFFF0)},
    {u"khaki", RVB(0xF0E68C)},
    {u"lavender", RVB(0xE6E6FA)},
    {u"lavenderblush", RVB(0xFFF0F5)},
    {u"lawngreen", RVB(0x7CFC00)},
    {u"lemonchiffon", RVB(0xFFFACD)},
    {u"lightblue", RVB(0xADD8E6)},
    {u"lightcoral", RVB(0xF08080)},
    {u"lightcyan", RVB(0xE0FFFF)},
    {u"lightgoldenrodyellow", RVB(0xFAFAD2)},
    {u"lightgray", RVB(0xD3D3D3)},
    {u"lightgreen", RVB(0x90EE90)},
    {u"lightgrey", RVB(0xD3D3D3)},
    {u"lightpink", RVB(0xFFB6C1)},
    {u"lightsalmon", RVB(0xFFA07A)},
    {u"lightseagreen", RVB(0x20B2AA)},
    {u"lightskyblue", RVB(0x87CEFA)},
    {u"lightslategray", RVB(0x778899)},
    {u"lightslategrey", RVB(0x778899)},
    {u"lightsteelblue", RVB(0xB0C4DE)},
    {u"lightyellow", RVB(0xFFFFE0)},
    {u"lime", RVB(0x00FF00)},
    {u"limegreen", RVB(0x32CD32)},
    {u"linen", RVB(0xFAF0E6)},
    {u"magenta", RVB(0xFF00FF)},
    {u"maroon", RVB(0x800000)},
    {u"mediumaquamarine", RVB(0x66CDAA)},
    {u"mediumblue", RVB(0x0000CD)},
    {u"mediumorchid", RVB(0xBA55D3)},
    {u"mediumpurple", RVB(0x9370DB)},
    {u"mediumseagreen", RVB(0x3CB371)},
    {u"mediumslateblue", RVB(0x7B68EE)},
    {u"mediumspringgreen", RVB(0x00FA9A)},
    {u"mediumturquoise", RVB(0x48D1CC)},
    {u"mediumvioletred", RVB(0xC71585)},
    {u"midnightblue", RVB(0x191970)},
    {u"mintcream", RVB(0xF5FFFA)},
    {u"mistyrose", RVB(0xFFE4E1)},
    {u"moccasin", RVB(0xFFE4B5)},
    {u"navajowhite", RVB(0xFFDEAD)},
    {u"navy", RVB(0x000080)},
    {u"oldlace", RVB(0xFDF5E6)},
    {u"olive", RVB(0x808000)},
    {u"olivedrab", RVB(0x6B8E23)},
    {u"orange", RVB(0xFFA500)},
    {u"orangered", RVB(0xFF4500)},
    {u"orchid", RVB(0xDA70D6)},
    {u"palegoldenrod", RVB(0xEEE8AA)},
    {u"palegreen", RVB(0x98FB98)},
    {u"paleturquoise", RVB(0xAFEEEE)},
    {u"palevioletred", RVB(0xDB7093)},
    {u"papayawhip", RVB(0xFFEFD5)},
    {u"peachpuff", RVB(0xFFDAB9)},
    {u"peru", RVB(0xCD853F)},
    {u"pink", RVB(0xFFC0CB)},
    {u"plum", RVB(0xDDA0DD)},
    {u"powderblue", RVB(0xB0E0E6)},
    {u"purple", RVB(0x800080)},
    {u"red", RVB(0xFF0000)},
    {u"rosybrown", RVB(0xBC8F8F)},
    {u"royalblue", RVB(0x4169E1)},
    {u"saddlebrown", RVB(0x8B4513)},
    {u"salmon", RVB(0xFA8072)},
    {u"sandybrown", RVB(0xF4A460)},
    {u"seagreen", RVB(0x2E8B57)},
    {u"seashell", RVB(0xFFF5EE)},
    {u"sienna", RVB(0xA0522D)},
    {u"silver", RVB(0xC0C0C0)},
    {u"skyblue", RVB(0x87CEEB)},
    {u"slateblue", RVB(0x6A5ACD)},
    {u"slategray", RVB(0x708090)},
    {u"slategrey", RVB(0x708090)},
    {u"snow", RVB(0xFFFAFA)},
    {u"springgreen", RVB(0x00FF7F)},
    {u"steelblue", RVB(0x4682B4)},
    {u"tan", RVB(0xD2B48C)},
    {u"teal", RVB(0x008080)},
    {u"thistle", RVB(0xD8BFD8)},
    {u"tomato", RVB(0xFF6347)},
    {u"turquoise", RVB(0x40E0D0)},
    {u"violet", RVB(0xEE82EE)},
    {u"wheat", RVB(0xF5DEB3)},
    {u"white", RVB(0xFFFFFF)},
    {u"whitesmoke", RVB(0xF5F5F5)},
    {u"yellow", RVB(0xFFFF00)},
    {u"yellowgreen", RVB(0x9ACD32)},
}};

// AStyle is written only when the word is found, so a caller keeps its previous style after a
// false result.
bool LireStyleBordure(const QString &ATexte, TPenStyle &AStyle) {
  const int i = IndexTexteHtml(TexteBorderStyle, ATexte);
  if (i < 0) return false;
  switch (i) {
    case 0:
      AStyle = psDot;
      break;
    case 1:
      AStyle = psDash;
      break;
    // Both "none" and "hidden" give a pen that draws nothing.
    case 8:
    case 9:
      AStyle = psClear;
      break;
    // Solid, double, groove, ridge, inset and outset all end up as a plain solid line, so the
    // difference between them is lost here.
    default:
      AStyle = psSolid;
  }
  return true;
}

// Makes plain text fit for element content and for attribute values in double quotes; the
// apostrophe is left as it is. It must be applied once only: a second pass would turn "&lt;" into
// "&amp;lt;".
QString EncoderTexteHtml(const QString &ATexte) {
  QString r = ATexte;
  // The ampersand has to go first. Replaced later, it would also hit the ampersands brought in by
  // the other entities, and "<" would come out as "&amp;lt;".
  r.replace(u'&', QStringLiteral("&amp;"));
  r.replace(u'<', QStringLiteral("&lt;"));
  r.replace(u'>', QStringLiteral("&gt;"));
  r.replace(u'"', QStringLiteral("&quot;"));
  return r;
}

QString EncoderTexteHtmlSansCrochets(const QString &ATexte) {
  return EncoderTexteHtml(ATexte);
}

QString TexteVersHtmlMultiligneLF(const QString &ATexte) {
  // Encoding comes before the line breaks are inserted, otherwise the "<br />" tags would
  // themselves be escaped and shown as text.
  QString r = EncoderTexteHtml(ATexte);
  // Dropping the carriage returns first lets Windows and Unix line ends give the same result:
  // "a\r\nb" and "a\nb" both become "a<br />b". A lone carriage return disappears without a break.
  r.remove(u'\r');
  r.replace(u'\n', QStringLiteral("<br />"));
  return r;
}

QString TexteVersHtmlMultiligne(const QString &ATexte) {
  QString r = EncoderTexteHtml(ATexte);
  // Only the full CR LF pair becomes a break here. A lone line feed stays in the text, unlike in
  // TexteVersHtmlMultiligneLF.
  r.replace(QStringLiteral("\r\n"), QStringLiteral("<br />"));
  return r;
}

QString CouleurVersHtml(TColor ACouleur) {
  // The absence of a colour comes out as white. Callers that want no declaration at all must test
  // clNone before calling, as CouleursVersCss and AttributsGlyvonHtml do.
  if (ACouleur == clNone) return QStringLiteral("white");
  // System colours are resolved to their actual RGB value first, since the table and the channel
  // extraction below work on plain RGB only.
  const TColor rvb = static_cast<TColor>(ColorToRGB(ACouleur));
  for (const TMotCleCouleurHtml &m : MotsClesCouleursHtml) {
    if (m.Couleur == rvb) {
      const QString nom = QString::fromUtf16(m.Nom);
      return nom.left(1).toUpper() + nom.mid(1);
    }
  }
  // Each channel takes two hexadecimal digits, padded with a zero, so that the text always has six
  // digits. Red 10, green 11 and blue 12 give "#0A0B0C".
  return QStringLiteral("#%1%2%3")
      .arg(int(GetRValue(rvb)), 2, 16, QLatin1Char('0'))
      .arg(int(GetGValue(rvb)), 2, 16, QLatin1Char('0'))
      .arg(int(GetBValue(rvb)), 2, 16, QLatin1Char('0'))
      .toUpper();
}

namespace {
// Gives one channel for the hue position t, counted in turns. The value climbs from p to q over
// the first sixth, stays at q up to one half, goes back down to p at two thirds and remains there.
// TslVersCouleur shifts the hue by a third of a turn either way for red and blue, so for a hue
// from 0 to 1 the single wrap at each end brings t back into range.
double ComposanteTsl(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 1.0 / 2) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

// Takes the hue in turns and saturation and lightness as fractions. For hsl(120, 100%, 50%), h is
// 1/3, s is 1 and l is 0.5, hence q = 0.5 + 1 - 0.5 = 1 and p = 0. Red falls at 2/3 of a turn and
// gets 0, green at 1/3 gets 1, blue at 0 gets 0: pure green.
TColor TslVersCouleur(double h, double s, double l) {
  double r = l, g = l, b = l;
  // With no saturation the hue has no effect, and the three channels keep the lightness, which
  // gives a grey.
  if (s != 0) {
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    r = ComposanteTsl(p, q, h + 1.0 / 3);
    g = ComposanteTsl(p, q, h);
    b = ComposanteTsl(p, q, h - 1.0 / 3);
  }
  // Saturation and lightness may be read far beyond 100 %: the channel is held before it
  // becomes an integer.
  const auto octet = [](double c) {
    return static_cast<uint8_t>(Round(std::clamp(c * 255, 0.0, 255.0)));
  };
  return static_cast<TColor>(RGB(octet(r), octet(g), octet(b)));
}

// Tries the notations in turn: hexadecimal, HTML keyword, then an identifier starting with "cl".
// ACouleur is written only on success, and LireCouleurHtml relies on this to keep its default
// after a failure.
bool LireCouleurNommee(const QString &ATexte, TColor &ACouleur) {
  // Text opening with "#" or a lower-case "x" is settled in this branch: bad digits are refused at
  // once and never looked up as a name.
  if (ATexte.startsWith(u'#') || ATexte.startsWith(u'x')) {
    const QString hexa = ATexte.mid(1);
    if (hexa.isEmpty() || hexa.size() > 8) return false;
    bool ok = false;
    const uint32_t v = hexa.toUInt(&ok, 16);
    if (!ok) return false;
    // Up to eight digits are accepted, but only the low 24 bits count. "#80FF0000" is therefore
    // read as FF0000, red, and the leading 80 is ignored.
    ACouleur = RVB(v & 0xFFFFFF);
    return true;
  }
  for (const TMotCleCouleurHtml &m : MotsClesCouleursHtml) {
    if (ATexte.compare(QStringView(m.Nom), Qt::CaseInsensitive) == 0) {
      ACouleur = m.Couleur;
      return true;
    }
  }
  if (ATexte.startsWith(QStringLiteral("cl"), Qt::CaseInsensitive)) {
    // The lookup writes to a local variable, so that a failed attempt cannot disturb the caller's
    // colour.
    TColor c = 0;
    if (IdentToColor(ATexte, c)) {
      ACouleur = c;
      return true;
    }
    // When the identifier is not known as such, the part after "cl" is tried as an HTML keyword,
    // so "clcrimson" can still be read as crimson.
    const QString nom = ATexte.mid(2);
    for (const TMotCleCouleurHtml &m : MotsClesCouleursHtml) {
      if (nom.compare(QStringView(m.Nom), Qt::CaseInsensitive) == 0) {
        ACouleur = m.Couleur;
        return true;
      }
    }
  }
  return false;
}
}  // namespace

// Entry point for reading a colour: without an opening parenthesis the text goes to
// LireCouleurNommee, otherwise it is read as an rgb or hsl function. ACouleur receives ADefaut
// first, so it holds a defined value even when the result is false.
bool LireCouleurHtml(const QString &ATexte, TColor ADefaut, TColor &ACouleur) {
  ACouleur = ADefaut;
  const qsizetype parenthese = ATexte.indexOf(u'(');
  if (parenthese < 0) return LireCouleurNommee(ATexte, ACouleur);
  // At least three characters must come before the parenthesis, the room needed for "rgb" or
  // "hsl".
  if (parenthese <= 2) return false;
  bool tsl = false;
  qsizetype p = ATexte.indexOf(QStringLiteral("rgb"), 0, Qt::CaseInsensitive);
  if (p < 0) {
    p = ATexte.indexOf(QStringLiteral("hsl"), 0, Qt::CaseInsensitive);
    // Set before the outcome of the second search is known, which does no harm: if "hsl" is
    // missing too, the function returns before the flag is used.
    tsl = true;
  }
  if (p < 0) return false;
  // A number too large for an integer is refused as the text of a bad colour.
  std::array<int64_t, 3> nombres{0, 0, 0};
  int n = 0;
  bool dansNombre = false;
  // Any character that is not a digit separates numbers, so commas, spaces and percent signs need
  // no special handling. In "rgba(10, 20, 30, 0.5)" the "a(" is passed over and the loop stops
  // after 30, leaving the opacity unread. A number that is absent stays at 0.
  for (qsizetype i = p + 3; i < ATexte.size() && n < 3; ++i) {
    const char16_t c = ATexte[i].unicode();
    if (c >= u'0' && c <= u'9') {
      nombres[n] = nombres[n] * 10 + (c - u'0');
      // Checked after each digit: the previous value is then at most INT32_MAX, and ten times that
      // plus nine fits easily in 64 bits, so the sum cannot overflow before the test.
      if (nombres[n] > INT32_MAX) return false;
      dansNombre = true;
    } else if (dansNombre) {
      dansNombre = false;
      // The count moves on only when a number ends. A number that runs to the end of the text is
      // not counted, but its value is already stored in the array.
      ++n;
    }
  }
  // The two forms treat large values differently: rgb channels are taken modulo 256, so 300
  // becomes 44, while hsl results are clamped in TslVersCouleur.
  if (tsl)
    ACouleur =
        TslVersCouleur(static_cast<double>(nombres[0]) / 360, static_cast<double>(nombres[1]) / 100,
                       static_cast<double>(nombres[2]) / 100);
  else
    ACouleur = static_cast<TColor>(RGB(static_cast<uint8_t>(nombres[0] % 256),
                                       static_cast<uint8_t>(nombres[1] % 256),
                                       static_cast<uint8_t>(nombres[2] % 256)));
  return true;
}

bool LireCouleursBordure(const QString &ATexte, TColor ADefaut, TBorderColors &ACouleurs) {
  TColor c = clNone;
  const bool lue = LireCouleurHtml(ATexte, clNone, c);
  // A single colour is read and given to every side. On failure the sides take ADefaut rather than
  // the clNone held in the local variable.
  ACouleurs.fill(lue ? c : ADefaut);
  return lue;
}

// Normal weight is written explicitly when bold is absent, so the fragment overrides a bold
// inherited from the enclosing element. With no style at all, decoration and slant are reset as
// well.
QString StyleFonteVersCss(TFontStyles AStyles) {
  if (AStyles.Empty())
    return QStringLiteral("text-decoration:none; font-weight: normal; font-style: normal;");
  QString r = AStyles.Contains(fsBold) ? QStringLiteral("font-weight:bold;")
                                       : QStringLiteral("font-weight:normal;");
  if (AStyles.Contains(fsItalic)) r += QStringLiteral(" font-style:italic;");
  if (AStyles.Contains(fsUnderline)) r += QStringLiteral(" text-decoration:underline;");
  if (AStyles.Contains(fsStrikeOut)) r += QStringLiteral(" text-decoration:line-through;");
  return r;
}

// Entries equal to clNone are left out. Without these tests CouleurVersHtml would turn them into
// white, and unset colours would show as white text, background or frame. The result is empty when
// none is set, which TexteVersSpanHtml uses to decide on the separator.
QString CouleursVersCss(const TColorsArray &ACouleurs) {
  QString r;
  if (ACouleurs[fcsFont] != clNone)
    r += Format(QStringLiteral("%s: %s;"), QStringLiteral("color"),
                CouleurVersHtml(ACouleurs[fcsFont]));
  if (ACouleurs[fcsBkg] != clNone)
    r += Format(QStringLiteral("%s: %s;"), QStringLiteral("background-color"),
                CouleurVersHtml(ACouleurs[fcsBkg]));
  if (ACouleurs[fcsFrame] != clNone)
    r += Format(QStringLiteral("%s: 1px %s solid;"), QStringLiteral("border"),
                CouleurVersHtml(ACouleurs[fcsFrame]));
  return r;
}

// ATexte goes into the span as it stands, so plain text has to be encoded beforehand. A span is
// produced even for an empty style set, which then serves to reset the inherited styles.
QString TexteStyleVersSpan(const QString &ATexte, TFontStyles AStyles) {
  return Format(QStringLiteral("<span style=\"%s\">%s</span>"), StyleFonteVersCss(AStyles), ATexte);
}

QString TexteVersSpanHtml(const QString &ATexte, TFontStyles AStyles,
                          const TColorsArray &ACouleurs) {
  // With nothing to apply, the text comes back without a span. As soon as one colour is set, the
  // font part is written too, including the resets that StyleFonteVersCss gives for an empty style
  // set.
  if (AStyles.Empty() && ACouleurs[0] == clNone && ACouleurs[1] == clNone && ACouleurs[2] == clNone)
    return ATexte;
  const QString couleurs = CouleursVersCss(ACouleurs);
  const QString style = couleurs.isEmpty() ? StyleFonteVersCss(AStyles)
                                           : couleurs + u' ' + StyleFonteVersCss(AStyles);
  return Format(QStringLiteral("<span style=\"%s\">%s</span>"), style, ATexte);
}

void InitialiserCouleurs(TColorsArray &ACouleurs) {
  ACouleurs.fill(clNone);
}

void DefinirCouleurUnique(TColorsArray &ACouleurs, TypeFontColorStyle AStyle, TColor ACouleur) {
  // The whole array is cleared before the one entry is set; the other way round would erase the
  // colour just stored.
  InitialiserCouleurs(ACouleurs);
  ACouleurs[AStyle] = ACouleur;
}

// Only the underline is added or removed, so bold, italic and strike-out in AStyles survive. The
// colour is the same for both link types.
void StyleLienHtml(TypeUrlType AType, TFontStyles &AStyles, TColor &ACouleurLien) {
  if (AType == utRollOver)
    AStyles.Exclude(fsUnderline);
  else
    AStyles.Include(fsUnderline);
  ACouleurLien = CouleurLienHtml;
}

TypeUrlType TypeUrlDepuisTexte(const QString &ATexte) {
  // The comparison is exact and case-sensitive: "Over", or any other word, gives the default type.
  return ATexte == u"over" ? utRollOver : utDefault;
}

// The rectangle carries four widths, not coordinates. CSS expects them as top, right, bottom,
// left, so Left 1, Top 2, Right 3, Bottom 4 gives "margin: 2px 3px 4px 1px;". A rectangle equal to
// a default one yields an empty string, which lets the image tag go without a style attribute.
// AEnveloppe chooses between the bare declaration and a complete style attribute.
QString MargesVersCss(const TRect &AMarges, bool AEnveloppe) {
  if (AMarges == TRect()) return QString();
  const QString r = Format(QStringLiteral("%s: %dpx %dpx %dpx %dpx;"), QStringLiteral("margin"),
                           AMarges.Top, AMarges.Right, AMarges.Bottom, AMarges.Left);
  return AEnveloppe ? Format(QStringLiteral("style=\"%s\""), r) : r;
}

QString ImageVersBaliseImgHtml(const QString &ABase64, int AFormat, const TRect &AMarges,
                               const QString &AId, const QString &ATitre) {
  // The optional attributes carry their own trailing space, so they can be joined without a
  // separator and leave no gap when empty.
  const QString id = AId.isEmpty() ? QString() : Format(QStringLiteral("id=\"%s\" "), AId);
  const QString titre = ATitre.isEmpty()
                            ? QString()
                            : Format(QStringLiteral("title=\"%s\" "), EncoderTexteHtml(ATitre));
  // An AFormat outside the table, such as -1, adds no prefix, and src then holds exactly the text
  // received in ABase64.
  const QString prefixe = AFormat >= 0 && AFormat < static_cast<int>(PrefixesImageHtml.size())
                              ? QString::fromUtf16(PrefixesImageHtml[AFormat])
                              : QString();
  return Format(QStringLiteral("<img %s%s%s src=\"%s%s\"/>"), id, titre,
                MargesVersCss(AMarges, true), prefixe, ABase64);
}

// Saves the picture to memory, encodes it in base64 and hands it to ImageVersBaliseImgHtml.
// AFormat only selects the announced type and converts nothing, so it must agree with what
// SaveToStream writes for this picture. A null picture, one without area or an empty save gives an
// empty string rather than a broken tag.
QString PngVersBaliseImgHtml(const TGraphic *AGraphique, int AFormat, const TRect &AMarges,
                             const QString &AId, const QString &ATitre) {
  if (!AGraphique || AGraphique->GetWidth() <= 0 || AGraphique->GetHeight() <= 0) return QString();
  QBuffer flux;
  flux.open(QIODevice::WriteOnly);
  // A resource picture scaled up for the screen is written as it is stored, so that the
  // reader scales it once, not twice.
  const auto *png = dynamic_cast<const TQvPngImage *>(AGraphique);
  if (png && png->Upscaled() && !png->NomRessource().isEmpty()) {
    // CloneNoDPI hands over a new object, which the unique_ptr frees at the end of the block; the
    // caller's picture is left alone.
    std::unique_ptr<TQvPngImage> clone(png->CloneNoDPI());
    clone->SaveToStream(flux);
  } else {
    AGraphique->SaveToStream(flux);
  }
  if (flux.data().isEmpty()) return QString();
  return ImageVersBaliseImgHtml(QString::fromLatin1(flux.data().toBase64()), AFormat, AMarges, AId,
                                ATitre);
}

namespace {
// The position of a name is the value of its enumeration constant, in both directions. The
// assertion below checks the number of entries only, so a swapped pair would compile and silently
// give the wrong glyph.
const std::array<const char16_t *, 56> NomsSuperposition = {u"fsNone",
                                                            u"fsCheckNone",
                                                            u"fsCheckPartial",
                                                            u"fsCheckAll",
                                                            u"fsDelete",
                                                            u"fsLock",
                                                            u"fsUnlock",
                                                            u"fsAsterisk",
                                                            u"fsQuestion",
                                                            u"fsExclamation",
                                                            u"fsExclamationRond",
                                                            u"fsInformation",
                                                            u"fsMail",
                                                            u"fsPJ",
                                                            u"fsIndividu",
                                                            u"fsNet",
                                                            u"fsPastille",
                                                            u"fsNePasDeranger",
                                                            u"fsCircle",
                                                            u"fsAjouter",
                                                            u"fsLien",
                                                            u"fsEtoile",
                                                            u"fsRepeat",
                                                            u"fsRefresh",
                                                            u"fsResizeV",
                                                            u"fsResizeH",
                                                            u"fsArrowLeft",
                                                            u"fsArrowRight",
                                                            u"fsArrowUp",
                                                            u"fsArrowDown",
                                                            u"fsConfig",
                                                            u"fsVS",
                                                            u"fsHeure",
                                                            u"fsParam",
                                                            u"fsAbsent",
                                                            u"fsEntreprise",
                                                            u"fsReply",
                                                            u"fsEditer",
                                                            u"fsLoupe",
                                                            u"fsEleve",
                                                            u"fsSablier",
                                                            u"fsAlternance",
                                                            u"fsPourCent",
                                                            u"fsListe",
                                                            u"fsCloche",
                                                            u"fsLaurier",
                                                            u"fsPremierSecours",
                                                            u"fsSensInterdit",
                                                            u"fsFicheTVide",
                                                            u"fsFicheTPleine",
                                                            u"fsMegaphone",
                                                            u"fsJeuExterieur",
                                                            u"fsBulleVide",
                                                            u"fsDeploye",
                                                            u"fsReploye",
                                                            u"fsPartage"};
static_assert(NomsSuperposition.size() == fsPartage + 1);
const std::array<const char16_t *, 8> NomsCouleurGlyvon = {u"fcNone",   u"fcRed",       u"fcGreen",
                                                           u"fcBlue",   u"fcLightBlue", u"fcOrange",
                                                           u"fcGrayed", u"fcBaseColor"};
static_assert(NomsCouleurGlyvon.size() == fcBaseColor + 1);

// Enumeration names are read without case, as the class library's name lookup does.
template <size_t N>
int IndexNom(const std::array<const char16_t *, N> &ANoms, const QString &ANom) {
  for (size_t i = 0; i < N; ++i)
    if (ANom.compare(QStringView(ANoms[i]), Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}
}  // namespace

QString NomSuperpositionGlyvon(TypeGlyvonSuperposition ASuperposition) {
  return ASuperposition < NomsSuperposition.size()
             ? QString::fromUtf16(NomsSuperposition[ASuperposition])
             : QString();
}

// On an unknown name the output argument is left untouched and the result is false;
// LireCouleurGlyvon follows the same rule.
bool LireSuperpositionGlyvon(const QString &ANom, TypeGlyvonSuperposition &ASuperposition) {
  const int i = IndexNom(NomsSuperposition, ANom);
  if (i < 0) return false;
  ASuperposition = static_cast<TypeGlyvonSuperposition>(i);
  return true;
}

QString NomCouleurGlyvon(TypeGlyvonColor ACouleur) {
  return ACouleur < NomsCouleurGlyvon.size() ? QString::fromUtf16(NomsCouleurGlyvon[ACouleur])
                                             : QString();
}

bool LireCouleurGlyvon(const QString &ANom, TypeGlyvonColor &ACouleur) {
  const int i = IndexNom(NomsCouleurGlyvon, ANom);
  if (i < 0) return false;
  ACouleur = static_cast<TypeGlyvonColor>(i);
  return true;
}

// Builds the attributes of a glyph tag without the tag itself, which BaliseGlyvonHtml adds. The
// optional title and overlay attributes come first, each with a trailing space, followed by
// glyvoncode and style. AStyleEnPlus is appended inside the style quotes; the declarations before
// it already end with a semicolon.
QString AttributsGlyvonHtml(const TypeInfoChar &AInfo, int ATaille, const QString &ATitre,
                            const QString &AStyleEnPlus) {
  QString style;
  // A size of 0 means that no font size is written, leaving the glyph to take the one around it.
  if (ATaille != 0) style += Format(QStringLiteral("font-size: %dpt;"), ATaille);
  if (AInfo.FontColor != clNone)
    style += Format(QStringLiteral("color: %s; "), CouleurVersHtml(AInfo.FontColor));
  // Every alignment other than top and bottom is written as center, so the vertical-align
  // declaration is always present.
  const char16_t *alignement = AInfo.FSupVAlign == taAlignTop      ? u"top"
                               : AInfo.FSupVAlign == taAlignBottom ? u"bottom"
                                                                   : u"center";
  style += Format(QStringLiteral("%s: %s;"), QStringLiteral("vertical-align"),
                  QString::fromUtf16(alignement));
  if (AInfo.BkgColor != clNone)
    style += Format(QStringLiteral("%s: %s;"), QStringLiteral("background-color"),
                    CouleurVersHtml(AInfo.BkgColor));
  const QString attribut = QStringLiteral("%s=\"%s\" ");
  QString attributs;
  if (!ATitre.isEmpty())
    attributs += Format(attribut, QStringLiteral("title"), EncoderTexteHtml(ATitre));
  // An overlay text takes precedence over an overlay symbol: when both are set, only glyvonsuptxt
  // is written.
  if (!AInfo.FSuperpositionText.isEmpty())
    attributs += Format(attribut, QStringLiteral("glyvonsuptxt"), AInfo.FSuperpositionText);
  else if (AInfo.FSuperposition != fsNone)
    attributs +=
        Format(attribut, QStringLiteral("glyvonsup"), NomSuperpositionGlyvon(AInfo.FSuperposition));
  if (AInfo.SuperposClr != fcNone)
    attributs +=
        Format(attribut, QStringLiteral("glyvonsupclr"), NomCouleurGlyvon(AInfo.SuperposClr));
  return Format(QStringLiteral("%s%s=\"%s\" style=\"%s%s\""), attributs,
                QStringLiteral("glyvoncode"), QString(QChar(AInfo.FCodeChar)), style, AStyleEnPlus);
}

QString BaliseGlyvonHtml(const TypeInfoChar &AInfo, int ATaille, const QString &ATitre,
                         const QString &AAttributsEnPlus, const QString &AStyleEnPlus) {
  return Format(QStringLiteral("<%s %s %s/>"), QStringLiteral("glyvon"),
                AttributsGlyvonHtml(AInfo, ATaille, ATitre, AStyleEnPlus), AAttributsEnPlus);
}

bool EstTexteHtml(const QString &ATexte) {
  return ATexte.startsWith(QStringView(MarqueurHtml));
}

// Undoes AjouterMarqueurHtml: removes the marker and the bracketed number after it, and returns
// the number in AN. The marker followed by "[12]abc" gives "abc" and 12. Text without the marker
// comes back unchanged with AN equal to ADefaut.
QString EnleverMarqueurHtml(const QString &ATexte, int ADefaut, int &AN) {
  AN = ADefaut;
  constexpr qsizetype Longueur = std::char_traits<char16_t>::length(MarqueurHtml);
  if (!EstTexteHtml(ATexte)) return ATexte;
  // The length is tested first so that the character after the marker is read only if there is
  // one. A marker without a bracket is simply removed.
  if (ATexte.size() <= Longueur || ATexte[Longueur] != u'[') return ATexte.mid(Longueur);
  const qsizetype fin = ATexte.indexOf(u']', Longueur + 1);
  // When the bracket is never closed, the text is returned whole, marker included.
  if (fin < 0) return ATexte;
  bool ok = false;
  const int n = ATexte.mid(Longueur + 1, fin - Longueur - 1).toInt(&ok);
  // A zero or something that is not a number leaves the default in AN, yet the brackets and their
  // content are still removed below.
  if (ok && n != 0) AN = n;
  return ATexte.mid(fin + 1);
}

QString AjouterMarqueurHtml(const QString &ATexte, int AN) {
  // Empty text stays empty, so callers can still test it with isEmpty. No check is made for a
  // marker already present: calling twice stacks two of them, and EnleverMarqueurHtml takes off
  // only one.
  if (ATexte.isEmpty()) return QString();
  return QString::fromUtf16(MarqueurHtml) + u'[' + QString::number(AN) + u']' + ATexte;
}

QString ReduireEspaces(const QString &ATexte) {
  // At both ends everything up to the space character is trimmed, tabs and line ends included.
  // Inside the text only runs of ordinary spaces are reduced, so "  a   b\t" becomes "a b" while a
  // tab between two words remains.
  qsizetype debut = 0, fin = ATexte.size();
  while (debut < fin && ATexte[debut].unicode() <= u' ') ++debut;
  while (fin > debut && ATexte[fin - 1].unicode() <= u' ') --fin;
  QString r;
  r.reserve(fin - debut);
  for (qsizetype i = debut; i < fin; ++i) {
    if (ATexte[i] == u' ' && r.endsWith(u' ')) continue;
    r += ATexte[i];
  }
  return r;
}

QString EnleverCaracteres(const QString &ATexte, const QString &ACaracteres, bool AGarderEspaces) {
  QString r;
  r.reserve(ATexte.size());
  for (QChar c : ATexte) {
    if (ACaracteres.contains(c)) continue;
    // The test looks at the output, not the source, so spaces brought together by a removal are
    // merged as well: taking "-" out of "a - b" gives "a b", or two spaces when AGarderEspaces is
    // true. The ends are not trimmed.
    if (!AGarderEspaces && c == u' ' && r.endsWith(u' ')) continue;
    r += c;
  }
  return r;
}

// One pass doing what the repeated removal does: a removal may join a "<" before it with a "!"
// after it, which then opens the next section.
QString EnleverSectionsDeclaration(const QString &ASource) {
  QString r;
  r.reserve(ASource.size());
  const qsizetype n = ASource.size();
  qsizetype i = 0;
  while (i < n) {
    qsizetype debutSection = -1;
    // This case arises only after a removal, as a "<" directly followed by "!" in the source is
    // caught by the next test. In "<<!a>!b>c" the first "<" is copied, "<!a>" is skipped, and the
    // "!" now follows that "<": "!b>" goes too and only "c" remains.
    if (ASource[i] == u'!' && r.endsWith(u'<'))
      debutSection = i;  // "<" already written
    else if (ASource[i] == u'<' && i + 1 < n && ASource[i + 1] == u'!')
      debutSection = i + 1;
    if (debutSection < 0) {
      r += ASource[i++];
      continue;
    }
    // A section ends at the first ">" after its "!", whatever lies between them.
    const qsizetype fin = ASource.indexOf(u'>', debutSection + 1);
    if (fin < 0) {
      // An unclosed section is kept: the rest of the source is copied as it is, and in the joined
      // case the "<" already written stays in place.
      r += QStringView(ASource).mid(i);
      break;
    }
    // In the joined case the opening "<" is already in the result and has to be taken back; in the
    // other case it was never copied.
    if (debutSection == i) r.chop(1);
    i = fin + 1;
  }
  return r;
}
