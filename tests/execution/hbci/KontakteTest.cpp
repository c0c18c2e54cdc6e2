// HBCI contacts: added per ordering account with server address and CA file, refused
// with a reason for bad input, listed without any PIN.
#include <gtest/gtest.h>

#include "Fremddatei/execution/hbci/KontaktCli.h"
#include "Fremddatei/execution/hbci/Kontakte.h"

#include <sstream>
#include "tests/support/TestSupport.h"

namespace fd::hbci {
namespace {

// Each test gets a fresh TempDataFolder, so contacts and accounts never carry over between tests.
class KontakteTest : public ::testing::Test {
 protected:
  // Inserts an ordering account with HBCI false and returns its row id. The tests pass that id in
  // the contact's account list.
  long account(const std::string& konto, const std::string& blz) {
    auto stamm = folder.open("StammPro.mdb");
    stamm->execute("insert into Auftraggeber (KontoNr, BLZ, NameEins, HBCI) values (?, ?, 'MUSTER', false)", {konto, blz});
    return static_cast<long>(stamm->lastInsertRowId());
  }
  test::TempDataFolder folder;
};

// One contact bound to two accounts lists as one row per account. b's row is expected first, so
// the listing is not in insertion order.
TEST_F(KontakteTest, ContactServesEachBoundAccount) {
  long a = account("4711001", "20041155"), b = account("3300000003", "20041155");
  // The CA file has to exist, since a missing one is refused; its content is not checked here.
  test::writeFile(folder.path() / "ca.pem", "x");
  addContact(folder.config(), {"Testbank", "https://127.0.0.1:3000/fints", "20041155", "testuser", "", 300,
                               folder.path() / "ca.pem", "PIN/TAN", {a, b}});
  auto rows = listContacts(folder.config());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].kontoNr, "3300000003");
  EXPECT_EQ(rows[1].kunde, "testuser");
  EXPECT_EQ(rows[1].version, 300);
  EXPECT_EQ(rows[1].caFile, (folder.path() / "ca.pem").string());
  auto stamm = folder.open("StammPro.mdb");
  // Binding an account to a contact switches its HBCI flag from false to true.
  EXPECT_TRUE(stamm->openRecordset("select HBCI from Auftraggeber where Auf_Nr = ?", {a})["HBCI"].boolean());
}

// Each case changes one field of an otherwise valid contact.
TEST_F(KontakteTest, BadInputIsRefusedAndNothingIsAdded) {
  long a = account("4711001", "20041155");
  long other = account("1", "10020030");
  NewContact good{"K", "https://bank.example/fints", "20041155", "u", "", 220, {}, "PIN/TAN", {a}};
  std::vector<std::pair<const char*, NewContact>> cases;
  // Copies good, applies the change and stores the result under a label.
  auto with = [&](const char* name, auto change) {
    NewContact c = good;
    change(c);
    cases.emplace_back(name, c);
  };
  with("plain http", [](NewContact& c) { c.url = "http://bank.example/"; });
  with("short bank code", [](NewContact& c) { c.blz = "2004115"; });
  with("no user", [](NewContact& c) { c.benutzer = ""; });
  // 201 is refused while 220 and 300 are accepted elsewhere.
  with("version 201", [](NewContact& c) { c.version = 201; });
  with("missing CA file", [&](NewContact& c) { c.caFile = folder.path() / "fehlt.pem"; });
  with("no account", [](NewContact& c) { c.konten.clear(); });
  with("unknown account", [](NewContact& c) { c.konten = {999}; });
  // Account a alone would pass, but one account with bank code 10020030 refuses the whole contact.
  with("account of another bank", [&](NewContact& c) { c.konten = {a, other}; });
  // The label names the case that failed to throw.
  for (const auto& [name, c] : cases) EXPECT_THROW(addContact(folder.config(), c), ContactRefused) << name;
  // No refused case may leave a partial contact behind.
  EXPECT_TRUE(listContacts(folder.config()).empty());
  addContact(folder.config(), good);
  // Adding the same contact a second time is refused.
  EXPECT_THROW(addContact(folder.config(), good), ContactRefused);
}

TEST_F(KontakteTest, CommandLineAddsAndListsContactsWithoutPin) {
  long a = account("4711001", "20041155"), b = account("3300000003", "20041155");
  std::ostringstream out, err;
  std::istringstream in;
  // Clears out and err before each command so every check sees only that command's output.
  auto cli = [&](std::vector<std::string> words) {
    out.str({});
    err.str({});
    words.insert(words.end(), {"--data", folder.path().string()});
    return runCli(kontaktCommands(), words, out, err, in);
  };
  EXPECT_EQ(cli({"kontakt", "anlegen", "--name", "Testbank", "--url", "https://127.0.0.1:3000/", "--blz", "20041155",
                 "--benutzer", "testuser", "--version", "300", "--konto", std::to_string(a), std::to_string(b)}),
            0)
      << err.str();
  EXPECT_EQ(out.str(), "HBCI-Kontakt \"Testbank\" angelegt für 2 Auftraggeberkonten.\n");
  EXPECT_EQ(cli({"kontakt", "anlegen", "--name", "Zwei", "--url", "http://x/", "--blz", "20041155", "--benutzer", "u",
                 "--konto", std::to_string(a)}),
            1);
  EXPECT_NE(err.str().find("https://"), std::string::npos);
  // Missing required options exit with 2, which keeps usage errors apart from refusals.
  EXPECT_EQ(cli({"kontakt", "anlegen", "--name", "Drei"}), 2);
  EXPECT_EQ(cli({"kontakt", "liste"}), 0);
  // No --kunde was given, yet Kunde shows the user name, and no line prints a PIN.
  EXPECT_EQ(out.str(),
            "Testbank\tKonto 3300000003\tBLZ 20041155\tBenutzer testuser\tKunde testuser\tHBCI 300\tPIN/TAN\t"
            "https://127.0.0.1:3000/\n"
            "Testbank\tKonto 4711001\tBLZ 20041155\tBenutzer testuser\tKunde testuser\tHBCI 300\tPIN/TAN\t"
            "https://127.0.0.1:3000/\n");
}

}  // namespace
}  // namespace fd::hbci
