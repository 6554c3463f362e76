// The base frame: its caption placed by its alignments 2 scaled pixels from the sides at 96 and
// 144 DPI, nothing of its own for an empty caption, one post-resize after a burst of size
// changes, and scroll bars that follow the content with the scroll hooks rewriting positions.
#include <gtest/gtest.h>

#include <memory>

#include <QImage>

#include "controls/fiches/QvFrame.h"
#include "controls/fiches/QvShowCaption.h"
#include "drawing/QvDPI.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/standards/Cadres.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace frame_test {
class Frame : public outils::TestFiches {
 protected:
  // The main form (it gives the program its DPI) on the screen starting at AGauche.
  TQvFrame *FrameSurFichePrincipale(int AGauche) {
    TearDown();
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(AGauche + 50, 50, 400, 300);
    app.SetMainForm(fiche_.get());
    auto *frame = new TQvFrame(fiche_.get());
    frame->SetParent(fiche_.get());
    frame->SetBounds(10, 10, 300, 200);
    fiche_->Show();
    return frame;
  }
  void TearDown() override {
    app.SetMainForm(nullptr);
    fiche_.reset();
  }
  std::unique_ptr<TForm> fiche_;
};

TEST_F(Frame, LaCaptionEnBasADroiteToucheLeBasEtFinitADeuxPixelsALEchelle) {
  for (const auto &[gauche, dpi] : {std::pair{0, 96}, std::pair{1280, 144}}) {
    SCOPED_TRACE(dpi);
    TQvFrame *frame = FrameSurFichePrincipale(gauche);
    ASSERT_EQ(DPIEcran(), dpi);
    frame->SetShowCaptionVAlign(taAlignBottom);
    frame->SetShowCaptionHAlign(taRightJustify);
    frame->SetShowCaption(QStringLiteral("Légende"));
    frame->Repaint();
    const TRect r = frame->GetRectCaption();
    const TRect client = frame->GetClientRect();
    EXPECT_EQ(r.Bottom, client.Bottom);
    EXPECT_EQ(r.Right, client.Right - dpi * 2 / 96);
    EXPECT_GT(r.Width(), 0);
    EXPECT_GT(r.Height(), 0);
    // Ink of the text lies inside the caption's rectangle, none left of it on its line.
    const QImage image = frame->CopieSurface();
    const QRgb fond = image.pixel(1, client.Bottom - 2);
    bool encre = false;
    for (int y = r.Top; y < r.Bottom; ++y) {
      for (int x = 0; x < r.Left; ++x) ASSERT_EQ(image.pixel(x, y), fond) << x << "," << y;
      for (int x = r.Left; x < r.Right; ++x) encre = encre || image.pixel(x, y) != fond;
    }
    EXPECT_TRUE(encre);

    frame->SetShowCaption(QString());
    frame->Repaint();
    EXPECT_TRUE(frame->GetRectCaption().IsEmpty()) << "an empty caption paints nothing";
  }
}

TEST_F(Frame, LeDessinateurSansTexteNeDessineRien) {
  TBitmap bitmap;
  bitmap.SetSize(40, 20);
  TRect rect = Rect(1, 1, 2, 2);
  DessinerShowCaption(*bitmap.GetCanvas(), clRed, Rect(0, 0, 40, 20), rect, pcfDefault,
                      taVerticalCenter, taCenter, QString());
  EXPECT_TRUE(rect.IsEmpty());
  EXPECT_NE(bitmap.GetCanvas()->GetPixel(5, 5), clRed) << "not even the background";
}

TEST_F(Frame, PlusieursChangementsDeTailleDonnentUnSeulPostResize) {
  TQvFrame *frame = FrameSurFichePrincipale(0);
  ASSERT_TRUE(TournerJusqua([&] { return !frame->PostResizeEnAttente(); }));
  int appels = 0;
  frame->OnPostResize = [&](TComponent *) { ++appels; };
  for (int largeur : {210, 220, 230, 240}) frame->SetWidth(largeur);
  EXPECT_TRUE(frame->PostResizeEnAttente());
  EXPECT_EQ(appels, 0) << "nothing before the loop turns";
  ASSERT_TRUE(TournerJusqua([&] { return appels > 0; }));
  EXPECT_EQ(appels, 1);
  EXPECT_FALSE(frame->PostResizeEnAttente()) << "nothing more is pending";

  // Hidden, resized, shown again: the pending post-resize comes with the showing.
  frame->Hide();
  frame->SetWidth(250);
  frame->Show();
  EXPECT_EQ(appels, 2);
  EXPECT_FALSE(frame->PostResizeEnAttente());
}

TEST_F(Frame, LesBarresSuiventLeContenuEtLesCrochetsReecriventLaPosition) {
  TQvFrame *frame = FrameSurFichePrincipale(0);
  auto *enfant = new TPanel(frame);
  enfant->SetParent(frame);
  enfant->SetBounds(0, 0, 100, 500);
  EXPECT_TRUE(frame->GetVertScrollBar().IsScrollBarVisible());
  EXPECT_FALSE(frame->GetHorzScrollBar().IsScrollBarVisible());

  int codeRecu = -1;
  frame->OnDefilementVertical = [&](TComponent *, int ACode, int &APosition) {
    codeRecu = ACode;
    APosition = APosition / 2;
  };
  frame->Perform(WM_VSCROLL,
                 static_cast<WPARAM>(static_cast<uint32_t>(MakeLParam(SB_THUMBPOSITION, 80))));
  EXPECT_EQ(codeRecu, SB_THUMBPOSITION);
  EXPECT_EQ(frame->GetVertScrollBar().GetPosition(), 40);

  // The wheel scrolls the frame itself only when asked to, by 120 pixels a notch.
  const TPoint centre = frame->ClientToScreen(TPoint(50, 50));
  frame->GetVertScrollBar().SetPosition(0);
  frame->Perform(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint32_t>(MakeLParam(0, -120))),
                 MakeLParam(centre.X, centre.Y));
  EXPECT_EQ(frame->GetVertScrollBar().GetPosition(), 0);
  frame->SetDefilementParMolette(true);
  frame->Perform(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint32_t>(MakeLParam(0, -120))),
                 MakeLParam(centre.X, centre.Y));
  EXPECT_EQ(frame->GetVertScrollBar().GetPosition(), 120);

  enfant->SetHeight(100);
  EXPECT_FALSE(frame->GetVertScrollBar().IsScrollBarVisible()) << "content within the frame";
}
}  // namespace frame_test
