// Choice of the ordering account and order kind: which accounts are offered, how they
// sort, and what "Weiter >" takes.
#include <gtest/gtest.h>

#include "Fremddatei/freeimport/AuftraggeberWahl.h"
#include "tests/support/TestSupport.h"

namespace fd::freeimport {
namespace {

// Each test gets a fresh temporary data folder. `add` writes rows into the Auftraggeber table of
// StammPro.mdb, and `kontoNummern` reads an AccountList back in the order its query yields them.
class AuftraggeberWahlTest : public ::testing::Test {
 protected:
  // The bank code and bank are the same for every row, and Bezeichnung is "Konto " plus the
  // number. `leer` is the account kind, and a default store::Value() as `user` gives a row without
  // a user.
  void add(const std::string& konto, const std::string& leer, bool hbci, bool btx, const store::Value& user,
           const std::string& name = "Firma") {
    // The database is opened anew for each row, so every call stands on its own and needs no
    // handle kept in the fixture.
    auto db = folder.open("StammPro.mdb");
    auto t = db->openTable("Auftraggeber");
    t.addNew();
    t.set("KontoNr", konto);
    t.set("BLZ", "37040044");
    t.set("Bank", "COMMERZBANK");
    t.set("NameEins", name);
    t.set("Bezeichnung", "Konto " + konto);
    t.set("Leer", leer);
    t.set("HBCI", hbci);
    t.set("Btx", btx);
    t.set("User", user);
    t.update();
  }
  // The list's own recordset is run against StammPro.mdb, so the returned order shows whatever
  // filter and sort the list has at that moment.
  std::vector<std::string> kontoNummern(const AccountList& list) {
    auto db = folder.open("StammPro.mdb");
    std::vector<std::string> result;
    for (auto rs = list.open(*db); !rs.eof(); rs.moveNext()) result.push_back(rs["KontoNr"].text());
    return result;
  }
  fd::test::TempDataFolder folder;
};

// For ANNA, account 3 drops out as a savings account, 4 because neither HBCI nor Btx is set, and 5
// because it belongs to BERT. Accounts 3 to 6 carry the default name "Firma".
TEST_F(AuftraggeberWahlTest, OffersOnlineCurrentAccountsOfTheUserAndAccountsWithoutUser) {
  add("1", "Giro-/Kontokorrentkonto", true, false, "ANNA", "B");
  add("2", "Giro-/Kontokorrentkonto", false, true, store::Value(), "A");  // no user: shown to everyone
  add("3", "Sparkonto", true, true, "ANNA");                              // savings account
  add("4", "Giro-/Kontokorrentkonto", false, false, "ANNA");               // neither HBCI nor T-Online
  add("5", "Giro-/Kontokorrentkonto", true, true, "BERT");                 // another user's
  // Were the user name pasted into the SQL text, the quotes would close the string and the "or"
  // would match every row; the expected result is only this row and the one without a user.
  add("6", "Giro-/Kontokorrentkonto", true, true, "x' or '1'='1");         // a name is a value, not SQL
  // The order follows NameEins, so account 2 named "A" comes before account 1 named "B".
  EXPECT_EQ(kontoNummern(AccountList("ANNA")), (std::vector<std::string>{"2", "1"}));  // by NameEins
  EXPECT_EQ(kontoNummern(AccountList("x' or '1'='1")), (std::vector<std::string>{"2", "6"}));
  EXPECT_EQ(kontoNummern(AccountList("CARL")), std::vector<std::string>{"2"});
}

// KontoNr is text, where "10" < "100" < "9"; the numeric order 9, 10, 100 proves the cdbl
// conversion in the order clause.
TEST_F(AuftraggeberWahlTest, HeaderClicksToggleNumericSorting) {
  for (const char* konto : {"10", "9", "100"}) add(konto, "Giro-/Kontokorrentkonto", true, false, "ANNA");
  AccountList list("ANNA");
  ASSERT_TRUE(list.sortBy(2));  // "KontoNr."
  // The record source is kAuftraggeberQuery with the order clause appended, so cutting off the
  // base query's length leaves only the clause.
  EXPECT_EQ(list.recordSource().substr(kAuftraggeberQuery.size()),
            " order by cdbl(Auftraggeber.KontoNr), cdbl(Auftraggeber.BLZ)");
  EXPECT_EQ(kontoNummern(list), (std::vector<std::string>{"9", "10", "100"}));
  // A second click on the same column reverses the order, and a third restores ascending.
  list.sortBy(2);
  EXPECT_EQ(kontoNummern(list), (std::vector<std::string>{"100", "10", "9"}));
  list.sortBy(2);
  EXPECT_EQ(kontoNummern(list), (std::vector<std::string>{"9", "10", "100"}));
  EXPECT_FALSE(list.sortBy(4));  // "Auf_Nr" does not sort
  list.sortBy(0);                // each column keeps its own toggle: first click ascending
  EXPECT_EQ(list.recordSource().substr(kAuftraggeberQuery.size()),
            " order by Auftraggeber.Bezeichnung, Auftraggeber.Bank");
}

// Without a marked account, AcceptChoice returns no choice and shows one message. With account 7
// it shows nothing more, since the message count stays 1, and maps the combo text to its key. Any
// unknown text falls back to 51000.
TEST_F(AuftraggeberWahlTest, WeiterTakesTheChoice) {
  fd::test::ScriptedUi ui;
  EXPECT_FALSE(AcceptChoice(std::nullopt, "Standardüberweisungen", ui));
  EXPECT_EQ(ui.shown.at(0).text, "Sie haben kein Auftraggeberkonto markiert!");
  EXPECT_EQ(ui.shown.at(0).title, "importieren ...");

  const auto choice = AcceptChoice(7, "Lohn-/Gehalt-/Rentenzahlungen", ui);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->aufNr, 7);
  EXPECT_EQ(choice->textschluessel, "53000");
  EXPECT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(TextschluesselFor("irgendwas"), "51000");
}

// Zahlarten yields the order kinds in combo order: the three credit transfer keys first, then the
// two debit keys.
TEST_F(AuftraggeberWahlTest, TheComboListsCreditTransfersBeforeDebits) {
  std::vector<std::string> keys;
  for (const store::OrderKind& kind : Zahlarten()) keys.push_back(kind.textschluessel);
  EXPECT_EQ(keys, (std::vector<std::string>{"51000", "53000", "54000", "05000", "04000"}));
  EXPECT_EQ(TextschluesselFor("Abbuchungsverfahren"), "04000");
}

// Each case gets its own ScriptedUi, whose answers are used in turn. The first call is answered No
// and returns no choice after one warning with Yes/No buttons defaulting to No. The second call,
// answered Yes, returns the choice with the debit key.
TEST_F(AuftraggeberWahlTest, DirectDebitWarningsAnsweredNoTakeNoChoice) {
  struct Case {
    std::string combo, title, key;
  };
  const Case cases[] = {
      {"Lastschriften (Einzugsermächtigung)", "A C H T U N G", "05000"},
      {"Abbuchungsverfahren", "ACHTUNG !!!  ACHTUNG !!!  ACHTUNG !!!   ACHTUNG !!!", "04000"},
  };
  for (const auto& c : cases) {
    fd::test::ScriptedUi ui;
    ui.answers = {Answer::No, Answer::Yes};
    EXPECT_FALSE(AcceptChoice(3, c.combo, ui));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, c.title);
    EXPECT_EQ(ui.shown[0].buttons, Buttons::YesNo);
    EXPECT_EQ(ui.shown[0].defaultAnswer, Answer::No);
    EXPECT_NE(ui.shown[0].text.find("\n\nSind diese Vereinbarungen getroffen worden?"), std::string::npos);

    const auto choice = AcceptChoice(3, c.combo, ui);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->aufNr, 3);
    EXPECT_EQ(choice->textschluessel, c.key);
  }
}

}  // namespace
}  // namespace fd::freeimport
