// A derived canvas taking over the canvas's operations: code that holds a plain TCanvas reaches
// the derived text and picture operations, and a canvas that never acquires its context draws
// nothing with lines, shapes and fills, where the same canvas acquiring it does.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>
#include <memory>
#include <vector>

#include "platform/vcl/graphique/DessinTexte.h"
#include "tests/platform/vclgraphique/Pixels.h"

namespace {

// A canvas over its own white image whose context is made on demand, as a bitmap's is; with
// ASourd it takes over RequiredState and so never gets one.
class TCanvasSurImage : public TCanvas {
 public:
  // The image starts all white, so any pixel of another colour later proves that something was
  // drawn.
  explicit TCanvasSurImage(bool ASourd) : FSourd(ASourd), FImage(40, 30, QImage::Format_RGB32) {
    FImage.fill(Qt::white);
  }
  // Taken down from the outside in: the canvas lets go of the handle, the context that points to
  // the painter is destroyed, then the painter is ended while its image still exists.
  ~TCanvasSurImage() override {
    SetHandle(nullptr);
    FContexte.reset();
    if (FPeintre.isActive()) FPeintre.end();
  }
  // Ends the painter before reading the pixels. The context and the handle stay in place over the
  // ended painter, so this belongs after the last drawing; HandleAllocated() can still be asked
  // afterwards.
  bool Blanche() {
    if (FPeintre.isActive()) FPeintre.end();
    for (int y = 0; y < FImage.height(); ++y)
      for (int x = 0; x < FImage.width(); ++x)
        if (FImage.pixel(x, y) != QColor(Qt::white).rgb()) return false;
    return true;
  }
  // Counts the calls to CreateHandle, to show that a context is made once or not at all.
  int ContextesCrees = 0;

 protected:
  // The painter must be active on the image before the context is built on it. FContexte keeps
  // ownership; the canvas only receives the raw pointer.
  void CreateHandle() override {
    ++ContextesCrees;
    FPeintre.begin(&FImage);
    FContexte = std::make_unique<TContexteGdi>(&FPeintre, 96, &FImage);
    SetHandle(FContexte.get());
  }
  void RequiredState(TCanvasState AEtat) override {
    // Skipping the base call is all that makes the canvas deaf: the request for a context stops
    // here and CreateHandle is not reached.
    if (!FSourd) TCanvas::RequiredState(AEtat);
  }

 private:
  bool FSourd;
  QImage FImage;
  QPainter FPeintre;
  std::unique_ptr<TContexteGdi> FContexte;
};

TEST(CanvasDerive, UnCanvasQuiNAcquiertJamaisDeContexteNeDessineRien) {
  // Captured by reference by the Polyline and Polygon entries, so it must live as long as the
  // table.
  const TPoint triangle[] = {{2, 2}, {20, 5}, {8, 20}};
  const std::vector<std::pair<const char *, std::function<void(TCanvas &)>>> operations = {
      {"LineTo",
       [](TCanvas &c) {
         c.MoveTo(1, 1);
         c.LineTo(30, 20);
       }},
      {"Polyline", [&](TCanvas &c) { c.Polyline(triangle); }},
      {"Rectangle", [](TCanvas &c) { c.Rectangle(2, 2, 30, 20); }},
      {"Ellipse", [](TCanvas &c) { c.Ellipse(2, 2, 30, 20); }},
      {"RoundRect", [](TCanvas &c) { c.RoundRect(2, 2, 30, 20, 6, 6); }},
      {"Polygon", [&](TCanvas &c) { c.Polygon(triangle); }},
      {"FillRect", [](TCanvas &c) { c.FillRect(Rect(2, 2, 30, 20)); }},
      {"FrameRect", [](TCanvas &c) { c.FrameRect(Rect(2, 2, 30, 20)); }},
      {"SetPixel", [](TCanvas &c) { c.SetPixel(3, 3, clRed); }},
      {"TextOut", [](TCanvas &c) { c.TextOut(2, 2, QStringLiteral("Abc")); }},
      {"DrawText",
       [](TCanvas &c) {
         TRect r = Rect(0, 0, 40, 30);
         DrawText(c, QStringLiteral("Abc"), r, DT_LEFT);
       }},
  };
  for (const auto &[nom, dessiner] : operations) {
    // The run with a context is the control: without it, an operation that drew nothing anywhere
    // would pass the deaf case.
    for (const bool sourd : {false, true}) {
      TCanvasSurImage canvas(sourd);
      // Red brush and blue pen both stand out from the white image, so a fill or an outline alone
      // is enough to be noticed.
      canvas.GetBrush()->SetColor(clRed);
      canvas.GetPen()->SetColor(clBlue);
      canvas.GetFont()->SetName(QStringLiteral("Arial"));
      dessiner(canvas);
      // Blank exactly when deaf: one comparison covers both runs, true for sourd and false
      // otherwise.
      EXPECT_EQ(canvas.Blanche(), sourd) << nom << (sourd ? " sans contexte" : " avec contexte");
      // One context even where the operation makes several calls, as MoveTo then LineTo does.
      EXPECT_EQ(canvas.ContextesCrees, sourd ? 0 : 1) << nom;
      EXPECT_EQ(canvas.HandleAllocated(), !sourd) << nom;
    }
  }
  TCanvasSurImage sourd(true);
  // The queries also have to cope without a context: they answer null, an empty rectangle and
  // clNone.
  EXPECT_EQ(sourd.GetHandle(), nullptr);
  EXPECT_EQ(sourd.GetClipRect(), TRect()) << "rien ne decoupe une surface absente";
  EXPECT_EQ(sourd.GetPixel(1, 1), clNone);
}

// Records which operation the code holding a plain TCanvas reached.
class TCanvasTemoin : public TCanvas {
 public:
  // Names in the order of the calls, so the final comparison checks the order as well as the
  // overload chosen.
  std::vector<QString> Appels;
  void TextOut(int, int, const QString &) override { Appels.push_back("TextOut"); }
  void TextRect(const TRect &, int, int, const QString &) override { Appels.push_back("TextRect"); }
  void TextRect(TRect &, QString &, uint32_t) override { Appels.push_back("TextRectFormat"); }
  // The width 7 and height 3 differ from the 5 of TextHeight, so each answer shows which override
  // produced it.
  TSize TextExtent(const QString &) override {
    Appels.push_back("TextExtent");
    return {7, 3};
  }
  int TextHeight(const QString &) override {
    Appels.push_back("TextHeight");
    return 5;
  }
  void Draw(int, int, TGraphic *) override { Appels.push_back("Draw"); }
  void Draw(int, int, TGraphic *, uint8_t) override { Appels.push_back("DrawOpacite"); }
  void StretchDraw(const TRect &, TGraphic *) override { Appels.push_back("StretchDraw"); }

 protected:
  // Does not call the base, so no context is made and GetHandle() comes back null after leaving
  // its entry.
  void RequiredState(TCanvasState) override { Appels.push_back("RequiredState"); }
};

TEST(CanvasDerive, LeCodeQuiTientUnTCanvasAtteintLesOperationsDuCanvasDerive) {
  TCanvasTemoin temoin;
  // The calls go through the base type, so only virtual dispatch can lead them to the overrides.
  TCanvas &c = temoin;
  TRect r = Rect(0, 0, 10, 10);
  QString texte = QStringLiteral("x");
  c.TextOut(0, 0, texte);
  c.TextRect(r, 0, 0, texte);
  c.TextRect(r, texte, DT_CALCRECT);
  // TextWidth is not overridden in the witness: its 7 comes through TextExtent, which is why the
  // journal holds "TextExtent" at this place.
  EXPECT_EQ(c.TextWidth(texte), 7);
  EXPECT_EQ(c.TextHeight(texte), 5);
  // A null picture is acceptable because these overrides ignore their arguments.
  c.Draw(0, 0, nullptr);
  c.Draw(0, 0, nullptr, 128);
  c.StretchDraw(r, nullptr);
  EXPECT_EQ(c.GetHandle(), nullptr);
  // Nine calls, nine entries: an override reached twice or a further request for the context would
  // break the equality.
  const std::vector<QString> attendus = {"TextOut",     "TextRect",    "TextRectFormat",
                                         "TextExtent",  "TextHeight",  "Draw",
                                         "DrawOpacite", "StretchDraw", "RequiredState"};
  EXPECT_EQ(temoin.Appels, attendus);
}

TEST(CanvasDerive, LaFormeAvecFormatDessineCommeDrawTextEtMesureAvecDtCalcRect) {
  auto b = pixels::Bitmap32(120, 30);
  TCanvas &c = *b->GetCanvas();
  c.GetFont()->SetName(QStringLiteral("Arial"));
  // With a clear brush the cell's background is not filled, so the ink found later is that of the
  // glyphs alone.
  c.GetBrush()->SetStyle(bsClear);
  QString texte = QStringLiteral("Abc def");
  // DT_CALCRECT rewrites this rectangle: the corner (4, 3) stays, while the right and bottom edges
  // shrink from 120 and 30 to the size of the text.
  TRect mesure = Rect(4, 3, 120, 30);
  c.TextRect(mesure, texte, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(mesure, Rect(4, 3, 4 + c.TextWidth(texte), 3 + c.TextHeight(texte)));
  // Checked before the real drawing on the same bitmap, which would otherwise hide ink left by the
  // measuring call.
  EXPECT_TRUE(pixels::Encre(*b).IsEmpty()) << "DT_CALCRECT mesure sans dessiner";
  TRect zone = Rect(4, 3, 120, 30);
  c.TextRect(zone, texte, DT_SINGLELINE);
  const TRect encre = pixels::Encre(*b);
  EXPECT_FALSE(encre.IsEmpty());
  EXPECT_GE(encre.Left, 4);
  // The glyphs may spill one pixel past the measured width, no more.
  EXPECT_LE(encre.Right, mesure.Right + 1);
  // The text is passed by modifiable reference; with these flags it must come back unchanged.
  EXPECT_EQ(texte, QStringLiteral("Abc def"));
}

}  // namespace
