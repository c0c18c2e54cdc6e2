/*
 * Checks the folder and file probes and the parser of the default-printer device entry.
 * FolderExists accepts a folder with or without a trailing slash and refuses a missing path, an
 * empty string and a regular file; FileExists accepts only a regular file.
 */
#include "Fremddatei/session/FileUtilities.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace fd {
namespace {

TEST(FileUtilitiesTest, FoldersWithOrWithoutTrailingSeparatorAndReadableFiles) {
  test::TempDataFolder data;
  const std::string folder = data.path().string();
  EXPECT_TRUE(FolderExists(folder + "/"));
  EXPECT_TRUE(FolderExists(folder));
  EXPECT_FALSE(FolderExists(folder + "/fehlt/"));
  EXPECT_FALSE(FolderExists(""));
  EXPECT_FALSE(FolderExists(folder + "/BestandPro.mdb"));

  EXPECT_TRUE(FileExists(folder + "/BestandPro.mdb"));
  EXPECT_FALSE(FileExists(folder + "/fehlt.exe"));
  EXPECT_FALSE(FileExists(folder));
}

TEST(FileUtilitiesTest, DefaultPrinterNameAndPlaceFromTheDeviceEntry) {
  struct Case {
    const char* device;
    const char* name;
    const char* location;
  };
  // The second field of an entry is dropped and the location is trimmed. In the last case the
  // entry is cut to 50 characters: 16 go to "Drucker,treiber," and 34 to the location, whose
  // trailing space is then trimmed.
  const Case cases[] = {
      {"HP LaserJet 4,winspool, LPT1: ", "HP LaserJet 4", "LPT1:"},
      {"Etiketten,cups", "Etiketten", ""},
      {"", "", ""},
      // the host reads at most 50 characters
      {"Drucker,treiber,ein sehr langer Anschlussname der abgeschnitten wird", "Drucker",
       "ein sehr langer Anschlussname der"},
  };
  for (const auto& c : cases) {
    DefaultPrinter p = parsePrinterDevice(c.device);
    EXPECT_EQ(p.name, c.name) << c.device;
    EXPECT_EQ(p.location, c.location) << c.device;
  }
}

}  // namespace
}  // namespace fd
