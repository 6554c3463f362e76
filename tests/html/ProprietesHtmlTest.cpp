// Tag defaults, attributes, style properties and inheritance, through the parsed tree.
#include <gtest/gtest.h>

#include "drawing/QvJeuxCouleurs.h"
#include "html/QvDrawHTML.h"

using namespace Qt::StringLiterals;

namespace {
// The document parsed at a canvas ratio, inheritance done top-down as the layout does it.
std::unique_ptr<THtmlDocument> Lire(const QString &source, double ratio = 1.0) {
  // The ratio is set before the parse so that lengths come out scaled: 12px at 1.5 reads as 18.
  // The nodes are handed out as raw pointers, so the caller must keep the returned document alive
  // while using them.
  auto d = std::make_unique<THtmlDocument>();
  d->SetHTMLString(source);
  d->SetCanvasRatio(ratio);
  d->PrepareDocument();
  return d;
}
// Runs after Lire. It relies on the flat list giving a parent before its children, since a child
// takes its values from a parent that must already be settled. Tests that skip this step see what
// the parse alone put on each node.
void Heriter(THtmlDocument &d) {
  for (THtmlContent *n : d.FlatChildNodes()) n->InheritStyles();
}
// The node of that id.
THtmlContent *Noeud(THtmlDocument &d, const char *id) {
  // The first node in flat order wins if an id is repeated.
  for (THtmlContent *n : d.FlatChildNodes())
    if (n->Rares().FId == QLatin1String(id)) return n;
  // A missing id marks the test as failed but still returns a node, so that chained calls such as
  // Noeud(...)->Colors() don't go through a null pointer. The stand-by document is static because
  // its address outlives this call.
  ADD_FAILURE() << "pas de noeud " << id;
  static THtmlDocument vide;
  return &vide;
}
}  // namespace

// Two results are told apart here. clNone means that no colour was taken: b and option ignore the
// style, and a style attribute in single quotes is not read. clWindowText means that a colour was
// declared but its value was not recognised. Property names match whatever their case and the
// spaces around them.
TEST(StylesHtml, LesStylesNeSAppliquentQueSurLesBalisesQuiLesPrennent) {
  const struct {
    const char16_t *source;
    TColor couleur;
  } cas[] = {
      {u"<b id=\"n\" style=\"color: red\">x</b>", clNone},
      {u"<select><option id=\"n\" style=\"color: red\">x</option></select>", clNone},
      {u"<table><tr><td id=\"n\" style=\"color: red\">x</td></tr></table>", clRed},
      {u"<span id=\"n\" style=\"color: red\">x</span>", clRed},
      {u"<span id=\"n\" style='color: red'>x</span>", clNone},
      {u"<span id=\"n\" style=\"color: nimporte\">x</span>", clWindowText},
      {u"<span id=\"n\" style=\" COLOR :Red;\">x</span>", clRed},
      // The spaces before ";" belong to the value, which is then no colour.
      {u"<span id=\"n\" style=\"color: red ;\">x</span>", clWindowText},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(QString::fromUtf16(c.source).toStdString());
    auto d = Lire(QString::fromUtf16(c.source));
    EXPECT_EQ(Noeud(*d, "n")->Colors()[fcsFont], c.couleur);
  }
}

// At ratio 1.5, px lengths are multiplied and the fraction is dropped, while a font size in pt
// stays as written. What a number without a unit gives depends on the property: font-size and
// width ignore it, margin-left takes it unscaled.
TEST(StylesHtml, LesLongueursSeLisentAuRatioDuCanevas) {
  auto d = Lire(
      u"<span id=\"px\" style=\"font-size: 12px\">a</span>"
      u"<span id=\"pt\" style=\"font-size: 9pt\">a</span>"
      u"<span id=\"nu\" style=\"font-size: 12\">a</span>"
      u"<span id=\"grand\" style=\"font-size: x-large\">a</span>"
      u"<div id=\"m\" style=\"margin: 5px 10px\">a</div>"
      u"<div id=\"p\" style=\"padding: 2pt; margin-left: 4; padding-top: 10%\">a</div>"
      u"<div id=\"w\" style=\"width: 50\">a</div>"
      u"<div id=\"w2\" style=\"width: 50%; height: 8px\">a</div>"
      u"<div id=\"b\" border=\"2\">a</div>"
      u"<div id=\"lh\" style=\"line-height: 1,5\">a</div>"
      u"<div id=\"rot\" style=\"transform: rotate(450deg)\">a</div>"
      u"<div id=\"enorme\" style=\"margin: 99999999999999px; width: -99999999999pt\">a</div>"_s,
      1.5);
  EXPECT_EQ(Noeud(*d, "px")->FontSize(), 18);
  EXPECT_EQ(Noeud(*d, "px")->FontSizeUnit(), puPx);
  // The size keeps its unit, so 9pt stays 9 and is not multiplied by the ratio.
  EXPECT_EQ(Noeud(*d, "pt")->FontSize(), 9);
  EXPECT_EQ(Noeud(*d, "pt")->FontSizeUnit(), puPt);
  EXPECT_EQ(Noeud(*d, "nu")->FontSize(), 0);
  EXPECT_EQ(Noeud(*d, "nu")->FontSizeUnit(), puNotDefined);
  EXPECT_EQ(Noeud(*d, "grand")->DeltaFtSize(), 3);
  // 5 * 1.5 = 7.5 is cut to 7 and 10 * 1.5 gives 15. The two values fill the first two sides and
  // the others stay at 0.
  EXPECT_EQ(Noeud(*d, "m")->Margins(), (TQuatreCotes{7, 15, 0, 0}));
  // 2pt is 2 * 96 / 72 = 2.67px, and times 1.5 that makes 4. The later padding-top in percent goes
  // to its own field and leaves the 4 in place.
  EXPECT_EQ(Noeud(*d, "p")->Paddings(), (TQuatreCotes{4, 4, 4, 4}));
  EXPECT_EQ(Noeud(*d, "p")->Rares().FPaddingsPerCent[bTop], 10);
  EXPECT_EQ(Noeud(*d, "p")->Margins()[bLeft], 4);
  EXPECT_EQ(Noeud(*d, "w")->Width(), 0);
  EXPECT_EQ(Noeud(*d, "w")->WidthPerCent(), 0);
  EXPECT_EQ(Noeud(*d, "w2")->WidthPerCent(), 50);
  EXPECT_EQ(Noeud(*d, "w2")->Height(), 12);
  // The border attribute is a pixel count, scaled like px: 2 * 1.5 = 3. It also makes the line
  // solid without any style.
  EXPECT_EQ(Noeud(*d, "b")->BorderPixels(), (TBorderPixels{3, 3, 3, 3}));
  EXPECT_EQ(Noeud(*d, "b")->BorderStyles()[bLeft], psSolid);
  // A comma is accepted as the decimal mark.
  EXPECT_DOUBLE_EQ(Noeud(*d, "lh")->Rares().FLineHeightFactor, 1.5);
  // Angles are brought back within one turn: 450 - 360 = 90.
  EXPECT_EQ(Noeud(*d, "rot")->TextAngle(), 90);
  // Lengths too large to hold stop at LimiteValeurHtml instead of overflowing, and the negative
  // width ends at that same limit.
  EXPECT_EQ(Noeud(*d, "enorme")->Margins()[bTop], LimiteValeurHtml);
  EXPECT_EQ(Noeud(*d, "enorme")->Width(), LimiteValeurHtml);
}

// With three parts, the order of style, width and colour is free. With two, a width and a style
// are expected, so "solid red" sets nothing. With one, the width alone gives a solid line in the
// default colour. A width without a unit counts as 0 but keeps its style and colour, and 3pt gives
// 3 * 96 / 72 = 4 pixels. The style none clears the line yet keeps the width and colour.
TEST(StylesHtml, LesTroisFormesDeBordure) {
  const struct {
    const char16_t *style;
    int largeur;
    TPenStyle trait;
    TColor couleur;
  } cas[] = {
      {u"border: solid 2px red", 2, psSolid, clRed},
      {u"border: red 2px solid", 2, psSolid, clRed},
      {u"border: 2 solid red", 0, psSolid, clRed},
      {u"border: 1px dotted", 1, psDot, CouleurBordure()},
      {u"border: 3pt", 4, psSolid, CouleurBordure()},
      {u"border: solid red", 0, psClear, clNone},
      {u"border: 1px none blue", 1, psClear, clBlue},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(QString::fromUtf16(c.style).toStdString());
    auto d = Lire(u"<div id=\"n\" style=\""_s + QString::fromUtf16(c.style) + u"\">x</div>"_s);
    const THtmlContent *n = Noeud(*d, "n");
    // The shorthand must reach all four sides alike.
    for (int cote = 0; cote < 4; ++cote) {
      EXPECT_EQ(n->BorderPixels()[cote], c.largeur);
      EXPECT_EQ(n->BorderStyles()[cote], c.trait);
      EXPECT_EQ(n->Rares().FBorderColors[cote], c.couleur);
    }
  }
  auto d = Lire(
      u"<div id=\"n\" style=\"border-left: 4px dashed green; border-top: solid red; "
      u"border-right: 5 solid blue\">x</div>"_s);
  const THtmlContent *n = Noeud(*d, "n");
  // The sides run top, right, bottom, left. border-top has two parts and no width, so it stays as
  // unset as the bottom, which no declaration names. The right side has a width without a unit,
  // hence 0 pixels with a solid blue line.
  EXPECT_EQ(n->BorderPixels(), (TBorderPixels{0, 0, 0, 4}));
  EXPECT_EQ(n->BorderStyles(), (TBorderStyles{psClear, psSolid, psClear, psDash}));
  EXPECT_EQ(n->Rares().FBorderColors, (TBorderColors{clNone, clBlue, clNone, clGreen}));
}

TEST(StylesHtml, PoliceOmbreDebordementEtListes) {
  auto d = Lire(
      u"<div id=\"d\" style=\"font-family: 'Times New Roman', serif; text-shadow: 1px 2px "
      u"red; overflow: hidden; white-space: nowrap; border-color: nimporte; "
      u"text-overflow: clip\">x</div><div id=\"sans\" style=\"text-shadow: none\">y</div>"
      u"<ul id=\"ul\" style=\"list-style-type: square\"><li>a</li></ul>"
      u"<ol id=\"ol\" type=\"I\"><li>b</li></ol><ol id=\"ol2\" type=\"X\"></ol>"
      u"<table><tr><td id=\"td\" rowspan=\"-3\" colspan=\"1\">c</td></tr></table>"_s);
  const THtmlContent *n = Noeud(*d, "d");
  // Of the family list, the first name is kept, without its quotes and in lower case.
  EXPECT_EQ(n->FontName(), u"times new roman");
  EXPECT_EQ(n->Shadow(), SetOn);
  EXPECT_EQ(n->Rares().FShadowCx, 1);
  EXPECT_EQ(n->Rares().FShadowCy, 2);
  EXPECT_EQ(n->Rares().FShadowColor, clRed);
  EXPECT_EQ(n->Overflow(), oaHidden);
  EXPECT_EQ(n->WhiteSpace(), whsNoWrap);
  EXPECT_EQ(n->TextOverflow(), toaClip);
  // An unknown border colour falls back to the default border colour on all four sides, rather
  // than leaving them at clNone.
  EXPECT_EQ(n->Rares().FBorderColors, (TBorderColors{CouleurBordure(), CouleurBordure(),
                                                     CouleurBordure(), CouleurBordure()}));
  EXPECT_EQ(Noeud(*d, "sans")->Shadow(), SetOff);
  EXPECT_EQ(Noeud(*d, "ul")->UlType(), Square);
  EXPECT_EQ(Noeud(*d, "ol")->OlType(), RomanUpper);
  // A list type that is not recognised falls back to plain numbers.
  EXPECT_EQ(Noeud(*d, "ol2")->OlType(), Numeric);
  auto *td = static_cast<THtmlBlock *>(Noeud(*d, "td"));
  // The sign of a rowspan is dropped, so -3 reads as 3, and a colspan of 1 reads as 0. Code that
  // uses ColSpan must therefore take 0 as an ordinary single cell.
  EXPECT_EQ(td->RowSpan(), 3);
  EXPECT_EQ(td->ColSpan(), 0);
}

// The whole set is compared, so a style too many fails as surely as a missing one. The bold limit
// lies somewhere above 400 and no higher than 600. In the last row the later declaration wins:
// none removes the line-through set just before it.
TEST(StylesHtml, GraisseItaliqueEtDecoration) {
  const struct {
    const char16_t *style;
    TFontStyles styles;
  } cas[] = {
      {u"font-weight: 600", {fsBold}},
      {u"font-weight: 400", {}},
      {u"font-weight: bolder", {fsBold}},
      {u"font-style: oblique; text-decoration: underline", {fsItalic, fsUnderline}},
      {u"text-decoration: line-through; text-decoration: none", {}},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(QString::fromUtf16(c.style).toStdString());
    auto d = Lire(u"<span id=\"n\" style=\""_s + QString::fromUtf16(c.style) + u"\">x</span>"_s);
    EXPECT_EQ(Noeud(*d, "n")->FontStyles(), c.styles);
  }
}

// No element here has a style attribute, so each value comes from the tag itself or, for the
// checkbox, from its type.
TEST(StylesHtml, LesDefautsDesBalises) {
  auto d = Lire(
      u"<h1 id=\"h1\">t</h1><h5 id=\"h5\">t</h5><fieldset id=\"fs\">f</fieldset>"
      u"<del id=\"del\">d</del><mark id=\"mark\">m</mark><code id=\"code\">c</code>"
      u"<hr id=\"hr\"><input id=\"in\" type=\"checkbox\"><em id=\"em\">e</em>"_s);
  EXPECT_TRUE(Noeud(*d, "h1")->FontStyles().Contains(fsBold));
  EXPECT_EQ(Noeud(*d, "h1")->DeltaFtSize(), 8);
  EXPECT_EQ(Noeud(*d, "h5")->DeltaFtSize(), 1);
  EXPECT_EQ(Noeud(*d, "fs")->Paddings(), (TQuatreCotes{7, 0, 7, 7}));
  EXPECT_EQ(Noeud(*d, "fs")->Rares().FBorderColors[bTop], CouleurBordure());
  EXPECT_EQ(Noeud(*d, "del")->FontStyles(), TFontStyles{fsStrikeOut});
  EXPECT_EQ(Noeud(*d, "mark")->Colors()[fcsBkg], 0x00FFFF);
  EXPECT_EQ(Noeud(*d, "code")->FontName(), u"Courier New");
  EXPECT_EQ(Noeud(*d, "hr")->Colors()[fcsFrame], cl3DDkShadow);
  // hr has no end tag, so it must be closed as soon as it is read, or what follows would become
  // its content.
  EXPECT_EQ(Noeud(*d, "hr")->State(), closed);
  auto *input = static_cast<THtmlInLine *>(Noeud(*d, "in"));
  EXPECT_EQ(input->InputType(), iaCheckbox);
  EXPECT_EQ(input->HAlign(), haRight);
  EXPECT_EQ(input->BorderPixels(), (TBorderPixels{1, 1, 1, 1}));
  EXPECT_EQ(Noeud(*d, "em")->FontStyle(), ftsItalic);
}

TEST(StylesHtml, LesLiens) {
  auto d = Lire(
      u"<a id=\"l\" href=\"x?a=1&amp;b=&lt;2&gt;\">l</a><a id=\"ancre\" href=\"#haut\">h</a>"
      u"<a id=\"over\" href=\"y\" class=\"over\">o</a>"_s);
  auto *l = static_cast<THtmlInLine *>(Noeud(*d, "l"));
  // Entities in the attribute are decoded before the URL is stored: &amp; becomes & and &lt;2&gt;
  // becomes <2>.
  EXPECT_EQ(l->URL(), u"x?a=1&b=<2>");
  EXPECT_TRUE(l->FontStyles().Contains(fsUnderline));
  EXPECT_EQ(l->Colors()[fcsFont], 0xD25214);
  EXPECT_EQ(l->ChildNodes()[0]->URL(), u"x?a=1&b=<2>");  // text inside a link carries its URL
  // A link whose target starts with # takes the document's inactive text colour instead of the
  // link colour checked above.
  EXPECT_EQ(Noeud(*d, "ancre")->Colors()[fcsFont], d->CouleurTexteInactif());
  auto *over = static_cast<THtmlInLine *>(Noeud(*d, "over"));
  // The class name over is what turns the link into a roll-over one, and such a link loses the
  // default underline.
  EXPECT_EQ(over->UrlType(), utRollOver);
  EXPECT_FALSE(over->FontStyles().Contains(fsUnderline));
}

// The txt elements carry ids so that Noeud can reach what lies inside each tag, where the
// inherited result shows. The sup and sub elements shrink their content step by step: one level
// gives -1, and a sup inside a sub brings its content to -3.
TEST(HeritageHtml, TaillesDeSubEtSupEtGras) {
  auto d = Lire(
      u"<span id=\"autour\">a<sup id=\"sup\">b<txt id=\"t1\"></sup>"
      u"<sub id=\"sub\"><sup id=\"supsub\"><txt id=\"t2\"></sup></sub>"
      u"<b id=\"b\"><span id=\"dansb\" style=\"font-weight: normal\"><txt id=\"t3\">"
      u"</span></b></span><table><tr><th id=\"th\"><txt id=\"t4\"></th></tr></table>"_s);
  Heriter(*d);
  // Changes go down the tree and not back up, so the span around them all keeps 0.
  EXPECT_EQ(Noeud(*d, "autour")->DeltaFtSize(), 0);
  EXPECT_EQ(Noeud(*d, "t1")->DeltaFtSize(), -1);
  EXPECT_EQ(Noeud(*d, "supsub")->DeltaFtSize(), -1);
  EXPECT_EQ(Noeud(*d, "t2")->DeltaFtSize(), -3);
  // The normal weight set on the inner span cancels the bold inherited from b.
  EXPECT_FALSE(Noeud(*d, "t3")->FontStyles().Contains(fsBold));
  EXPECT_TRUE(Noeud(*d, "t4")->FontStyles().Contains(fsBold));
}

// A cell's background is looked for from the nearest source outwards: its own style, then its row,
// then its table. A th turns grey when none of these gives a colour, as the pair thrange and th
// shows.
TEST(HeritageHtml, LeFondDesCellules) {
  auto d = Lire(
      u"<table id=\"t\" cellpadding=\"4\"><tr id=\"r\" style=\"background-color: red\">"
      u"<td id=\"dansrouge\">a</td><th id=\"thrange\">h</th></tr>"
      u"<tr><th id=\"th\">b</th><td id=\"td\" cellpadding=\"9\" style=\"background-color: "
      u"blue\">c</td>"
      u"<td id=\"nu\" cellpadding=\"9\">d</td></tr></table>"
      u"<table style=\"background-color: lime\"><tr><td id=\"vert\">e</td></tr></table>"_s);
  Heriter(*d);
  EXPECT_EQ(Noeud(*d, "dansrouge")->Colors()[fcsBkg], clRed);
  EXPECT_EQ(Noeud(*d, "thrange")->Colors()[fcsBkg], clRed);
  EXPECT_EQ(Noeud(*d, "th")->Colors()[fcsBkg], CouleurFondGrise());
  EXPECT_EQ(Noeud(*d, "th")->Colors()[fcsFont], CouleurTexte(true));
  EXPECT_EQ(Noeud(*d, "td")->Colors()[fcsBkg], clBlue);
  EXPECT_EQ(static_cast<THtmlBlock *>(Noeud(*d, "td"))->CellPadding(), 9);
  EXPECT_EQ(Noeud(*d, "nu")->Colors()[fcsBkg], clNone);
  // The table's padding of 4 replaces the 9 written on this cell, while td above, which also has a
  // style attribute, keeps its 9.
  EXPECT_EQ(static_cast<THtmlBlock *>(Noeud(*d, "nu"))->CellPadding(), 4);
  // The row between them has no colour of its own, so the table's passes through it.
  EXPECT_EQ(Noeud(*d, "vert")->Colors()[fcsBkg], clLime);
}

// A height in percent needs an enclosing block with a height to refer to. h finds the 40px div and
// keeps both its 50 and a HeightRef; sans has no such block, so its percentage falls back to 0.
TEST(HeritageHtml, HauteurEnPourcentEtFondDesElementsEnLigne) {
  auto d = Lire(
      u"<div style=\"height: 40px\"><div id=\"h\" style=\"height: 50%\">"
      u"<span style=\"background-color: red\"><b id=\"b\">x</b></span></div></div>"
      u"<div id=\"sans\" style=\"height: 50%\">y</div>"_s);
  Heriter(*d);
  EXPECT_EQ(Noeud(*d, "h")->HeightPerCent(), 50);
  EXPECT_NE(Noeud(*d, "h")->HeightRef(), nullptr);
  EXPECT_EQ(Noeud(*d, "sans")->HeightPerCent(), 0);
  EXPECT_EQ(Noeud(*d, "b")->Colors()[fcsBkg], clRed);
}
