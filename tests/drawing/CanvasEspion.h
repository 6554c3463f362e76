// A canvas on its own image that records each TextOut with the font it is drawn in, and can be
// told to fail there, so that a test sees what a layout drew and that the canvas comes back.
#pragma once
#include <memory>
#include <vector>

#include <QImage>
#include <QPainter>

#include "platform/base/Exceptions.h"
#include "platform/vcl/graphique/Canvas.h"

namespace dessin {

struct TSortieTexte {
  int X = 0;
  int Y = 0;
  QString Texte;
  QString Police;
  int Hauteur = 0;
  TFontStyles Style;
  TColor Couleur = clNone;
};

class TCanvasEspion : public TCanvas {
 public:
  TCanvasEspion(int AWidth, int AHeight) : FImage(AWidth, AHeight, QImage::Format_RGB32) {
    FImage.fill(Qt::white);
    FPeintre.begin(&FImage);
    FContexte = std::make_unique<TContexteGdi>(&FPeintre, 96, &FImage);
    SetHandle(FContexte.get());
  }
  ~TCanvasEspion() override {
    SetHandle(nullptr);
    FContexte.reset();
    FPeintre.end();
  }

  void TextOut(int X, int Y, const QString &Text) override {
    Sorties.push_back({X, Y, Text, GetFont()->GetName(), GetFont()->GetHeight(),
                       GetFont()->GetStyle(), GetFont()->GetColor()});
    if (EchouerAuTextOut) throw Exception(QStringLiteral("panne voulue"));
    TCanvas::TextOut(X, Y, Text);
  }

  TColor Pixel(int X, int Y) const {
    const QRgb p = FImage.pixel(X, Y);
    return static_cast<TColor>(RGB(static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)),
                                   static_cast<uint8_t>(qBlue(p))));
  }
  // The bounds of the pixels other than AFond, within AZone (the whole image by default).
  TRect Encre(TColor AFond = clWhite, TRect AZone = TRect()) const {
    if (AZone.IsEmpty()) AZone = Rect(0, 0, FImage.width(), FImage.height());
    TRect r{AZone.Right, AZone.Bottom, AZone.Left, AZone.Top};
    for (int y = AZone.Top; y < AZone.Bottom; ++y) {
      for (int x = AZone.Left; x < AZone.Right; ++x) {
        if (Pixel(x, y) == AFond) continue;
        r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1),
             std::max(r.Bottom, y + 1)};
      }
    }
    return r.IsEmpty() ? TRect{} : r;
  }
  // The bounds of the pixels of exactly that colour.
  TRect Zone(TColor ACouleur) const {
    TRect r{FImage.width(), FImage.height(), 0, 0};
    for (int y = 0; y < FImage.height(); ++y) {
      for (int x = 0; x < FImage.width(); ++x) {
        if (Pixel(x, y) != ACouleur) continue;
        r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1),
             std::max(r.Bottom, y + 1)};
      }
    }
    return r.IsEmpty() ? TRect{} : r;
  }

  std::vector<TSortieTexte> Sorties;
  bool EchouerAuTextOut = false;

 private:
  QImage FImage;
  QPainter FPeintre;
  std::unique_ptr<TContexteGdi> FContexte;
};

}  // namespace dessin
