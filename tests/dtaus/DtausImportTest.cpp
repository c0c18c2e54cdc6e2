// The DTAUS import run: preparation and totals, storing every C record with its ordering
// account, the currency rules, the checks with the recipient editor, the error file and
// the summary, and runs that end without keeping anything.
#include <gtest/gtest.h>

#include "Fremddatei/dtaus/DtausImport.h"
#include "Fremddatei/importing/ImportRun.h"
#include "tests/dtaus/DtausFixtures.h"

namespace fd::dtaus {
namespace {

using test::Posten;

// Each test gets a fresh data folder with three banks. The run state points at its configuration
// and names a user.
class DtausImportTest : public ::testing::Test {
 protected:
  DtausImportTest() {
    state.store = folder.config();
    state.user = "tester";
    test::addBanks(folder);
  }

  // Input files go into the folder's eingang subfolder; the error file of an import lands in the
  // folder itself.
  std::filesystem::path write(const std::string& name, const std::string& bytes) {
    auto path = folder.path() / "eingang" / name;
    test::writeFile(path, bytes);
    return path;
  }

  // prepare must succeed before run, and the totals are taken between the two. The date is day,
  // month, year; it decides the DEM rule and the error file's name.
  DtausImport::Lauf import(const std::vector<std::filesystem::path>& files, store::Datum heute = store::Datum{3, 12, 2026}) {
    DtausImport imp(state, heute);
    EXPECT_TRUE(imp.prepare(files, ui));
    totals = imp.totals();
    return imp.run(ui.ports());
  }

  long count(const std::string& sql) {
    return static_cast<long>(folder.open("BestandPro.mdb")->openRecordset(sql).recordCount());
  }
  // Each database is kept in dbs until the fixture ends, so the returned recordset is read while
  // its database is still open.
  store::Recordset rows(const std::string& file, const std::string& sql) { return dbs.emplace_back(folder.open(file))->openRecordset(sql); }

  test::TempDataFolder folder;
  RunState state;
  test::EditorUi ui;
  DtausImport::Totals totals;
  std::vector<std::unique_ptr<store::Database>> dbs;
};

Posten eur(const std::string& konto, unsigned long long cents, const std::string& name = "MEIER") {
  Posten p;
  p.konto = konto;
  p.eur = cents;
  p.name = name;
  return p;
}

TEST_F(DtausImportTest, TwoLogicalFilesAreImportedEachWithItsOrderingAccount) {
  auto file = write("zwei.dta", test::logicalFile({eur("111", 1000), eur("222", 250)}) +
                                    test::logicalFile({eur("333", 5)}, true, "37040044", "7654321", "ZWEITE FIRMA"));
  // The expected totals are two logical files, three payments and 1000 + 250 + 5 = 1255 cents.
  auto lauf = import({file});
  EXPECT_EQ(totals.dateien, 2);
  EXPECT_EQ(totals.zahlungen, 3);
  EXPECT_EQ(totals.EUR, 1255u);
  EXPECT_EQ(lauf.ergebnis, DtausImport::Ergebnis::Importiert);
  EXPECT_EQ(lauf.gespeichert, 3);
  EXPECT_EQ(lauf.abgelehnt, 0);

  auto z = rows("BestandPro.mdb", "select * from Zahlungen order by ZahlungNr");
  ASSERT_EQ(z.recordCount(), 3u);
  // In the first row the payment is EUR only, so the DEM amount Betrag stays null, and key 51000
  // is stored as Sammelüberweisung.
  EXPECT_EQ(z["Status"].text(), "fremd");
  EXPECT_EQ(z["Waehrung"].text(), "EUR");
  EXPECT_DOUBLE_EQ(z["BetragEURO"].number(), 10.00);
  EXPECT_TRUE(z["Betrag"].isNull());
  EXPECT_EQ(z["BestandNr"].integer(), 0);
  EXPECT_EQ(z["Textschluessel"].text(), "51000");
  EXPECT_EQ(z["AusfuehrungAls"].text(), "Sammelüberweisung");
  EXPECT_EQ(z["VWZ1"].text(), "RECHNUNG 1");
  // The first and last payments come from different A records and so carry different ordering
  // accounts.
  const auto first = z["Auf_Nr"].integer();
  z.moveLast();
  EXPECT_NE(z["Auf_Nr"].integer(), first);

  // The import creates both ordering accounts. The first takes its bank name from the bank
  // directory and its own name from the A record.
  auto konten = rows("StammPro.mdb", "select * from Auftraggeber order by Auf_Nr");
  ASSERT_EQ(konten.recordCount(), 2u);
  EXPECT_EQ(konten["KontoNr"].text(), "1234567");
  EXPECT_EQ(konten["Bank"].text(), "BERLINER BANK");
  EXPECT_EQ(konten["NameEins"].text(), "FIRMA AUFTRAGGEBER");
  // the new accounts are set up for no channel: the tabs are not offered
  EXPECT_FALSE(lauf.kanalGewaehlt);
  EXPECT_NE(ui.transcript().find("Das betreffende Auftraggeberkonto ist nicht für die Übertragung"), std::string::npos);
  EXPECT_EQ(ui.shown.back().title, "Auftraggeber");
}

TEST_F(DtausImportTest, ChannelIsChosenWhenTheOrderingAccountIsSetUpForHbci) {
  // An existing HBCI ordering account matches the A record, so the payment carries its Auf_Nr and
  // no dialog appears.
  const long aufNr = test::addHbciOrderingAccount(folder);
  auto lauf = import({write("a.dta", test::logicalFile({eur("111", 1000)}))});
  EXPECT_TRUE(lauf.kanalGewaehlt);
  EXPECT_EQ(state.chosenChannel, Channel::HBCI);
  EXPECT_TRUE(ui.shown.empty()) << ui.transcript();
  EXPECT_EQ(count("select * from Zahlungen where Auf_Nr = " + std::to_string(aufNr)), 1);
}

TEST_F(DtausImportTest, OneRecipientForTwoPaymentsAndUmlautsOfBothCodePagesFolded) {
  // Both passes share the folder, so the tables are emptied first and each pass sees only its own
  // rows.
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "umlauts kept" : "umlauts folded");
    folder.open("BestandPro.mdb")->execute("delete * from Zahlungen");
    folder.open("StammPro.mdb")->execute("delete * from EmpfZahlpfl");
    state.keepUmlauts = keep;
    Posten ansi = eur("4711", 100, "M\xC4RZ GMBH");  // Windows code page
    // The literal is split because the hex escape would otherwise take the following E as one more
    // digit.
    ansi.vwz1 = "STRA\xDF" "E 5";
    Posten dos = eur("4711", 200, "M\x8ERZ GMBH");  // DOS code page
    dos.vwz1 = "STRA\xE1" "E 7";
    import({write("umlaut.dta", test::logicalFile({ansi, dos}))});

    auto empf = rows("StammPro.mdb", "select * from EmpfZahlpfl");
    // Two payments to account 4711 have names that differ only in code page. Both bytes become the
    // same letter, so there is one recipient.
    ASSERT_EQ(empf.recordCount(), 1u);
    // Folding turns the umlaut into AE and the sharp s into ss; keeping leaves them as letters of
    // the module's text.
    EXPECT_EQ(empf["E_NameEins"].text(), keep ? "MÄRZ GMBH" : "MAERZ GMBH");
    EXPECT_EQ(empf["E_KontoNr"].text(), "4711");
    auto z = rows("BestandPro.mdb", "select * from Zahlungen order by ZahlungNr");
    ASSERT_EQ(z.recordCount(), 2u);
    EXPECT_EQ(z["VWZ1"].text(), keep ? "STRAßE 5" : "STRAssE 5");
    // Both payments point through EZ at the one recipient's lfdNr.
    EXPECT_EQ(z["EZ"].integer(), empf["lfdNr"].integer());
    z.moveNext();
    EXPECT_EQ(z["VWZ1"].text(), keep ? "STRAßE 7" : "STRAssE 7");
    EXPECT_EQ(z["EZ"].integer(), empf["lfdNr"].integer());
  }
}

// The ordering party's name is stored as the module's text (UTF-8), not as the file's bytes:
// a raw 0xC4 in the database is no character at all and the writer would lose it again.
TEST_F(DtausImportTest, OrderingNameIsStoredAsTextOfTheWindowsCodePage) {
  import({write("ansi.dta", test::logicalFile({eur("111", 1000)}, true, "10020030", "1234567", "M\xC4RZ & S\xD6HNE"))});
  // The A record's name is stored both as NameEins and as Bezeichnung.
  auto konten = rows("StammPro.mdb", "select * from Auftraggeber");
  ASSERT_EQ(konten.recordCount(), 1u);
  EXPECT_EQ(konten["NameEins"].text(), "MÄRZ & SÖHNE");
  EXPECT_EQ(konten["Bezeichnung"].text(), "MÄRZ & SÖHNE");
}

TEST_F(DtausImportTest, CurrencyFollowsTheMarkOrAZeroDemTotal) {
  // no EUR mark, but the E records total 0 DEM: a EUR file
  auto lauf = import({write("eur.dta", test::logicalFile({eur("111", 4200)}, false))});
  EXPECT_EQ(lauf.ergebnis, DtausImport::Ergebnis::Importiert);
  auto z = rows("BestandPro.mdb", "select * from Zahlungen");
  EXPECT_EQ(z["Waehrung"].text(), "EUR");
  EXPECT_DOUBLE_EQ(z["BetragEURO"].number(), 42.00);
}

TEST_F(DtausImportTest, DemFileIsRefusedAfter2001AndImportedBefore) {
  Posten dem;
  // The file holds 19558 cents, that is 195,58 DEM, with no EUR mark and no EUR amount.
  dem.dem = 19558;
  auto file = write("dem.dta", test::logicalFile({dem}, false));
  auto lauf = import({file});
  // On 3.12.2026 the DEM file is refused with this one message and nothing is stored; on
  // 31.12.2001 the same file is imported as DEM.
  EXPECT_EQ(lauf.ergebnis, DtausImport::Ergebnis::Abgelehnt);
  EXPECT_EQ(ui.transcript(), "Zum 01.01.2002 können Zahlungsaufträge nur noch in der Währung EUR abgewickelt werden.\n");
  EXPECT_EQ(count("select * from Zahlungen"), 0);

  lauf = import({file}, store::Datum{31, 12, 2001});
  EXPECT_EQ(lauf.ergebnis, DtausImport::Ergebnis::Importiert);
  auto z = rows("BestandPro.mdb", "select * from Zahlungen");
  EXPECT_EQ(z["Waehrung"].text(), "DEM");
  EXPECT_DOUBLE_EQ(z["Betrag"].number(), 195.58);
}

TEST_F(DtausImportTest, WrongCheckDigitsAreStoredWhenTheCheckIsOff) {
  // With the check off, neither the check-digit message nor the editor appears.
  state.PruefungAn = false;
  auto lauf = import({write("pz.dta", test::logicalFile({eur(test::invalidKonto00(), 100)}))});
  EXPECT_EQ(lauf.gespeichert, 1);
  EXPECT_TRUE(ui.shownTexts.empty());
}

TEST_F(DtausImportTest, RejectedRecordGoesToTheErrorFileAndTheSummary) {
  state.PruefungAn = true;
  // No reply is scripted for the editor, so the wrong account ends rejected while the valid one is
  // stored.
  Posten bad = eur(test::invalidKonto00(), 100);
  Posten good = eur(test::validKonto00(), 200);
  auto lauf = import({write("pz.dta", test::logicalFile({bad, good}))});
  EXPECT_EQ(lauf.gespeichert, 1);
  EXPECT_EQ(lauf.abgelehnt, 1);

  ASSERT_EQ(ui.shownTexts.size(), 1u);
  EXPECT_EQ(ui.shownTexts[0].caption, "Bearbeiten: Empfänger");
  EXPECT_EQ(ui.shownTexts[0].heading, "Bei der Kontonummerprüfung wurde ein Fehler festgestellt: Prüfziffer falsch!");
  // The error file is named after the run's date, 03122026. It holds the rejected C record's bytes
  // followed by a line break.
  const auto errorFile = folder.path() / "FehlerImport03122026.txt";
  EXPECT_EQ(ui.skipFiles[0], errorFile);
  EXPECT_EQ(test::readFile(errorFile), test::cSatz(bad) + "\n");

  // shown[0] repeats the check's message; shown[1] is the summary, whose counts match gespeichert
  // and abgelehnt.
  ASSERT_GE(ui.shown.size(), 2u);
  EXPECT_EQ(ui.shown[0].text, "Bei der Kontonummerprüfung wurde ein Fehler festgestellt: Prüfziffer falsch!");
  EXPECT_EQ(ui.shown[1].text, "Datenträgeraustausch (DTA)\n\n1 Datensätze zum Senden vorbereitet.\n\n"
                              "1 fehlerhafter Datensatz (BLZ-, Kontonummerprüfung) wurde in die Datei \n\n" +
                                  errorFile.string() + "\n\ngeschrieben!\n\nPrüfzifferregeln: Stand 2002");
  EXPECT_EQ(ui.shown[1].icon, Icon::Information);
}

TEST_F(DtausImportTest, PaymentsPassingUncheckedAreCountedInTheSummaryUnderTheRulesOf2002) {
  // Under the 2002 rules, method A2 is not carried out, so both accounts pass unchecked and the
  // summary counts them.
  folder.open("BLZPro.mdb")->execute("update Bankleitzahlen set pz = 'A2' where BLZ = 37040044");
  state.PruefungAn = true;
  auto lauf = import({write("a2.dta", test::logicalFile({eur("1234567890", 100), eur("3456789012", 200)}))});
  EXPECT_EQ(lauf.gespeichert, 2);
  EXPECT_TRUE(ui.shownTexts.empty());
  EXPECT_NE(ui.transcript().find("\n\nPrüfzifferregeln: Stand 2002\n2 Zahlungen wurden ohne Kontonummerprüfung "
                                 "übernommen (Prüfziffermethode der Bank nicht umgesetzt)."),
            std::string::npos)
      << ui.transcript();

  // the current rules check the bank's method: the wrong account goes to the editor
  state.pruefzifferregeln = Pruefzifferregeln::Aktuell;
  // A fresh editor clears the records of the first run before the second run is checked.
  ui = test::EditorUi();
  // Under the current rules, one of the two accounts fails A2 and goes to the editor; with no
  // reply it is not stored.
  lauf = import({write("a2-aktuell.dta", test::logicalFile({eur("1234567890", 100), eur("3456789012", 200)}))});
  EXPECT_EQ(lauf.gespeichert, 1);
  EXPECT_EQ(ui.shownTexts.size(), 1u);
  EXPECT_EQ(ui.transcript().find("ohne Kontonummerprüfung"), std::string::npos);
}

TEST_F(DtausImportTest, RecipientCorrectedAfterABankFailureIsStoredWithoutCheckDigitTest) {
  state.PruefungAn = true;
  // A debit key (05000) with a bank code the directory lacks fails the bank check. The account
  // also fails method 00 at the corrected bank.
  Posten debit = eur(test::invalidKonto00(), 100);
  debit.blz = "99999999";
  debit.key = "05000";
  // The scripted reply corrects the bank code and name. The record is then stored without the
  // check-digit test, though its account would fail it.
  ui.replies.push_back(test::correctedBy([](store::ImportRecord& r) {
    r.BLZ = "37040044";
    r.Bank = "COMMERZBANK KOELN";
  }));
  auto lauf = import({write("blz.dta", test::logicalFile({debit}))});
  EXPECT_EQ(lauf.gespeichert, 1);
  ASSERT_EQ(ui.shownTexts.size(), 1u);
  // A debit's recipient is shown as Zahlungspflichtiger, and the payment is stored as
  // Sammellastschrift.
  EXPECT_EQ(ui.shownTexts[0].caption, "Bearbeiten: Zahlungspflichtiger");
  EXPECT_EQ(ui.shownTexts[0].heading, "Bankleitzahlprüfung wurde ein Fehler festgestellt: BLZ falsch!");
  EXPECT_EQ(ui.shown[0].text,
            "Bei der Bankleitzahlprüfung wurde ein Fehler festgestellt: BLZ falsch!\n\n"
            "Tragen Sie bitte in der nachfolgenden Maske die BLZ richtig ein.");
  EXPECT_EQ(ui.shown[0].icon, Icon::Critical);
  auto empf = rows("StammPro.mdb", "select * from EmpfZahlpfl");
  EXPECT_EQ(empf["E_BLZ"].text(), "37040044");
  EXPECT_EQ(rows("BestandPro.mdb", "select * from Zahlungen")["AusfuehrungAls"].text(), "Sammellastschrift");
}

TEST_F(DtausImportTest, UnknownOrderingBankEndsTheRunWithoutKeepingAnything) {
  auto file = write("ag.dta", test::logicalFile({eur("111", 100)}) +
                                  test::logicalFile({eur("222", 100)}, true, "99999999", "1", "UNBEKANNT"));
  // The first logical file is fine, but the second one's ordering bank 99999999 is unknown. The
  // run ends, and the first file's payment is not kept either.
  auto lauf = import({file});
  EXPECT_EQ(lauf.ergebnis, DtausImport::Ergebnis::Abgebrochen);
  EXPECT_EQ(ui.transcript(), "Auftrageberkonto: Falsche BLZ!\nImport wird abgebrochen!\n");
  EXPECT_EQ(count("select * from Zahlungen"), 0);
}

// A stop asked for in mid-run keeps nothing of the run.
class StoppingUi : public test::EditorUi {
 public:
  // Answers no the first time it is asked and yes from the second time on.
  bool cancelRequested() override { return ++asked >= 2; }
  int asked = 0;
};

TEST_F(DtausImportTest, StopInMidRunKeepsNothing) {
  StoppingUi stopping;
  DtausImport imp(state, store::Datum{3, 12, 2026});
  ASSERT_TRUE(imp.prepare({write("drei.dta", test::logicalFile({eur("1", 1), eur("2", 2), eur("3", 3)}))}, stopping));
  EXPECT_EQ(imp.run(stopping.ports()).ergebnis, DtausImport::Ergebnis::Abgebrochen);
  EXPECT_EQ(count("select * from Zahlungen"), 0);
}

TEST_F(DtausImportTest, PreparationRefusesADamagedFileNamingItsRecord) {
  std::string f = test::logicalFile({eur("1", 1)});
  // Offset 128 + 57 + 128 is byte 57 of the C record's second block, the two-digit count of
  // extension parts.
  f.replace(128 + 57 + 128, 2, "0X");
  DtausImport imp(state, store::Datum{3, 12, 2026});
  auto file = write("kaputt.dta", f);
  // The good first file does not save the run: prepare returns false, and one Critical message
  // names the damaged file, the field and the record's start at byte 128.
  EXPECT_FALSE(imp.prepare({write("gut.dta", test::logicalFile({eur("1", 1)})), file}, ui));
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].icon, Icon::Critical);
  EXPECT_EQ(ui.shown[0].text, "Keine, oder falsche DTAUS-Datei: " + file.string() +
                                  "\nFehler: Das Feld \"Anzahl der Erweiterungsteile\" enthält andere Zeichen als "
                                  "Ziffern: \"0X\". Der Satz beginnt bei Byte 128.\nimportieren wird abgebrochen.");
}

}  // namespace
}  // namespace fd::dtaus
