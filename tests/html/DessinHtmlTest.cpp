// The document laid out and painted into offscreen images: geometry of words, lines, blocks,
// lists and pictures against the measured widths of the stand-in fonts, the layout at the DPI of
// the canvas, and the pixels drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <vector>

#include <QBuffer>
#include <QImage>

#include "core/systeme/OptionsDynamiques.h"
#include "drawing/Arrondis.h"
#include "drawing/QvDPI.h"
#include "drawing/QvJeuxCouleurs.h"
#include "html/MiseEnPageHtml.h"
#include "html/QvDrawHTML.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "tests/html/AccesTestsHtml.h"
#include "tests/html/SourceImbriquee.h"

using namespace Qt::StringLiterals;

namespace dessin_html_test {

// The colour an image is filled with before a document is drawn on it: a pixel still magenta was
// not painted. It reads the same with red and blue swapped, so the byte order of TColor does not
// matter.
constexpr TColor Magenta = 0xFF00FF;

double Ratio() {
  // The scale against 96 DPI: 96 gives 1.0 and 144 gives 1.5. The expected sizes below go through
  // it.
  return DPIEcran() / 96.0;
}

// The advance of a text in the document's default face at a size, as the layout measures it.
int Largeur(const QString &ATexte, TFontStyles AStyles = {}, int ATaille = 8) {
  TBitmap b(4, 4);
  TFont &f = *b.GetCanvas()->GetFont();
  // The resolution comes before the size because a size in points becomes pixels through it: 8
  // points at 96 DPI are 8 * 96 / 72, about 11 pixels.
  f.SetPixelsPerInch(Round(96 * Ratio()));
  f.SetName(u"Arial"_s);
  f.SetStyle(AStyles);
  f.SetSize(ATaille);
  return b.GetCanvas()->TextWidth(ATexte);
}

int HauteurTexte(int ATaille = 8) {
  TBitmap b(4, 4);
  TFont &f = *b.GetCanvas()->GetFont();
  f.SetPixelsPerInch(Round(96 * Ratio()));
  f.SetName(u"Arial"_s);
  f.SetSize(ATaille);
  // The height of a single space stands for any text of that size, as it comes from the font and
  // not from the letters.
  return b.GetCanvas()->TextExtent(u" "_s).cy;
}

int Marge() {
  // Cut down and not rounded: at 120 DPI, 3 * 1.25 = 3.75 gives 3. Tests compare exact pixels, so
  // this must convert as the layout does.
  return static_cast<int>(3 * Ratio());
}

int Espacement() {
  // The gap under each line; two lines of text are HauteurTexte() + Espacement() apart.
  return static_cast<int>(3 * Ratio());
}

// A document drawn into an image of its own.
struct TDessin {
  // The image and the document live side by side because the document may draw again on the canvas
  // of its last drawing, as ReDrawNode does without being given one.
  TBitmap Image;
  THtmlDocument Doc;
  TRect Resultat;
  TypeDrawErrors Erreurs;

  // Loads and draws the source at once, so a test only reads the result. The default size of 8
  // matches that of Largeur and HauteurTexte; a test that passes another one must measure at that
  // size. With doCalcSize the document is measured and not painted.
  TDessin(const QString &ASource, int W, int H, TypeDrawOptions AOptions = {}, int ATaille = 8)
      : Image(W, H) {
    Image.GetCanvas()->GetBrush()->SetColor(Magenta);
    Image.GetCanvas()->FillRect(Rect(0, 0, W, H));
    Doc.SetHTMLString(ASource);
    Doc.SetDefaultFont(u"Arial"_s, ATaille, {});
    Resultat = Doc.Draw(*Image.GetCanvas(), Rect(0, 0, W, H), AOptions, Erreurs);
  }

  // Gathers the text nodes in document order. The pointers belong to the tree: a change that
  // replaces nodes makes them stale, so the list is built again at each call.
  std::vector<THtmlInLine *> Textes() {
    std::vector<THtmlInLine *> r;
    for (THtmlContent *n : Doc.FlatChildNodes())
      if (THtmlDocument::TestInLineType(n, {hiText})) r.push_back(static_cast<THtmlInLine *>(n));
    return r;
  }
  THtmlInLine *Texte(const QString &ATexte) {
    // The whole text of a node must match, spaces included, and the first match wins; null when
    // there is none.
    for (THtmlInLine *t : Textes())
      if (t->ClearText() == ATexte) return t;
    return nullptr;
  }
  template <class T = THtmlContent>
  T *Premier(TypeHtmlBlock AType) {
    // The cast is not checked: a T other than the base must be the class that blocks of AType
    // really have.
    for (THtmlContent *n : Doc.FlatChildNodes())
      if (THtmlDocument::TestBlockType(n, {AType})) return static_cast<T *>(n);
    return nullptr;
  }
  TColor Pixel(int X, int Y) { return Image.GetCanvas()->GetPixel(X, Y); }
  bool ContientCouleur(const TRect &R, TColor C) {
    // Right and Bottom lie outside the rectangle, so an empty one contains no colour.
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x)
        if (Pixel(x, y) == C) return true;
    return false;
  }
};

// A text may break after a comma and its space, after a hyphen or after a dot, and the break
// character stays with the piece before it: "x-y" gives "x-" and "y".
TEST(DessinHtml, LesMorceauxSeCoupentApresLesCaracteresDeCoupure) {
  const struct {
    QString source;
    QString premier;  // the piece that must end the first line
    QStringList morceaux;
  } cas[] = {
      {u"a, b"_s, u"a, "_s, {u"a, "_s, u"b"_s}},
      {u"x-y"_s, u"x-"_s, {u"x-"_s, u"y"_s}},
      {u"un.deux"_s, u"un."_s, {u"un."_s, u"deux"_s}},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.source.toStdString());
    // Room for the first piece and not a pixel more than two more.
    const int largeur = 2 * Marge() + Largeur(c.premier) + 2;
    TDessin d(c.source, largeur, 200, {doViewerMode});
    auto textes = d.Textes();
    ASSERT_EQ(textes.size(), 1u);
    // The pieces are those found before any wrapping; the two rectangles checked next are the two
    // lines they fill.
    EXPECT_EQ(textes[0]->TextArray(), c.morceaux);
    ASSERT_EQ(textes[0]->Rects().size(), 2u);
    EXPECT_EQ(textes[0]->Rects()[0].Left, Marge());
    EXPECT_EQ(textes[0]->Rects()[1].Left, Marge());
    EXPECT_GT(textes[0]->Rects()[1].Top, textes[0]->Rects()[0].Top);
    // The width is tight but the height is ample, so wrapping alone must not report an unfinished
    // drawing.
    EXPECT_FALSE(d.Erreurs.Contains(deNotFinished));
  }
}

// With "ellipsis" an overlong word is cut at the right margin, with "clip" it runs past it. Either
// way the next word goes to a new line, which gives the text exactly two rectangles.
TEST(DessinHtml, UnMotPlusLongQueLaLigneEstCoupeOuDepasseEtLaSuiteVaALaLigne) {
  const struct {
    const char *debordement;
    bool depasse;
  } cas[] = {{"ellipsis", false}, {"clip", true}};
  const QString mot = u"abcdefghijklmnopqrstuvwxyz"_s;
  // Half the word's width, so the word cannot fit whatever the font measures.
  const int largeur = 2 * Marge() + Largeur(mot) / 2;
  for (const auto &c : cas) {
    SCOPED_TRACE(c.debordement);
    TDessin d(u"<span style=\"text-overflow:"_s + QString::fromLatin1(c.debordement) + u"\">"_s +
                  mot + u" suite</span>"_s,
              largeur, 200);
    THtmlInLine *t = d.Textes().at(0);
    ASSERT_EQ(t->Rects().size(), 2u);
    const TRect &long_ = t->Rects()[0];
    EXPECT_EQ(long_.Left, Marge());
    EXPECT_EQ(long_.Right > largeur - Marge(), c.depasse);
    EXPECT_EQ(t->Rects()[1].Left, Marge());
    EXPECT_GT(t->Rects()[1].Top, long_.Top);
  }
}

TEST(DessinHtml, LesParagraphesLaissentUneLigneBlancheSaufEnModeCompact) {
  // The distance between the tops of two lines. Normally the first paragraph starts one such line
  // below the margin and the second two further down; in compact mode both blank lines go. With a
  // margin of 3 and a line of 17 the tops are 20 and 54, against 3 and 20.
  const int ligne = HauteurTexte() + Espacement();
  const struct {
    TypeDrawOptions options;
    int hautA, ecartAB;
  } cas[] = {{{}, Marge() + ligne, 2 * ligne}, {{doCompactMode}, Marge(), ligne}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.options.Contains(doCompactMode));
    TDessin d(u"<p>a</p><p>b</p>"_s, 200, 200, c.options);
    const THtmlInLine *a = d.Texte(u"a"_s);
    const THtmlInLine *b = d.Texte(u"b"_s);
    ASSERT_TRUE(a && b);
    ASSERT_FALSE(a->Rects().empty());
    ASSERT_FALSE(b->Rects().empty());
    EXPECT_EQ(a->Rects()[0].Top, c.hautA);
    EXPECT_EQ(b->Rects()[0].Top - a->Rects()[0].Top, c.ecartAB);
  }
}

TEST(DessinHtml, LesLignesJustifieesFinissentExactementAuBordDroit) {
  QString texte;
  // The numbers run 0, 37, 74 and so on, so the words have four to six characters and the lines
  // leave different gaps for the justification to fill.
  for (int i = 0; i < 40; ++i) texte += u"mot"_s + QString::number(i * 37 % 1000) + u' ';
  const int largeur = 260;
  for (const char *alignement : {"justify", "right"}) {
    SCOPED_TRACE(alignement);
    TDessin d(u"<div style=\"text-align:"_s + QString::fromLatin1(alignement) + u"\">"_s + texte +
                  u"</div>"_s,
              largeur, 400);
    const THtmlInLine *t = d.Textes().at(0);
    // Rectangles with the same top are one line. The map sorts by top, so its last entry is the
    // last line of the paragraph, which the checks below rely on.
    std::map<int, std::pair<int, int>> lignes;  // top: left and right of the line
    for (const TRect &r : t->Rects()) {
      auto it = lignes.find(r.Top);
      if (it == lignes.end())
        lignes[r.Top] = {r.Left, r.Right};
      else
        it->second = {std::min(it->second.first, r.Left), std::max(it->second.second, r.Right)};
    }
    // Fewer than three lines would leave too little to check once the last one is set apart.
    ASSERT_GE(lignes.size(), 3u);
    const bool justifie = QByteArray(alignement) == "justify";
    size_t i = 0;
    for (const auto &[haut, bords] : lignes) {
      SCOPED_TRACE(haut);
      const bool derniere = ++i == lignes.size();
      // Aligned to the right, each line ends at the margin; justified, the last one does not
      // count, since it is not stretched.
      if (!derniere || !justifie) {
        EXPECT_EQ(bords.second, largeur - Marge());
      }
      if (justifie) {
        EXPECT_EQ(bords.first, Marge());
      }
      if (derniere && justifie) {
        // The last justified line must stop short of the margin, or it has been stretched like the
        // others.
        EXPECT_LT(bords.second, largeur - Marge());
      }
    }
  }
}

TEST(DessinHtml, LesPucesImbriqueesSontDisqueCarreEtCercle) {
  // Drawn at 20 points so that the bullets are at least 7 pixels wide, enough to tell their shapes
  // apart by single pixels.
  TDessin d(u"<ul><li>a<ul><li>b<ul><li>c</li></ul></li></ul></li></ul>"_s, 400, 300, {}, 20);
  std::vector<THtmlContent *> items;
  for (THtmlContent *n : d.Doc.FlatChildNodes())
    if (THtmlDocument::TestBlockType(n, {hbLi})) items.push_back(n);
  ASSERT_EQ(items.size(), 3u);
  // The values follow the nesting levels 0, 1 and 2, so that a level can be compared with a shape
  // directly.
  enum { Disque, Carre, Cercle };
  for (int niveau = 0; niveau < 3; ++niveau) {
    SCOPED_TRACE(niveau);
    const TColor puce = ColorToRGB(items[niveau]->ColorFont());
    const TRect r = static_cast<THtmlBlock *>(items[niveau])->MarkerRect();
    ASSERT_GE(r.Width(), 7);
    EXPECT_EQ(r.Width(), r.Height());
    // An odd side gives one middle pixel: from 10 to 17 the pixels are 10 to 16 and (10 + 17) / 2
    // = 13 has three on each side.
    EXPECT_EQ(r.Width() % 2, 1);
    const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    // The middle is filled in the disc and the square but hollow in the circle; the corner, tested
    // next, is filled in the square alone.
    EXPECT_EQ(d.Pixel(cx, cy) == puce, niveau != Cercle);
    EXPECT_EQ(d.Pixel(r.Left, r.Top) == puce, niveau == Carre);
    // An undrawn circle would pass both tests above, having neither its middle nor its corner
    // filled, so some ink is required as well.
    bool encre = false;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) encre |= d.Pixel(x, y) != d.Doc.CouleurFondDefaut();
    EXPECT_TRUE(encre);
  }
  // Each level further right.
  const auto puceDe = [&](int i) { return static_cast<THtmlBlock *>(items[i])->MarkerRect(); };
  EXPECT_LT(puceDe(0).Left, puceDe(1).Left);
  EXPECT_LT(puceDe(1).Left, puceDe(2).Left);
}

TEST(DessinHtml, LesNumerosRomainsSontAlignesADroite) {
  TDessin d(u"<ol type=\"I\"><li>a</li><li>b</li><li>c</li><li>d</li></ol>"_s, 300, 300);
  std::vector<THtmlBlock *> items;
  for (THtmlContent *n : d.Doc.FlatChildNodes())
    if (THtmlDocument::TestBlockType(n, {hbLi})) items.push_back(static_cast<THtmlBlock *>(n));
  ASSERT_EQ(items.size(), 4u);
  const QString attendus[] = {u"I."_s, u"II."_s, u"III."_s, u"IV."_s};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const TRect r = items[i]->MarkerRect();
    // The numerals differ in width, so equal right edges show that they are aligned on the right
    // and not on the left.
    EXPECT_EQ(r.Right, items[0]->MarkerRect().Right);
    EXPECT_EQ(r.Width(), Largeur(attendus[i]));
    // The item's text starts right of its marker.
    const THtmlInLine *t = static_cast<THtmlInLine *>(items[i]->ChildNodes().front().get());
    ASSERT_FALSE(t->Rects().empty());
    EXPECT_GT(t->Rects()[0].Left, r.Right);
    EXPECT_EQ(t->Rects()[0].Top, r.Top);
  }
}

QString ImagePng(int W, int H, QColor ACouleur) {
  QImage image(W, H, QImage::Format_RGB32);
  image.fill(ACouleur);
  QBuffer tampon;
  tampon.open(QIODevice::WriteOnly);
  image.save(&tampon, "PNG");
  // PNG loses nothing, so the colour given here is exactly the one the drawn pixels are compared
  // with.
  return u"data:image/png;base64,"_s + QString::fromLatin1(tampon.data().toBase64());
}

// The picture is 200 by 50, four to one. A width of 100 alone gives 100 / 4 = 25 in height and a
// height of 10 alone gives 40 in width; with both given the proportions yield and it becomes 30 by
// 30.
TEST(DessinHtml, UneImageDUneSeuleDimensionGardeSesProportions) {
  const QString src = ImagePng(200, 50, Qt::red);
  const struct {
    QString style;
    int w, h;
  } cas[] = {{u"width:100px"_s, 100, 25},
             {u"height:10px"_s, 40, 10},
             {u"width:30px;height:30px"_s, 30, 30}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.style.toStdString());
    TDessin d(u"<img src=\""_s + src + u"\" style=\""_s + c.style + u"\">"_s, 400, 200);
    const THtmlContent *img = d.Doc.FlatChildNodes().at(0);
    ASSERT_EQ(img->Rects().size(), 1u);
    const TRect r = img->Rects()[0];
    EXPECT_EQ(r.Width(), c.w);
    EXPECT_EQ(r.Height(), c.h);
    // TColor keeps red in its low byte, so 0x0000FF is red.
    EXPECT_EQ(d.Pixel(r.Left, r.Top), TColor(0x0000FF));
    EXPECT_EQ(d.Pixel(r.Right - 1, r.Bottom - 1), TColor(0x0000FF));
    // Right and Bottom are the first column and row outside the picture; finding red there would
    // mean it was drawn larger than its rectangle says.
    EXPECT_NE(d.Pixel(r.Right, r.Top), TColor(0x0000FF));
    EXPECT_NE(d.Pixel(r.Left, r.Bottom), TColor(0x0000FF));
  }
}

TEST(DessinHtml, UnTexteSansRetourEtAvecEllipseNEstPasEntierementVisible) {
  TDessin d(
      u"<span style=\"white-space:nowrap;text-overflow:ellipsis;overflow:hidden\">"
      u"premier deuxieme troisieme quatrieme</span>"_s,
      80, 100);
  const THtmlInLine *t = d.Textes().at(0);
  // Both the text and the span around it must say that a part is missing, since a caller may ask
  // either.
  EXPECT_FALSE(t->FullyVisible());
  EXPECT_FALSE(t->GetParent()->FullyVisible());
  ASSERT_FALSE(t->Rects().empty());
  for (const TRect &r : t->Rects()) {
    EXPECT_LE(r.Right, 80 - Marge());
    EXPECT_EQ(r.Top, t->Rects()[0].Top);  // one line
  }
}

// Drives the layout by hand. A line height needs a current node, and straight after Initialiser
// there is none, so the call must throw instead of reading a null one.
TEST(DessinHtml, LaHauteurDeLigneAvantToutNoeudLeveUnContenuNul) {
  THtmlDocument doc;
  doc.SetHTMLString(u"<p>a</p>"_s);
  TBitmap image(50, 50);
  TMiseEnPageHtml mp(doc);
  mp.Initialiser(*image.GetCanvas(), Rect(0, 0, 50, 50), {});
  // Caught by hand because the message is checked too, not only the type of the exception.
  try {
    mp.GetLineHeight();
    ADD_FAILURE() << "no exception";
  } catch (const EContentException &e) {
    EXPECT_EQ(e.Message(), u"Null content !"_s);
  }
  // Laying the document out gives the layout the node it lacked, and the same call now answers.
  mp.DisposerDocument();
  EXPECT_GT(mp.GetLineHeight(), 0);
}

// Twenty lines in a box of 20 pixels with hidden overflow: the box keeps its height, the next
// paragraph follows it, and the lines cut away do not count as an unfinished drawing.
TEST(DessinHtml, UnBlocCacheDeHauteurVingtNeGranditPasEtNArretePasLaPasse) {
  QString lignes;
  for (int i = 0; i < 20; ++i) lignes += u"ligne "_s + QString::number(i) + u"<br>"_s;
  TDessin d(u"<div style=\"overflow:hidden;height:20px\">"_s + lignes + u"</div><p>apres</p>"_s,
            200, 400);
  const THtmlContent *div = d.Premier(hbDiv);
  ASSERT_TRUE(div);
  ASSERT_EQ(div->Rects().size(), 2u);
  EXPECT_EQ(div->Rects()[0].Height(), static_cast<int>(20 * Ratio()));
  const THtmlInLine *apres = d.Texte(u"apres"_s);
  ASSERT_TRUE(apres);
  ASSERT_FALSE(apres->Rects().empty());
  EXPECT_GE(apres->Rects()[0].Top, div->Rects()[0].Bottom);
  EXPECT_FALSE(d.Erreurs.Contains(deNotFinished));
}

TEST(DessinHtml, UneSourceVideRemplitLeFondSansHauteurNiDocumentPret) {
  TDessin d(QString(), 50, 40);
  // The height reported is 0, yet the background covers the whole rectangle given, as the two
  // opposite corners show.
  EXPECT_EQ(d.Resultat, Rect(0, 0, 50, 0));
  EXPECT_FALSE(d.Doc.DocumentReady());
  EXPECT_EQ(d.Pixel(0, 0), d.Doc.CouleurFondDefaut());
  EXPECT_EQ(d.Pixel(49, 39), d.Doc.CouleurFondDefaut());
}

TEST(DessinHtml, LaMesureNePeintRienEtRendLeCanvasCommeIlEtait) {
  TBitmap image(100, 60);
  TCanvas &c = *image.GetCanvas();
  // The canvas gets a font, a pen and a brush unlike those the document uses, so that any setting
  // not put back shows in the checks at the end.
  c.GetBrush()->SetColor(Magenta);
  c.FillRect(Rect(0, 0, 100, 60));
  c.GetFont()->SetName(u"Courier New"_s);
  c.GetFont()->SetSize(13);
  c.GetFont()->SetColor(0x123456);
  c.GetPen()->SetColor(0x654321);
  THtmlDocument doc;
  doc.SetHTMLString(u"<b>x</b>"_s);
  TypeDrawErrors erreurs;
  const TRect r = doc.Draw(c, Rect(0, 0, 100, 60), {doCalcSize}, erreurs);
  EXPECT_EQ(r.Width(), 2 * Marge() + Largeur(u"x"_s, {fsBold}));
  EXPECT_EQ(r.Height(), 2 * Marge() + HauteurTexte() + Espacement());
  // A measure prepares the tree but does not count as a paint: the document is ready and not yet
  // loaded.
  EXPECT_FALSE(doc.DocumentLoaded());
  EXPECT_TRUE(doc.DocumentReady());
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(c.GetPixel(x, y), Magenta) << x << "," << y;
  EXPECT_EQ(c.GetFont()->GetName(), u"Courier New"_s);
  EXPECT_EQ(c.GetFont()->GetSize(), 13);
  EXPECT_EQ(c.GetFont()->GetColor(), TColor(0x123456));
  EXPECT_EQ(c.GetPen()->GetColor(), TColor(0x654321));
  EXPECT_EQ(c.GetBrush()->GetColor(), Magenta);
}

// A zoom close to a whole number snaps to it, 2.05 to 2 and 7.95 to 8, while 1.5 and 0.25 stay.
// One out of range falls back to 1 and not to the nearest bound: 9 and 0.2 both give 1.
TEST(DessinHtml, LeZoomEstBorneEtArrondiAuxEntiersProches) {
  const struct {
    double donne, attendu;
  } cas[] = {{2.05, 2.0}, {9, 1.0}, {0.2, 1.0}, {0.5, 0.5}, {7.95, 8.0}, {1.5, 1.5}, {0.25, 0.25}};
  for (const auto &c : cas) {
    THtmlDocument d;
    d.SetZoomFactor(c.donne);
    EXPECT_DOUBLE_EQ(d.ZoomFactor(), c.attendu) << c.donne;
  }
  // The zoom scales the layout: "x" twice as wide.
  TDessin un(u"x"_s, 200, 100, {doCalcSize});
  THtmlDocument d;
  d.SetHTMLString(u"x"_s);
  d.SetZoomFactor(2);
  TBitmap image(4, 4);
  TypeDrawErrors erreurs;
  const TRect r = d.Draw(*image.GetCanvas(), Rect(0, 0, 400, 200), {doCalcSize}, erreurs);
  // The margins are zoomed as well: two sides, each twice Marge(). What remains is the letter at 8
  // * 2 = 16 points.
  EXPECT_EQ(r.Width() - 2 * 2 * Marge(), Largeur(u"x"_s, {}, 16));
}

// A document is laid out at the DPI of the canvas it goes to (its font's resolution), not at
// the program's: at 144 or 192 DPI it takes the room it takes at 96 zoomed by 1.5 or 2, and the
// canvas keeps its resolution.
TEST(DessinHtml, LaMiseEnPageSuitLeDpiDuCanvas) {
  const QString source =
      u"<p>Deux lignes <b>dont une en gras</b></p><ul><li>et une puce</li></ul>"_s;
  // Measures the same source for a canvas resolution and a zoom. The canvas must come back with
  // the resolution it was given, because its owner goes on using it.
  const auto mesurer = [&source](int ADpi, double AZoom) {
    THtmlDocument d;
    d.SetHTMLString(source);
    d.SetZoomFactor(AZoom);
    TBitmap image(4, 4);
    image.GetCanvas()->GetFont()->SetPixelsPerInch(ADpi);
    TypeDrawErrors erreurs;
    const TRect r = d.Draw(*image.GetCanvas(), Rect(0, 0, 2000, 2000), {doCalcSize}, erreurs);
    EXPECT_EQ(image.GetCanvas()->GetFont()->GetPixelsPerInch(), ADpi) << "given back";
    return r;
  };
  // 144 / 96 = 1.5 and 192 / 96 = 2, so each pair should give the very same rectangle.
  for (const auto &[dpi, zoom] : {std::pair{144, 1.5}, std::pair{192, 2.0}}) {
    SCOPED_TRACE(dpi);
    const TRect r = mesurer(dpi, 1);
    EXPECT_EQ(r, mesurer(96, zoom));
    // A layout that ignored both the resolution and the zoom would pass the equality above; the
    // height must really have grown by more than a quarter.
    EXPECT_GT(r.Height(), mesurer(96, 1).Height() * 5 / 4);
  }
}

class ThemeDessinHtml : public ::testing::Test {
 protected:
  // The theme is a setting of the whole process. Putting it back here, and not at the end of the
  // test, also covers a test that stops at a failed assertion.
  void TearDown() override { OptionsLibrairies().GestionThemesVCL.ModeSombre = false; }
};

// With automatic colours, pure blue text takes the blue of the theme. A blue one step away is left
// alone, and so is pure blue when automatic colours are off.
TEST_F(ThemeDessinHtml, LeBleuPurPrendLeBleuDuThemeEtLesAutresRestent) {
  OptionsLibrairies().GestionThemesVCL.ModeSombre = true;
  // If the theme's blue were pure blue, the rows below could not tell a replaced colour from a
  // kept one.
  ASSERT_NE(CouleurBleue(false), TColor(0xFF0000));
  const struct {
    const char *css;
    bool automatique;
    // In TColor blue is the high byte, so the CSS colour #0000FF is looked for as 0xFF0000.
    TColor attendue, absente;
  } cas[] = {
      {"#0000FF", true, CouleurBleue(false), 0xFF0000},
      {"#0000FE", true, 0xFE0000, CouleurBleue(false)},
      {"#0000FF", false, 0xFF0000, CouleurBleue(false)},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(std::string(c.css) + (c.automatique ? " auto" : ""));
    TBitmap image(120, 80);
    THtmlDocument doc;
    doc.SetCouleursAuto(c.automatique);
    // At 30 points the strokes are thick enough to hold pixels of the plain text colour, which the
    // exact comparison below needs.
    doc.SetHTMLString(u"<span style=\"color:"_s + QString::fromLatin1(c.css) +
                      u";font-size:30pt\">MW</span>"_s);
    TypeDrawErrors erreurs;
    doc.Draw(*image.GetCanvas(), Rect(0, 0, 120, 80), {}, erreurs);
    bool trouvee = false, autre = false;
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 120; ++x) {
        const TColor p = image.GetCanvas()->GetPixel(x, y);
        trouvee |= p == c.attendue;
        autre |= p == c.absente;
      }
    }
    EXPECT_TRUE(trouvee);
    EXPECT_FALSE(autre);
  }
}

// Content below the bottom of the rectangle must be reported, by the error and by FullyVisible
// alike. The last row has room for one line of text while its words need several at a width of 60.
TEST(DessinHtml, UnRectangleTropPetitSignaleUnDessinInacheve) {
  const struct {
    QString source;
    int hauteur;
    bool inacheve;
  } cas[] = {
      {u"<p>a</p><p>b</p><p>c</p>"_s, 20, true},
      {u"<p>a</p><p>b</p><p>c</p>"_s, 400, false},
      {u"un deux trois quatre cinq six sept huit neuf dix"_s, 2 * Marge() + HauteurTexte(), true},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.source.toStdString());
    TDessin d(c.source, 60, c.hauteur);
    EXPECT_EQ(d.Erreurs.Contains(deNotFinished), c.inacheve);
    EXPECT_EQ(d.Doc.FullyVisible(), !c.inacheve);
  }
}

TEST(DessinHtml, UnDocumentDeSoixanteDixMillePixelsSeMesureEntier) {
  QString source;
  // The division rounds down and the ten extra lines carry the total past 70'000: with lines of 17
  // pixels, 4117 + 10 = 4127 lines make 70'159.
  const int lignes = 70'000 / (HauteurTexte() + Espacement()) + 10;
  for (int i = 0; i < lignes; ++i) source += u"ligne<br>"_s;
  THtmlDocument doc;
  doc.SetHTMLString(source);
  TBitmap image(4, 4);
  TypeDrawErrors erreurs;
  // The rectangle is only 65535 high, but a measure must neither stop there nor cap the height it
  // reports.
  const TRect r = doc.Draw(*image.GetCanvas(), Rect(0, 0, 300, 65535), {doCalcSize}, erreurs);
  EXPECT_FALSE(erreurs.Contains(deNotFinished));
  EXPECT_GT(r.Height(), 70'000);
  // Each <br> ends one line, and the last one adds no empty line after it.
  EXPECT_EQ(r.Height(), 2 * Marge() + lignes * (HauteurTexte() + Espacement()));
}

// A pass that stops at the first lines leaves on the nodes nothing of a longer pass before it,
// whether the tree stayed as it was or changed in between (nodes split, replaced).
TEST(DessinHtml, UnePasseCourteNeGardeRienDeLaPasseLonguePrecedente) {
  const QString source =
      u"<p>un deux trois</p><ul><li>quatre</li><li>cinq</li></ul>"
      "<table border=\"1\"><tr><td>six</td><td>sept</td></tr><tr><td>huit</td></tr></table>"
      "<p><span>neuf</span> deux <b>dix</b> <textarea>douze</textarea></p>"_s;
  const struct {
    const char *nom;
    std::function<void(THtmlDocument &)> changer;
  } cas[] = {
      {"arbre inchangé", [](THtmlDocument &) {}},
      {"mots cherchés", [](THtmlDocument &d) { d.SearchWords({u"deux"_s}, {}); }},
      {"texte d'une zone de saisie remplacé",
       [](THtmlDocument &d) {
         for (THtmlContent *n : d.FlatChildNodes())
           if (THtmlDocument::TestInLineType(n, {hiTextArea}))
             static_cast<THtmlInLine *>(n)->SetClearText(u"onze"_s);
       }},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    // The first pass has ample height, so it leaves rectangles on nodes far below the point where
    // the second one stops.
    TDessin d(source, 300, 2000);
    ASSERT_FALSE(d.Erreurs.Contains(deNotFinished));
    c.changer(d.Doc);
    // Room for the first lines only; whatever the second pass leaves must start above this height.
    const int bas = 2 * Marge() + 2 * HauteurTexte();
    TypeDrawErrors erreurs;
    d.Doc.Draw(*d.Image.GetCanvas(), Rect(0, 0, 300, bas), {}, erreurs);
    ASSERT_TRUE(erreurs.Contains(deNotFinished));
    int disposes = 0;
    for (THtmlContent *n : d.Doc.FlatChildNodes()) {
      SCOPED_TRACE(n->DebugLine(false).toStdString());
      for (const TRect &r : n->Rects()) EXPECT_LT(r.Top, bas);
      if (!n->Rects().empty()) ++disposes;
      const auto e = TAccesTestsHtml::EtatDessin(*n);
      // A position still marked valid below the cut can only come from the long pass, and a
      // repaint that used it would draw in the wrong place.
      EXPECT_FALSE(e.Valide && e.Y >= bas);
    }
    // Had the short pass laid out nothing, the loop above would have found nothing to object to.
    EXPECT_GT(disposes, 0);
  }
}

// What a pass leaves on the nodes and the image: a pass over a tree an earlier pass laid out
// must leave exactly what the first pass over the fresh tree left, neither more rectangles
// (the earlier pass's not cleared) nor fewer, whether the earlier pass went as far or stopped
// short.
struct TTracePasse {
  // Rects and Etats run parallel to the flat list: entry i of each belongs to node i. Two traces
  // compare only while the tree keeps the same nodes.
  std::vector<std::vector<TRect>> Rects;
  std::vector<std::array<int, 4>> Etats;  // valid, x, y, fully visible
  std::vector<TColor> Pixels;

  TTracePasse(TDessin &ADessin, int W, int H) {
    for (const THtmlContent *n : ADessin.Doc.FlatChildNodes()) {
      // The rectangles are copied, because the next pass rewrites those on the nodes.
      Rects.emplace_back(n->Rects().begin(), n->Rects().end());
      const auto e = TAccesTestsHtml::EtatDessin(*n);
      // The position of an invalid state means nothing, so it is stored as 0 and cannot make two
      // equal passes look different.
      Etats.push_back(
          {e.Valide ? 1 : 0, e.Valide ? e.X : 0, e.Valide ? e.Y : 0, n->FullyVisible() ? 1 : 0});
    }
    // Pixels go row by row, so index i is column i % W of row i / W.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) Pixels.push_back(ADessin.Pixel(x, y));
  }
};

void ComparerPasses(TDessin &ADessin, const TTracePasse &AAttendue, const TTracePasse &ARefaite) {
  const auto &noeuds = ADessin.Doc.FlatChildNodes();
  // This assertion leaves only the helper, and it protects the indexing below, which assumes one
  // entry per node.
  ASSERT_EQ(AAttendue.Rects.size(), ARefaite.Rects.size());
  for (size_t i = 0; i < noeuds.size(); ++i) {
    SCOPED_TRACE(noeuds[i]->DebugLine(false).toStdString());
    EXPECT_EQ(AAttendue.Rects[i], ARefaite.Rects[i]);
    EXPECT_EQ(AAttendue.Etats[i], ARefaite.Etats[i]);
  }
  // Only the first difference is reported, not up to 35200 of them. With a width of 160, index
  // 1777 is row 11, column 17.
  const auto ecart = std::mismatch(AAttendue.Pixels.begin(), AAttendue.Pixels.end(),
                                   ARefaite.Pixels.begin(), ARefaite.Pixels.end());
  EXPECT_TRUE(ecart.first == AAttendue.Pixels.end())
      << "first different pixel at " << (ecart.first - AAttendue.Pixels.begin());
}

// The first pass over the fresh tree is the reference throughout. It is compared with a second
// pass of the same size, then with a full one that follows a pass cut after about one line. The
// sources mix empty inline nodes, deep nesting, lists, a table and inline borders.
TEST(DessinHtml, UnePasseRefaiteLaisseCeQueLaissaitLaPremiere) {
  const QString cas[] = {
      u"<span style=\"color:#C03010\">un <b>deux <span style=\"font-size:14pt;color:#2050C0\">"
      "trois<i></i></span> quatre</b><span></span> cinq <span style=\"background-color:#E0E0A0\">"
      "six<b></b> sept</span> huit neuf dix onze douze treize</span>"_s,
      SourceImbriquee("<span style=\"color:#2050C0\"><b>", "</b></span>", 200),
      u"<p>un deux trois</p><ul><li>quatre</li><li>cinq</li></ul>"
      "<table border=\"1\"><tr><td>six</td><td>sept</td></tr><tr><td>huit</td></tr></table>"
      "<p><span>neuf</span> deux <b>dix</b> <textarea>douze</textarea></p>"_s,
      u"<p>a <span style=\"border:1px solid #000000;padding:3px\">b <i>c</i></span> d "
      "<span style=\"margin-left:9px\"></span>e</p>"_s,
  };
  constexpr int W = 160, H = 220;
  for (const QString &source : cas) {
    SCOPED_TRACE(source.left(80).toStdString());
    TDessin d(source, W, H);
    const TTracePasse premiere(d, W, H);
    TypeDrawErrors erreurs;
    d.Doc.Draw(*d.Image.GetCanvas(), Rect(0, 0, W, H), {}, erreurs);
    ComparerPasses(d, premiere, TTracePasse(d, W, H));
    // The short pass leaves many nodes without a place; the full pass after it must give each of
    // them back what it had.
    d.Doc.Draw(*d.Image.GetCanvas(), Rect(0, 0, W, 2 * Marge() + HauteurTexte()), {}, erreurs);
    d.Doc.Draw(*d.Image.GetCanvas(), Rect(0, 0, W, H), {}, erreurs);
    ComparerPasses(d, premiere, TTracePasse(d, W, H));
  }
}

// A paint whose inputs did not change draws again what the last pass drew, without laying the
// tree out; after any change of a node, of the document's settings or of the theme, the picture
// must be the one a whole pass paints (a measure in between makes the next paint one).
class RejeuDessinHtml : public ::testing::Test {
 protected:
  void TearDown() override { OptionsLibrairies().GestionThemesVCL.ModeSombre = false; }
  static constexpr int W = 220, H = 120;
  static QString Source() {
    // The repeated markup holds the text "fond" under 40 rounds of four nested tags. The tests
    // find their nodes by the texts "fond" and "rouge", so these must stay unique in the source.
    return u"<p style=\"background-color:#E0F0E0\">"_s +
           SourceImbriquee("<span style=\"color:#2050C0\"><b><i><span style=\"font-size:11pt\">",
                           "</span></i></b></span>", 40) +
           u" <span style=\"color:#C03010\">rouge</span> <a href=\"#x\">lien</a></p>"
           "<div>suite <span style=\"background-color:#F0E0A0\">surlignee</span></div>"_s;
  }
  static QImage Peindre(THtmlDocument &ADoc, TBitmap &AImage,
                        const TContextePeinture &AContexte = {}) {
    TypeDrawErrors erreurs;
    ADoc.Draw(*AImage.GetCanvas(), Rect(0, 0, W, H), {}, erreurs, AContexte);
    // A deep copy, because the next paint draws over the same bitmap.
    return AImage.Image().copy();
  }
  static THtmlInLine *Texte(THtmlDocument &ADoc, const QString &ATexte) {
    for (THtmlContent *n : ADoc.FlatChildNodes())
      if (THtmlDocument::TestInLineType(n, {hiText}) &&
          static_cast<THtmlInLine *>(n)->ClearText().trimmed() == ATexte)
        return static_cast<THtmlInLine *>(n);
    return nullptr;
  }
};

// Each row paints twice, makes one change and paints again. That picture is compared with one from
// a whole pass, then with a further paint in which nothing has changed.
TEST_F(RejeuDessinHtml, UnePeintureApresUnChangementEstCelleDUnePasseEntiere) {
  const struct {
    const char *nom;
    std::function<void(THtmlDocument &, TContextePeinture &)> changer;
  } cas[] = {
      {"aucun", [](THtmlDocument &, TContextePeinture &) {}},
      {"texte", [](THtmlDocument &d,
                   TContextePeinture &) { Texte(d, u"fond"_s)->SetClearText(u"autre mot"_s); }},
      {"couleur",
       [](THtmlDocument &d, TContextePeinture &) { Texte(d, u"rouge"_s)->SetColorFont(0x00A000); }},
      {"selection",
       [](THtmlDocument &d, TContextePeinture &c) {
         // The selection is part of the paint's context and not of the document, so no setter
         // announces it: the paint has to see for itself that its context differs.
         c.Selections = {{Texte(d, u"rouge"_s), clNone}};
       }},
      {"selection sur un fond",
       [](THtmlDocument &d, TContextePeinture &c) {
         c.Selections = {{Texte(d, u"rouge"_s)->GetParent(), 0x40C0C0}};
       }},
      {"style applique",
       [](THtmlDocument &d, TContextePeinture &) {
         for (THtmlContent *n : d.FlatChildNodes())
           if (THtmlDocument::TestBlockType(n, {hbP}))
             n->ApplyStyleDeclaration(u"background-color"_s, u"#a0a0f0"_s);
       }},
      {"zoom", [](THtmlDocument &d, TContextePeinture &) { d.SetZoomFactor(1.5); }},
      {"police",
       [](THtmlDocument &d, TContextePeinture &) { d.SetDefaultFont(u"Arial"_s, 10, {fsItalic}); }},
      {"couleur imposee",
       [](THtmlDocument &d, TContextePeinture &) { d.SetOverrideFontColor(0x808000); }},
      {"theme",
       [](THtmlDocument &, TContextePeinture &) {
         // A setting outside the document, which no call on the document reports; the paint must
         // still notice it.
         OptionsLibrairies().GestionThemesVCL.ModeSombre = true;
       }},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    // TearDown runs only after the last row, so the dark theme one row sets is put back here
    // before the next.
    OptionsLibrairies().GestionThemesVCL.ModeSombre = false;
    TBitmap image(W, H);
    image.SetPixelFormat(pf32bit);
    THtmlDocument doc;
    doc.SetHTMLString(Source());
    doc.SetDefaultFont(u"Arial"_s, 8, {});
    const QImage premiere = Peindre(doc, image);
    // The second paint has the same inputs, so it may be replayed, and it must give the same
    // picture.
    ASSERT_EQ(Peindre(doc, image), premiere);
    TContextePeinture contexte;
    c.changer(doc, contexte);
    const QImage apres = Peindre(doc, image, contexte);
    TypeDrawErrors erreurs;
    // The measure, made with the same context, ends the replay, so the paint after it lays out and
    // draws everything and can serve as the reference.
    doc.Draw(*image.GetCanvas(), Rect(0, 0, W, H), {doCalcSize}, erreurs, contexte);
    const QImage attendue = Peindre(doc, image, contexte);
    // For every real change the reference must differ from the first picture, or a paint that
    // missed the change would still pass.
    if (std::string(c.nom) != "aucun") {
      EXPECT_NE(attendue, premiere) << "the change must show";
    }
    EXPECT_EQ(apres, attendue);
    EXPECT_EQ(Peindre(doc, image, contexte), attendue) << "painted again without change";
  }
}

// The replay trusts that the document hears of every change: a field written behind its back
// leaves the last picture in a release build, and stops a debug build, which checks each replay
// against a whole pass; the setter brings the change in. Lists and their markers, bullets and
// numbers, are replayed as the rest.
TEST_F(RejeuDessinHtml, UnChampEcritSansAvisArreteLaVerificationDuRejeu) {
  const QString listes =
      u"<ul><li>un <span>rouge</span><ul><li>carre<ul><li>cercle</li></ul></li></ul></li>"
      "</ul><ol type=\"i\"><li>deux<li>trois</ol>"_s;
  for (const QString &source : {Source(), listes}) {
    SCOPED_TRACE(source.toStdString());
    TBitmap image(W, H);
    image.SetPixelFormat(pf32bit);
    THtmlDocument doc;
    doc.SetHTMLString(source);
    const QImage premiere = Peindre(doc, image);
    ASSERT_EQ(Peindre(doc, image), premiere) << "replayed";
    THtmlInLine *t = Texte(doc, u"rouge"_s);
    ASSERT_NE(t, nullptr);
    // Only the field changes. The document is not told, so as far as it knows its last picture
    // still stands.
    TAccesTestsHtml::EcrireTexteSansAvis(*t, u"vert"_s);
#ifdef NDEBUG
    EXPECT_EQ(Peindre(doc, image), premiere);
#else
    // The child runs the statement alone (threads and fork do not mix).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The paint dies in a child process, so the document of the test itself goes on to the setter
    // below. The message must give the number of the first operation that differs.
    EXPECT_DEATH(Peindre(doc, image),
                 "html: the replay of a paint differs from a whole pass \\(at operation [0-9]+");
#endif
    // The field already holds "vert", so the setter must not take an equal text for no change: it
    // has to announce the write, or the old picture would stay.
    t->SetClearText(u"vert"_s);
    EXPECT_NE(Peindre(doc, image), premiere);
  }
}

// A line holds the tallest font of the inline containers open on it: coming back to a large
// container after smaller children on a new line makes that line as tall as a text of the
// container's own would.
TEST(DessinHtml, LeRetourAUnConteneurDonneSaHauteurALaLigne) {
  const struct {
    // The reference is the same source with a letter "d" added in the outer container, on the last
    // line. That letter forces the line to the container's height, which the source must reach
    // without it.
    const char *nom;
    QString source, reference;
  } cas[] = {
      {"enfant plus petit sur la ligne suivante",
       u"<span style=\"font-size:20pt\"><span style=\"font-size:8pt\">b<br>c</span></span>"_s,
       u"<span style=\"font-size:20pt\"><span style=\"font-size:8pt\">b<br>c</span>d</span>"_s},
      {"enfant vide plus petit sur la ligne suivante",
       u"<span style=\"font-size:20pt\">a<br><span style=\"font-size:8pt\">c"
       "<span style=\"font-size:9pt\"></span></span></span>"_s,
       u"<span style=\"font-size:20pt\">a<br><span style=\"font-size:8pt\">c"
       "<span style=\"font-size:9pt\"></span></span>d</span>"_s},
  };
  const auto hauteur = [](const QString &ASource) {
    TDessin d(ASource, 300, 300, {doCalcSize});
    return d.Resultat.Height();
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    const int attendue = hauteur(c.reference);
    // Ensures that the 20 point font counts at all: two lines of 8 points would make both heights
    // equal and prove nothing.
    EXPECT_GT(attendue, 2 * HauteurTexte(8) + 2 * Marge());
    EXPECT_EQ(attendue, hauteur(c.source));
  }
}

// A negative margin moves a block above where it would start: the measure still gives a
// rectangle, never a bottom above its top.
TEST(DessinHtml, UneMargeNegativeNeRendPasUneMesureRenversee) {
  THtmlDocument doc;
  // The margin lifts the block 75 pixels above a start at 10, to -65; a bottom taken from there
  // would lie above the rectangle's top.
  doc.SetHTMLString(u"<div style=\"margin: -75px 10px\">m</div>"_s);
  TBitmap image(4, 4);
  TypeDrawErrors erreurs;
  const TRect r = doc.Draw(*image.GetCanvas(), Rect(0, 10, 200, 65535), {doCalcSize}, erreurs);
  EXPECT_GE(r.Bottom, r.Top);
  EXPECT_GE(r.Right, r.Left);
}

// A viewer fitting its text lays it out at the width a measure reported: that width holds the
// lines the measure found, the room a block keeps on its right included.
TEST(DessinHtml, UneMesureALaLargeurQuElleARapporteeRendLaMemeTaille) {
  // Each source keeps room on the right in another way: padding, a border, a margin around a
  // padding, a table cell, or only the second of two blocks.
  const char *const sources[] = {
      "<div style=\"padding-right:30px\">ab cd</div>",
      "<div style=\"border-right:12px solid red\">ab cd</div>",
      "<div style=\"margin-right:25px\"><div style=\"padding-right:5px\">ab cd ef</div></div>",
      "<table border=\"1\"><tr><td><div style=\"padding-right:30px\">ab cd</div></td></tr></table>",
      "<p>ab cd</p><div style=\"padding-right:40px\">ef</div>",
  };
  for (const char *source : sources) {
    SCOPED_TRACE(source);
    THtmlDocument doc;
    doc.SetHTMLString(QString::fromUtf8(source));
    TBitmap image(4, 4);
    TypeDrawErrors erreurs;
    const TRect r = doc.Draw(*image.GetCanvas(), Rect(0, 0, 300, 65535), {doCalcSize}, erreurs);
    // The measure must be narrower than the 300 offered, or the second one would merely repeat the
    // first.
    ASSERT_LT(r.Right, 300);
    // The left edge is 0, so Right is the width reported. If it left out the room on the right,
    // the text would wrap here and the rectangle grow taller.
    const TRect again =
        doc.Draw(*image.GetCanvas(), Rect(0, 0, r.Right, 65535), {doCalcSize}, erreurs);
    EXPECT_EQ(again, r);
  }
}

TEST(DessinHtml, UnDocumentProfondDeCentMilleNiveauxSeDisposeEtSePeint) {
  const struct {
    const char *ouverture, *fermeture;
  } motifs[] = {{"<span>", "</span>"},
                {"<div>", "</div>"},
                {"<ul><li>", "</li></ul>"},
                {"<p style=\"text-align:center;background-color:#EEEEEE\">", "</p>"}};
  for (const auto &motif : motifs) {
    SCOPED_TRACE(motif.ouverture);
    const QString source = SourceImbriquee(motif.ouverture, motif.fermeture, 100'000);
    THtmlDocument doc;
    doc.SetHTMLString(source);
    TBitmap image(64, 64);
    TypeDrawErrors erreurs;
    // A measure first and a paint after it, so that both ways through the very deep tree are
    // taken; neither may exhaust the stack.
    doc.Draw(*image.GetCanvas(), Rect(0, 0, 64, 64), {doCalcSize}, erreurs);
    doc.Draw(*image.GetCanvas(), Rect(0, 0, 64, 64), {}, erreurs);
    EXPECT_TRUE(doc.DocumentLoaded());
  }
}

// Reading a container joins the texts below it, while writing depends on the kind of node. On the
// span only its first text changes, so "un " gives way to "neuf" with its space and the result
// reads "neufdeux trois".
TEST(NoeudsHtml, LeTexteClairSeLitEtSEcritSelonLeGenreDeNoeud) {
  THtmlDocument d;
  d.SetHTMLString(
      u"<span>un <b>deux</b> trois</span><select>choix</select>"
      u"<input type=\"text\" value=\"v\"><textarea>l1\rl2</textarea>"
      u"<input type=\"button\" value=\"b\"><a>lien</a>"_s);
  ASSERT_TRUE(d.PrepareDocument());
  const auto noeud = [&](TypeHtmlInLine t) -> THtmlInLine * {
    for (THtmlContent *n : d.FlatChildNodes())
      if (THtmlDocument::TestInLineType(n, {t})) return static_cast<THtmlInLine *>(n);
    return nullptr;
  };
  THtmlInLine *span = noeud(hiSpan);
  THtmlInLine *select = noeud(hiSelect);
  THtmlInLine *textarea = noeud(hiTextArea);
  THtmlInLine *a = noeud(hiA);
  ASSERT_TRUE(span && select && textarea && a);
  EXPECT_EQ(span->ClearText(), u"un deux trois"_s);
  // A line break is held as a single CR and read back as CR LF.
  EXPECT_EQ(textarea->ClearText(), u"l1\r\nl2"_s);

  // The select reduces each run of blanks to one space and drops the last. The text area drops
  // tabs and line feeds and breaks only at the CR. The link ignores the write and reads as empty.
  const struct {
    THtmlInLine *noeud;
    QString ecrit, lu;
  } cas[] = {
      {span, u"neuf"_s, u"neufdeux trois"_s},
      {select, u"a\t b\n  c\r"_s, u"a b c"_s},
      {textarea, u"x\ty\nz\rw"_s, u"xyz\r\nw"_s},
      {a, u"ignoré"_s, QString()},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.noeud->TypeToString().toStdString());
    c.noeud->SetClearText(c.ecrit);
    EXPECT_EQ(c.noeud->ClearText(), c.lu);
  }
  // The text area's new child is in the flat list, the old one is not.
  size_t textesZone = 0;
  // Writing to the text area replaces its child, so the flat list must have lost the old node and
  // gained the new one: exactly one has this parent.
  for (THtmlContent *n : d.FlatChildNodes())
    if (n->GetParent() == textarea) ++textesZone;
  EXPECT_EQ(textesZone, 1u);

  std::vector<THtmlInLine *> entrees;
  for (THtmlContent *n : d.FlatChildNodes())
    if (THtmlDocument::TestInLineType(n, {hiInput}))
      entrees.push_back(static_cast<THtmlInLine *>(n));
  ASSERT_EQ(entrees.size(), 2u);
  // In a text input the clear text is its value, on a single line: the tab and the line feed are
  // dropped. The button checked next ignores the write and keeps "b".
  entrees[0]->SetClearText(u"p\tq\nr"_s);
  EXPECT_EQ(entrees[0]->Value(), u"pqr"_s);
  entrees[1]->SetClearText(u"ignoré"_s);
  EXPECT_EQ(entrees[1]->Value(), u"b"_s);
}

TEST(NoeudsHtml, LesEtatsNAgissentQueSurLesEntreesEtMarquentUnChangement) {
  THtmlDocument d;
  d.SetHTMLString(u"<input type=\"checkbox\" value=\"v\"><span>s</span>"_s);
  ASSERT_TRUE(d.PrepareDocument());
  auto *entree = static_cast<THtmlInLine *>(d.FlatChildNodes().at(0));
  auto *span = static_cast<THtmlInLine *>(d.FlatChildNodes().at(1));
  // One pair of functions per state, so that the same steps run on each; for the value, false
  // stands for the "v" of the source and true for "w".
  const struct {
    const char *nom;
    void (*changer)(THtmlInLine &, bool);
    bool (*lire)(const THtmlInLine &);
  } etats[] = {
      {"Checked", [](THtmlInLine &n, bool v) { n.SetChecked(v); },
       [](const THtmlInLine &n) { return n.Checked(); }},
      {"Down", [](THtmlInLine &n, bool v) { n.SetDown(v); },
       [](const THtmlInLine &n) { return n.Down(); }},
      {"Disabled", [](THtmlInLine &n, bool v) { n.SetDisabled(v); },
       [](const THtmlInLine &n) { return n.Disabled(); }},
      {"Value", [](THtmlInLine &n, bool v) { n.SetValue(v ? u"w"_s : u"v"_s); },
       [](const THtmlInLine &n) { return n.Value() == u"w"; }},
  };
  for (const auto &e : etats) {
    SCOPED_TRACE(e.nom);
    // The mark is cleared first, so that what is read afterwards comes from the single write under
    // test.
    entree->SetUpdated(false);
    // Writes the state the input already has, so it must not count as a change. This comes before
    // the write of true, after which false would be one.
    e.changer(*entree, false);  // no change
    EXPECT_FALSE(entree->Updated());
    e.changer(*entree, true);
    EXPECT_TRUE(entree->Updated());
    EXPECT_TRUE(e.lire(*entree));
    span->SetUpdated(false);
    // On a node that is no input the setter does nothing: no mark is left and the state reads
    // false.
    e.changer(*span, true);
    EXPECT_FALSE(span->Updated());
    EXPECT_FALSE(e.lire(*span));
  }
}

// Ticks the box and redraws that node alone, then compares the whole image with a fresh drawing of
// the ticked source. Equality shows both that the box is right and that nothing around it was
// disturbed.
TEST(DessinHtml, RedessinerUneCaseCocheeNeRepeintQuElle) {
  const QString avant = u"<p>texte <input type=\"checkbox\"> fin</p>"_s;
  const QString apres = u"<p>texte <input type=\"checkbox\" checked> fin</p>"_s;
  TDessin d(avant, 200, 80);
  const QImage image0 = d.Image.Image().copy();
  THtmlInLine *entree = nullptr;
  for (THtmlContent *n : d.Doc.FlatChildNodes())
    if (THtmlDocument::TestInLineType(n, {hiInput})) entree = static_cast<THtmlInLine *>(n);
  ASSERT_TRUE(entree);
  entree->SetChecked(true);
  // No canvas is passed: the node is drawn again on that of the last Draw, whose image must
  // therefore still exist.
  d.Doc.ReDrawNode(entree);
  TDessin attendu(apres, 200, 80);
  EXPECT_NE(d.Image.Image(), image0);
  EXPECT_EQ(d.Image.Image(), attendu.Image.Image());
}

}  // namespace dessin_html_test

namespace dessin_html_test {

int LargeurM() {
  // The unit for the widths of inputs and text areas, which are counted in characters.
  return Largeur(u"M"_s);
}

// A text input is 5 M wide by default, or its size in M plus the space on both sides. A button
// fits its label but is at least 2 M wide, and a text area takes 25 M or its "cols". A width of
// 1000 is held to the line: 300 less the two margins.
TEST(DessinHtml, LesControlesPrennentLaLargeurDeLeurGenre) {
  const int espace = static_cast<int>(3 * Ratio());
  const struct {
    QString source;
    int largeur, hauteur;  // 0: not checked
  } cas[] = {
      {u"<input type=\"text\">"_s, 5 * LargeurM(), HauteurTexte() + 2 * static_cast<int>(Ratio())},
      {u"<input type=\"text\" size=\"10\">"_s, 10 * LargeurM() + 2 * espace, 0},
      {u"<input type=\"button\" value=\"OK\">"_s,
       std::max(Largeur(u"OK"_s) + 2 * espace, 2 * LargeurM()), 0},
      {u"<input type=\"submit\" value=\"Enregistrer le document\">"_s,
       Largeur(u"Enregistrer le document"_s) + 2 * espace, 0},
      {u"<input type=\"text\" style=\"width:1000px\">"_s, 300 - 2 * Marge(), 0},
      {u"<textarea></textarea>"_s, std::min(25 * LargeurM(), 300 - 2 * Marge()), 0},
      {u"<textarea cols=\"4\" rows=\"3\"></textarea>"_s, 4 * LargeurM(), 0},
      {u"<input type=\"checkbox\">"_s, static_cast<int>(11 * Ratio()),
       static_cast<int>(11 * Ratio())},
      {u"<input type=\"radio\">"_s, static_cast<int>(13 * Ratio()), static_cast<int>(13 * Ratio())},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.source.toStdString());
    TDessin d(c.source, 300, 200);
    const THtmlContent *n = d.Doc.FlatChildNodes().at(0);
    ASSERT_FALSE(n->Rects().empty());
    EXPECT_EQ(n->Rects()[0].Width(), c.largeur);
    if (c.hauteur > 0) {
      EXPECT_EQ(n->Rects()[0].Height(), c.hauteur);
    }
  }
  // A hidden input takes no room.
  TDessin d(u"<input type=\"hidden\" value=\"x\">a"_s, 300, 100);
  // The hidden input stays in the tree without a rectangle, and the letter after it starts at the
  // margin as if it were alone.
  EXPECT_TRUE(d.Doc.FlatChildNodes().at(0)->Rects().empty());
  EXPECT_EQ(d.Texte(u"a"_s)->Rects().at(0).Left, Marge());
}

TEST(DessinHtml, ExposantsIndicesEtTexteTourne) {
  // Large, so that the shifts (from the face's leading) are several pixels.
  TDessin d(u"a<sup>b</sup><sub>c</sub>"_s, 300, 200, {}, 40);
  const int hautA = d.Texte(u"a"_s)->Rects().at(0).Top;
  EXPECT_LT(d.Texte(u"b"_s)->Rects().at(0).Top, hautA);
  EXPECT_GT(d.Texte(u"c"_s)->Rects().at(0).Top, hautA);

  // Turned by a quarter, the text stands up: as wide as its height, as high as its width
  // plus its height.
  TDessin t(u"<div style=\"transform:rotate(90deg)\">abc</div>"_s, 300, 200);
  const TRect r = t.Texte(u"abc"_s)->Rects().at(0);
  EXPECT_EQ(r.Width(), HauteurTexte());
  EXPECT_EQ(r.Height(), HauteurTexte() + Largeur(u"abc"_s));
  bool encre = false;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) encre |= t.Pixel(x, y) != t.Doc.CouleurFondDefaut();
  EXPECT_TRUE(encre);
}

TEST(DessinHtml, LesBorduresEnLigneEtLesFiletsSePeignent) {
  TDessin d(u"<span style=\"border:1px solid #FE0000\">mot</span><hr>"_s, 300, 100);
  const THtmlContent *span = d.Doc.FlatChildNodes().at(0);
  const TRect mot = d.Texte(u"mot"_s)->Rects().at(0);
  // The frame lies around the word, not on it, so its left and right edges must fall outside those
  // of the text.
  const TRect cadre = span->Rares().FBorderRect;
  EXPECT_LT(cadre.Left, mot.Left);
  EXPECT_GT(cadre.Right, mot.Right);
  // The CSS colour #FE0000 is 0x0000FE in TColor, red being the low byte.
  EXPECT_TRUE(d.ContientCouleur(cadre, 0x0000FE));
  const THtmlContent *hr = d.Doc.FlatChildNodes().back();
  ASSERT_FALSE(hr->Rects().empty());
  const TRect filet = hr->Rects()[0];
  EXPECT_GE(filet.Top, mot.Bottom);
  // The rule is drawn in two shades. ColorToRGB turns the system colours into real values, which
  // pixels can be compared with.
  EXPECT_TRUE(d.ContientCouleur(filet, ColorToRGB(cl3DDkShadow)));
  EXPECT_TRUE(d.ContientCouleur(filet, ColorToRGB(cl3DLight)));
}

// In print mode the scale is the font resolution of the canvas over 96, not that of the screen:
// 192 / 96 = 2 makes each margin 3 * 2 = 6 pixels.
TEST(DessinHtml, EnImpressionLeRapportVientDeLaPoliceDuCanvas) {
  const struct {
    int ppi;
    TypeDrawOptions options;
    double rapport;
  } cas[] = {{192, {doCalcSize, doPrintMode}, 2.0}, {96, {doCalcSize, doPrintMode}, 1.0}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.ppi);
    TBitmap image(4, 4);
    image.GetCanvas()->GetFont()->SetPixelsPerInch(c.ppi);
    THtmlDocument doc;
    doc.SetHTMLString(u"x"_s);
    TypeDrawErrors erreurs;
    const TRect r = doc.Draw(*image.GetCanvas(), Rect(0, 0, 400, 200), c.options, erreurs);
    // Measured on a bitmap of its own at the row's resolution, since Largeur and HauteurTexte work
    // at that of the screen.
    TBitmap mesure(4, 4);
    TFont &f = *mesure.GetCanvas()->GetFont();
    f.SetPixelsPerInch(c.ppi);
    f.SetName(u"Arial"_s);
    f.SetSize(8);
    const int marge = static_cast<int>(3 * c.rapport);
    EXPECT_EQ(r.Width(), 2 * marge + mesure.GetCanvas()->TextWidth(u"x"_s));
    EXPECT_EQ(r.Height(), 2 * marge + mesure.GetCanvas()->TextExtent(u" "_s).cy +
                              static_cast<int>(3 * c.rapport));
    EXPECT_EQ(image.GetCanvas()->GetFont()->GetPixelsPerInch(), c.ppi);
  }
}

TEST(DessinHtml, EnPagesLaCoupeEstSignaleeEtProposee) {
  QString source;
  for (int i = 0; i < 10; ++i) source += u"ligne<br>"_s;
  TBitmap image(200, 400);
  THtmlDocument doc;
  doc.SetHTMLString(source);
  // The page is 60 high while the rectangle drawn into is 400, so it is the page and not the
  // rectangle that cuts the ten lines.
  doc.Pages = {Rect(0, 0, 200, 60)};
  TypeDrawErrors erreurs;
  doc.Draw(*image.GetCanvas(), Rect(0, 0, 200, 400), {doMultiPages}, erreurs);
  EXPECT_TRUE(erreurs.Contains(deNotFinished));
  ASSERT_EQ(doc.SuggestedCuts.size(), 1u);
  EXPECT_LE(doc.SuggestedCuts[0], 60);
  // The cut falls after the last line that fits whole: it is at most 60, and one more line would
  // pass 60. With a margin of 3 and lines of 17, that is 3 + 3 * 17 = 54.
  EXPECT_GT(doc.SuggestedCuts[0] + HauteurTexte() + Espacement(), 60);
  // The set still holds deNotFinished from the draw before, so this one must empty it; without
  // pages the ten lines fit and nothing is reported.
  doc.Draw(*image.GetCanvas(), Rect(0, 0, 200, 400), {}, erreurs);
  EXPECT_FALSE(erreurs.Contains(deNotFinished));
}

}  // namespace dessin_html_test
