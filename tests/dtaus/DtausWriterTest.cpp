// Writing DTAUS files from the payment store: the records, the extension parts, the control
// sums, appending, the channel step, and reading the written file back.
#include <gtest/gtest.h>

#include "Fremddatei/dtaus/DtausReader.h"
#include "Fremddatei/dtaus/DtausWriter.h"
#include "tests/dtaus/DtausFixtures.h"

namespace fd::dtaus {
namespace {

// Each test gets a temporary data folder holding one ordering account in StammPro.mdb; payments
// are added to BestandPro.mdb and carry that account's key in Auf_Nr.
class DtausWriterTest : public ::testing::Test {
 protected:
  DtausWriterTest() {
    // The run state is pointed at the temporary folder's configuration, so the writer opens this
    // folder's databases.
    state.store = folder.config();
    auto stamm = folder.open("StammPro.mdb");
    auto konto = stamm->openTable("Auftraggeber");
    konto.addNew();
    // The umlauts and the '&' let the A record show how a stored text is put into the bank's
    // character set, as the first test checks.
    konto.set("NameEins", "Müller & Söhne GmbH");
    konto.set("NameZwei", "");
    konto.set("KontoNr", "1234567");
    konto.set("BLZ", "10020030");
    konto.update();
    // Auf_Nr is read only after update(), so it is the key the store gave the new row; payments
    // and every write use it.
    aufNr = static_cast<long>(konto["Auf_Nr"].integer());
  }

  // Adds a recipient and returns its lfdNr; payment() stores that number in EZ to link a payment
  // to its recipient.
  long recipient(const std::string& name, const std::string& ort, const std::string& konto, const std::string& blz) {
    auto stamm = folder.open("StammPro.mdb");
    auto e = stamm->openTable("EmpfZahlpfl");
    e.addNew();
    e.set("E_NameEins", name);
    e.set("E_Ort", ort);
    e.set("E_KontoNr", konto);
    e.set("E_BLZ", blz);
    e.update();
    return static_cast<long>(e["lfdNr"].integer());
  }

  // A payment; purpose lines beyond those given stay Null.
  void payment(long ez, std::optional<double> dem, std::optional<double> eur, const std::string& key,
               const std::vector<std::string>& vwz) {
    auto bestand = folder.open("BestandPro.mdb");
    auto z = bestand->openTable("Zahlungen");
    z.addNew();
    z.set("Auf_Nr", aufNr);
    z.set("EZ", ez);
    z.set("Textschluessel", key);
    if (dem) z.set("Betrag", *dem);
    if (eur) z.set("BetragEURO", *eur);
    // The currency follows only whether a euro amount is given: a DEM amount alone is stored as
    // DEM, as the key-54 test does.
    z.set("Waehrung", eur ? "EUR" : "DEM");
    // Purpose fields are numbered from 1, so vwz[0] goes to VWZ1 and vwz[13] to VWZ14.
    for (std::size_t i = 0; i < vwz.size(); ++i) z.set("VWZ" + std::to_string(i + 1), vwz[i]);
    z.update();
  }

  // Writes with an empty selection, sequence number 1, the HBCI channel, no channel steps and the
  // fixed date, then returns the whole file. Writing to the same path again appends a logical
  // file.
  std::string write(const std::string& key = "51000", const std::string& waehrung = "EUR") {
    WriteDtausFile(state, ui, aufNr, waehrung, key, {}, out, "", 1, true, Channel::HBCI, {}, heute);
    return test::readFile(out);
  }

  test::TempDataFolder folder;
  RunState state;
  test::ScriptedUi ui;
  long aufNr = 0;
  // A fixed date makes the date fields predictable: 3.12.2026 is written as "031226".
  store::Datum heute{3, 12, 2026};
  std::filesystem::path out = folder.path() / "job.dta";
};

// An A record of 128 bytes and an E record of 128 bytes, so 256 in all; "0128" is the record
// length.
TEST_F(DtausWriterTest, EmptySelectionWritesAnAAndAnERecord) {
  std::string file = write();
  ASSERT_EQ(file.size(), 256u);
  EXPECT_EQ(file.substr(0, 7), "0128AGK");
  EXPECT_EQ(file.substr(7, 8), "10020030");
  EXPECT_EQ(file.substr(23, 27), "M]LLER & S\\HNE GMBH        ");  // capitals, umlauts in DIN 66003 codes
  EXPECT_EQ(file.substr(50, 6), "031226");
  // The account number is padded with leading zeros to ten digits: "1234567" becomes "0001234567".
  EXPECT_EQ(file.substr(60, 10), "0001234567");
  EXPECT_EQ(file.substr(70, 10), "0000031226");
  // A '1' in the A record's last byte goes with the euro file; the DEM file in the key-54 test has
  // a blank there.
  EXPECT_EQ(file[127], '1');
  EXPECT_EQ(file.substr(128, 5), "0128E");
  EXPECT_EQ(file.substr(138, 7), "0000000");
  // find_first_not_of gives npos only if all 60 bytes are '0', so every sum is zero.
  EXPECT_EQ(file.substr(145, 60).find_first_not_of('0'), std::string::npos);
}

TEST_F(DtausWriterTest, AmountsGoToTheirCurrencyFieldAndTheSums) {
  long ez = recipient("Meier", "", "12345", "37040044");
  payment(ez, std::nullopt, 10.00, "51000", {"Rechnung"});
  payment(ez, std::nullopt, 0.05, "51000", {"Rest"});
  std::string file = write();
  // A 128-byte A record, two C records of 256 bytes each and a 128-byte E record: 768 bytes.
  ASSERT_EQ(file.size(), 128u + 2 * 256u + 128u);
  const std::string c1 = file.substr(128, 256), c2 = file.substr(384, 256), e = file.substr(640);
  EXPECT_EQ(c1.substr(0, 5), "0187C");
  // Offset 50 holds the DEM amount and offset 79 the EUR amount. 10.00 EUR is 1000 cents, and 0.05
  // EUR is 5 cents.
  EXPECT_EQ(c1.substr(50, 11), "00000000000");
  EXPECT_EQ(c1.substr(79, 11), "00000001000");
  EXPECT_EQ(c2.substr(79, 11), "00000000005");
  EXPECT_EQ(c1.substr(93, 27), "MEIER                      ");
  EXPECT_EQ(c1.substr(128 + 27, 27), "RECHNUNG                   ");
  // The '1' after the purpose line goes with euro payments (it is a blank in the DEM test). The
  // "00" that follows is the count of extension parts.
  EXPECT_EQ(c1.substr(128 + 54, 3), "1  ");
  EXPECT_EQ(c1.substr(128 + 57, 2), "00");
  EXPECT_EQ(e.substr(10, 7), "0000002");
  // E record sums: EUR 1000 + 5 = 1005 cents. The account sum is 12345 + 12345 = 24690, and the
  // bank-code sum is 37040044 × 2 = 74080088.
  EXPECT_EQ(e.substr(64, 13), "0000000001005");
  EXPECT_EQ(e.substr(30, 17), "00000000000024690");
  EXPECT_EQ(e.substr(47, 17), "00000000074080088");
}

// A logical file is the ordering account's own: whatever else the selection would take,
// payments of another account never get into it.
TEST_F(DtausWriterTest, OnlyTheOrderingAccountsPaymentsOfTheSelectionAreWritten) {
  long ez = recipient("Meier", "", "12345", "37040044");
  payment(ez, std::nullopt, 1.00, "51000", {"Eigene"});
  payment(ez, std::nullopt, 2.00, "53000", {"Lohn"});
  folder.open("BestandPro.mdb")
      ->execute("insert into Zahlungen (Auf_Nr, EZ, Textschluessel, BetragEURO, Waehrung, VWZ1) "
                "values (?, ?, '51000', 4.0, 'EUR', 'Fremde')",
                {aufNr + 1, ez});
  store::PaymentSelection transfers;
  transfers.orderKinds = {"51000"};
  // The selection takes only key 51000, so the 53000 payment is left out by its kind and the 4.00
  // one by its account: one payment of 100 cents remains.
  WriteDtausFile(state, ui, aufNr, "EUR", "51000", transfers, out, "", 1, true, Channel::HBCI, {}, heute);
  const auto summary = scanDtausFile(out);
  EXPECT_EQ(summary.zahlungen, 1);
  EXPECT_EQ(summary.EUR, 100u);
}

// The bank takes only A-Z, 0-9, blank, . , & - / + * $ % and the umlauts in their DIN 66003
// codes (Ä "[", Ö "\\", Ü "]", ß "~"); anything else in a stored text must not reach it.
TEST_F(DtausWriterTest, TextsAreWrittenInTheBanksCharacterSet) {
  struct Case {
    const char* stored;
    const char* written;
  } cases[] = {
      {"Müller & Söhne", "M]LLER & S\\HNE"},    // umlauts kept in the store
      {"ÄÖÜäöüß", "[\\][\\]~"},                  // capitals of the DIN codes
      {"A+B*C$D%E.F,G-H/I", "A+B*C$D%E.F,G-H/I"},  // the bank's special characters pass
      {"O'Neil [x] ~y; é@_", "O NEIL  X   Y        "},  // the rest becomes blanks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Removing the file keeps write() from appending to the previous case's output. Deleting the
    // payments leaves only this case's payment in the C record.
    std::filesystem::remove(out);
    folder.open("BestandPro.mdb")->execute("delete * from Zahlungen");
    long ez = recipient(c.stored, "", "12345", "37040044");
    payment(ez, std::nullopt, 1.0, "51000", {c.stored});
    const std::string record = write().substr(128, 256);
    std::string expected(c.written);
    expected.resize(27, ' ');
    EXPECT_EQ(record.substr(93, 27), expected);        // recipient name
    EXPECT_EQ(record.substr(128 + 27, 27), expected);  // first purpose line
  }
}

TEST_F(DtausWriterTest, ExtensionPartsAreWrittenInOrderUpToFifteen) {
  // Sets the store to the folder's configuration again before the account is changed.
  state.store = folder.config();
  folder.open("StammPro.mdb")->execute("update Auftraggeber set NameZwei = 'Filiale Nord'");
  long ez = recipient("Meier", "Köln", "12345", "37040044");
  std::vector<std::string> vwz(14, "");
  vwz[0] = "Zeile 1";
  vwz[1] = "Zeile 2";
  vwz[13] = "Zeile 14";
  payment(ez, std::nullopt, 1.0, "51000", vwz);
  // 768 bytes from offset 128 covers the whole C record.
  std::string c = write().substr(128, 768);
  EXPECT_EQ(c.substr(0, 4), "0622");
  EXPECT_EQ(c.substr(128 + 57, 2), "15");
  EXPECT_EQ(c.substr(128 + 59, 29), "01K\\LN                       ");  // the place, in capitals
  EXPECT_EQ(c.substr(128 + 88, 29), "02ZEILE 2                    ");
  // Two 29-byte parts fill the second block up to offset 245; the last 11 bytes of the block are
  // blanks.
  EXPECT_EQ(c.substr(128 + 117, 11), std::string(11, ' '));
  EXPECT_EQ(c.substr(256, 29), "02" + std::string(27, ' '));  // a blank line is a part of blanks
  EXPECT_EQ(c.substr(512 + 87, 29), "02ZEILE 14                   ");
  // The type-03 part opens the sixth block, and the remaining 99 bytes are blanks.
  EXPECT_EQ(c.substr(768 - 128, 29 + 99), "03FILIALE NORD" + std::string(15, ' ') + std::string(99, ' '));
}

TEST_F(DtausWriterTest, NoExtensionPartsGiveATwoBlockRecordAndKey54CarriesTheYear) {
  // A place of only blanks gives no type-01 part. With a single purpose line and no second name,
  // the record has no extension parts.
  long ez = recipient("Meier", "   ", "12345", "37040044");
  payment(ez, 12.34, std::nullopt, "54000", {"VL"});
  std::string file = write("54000", "DEM");
  ASSERT_EQ(file.size(), 512u);
  const std::string c = file.substr(128, 256);
  EXPECT_EQ(c.substr(0, 5), "0187C");
  // With the date in 2026, key 54000 is written as 54006.
  EXPECT_EQ(c.substr(44, 5), "54006");
  // 12.34 DEM goes to the DEM field as 1234 cents; the EUR field stays zero.
  EXPECT_EQ(c.substr(50, 11), "00000001234");
  EXPECT_EQ(c.substr(79, 11), "00000000000");
  EXPECT_EQ(file[127], ' ');
  EXPECT_EQ(c.substr(128 + 54, 5), "   00");
}

TEST_F(DtausWriterTest, WrittenFileReadsBackFieldByField) {
  folder.open("StammPro.mdb")->execute("update Auftraggeber set NameZwei = 'Zweigstelle'");
  long meier = recipient("Meier", "Bonn", "0000012345", "37040044");
  long schulz = recipient("Schulz", "", "9876543210", "60020030");
  payment(meier, std::nullopt, 123.45, "51000", {"Erste", "Zweite", "Dritte"});
  payment(schulz, std::nullopt, 0.01, "51000", {"Nur eine"});
  // Two writes to the same path give two logical files, each with both payments, so four C records
  // are read back.
  write();
  write();  // appended: a second logical file

  DtausReader reader(out);
  int logicalFiles = 0;
  std::vector<Zahlung> read;
  // next() reports the kind of each record until Ende, and the accessors give the fields of the
  // record just read.
  for (auto s = reader.next(); s != DtausReader::Satz::Ende; s = reader.next()) {
    if (s == DtausReader::Satz::A) {
      ++logicalFiles;
      EXPECT_EQ(reader.auftraggeber().BLZ, "10020030");
      EXPECT_EQ(reader.auftraggeber().KontoNr, "1234567");
      EXPECT_EQ(reader.auftraggeber().Name, "M]LLER & S\\HNE GMBH        ");
      EXPECT_EQ(reader.auftraggeber().Kennzeichen, "GK");
      EXPECT_TRUE(reader.auftraggeber().euroKennzeichen);
    } else if (s == DtausReader::Satz::C) {
      read.push_back(reader.zahlung());
    }
  }
  EXPECT_EQ(logicalFiles, 2);
  ASSERT_EQ(read.size(), 4u);
  const Zahlung& m = read[0];
  EXPECT_EQ(m.BLZ, "37040044");
  // The account was stored as "0000012345" and is read back as "12345".
  EXPECT_EQ(m.KontoNr, "12345");
  EXPECT_EQ(m.Textschluessel, "51000");
  EXPECT_EQ(m.BetragEUR, 12345u);
  EXPECT_EQ(m.BetragDEM, 0u);
  EXPECT_EQ(m.Name, "MEIER                      ");
  EXPECT_EQ(m.AuftraggeberName, "M]LLER & S\\HNE GMBH        ");
  // Bonn as type 01, "Zweite" and "Dritte" as type 02, the second name as type 03.
  ASSERT_EQ(m.erweiterungen.size(), 4u);
  EXPECT_EQ(m.erweiterungen[0].typ, "01");
  EXPECT_EQ(m.erweiterungen[3].typ, "03");
  EXPECT_EQ(m.erweiterungen[3].text.substr(0, 11), "ZWEIGSTELLE");
  // Three purpose lines: the one in the record itself and the two type-02 parts.
  auto lines = m.verwendungszwecke();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2].substr(0, 6), "DRITTE");
  EXPECT_EQ(read[1].KontoNr, "9876543210");
  EXPECT_EQ(read[1].BetragEUR, 1u);
}

TEST_F(DtausWriterTest, PaymentWithoutRecipientLeavesTheFileAsItWas) {
  long ez = recipient("Meier", "", "12345", "37040044");
  payment(ez, std::nullopt, 1.0, "51000", {"A"});
  const std::string first = write();
  // No recipient with lfdNr ez + 100 is created, so this payment has none.
  payment(ez + 100, std::nullopt, 2.0, "51000", {"B"});
  EXPECT_THROW(write(), std::runtime_error);
  // The failed write appends nothing: the file still holds exactly the first write.
  EXPECT_EQ(test::readFile(out), first);
}

TEST_F(DtausWriterTest, ChannelStepFollowsTheChannel) {
  const store::PaymentSelection all;
  // With HBCI and no channel steps, the call returns 0.
  EXPECT_EQ(WriteDtausFile(state, ui, aufNr, "EUR", "51000", all, out, "", 7, true, Channel::HBCI), 0);
  DtausKanalSchritte schritte;
  long seenLfdNr = 0;
  schritte.tanAuswahl = [&](UiPort&, std::string_view, std::string_view, long lfdNr, const Summen&) {
    seenLfdNr = lfdNr;
    return 1;
  };
  // With T-Online, the TAN step receives the sequence number given to the write (7) and the call
  // returns 1, the value the step returned.
  EXPECT_EQ(WriteDtausFile(state, ui, aufNr, "EUR", "51000", all, out, "", 7, true, Channel::TOnline, schritte), 1);
  EXPECT_EQ(seenLfdNr, 7);
  EXPECT_THROW(WriteDtausFile(state, ui, aufNr, "EUR", "51000", all, out, "", 7, true, Channel::DTA), std::logic_error);
}

}  // namespace
}  // namespace fd::dtaus

namespace fd::dtaus {
namespace {

// A stored amount comes to the nearest cent once, where it is read; an amount the
// eleven-digit field cannot hold is refused, never written as another amount (a double
// beyond 2^64 cents turned into an integer would yield 0 on this platform).
TEST(DtausCents, StoredAmountsBecomeFieldCentsOrAreRefused) {
  EXPECT_EQ(fieldCents(fromStored(0.0, Currency::EUR)), 0u);
  EXPECT_EQ(fieldCents(fromStored(10.05, Currency::EUR)), 1005u);
  // 1234.565001 is above the half cent, so it comes to 123457.
  EXPECT_EQ(fieldCents(fromStored(1234.565001, Currency::DEM)), 123457u);
  // 99999999999 is eleven nines, the largest amount the field holds. 1e9 EUR would need twelve
  // digits.
  EXPECT_EQ(fieldCents(fromStored(999999999.99, Currency::EUR)), 99999999999u);
  EXPECT_THROW(fieldCents(fromStored(1000000000.0, Currency::EUR)), std::out_of_range);
  // These are refused already in fromStored: 1e18 EUR is 1e20 cents.
  for (double tooLarge : {1e18, 1e30}) EXPECT_THROW(fromStored(tooLarge, Currency::EUR), std::out_of_range) << tooLarge;
  // A negative amount is refused as well.
  EXPECT_THROW(fieldCents(fromStored(-0.01, Currency::EUR)), std::out_of_range);
}

}  // namespace
}  // namespace fd::dtaus
