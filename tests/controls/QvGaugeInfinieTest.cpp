// The endless gauge under a manual clock, one frame per 10 ms step: a 200 x 20 gauge with 3
// pictures moves its row one pixel per frame, wraps at 198 and re-enters at -52; the frames show
// the pictures or, without picture, red squares; the thread's messages are coalesced; hiding
// stops the animation only with StartAuto; the picture is recoloured from its dominant colour;
// a gauge is destroyed without deadlock whether it never started, runs or was stopped (under a
// watchdog that fails the program instead of hanging it).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include <QImage>

#include "controls/images/UtilitairesCouleur.h"
#include "controls/patience/QvGaugeInfinie.h"
#include "platform/base/Horloge.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace qv_gauge_infinie_test {

// Ends the program when the guarded scope has not finished within a generous real bound: a
// deadlock fails the run instead of hanging it.
class GaugeChienDeGarde {
 public:
  explicit GaugeChienDeGarde(const char *AQuoi) : quoi_(AQuoi) {
    garde_ = std::thread([this] {
      std::unique_lock<std::mutex> l(m_);
      if (!cv_.wait_for(l, std::chrono::seconds(30), [this] { return fini_; })) {
        std::fprintf(stderr, "Blocage : %s\n", quoi_);
        std::_Exit(3);
      }
    });
  }
  ~GaugeChienDeGarde() {
    {
      std::lock_guard<std::mutex> l(m_);
      fini_ = true;
    }
    cv_.notify_all();
    garde_.join();
  }

 private:
  const char *quoi_;
  std::mutex m_;
  std::condition_variable cv_;
  bool fini_ = false;
  std::thread garde_;
};

class QvGaugeInfinie : public outils::TestFiches {
 protected:
  QvGaugeInfinie() {
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(40, 40, 300, 100);
  }
  ~QvGaugeInfinie() override {
    GaugeChienDeGarde garde("destruction de la fiche et de ses jauges");
    fiche_.reset();
  }
  TQvGaugeInfinie *NouvelleJauge(int ALargeur = 200) {
    auto *j = new TQvGaugeInfinie(fiche_.get());
    j->SetParent(fiche_.get());
    j->SetBounds(10, 10, ALargeur, 20);
    return j;
  }
  // Moves the clock by one interval and waits (turning the loop, which the thread's message
  // wakes) until the thread has drawn the next frame.
  void ImageSuivante(TQvGaugeInfinie &AJauge) {
    const int avant = AJauge.GetPositionAnimation();
    horloge_.Avancer(TQvGaugeInfinie::IntervalleImageMs);
    ASSERT_TRUE(TournerJusqua([&] { return AJauge.GetPositionAnimation() != avant; }));
  }
  // The same without turning the loop: the messages stay queued.
  void ImageSuivanteSansBoucle(TQvGaugeInfinie &AJauge) {
    const int avant = AJauge.GetPositionAnimation();
    horloge_.Avancer(TQvGaugeInfinie::IntervalleImageMs);
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (AJauge.GetPositionAnimation() == avant) {
      ASSERT_LT(std::chrono::steady_clock::now(), fin);
      std::this_thread::yield();
    }
  }
  QRgb Pixel(TQvGaugeInfinie &AJauge, int x, int y) {
    AJauge.Repaint();
    return AJauge.CopieSurface().pixel(x, y) & 0xFFFFFF;
  }

  // Installed before any gauge: the threads take their deadlines from it.
  THorlogeManuelle horloge_;
  TRemplacementHorloge remplacement_{horloge_};
  std::unique_ptr<TForm> fiche_;
};

TEST_F(QvGaugeInfinie, LaRangeeAvanceDUnPixelParImageRevientA198EtRentreAMoins52) {
  TQvGaugeInfinie *jauge = NouvelleJauge();
  fiche_->Show();
  EXPECT_EQ(jauge->GetEspacement(), 2);
  EXPECT_EQ(jauge->GetPositionAnimation(), -4) << "the square is not known before the start";
  EXPECT_FALSE(jauge->EnMarche());
  jauge->Demarrer();
  ASSERT_TRUE(jauge->EnMarche());
  int attendue = -4;
  while (attendue < 197) {
    ImageSuivante(*jauge);
    ++attendue;
    ASSERT_EQ(jauge->GetPositionAnimation(), attendue);
  }
  // The frame drawn at 198 (the control's width less the margin) puts the row back at the left.
  ImageSuivante(*jauge);
  EXPECT_EQ(jauge->GetPositionAnimation(), 2 - 3 * (2 + 16));
  ImageSuivante(*jauge);
  EXPECT_EQ(jauge->GetPositionAnimation(), -51);
}

TEST_F(QvGaugeInfinie, LesImagesMontrentLaRangeeOuDesCarresRougesSansImage) {
  struct TCas {
    const char *Nom;
    bool SansImage;
    QRgb Centre;
  } cas[] = {{"image", false, qRgb(40, 110, 215) & 0xFFFFFF},
             {"sans image", true, qRgb(255, 0, 0) & 0xFFFFFF}};
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    TQvGaugeInfinie *jauge = NouvelleJauge();
    if (c.SansImage) jauge->GetPicture()->SetSize(0, 0);
    fiche_->Show();
    jauge->Demarrer();
    for (int i = 0; i < 20; ++i) ImageSuivante(*jauge);
    const int p = jauge->GetPositionAnimation();
    ASSERT_EQ(p, 16);
    // Square i covers 2 + p + 18 i .. + 15 in the control; 2 pixels of background between two.
    for (int i = 0; i < 3; ++i) {
      const int x = 2 + p + 18 * i;
      EXPECT_EQ(Pixel(*jauge, x + 8, 10), c.Centre) << "square " << i;
      EXPECT_EQ(Pixel(*jauge, x + 16, 10), 0xFFFFFFu) << "gap after square " << i;
    }
    EXPECT_EQ(Pixel(*jauge, 0, 10), 0xD9DBDCu) << "the box's frame in the medium neutral colour";
    EXPECT_EQ(Pixel(*jauge, 10, 10), 0xFFFFFFu) << "before the row";
    delete jauge;
  }
}

TEST_F(QvGaugeInfinie, LesImagesEnAttenteNeDonnentQuUnMessage) {
  TQvGaugeInfinie *jauge = NouvelleJauge();
  int messages = 0;
  app.OnMessage = [&](TMsg &m, bool &) {
    if (m.message == TQvGaugeInfinie::MessageImagePrete) ++messages;
  };
  fiche_->Show();
  jauge->Demarrer();
  for (int i = 0; i < 5; ++i) ImageSuivanteSansBoucle(*jauge);
  app.ProcessMessages();
  EXPECT_EQ(messages, 1);
  // Once shown, the next frame posts again; the thread posts just after the frame it drew.
  ImageSuivanteSansBoucle(*jauge);
  EXPECT_TRUE(TournerJusqua([&] { return messages == 2; }));
  app.ProcessMessages();
  EXPECT_EQ(messages, 2);
}

TEST_F(QvGaugeInfinie, CacherLaJaugeNArreteLAnimationQuAvecStartAuto) {
  fiche_->Show();
  for (bool startAuto : {false, true}) {
    SCOPED_TRACE(startAuto);
    TQvGaugeInfinie *jauge = NouvelleJauge();
    jauge->SetStartAuto(startAuto);
    jauge->Hide();
    jauge->Show();
    if (!startAuto) {
      EXPECT_FALSE(jauge->EnMarche()) << "showing alone does not start it";
      jauge->Demarrer();
    }
    ASSERT_TRUE(jauge->EnMarche());
    ImageSuivante(*jauge);
    jauge->Hide();
    EXPECT_EQ(jauge->EnMarche(), !startAuto);
    if (startAuto) {
      EXPECT_EQ(jauge->GetPositionAnimation(), 2) << "stopped: the row goes back to the start";
      jauge->Show();
      EXPECT_TRUE(jauge->EnMarche());
    }
    delete jauge;
  }
}

TEST_F(QvGaugeInfinie, LImageEstRecoloreeDepuisSaCouleurDominante) {
  TQvGaugeInfinie *jauge = NouvelleJauge();
  const TColor bleu = TUtilitairesCouleur::CouleurDominante(*jauge->GetPicture());
  EXPECT_EQ(bleu, TUtilitairesCouleur::SetRGB(40, 110, 215));
  const QImage avant = jauge->GetPicture()->Image().copy();
  jauge->SetCouleur(bleu);
  jauge->SetChangeCouleurPicture(true);
  EXPECT_EQ(jauge->GetPicture()->Image().convertToFormat(QImage::Format_RGB32),
            avant.convertToFormat(QImage::Format_RGB32))
      << "the dominant colour already is the target";
  jauge->SetCouleur(0x0000FF);
  EXPECT_EQ(TUtilitairesCouleur::CouleurDominante(*jauge->GetPicture()), 0x0000FF);
  EXPECT_EQ(jauge->GetPicture()->Image().pixel(0, 0) & 0xFFFFFF, 0xFF00FFu)
      << "the key colour stays";
  fiche_->Show();
  jauge->Demarrer();
  ImageSuivante(*jauge);
  const int p = jauge->GetPositionAnimation();
  EXPECT_EQ(Pixel(*jauge, 2 + p + 8, 10), qRgb(255, 0, 0) & 0xFFFFFF);
}

TEST_F(QvGaugeInfinie, UneJaugeSeDetruitSansBlocageQuelQueSoitSonEtat) {
  enum TEtat { JamaisDemarree, EnMarche, Arretee, ArreteeDeuxFois };
  fiche_->Show();
  for (TEtat etat : {JamaisDemarree, EnMarche, Arretee, ArreteeDeuxFois}) {
    SCOPED_TRACE(etat);
    TQvGaugeInfinie *jauge = NouvelleJauge();
    if (etat != JamaisDemarree) {
      jauge->Demarrer();
      jauge->Demarrer();  // a second start changes nothing
      ImageSuivante(*jauge);
    }
    if (etat == Arretee || etat == ArreteeDeuxFois) jauge->Arreter();
    if (etat == ArreteeDeuxFois) jauge->Arreter();
    if (etat == EnMarche) horloge_.Avancer(TQvGaugeInfinie::IntervalleImageMs);
    GaugeChienDeGarde garde("destruction d'une jauge");
    delete jauge;
  }
}

}  // namespace qv_gauge_infinie_test
