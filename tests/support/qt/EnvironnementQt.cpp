// The Qt application of a test executable that links velmo_testqt, created once the test main
// has moved the user's folders (so after testenv::Initialiser) and before the first test.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/vcl/boucle/Forms.h"

namespace {
class TEnvironnementQt : public ::testing::Environment {
 public:
  void SetUp() override { app_ = CreerApplicationQt(argc_, argv_); }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char nom_[16] = "velmo_test";
  char *argv_[2] = {nom_, nullptr};
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment *const GEnvironnement =
    ::testing::AddGlobalTestEnvironment(new TEnvironnementQt);
}  // namespace
