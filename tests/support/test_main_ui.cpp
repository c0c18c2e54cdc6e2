// Window tests run under Qt's offscreen platform unless the caller chose another.
#include <gtest/gtest.h>

#include "tests/support/RuntimeFolder.h"

#include <QApplication>
#include <cstdlib>

// Qt and fontconfig keep caches until exit; leak checks stay on for the core tests only.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  fd::test::ensureRuntimeFolder();
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
