// What the form tests share: an application object per test, a step run once the loop (or a
// modal loop) turns, and a bounded turn of the loop until a condition holds.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include <QTimer>

#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/fiches/Fiches.h"
#include "tests/platform/vcl/controles/OutilsControles.h"

namespace outils {
// Runs AEtape from the loop that turns next (the modal loop of a ShowModal called after this).
inline void PendantBoucle(std::function<void()> AEtape) {
  QTimer::singleShot(0, qApp, [AEtape = std::move(AEtape)] {
    try {
      AEtape();
    } catch (...) {
      TraiterExceptionEnCoursApplication();
    }
  });
}

class TestFiches : public ::testing::Test {
 protected:
  TestFiches() {
    app.OnException = [this](const std::exception &e) { exceptions << MessageOf(e); };
  }
  // Turns the loop until pred holds; gives up after a generous bound so that a fault fails the
  // test instead of hanging it (a timer keeps the blocked step waking up meanwhile).
  template <class P>
  bool TournerJusqua(P pred) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    QTimer reveil;
    reveil.start(20);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > fin) return false;
      app.TraiterMessage(nullptr);
    }
    return true;
  }
  // One idle step that does not block: a pending wake ends its wait.
  void PasInactif() {
    app.WakeMainThread();
    app.TraiterInactivite(nullptr);
  }
  TApplication app;
  QStringList exceptions;
};

// A form at a fixed place with a given size.
inline TForm *NouvelleFiche(TComponent *AOwner, const QString &ANom, int gauche = 40) {
  auto *f = new TForm(AOwner);
  f->SetName(ANom);
  f->SetBounds(gauche, 40, 200, 150);
  return f;
}
}  // namespace outils
