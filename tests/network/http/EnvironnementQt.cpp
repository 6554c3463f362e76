// The Qt application of this test executable (the message-pumping wait needs one), created once
// the test main has moved the user's folders.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/vcl/Forms.h"

namespace {
class TEnvironnementQt : public ::testing::Environment {
 public:
  void SetUp() override { app_ = CreerApplicationQt(argc_, argv_); }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char nom_[16] = "test_http";
  char *argv_[2] = {nom_, nullptr};
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment *const GEnvironnement =
    ::testing::AddGlobalTestEnvironment(new TEnvironnementQt);
}  // namespace
