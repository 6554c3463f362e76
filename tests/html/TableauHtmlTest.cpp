// Tables laid out and painted into offscreen images: the grid and its spans, the column widths
// fitted to the room, rows and cells placed, centred, framed and cut at the bottom, and the hit
// tests on cells and rows.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QStringList>

#include "html/QvDrawHTML.h"
#include "html/TableauHtml.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "tests/html/SourceImbriquee.h"

using namespace Qt::StringLiterals;

namespace tableau_html_test {

// Magenta has equal red and blue bytes, so the value reads the same in either byte order. The
// pixel comparisons can therefore set it against QColor(255, 0, 255) directly, and none of the
// tables drawn here uses it as a colour.
constexpr TColor Fond = 0xFF00FF;

// A document loaded and drawn once, kept with its image, its resulting rectangle and the errors of
// that pass. The finders return pointers into Doc's own tree, so a pointer must not outlive the
// object it came from.
struct TTableDessinee {
  TBitmap Image;
  THtmlDocument Doc;
  TRect Resultat;
  TypeDrawErrors Erreurs;

  // The steps depend on one another: the image is filled first so that the drawing lands on a
  // known colour, and the source and font are set before Draw because the layout is measured with
  // them. The same W by H serves as image size and as the room given to the layout. With
  // doCalcSize in AOptions the table is measured against that room.
  TTableDessinee(const QString &ASource, int W, int H, TypeDrawOptions AOptions = {})
      : Image(W, H) {
    Image.GetCanvas()->GetBrush()->SetColor(Fond);
    Image.GetCanvas()->FillRect(Rect(0, 0, W, H));
    Doc.SetHTMLString(ASource);
    Doc.SetDefaultFont(u"Arial"_s, 8, {});
    Resultat = Doc.Draw(*Image.GetCanvas(), Rect(0, 0, W, H), AOptions, Erreurs);
  }
  // Keeps the order of FlatChildNodes, which is why tests can name a cell by its index when its
  // text is awkward to match. The list is flat, so cells of nested tables come with those of the
  // outer one. The cast relies on TestBlockType having accepted the node just before.
  std::vector<THtmlBlock *> Blocs(TypeHtmlBlock AType) {
    std::vector<THtmlBlock *> r;
    for (THtmlContent *n : Doc.FlatChildNodes())
      if (THtmlDocument::TestBlockType(n, {AType})) r.push_back(static_cast<THtmlBlock *>(n));
    return r;
  }
  // The first table in document order; at() throws when there is none, so a test stops there
  // instead of reading past an empty list.
  THtmlBlock *Table() { return Blocs(hbTable).at(0); }
  // Needs a table that already has its manager, since the pointer is dereferenced without a test.
  const TTableManager &Grille() { return *Table()->TableManager(); }
  // The cell whose text is ATexte.
  THtmlBlock *Cellule(const QString &ATexte) {
    // The whole text of the cell is compared, text nested in a link included, and the first match
    // wins. Tests therefore give the cells they look up distinct texts; without a match the result
    // is null.
    for (THtmlBlock *c : Blocs(hbTd))
      if (THtmlDocument::GetNodeText(c) == ATexte) return c;
    return nullptr;
  }
  // Looks only at the direct children of the cell: text wrapped in a span or a link is not found
  // and gives null. Tests that need such a text walk the flat list or the child nodes themselves.
  const THtmlInLine *TexteDe(const THtmlBlock *ACellule) {
    for (const auto &e : ACellule->ChildNodes())
      if (THtmlDocument::TestInLineType(e.get(), {hiText}))
        return static_cast<const THtmlInLine *>(e.get());
    return nullptr;
  }
  TColor Pixel(int X, int Y) { return Image.GetCanvas()->GetPixel(X, Y); }
};

// The grid as text: per row its slots, a cell as its text followed by its spans when it has
// any ("d3" spans 3 columns, "A|2" 2 rows), an empty or covered slot as ".".
QStringList Grille(const TTableManager &G) {
  QStringList lignes;
  for (const auto &l : G.Cells) {
    QStringList cases;
    for (const auto &s : l) {
      // A slot under a span and a slot no cell reaches both have a null Block, so both print as a
      // dot. Only the number after a neighbour tells them apart: in "d3 . ." the dots are covered,
      // in "a . ." they are empty.
      if (!s.Block) {
        cases << u"."_s;
        continue;
      }
      QString c = THtmlDocument::GetNodeText(s.Block);
      // Spans of 1 print nothing, so the text shows the resolved span and not the attribute. A
      // cell d spanning 3 columns and 2 rows would read "d3|2"; cell texts in the cases hold no
      // digits, which keeps this unambiguous.
      if (s.ColSpan > 1) c += QString::number(s.ColSpan);
      if (s.RowSpan > 1) c += u'|' + QString::number(s.RowSpan);
      cases << c;
    }
    lignes << cases.join(u' ');
  }
  return lignes;
}

// Spans are cut to the grid. In a table of 3 columns, colspan 5 from column 0 becomes 3, and from
// column 1 it becomes 2. A column in which no cell starts is removed: with "a" over columns 0 and
// 1 and "b" in column 2 on both rows, column 1 goes, "a" falls back to a span of 1, and the rows
// read "a b" and "c d".
TEST(TableauHtml, LaGrilleResoutLesFusionsEtRetireLesColonnesVides) {
  const struct {
    const char *nom;
    QString source;
    // One string per row kept in the grid. For the staircase, A holds column 0 on rows 0 and 1, so
    // row 1 starts with a dot and C lands in column 1. C then covers row 2, which pushes F to
    // column 2 and gives "E . F".
    QStringList grille;
  } cas[] = {
      {"lignes de 1, 3 et 2 cellules",
       u"<tr><td>a</td></tr><tr><td>b</td><td>c</td><td>d</td></tr><tr><td>e</td><td>f</td></tr>"_s,
       {u"a . ."_s, u"b c d"_s, u"e f ."_s}},
      {"colspan 5 dans 3 colonnes",
       u"<tr><td>a</td><td>b</td><td>c</td></tr><tr><td colspan=\"5\">d</td></tr>"
       u"<tr><td>x</td><td colspan=\"5\">y</td></tr>"_s,
       {u"a b c"_s, u"d3 . ."_s, u"x y2 ."_s}},
      {"colspan 1",
       u"<tr><td>a</td><td>b</td></tr><tr><td colspan=\"1\">c</td><td>d</td></tr>"_s,
       {u"a b"_s, u"c d"_s}},
      {"une colonne que seules des fusions couvrent",
       u"<tr><td colspan=\"2\">a</td><td>b</td></tr><tr><td colspan=\"2\">c</td><td>d</td></tr>"_s,
       {u"a b"_s, u"c d"_s}},
      {"fusions de lignes en escalier",
       u"<tr><td rowspan=\"2\">A</td><td>B</td></tr><tr><td rowspan=\"2\">C</td><td>D</td></tr>"
       u"<tr><td>E</td><td>F</td></tr>"_s,
       {u"A|2 B ."_s, u". C|2 D"_s, u"E . F"_s}},
      {"rowspan coupé aux lignes restantes",
       u"<tr><td rowspan=\"9\">A</td><td>B</td></tr><tr><td>C</td></tr>"_s,
       {u"A|2 B"_s, u". C"_s}},
      {"une ligne vide ne compte pas", u"<tr></tr><tr><td>a</td></tr>"_s, {u"a"_s}},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    TTableDessinee d(u"<table>"_s + c.source + u"</table>"_s, 300, 200);
    // Checked before d.Grille() below, which dereferences the manager; the assertion turns a
    // missing grid into a plain failure.
    ASSERT_TRUE(d.Table()->TableManager());
    EXPECT_EQ(Grille(d.Grille()), c.grille);
  }
}

// Percentages adding up to more than 100 are scaled back: 60 and 60 make 120, so each becomes 60 *
// 100 / 120 = 50. With a table width of 100%, a column with a pixel width keeps it and the column
// without one takes what is left.
TEST(TableauHtml, LesLargeursSuiventLesPourcentagesEtLaPlace) {
  const int largeur = 400;
  const struct {
    const char *nom;
    QString table, cellules;
    TypeTableLayout disposition;
    // True when the grid must end exactly as wide as the table's rectangle. False demands a
    // difference, so a natural-width table that stretched to the room would fail.
    bool remplit;
  } cas[] = {
      {"60 % et 60 % font 50 et 50", u"width:100%"_s,
       u"<td style=\"width:60%\">a</td><td style=\"width:60%\">b</td>"_s, tlExpanded, true},
      {"largeur naturelle sans width", u""_s, u"<td>a</td><td>b</td>"_s, tlFixed, false},
      {"100 % : le surplus va aux colonnes sans largeur", u"width:100%"_s,
       u"<td style=\"width:50px\">a</td><td>b</td>"_s, tlExpanded, true},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    TTableDessinee d(
        u"<table style=\""_s + c.table + u"\"><tr>"_s + c.cellules + u"</tr></table>"_s, largeur,
        200);
    const TTableManager &g = d.Grille();
    EXPECT_EQ(d.Table()->TableLayout(), c.disposition);
    const TRect contenu = d.Table()->Rects().at(0);
    EXPECT_EQ(g.WidthFinal == contenu.Width(), c.remplit);
    const THtmlBlock *a = d.Cellule(u"a"_s);
    const THtmlBlock *b = d.Cellule(u"b"_s);
    const int la = a->Rects()[0].Width(), lb = b->Rects()[0].Width();
    // One spacing before each column and after the last, cells side by side.
    EXPECT_EQ(b->Rects()[0].Left - a->Rects()[0].Right, 1);
    // Measured from WidthFinal and not from the table's rectangle, so it also holds for the case
    // where the grid is narrower than the room.
    EXPECT_EQ(contenu.Left + g.WidthFinal - b->Rects()[0].Right, 1);
    if (c.cellules.contains(u"60%"_s)) {
      EXPECT_EQ(g.ColPerCentWidth, (std::vector<int>{50, 50}));
      // When the room shared by two equal columns is an odd number of pixels, one column gets the
      // extra pixel; hence the tolerance of 1.
      EXPECT_LE(std::abs(la - lb), 1);
    } else if (c.cellules.contains(u"50px"_s)) {
      // The style width is the content's; the cell padding comes around it.
      EXPECT_EQ(la, 50 + g.CellWPaddings[0]);
      // The 3 is the three one-pixel spacings of a two-column grid: before a, between a and b, and
      // after b.
      EXPECT_EQ(lb, contenu.Width() - la - 3);
    } else {
      // Two one-letter cells need far less than the 400 pixels offered; 100 leaves space for font
      // differences while still catching a stretched table.
      EXPECT_LT(la + lb, 100);
    }
  }
}

// Thirty words cannot fit on one line in 200 pixels, so the table has to give up its natural
// width. The narrowing must fall on the column that can wrap, not on the short one.
TEST(TableauHtml, UneTableTropLargeSeResserre) {
  QString mots;
  for (int i = 0; i < 30; ++i) mots += u"mot "_s;
  TTableDessinee d(u"<table><tr><td>court</td><td>"_s + mots + u"</td></tr></table>"_s, 200, 400);
  EXPECT_EQ(d.Table()->TableLayout(), tlCollapsed);
  const THtmlBlock *court = d.Cellule(u"court"_s);
  // Taken by index because its text is the long repeated string; it is the second cell in document
  // order.
  const THtmlBlock *longue = d.Blocs(hbTd).at(1);
  EXPECT_LE(longue->Rects()[0].Right, d.Table()->Rects()[0].Right);
  // The short column keeps its natural width; the long text wraps on several lines.
  EXPECT_GE(court->Rects()[0].Width(), d.Grille().CacheColWidths[0]);
  const THtmlInLine *t = d.TexteDe(longue);
  ASSERT_TRUE(t);
  // A text has one rectangle per piece placed, so a last rectangle lower than the first proves
  // that the text runs over several lines.
  EXPECT_GT(t->Rects().back().Top, t->Rects().front().Top);
}

TEST(TableauHtml, UnTexteSansRetourEtAvecEllipseDansUneCelluleEtroiteNEstPasEntierementVisible) {
  const int largeur = 160;
  TTableDessinee d(
      u"<table><tr><td>a</td><td><span style=\"white-space:nowrap;text-overflow:ellipsis;"
      u"overflow:hidden\">premier deuxieme troisieme quatrieme cinquieme</span></td></tr>"
      u"</table>"_s,
      largeur, 100);
  const THtmlBlock *cellule = d.Blocs(hbTd).at(1);
  const THtmlInLine *t = nullptr;
  // The text sits inside a span, out of reach of TexteDe, so the flat list is searched. The length
  // test leaves out the "a" of the first cell.
  for (THtmlContent *n : d.Doc.FlatChildNodes())
    if (THtmlDocument::TestInLineType(n, {hiText}) && THtmlDocument::GetNodeText(n).size() > 1)
      t = static_cast<const THtmlInLine *>(n);
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->FullyVisible());
  // Without a rectangle the loop below would check nothing and Rects()[0] would not exist, so an
  // empty list ends the test here.
  ASSERT_FALSE(t->Rects().empty());
  EXPECT_LE(cellule->Rects()[0].Right, d.Table()->Rects()[0].Right);
  for (const TRect &r : t->Rects()) {
    EXPECT_LE(r.Right, cellule->Rects()[0].Right);
    EXPECT_EQ(r.Top, t->Rects()[0].Top);  // one line
  }
  // Losing the end of a line to the ellipsis is a matter of width. The unfinished flag stays
  // clear, unlike in the test where rows run out of height.
  EXPECT_FALSE(d.Erreurs.Contains(deNotFinished));
}

// The four-line neighbour makes the row tall, which leaves the single "x" free space to move in.
// An empty style and an explicit middle must give the same centred place.
TEST(TableauHtml, UneCelluleEstCentreeVerticalementSaufAvisContraire) {
  const struct {
    const char *alignement;
    int position;  // 0 top, 1 centre, 2 bottom
  } cas[] = {{"", 1},
             {"vertical-align:middle", 1},
             {"vertical-align:top", 0},
             {"vertical-align:bottom", 2}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.alignement);
    TTableDessinee d(u"<table><tr><td style=\""_s + QString::fromLatin1(c.alignement) +
                         u"\">x</td><td>un<br>deux<br>trois<br>quatre</td></tr></table>"_s,
                     300, 300);
    const THtmlBlock *x = d.Cellule(u"x"_s);
    // A cell has two rectangles: index 0 is its outer box and index 1 the inner one, inside the
    // padding. Vertical alignment is judged in the inner box, and the row height on the outer one.
    const TRect ext = x->Rects().at(0), inter = x->Rects().at(1);
    const TRect mot = d.TexteDe(x)->Rects().at(0);
    const int dessus = mot.Top - inter.Top, dessous = inter.Bottom - mot.Bottom;
    // Keeps the three positions distinguishable. With an inner box of about 4 text heights, a text
    // at the top leaves 0 above and 3 below, and a centred one 1.5 on each side. A tolerance of
    // one height then still separates them.
    ASSERT_GT(ext.Height(), 4 * mot.Height());
    switch (c.position) {
      case 0:
        EXPECT_EQ(dessus, 0);
        break;
      case 1:
        EXPECT_LE(std::abs(dessus - dessous), mot.Height());
        break;
      default:
        EXPECT_LE(dessous, mot.Height());
        break;
    }
  }
}

TEST(TableauHtml, AvecUneBordureDeDeuxLesCellulesSontEcarteesEtEncadrees) {
  TTableDessinee d(
      u"<table border=\"2\" style=\"background-color:#FFFFFF\"><tr><td>a</td><td>b</td></tr>"
      u"<tr><td>c</td><td>d</td></tr></table>"_s,
      300, 200);
  const THtmlBlock *t = d.Table();
  // The spacing between cells is taken from the table's own border width, so the expected gaps
  // follow whatever pixel width the border gets. At least 2 is required, as the border attribute
  // asks.
  const int espace = t->BorderPixels()[0];
  ASSERT_GE(espace, 2);
  const TRect a = d.Cellule(u"a"_s)->Rects().at(0), b = d.Cellule(u"b"_s)->Rects().at(0);
  const TRect c = d.Cellule(u"c"_s)->Rects().at(0);
  EXPECT_EQ(b.Left - a.Right, espace);
  EXPECT_EQ(c.Top - a.Bottom, espace);
  // The frame colour goes through the theme and then to a plain RGB value, because GetPixel
  // returns actual colours and could not match a symbolic one.
  const TColor cadre = ColorToRGB(d.Doc.CouleurSelonTheme(t->Rares().FBorderColors[0]));
  const TColor blanc = ColorToRGB(clWhite);
  // The table's frame, the lines between cells, and the cells' insides unframed.
  const TRect table(t->Rects()[0].Left, t->Rects()[0].Top,
                    t->Rects()[0].Left + d.Grille().WidthFinal, c.Bottom + espace);
  // Right and Bottom lie one past the last pixel, hence the -1 on those two sides. The probes are
  // taken at the middle of cell a's sides, away from the corners where lines meet.
  EXPECT_EQ(d.Pixel(table.Left, (a.Top + a.Bottom) / 2), cadre);
  EXPECT_EQ(d.Pixel(table.Right - 1, (a.Top + a.Bottom) / 2), cadre);
  EXPECT_EQ(d.Pixel((a.Left + a.Right) / 2, table.Top), cadre);
  EXPECT_EQ(d.Pixel((a.Left + a.Right) / 2, table.Bottom - 1), cadre);
  // Walks every pixel of the gap, not just its centre, so a line thinner than the spacing would
  // fail; the streamed coordinate tells which pixel was wrong.
  for (int x = a.Right; x < b.Left; ++x) EXPECT_EQ(d.Pixel(x, a.Top + 1), cadre) << x;
  for (int y = a.Bottom; y < c.Top; ++y) EXPECT_EQ(d.Pixel(a.Left + 1, y), cadre) << y;
  // Pixels on the very edge of cell a must show the table's white background: the frame fills the
  // spacing and does not enter the cell.
  EXPECT_EQ(d.Pixel(a.Left, a.Bottom - 1), blanc);
  EXPECT_EQ(d.Pixel(a.Right - 1, a.Top), blanc);
}

// Forty rows need more than 120 pixels, so painting stops early and must say so. A row that starts
// above the bottom is still placed, with its rectangle cut there, and later rows get no rectangle.
TEST(TableauHtml, UneTableTropHauteMontreLesLignesQuiCommencentEtSignaleLInacheve) {
  QString lignes;
  for (int i = 0; i < 40; ++i) lignes += u"<tr><td>ligne "_s + QString::number(i) + u"</td></tr>"_s;
  const int hauteur = 120;
  TTableDessinee d(u"<table>"_s + lignes + u"</table>"_s, 200, hauteur);
  EXPECT_TRUE(d.Erreurs.Contains(deNotFinished));
  const auto cellules = d.Blocs(hbTd);
  int placees = 0;
  // Cells that were not placed have no rectangle. Rows go from top to bottom, so the placed cells
  // are the first ones of the list, and the count gives the index of the last one below.
  for (const THtmlBlock *c : cellules) {
    if (c->Rects().empty()) continue;
    ++placees;
    EXPECT_LT(c->Rects()[0].Top, hauteur);
    EXPECT_LE(c->Rects()[0].Bottom, hauteur);
  }
  EXPECT_GT(placees, 2);
  EXPECT_LT(placees, 40);
  // The last one placed is the first that did not fit: cut at the bottom.
  const THtmlBlock *derniere = cellules[size_t(placees - 1)];
  EXPECT_LT(derniere->Rects()[0].Height(), cellules[0]->Rects()[0].Height());

  // Measured, the whole table counts.
  TTableDessinee m(u"<table>"_s + lignes + u"</table>"_s, 200, hauteur, {doCalcSize});
  EXPECT_FALSE(m.Erreurs.Contains(deNotFinished));
  // Forty row heights alone are not enough: the spacing around the rows adds to them, which is why
  // the comparison is strict.
  EXPECT_GT(m.Resultat.Height(), 40 * (cellules[0]->Rects()[0].Height()));
}

TEST(TableauHtml, LaLegendeVientAuDessusDesLignes) {
  TTableDessinee d(u"<table border=1><caption>titre</caption><tr><td>a</td></tr></table>"_s, 300,
                   200);
  const THtmlBlock *legende = d.Blocs(hbCaption).at(0);
  ASSERT_FALSE(legende->Rects().empty());
  const TRect a = d.Cellule(u"a"_s)->Rects().at(0);
  EXPECT_GE(a.Top, legende->Rects()[0].Bottom);
  // The grid keeps its own copy of the caption's place; it has to agree with the rectangle of the
  // block itself.
  EXPECT_EQ(d.Grille().CaptionCalcRect, legende->Rects()[0]);
}

// HitTestBlock answers with the block of a requested type that holds the point, so the same point
// gives the cell for hbTd and its row for hbTr. HitTest gives the innermost node instead. Points
// are taken one pixel inside a rectangle to stay off its edge.
TEST(TableauHtml, LesTestsDePointTrouventCelluleEtLigne) {
  TTableDessinee d(
      u"<table><tr><td>a</td><td><a href=\"x\">lien</a></td></tr><tr><td>c</td><td>d</td></tr>"
      u"</table>"_s,
      300, 200);
  const THtmlBlock *c = d.Cellule(u"c"_s);
  const TRect r = c->Rects().at(0);
  THtmlBlock *bloc = nullptr;
  ASSERT_TRUE(d.Doc.HitTestBlock(r.Left + 1, r.Top + 1, {hbTd}, bloc));
  EXPECT_EQ(bloc, c);
  ASSERT_TRUE(d.Doc.HitTestBlock(r.Left + 1, r.Top + 1, {hbTr}, bloc));
  EXPECT_EQ(bloc, c->GetParent());
  EXPECT_EQ(bloc, d.Blocs(hbTr).at(1));
  // A link's text inside a cell: the text node, then its "a".
  const THtmlBlock *lien = d.Cellule(u"lien"_s);
  // The path is cell, then link, then text, so this is the node HitTest should return, and
  // GetAHrefParent climbs from it back to the link.
  const THtmlContent *texte = lien->ChildNodes().at(0)->ChildNodes().at(0).get();
  const TRect rt = texte->Rects().at(0);
  THtmlContent *trouve = nullptr;
  ASSERT_TRUE(d.Doc.HitTest(rt.Left + 1, rt.Top + 1, trouve));
  EXPECT_EQ(trouve, texte);
  EXPECT_TRUE(THtmlDocument::TestInLineType(THtmlDocument::GetAHrefParent(trouve), {hiA}));
  // The table has no header cell, so a type absent at that point makes the call return false even
  // though a block of another type is there.
  EXPECT_FALSE(d.Doc.HitTestBlock(r.Left + 1, r.Top + 1, {hbTh}, bloc));
}

// The same document is drawn twice in rooms of different widths, to show that the grid object is
// kept while its measures are renewed.
TEST(TableauHtml, LaGrilleVitAvecLeBlocEtSeMesureDeNouveauQuandLaLargeurChange) {
  THtmlDocument doc;
  doc.SetHTMLString(u"<table style=\"width:100%\"><tr><td>a</td><td>b</td></tr></table>"_s);
  TBitmap image(400, 100);
  TypeDrawErrors erreurs;
  doc.Draw(*image.GetCanvas(), Rect(0, 0, 400, 100), {}, erreurs);
  auto *table = static_cast<THtmlBlock *>(doc.FlatChildNodes().at(0));
  const TTableManager *grille = table->TableManager();
  ASSERT_TRUE(grille);
  const int large = grille->WidthFinal;
  doc.Draw(*image.GetCanvas(), Rect(0, 0, 200, 100), {}, erreurs);
  // Same address as before the second drawing: the manager stays with its block, and pointers to
  // it remain usable across draws.
  EXPECT_EQ(table->TableManager(), grille);
  // At a width of 100%, taking 200 pixels from the room takes exactly 200 from the grid; whatever
  // is set aside at the sides is the same in both passes.
  EXPECT_EQ(grille->WidthFinal, large - 200);
}

TEST(TableauHtml, DesTablesImbriqueesAuPlusProfondSeMesurentEnTempsLineaire) {
  // Each level is measured at two widths; without keeping each width's measure for the pass,
  // the nesting bound's 85 tables would take 2^85 measures.
  THtmlDocument doc;
  // Far more levels are asked for than the nesting bound keeps, so this also exercises the loading
  // of an over-deep source.
  doc.SetHTMLString(
      SourceImbriquee("<table border=1><tr><td>x</td><td>", "</td></tr></table>", 100'000));
  TBitmap image(64, 64);
  TypeDrawErrors erreurs;
  // Two passes in very different rooms: first a measure with plenty of width and height, then a
  // paint in 64 by 64, where every level has to be narrowed.
  doc.Draw(*image.GetCanvas(), Rect(0, 0, 3000, 65535), {doCalcSize}, erreurs);
  doc.Draw(*image.GetCanvas(), Rect(0, 0, 64, 64), {}, erreurs);
  EXPECT_TRUE(doc.DocumentLoaded());
  // Hit tests, zones, texts and the search walk the deep tree without recursing on it.
  THtmlContent *trouve = nullptr;
  EXPECT_TRUE(doc.HitTest(5, 5, trouve));
  const THtmlContent *racine = doc.FlatChildNodes().at(0);
  EXPECT_FALSE(racine->ZoneRect().IsEmpty());
  EXPECT_TRUE(THtmlDocument::GetNodeText(racine).contains(u"fond"_s));
  // The word is in neither the opening nor the closing string given above, so it stands once, at
  // the centre of the nesting, and must be found once.
  EXPECT_EQ(doc.SearchWords({u"fond"_s}, {}).size(), 1u);
}

// What a viewer fitting its text does: a measure across the room, then the paint at the width
// it measured. Whatever the paint keeps of the measure, it draws, pixel for pixel, what a fresh
// document painted at that width draws; and a table none of whose placements took the room
// keeps its cells' measure there.
TEST(TableauHtml, UnePeintureALaLargeurMesureeDonneLImageDUneMiseEnPageNeuve) {
  const int W = 320, H = 160;
  const struct {
    const char *nom;
    QString source;
    // True where the paint must leave the first cell's measured width as it was. False only drops
    // that check. A width in percent shows why: 60% of a room of 320 is 192, but 60% of a room of
    // 192 is 115, so the measure cannot serve again.
    bool mesureGardee;
  } cas[] = {
      {"texte simple", u"<table><tr><td>ab cd</td><td>efgh ijkl mn</td></tr></table>"_s, true},
      {"texte centré",
       u"<table><tr><td><p style=\"text-align:center\">ab</p>cdefgh ijkl</td></tr></table>"_s,
       true},
      {"cellule alignée à droite",
       u"<table border=\"1\"><tr><td align=\"right\">ab<br>cdef ghij</td><td>k</td></tr></table>"_s,
       true},
      {"cellule sur deux colonnes",
       u"<table><tr><td>ab</td><td>cd</td></tr><tr><td colspan=\"2\">un texte un peu plus long "
       u"que les autres un texte un peu plus long que les autres un texte</td></tr></table>"_s,
       false},
      {"table en pourcentage",
       u"<table border=\"1\" style=\"width:60%\"><tr><td>ab</td><td>cd</td></tr></table>"_s, false},
      {"table en pixels", u"<table border=\"1\" width=\"120\"><tr><td>ab</td></tr></table>"_s,
       false},
      {"filet", u"<table><tr><td>abc def<hr style=\"width:20px\">gh</td></tr></table>"_s, false},
      {"mot long",
       u"<table><tr><td style=\"width:30px\">anticonstitutionnellement</td><td>b</td></tr>"
       u"</table>"_s,
       false},
      {"table dans une cellule",
       u"<table><tr><td><table border=\"1\" style=\"width:100%\"><tr><td>a</td></tr></table>"
       u"bcdef</td></tr></table>"_s,
       false},
      {"bloc à marge droite",
       u"<table border=\"1\"><tr><td><div style=\"padding-right:30px\">ab cd</div></td></tr>"
       u"</table>"_s,
       false},
      {"liste et citation",
       u"<table><tr><td><ul><li>ab cd</li><li>ef</li></ul><blockquote>gh ij</blockquote></td>"
       u"<td>k</td></tr></table>"_s,
       true},
      {"conteneur encadré",
       u"<table><tr><td>ab <span style=\"border:2px solid red; padding:0 6px\">cd ef</span> gh"
       u"</td></tr></table>"_s,
       true},
      {"cadre et légende",
       u"<table><tr><td><fieldset><legend>titre long</legend>ab</fieldset></td></tr></table>"_s,
       false},
      {"liste de choix et case",
       u"<table><tr><td>ab <select><option>un choix</option></select> <input "
       u"type=\"checkbox\"> cd</td></tr></table>"_s,
       true},
      {"saisie", u"<table><tr><td>ab <input type=\"text\" size=\"4\"></td></tr></table>"_s, true},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    THtmlDocument mesure;
    mesure.SetHTMLString(c.source);
    mesure.SetDefaultFont(u"Arial"_s, 8, {});
    TBitmap image(W, H);
    TypeDrawErrors erreurs;
    const TRect r = mesure.Draw(*image.GetCanvas(), Rect(0, 0, W, H), {doCalcSize}, erreurs);
    // r.Right becomes the width of the images painted below, so it must be positive, and no wider
    // than the room it was measured in.
    ASSERT_GT(r.Right, 0);
    ASSERT_LE(r.Right, W);
    const auto *table = static_cast<THtmlBlock *>(mesure.FlatChildNodes().at(0));
    ASSERT_TRUE(THtmlDocument::TestBlockType(table, {hbTable}));
    // Read between the measure and the paint, so that the comparison at the end shows whether the
    // paint touched it.
    const int largeurMesuree = table->TableManager()->Cells[0][0].LargeurMesuree;
    // Both documents go through this one function, with the same size, pixel format and
    // background, so a difference between the images can only come from the layout. The image is
    // copied out because the bitmap is destroyed on return.
    const auto peindre = [&](THtmlDocument &ADoc) {
      TBitmap i(r.Right, H);
      i.SetPixelFormat(pf32bit);
      i.GetCanvas()->GetBrush()->SetColor(Fond);
      i.GetCanvas()->FillRect(Rect(0, 0, r.Right, H));
      TypeDrawErrors e;
      ADoc.Draw(*i.GetCanvas(), Rect(0, 0, r.Right, H), {}, e);
      return i.Image().copy();
    };
    const QImage apres = peindre(mesure);
    // A blank image of the same size and format. Without this check, two documents that painted
    // nothing would compare equal and the case would pass.
    QImage vide(apres.size(), apres.format());
    vide.fill(QColor(255, 0, 255));
    ASSERT_NE(apres, vide) << "something is painted";
    // This document is never measured beforehand; its drawing is the reference for the one that
    // reuses a measure.
    THtmlDocument neuf;
    neuf.SetHTMLString(c.source);
    neuf.SetDefaultFont(u"Arial"_s, 8, {});
    EXPECT_EQ(apres, peindre(neuf));
    if (c.mesureGardee) {
      EXPECT_EQ(table->TableManager()->Cells[0][0].LargeurMesuree, largeurMesuree);
    }
  }
}

}  // namespace tableau_html_test
