/*
 * Tests the Database wrapper against a temporary folder of .mdb-named files. Every statement form
 * the module sends must run, including joins across files through attachedTable's inline form.
 * Null stays apart from zero, cents() rounds amounts to integers, and seeks on named indexes find
 * rows. Text compares without case, LIKE keeps "*" and "?" wildcards, and values are bound. Wrong
 * passwords, missing files and locks raise StoreError, rollback discards rows, two processes can
 * write one file and createSchema can be rerun.
 */
#include "Fremddatei/store/Database.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Fremddatei/store/Schema.h"
#include "Fremddatei/store/Totals.h"
#include "tests/support/TestSupport.h"

namespace fd::store {
namespace {

using test::TempDataFolder;

// Every statement form that the module sends, with sample values where the module
// concatenates them; each must run against a fresh data folder.
struct Statement {
  // Name of the data file the statement runs against, opened afresh under the temp folder.
  const char* file;
  // Complete statement text, with its sample values already written in.
  std::string sql;
};

// Tables of other files in the host's inline form, which the store accepts as it stands.
std::vector<Statement> moduleStatements(const std::filesystem::path& folder) {
  // A date in the host's hash-delimited month/day/year literal form, pasted into the TerminVon
  // comparisons.
  const std::string today = "#12/13/2026#";
  // Reference to a table in another file of the folder, carrying the test folder's host password,
  // for joins across files.
  auto at = [&](const char* file, const char* table) {
    return attachedTable((folder / file).string(), TempDataFolder::kHostDatabasePassword, table);
  };
  // Covers "delete *" and plain delete, currency normalisation with isnull, grouped sums, a
  // four-file join with HAVING, LIKE with "*", and lower-case table names.
  return {
      {"BestandPro.mdb", "delete from Zahlungen where status = 'fremd'"},
      {"BestandPro.mdb", "delete from Zahlungen where status = 'ausfremd'"},
      {"BestandPro.mdb", "delete * from Zahlungen where BestandNr = -1"},
      {"BestandPro.mdb", "update Zahlungen set BestandNr = 0 where BestandNr = -1"},
      {"BestandPro.mdb", "update Zahlungen set Waehrung = 'DEM' where isnull(Waehrung) and not isnull(Betrag)"},
      {"BestandPro.mdb", "update Zahlungen set Waehrung = 'DEM' where Waehrung = 'DM' and not isnull(Betrag)"},
      {"BestandPro.mdb", "update Zahlungen set Waehrung = 'EUR' where isnull(Waehrung) and not isnull(BetragEURO)"},
      {"BestandPro.mdb", "update Zahlungen set Waehrung = 'EUR' where Waehrung = 'EURO' and not isnull(BetragEURO)"},
      {"BestandPro.mdb", "update Zahlungen set VWZEintrag = 0 where isnull(VWZEintrag)"},
      {"BestandPro.mdb", "update Zahlungen set markiert = 0"},
      {"BestandPro.mdb", "delete * from Bestand"},
      {"BestandPro.mdb", "update Bestand set BetragMarkiert = 0 where Textschluessel = '51000'"},
      {"BestandPro.mdb", "select * from Zahlungen where ZahlungNr = 1"},
      {"BestandPro.mdb", "select * from Zahlungen where Auf_Nr = 1 and Status = 'fremd' and markiert = 1"},
      {"BestandPro.mdb", "select * from Bestand where AufNr = 0"},
      {"BestandPro.mdb", "select Auf_Nr from Zahlungen where Status = 'fremd' group by Auf_Nr"},
      {"BestandPro.mdb",
       "select Auf_Nr, Textschluessel, sum(Betrag), sum(BetragEURO), count(Auf_Nr) from Zahlungen where Status <> "
       "'ausgeführt' group by Auf_Nr, Textschluessel"},
      {"BestandPro.mdb", "select Auf_Nr, Textschluessel, sum(Betrag), sum(BetragEURO), count(Auf_Nr) from Zahlungen "
                         "where Status = 'fremd' and TerminVon <= " + today + " group by Auf_Nr, Textschluessel"},
      {"BestandPro.mdb",
       "select Textschluessel, sum(Betrag), sum(BetragEURO), count(Textschluessel) from Zahlungen where Status <> "
       "'ausgeführt' group by Textschluessel"},
      {"BestandPro.mdb", "select Textschluessel, sum(Betrag), sum(BetragEURO), count(Textschluessel) from Zahlungen "
                         "where TerminVon <= " + today + " group by Textschluessel"},
      {"BestandPro.mdb",
       "select Zahlungen.TerminVon, EmpfZahlpfl.E_NameEins, Auftraggeber.Bezeichnung, Zahlungen.ZahlungNr FROM " +
           at("BestandPro.mdb", "Zahlungen") + ", " + at("StammPro.mdb", "EmpfZahlpfl") + ", " +
           at("StammPro.mdb", "Auftraggeber") + ", " + at("orvantis Pro.mdb", "Kontakt") +
           " where Zahlungen.EZ = EmpfZahlpfl.lfdNr and Zahlungen.Auf_Nr = Auftraggeber.Auf_Nr and "
           "Zahlungen.Textschluessel = '51000' and Kontakt.KontoNr = Auftraggeber.KontoNr and Kontakt.BLZ = "
           "Auftraggeber.BLZ and Zahlungen.Status = 'fremd' and Zahlungen.TerminVon <= " + today +
           " group by Zahlungen.TerminVon, EmpfZahlpfl.E_NameEins, Auftraggeber.Bezeichnung, Zahlungen.ZahlungNr "
           "HAVING Count(Kontakt.KontoNr)>=1 And Count(Kontakt.BLZ)>=1 order by Zahlungen.ZahlungNr"},
      {"BestandPro.mdb",
       "select Zahlungen.ZahlungNr FROM " + at("BestandPro.mdb", "Zahlungen") + ", " +
           at("StammPro.mdb", "EmpfZahlpfl") + ", " + at("StammPro.mdb", "Auftraggeber") +
           " where Zahlungen.EZ = EmpfZahlpfl.lfdNr and Zahlungen.Auf_Nr = Auftraggeber.Auf_Nr and "
           "Zahlungen.Textschluessel = '05000' and Auftraggeber.btx = true and Zahlungen.Status = 'fremd' and "
           "Zahlungen.TerminVon <= " + today + " order by Zahlungen.ZahlungNr"},
      {"BestandPro.mdb",
       "select Auftraggeber.Bezeichnung, Auftraggeber.BetragVerfuegbar, Auftraggeber.Waehrung, Bestand.BetragMarkiert, "
       "Bestand.AnzahlZahlungenMarkiertEinzel, Bestand.AnzahlZahlungenMarkiertSammel, Bestand.Textschluessel, "
       "Bestand.AufNr FROM " + at("StammPro.mdb", "Auftraggeber") + ", " + at("BestandPro.mdb", "Bestand") +
           " where Auftraggeber.Auf_Nr = Bestand.AufNr and Bestand.BetragMarkiert > 0"},
      {"StammPro.mdb", "select * from Auftraggeber where Auf_Nr = 1"},
      {"StammPro.mdb", "select HBCI, Btx from Auftraggeber where Auf_Nr = 1"},
      {"StammPro.mdb", "select * from EmpfZahlpfl where lfdNr = 1"},
      {"StammPro.mdb",
       "select KontoNr, BLZ, Bank, Bezeichnung, NameEins, NameZwei, leer, Waehrung, letzter_Abruf, Auf_Nr, PIN1, "
       "Gruppe, code, fnr, teilnehmer, Bereich, Screen_gateway FROM Auftraggeber where leer = "
       "'Giro-/Kontokorrentkonto' and (HBCI = true or Btx = true) and (IsNull(user) or user = 'anna')"},
      {"StammPro.mdb", "select * from TANs where ListenName = 'Liste 1' and aktiv = true order by Zaehler"},
      {"StammPro.mdb", "update TANs set markiert = 0"},
      {"SendenPro.mdb", "delete * from Senden where aktiv = true"},
      {"SendenPro.mdb", "update Senden set aktiv = false"},
      {"SendenPro.mdb", "delete * from Meldungen where lfdNr = 1"},
      {"SendenPro.mdb", "delete * from HIKIM where lfdNr = 1"},
      {"SendenPro.mdb", "delete * from Tol where lfdNr = 1"},
      {"SendenPro.mdb", "select * from Meldungen where lfdNr = 0"},
      {"SendenPro.mdb", "select * from HIKIM where lfdNr = 1"},
      {"SendenPro.mdb", "select * from TOL where lfdNr = 1"},
      {"SendenPro.mdb", "select * from Senden where aktiv = true"},
      {"SendenPro.mdb", "select * from Senden where Senden.User = 'anna'"},
      {"SendenPro.mdb", "select * from Senden where aktiv = true and AuftragZa = 'Überweisung' and User = 'anna'"},
      {"SendenPro.mdb",
       "select HBCIKontakt, Passphrase, KundenID, Benutzerkennung, Speichermedium, HBCIVersion from Senden where aktiv "
       "= true and User = 'anna' group by HBCIKontakt, Passphrase, KundenID, Benutzerkennung, Speichermedium, "
       "HBCIVersion"},
      {"SendenPro.mdb", "select * from Senden where HBCIKontakt = 'K1' and aktiv = true and not IsNull(AuftragZa) and "
                        "User = 'anna' order by Bezeichnung"},
      {"SendenPro.mdb",
       "select Senden.Bezeichnung, Senden.KontoNr, Senden.BLZ, Senden.lfdNr, TOL.Zaehler, TOL.Anzahl, "
       "TOL.SummeBetrag, TOL.Waehrung, TOL.TAN from Senden, TOL where Senden.User = 'anna' and Senden.lfdNr = "
       "TOL.lfdNr and Senden.aktiv = true"},
      {"SendenPro.mdb",
       "select Senden.lfdNr, Senden.Auf_Nr, Senden.AuftragZa, Senden.AusfuehrungAm, Auftraggeber.Bezeichnung FROM " +
           at("SendenPro.mdb", "Senden") + ", " + at("StammPro.mdb", "Auftraggeber") +
           " where Senden.Auf_Nr = Auftraggeber.Auf_Nr and Senden.aktiv = true"},
      {"BLZPro.mdb", "select * from Bankleitzahlen where BLZ = 10000000"},
      {"BLZPro.mdb", "Select * from Banken Where BLZ >= 10000000 and BLZ <= 19999999 order by BLZ"},
      {"BLZPro.mdb", "select * from banken where IG < 10 and stadt like 'Ber*' order by Bank"},
      {"BLZPro.mdb", "select * from banken where IG = 4"},
      {"BLZPro.mdb", "select * from banken"},
      {"orvantis Pro.mdb", "select * from Kontakt where KontoNum = 1234567 and BLZNum = 10000000"},
      {"DialogePro.mdb", "select * from gruppe where Gruppe = 'SPARKASSE'"},
      {"DruckPro.mdb", "delete * from Za"},
      {"MTPro.mdb", "delete * from Kontoauszug"},
      {"MTPro.mdb", "delete * from Salden"},
      {"MTPro.mdb", "delete * from DepotEinzel"},
      {"MTPro.mdb", "delete * from DepotGesamt"},
  };
}

TEST(Database, AcceptsEveryStatementTheModuleSends) {
  TempDataFolder data;
  for (const auto& s : moduleStatements(data.path())) {
    auto db = data.open(s.file);
    // rfind with position 0 only matches at the start, so this is a prefix test. Selects go to
    // openRecordset and everything else to execute.
    bool isSelect = s.sql.rfind("select", 0) == 0 || s.sql.rfind("Select", 0) == 0;
    if (isSelect)
      EXPECT_NO_THROW(db->openRecordset(s.sql)) << s.sql;
    else
      EXPECT_NO_THROW(db->execute(s.sql)) << s.sql;
  }
}

TEST(Database, KeepsNullApartFromZeroAndSumsIgnoreIt) {
  TempDataFolder data;
  auto db = data.open("BestandPro.mdb");
  auto rs = db->openTable("Zahlungen");
  rs.addNew();
  rs.set("Waehrung", "EUR");
  // Betrag is left unset so that it stays Null.
  rs.set("BetragEURO", 100.0);
  rs.set("Status", "fremd");
  rs.update();
  EXPECT_TRUE(rs["Betrag"].isNull());
  // ZahlungNr is assigned on update, so it is positive.
  EXPECT_GT(rs["ZahlungNr"].integer(), 0);
  rs.addNew();
  rs.set("Waehrung", "DEM");
  rs.set("Betrag", 0.0);
  rs.set("Status", "host");
  rs.update();

  // Traced: Betrag holds Null and 0.0, so its sum is 0.0 and not Null, because one non-Null row
  // exists. BetragEURO holds 100.0 and Null, so its sum is 100.0.
  auto sums = db->openRecordset("select sum(Betrag), sum(BetragEURO), count(*) from Zahlungen");
  EXPECT_EQ(sums.at(0).number(), 0.0);
  EXPECT_FALSE(sums.at(0).isNull());
  EXPECT_EQ(sums.at(1).number(), 100.0);
  auto nulls = db->openRecordset("select count(*) from Zahlungen where isnull(Betrag)");
  EXPECT_EQ(nulls.at(0).integer(), 1);

  // the module's clean-up leaves the host's rows alone
  db->execute("delete from Zahlungen where status = 'fremd'");
  auto left = db->openRecordset("select * from Zahlungen");
  ASSERT_EQ(left.recordCount(), 1u);
  EXPECT_EQ(left["Status"].text(), "host");
}

// cents() turns a stored amount into whole cents inside SQL, as fromStored does, so that
// sums are of integers; Null stays Null, and an amount beyond cents is an error.
TEST(Database, CentsOfStoredAmountsAreWholeNumbers) {
  TempDataFolder data;
  auto db = data.open("BestandPro.mdb");
  // 0.29 × 100 is just below 29 in binary floating point, yet the result must be 29. -0.005 gives
  // -1, 1234.565001 gives 123457 and 7 gives 700. 1e300 cents fits no 64-bit integer and throws.
  auto rs = db->openRecordset("select cents(0.29), cents(null), cents(-0.005), cents(1234.565001), cents(7)");
  EXPECT_EQ(rs.at(0), Value(29LL));
  EXPECT_TRUE(rs.at(1).isNull());
  EXPECT_EQ(rs.at(2), Value(-1LL));  // half a cent away from zero, as fromStored rounds
  EXPECT_EQ(rs.at(3), Value(123457LL));
  EXPECT_EQ(rs.at(4), Value(700LL));
  EXPECT_THROW(db->openRecordset("select cents(1e300)"), StoreError);
}

TEST(Database, SeeksOnNamedIndexesAndUpdatesTheRowFound) {
  TempDataFolder data;
  auto db = data.open("StammPro.mdb");
  auto rs = db->openTable("EmpfZahlpfl");
  for (double konto : {1234567.0, 7654321.0}) {
    rs.addNew();
    rs.set("KontoNum", konto);
    rs.set("BLZNum", 10020030.0);
    rs.set("E_NameEins", "Name " + std::to_string(static_cast<long>(konto)));
    rs.update();
  }
  // seek takes its values in the order of the index columns, here KontoNum and then BLZNum.
  rs.setIndex("BKNum");
  EXPECT_TRUE(rs.seek({7654321.0, 10020030.0}));
  EXPECT_FALSE(rs.noMatch());
  EXPECT_EQ(rs["E_NameEins"].text(), "Name 7654321");
  // edit and update change the row that seek found.
  rs.edit();
  rs.set("e_nameeins", "Neu");  // column names ignore case
  rs.update();
  // A failed seek returns false and sets noMatch.
  EXPECT_FALSE(rs.seek({7654321.0, 99999999.0}));
  EXPECT_TRUE(rs.noMatch());

  auto again = db->openRecordset("select * from EmpfZahlpfl where KontoNum = ?", {7654321.0});
  ASSERT_EQ(again.recordCount(), 1u);
  EXPECT_EQ(again["E_NameEins"].text(), "Neu");
  // a dynaset over one table is updatable too
  again.edit();
  // The row was found through a bound parameter and is changed through the recordset, then checked
  // by a fresh query.
  again.set("E_Ort", "Berlin");
  again.update();
  EXPECT_EQ(db->openRecordset("select E_Ort from EmpfZahlpfl where KontoNum = 7654321")["E_Ort"].text(), "Berlin");

  rs.moveFirst();
  // After the seeks, the table recordset still counts both rows from the first.
  EXPECT_EQ(rs.recordCount(), 2u);
  EXPECT_THROW(rs.setIndex("NoSuchIndex"), StoreError);
}

TEST(Database, TextComparisonsIgnoreCaseAsJetDoes) {
  TempDataFolder data;
  auto db = data.open("BestandPro.mdb");
  db->execute("insert into Zahlungen (Status, Waehrung) values (?, ?)", {"FREMD", "eur"});
  EXPECT_EQ(db->openRecordset("select * from zahlungen where status = 'fremd'").recordCount(), 1u);
  // The stored "eur" equals 'EUR' here, so the update matches the row.
  db->execute("update Zahlungen set Waehrung = 'EUR' where Waehrung = 'EUR'");
  // execute returns the count of affected rows; the one "FREMD" row matches 'fremd'.
  EXPECT_EQ(db->execute("delete from Zahlungen where status = 'fremd'"), 1);
}

TEST(Database, LikeFoldsUmlautsAndKeepsJetWildcards) {
  TempDataFolder data;
  auto db = data.open("BLZPro.mdb");
  for (const char* city : {"München", "MÜNCHEN-Pasing", "Mannheim", "100% Bank_"})
    db->execute("insert into banken (BLZ, IG, stadt, Bank) values (70000000, 0, ?, 'x')", {city});
  // "*" matches any run and "?" one character; "mü*" matching München and MÜNCHEN-Pasing shows
  // that case folding covers umlauts.
  EXPECT_EQ(db->openRecordset("select * from banken where stadt like 'mü*'").recordCount(), 2u);
  EXPECT_EQ(db->openRecordset("select * from banken where stadt like 'M?nnheim'").recordCount(), 1u);
  // In the statement text "%" and "_" are plain characters, so each of these patterns matches only
  // "100% Bank_".
  EXPECT_EQ(db->openRecordset("select * from banken where stadt like '*100%*'").recordCount(), 1u);
  EXPECT_EQ(db->openRecordset("select * from banken where stadt like '*k_'").recordCount(), 1u);
  // Unlike the inline patterns, the bound "%" matches all four rows.
  EXPECT_EQ(db->openRecordset("select * from banken where stadt like ?", {"%"}).recordCount(), 4u);
}

TEST(Database, BindsOutsideValuesInsteadOfPastingThem) {
  TempDataFolder data;
  auto db = data.open("StammPro.mdb");
  db->execute("insert into Auftraggeber (User, Leer, HBCI) values (?, 'Giro-/Kontokorrentkonto', true)", {"anna"});
  std::string hostile = "x' or '1'='1";
  auto rs = db->openRecordset(
      "select * from Auftraggeber where leer = 'Giro-/Kontokorrentkonto' and (HBCI = true or Btx = true) and "
      "(IsNull(user) or user = ?)",
      {hostile});
  // The quoted text is bound as one user name, so it matches no row.
  EXPECT_EQ(rs.recordCount(), 0u);
  EXPECT_EQ(db->openRecordset("select * from Auftraggeber where user = ?", {"anna"}).recordCount(), 1u);
}

TEST(Database, RefusesAWrongPasswordAndNamesAMissingFile) {
  TempDataFolder data;
  // A connect string with a wrong password must not open the file.
  EXPECT_THROW(Database::open(data.config(), "BestandPro.mdb", "MS Access;PWD=geheim"), StoreError);
  try {
    Database::open(data.config(), "Fehlt.mdb");
    FAIL();
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("Fehlt.mdb"), std::string::npos);
    // The message names the missing file and the init command that creates the data files.
    EXPECT_NE(std::string(e.what()).find("fremddatei-cli init"), std::string::npos);
  }
  auto db = data.open("BestandPro.mdb");
  std::string wrong = attachedTable((data.path() / "StammPro.mdb").string(), "geheim", "Auftraggeber");
  try {
    db->openRecordset("select * from " + wrong);
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()).find("geheim"), std::string::npos) << "password leaked into the message";
  }
}

TEST(Database, RollbackLeavesNoRowOfTheRun) {
  TempDataFolder data;
  auto db = data.open("BestandPro.mdb");
  db->beginTransaction();
  db->execute("insert into Zahlungen (Status) values ('fremd')");
  db->rollback();
  EXPECT_EQ(db->openRecordset("select * from Zahlungen").recordCount(), 0u);
}

// Each side uses its own connection to one file: the child inserts host rows with a count query
// after each, and the parent inserts fremd rows, one per transaction. Both counts must reach 300.
TEST(Database, TwoProcessesWriteTheSameFileWithoutLosingRows) {
  TempDataFolder data;
  constexpr int kRows = 300;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int status = 0;
    try {
      auto db = data.open("BestandPro.mdb");
      for (int i = 0; i < kRows; ++i) {
        db->execute("insert into Zahlungen (Status, Auf_Nr) values ('host', ?)", {i});
        db->openRecordset("select count(*) from Zahlungen");
      }
    } catch (...) {
      status = 1;
    }
    // _exit ends the forked copy without running exit handlers, so the test framework's teardown
    // does not run twice.
    _exit(status);
  }
  auto db = data.open("BestandPro.mdb");
  auto rs = db->openTable("Zahlungen");
  for (int i = 0; i < kRows; ++i) {
    db->beginTransaction();
    rs.addNew();
    rs.set("Status", "fremd");
    rs.set("Auf_Nr", i);
    rs.update();
    db->commit();
  }
  int status = -1;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  // A zero exit status means no statement in the child threw.
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(db->openRecordset("select * from Zahlungen where Status = 'fremd'").recordCount(), size_t{kRows});
  EXPECT_EQ(db->openRecordset("select * from Zahlungen where Status = 'host'").recordCount(), size_t{kRows});
}

TEST(Database, SchemaCreationIsRepeatableAndKeepsRows) {
  TempDataFolder data;
  data.open("BestandPro.mdb")->execute("insert into Zahlungen (Status) values ('ausgeführt')");
  // Running createSchema over an existing folder must keep the inserted row.
  createSchema(data.path());
  EXPECT_EQ(data.open("BestandPro.mdb")->openRecordset("select * from Zahlungen").recordCount(), 1u);
}

}  // namespace
}  // namespace fd::store

namespace fd::store {
namespace {

// Folder names with the characters of the host's inline form and passwords with ";" reach
// every file: the module's queries across files never carry a path or a password as text.
TEST(Database, QueriesAcrossFilesWorkInAnyFolderAndWithAnyPassword) {
  TempDataFolder parent;
  // Both names contain characters the inline cross-file form uses: brackets, semicolons and
  // quotes.
  for (const std::string name : {"ordner]mit;zeichen", "Meier's \"Daten\" [alt]"}) {
    SCOPED_TRACE(name);
    const auto folder = parent.path() / name;
    createSchema(folder);
    StoreConfig config{folder};
    // The password holds ";" and "]" as well, and must not break the joins.
    config.password = "geh;eim]";
    auto db = Database::open(config, "BestandPro.mdb");
    for (Channel channel : {Channel::HBCI, Channel::TOnline}) {
      // PaymentGridQuery returns its SQL with parameters for both channels, and both must run in
      // such a folder.
      const store::Statement query = PaymentGridQuery(*db, channel, "51000", "2026-12-13");
      EXPECT_NO_THROW(db->openRecordset(query.sql, query.params));
    }
  }
}

TEST(Database, ALockedDatabaseIsNamedAsLocked) {
  TempDataFolder data;
  StoreConfig config = data.config();
  // A 50 ms busy timeout keeps the failed attempt short.
  config.busyTimeoutMs = 50;
  auto holder = Database::open(config, "BestandPro.mdb");
  holder->beginTransaction();
  holder->execute("delete from Zahlungen");
  auto other = Database::open(config, "BestandPro.mdb");
  try {
    // The holder's open write transaction must keep the second writer out; its StoreError must
    // name the file path and say "gesperrt".
    other->beginTransaction();
    FAIL() << "the second writer got in";
  } catch (const StoreError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find((data.path() / "BestandPro.mdb").string()), std::string::npos) << message;
    EXPECT_NE(message.find("gesperrt"), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace fd::store
