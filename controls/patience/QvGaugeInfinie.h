// The endless gauge: the progress indicator of waits whose length cannot be foreseen, a white
// rounded box in which a row of small pictures (or coloured squares) slides from left to right
// and starts again.
//
// The animation runs on a thread of its own, TAnimationThread, so that it keeps moving while
// the main thread is busy in a long operation (whose waits pump messages). On Qt only the main
// thread touches widgets: the thread renders each frame into an off-screen image under the
// gauge's section and posts the control one coalesced message to show it; the control's paint
// copies that image into the box. The section also serialises every message of the control
// against the frames. Paused, the main thread holds the section, so the thread blocks on it.
// The thread's 10 ms sleep is on the clock service: under a manual clock each advance of 10 ms
// gives one frame.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>

#include <QImage>

#include "core/objets/Thread.h"
#include "platform/base/AnalyseThreads.h"
#include "platform/vcl/controles/Controls.h"

class TBitmap;
class TQvGaugeInfinie;

// One frame of the gauge into AImage (already at the strip's size): the background, then the
// row of pictures ABande at x = APosition, or, without row (a null image), ANbImage squares of
// ACarre pixels in ACouleur, AEspacement apart. Any thread, on its own image.
void DessinerImageJauge(QImage &AImage, QRgb AFond, const QImage &ABande, int APosition,
                        int ANbImage, int ACarre, int AEspacement, QRgb ACouleur);

class TAnimationThread : public TThread {
 public:
  // Started by the gauge; Position starts at AMarge - NbImage x (AMarge + LargeurCarre), the
  // square being unknown (0) until the first start.
  TAnimationThread(TQvGaugeInfinie &AJauge, int AMarge);
  // Ends the thread (the gauge must not hold its section paused any more).
  ~TAnimationThread() override;
  // Asks the thread to end and wakes its sleep; any thread.
  void Terminer();

  // Under the gauge's section.
  int Position = 0;
  HWND Wnd = nullptr;  // nullptr while paused
  int HauteurCarre = 0;
  int LargeurCarre = 0;

 protected:
  void Execute() override;

 private:
  // Sleeps until AEcheance on the clock; false when asked to end meanwhile.
  bool Dormir(uint64_t AEcheance);

  TQvGaugeInfinie &FJauge;
  const int FMarge;
  const uint64_t FPremiereEcheance;
  TMutex FVeille;
  std::condition_variable FReveil;
  bool FArret VELMO_GUARDED_BY(FVeille) = false;
};

class TQvGaugeInfinie : public TCustomControl {
  friend class TAnimationThread;

 public:
  // The private message of the thread: a new frame is ready to be shown.
  static constexpr uint32_t MessageImagePrete = WM_USER + 0x130;
  static constexpr uint32_t IntervalleImageMs = 10;
  static constexpr TColor CouleurTransparente = 0xFF00FF;

  // Size 100 x 20, 3 pictures, red squares on white, no recolouring, no automatic start; the
  // picture "ImageJaugeInfinie"; the thread started, paused.
  explicit TQvGaugeInfinie(TComponent *AOwner);
  // Ends the thread (never deadlocks, paused or running), then frees the pictures.
  ~TQvGaugeInfinie() override;

  // The animation runs from Demarrer to Arreter, each a no-op when already in that state. Arreter
  // waits for the frame in progress, puts the row back at the start and clears the box.
  void Demarrer();
  void Arreter();
  bool EnMarche() const;

  // Start and stop with the control's showing.
  bool GetStartAuto() const { return FStartAuto; }
  void SetStartAuto(bool AValeur) { FStartAuto = AValeur; }
  TColor GetCouleurFond() const { return FCouleurFond; }
  void SetCouleurFond(TColor AValeur);
  int GetNbImage() const { return FNbImage; }
  void SetNbImage(int AValeur);
  // Recolour the picture to Couleur (from its dominant colour).
  bool GetChangeCouleurPicture() const { return FChangeCouleurPicture; }
  void SetChangeCouleurPicture(bool AValeur);
  // The squares' colour without picture, and the recolouring's target.
  TColor GetCouleur() const { return FCouleur; }
  void SetCouleur(TColor AValeur);
  // Any change of it rebuilds the row (an empty picture: squares).
  TBitmap *GetPicture() { return FPicture.get(); }

  // The spacing between the pictures, also the box's inner margin: 2 pixels at the screen DPI.
  int GetEspacement() const { return FEspacement; }
  // The thread's row position now (under the section).
  int GetPositionAnimation() const;

 protected:
  void Paint() override;
  void WndProc(TMessage &Message) override;
  void DestroyWnd() override;
  void Resize() override;

 private:
  void ConstruireBande();
  void RecolorerPicture();
  // The thread's frame, under the section: the row moved, rendered off-screen, wrapped.
  // True when there is a window to show it on.
  bool RendreImage(TAnimationThread &AThread);
  QRect RectangleAnimation() const;

  mutable TMutexRecursif FSection;
  // 1 while the main thread holds the section to keep the thread paused.
  int FPause = 0;
  std::unique_ptr<TAnimationThread> FThread;
  std::atomic<bool> FImageEnAttente{false};

  bool FStartAuto = false;
  TColor FCouleurFond = 0xFFFFFF;
  int FNbImage = 3;
  bool FChangeCouleurPicture = false;
  TColor FCouleur = 0x0000FF;
  int FEspacement = 2;
  std::unique_ptr<TBitmap> FPicture;

  // Read by the thread under the section.
  QRgb FFondRgb = 0xFFFFFFFF;
  QRgb FCouleurRgb = 0xFFFF0000;
  int FLargeur = 0;
  QImage FBande;  // the row of pictures, magenta made transparent; null without picture
  QImage FImage;  // the last frame
  bool FImageValide = false;
};
