// The shared header and GoogleTest, which every test file includes; parsed once per build.
#pragma once
#include "velmo_pch.h"

#include <span>
#include <thread>

#include <gtest/gtest.h>
