// What the controls tests share: an application object per test, and a bounded turn of the loop
// until a condition holds.
#pragma once
#include <gtest/gtest.h>

#include <chrono>

#include <QTimer>

#include "platform/vcl/Fiches.h"
#include "platform/vcl/Forms.h"
#include "platform/base/Exceptions.h"

namespace controles_test {
class TestAvecApplication : public ::testing::Test {
 protected:
  TestAvecApplication() {
    app.OnException = [this](const std::exception &e) { exceptions << MessageOf(e); };
  }
  // Turns the loop until APredicat holds; gives up after a generous bound so that a fault fails
  // the test instead of hanging it (a Qt timer keeps a blocked step waking up meanwhile).
  template <class P>
  bool TournerJusqua(P APredicat) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    QTimer reveil;
    reveil.start(20);
    while (!APredicat()) {
      if (std::chrono::steady_clock::now() > fin) return false;
      app.TraiterMessage(nullptr);
    }
    return true;
  }
  TApplication app;
  QStringList exceptions;
};
}  // namespace controles_test
