/*
 * Runs the tests between creating the temporary root and deleting it.
 */
#include <gtest/gtest.h>

#include "tests/support/TestEnv.h"

int main(int argc, char **argv) {
  testenv::Initialiser();
  ::testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  testenv::Terminer();
  return rc;
}
