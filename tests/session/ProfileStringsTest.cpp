/*
 * Exercises ProfileFile, which reads and writes key=value pairs in bracketed sections. Section and
 * key names match without regard to case, and a missing file, section or key gives the caller's
 * default. Rewriting keeps comments and other sections, and a new key is placed inside its own
 * section. rememberImportFolder and rememberedImportFolder keep one folder per key in the profile
 * under FREMDDATEI_CONFIG, with the given data folder as fallback.
 */
#include "Fremddatei/session/ProfileStrings.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace fd {
namespace {

class ProfileStringsTest : public ::testing::Test {
 protected:
  test::TempDataFolder folder;
  // Each test gets a fresh temporary folder, so the profile file starts absent.
  ProfileFile ini{folder.path() / "win.ini"};
};

TEST_F(ProfileStringsTest, MissingFileSectionOrKeyGivesTheDefault) {
  EXPECT_EQ(ini.get(kProfileSection, kImportPfadDta, kNoProfileValue), "(kE)");
  ini.write("windows", "device", "Laser,drv,LPT1:");
  EXPECT_EQ(ini.get(kProfileSection, kImportPfadDta, "(kE)"), "(kE)");
  EXPECT_EQ(ini.get("windows", "load", "x"), "x");
}

TEST_F(ProfileStringsTest, WritesKeepOtherSectionsAndMatchWithoutCase) {
  // CRLF line ends, a comment line, spaces around "=" and a blank line before the next section.
  test::writeFile(ini.path(), "; Kommentar\r\n[windows]\r\ndevice = Laser,drv,LPT1:\r\n\r\n[Andere]\r\nx=1\r\n");
  ini.write("Orvantis Professional", "ImportPfad DTA", "/home/u/Überweisungen");
  ini.write("WINDOWS", "Load", "");
  // The spaces around the written value are gone when it is read back.
  ini.write("windows", "DEVICE", "Tinte,drv, /dev/usb/lp0 ");

  EXPECT_EQ(ini.get("orvantis professional", "importpfad dta", "(kE)"), "/home/u/Überweisungen");
  EXPECT_EQ(ini.get("windows", "device", ""), "Tinte,drv, /dev/usb/lp0");
  EXPECT_EQ(ini.get("windows", "load", "?"), "");
  EXPECT_EQ(ini.get("andere", "x", ""), "1");
  std::string text = test::readFile(ini.path());
  EXPECT_NE(text.find("; Kommentar"), std::string::npos);
  // a new key joins its own section, not the end of the file
  EXPECT_LT(text.find("Load="), text.find("[Andere]"));
}

TEST_F(ProfileStringsTest, RememberedImportFolderFallsBackToTheDataFolder) {
  // The remembered folders live in the profile below this folder, so pointing the variable at the
  // temp folder keeps the test out of the real configuration.
  setenv("FREMDDATEI_CONFIG", folder.path().c_str(), 1);
  EXPECT_EQ(rememberedImportFolder(kImportPfadAsci, "/daten"), std::filesystem::path("/daten"));
  rememberImportFolder(kImportPfadAsci, "/home/u/csv");
  EXPECT_EQ(rememberedImportFolder(kImportPfadAsci, "/daten"), std::filesystem::path("/home/u/csv"));
  EXPECT_EQ(rememberedImportFolder(kImportPfadDta, "/daten"), std::filesystem::path("/daten"));
  unsetenv("FREMDDATEI_CONFIG");
}

}  // namespace
}  // namespace fd
