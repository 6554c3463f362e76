// The pictogram layout: a plain text scaled to its ink, a glyph fitted to the box, the sign in
// half the box on its background, the sign colours, measuring as drawing, and the canvas given
// back on every path.
#include <gtest/gtest.h>

#include "drawing/PoliceGlyvon.h"
#include "drawing/QvDessinGlyvon.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "tests/drawing/CanvasEspion.h"

namespace {

using dessin::TCanvasEspion;

// These tests draw on a canvas that records text outputs in Sorties, with the font in use, and
// keeps the pixels, from which Encre, Zone and Pixel read back what was painted. Most tests first
// give the canvas a known state with PreparerCanvas; those concerned with restoration compare Etat
// before and after the call. The layout functions report the rectangle they used, which is then
// checked against the recorded fonts and the painted area.
class DessinGlyvon : public ::testing::Test {
 protected:
  // Loaded once for the whole suite: the expected widths and pixels depend on the pictogram font
  // being available.
  static void SetUpTestSuite() { ASSERT_TRUE(ChargerPoliceGlyvon()); }
};

// The drawing state that must come back unchanged. The defaulted comparison covers every field, so
// a field added here is checked wherever two states are compared.
struct TEtatCanvas {
  QString Police;
  int Hauteur;
  TFontStyles Style;
  TColor CouleurPolice;
  TColor CouleurCrayon;
  TColor CouleurPinceau;
  TBrushStyle StylePinceau;
  friend bool operator==(const TEtatCanvas &, const TEtatCanvas &) = default;
};

// The values are matched to the fields by position: a change of order in TEtatCanvas must be
// repeated here.
TEtatCanvas Etat(TCanvas &C) {
  return {C.GetFont()->GetName(),  C.GetFont()->GetHeight(), C.GetFont()->GetStyle(),
          C.GetFont()->GetColor(), C.GetPen()->GetColor(),   C.GetBrush()->GetColor(),
          C.GetBrush()->GetStyle()};
}

// The settings differ from what the drawing uses, Tahoma against Arial and italic against bold or
// regular, so a font left behind by the drawing shows up in the comparison.
void PreparerCanvas(TCanvas &C) {
  C.GetFont()->SetName(QStringLiteral("Tahoma"));
  C.GetFont()->SetHeight(-11);
  C.GetFont()->SetStyle(TFontStyles{fsItalic});
  C.GetFont()->SetColor(clBlack);
  C.GetPen()->SetColor(clLime);
  C.GetBrush()->SetColor(clYellow);
  C.GetBrush()->SetStyle(bsSolid);
}

// Shortens the long parameter list and fixes what most tests do not vary: no main background, a
// red sign at the top, an ellipse behind it. Mind the order of the alignments: this helper takes
// the horizontal one first, DessinerTexteOuGlyphe the vertical one.
void Dessiner(TCanvas &C, const TRect &ABoite, const QString &ATexte, TRect &ARect,
              bool AMesureSeule = false, TypeCodeChar ASigne = 0,
              const QString &ATexteSigne = QString(), TAlignment AHAlign = taCenter,
              TVerticalAlignment AVAlign = taVerticalCenter, TColor AFondSigne = clNone) {
  DessinerTexteOuGlyphe(C, ABoite, ATexte, ARect, AMesureSeule, clNone, AFondSigne, taAlignTop,
                        FondSigneEllipse, clRed, ATexteSigne, ASigne, AVAlign, AHAlign);
}

// The limit is strict, 0xE000 itself being excluded. One character above it is enough, even after
// ordinary letters, as "A" followed by 0xF00C shows.
TEST_F(DessinGlyvon, UnTexteEstGlyvonSeulementAuDessusDeE000) {
  const struct {
    QString Texte;
    bool Attendu;
  } cas[] = {{QString(QChar(0xE000)), false},
             {QString(QChar(0xE001)), true},
             {QStringLiteral("AB"), false},
             {QStringLiteral("A") + QChar(0xF00C), true},
             {QString(), false}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Texte.toStdString());
    EXPECT_EQ(EstTexteGlyvon(c.Texte), c.Attendu);
  }
}

// The rows show which rule wins. A full check mark is green even when red is asked, yet takes the
// font's colour for fcBaseColor, and a disabled state overrides both. A partial check stays grey
// when blue is asked. A lock without a colour is red, and the pressed state switches a sign to its
// light red. A sign past the last known one gives code 0 but still gets its colour.
TEST_F(DessinGlyvon, LaCombinaisonDonneLeGlypheLeFondEtLaCouleurDuSigne) {
  TCanvasEspion canvas(4, 4);
  // An unusual font colour, so that the fcBaseColor row can only match if the colour was read from
  // the canvas.
  canvas.GetFont()->SetColor(0x123456);
  const struct {
    const char *Nom;
    TypeGlyvonSuperposition Signe;
    TypeGlyvonColor Couleur;
    TypeGlyvonState Etat;
    TypeCodeChar Code;
    uint8_t Style;
    TColor Attendue;
  } cas[] = {
      {"coche verte malgre rouge", fsCheckAll, fcRed, efsNormal, C_icon_ok, 4, CouleurVerte(false)},
      {"coche couleur de base", fsCheckAll, fcBaseColor, efsNormal, C_icon_ok, 4, 0x123456},
      {"coche inactive", fsCheckAll, fcRed, efsDisabled, C_icon_ok, 4, CouleurPicto(false)},
      {"base inactive", fsDelete, fcBaseColor, efsDisabled, C_icon_remove, 2, CouleurPicto(false)},
      {"cadenas rouge", fsLock, fcNone, efsNormal, C_icon_lock, 2, CouleurRouge(false)},
      {"cadenas bleu", fsLock, fcBlue, efsNormal, C_icon_lock, 2, CouleurBleue(false)},
      {"enfonce clair", fsNePasDeranger, fcNone, efsDown, C_icon_ne_pas_deranger, 2,
       CouleurRouge(true)},
      {"partiel gris", fsCheckPartial, fcBlue, efsNormal, C_icon_ok, 4, CouleurGrisee(false)},
      {"sans couleur", fsQuestion, fcNone, efsNormal, C_icon_question, 0, CouleurPicto(true)},
      {"sans couleur enfonce", fsAsterisk, fcNone, efsDown, C_icon_asterisk, 2,
       CouleurFondFenetre()},
      {"orange", fsSablier, fcOrange, efsNormal, C_icon_kalda_permanence, 4, CouleurOrange(false)},
      {"aucun", fsNone, fcNone, efsNormal, 0, 4, CouleurPicto(true)},
      {"hors table", static_cast<TypeGlyvonSuperposition>(fsPartage + 1), fcGreen, efsNormal, 0, 4,
       CouleurVerte(false)},
      {"dernier", fsPartage, fcLightBlue, efsNormal, C_icon_fiche_cours_partage, 2,
       CouleurBleuClair(false)},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Nom);
    // The outputs start from values the table does not expect, such as 9 where the styles are 0, 2
    // or 4, so one that is never written makes the test fail.
    TypeCodeChar code = 1;
    TColor couleur = clNone;
    uint8_t style = 9;
    CombinerGlyphe(canvas, c.Signe, c.Couleur, code, couleur, style, c.Etat);
    EXPECT_EQ(code, c.Code);
    EXPECT_EQ(style, c.Style);
    EXPECT_EQ(couleur, c.Attendue);
  }
}

// The colour may be requested or belong to the sign: fsAsterisk needs one to be asked for, whereas
// fsDelete and fsLock count even with fcNone.
TEST_F(DessinGlyvon, UnCaractereEstSuperposeQuandSonSigneADeLaCouleur) {
  const struct {
    TypeGlyvonSuperposition Signe;
    TypeGlyvonColor Couleur;
    bool Attendu;
  } cas[] = {{fsAsterisk, fcNone, false},
             {fsAsterisk, fcBlue, true},
             {fsDelete, fcNone, true},
             {fsLock, fcNone, true},
             {fsNone, fcNone, false}};
  for (const auto &c : cas) {
    SCOPED_TRACE(int{c.Signe});
    TypeInfoChar info;
    info.CreateFull(C_icon_user, c.Signe, taAlignTop, c.Couleur, efsNormal);
    EXPECT_EQ(EstCaractereSuperpose(info), c.Attendu);
  }
}

TEST_F(DessinGlyvon, UnTexteVideRendLaBoiteSansRienDessiner) {
  TCanvasEspion canvas(40, 40);
  PreparerCanvas(canvas);
  TRect r;
  // A sign is supplied on purpose: without a main text it must not be drawn either.
  Dessiner(canvas, Rect(3, 4, 30, 31), QString(), r, false, C_icon_lock);
  EXPECT_EQ(r, Rect(3, 4, 30, 31));
  EXPECT_TRUE(canvas.Sorties.empty());
  EXPECT_EQ(canvas.Encre(), TRect());
}

// Both boxes are much wider than "AB" needs, so the height is what limits the size. The second one
// starts at (10, 5), which checks that the ink follows the box and not the canvas origin.
TEST_F(DessinGlyvon, UnTexteSimpleEstEnArialGrasEtSonEncreRemplitLaHauteur) {
  const struct {
    TRect Boite;
    QString Texte;
  } cas[] = {{Rect(0, 0, 120, 40), QStringLiteral("AB")},
             {Rect(10, 5, 200, 65), QStringLiteral("AB")}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Texte.toStdString());
    TCanvasEspion canvas(220, 80);
    PreparerCanvas(canvas);
    // A clear brush, so that the ink is that of the letters without a filled text background.
    canvas.GetBrush()->SetStyle(bsClear);
    TRect r;
    Dessiner(canvas, c.Boite, c.Texte, r, false, 0, QString(), taLeftJustify, taAlignTop);
    ASSERT_EQ(canvas.Sorties.size(), 1u);
    EXPECT_EQ(canvas.Sorties[0].Police, QStringLiteral("Arial"));
    EXPECT_EQ(canvas.Sorties[0].Style, TFontStyles{fsBold});
    const TRect encre = canvas.Encre();
    // One pixel of tolerance for the rasterised letters; the returned rectangle, in contrast, must
    // start exactly at the top of the box.
    EXPECT_NEAR(encre.Height(), c.Boite.Height(), 1);
    EXPECT_NEAR(encre.Top, c.Boite.Top, 1);
    EXPECT_NEAR(encre.Left, c.Boite.Left, 1);
    EXPECT_EQ(r.Top, c.Boite.Top);
  }
}

// The opposite limit: three wide letters in a square box reach the 60 pixels of width first, so
// their height stays under 40 although 60 are available.
TEST_F(DessinGlyvon, UnTexteLargeRemplitLaLargeur) {
  TCanvasEspion canvas(100, 100);
  PreparerCanvas(canvas);
  canvas.GetBrush()->SetStyle(bsClear);
  TRect r;
  Dessiner(canvas, Rect(0, 0, 60, 60), QStringLiteral("WWW"), r, false, 0, QString(), taLeftJustify,
           taAlignTop);
  const TRect encre = canvas.Encre();
  EXPECT_NEAR(encre.Width(), 60, 2);
  EXPECT_LT(encre.Height(), 40);
}

TEST_F(DessinGlyvon, UnGlypheEstAjusteALaLargeurEnGlyvonRegulier) {
  TCanvasEspion canvas(100, 120);
  PreparerCanvas(canvas);
  const QString glyphe{QChar(C_icon_user)};
  TRect r;
  // The box is narrow and tall, 30 by 100, so the width decides the glyph's size.
  Dessiner(canvas, Rect(0, 0, 30, 100), glyphe, r, false, 0, QString(), taLeftJustify, taAlignTop);
  ASSERT_EQ(canvas.Sorties.size(), 1u);
  const dessin::TSortieTexte &s = canvas.Sorties[0];
  EXPECT_EQ(s.Police, QString::fromUtf16(NomPoliceGlyvon));
  // The empty style also proves that the italic set by PreparerCanvas does not reach the glyph.
  EXPECT_EQ(s.Style, TFontStyles{});
  // The glyph's advance fits the width; one pixel more of height would not.
  TCanvasEspion mesure(4, 4);
  // A second canvas takes the recorded font and measures the glyph again, independently of the
  // rectangle returned by the drawing.
  mesure.GetFont()->SetName(s.Police);
  mesure.GetFont()->SetHeight(s.Hauteur);
  EXPECT_LE(mesure.TextWidth(glyphe), 30);
  EXPECT_EQ(r.Width(), mesure.TextWidth(glyphe));
  EXPECT_LE(canvas.Encre().Right, 30);
  // A lower bound: without it a tiny glyph would satisfy all the width checks.
  EXPECT_GT(s.Hauteur, 20);
}

TEST_F(DessinGlyvon, LeSigneTientDansLaMoitieDeLaBoiteSurSonFond) {
  const struct { TVerticalAlignment VAlignSigne; } cas[] = {{taAlignTop}, {taAlignBottom}};
  for (const auto &c : cas) {
    SCOPED_TRACE(int{c.VAlignSigne});
    TCanvasEspion canvas(100, 100);
    PreparerCanvas(canvas);
    TRect r;
    // Called directly because the helper fixes the ellipse and the sign's vertical position, both
    // of which differ here.
    DessinerTexteOuGlyphe(canvas, Rect(10, 10, 51, 51), QString(QChar(C_icon_user)), r, false,
                          clNone, clAqua, c.VAlignSigne, FondSigneRectangle, clRed, QString(),
                          C_icon_remove, taAlignTop, taLeftJustify);
    // Sorties holds a single entry although a glyph and its sign are painted, so the sign is
    // checked through its pixels further down.
    ASSERT_EQ(canvas.Sorties.size(), 1u);
    // The sign's background: a rectangle a pixel larger than the sign, whose font height is at
    // most half the box (41 div 2 = 20), at the right of the main rectangle.
    const TRect fond = canvas.Zone(clAqua);
    // Must stop the test: an empty zone would satisfy the upper bounds that follow without
    // anything having been painted.
    ASSERT_FALSE(fond.IsEmpty());
    EXPECT_LE(fond.Height(), 20 + 2);
    EXPECT_LE(fond.Width(), 20 + 2);
    // The background sticks out of the returned rectangle by one pixel on the right, and by one at
    // the top or bottom depending on the sign's alignment. Callers that repaint only the rectangle
    // need to know this.
    EXPECT_EQ(fond.Right, r.Right + 1);
    if (c.VAlignSigne == taAlignTop) {
      EXPECT_EQ(fond.Top, r.Top - 1);
    } else {
      EXPECT_EQ(fond.Bottom, r.Bottom + 1);
    }
    // The sign itself in its colour, on its background.
    const TRect rouge = canvas.Zone(clRed);
    ASSERT_FALSE(rouge.IsEmpty());
    EXPECT_GE(rouge.Left, fond.Left);
    EXPECT_LE(rouge.Right, fond.Right);
  }
}

// The box is 60 pixels high, so the sign's text gets 30, plus one pixel of background on each
// side.
TEST_F(DessinGlyvon, UnTexteDeSigneEstPrepareCommeTexteDansLaMoitieDeLaBoite) {
  TCanvasEspion canvas(100, 100);
  PreparerCanvas(canvas);
  TRect r;
  // Ellipse asked, rectangle forced by the sign's text.
  Dessiner(canvas, Rect(5, 5, 65, 65), QString(QChar(C_icon_user)), r, false, 0,
           QStringLiteral("3"), taLeftJustify, taAlignTop, clAqua);
  const TRect fond = canvas.Zone(clAqua);
  ASSERT_FALSE(fond.IsEmpty());
  EXPECT_EQ(fond.Top, r.Top - 1);
  EXPECT_LE(fond.Height(), 30 + 2);
  // A rectangle: its corners are the background's colour.
  EXPECT_EQ(canvas.Pixel(fond.Left, fond.Top), clAqua);
  // With the requested ellipse the two opposite corners of the zone would not carry its colour.
  EXPECT_EQ(canvas.Pixel(fond.Right - 1, fond.Bottom - 1), clAqua);
}

// Callers may reserve space with a measuring call and draw later, so both modes must agree for
// each mix of text, sign and alignment. The rows include a sign given as a glyph, one given as
// text, and a main text of two glyphs.
TEST_F(DessinGlyvon, LaMesureEtLeDessinDonnentLeMemeRectangle) {
  const QString glyphe{QChar(C_icon_user)};
  const struct {
    QString Texte;
    TypeCodeChar Signe;
    QString TexteSigne;
    TAlignment HAlign;
    TVerticalAlignment VAlign;
  } cas[] = {{glyphe, 0, QString(), taCenter, taVerticalCenter},
             {glyphe, C_icon_lock, QString(), taRightJustify, taAlignBottom},
             {QStringLiteral("AB"), 0, QString(), taLeftJustify, taAlignTop},
             {QStringLiteral("AB"), 0, QStringLiteral("1"), taCenter, taAlignBottom},
             {glyphe + glyphe, C_icon_ok, QString(), taCenter, taVerticalCenter}};
  for (const auto &c : cas) {
    SCOPED_TRACE(testing::Message()
                 << c.Texte.size() << " " << int{c.Signe} << " " << int{c.HAlign});
    TCanvasEspion canvas(120, 120);
    PreparerCanvas(canvas);
    const TEtatCanvas avant = Etat(canvas);
    TRect mesure;
    Dessiner(canvas, Rect(5, 5, 105, 65), c.Texte, mesure, true, c.Signe, c.TexteSigne, c.HAlign,
             c.VAlign);
    EXPECT_EQ(Etat(canvas), avant);
    // Checked before the real drawing, which uses the same canvas and would leave outputs and ink
    // on it.
    EXPECT_TRUE(canvas.Sorties.empty());
    EXPECT_EQ(canvas.Encre(), TRect());
    TRect dessin;
    Dessiner(canvas, Rect(5, 5, 105, 65), c.Texte, dessin, false, c.Signe, c.TexteSigne, c.HAlign,
             c.VAlign);
    EXPECT_EQ(dessin, mesure);
    EXPECT_EQ(Etat(canvas), avant);
  }
}

// Both entry points are tried, since the descriptor version also sets the font's colour from the
// descriptor and has to undo that as well.
TEST_F(DessinGlyvon, LeCanvasRevientAussiQuandUneExceptionPasse) {
  TCanvasEspion canvas(60, 60);
  PreparerCanvas(canvas);
  const TEtatCanvas avant = Etat(canvas);
  // Makes the text output throw after the drawing has already changed the font, which is when the
  // restoration matters.
  canvas.EchouerAuTextOut = true;
  TRect r;
  EXPECT_THROW(Dessiner(canvas, Rect(0, 0, 40, 40), QStringLiteral("AB"), r), Exception);
  EXPECT_EQ(Etat(canvas), avant);
  TypeInfoChar info;
  info.CreateBasic(C_icon_user, clRed, efsNormal, rNormal);
  EXPECT_THROW(DessinerCaractereGlyvon(canvas, Rect(0, 0, 40, 40), info, r, clNone,
                                       taVerticalCenter, taCenter),
               Exception);
  EXPECT_EQ(Etat(canvas), avant);
}

TEST_F(DessinGlyvon, UnDescripteurPrendSaCouleurEtLaRendAuCanvas) {
  TCanvasEspion canvas(60, 60);
  PreparerCanvas(canvas);
  TypeInfoChar info;
  info.CreateBasic(C_icon_user, clRed, efsNormal, rNormal);
  TRect r;
  DessinerCaractereGlyvon(canvas, Rect(0, 0, 40, 40), info, r, clNone, taVerticalCenter, taCenter);
  ASSERT_EQ(canvas.Sorties.size(), 1u);
  // The recorded output has the descriptor's red while the canvas is back to black afterwards: the
  // colour applies only during the drawing.
  EXPECT_EQ(canvas.Sorties[0].Couleur, clRed);
  EXPECT_EQ(canvas.GetFont()->GetColor(), clBlack);
  TRect mesure;
  // Measuring gives the same width as drawing, but its rectangle starts at the box's corner
  // whereas the drawing was centred.
  MesurerCaractereGlyvonDansRect(canvas, Rect(0, 0, 40, 40), info, mesure);
  EXPECT_EQ(mesure.Width(), r.Width());
  EXPECT_EQ(mesure.TopLeft(), Point(0, 0));
  // A descriptor without a glyph draws nothing.
  TypeInfoChar vide;
  vide.Empty();
  // The earlier drawing left an entry that would hide the result of the empty descriptor.
  canvas.Sorties.clear();
  DessinerCaractereGlyvon(canvas, Rect(0, 0, 40, 40), vide, r, clNone, taVerticalCenter, taCenter);
  EXPECT_TRUE(canvas.Sorties.empty());
}

TEST_F(DessinGlyvon, LaMesureDUnGlypheRendLaPolice) {
  TCanvasEspion canvas(4, 4);
  PreparerCanvas(canvas);
  const TEtatCanvas avant = Etat(canvas);
  // The size works both ways: it carries the available space in and the measured glyph out, here a
  // width between 1 and 20.
  TSize taille{20, 40};
  EXPECT_TRUE(MesurerCaractereGlyvon(canvas, taille, QString(QChar(C_icon_user))));
  EXPECT_LE(taille.cx, 20);
  EXPECT_GT(taille.cx, 0);
  EXPECT_EQ(Etat(canvas), avant);
  // Four wide letters cannot fit in 2 pixels. The failure is reported by the result, and the font
  // must be restored on this path too.
  TSize etroit{2, 40};
  EXPECT_FALSE(MesurerCaractereGlyvon(canvas, etroit, QStringLiteral("WWWW")));
  EXPECT_EQ(Etat(canvas), avant);
}

TEST_F(DessinGlyvon, LeBitmapDUnCaractereEstTransparentSurSaCleEtPorteLeGlyphe) {
  TypeInfoChar info;
  info.CreateBasic(C_icon_user, clBlue, efsNormal, rNormal);
  const std::unique_ptr<TBitmap> b = BitmapCaractereGlyvon(info, TSize{24, 20}, clFuchsia);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->GetWidth(), 24);
  EXPECT_EQ(b->GetHeight(), 20);
  EXPECT_TRUE(b->GetTransparent());
  EXPECT_EQ(b->GetTransparentColor(), clFuchsia);
  const QImage &image = b->Image();
  // The mask removes QImage's alpha byte. A corner untouched by the glyph must hold the
  // transparency key, whose value reads the same in both channel orders.
  EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFFu, 0xFF00FFu);
  // QImage keeps red in the high byte, unlike TColor, so clBlue appears as 0x0000FF. Only pure
  // blue is counted, blended edge pixels are not, hence a modest minimum.
  int bleus = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 24; ++x) bleus += (image.pixel(x, y) & 0xFFFFFFu) == 0x0000FFu ? 1 : 0;
  EXPECT_GT(bleus, 10);
}

// Three routes lead to the same visible glyph. Without a sign, or with SigneSurForme false, the
// badge writes the glyph itself. With an accepted sign the badge writes an empty text and the
// glyph comes in a later output.
TEST_F(DessinGlyvon, UnDescripteurDansUnBadgeYEstDessineAvecLesCouleursDuBadge) {
  const struct {
    const char *Nom;
    TypeGlyvonSuperposition Signe;
    bool SigneSurForme;
    QString TexteDuBadge;  // what the badge itself writes
  } cas[] = {{"sans signe", fsNone, true, QString(QChar(C_icon_user))},
             {"avec signe", fsDelete, true, QString()},
             {"signe refuse", fsDelete, false, QString(QChar(C_icon_user))}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Nom);
    TCanvasEspion canvas(80, 80);
    PreparerCanvas(canvas);
    const TEtatCanvas avant = Etat(canvas);
    TypeInfoChar info;
    info.CreateFull(C_icon_user, c.Signe, taAlignTop, fcNone, efsNormal);
    TShapeInfos forme;
    forme.FShape = csCircle;
    forme.FSurface = sRemplie;
    forme.FPerimetre = pSans;
    // The first colour is expected on the glyph and the second as the fill, which is also reported
    // in CouleurPinceau.
    forme.FColors = TCtrlColors::CreateMulti(clBlue, clAqua, clGreen);
    TypeZonesForme zones;
    DessinerCaractereGlyvonForme(canvas, Rect(10, 10, 50, 50), info, zones, forme, true,
                                 c.SigneSurForme);
    EXPECT_EQ(Etat(canvas), avant);
    EXPECT_EQ(zones.CouleurPinceau, clAqua);
    // Needed before reading the first and last entries, which do not exist in an empty list.
    ASSERT_FALSE(canvas.Sorties.empty());
    EXPECT_EQ(canvas.Sorties[0].Texte, c.TexteDuBadge);
    EXPECT_EQ(canvas.Sorties[0].Police, QString::fromUtf16(NomPoliceGlyvon));
    // The last output is the glyph in all three cases; when the badge wrote it, this may be the
    // same entry as the first.
    const dessin::TSortieTexte &glyphe = canvas.Sorties.back();
    EXPECT_EQ(glyphe.Texte, QString(QChar(C_icon_user)));
    EXPECT_EQ(glyphe.Couleur, clBlue);
    // The glyph lies in the circle, on its fill.
    const TRect bleu = canvas.Zone(clBlue);
    ASSERT_FALSE(bleu.IsEmpty());
    EXPECT_GE(bleu.Left, 10);
    EXPECT_LE(bleu.Right, 50);
    // The circle has its centre at (30, 30) and a radius of 20. This point is 17 pixels above the
    // centre, inside the edge and clear of the glyph, so it must show the fill.
    EXPECT_EQ(canvas.Pixel(30, 13), clAqua);
  }
}

}  // namespace
