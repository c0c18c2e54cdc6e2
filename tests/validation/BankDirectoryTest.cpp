/*
 * Checks that importing a fixed-width bank-code file fills the BLZPro.mdb tables and that
 * BankDirectory reads them back. Each test gets a fresh fixture with its own temporary data
 * folder. load() writes the given bytes to a file whose name carries an edition date, then imports
 * it. Data moves from the file through importBankDirectory into the database, which the tests open
 * again directly or through BankDirectory. The tests cover counts and stored columns, where the
 * edition text comes from, rejection of malformed files without losing the previous import,
 * columns the host keeps across a reimport, and BankSuchen lookups by number and by text.
 */
#include <gtest/gtest.h>

#include "Fremddatei/validation/BankDirectory.h"
#include "Fremddatei/validation/BankDirectoryImport.h"
#include "tests/validation/BankFileFixture.h"

namespace fd::validation {
namespace {

using test::bankFileRecord;
using test::smallBankFile;

class BankDirectoryTest : public ::testing::Test {
 protected:
  test::TempDataFolder data;
  // The date in the file name becomes the edition: 20200420 is expected back as "20.04.2020" when
  // no edition is passed.
  std::filesystem::path file = data.path() / "blz_20200420.txt";

  // Overwrites the same file each call and imports it. A malformed file makes importBankDirectory
  // throw BankFileError instead of returning.
  BankDirectoryImportResult load(const std::string& bytes) {
    test::writeFile(file, bytes);
    return importBankDirectory(data.config(), file);
  }
};

TEST_F(BankDirectoryTest, ImportFillsBanksPlacesAndEdition) {
  BankDirectoryImportResult r = load(smallBankFile());
  // There are five distinct bank codes among the seven records. There are six places: Berlin and
  // one merged Potsdam for 10050000, plus one city each for the other four codes.
  EXPECT_EQ(r.banks, 5);
  EXPECT_EQ(r.places, 6);  // the second Potsdam record is the same place
  EXPECT_EQ(r.stand, "20.04.2020");

  auto db = data.open("BLZPro.mdb");
  auto bank = db->openRecordset("select * from Bankleitzahlen where BLZ = 70050000");
  ASSERT_FALSE(bank.eof());
  EXPECT_EQ(bank["BankName"].text(), "Bayern LB M\u00fcnchen");
  EXPECT_EQ(bank["pz"].integer(), 1);
  // A fresh import leaves the gateway column empty, so a host value set later can be told apart
  // from imported data.
  EXPECT_TRUE(bank["Sende_gateway"].isNull());

  // A lettered method code is stored as text in the same pz column that holds the numeric codes
  // read with integer() above.
  auto lettered = db->openRecordset("select pz from Bankleitzahlen where BLZ = 60020030");
  EXPECT_EQ(lettered["pz"].text(), "A2");
  BankRecord current;
  ASSERT_TRUE(BankDirectory(*db).BankSuchen(60020030, current));
  EXPECT_EQ(current.pz.text(), "A2");
  EXPECT_EQ(current.ibanRegel, "000000");  // the file has no IBAN rules: the standard one

  // Ordering by stadt makes Berlin the first of the two rows for this code.
  auto places = db->openRecordset("select * from banken where BLZ = 10050000 order by stadt");
  ASSERT_EQ(places.recordCount(), 2u);
  EXPECT_EQ(places["stadt"].text(), "Berlin");
  EXPECT_EQ(places["IG"].integer(), 5);
  auto munich = db->openRecordset("select stadt, IG from banken where BLZ = 70050000");
  EXPECT_EQ(munich["stadt"].text(), "M\u00fcnchen");
  EXPECT_EQ(munich["IG"].integer(), 5);

  // The edition is kept as a row of its own in Erstellt.
  auto stand = db->openRecordset("select * from Erstellt");
  EXPECT_EQ(stand["Erstellt"].text(), "20.04.2020");
}

// An explicit third argument replaces the edition otherwise taken from the file name.
TEST_F(BankDirectoryTest, StatedEditionWinsOverTheFileName) {
  test::writeFile(file, smallBankFile());
  EXPECT_EQ(importBankDirectory(data.config(), file, "Juni 2020").stand, "Juni 2020");
}

// The good file is imported first so that the row counts checked at the end show that none of the
// rejected files replaced it.
TEST_F(BankDirectoryTest, MalformedRecordNamesItsLineAndKeepsTheOldDirectory) {
  load(smallBankFile());
  struct Case {
    std::string bytes;
    std::string message;
  } cases[] = {
      {bankFileRecord("10050000", '1', "A", "Berlin") + "\n" + bankFileRecord("1005000X", '1', "B", "Berlin") + "\n",
       "Zeile 2: Bankleitzahl \"1005000X\""},
      {bankFileRecord("10050000", '1', "A", "Berlin") + "\n" + bankFileRecord("10050000", '1', "A", "Berlin").substr(0, 160) +
           "\n",
       "Zeile 2: Satzlänge 160 statt 168"},
      {bankFileRecord("10050000", '3', "A", "Berlin") + "\n", "Zeile 1: Merkmal \"3\""},
      {bankFileRecord("10050000", '1', "A", "Berlin") + "\n" + bankFileRecord("10050000", '1', "A", "Bonn") + "\n",
       "Zeile 2: Bankleitzahl 10050000 hat schon in Zeile 1"},
      {bankFileRecord("10050000", '1', "A", "Berlin") + "\n" + bankFileRecord("20050000", '2', "B", "Bonn") + "\n",
       "Zeile 2: Bankleitzahl 20050000 hat keinen Satz mit Merkmal 1"},
      {"\r\n", "enthält keine Sätze"},
  };
  // Every case must be rejected. The message has to contain both the case's expected text and the
  // file path.
  for (const auto& c : cases) {
    test::writeFile(file, c.bytes);
    try {
      importBankDirectory(data.config(), file);
      // ADD_FAILURE records the failure but lets the loop go on to the remaining cases.
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const BankFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
  }
  // These are the counts of the first import: 5 banks, 6 places and 1 edition row.
  auto db = data.open("BLZPro.mdb");
  EXPECT_EQ(db->openRecordset("select * from Bankleitzahlen").recordCount(), 5u);
  EXPECT_EQ(db->openRecordset("select * from banken").recordCount(), 6u);
  EXPECT_EQ(db->openRecordset("select * from Erstellt").recordCount(), 1u);
}

// Host-edited columns written between two imports of the same file must survive the second import.
TEST_F(BankDirectoryTest, ReimportKeepsTheHostsGatewayEntries) {
  load(smallBankFile());
  data.open("BLZPro.mdb")->execute("update Bankleitzahlen set Sende_gateway = 'GW1', gruppe = 'G' where BLZ = 20040000");
  load(smallBankFile());
  BankRecord bank;
  // This reads through BankDirectory::open on the configuration, not through a database handle, to
  // show that both routes see the kept values.
  ASSERT_TRUE(BankDirectory::open(data.config()).BankSuchen(20040000, bank));
  EXPECT_EQ(bank.Sende_gateway, "GW1");
  EXPECT_EQ(bank.gruppe, "G");
}

TEST_F(BankDirectoryTest, BankSuchenFillsTheCurrentBankOrLeavesItAlone) {
  load(smallBankFile());
  BankDirectory directory = BankDirectory::open(data.config());
  EXPECT_EQ(directory.size(), 5u);

  BankRecord current;
  ASSERT_TRUE(directory.BankSuchen(20040000, current));
  EXPECT_EQ(current.BankName, "Commerzbank Hamburg");
  EXPECT_EQ(current.pz, 13);
  EXPECT_EQ(current.gruppe, "");  // Null reads as empty text

  // A miss returns false and leaves the previously found record untouched.
  EXPECT_FALSE(directory.BankSuchen(20040001, current));
  EXPECT_EQ(current.BankName, "Commerzbank Hamburg");

  // The text overload rejects empty text, non-digits, a sign and more than eight digits, but trims
  // surrounding spaces, as the next lookup shows.
  for (const char* text : {"", "2004000x", "-20040000", "1234567890"}) EXPECT_FALSE(directory.BankSuchen(text, current)) << text;
  ASSERT_TRUE(directory.BankSuchen(" 10090000 ", current));
  EXPECT_EQ(current.pz, 9);
}

// No import runs here. The row is inserted by hand without a method code, and the empty pz reads
// back as -1.
TEST_F(BankDirectoryTest, NullMethodIsNotChecked) {
  auto db = data.open("BLZPro.mdb");
  db->execute("insert into Bankleitzahlen (BLZ, BankName) values (12345678, 'Ohne Methode')");
  BankRecord current;
  ASSERT_TRUE(BankDirectory(*db).BankSuchen(12345678, current));
  EXPECT_EQ(current.pz, -1);
}

// Runs only where the system bank-code file is installed. The expected counts belong to that one
// edition.
TEST_F(BankDirectoryTest, DebianBankFileLoads) {
  std::filesystem::path debian = "/usr/share/ktoblzcheck/blz_20200420.txt";
  if (!std::filesystem::exists(debian)) GTEST_SKIP() << "no bank-code file installed";
  BankDirectoryImportResult r = importBankDirectory(data.config(), debian);
  EXPECT_EQ(r.banks, 3542);
  EXPECT_EQ(r.stand, "20.04.2020");
  BankRecord current;
  ASSERT_TRUE(BankDirectory::open(data.config()).BankSuchen(60020030, current));
  EXPECT_EQ(current.BankName, "BW Bank Stuttgart");
}

}  // namespace
}  // namespace fd::validation
