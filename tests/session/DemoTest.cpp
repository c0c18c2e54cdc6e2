/*
 * Checks the demo data that "init --demo" lays into a new data folder: how many ordering accounts,
 * contacts, TANs and bank groups it creates and how they link, that a second run creates nothing
 * and leaves the user's changes and the demo profile file as they are, and that TANs go into the
 * database in the form the storedTan function gives them. runInit drives the command through
 * runCli with the application's command set and empty input, and rows counts a table's rows
 * through the folder's database access.
 */
#include "Fremddatei/session/Demo.h"

#include <gtest/gtest.h>

#include <sstream>

#include "Fremddatei/session/Cli.h"
#include "tests/support/TestSupport.h"

namespace fd {
namespace {

int runInit(const std::filesystem::path& folder, std::string* output = nullptr) {
  std::ostringstream out, err;
  std::istringstream in;
  // Runs the full application command set as the command line would, returning the command's exit
  // code.
  int rc = runCli(appCommands(), {"init", "--data", folder.string(), "--demo"}, out, err, in);
  if (output) *output = out.str();
  return rc;
}

int rows(const test::TempDataFolder& data, const std::string& file, const std::string& table) {
  auto db = data.open(file);
  // Reads the single count(*) row through its "n" alias.
  return static_cast<int>(db->openRecordset("select count(*) as n from " + table)["n"].integer());
}

TEST(DemoTest, InitDemoTwiceAddsNothingAndKeepsChangesOfTheFirst) {
  test::TempDataFolder data;
  std::string first;
  ASSERT_EQ(runInit(data.path(), &first), 0);
  EXPECT_NE(first.find("Angelegt: Importprofil 00000001.@fr"), std::string::npos);
  EXPECT_EQ(rows(data, "StammPro.mdb", "Auftraggeber"), 4);
  EXPECT_EQ(rows(data, "orvantis Pro.mdb", "Kontakt"), 3);
  EXPECT_EQ(rows(data, "StammPro.mdb", "TANs"), 50);
  // the T-Online accounts name their bank group, and the group its dialogue
  EXPECT_EQ(rows(data, "DialogePro.mdb", "gruppe"), 2);
  {
    auto stamm = data.open("StammPro.mdb");
    auto dialoge = data.open("DialogePro.mdb");
    auto tonline = stamm->openRecordset("select * from Auftraggeber where Btx = true");
    ASSERT_EQ(tonline.recordCount(), 2u);
    for (; !tonline.eof(); tonline.moveNext()) {
      EXPECT_FALSE(tonline["gateway"].text().empty());
      // Each T-Online account's group has to exist in DialogePro.mdb with the ZKA dialogue.
      auto group = dialoge->openRecordset("select * from gruppe where Gruppe = ?", {tonline["Gruppe"]});
      ASSERT_FALSE(group.eof()) << tonline["Gruppe"].text();
      EXPECT_EQ(group["Ausführung"].text(), "ZKA");
    }
  }

  {
    auto stamm = data.open("StammPro.mdb");
    auto hbciOnly = stamm->openRecordset("select * from Auftraggeber where HBCI = true and Btx = false");
    auto both = stamm->openRecordset("select * from Auftraggeber where HBCI = true and Btx = true");
    auto bw = stamm->openRecordset("select * from Auftraggeber where Bank like '*BW BANK*'");
    EXPECT_EQ(hbciOnly.recordCount(), 2u);  // one of them at the BW-Bank
    EXPECT_EQ(both.recordCount(), 1u);
    EXPECT_EQ(bw.recordCount(), 1u);
    // The "Kasse" user group must not create import profiles.
    EXPECT_FALSE(stamm->openRecordset("select * from BenGruppe where Gruppe = 'Kasse'")["AusFremdProfileErstellen"].boolean());

    // what the user changes in between stays as it is
    stamm->execute("update Auftraggeber set Bezeichnung = 'Mein Konto' where BLZ = '37040044'");
    stamm->execute("delete from TANs where ListenName = 'TAN-Liste 1' and Zaehler = 1");
  }
  // Overwrites the demo profile file; the second init must leave this text as it is.
  test::writeFile(data.path() / kDemoProfileFile, "Mein Profil\r\nZahlungsaufträge;variabel;0\r\n");

  std::string second;
  ASSERT_EQ(runInit(data.path(), &second), 0);
  // No "Angelegt" line means the second run created nothing at all.
  EXPECT_EQ(second.find("Angelegt"), std::string::npos) << second;
  EXPECT_EQ(rows(data, "StammPro.mdb", "Auftraggeber"), 4);
  EXPECT_EQ(rows(data, "StammPro.mdb", "BenGruppe"), 2);
  EXPECT_EQ(rows(data, "orvantis Pro.mdb", "Kontakt"), 3);
  // 49 instead of 50: the deleted TAN does not come back.
  EXPECT_EQ(rows(data, "StammPro.mdb", "TANs"), 49);
  auto stamm = data.open("StammPro.mdb");
  EXPECT_EQ(stamm->openRecordset("select * from Auftraggeber where BLZ = '37040044'")["Bezeichnung"].text(), "Mein Konto");
  EXPECT_EQ(test::readFile(data.path() / kDemoProfileFile), "Mein Profil\r\nZahlungsaufträge;variabel;0\r\n");
}

TEST(DemoTest, TansAreKeptInTheirStoredForm) {
  test::TempDataFolder data;
  DemoOptions options;
  // Each TAN is stored as "x" followed by the TAN, so the stored form can be told apart from the
  // TAN itself.
  options.storedTan = [](const std::string& tan) { return "x" + tan; };
  createDemoData(data.config(), options);
  auto stamm = data.open("StammPro.mdb");
  auto tans = stamm->openRecordset("select * from TANs where ListenName = 'TAN-Liste 2' order by Zaehler");
  EXPECT_EQ(tans.recordCount(), 25u);
  EXPECT_EQ(tans["Tan"].text().substr(0, 1), "x");
  // Seven characters are the "x" plus a six-character TAN.
  EXPECT_EQ(tans["Tan"].text().size(), 7u);
}

}  // namespace
}  // namespace fd
