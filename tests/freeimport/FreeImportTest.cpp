// The free-format importers end to end: profile, data file, checks, stored payments, error
// file, messages, and the removal of a failed run's payments.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/freeimport/FreeImportFixture.h"

namespace fd::freeimport::test {
namespace {

using fd::test::readFile;

// Each test starts from the fixture's data folder, with ANNA as the user, account Auf_Nr 1, the
// two banks and the date 3.12.2026.
class FreeImportTest : public ::testing::Test, public FreeImportFixture {};

// Header line, a blank line between records, qualifiers, account text with dashes,
// currency codes in any case.
const std::string kCsv =
    "Name;Ort;Konto;BLZ;Betrag;W;Zweck\r\n"
    "'M\xFCller & S\xF6hne';'K\xF6ln';'123-456-7890';37040044;1.234,56;euro;'Rechnung 1'\r\n"
    "   \r\n"
    "Meier;Bonn;9876543;37040044;12,5;Euro;'Rechnung 2\r\n";

// The skip count of 1 drops the header line, and the line of blanks is not counted as a record.
// The second record's purpose field has an opening qualifier without a closing one and is still
// read. "euro" and "Euro" match the EUR code regardless of case.
TEST_F(FreeImportTest, SeparatedFileIsStoredRecordByRecord) {
  const auto result = import(csvProfile(1), kCsv);
  ASSERT_TRUE(result.success) << ui.transcript();
  EXPECT_EQ(result.stored, 2);
  EXPECT_EQ(result.rejected, 0);
  EXPECT_FALSE(result.lateEuro);
  // nothing rejected; the only message tells the account number cut to its ten characters
  ASSERT_EQ(ui.shown.size(), 1u) << ui.transcript();
  EXPECT_EQ(ui.shown[0].text,
            "2 Datensätze importiert.\n\n1 Text war länger als sein Feld und wurde gekürzt gespeichert; "
            "abgeschnitten:\nZeile 2, Konto-Nr: \"90\"");
  ASSERT_EQ(result.cuts.size(), 1u);
  // "1.234,56" is read as 1234.56 and "12,5" as 12.5. Every payment gets the chosen key 51000,
  // account 1 and the status "fremd".
  EXPECT_EQ(payments("Textschluessel, Waehrung, BetragEURO, VWZ1, BestandNr, Auf_Nr, Status"),
            (std::vector<std::string>{"51000|EUR|1234.56|Rechnung 1|0|1|fremd", "51000|EUR|12.5|Rechnung 2|0|1|fremd"}));
  auto stamm = folder.open("StammPro.mdb");
  // Ordered by lfdNr, the first recipient is the one from the first record.
  auto recipient = stamm->openRecordset("select E_NameEins, E_Ort, E_KontoNr from EmpfZahlpfl order by lfdNr");
  // the account text is cut to ten characters before the non-digits go
  EXPECT_EQ(recipient["E_KontoNr"].text(), "12345678");
  // Umlauts fold to two letters: ü becomes ue and ö becomes oe.
  EXPECT_EQ(recipient["E_NameEins"].text(), "Mueller & Soehne");
  EXPECT_EQ(recipient["E_Ort"].text(), "Koeln");
}

// The ANSI run's payments and recipients are captured, both tables are emptied, and the same data
// is run again as UTF-8 with a byte-order mark and a UTF-8 profile; both runs must give the same
// rows.
TEST_F(FreeImportTest, Utf8FileWithBomImportsLikeItsAnsiTwin) {
  ASSERT_TRUE(import(csvProfile(1), kCsv).success);
  const auto ansi = payments("Textschluessel, BetragEURO, VWZ1");
  const long ansiRecipients = count("select * from EmpfZahlpfl where E_NameEins = 'Mueller & Soehne'");
  // Emptying the tables makes the second run's rows comparable alone, without adding to the first
  // run's.
  folder.open("BestandPro.mdb")->execute("delete * from Zahlungen");
  folder.open("StammPro.mdb")->execute("delete * from EmpfZahlpfl");

  const std::string utf8 = "\xEF\xBB\xBF" + fd::fromAnsi(kCsv);
  ASSERT_TRUE(import(fd::fromAnsi(csvProfile(1)), utf8).success) << ui.transcript();
  EXPECT_EQ(payments("Textschluessel, BetragEURO, VWZ1"), ansi);
  EXPECT_EQ(count("select * from EmpfZahlpfl where E_NameEins = 'Mueller & Soehne'"), ansiRecipients);
  // A count of exactly one rules out a comparison of two empty results.
  EXPECT_EQ(ansiRecipients, 1);
}

// A file from a DOS program writes its umlauts in the DOS code page (\x81 = ü, \x8E = Ä,
// \xE1 = ß ...); the names and purpose lines must fold them like the ANSI letters.
TEST_F(FreeImportTest, DosCodePageUmlautsFoldLikeAnsiOnes) {
  // The literal is split after "\xE1" because a hex escape takes every following hex digit, so
  // "\xE1e" would be one out-of-range escape rather than ß followed by e.
  const std::string line = "'M\x81ller \x8E\x99\x9A';'D\x84\x94rp';123;37040044;5,00;EUR;'Stra\xE1" "e'\r\n";
  ASSERT_TRUE(import(csvProfile(0), line).success) << ui.transcript();
  auto recipient = folder.open("StammPro.mdb")->openRecordset("select E_NameEins, E_Ort from EmpfZahlpfl");
  // The DOS code page bytes for ü, Ä, Ö and Ü fold to "ue", "AE", "OE" and "UE"; for ä and ö they
  // fold to "ae" and "oe".
  EXPECT_EQ(recipient["E_NameEins"].text(), "Mueller AEOEUE");
  EXPECT_EQ(recipient["E_Ort"].text(), "Daeoerp");
  EXPECT_EQ(payments("VWZ1"), std::vector<std::string>{"Strasse"});
}

// The unknown bank code sends the record to the editor, whose verdict rejects it. The error file
// then holds the line byte for byte, including its ANSI ä, ended by "\n" instead of the input's
// "\r\n".
TEST_F(FreeImportTest, RejectedRecordGoesToTheErrorFileAsRead) {
  const std::string line = "'Unbekannt';Ort;111;99999999;5,00;EUR;'Zweck \xE4'";
  const auto result = import(csvProfile(0), line + "\r\nMeier;Bonn;9876543;37040044;1;EUR;x\r\n");
  ASSERT_TRUE(result.success);
  EXPECT_EQ(result.stored, 1);
  EXPECT_EQ(result.rejected, 1);
  EXPECT_EQ(ui.shownRecords.size(), 1u);
  EXPECT_EQ(readFile(files.errorFile), line + "\n");
  const std::string transcript = ui.transcript();
  EXPECT_NE(transcript.find("BLZ falsch!"), std::string::npos);
  EXPECT_NE(transcript.find("1 Datensätze importiert."), std::string::npos);
  EXPECT_NE(transcript.find("1 fehlerhafter Datensatz (BLZ-, Kontonummerprüfung) wurde in die Datei "),
            std::string::npos);
}

TEST_F(FreeImportTest, DataErrorInALaterLineRemovesTheRunsPayments) {
  struct Case {
    std::string badLine;
    std::string message;
  };
  const Case cases[] = {
      {"Meier;Bonn;9876543;37040044;zwölf;EUR;x", "Fehler: falsche Zeichen in der Eingabe."},
      {"Meier;Bonn;9876543", "Fehler: Die Zeile hat nur 3 von 7 Spalten. (5)"},
  };
  for (const auto& c : cases) {
    // Clearing the shown messages leaves each case's transcript holding only its own run.
    ui.shown.clear();
    const auto result = import(csvProfile(0), kCsv.substr(kCsv.find("\r\n") + 2) + c.badLine + "\r\n");
    EXPECT_FALSE(result.success);
    const std::string transcript = ui.transcript();
    EXPECT_NE(transcript.find("Import wird abgebrochen!"), std::string::npos);
    EXPECT_NE(transcript.find("Fehler in Zeile 4"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find(c.message), std::string::npos) << transcript;
    EXPECT_EQ(count("select * from Zahlungen"), 0);
  }
}

// The IBAN is read in lower case with blanks. "DE89 3704 0044 0532 0130 00" gives the bank code
// 37040044 and the account 0532013000, stored without its leading zero.
TEST_F(FreeImportTest, IbanColumnGivesBankCodeAndAccountOrStopsTheRunWithItsReason) {
  const std::string profile =
      "Lieferanten\r\nZahlungsauftr\xE4ge;variabel;0\r\nSpalten;4\r\nTrennzeichen;;\r\nTexterkennung;'\r\n"
      "Name;1\r\nIBAN;2\r\nBetrag;3;M.MMM,PP\r\nVerwendungszweck;4\r\nW\xE4hrung gew\xE4hlt;EUR\r\n";
  const auto result = import(profile, "Meier;de89 3704 0044 0532 0130 00;12,50;Rechnung\r\n");
  ASSERT_TRUE(result.success) << ui.transcript();
  auto recipient = folder.open("StammPro.mdb")->openRecordset("select E_KontoNr, E_BLZ from EmpfZahlpfl");
  EXPECT_EQ(recipient["E_KontoNr"].text(), "532013000");
  EXPECT_EQ(recipient["E_BLZ"].text(), "37040044");

  // The cases are a foreign country code, check digits changed from 89 to 88, and 20 characters
  // where DE needs 22. Each stops the run with its own reason.
  struct Case {
    std::string iban;
    std::string message;
  } cases[] = {
      {"FR14 2004 1010 0505 0001 3M02 606", "diese IBAN ist aus FR"},
      {"DE88 3704 0044 0532 0130 00", "Die Prüfziffern der IBAN stimmen nicht."},
      {"DE89 3704 0044 0532 0130", "Eine IBAN aus DE hat 22 Stellen, nicht 20."},
  };
  for (const auto& c : cases) {
    ui.shown.clear();
    EXPECT_FALSE(import(profile, "Meier;" + c.iban + ";12,50;Rechnung\r\n").success);
    EXPECT_NE(ui.transcript().find(c.message), std::string::npos) << ui.transcript();
  }
}

TEST_F(FreeImportTest, FifteenPurposeColumnsAbortAtTheFirstRecord) {
  std::string extra;
  for (int i = 0; i < 14; ++i) extra += "Verwendungszweck;7\r\n";
  const auto result = import(csvProfile(1, extra), kCsv);
  EXPECT_FALSE(result.success);
  EXPECT_NE(ui.transcript().find("Fehler in Zeile 2"), std::string::npos) << ui.transcript();
  EXPECT_EQ(count("select * from Zahlungen"), 0);
}

// In this profile, Betrag 29;6 in MMMMPP reads "000150" as 1,50 and "001000" as 10,00. The
// currency field starts at 70, past the end of both lines, so the third code, DM, applies; dated
// 2026, that sets lateEuro.
TEST_F(FreeImportTest, FixedWidthFile) {
  const std::string profile =
      "Fest\r\nZahlungsauftr\xE4ge;fest;0\r\nTrennzeichen;;\r\nName;1;10\r\nKonto-Nr;11;10\r\nBLZ;21;8\r\n"
      "Betrag;29;6;MMMMPP\r\nOrt;35;27\r\nW\xE4hrung;70;3;DM;EUR;DM\r\n";
  // line 1: 40 characters, Ort from 35 to the end; line 2: shorter than Ort's start
  const std::string data =
      "Meier     9876543   37040044000150Bonn  \r\n"
      "Schulz    123-456   37040044001000\r\n";
  const auto result = import(profile, data);
  ASSERT_TRUE(result.success) << ui.transcript();
  EXPECT_EQ(result.stored, 2);
  EXPECT_TRUE(result.lateEuro);  // no currency code in the lines: the third extra, DM
  // DM payments are stored as DEM, with their amount in Betrag.
  EXPECT_EQ(payments("Waehrung, Betrag"), (std::vector<std::string>{"DEM|1.5", "DEM|10"}));
  auto stamm = folder.open("StammPro.mdb");
  auto rs = stamm->openRecordset("select E_Ort, E_KontoNr from EmpfZahlpfl order by lfdNr");
  EXPECT_EQ(rs["E_Ort"].text(), "Bonn");
  rs.moveNext();
  EXPECT_EQ(rs["E_Ort"].text(), "");
}

// The editor's answer decides each record on its own: the corrected record is stored as the
// editor left it, the one set aside goes to the error file as read, and the next record
// reads its own fields again.
TEST_F(FreeImportTest, EditorVerdictsCorrectAndSetAsideRecordByRecord) {
  const std::string wrongBank = "Erste;Ort;111;99999999;5,00;EUR;a";
  const std::string setAsideLine = "Zweite;Ort;222;88888888;6,00;EUR;b";
  ui.replies = {fd::test::correctedBy([](store::ImportRecord& r) {
                  r.BLZ = "60020030";
                  r.Bank = "BW BANK STUTTGART";
                }),
                fd::test::setAside()};
  const auto result =
      import(csvProfile(0), wrongBank + "\r\n" + setAsideLine + "\r\nDritte;Ort;333;37040044;7,00;EUR;c\r\n");
  ASSERT_TRUE(result.success) << ui.transcript();
  EXPECT_EQ(result.stored, 2);
  EXPECT_EQ(result.rejected, 1);
  ASSERT_EQ(ui.shownRecords.size(), 2u);
  EXPECT_EQ(ui.shownRecords[0].BLZ, "99999999");
  EXPECT_EQ(ui.shownRecords[0].Bank, "???");
  EXPECT_EQ(ui.shownTexts[0].caption, "Bearbeiten: Empfänger");
  EXPECT_EQ(ui.skipFiles[0], files.errorFile);
  // Only the corrected record (5,00) and the third record (7,00) are stored.
  EXPECT_EQ(payments("BetragEURO"), (std::vector<std::string>{"5", "7"}));
  auto recipients = folder.open("StammPro.mdb")->openRecordset("select E_BLZ, E_Bank from EmpfZahlpfl order by lfdNr");
  EXPECT_EQ(recipients["E_BLZ"].text() + "|" + recipients["E_Bank"].text(), "60020030|BW BANK STUTTGART");
  recipients.moveNext();
  EXPECT_EQ(recipients["E_BLZ"].text() + "|" + recipients["E_Bank"].text(), "37040044|COMMERZBANK KOELN");
  EXPECT_EQ(readFile(files.errorFile), setAsideLine + "\n");
}

// With the checks on, the fixed-width account keeps its dashes, so the editor shows "123-456".
// Setting that record aside leaves nothing to send. The fixed amount and currency stand in for the
// missing columns.
TEST_F(FreeImportTest, FixedWidthAccountKeepsItsDashesForTheChecks) {
  const std::string profile =
      "Fest\r\nZahlungsauftr\xE4ge;fest;0\r\nName;1;10\r\nKonto-Nr;11;10\r\nBLZ;21;8\r\nBetrag gew\xE4hlt;7,50\r\n"
      "W\xE4hrung gew\xE4hlt;EUR\r\n";
  ui.replies = {fd::test::setAside()};
  state.PruefungAn = true;
  const auto result = import(profile, "Schulz    123-456   37040044\r\n");
  ASSERT_TRUE(result.success);
  EXPECT_EQ(result.rejected, 1);
  ASSERT_EQ(ui.shownRecords.size(), 1u);
  EXPECT_EQ(ui.shownRecords[0].KontoNr, "123-456");
  EXPECT_NE(ui.transcript().find("0 Datensätze zum Senden vorbereitet."), std::string::npos) << ui.transcript();
}

// A fixed amount listed after the Betrag column replaces the column's values: both records get
// 99,99.
TEST_F(FreeImportTest, FixedAmountAfterAmountColumnDecides) {
  const auto result = import(csvProfile(1, "Betrag gew\xE4hlt;99,99\r\n"), kCsv);
  ASSERT_TRUE(result.success);
  EXPECT_EQ(payments("BetragEURO"), (std::vector<std::string>{"99.99", "99.99"}));
}

// A DM payment dated 3.12.2026 is stored as DEM and flagged. The same line dated 31.12.2001 is not
// flagged; `today` is passed to each import, so the change takes effect on the second call.
TEST_F(FreeImportTest, LateDemPaymentIsStoredAndFlagged) {
  const auto result = import(csvProfile(0), "Meier;Bonn;9876543;37040044;10,00;dm;x\r\n");
  ASSERT_TRUE(result.success);
  EXPECT_TRUE(result.lateEuro);
  EXPECT_EQ(payments("Waehrung, Betrag"), std::vector<std::string>{"DEM|10"});
  today = store::Datum{31, 12, 2001};
  EXPECT_FALSE(import(csvProfile(0), "Meier;Bonn;9876543;37040044;10,00;dm;x\r\n").lateEuro);
}

// Each transcript is exactly the profile message, and no account is ever chosen: every profile is
// refused before the ordering account is asked for. The separated profile's message also lists its
// separator, qualifier and column-count entries.
TEST_F(FreeImportTest, BadProfilesAreRefusedBeforeAnythingIsStored) {
  struct Case {
    std::string profile;
    std::string message;
  };
  const Case cases[] = {
      {"P\r\nZahlungsauftr\xE4ge;variabel;0\r\nName;1\r\n",
       "Die gewählte Profildatei ist fehlerhaft.\nNachfolgende Felder sind Pflicht:\nName\nKonto-Nr\nBLZ\nBetrag\n"
       "Trennzeichen\nTexterkennung\nSpaltenvAnzahl"},
      {"P\r\nZahlungsauftr\xE4ge;fest;0\r\nName;1;5\r\n",
       "Die gewählte Profildatei ist fehlerhaft.\nNachfolgende Felder sind Pflicht:\nName\nKonto-Nr\nBLZ\nBetrag"},
      {"P\r\nEmpf\xE4ngerkonten;variabel;0\r\n", "Falsche Profildatei."},
      {"P\r\nohne Semikolon\r\n", "Falsche Profildatei."},
      {csvProfile(0, "BLZ;vier\r\n"), "Fehler in der Profildatei in Zeile 'BLZ;vier'\nEintrag: BLZ\nImport wird abgebrochen!"},
  };
  for (const auto& c : cases) {
    ui.shown.clear();
    const auto result = import(c.profile, kCsv);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(ui.transcript(), c.message + "\n");
    EXPECT_EQ(ui.accountChoices, 0);
  }
  EXPECT_EQ(count("select * from Zahlungen"), 0);
}

// Cancelling the account choice counts as success, with no message and no account. A skip count of
// 5 passes all four lines of kCsv, leaving no records.
TEST_F(FreeImportTest, CancelledAccountChoiceAndFilesWithoutRecordsStoreNothing) {
  ui.chooseAccount = false;
  auto result = import(csvProfile(1), kCsv);
  EXPECT_TRUE(result.success);
  EXPECT_FALSE(result.accountChosen);
  EXPECT_TRUE(ui.shown.empty());

  ui.chooseAccount = true;
  result = import(csvProfile(5), kCsv);
  EXPECT_TRUE(result.success);
  EXPECT_EQ(ui.transcript(), "Die zu importierende Datei enthält keine Datensätze.\n");
  EXPECT_EQ(count("select * from Zahlungen"), 0);
}

// The debit key 05000 gives every payment the execution "Sammellastschrift".
TEST_F(FreeImportTest, DirectDebitKeyGoesToEveryPayment) {
  ui.textKey = "05000";
  ASSERT_TRUE(import(csvProfile(1), kCsv).success);
  EXPECT_EQ(payments("Textschluessel, AusfuehrungAls"),
            (std::vector<std::string>{"05000|Sammellastschrift", "05000|Sammellastschrift"}));
}

// The header's second line names the ordering party, its account and bank, and the key 53. That
// makes 53000 with "Einzelüberweisung", creates the Auftraggeber row "Neue Firma" and skips the
// account choice.
TEST_F(FreeImportTest, HostExportTakesOrderingPartyAndTextKeyFromItsHeader) {
  const std::string profile =
      "@orvantis5 Format\r\nZahlungsauftr\xE4ge;variabel;4\r\nSpalten;5\r\nTrennzeichen;;\r\nTexterkennung;\"\r\n"
      "Nr;1\r\nName;2\r\nKonto-Nr;3\r\nBLZ;4\r\nBetrag;5;MMMM,PP\r\nW\xE4hrung gew\xE4hlt;EUR\r\n";
  const std::string header = "orvantis 5 Export\r\nX;\"Neue Firma\";55555;60020030;53\r\nSpalten\r\n";
  const auto result = import(profile, header + "7;Meier;9876543;37040044;100,00\r\n");
  ASSERT_TRUE(result.success) << ui.transcript();
  EXPECT_EQ(ui.accountChoices, 0);
  EXPECT_EQ(payments("Textschluessel, AusfuehrungAls"), std::vector<std::string>{"53000|Einzelüberweisung"});
  auto stamm = folder.open("StammPro.mdb");
  EXPECT_EQ(stamm->openRecordset("select * from Auftraggeber where NameEins = 'Neue Firma'").recordCount(), 1u);

  ui.shown.clear();
  // A header key of 7 becomes "07000", which is refused, and that message must open the
  // transcript: rfind with position 0 only matches at the start.
  EXPECT_FALSE(import(profile, "x\r\nX;Firma;1;60020030;7\r\n").success);
  EXPECT_EQ(ui.transcript().rfind("Falscher Textschlüssel: 07000\nImport wird abgebrochen!\n", 0), 0u)
      << ui.transcript();
}

}  // namespace
}  // namespace fd::freeimport::test

namespace fd::freeimport::test {
namespace {

// A second fixture class gives these tests the same fresh data folder and setup.
class FreeImportSafetyTest : public ::testing::Test, public FreeImportFixture {};

// Amounts no payment can carry are refused with their line; the run keeps nothing, and the
// pending payments of the run before stay as they were.
TEST_F(FreeImportSafetyTest, AmountsNoPaymentCanCarryAreRefusedWithTheirLine) {
  // This first run leaves one pending payment of 1,00. Each later case checks that it is still the
  // only payment.
  ASSERT_TRUE(import(csvProfile(0), "Meier;Bonn;9876543;37040044;1,00;EUR;x\r\n").success);
  const std::string good = "Meier;Bonn;9876543;37040044;2,00;EUR;x\r\n";
  struct Case {
    std::string amount;
    std::string message;
  };
  // The 300 nines would overflow any 64-bit count of cents, yet they are refused with the same
  // message as a value just over the limit.
  const Case cases[] = {
      {"-1.000,00", "Der Betrag ist negativ"},
      {"1.000.000.000,00", "größer als 999.999.999,99"},
      {std::string(300, '9'), "größer als 999.999.999,99"},  // far beyond what 64 bits hold
  };
  for (const Case& c : cases) {
    // Only the first 20 characters go into the trace, keeping the 300-digit case readable.
    SCOPED_TRACE(c.amount.substr(0, 20));
    ui.shown.clear();
    const auto result = import(csvProfile(0), good + "Meier;Bonn;9876543;37040044;" + c.amount + ";EUR;x\r\n");
    EXPECT_FALSE(result.success);
    EXPECT_NE(ui.transcript().find("Fehler in Zeile 2"), std::string::npos) << ui.transcript();
    EXPECT_NE(ui.transcript().find(c.message), std::string::npos) << ui.transcript();
    // The good 2,00 line before the bad one is gone, and the earlier 1,00 payment remains.
    EXPECT_EQ(payments("BetragEURO"), std::vector<std::string>{"1"});
  }
  // a fixed amount of the profile is checked when the profile is read
  for (const std::string& fixed : std::vector<std::string>{"-5,00", std::string(300, '9') + ",00"}) {
    ui.shown.clear();
    EXPECT_FALSE(import(csvProfile(0, "Betrag gew\xE4hlt;" + fixed + "\r\n"), good).success);
    EXPECT_NE(ui.transcript().find("Fehler in der Profildatei"), std::string::npos) << ui.transcript();
    EXPECT_EQ(payments("BetragEURO"), std::vector<std::string>{"1"});
  }
}

// A run refused for its input leaves the previous run's pending payments alone.
TEST_F(FreeImportSafetyTest, ARefusedRunLeavesThePendingPaymentsOfTheRunBefore) {
  ASSERT_TRUE(import(csvProfile(0), "Meier;Bonn;9876543;37040044;1,00;EUR;x\r\n").success);
  const auto fifo = folder.path() / "pipe.csv";
  // A named pipe with no writer stands in for a data file that is no regular file. Under POSIX, a
  // blocking open of it for reading waits for a writer.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ui.aufNr = 999;  // no such ordering account
  EXPECT_FALSE(import(csvProfile(0), "Meier;Bonn;9876543;37040044;2,00;EUR;x\r\n").success);
  EXPECT_NE(ui.transcript().find("Das Auftraggeberkonto 999 gibt es nicht."), std::string::npos) << ui.transcript();
  EXPECT_EQ(count("select * from Zahlungen where Status = 'fremd'"), 1);

  ui.shown.clear();
  // importWithProfile is called directly because the fixture's `import` would write the data
  // through files.data, which now names the pipe; only the profile is written.
  fd::test::writeFile(files.profile, csvProfile(0));
  files.data = fifo;
  const auto result = importWithProfile(state, ui.ports(), files, today);
  EXPECT_FALSE(result.success);
  EXPECT_NE(ui.transcript().find("keine gewöhnliche Datei"), std::string::npos) << ui.transcript();
  EXPECT_EQ(count("select * from Zahlungen where Status = 'fremd'"), 1);
}

// "Meier; Sohn" in qualifiers is one field: the columns after it stay where they are.
TEST_F(FreeImportSafetyTest, ASeparatorInsideQualifiersStaysInTheField) {
  const auto result = import(csvProfile(0), "'Meier; Sohn';'Bonn';9876543;37040044;'1.234,50';EUR;'Rechnung ''A'''\r\n");
  ASSERT_TRUE(result.success) << ui.transcript();
  // the quotes of "Rechnung 'A'" are no letters of the bank's character set: blanks
  EXPECT_EQ(payments("BetragEURO, VWZ1"), std::vector<std::string>{"1234.5|Rechnung  A "});
  auto stamm = folder.open("StammPro.mdb");
  EXPECT_EQ(stamm->openRecordset("select E_NameEins, E_Ort from EmpfZahlpfl")["E_NameEins"].text(), "Meier  Sohn");
}

// Texts longer than their field are stored cut, and the summary says what was cut off.
TEST_F(FreeImportSafetyTest, TextsCutToTheirFieldsAreToldWithTheCutOffPart) {
  const std::string name(40, 'N');
  const std::string purpose = std::string(27, 'P') + std::string(73, 'Q');
  const auto result = import(csvProfile(0), name + ";Bonn;9876543;37040044;1,00;EUR;" + purpose + "\r\n");
  ASSERT_TRUE(result.success) << ui.transcript();
  ASSERT_EQ(result.cuts.size(), 2u);
  EXPECT_EQ(result.cuts[0].where, "Zeile 1");
  EXPECT_EQ(result.cuts[0].field, "Name");
  EXPECT_EQ(result.cuts[0].cutOff, std::string(13, 'N'));
  EXPECT_EQ(result.cuts[1].field, "Verwendungszweck 1");
  EXPECT_EQ(result.cuts[1].cutOff, std::string(73, 'Q'));
  EXPECT_NE(ui.transcript().find("2 Texte waren länger als ihr Feld"), std::string::npos) << ui.transcript();
  EXPECT_NE(ui.transcript().find("Zeile 1, Verwendungszweck 1: \"" + std::string(73, 'Q') + "\""), std::string::npos);
}

}  // namespace
}  // namespace fd::freeimport::test
