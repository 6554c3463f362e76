// The vocabulary of the HTML subset, the entity table and the helpers that write HTML text.
#include <gtest/gtest.h>

#include "html/EntiteHtml.h"
#include "html/QvHTMLUtils.h"

using namespace Qt::StringLiterals;

// The text tables are indexed by the enum values, so the counts and a few fixed positions are
// pinned together. A name inserted in the middle would move every later ordinal, and both kinds of
// check would report it.
TEST(VocabulaireHtml, LesOrdinauxEtLesTextesSontCeuxDuSousEnsemble) {
  EXPECT_EQ(TexteHtmlBlock.size(), 23u);
  EXPECT_EQ(TexteHtmlInLine.size(), 28u);
  EXPECT_EQ(ProprietesStyleHtml.size(), 41u);
  EXPECT_EQ(AttributsHtml.size(), 33u);
  // Other parts of the program test these ordinals.
  EXPECT_EQ(int(hiInput), 21);
  EXPECT_EQ(QString::fromUtf16(TexteHtmlInLine[hiInput]), u"input");
  EXPECT_EQ(QString::fromUtf16(TexteHtmlInLine[hiText]), u"txt");
  EXPECT_EQ(QString::fromUtf16(TexteHtmlBlock[hbCaption]), u"caption");
  EXPECT_EQ(QString::fromUtf16(TexteHtmlBlock[hbH1]), u"h1");
  // Plain numbers are used for the two property and attribute tables; 32 is the last index of the
  // 33 attributes, so that check also pins the end of the table.
  EXPECT_EQ(QString::fromUtf16(ProprietesStyleHtml[25]), u"border");
  EXPECT_EQ(QString::fromUtf16(AttributsHtml[32]), u"tag");
  EXPECT_EQ(QString::fromUtf16(PrefixesImageHtml[3]), u"data:image/tiff;base64,");
  EXPECT_EQ(QString::fromUtf16(TexteOlAttribute[RomanLower]), u"i");
  EXPECT_EQ(IndexTexteHtml(TexteHtmlBlock, u"DIV"), -1);  // exact, with case
}

TEST(EntitesHtml, LaTableEstCelleDeHtml401) {
  const TEntitesHtml &e = GetEntitesHtml();
  EXPECT_EQ(e.NombreEntites(), 252);
  // Each call returns the same object, so callers may keep the reference.
  EXPECT_EQ(&e, &GetEntitesHtml());
  const struct {
    const char *nom;
    uint32_t caractere;
  } cas[] = {{"euro", 8364}, {"thetasym", 977}, {"nbsp", 160}, {"yuml", 255},
             {"Yuml", 376},  {"diams", 9830},   {"amp", 38},   {"Omega", 937}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    ComPtr<IEntiteSgml> entite;
    // Names are looked up with their case: "yuml" is 255 and "Yuml" is 376, two different
    // characters. The holder is declared inside the loop, so no result carries over from the name
    // before.
    ASSERT_TRUE(e.TryChercherEntiteParNom(QString::fromLatin1(c.nom), entite));
    EXPECT_EQ(entite->Caractere(), c.caractere);
  }
  ComPtr<IEntiteSgml> apos;
  // "apos" belongs to XML and not to HTML 4.01, so it must be unknown here.
  EXPECT_FALSE(e.TryChercherEntiteParNom(QStringLiteral("apos"), apos));
}

// A reference is decoded only when it is complete and known. Left as written are a lone "&", an
// unknown name, a number without valid digits, a number too large for a character, and a name
// without its semicolon. In "&&lt;;" the first "&" stays, "&lt;" becomes "<", and the last ";" is
// ordinary text.
TEST(EntitesHtml, UneReferenceIndecodableResteTelleQuEcriteEtLesAutresSeDecodent) {
  const struct {
    const char16_t *source;
    const char16_t *attendu;
  } cas[] = {
      {u"Tom & Jerry", u"Tom & Jerry"},
      {u"Tom &amp; Jerry", u"Tom & Jerry"},
      {u"&bogus; et &eacute;", u"&bogus; et \u00e9"},
      {u"a &#65; &#x42; &#zz; &#99999999999;", u"a A B &#zz; &#99999999999;"},
      {u"&amp;lt;", u"&lt;"},  // a decoded "&" starts no new reference
      {u"&&lt;;", u"&<;"},
      {u"fin &eacute", u"fin &eacute"},
      {u"&euro;&hearts;", u"\u20ac\u2665"},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(QString::fromUtf16(c.source).toStdString());
    EXPECT_EQ(DecoderEntitesHtml(QString::fromUtf16(c.source), GetEntitesHtml()),
              QString::fromUtf16(c.attendu));
  }
}

TEST(TexteHtml, EchappementEtSautsDeLigne) {
  EXPECT_EQ(EncoderTexteHtml(u"a<b&c"_s), u"a&lt;b&amp;c");
  EXPECT_EQ(EncoderTexteHtml(u"\"x>\""_s), u"&quot;x&gt;&quot;");
  EXPECT_EQ(EncoderTexteHtmlSansCrochets(u"a<b&c"_s), u"a&lt;b&amp;c");
  // A carriage return followed by a line feed counts as one break, not two, and a line feed alone
  // counts as well. The rest of the text is escaped in the same pass.
  EXPECT_EQ(TexteVersHtmlMultiligneLF(u"a\r\nb\nc<"_s), u"a<br />b<br />c&lt;");
  // Here only the full pair becomes a break; a lone line feed or carriage return passes through
  // unchanged.
  EXPECT_EQ(TexteVersHtmlMultiligne(u"a\r\nb\nc\rd"_s), u"a<br />b\nc\rd");
  // Tabs and line feeds count as spaces: each run shrinks to one space, and the runs at both ends
  // disappear.
  EXPECT_EQ(ReduireEspaces(u" \t a   b  c \n"_s), u"a b c");
  // Once the tab is gone, three spaces stand between a and b. With false they are reduced to one;
  // with true, on the next line, all three stay.
  EXPECT_EQ(EnleverCaracteres(u"a \t  b\n"_s, u"\t\n"_s, false), u"a b");
  EXPECT_EQ(EnleverCaracteres(u"a \t  b\n"_s, u"\t\n"_s, true), u"a   b");
}

// A section runs from "<!" to the first ">" after it, whatever lies between, so a comment holding
// ">" is cut short there. Removal repeats until no section is left: "<<!>!>!" loses "<!>", which
// leaves "<!>!", and then "!". An opening without any ">" stays.
TEST(TexteHtml, LesSectionsDeclarationPartentCommeParRetraitsRepetes) {
  const struct {
    const char16_t *source;
    const char16_t *reste;
  } cas[] = {
      {u"<!-- a > b -->c", u" b -->c"},
      {u"x<!a><<!b>!c>d", u"xd"},  // a removal joins "<" and "!"
                                   // into a new section
      {u"a<!b>c<!-- d", u"ac<!-- d"},
      {u"<!-- d <!e>", u""},
      {u"<!x", u"<!x"},
      {u"a<b>!c", u"a<b>!c"},
      {u"<<!>!>!", u"!"},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(QString::fromUtf16(c.source).toStdString());
    EXPECT_EQ(EnleverSectionsDeclaration(QString::fromUtf16(c.source)),
              QString::fromUtf16(c.reste));
  }
}

// In hsl(120, 100%, 25%) the green channel is 127.5, which rounds to 128, hence 0x008000. In
// "rgb(256, 1.5)" the dot separates two numbers, so the channels come out as 0, 1 and 5, and
// "rgb(" alone reads as black.
TEST(CouleursHtml, LectureDesFormesDeCouleur) {
  const struct {
    const char16_t *texte;
    bool lue;
    // TColor keeps red in its low byte, the reverse of the order in "#FF0000"; named constants and
    // RGB() avoid writing that order by hand. Where the reading fails, this is the default passed
    // in.
    TColor couleur;
  } cas[] = {
      {u"rgb(255, 0, 0)", true, clRed},
      {u"#FF0000", true, clRed},
      {u"xFF0000", true, clRed},
      {u"#80FF0000", true, clRed},  // alpha ignored
      {u"red", true, clRed},
      {u"RED", true, clRed},
      {u"clRed", true, clRed},
      {u"hsl(0, 100%, 50%)", true, clRed},
      {u"hsl(120, 100%, 25%)", true, 0x008000},
      {u"hsl(0, 0%, 50%)", true, 0x808080},  // 127.5 rounds to the even 128
      {u"rgb(", true, clBlack},
      {u"rgb(256, 1.5)", true, static_cast<TColor>(RGB(0, 1, 5))},
      {u"(1,2,3)", false, clNone},
      {u"ab(1,2,3)", false, clNone},
      {u"abcd(1,2,3)", false, clNone},
      {u"blurple", false, clNone},
      {u"#GG0000", false, clNone},
      {u"rgb(99999999999, 0, 0)", false, clNone},
      {u"grey", true, 0x808080},
      {u"hsl(0, 0, 2000000000)", true, clWhite},  // held within a channel
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(QString::fromUtf16(c.texte).toStdString());
    // Starts at 0, which is black, so the clNone expected after a failed reading proves that the
    // default was really written.
    TColor lue = 0;
    EXPECT_EQ(LireCouleurHtml(QString::fromUtf16(c.texte), clNone, lue), c.lue);
    EXPECT_EQ(lue, c.couleur);
  }
  // Pins the last entry of the keyword table, yellow-green in CSS.
  EXPECT_EQ(MotsClesCouleursHtml.back().Couleur, static_cast<TColor>(RGB(0x9A, 0xCD, 0x32)));
}

TEST(CouleursHtml, EcritureDUneCouleur) {
  EXPECT_EQ(CouleurVersHtml(clRed), u"Red");
  // A colour without a name is written as six hexadecimal digits, red first, although red is the
  // low byte of the value.
  EXPECT_EQ(CouleurVersHtml(static_cast<TColor>(RGB(1, 2, 3))), u"#010203");
  // No colour at all is written as white, so the caller always gets a usable CSS value.
  EXPECT_EQ(CouleurVersHtml(clNone), u"white");
  EXPECT_EQ(CouleurVersHtml(clAqua), u"Aqua");
  EXPECT_EQ(CouleurVersHtml(static_cast<TColor>(RGB(0xA9, 0xA9, 0xA9))), u"Darkgray");
  EXPECT_EQ(CouleurVersHtml(clWindowText), u"Black");  // through the system palette
}

TEST(CssHtml, StylesDePoliceCouleursEtSpans) {
  // An empty style spells out every property as off. As soon as one style is set, only the weight
  // and the styles present are written.
  EXPECT_EQ(StyleFonteVersCss({}),
            u"text-decoration:none; font-weight: normal; font-style: normal;");
  EXPECT_EQ(StyleFonteVersCss({fsUnderline}), u"font-weight:normal; text-decoration:underline;");
  EXPECT_EQ(StyleFonteVersCss({fsBold, fsItalic}), u"font-weight:bold; font-style:italic;");
  EXPECT_EQ(StyleFonteVersCss({fsUnderline, fsStrikeOut}),
            u"font-weight:normal; text-decoration:underline; text-decoration:line-through;");
  TColorsArray couleurs;
  InitialiserCouleurs(couleurs);
  // With freshly initialised colours and no font style there is nothing to say, so the text comes
  // back without a span around it.
  EXPECT_EQ(TexteVersSpanHtml(u"x"_s, {}, couleurs), u"x");
  DefinirCouleurUnique(couleurs, fcsFont, clRed);
  EXPECT_EQ(TexteVersSpanHtml(u"x"_s, {fsBold}, couleurs),
            u"<span style=\"color: Red; font-weight:bold;\">x</span>");
  couleurs[fcsFrame] = clBlue;
  EXPECT_EQ(CouleursVersCss(couleurs), u"color: Red;border: 1px Blue solid;");
  TFontStyles styles{fsUnderline};
  TColor lien = clNone;
  // For a roll-over link the function edits both arguments: the underline is taken out of the set
  // and the link colour is filled in.
  StyleLienHtml(utRollOver, styles, lien);
  EXPECT_FALSE(styles.Contains(fsUnderline));
  // As a TColor this is blue D2, green 52, red 14, which would be written #1452D2 in HTML.
  EXPECT_EQ(lien, 0xD25214);
  // TRect holds left, top, right, bottom, while CSS wants top, right, bottom, left: 4, 1, 2, 3
  // becomes 1 2 3 4. The flag wraps the result in a style attribute.
  EXPECT_EQ(MargesVersCss(TRect(4, 1, 2, 3), true), u"style=\"margin: 1px 2px 3px 4px;\"");
  // Four zero margins give an empty string, without even an empty style attribute, although the
  // flag is set.
  EXPECT_EQ(MargesVersCss(TRect(), true), u"");
}

TEST(MarqueurHtml, AjoutEtRetraitDuMarqueur) {
  EXPECT_EQ(AjouterMarqueurHtml(u"x"_s, 120), u"<velmohtml!>[120]x");
  // An empty text gets no marker, so it stays empty for callers that test for that.
  EXPECT_EQ(AjouterMarqueurHtml(QString(), 120), u"");
  const struct {
    const char16_t *texte;
    const char16_t *reste;
    // The number in brackets, or the default of 80 when the brackets are absent or hold 0 or no
    // number; the brackets are still removed in those cases. If the bracket is never closed, the
    // whole text comes back, marker included.
    int n;
  } cas[] = {{u"<velmohtml!>[120]x", u"x", 120},
             {u"<velmohtml!>x", u"x", 80},
             {u"<velmohtml!>[0]x", u"x", 80},
             {u"<velmohtml!>[z]x", u"x", 80},
             {u"<velmohtml!>[12x", u"<velmohtml!>[12x", 80}};
  for (const auto &c : cas) {
    SCOPED_TRACE(QString::fromUtf16(c.texte).toStdString());
    // Preset to a value that no case expects, so each call has to write it, default included.
    int n = 0;
    EXPECT_TRUE(EstTexteHtml(QString::fromUtf16(c.texte)));
    EXPECT_EQ(EnleverMarqueurHtml(QString::fromUtf16(c.texte), 80, n), QString::fromUtf16(c.reste));
    EXPECT_EQ(n, c.n);
  }
  // The marker is recognised only in lower case.
  EXPECT_FALSE(EstTexteHtml(u"<VELMOHTML!>x"_s));
}

// Each field ends up in its own attribute or style property: the overlay and its colour as the
// names of their enum values, the code as the character itself, the size in points. The title is
// escaped. The extra attributes follow the style attribute, and the extra style text closes the
// style.
TEST(GlyvonHtml, LaBaliseDUnPictogrammeDitSonSigneEtSonStyle) {
  TypeInfoChar info;
  info.FCodeChar = 0xF005;
  info.FontColor = clRed;
  // With no background colour, the expected style has no background property at all.
  info.BkgColor = clNone;
  info.FSuperposition = fsLock;
  info.SuperposClr = fcGreen;
  info.FSupVAlign = taAlignBottom;
  EXPECT_EQ(BaliseGlyvonHtml(info, 12, u"a<b"_s, u"id=\"g\""_s, u"margin: 1px;"_s),
            u"<glyvon title=\"a&lt;b\" glyvonsup=\"fsLock\" glyvonsupclr=\"fcGreen\" "
            u"glyvoncode=\"\uF005\" style=\"font-size: 12pt;color: Red; vertical-align: "
            u"bottom;margin: 1px;\" id=\"g\"/>");
}
