// Fonts: sizes at the font's resolution, the Windows cell of the face, the faces standing for
// the Windows names.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Polices.h"

namespace {

struct TCasDpi {
  int Dpi;
  int Height;
  int Cellule;
};

// Liberation Sans: Windows ascent 1854 and descent 434 of 2048 units, each rounded to pixels.
const TCasDpi CasDpi[] = {{96, -11, 12}, {120, -13, 15}, {144, -16, 17}};

TEST(Polices, ArialHuitPointsSuitLaResolutionDeLaPolice) {
  for (const TCasDpi &c : CasDpi) {
    SCOPED_TRACE(c.Dpi);
    TFont f;
    f.SetName(QStringLiteral("Arial"));
    f.SetPixelsPerInch(c.Dpi);
    f.SetSize(8);
    EXPECT_EQ(f.GetHeight(), c.Height);
    EXPECT_EQ(f.GetSize(), 8);
    EXPECT_EQ(f.Metriques().Height, c.Cellule);
    EXPECT_EQ(f.Metriques().PixelsParEm, -c.Height);
  }
}

TEST(Polices, TextHeightEstLaCelluleDeLaFace) {
  TBitmap b(20, 20);
  TCanvas &c = *b.GetCanvas();
  c.GetFont()->SetName(QStringLiteral("Arial"));
  c.GetFont()->SetHeight(-11);
  EXPECT_EQ(c.TextHeight(QStringLiteral("0")), 12);
  // A positive height is the whole cell.
  c.GetFont()->SetHeight(12);
  EXPECT_EQ(c.TextHeight(QStringLiteral("0")), 12);
  EXPECT_EQ(c.GetFont()->Metriques().PixelsParEm, 11);
}

// A control at 144 or 192 DPI draws its cells through a bitmap's canvas: the font assigned
// there keeps the control's size in pixels, where a font of a given resolution keeps the size in
// points.
TEST(Polices, LaPoliceDUnBitmapGardeLaTailleDeLaPoliceQuOnLuiDonne) {
  for (const TCasDpi &c : CasDpi) {
    SCOPED_TRACE(c.Dpi);
    TFont controle;
    controle.SetName(QStringLiteral("Arial"));
    controle.SetPixelsPerInch(c.Dpi);
    controle.SetSize(8);
    TBitmap b(200, 40);
    TCanvas &canvas = *b.GetCanvas();
    canvas.GetFont()->Assign(controle);
    EXPECT_EQ(canvas.GetFont()->GetHeight(), c.Height);
    EXPECT_EQ(canvas.GetFont()->GetSize(), 8);
    EXPECT_EQ(canvas.TextHeight(QStringLiteral("0")), c.Cellule);
    canvas.SetFont(controle);
    EXPECT_EQ(canvas.TextHeight(QStringLiteral("0")), c.Cellule);
    // A font at a resolution of its own converts.
    TFont a96;
    a96.Assign(controle);
    EXPECT_EQ(a96.GetHeight(), MulDiv(c.Height, 96, c.Dpi));
  }
}

TEST(Polices, LesNomsWindowsSontDessinesParLesFacesLiberation) {
  const std::pair<const char *, const char *> cas[] = {{"Arial", "Liberation Sans"},
                                                       {"Courier New", "Liberation Mono"},
                                                       {"Small Fonts", "Liberation Sans"},
                                                       {"Segoe UI Emoji", "Noto Sans"}};
  for (const auto &[windows, face] : cas) {
    SCOPED_TRACE(windows);
    TFont f;
    f.SetName(QString::fromLatin1(windows));
    EXPECT_EQ(QFontInfo(f.PoliceQt()).family(), QString::fromLatin1(face));
  }
}

TEST(Polices, LesEmojisDeSegoeUIEmojiSontDessinesEnCouleur) {
  TFont f;
  f.SetName(QStringLiteral("Segoe UI Emoji"));
  f.SetSize(20);
  QImage image(80, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    p.setFont(f.PoliceQt());
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 80, 60), Qt::AlignCenter, QString::fromUtf8("\xF0\x9F\x98\x80"));
  }
  // A black pen leaves only greys; the colour emoji face brings yellow.
  int jaunes = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c(image.pixel(x, y));
      if (c.red() > 180 && c.green() > 120 && c.blue() < 100) ++jaunes;
    }
  EXPECT_GT(jaunes, 20);
}

TEST(Polices, MulDivArronditLaMoitieLoinDeZero) {
  EXPECT_EQ(MulDiv(8, 96, 72), 11);
  EXPECT_EQ(MulDiv(-8, 96, 72), -11);
  EXPECT_EQ(MulDiv(3, 1, 2), 2);
  EXPECT_EQ(MulDiv(-3, 1, 2), -2);
  EXPECT_EQ(MulDiv(5, 5, 0), -1);
}

}  // namespace
