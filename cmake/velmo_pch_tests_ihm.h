// The widget tiers' header and GoogleTest, for the test executables of the widget tiers; parsed
// once per build.
#pragma once
#include "velmo_pch_ihm.h"

#include <gtest/gtest.h>
