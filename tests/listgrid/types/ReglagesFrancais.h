// The French regional settings for the process while a test runs (a comma as decimal separator,
// a no-break space between thousands), given back as they were afterwards.
#pragma once
#include <gtest/gtest.h>

#include "platform/base/Format.h"

class ReglagesFrancais : public testing::Test {
 protected:
  void SetUp() override {
    sauves_ = FormatSettings();
    FormatSettings() = TFormatSettings::French();
  }
  void TearDown() override { FormatSettings() = sauves_; }

 private:
  TFormatSettings sauves_;
};
