/*
 * Runs every registered test after making sure a runtime folder is set.
 */
#include <gtest/gtest.h>

#include "tests/support/RuntimeFolder.h"

#include <cstdlib>

int main(int argc, char** argv) {
  fd::test::ensureRuntimeFolder();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
