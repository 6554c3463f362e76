// The canvas beyond shapes: text output with its background, clipping saved and restored,
// drawing with opacity, copies, the screen's context, a font registered from memory.
#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>

#include "platform/vcl/graphique/DessinTexte.h"
#include "tests/platform/vclgraphique/Pixels.h"

namespace {

TEST(Canvas, TextOutRemplitLaCelluleAvecUnPinceauPleinEtAvanceLaPosition) {
  auto b = pixels::Bitmap32(100, 30);
  TCanvas &c = *b->GetCanvas();
  c.GetFont()->SetName(QStringLiteral("Arial"));
  c.GetFont()->SetHeight(-11);
  c.GetFont()->SetColor(clBlack);
  c.GetBrush()->SetColor(clRed);
  c.TextOut(5, 4, QStringLiteral("Abc"));
  const TSize taille = c.TextExtent(QStringLiteral("Abc"));
  // The red background counts as ink, so the ink's bounds are the whole text cell, not just the
  // glyphs.
  EXPECT_EQ(pixels::Encre(*b), Bounds(5, 4, taille.cx, taille.cy));
  // The pen moves right by the text's width and stays at the top of the cell: y is still 4.
  EXPECT_EQ(c.GetPenPos(), Point(5 + taille.cx, 4));

  // A clear brush leaves the background: only glyph pixels, inside the cell.
  auto t = pixels::Bitmap32(100, 30);
  TCanvas &ct = *t->GetCanvas();
  ct.GetFont()->SetName(QStringLiteral("Arial"));
  ct.GetFont()->SetHeight(-11);
  // Same font name and height as on the first canvas, so taille, measured there, also bounds this
  // text.
  ct.GetBrush()->SetStyle(bsClear);
  ct.TextOut(5, 4, QStringLiteral("Abc"));
  const TRect encre = pixels::Encre(*t);
  EXPECT_FALSE(encre.IsEmpty());
  EXPECT_GT(encre.Top, 4);
  EXPECT_LE(encre.Bottom, 4 + taille.cy);
  // Row 4 is the first of the cell. It holds no ink, where a filled background would have marked
  // it.
  EXPECT_EQ(pixels::Lignes(*t)[4], std::string(100, '.'));
}

// Over a clear brush a text seen for the first time is not measured when drawn: the pen's place
// past it is still the width of the text in the font it was drawn in, whatever changed since.
TEST(Canvas, LaPositionApresUnTexteNeufSuitLaPoliceDuDessin) {
  // The reference width comes from another canvas: measuring the text on the drawing canvas would
  // make it known there and miss the case under test.
  auto mesure = pixels::Bitmap32(10, 10);
  TCanvas &m = *mesure->GetCanvas();
  m.GetFont()->SetName(QStringLiteral("Arial"));
  m.GetFont()->SetHeight(-11);
  const int largeur = m.TextExtent(QStringLiteral("Texte neuf 123")).cx;

  auto b = pixels::Bitmap32(200, 30);
  TCanvas &c = *b->GetCanvas();
  c.GetFont()->SetName(QStringLiteral("Arial"));
  c.GetFont()->SetHeight(-11);
  c.GetBrush()->SetStyle(bsClear);
  c.TextOut(5, 4, QStringLiteral("Texte neuf 123"));
  // The font changes between the drawing and the question. The answer must use the width at height
  // -11, not at -30.
  c.GetFont()->SetHeight(-30);
  EXPECT_EQ(c.GetPenPos(), Point(5 + largeur, 4));

  // A line drawn from there starts past the text.
  c.TextOut(5, 4, QStringLiteral("Encore"));
  const int suivant = 5 + c.TextExtent(QStringLiteral("Encore")).cx;
  c.GetPen()->SetColor(clRed);
  // The line is vertical, from (suivant, 4) to (suivant, 20). A red pixel at its top end shows
  // that it started where the text stopped.
  c.LineTo(suivant, 20);
  EXPECT_EQ(b->GetCanvas()->GetPixel(suivant, 4), clRed);
  // Moved by hand, the pen forgets the text.
  c.TextOut(5, 4, QStringLiteral("Et un troisième"));
  c.MoveTo(1, 2);
  EXPECT_EQ(c.GetPenPos(), Point(1, 2));
}

TEST(Canvas, LeDecoupageEstSauveEtRestaure) {
  auto b = pixels::Bitmap32(20, 10);
  TCanvas &c = *b->GetCanvas();
  HDC dc = c.GetHandle();
  EXPECT_EQ(c.GetClipRect(), Rect(0, 0, 20, 10));
  // The level returned is kept so that a single RestoreDC can later go back past the second save
  // too.
  const int niveau = SaveDC(dc);
  EXPECT_EQ(IntersectClipRect(dc, 2, 2, 6, 5), SIMPLEREGION);
  EXPECT_EQ(c.GetClipRect(), Rect(2, 2, 6, 5));
  c.GetBrush()->SetColor(clRed);
  c.FillRect(Rect(0, 0, 20, 10));
  // The fill asked for the whole bitmap, but only the clipped part is inked.
  EXPECT_EQ(pixels::Encre(*b), Rect(2, 2, 6, 5));
  dc = c.GetHandle();
  SaveDC(dc);
  // Clips only ever narrow: (4, 0, 20, 10) met with the current (2, 2, 6, 5) leaves (4, 2, 6, 5).
  IntersectClipRect(dc, 4, 0, 20, 10);
  EXPECT_EQ(c.GetClipRect(), Rect(4, 2, 6, 5));
  // Restoring to niveau drops both saves at once, hence the full rectangle here and the failure of
  // the relative restore that follows.
  ASSERT_TRUE(RestoreDC(dc, niveau));
  EXPECT_EQ(c.GetClipRect(), Rect(0, 0, 20, 10));
  EXPECT_FALSE(RestoreDC(dc, -1)) << "plus rien a restaurer";
}

TEST(Canvas, DrawAvecOpaciteEtCopyRect) {
  auto source = pixels::Bitmap32(4, 4);
  source->GetCanvas()->GetBrush()->SetColor(clBlack);
  source->GetCanvas()->FillRect(Rect(0, 0, 4, 4));
  auto fond = pixels::Bitmap32(10, 10);
  fond->GetCanvas()->Draw(1, 1, source.get(), 128);
  // Black at opacity 128 over white leaves 255 - 128 = 127; the tolerance of 1 allows for
  // rounding.
  EXPECT_NEAR(qRed(fond->Image().pixel(2, 2)), 127, 1);
  // The bounds are read before the stretched copy adds its own ink to the same bitmap.
  EXPECT_EQ(pixels::Encre(*fond), Rect(1, 1, 5, 5));
  fond->GetCanvas()->StretchDraw(Rect(0, 6, 10, 8), source.get());
  EXPECT_EQ(pixels::Lignes(*fond)[7], std::string(10, '#'));
  // A copy within one bitmap reads the pixels from before it.
  auto b = pixels::Bitmap32(6, 1);
  b->GetCanvas()->SetPixel(0, 0, clRed);
  // Source and destination overlap, shifted by one pixel. Read from the old pixels, the red moves
  // once and gives "RR...."; read while being written, it would spread along the row.
  b->GetCanvas()->CopyRect(Rect(1, 0, 6, 1), b->GetCanvas(), Rect(0, 0, 5, 1));
  EXPECT_EQ(pixels::Lignes(*b)[0], "RR....");
}

TEST(Canvas, LeContexteDeLEcranMesureALaResolutionDeLEcran) {
  // The screen's context is borrowed: each GetDC needs its ReleaseDC at the end.
  HDC ecran = GetDC(nullptr);
  ASSERT_NE(ecran, nullptr);
  EXPECT_EQ(GetDeviceCaps(ecran, LOGPIXELSY), 96);
  TCanvas c;
  c.SetHandle(ecran);
  c.GetFont()->SetName(QStringLiteral("Arial"));
  c.GetFont()->SetSize(8);
  c.GetBrush()->SetStyle(bsClear);
  // 8 points at 96 DPI make 8 x 96 / 72, about 10.7 pixels of character height; the cell is
  // expected to be 12 pixels high.
  EXPECT_EQ(c.TextHeight(QStringLiteral("0")), 12);
  TRect r = Bounds(0, 0, 200, 0);
  // The length -1 means the whole string. The rectangle starts with no height, and the value
  // returned is the height of the text.
  EXPECT_EQ(DrawText(ecran, QStringLiteral("abc"), -1, &r, DT_CALCRECT | DT_SINGLELINE), 12);
  EXPECT_EQ(r.Width(), c.TextWidth(QStringLiteral("abc")));
  // The canvas lets go of the context before it is released, so it does not outlive it with a dead
  // handle.
  c.SetHandle(nullptr);
  EXPECT_EQ(ReleaseDC(nullptr, ecran), 1);
}

TEST(Polices, UnePoliceEnregistreeDepuisLaMemoireSeDessine) {
  // The test depends on this font file being installed on the machine; the ASSERT that follows
  // stops it at once when the file can't be opened.
  QFile f(QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Regular.ttf"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray octets = f.readAll();
  // 99 is neither expected answer, so reading 1 afterwards proves that the call wrote the count.
  uint32_t nombre = 99;
  HANDLE h = AddFontMemResourceEx(octets.constData(), static_cast<uint32_t>(octets.size()), nullptr,
                                  &nombre);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(nombre, 1u);
  auto b = pixels::Bitmap32(60, 20);
  TCanvas &c = *b->GetCanvas();
  c.GetFont()->SetName(QStringLiteral("Liberation Sans Narrow"));
  c.GetFont()->SetHeight(-14);
  c.GetBrush()->SetStyle(bsClear);
  c.TextOut(0, 0, QStringLiteral("Ww"));
  EXPECT_FALSE(pixels::Encre(*b).IsEmpty());
  EXPECT_LT(c.TextWidth(QStringLiteral("Ww")), 60);
  EXPECT_TRUE(RemoveFontMemResourceEx(h));

  const char pasUnePolice[] = "pas une police";
  // Bytes that are not a font give a null handle and also reset the count, which still held 1 from
  // the first call.
  EXPECT_EQ(AddFontMemResourceEx(pasUnePolice, sizeof pasUnePolice, nullptr, &nombre), nullptr);
  EXPECT_EQ(nombre, 0u);
}

TEST(Canvas, LesLargeursSeGardentParPoliceQuandOnAlterneLesPolices) {
  // Most entries differ from the first by a single trait. The first and fifth differ only in
  // colour, and the last four only step through the heights.
  const struct {
    const char *nom;
    int hauteur;
    TFontStyles styles;
    TColor couleur;
  } polices[] = {
      {"Arial", -12, {}, clBlack},       {"Arial", -12, {fsBold}, clBlack},
      {"Arial", -12, {fsItalic}, clRed}, {"Arial", -20, {}, clBlack},
      {"Arial", -12, {}, clBlue},        {"Courier New", -12, {fsUnderline}, clBlack},
      {"Arial", -13, {}, clBlack},       {"Arial", -14, {}, clBlack},
      {"Arial", -15, {}, clBlack},       {"Arial", -16, {}, clBlack},
  };
  const QString texte = QStringLiteral("Largeur Www");
  const auto appliquer = [](TCanvas &c, const auto &p) {
    c.GetFont()->SetName(QString::fromLatin1(p.nom));
    c.GetFont()->SetHeight(p.hauteur);
    c.GetFont()->SetStyle(p.styles);
    c.GetFont()->SetColor(p.couleur);
  };
  std::vector<int> attendues;
  for (const auto &p : polices) {
    // A new canvas for each font has nothing kept from another one, so its width is the reference.
    TCanvas seul;
    appliquer(seul, p);
    attendues.push_back(seul.TextWidth(texte));
  }
  // Bold and a larger height must really change the width, otherwise a canvas mixing up its fonts
  // would still pass.
  EXPECT_NE(attendues[0], attendues[1]);
  EXPECT_NE(attendues[0], attendues[3]);
  // One canvas going through the fonts twice, more of them than it keeps, answers each time
  // what a canvas of that font alone answers.
  TCanvas c;
  for (int tour = 0; tour < 2; ++tour) {
    for (size_t i = 0; i < std::size(polices); ++i) {
      SCOPED_TRACE(i);
      appliquer(c, polices[i]);
      EXPECT_EQ(c.TextWidth(texte), attendues[i]);
      // Three more texts per font, with distinct numbers (30, 31 and 32 for i = 3), so that each
      // font has several widths to keep. Their results are not needed.
      for (int k = 0; k < 3; ++k) c.TextWidth(texte + QString::number(k + 10 * int(i)));
    }
  }
}

TEST(Canvas, LeVerrouEstReentrantEtCompte) {
  TCanvas c;
  c.Lock();
  // TryLock succeeds on the thread that already holds the lock and counts as one more, so two
  // Unlock calls are needed to come back to 0.
  EXPECT_TRUE(c.TryLock());
  EXPECT_EQ(c.GetLockCount(), 2);
  c.Unlock();
  c.Unlock();
  EXPECT_EQ(c.GetLockCount(), 0);
  // Locking alone does not make the canvas acquire a context.
  EXPECT_FALSE(c.HandleAllocated());
}

}  // namespace
