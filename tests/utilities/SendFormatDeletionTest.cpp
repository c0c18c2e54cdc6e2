/*
 * Tests deleteSendFormat, which removes a send-format profile from a data folder. It must delete
 * even a read-only profile. For the other names tried, it must throw DeletionRefused and touch
 * nothing: empty names, paths, names leaving the folder, names not ending in .@fr, a symlink, a
 * folder, and a missing file.
 */
#include "Fremddatei/utilities/SendFormatDeletion.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace fd {
namespace {

namespace fs = std::filesystem;

TEST(SendFormatDeletionTest, DeletesAReadOnlyProfile) {
  test::TempDataFolder data;
  test::writeFile(data.path() / "00000001.@fr", "Lohnliste\r\nZahlungsaufträge;variabel;0\r\n");
  // The profile is left read-only for owner and group, and deletion must still remove it.
  fs::permissions(data.path() / "00000001.@fr", fs::perms::owner_read | fs::perms::group_read);
  utilities::deleteSendFormat(data.path(), "00000001.@fr");
  EXPECT_FALSE(fs::exists(data.path() / "00000001.@fr"));
}

TEST(SendFormatDeletionTest, RefusesAnythingButABareProfileNameOfTheDataFolder) {
  test::TempDataFolder data;
  test::writeFile(data.path() / "sub" / "00000002.@fr", "x\r\n");
  test::writeFile(data.path() / "BestandPro.mdb.@fr.txt", "x\r\n");
  const fs::path outside = data.path().parent_path() / (data.path().filename().string() + "-aussen.@fr");
  test::writeFile(outside, "x\r\n");
  // The link has a valid profile name but points to a file outside the data folder; it must be
  // refused, and its target must survive.
  fs::create_symlink(outside, data.path() / "00000009.@fr");
  fs::create_directory(data.path() / "ordner.@fr");

  // The backslash form covers the other path separator, and 00000005.@fr names a profile that does
  // not exist.
  for (const std::string& name : std::vector<std::string>{"", "sub/00000002.@fr", "../" + outside.filename().string(), outside.string(),
                                 "BestandPro.mdb", "BestandPro.mdb.@fr.txt", "00000009.@fr", "ordner.@fr",
                                 "sub\\00000002.@fr", "00000005.@fr"})
    EXPECT_THROW(utilities::deleteSendFormat(data.path(), name), utilities::DeletionRefused) << name;

  EXPECT_TRUE(fs::exists(data.path() / "sub" / "00000002.@fr"));
  EXPECT_TRUE(fs::exists(outside));
  EXPECT_TRUE(fs::exists(data.path() / "BestandPro.mdb"));
  fs::remove(outside);
}

}  // namespace
}  // namespace fd
