/*
 * These tests cover how an import run turns ImportRecord values into database rows. A
 * PaymentStore, built from the run state's store configuration, user and umlaut option, first
 * finds or creates the ordering account for each record and then stores the payment in Zahlungen
 * of BestandPro.mdb and its recipient in EmpfZahlpfl of StammPro.mdb. Numbers such as
 * AuftraggeberAufNr, EZ and TerminBis are written back into the record. Nothing persists unless
 * commit is called. Results are read afterwards through separate connections that the fixture
 * keeps open.
 */
#include "Fremddatei/store/StorePayment.h"

#include <gtest/gtest.h>

#include "Fremddatei/session/RunState.h"
#include "tests/support/TestSupport.h"

namespace fd::store {
namespace {

class StorePaymentTest : public ::testing::Test {
 protected:
  // The store points at the temporary folder's databases, and the user name is the one expected in
  // the User columns.
  StorePaymentTest() {
    state.store = folder.config();
    state.user = "Meier";
  }

  // Builds a complete EUR transfer (key 51000, 1250 cents). Its ordering-account fields are the
  // same on every call, so records share one Auftraggeber unless a test changes them.
  static ImportRecord payment(std::string name, std::string konto = "1234567890", std::string blz = "37040044") {
    ImportRecord r;
    r.Nr = "K-17";
    r.Name = std::move(name);
    r.Ort = "Köln";
    r.KontoNr = std::move(konto);
    r.BLZ = std::move(blz);
    r.Bank = "Commerzbank Köln";
    r.Waehrung = "EUR";
    r.BetragEURO = Money::eur(1250);
    r.VWZ[0] = "Rechnung 4711";
    r.Textschluessel = "51000";
    r.AuftraggeberKontoNr = "99887766";
    r.AuftraggeberBLZ = "50010517";
    r.AuftraggeberBank = "ING";
    r.AuftraggeberName = "Firma Muster";
    return r;
  }

  // Stores the records in one committed run.
  void storeAll(std::vector<ImportRecord>& records, bool updatePurposeLines = false) {
    // For each record the ordering account is resolved before storePayment, whose Zahlungen row
    // carries the AuftraggeberAufNr set by that first call. A single commit closes the whole run.
    PaymentStore run(state.store, state.user, state.keepUmlauts);
    for (auto& r : records) {
      run.findOrCreateOrderingAccount(r);
      run.storePayment(r, updatePurposeLines);
    }
    run.commit();
  }

  // Each opened Database stays in dbs for the fixture's lifetime, so it outlives the Recordset
  // that is returned.
  Recordset query(const std::string& file, const std::string& sql, const Params& params = {}) {
    dbs.push_back(folder.open(file));
    return dbs.back()->openRecordset(sql, params);
  }

  test::TempDataFolder folder;
  RunState state;
  std::vector<std::unique_ptr<Database>> dbs;
};

TEST_F(StorePaymentTest, StoresOnePaymentWithItsRecipient) {
  std::vector<ImportRecord> rs{payment("Müller & Söhne GmbH")};
  rs[0].VWZ[2] = "Straße #5";
  rs[0].Fibu = "  8400 Erlöse aus Lieferungen und Leistungen  ";
  rs[0].Zahlweise = 3;
  rs[0].TerminVon = "01.01.1999";
  storeAll(rs, /*updatePurposeLines=*/true);

  Recordset z = query("BestandPro.mdb", "select * from Zahlungen");
  ASSERT_EQ(z.recordCount(), 1u);
  EXPECT_EQ(z["Status"].text(), "fremd");
  EXPECT_EQ(z["BestandNr"].integer(), -1);
  EXPECT_EQ(z["AusfuehrungAls"].text(), "Sammelüberweisung");
  EXPECT_EQ(z["Waehrung"].text(), "EUR");
  // An EUR payment fills only BetragEURO (1250 cents gives 12.5); a DEM payment fills only Betrag.
  EXPECT_TRUE(z["Betrag"].isNull());
  EXPECT_DOUBLE_EQ(z["BetragEURO"].number(), 12.5);
  EXPECT_EQ(z["VWZ1"].text(), "Rechnung 4711");
  EXPECT_FALSE(z["VWZ2"].isNull());  // a blank line in use keeps its place
  EXPECT_EQ(z["VWZ2"].text(), "");
  // ß becomes ss and # becomes a blank, so "Straße #5" turns into "Strasse", two blanks and "5".
  EXPECT_EQ(z["VWZ3"].text(), "Strasse  5");
  EXPECT_TRUE(z["VWZ4"].isNull());  // lines after the last one in use are not sent
  EXPECT_TRUE(z["VWZ14"].isNull());
  // The count runs to the last line in use (index 2), and the blank line before it counts too.
  EXPECT_EQ(z["AnzahlVWZ"].integer(), 3);
  // A given Zahlweise of 3 is stored as 0, "einmalig".
  EXPECT_EQ(z["Zahlweise"].integer(), 0);
  EXPECT_EQ(z["zahlweisetext"].text(), "einmalig");
  EXPECT_FALSE(z["VWZEintrag"].boolean());
  // The TerminVon from the file, a past date, is replaced by today.
  EXPECT_EQ(z["TerminVon"].text(), TodayIso());
  EXPECT_EQ(z["TerminBis"].text(), TodayIso());
  EXPECT_EQ(z["letzteBearbeitung"].text(), TodayIso());
  // Blanks around the text are trimmed and the text is shortened.
  EXPECT_EQ(z["Fibu"].text(), "8400 Erlöse aus Lieferungen");
  EXPECT_EQ(z["User"].text(), "Meier");
  EXPECT_EQ(z["Textschluessel"].text(), "51000");
  EXPECT_EQ(z["Auf_Nr"].integer(), rs[0].AuftraggeberAufNr);
  EXPECT_EQ(z["EZ"].integer(), rs[0].EZ);
  EXPECT_EQ(rs[0].TerminBis, TodayIso());

  Recordset e = query("StammPro.mdb", "select * from EmpfZahlpfl");
  ASSERT_EQ(e.recordCount(), 1u);
  EXPECT_EQ(e["lfdNr"].integer(), rs[0].EZ);
  EXPECT_EQ(e["Nr"].text(), "K-17");
  EXPECT_EQ(e["E_NameEins"].text(), "Mueller & Soehne GmbH");
  EXPECT_EQ(e["E_Ort"].text(), "Koeln");
  EXPECT_EQ(e["E_KontoNr"].text(), "1234567890");
  // KontoNum holds the account number as a number next to the text column.
  EXPECT_DOUBLE_EQ(e["KontoNum"].number(), 1234567890.0);
  EXPECT_EQ(e["E_BLZ"].text(), "37040044");
  EXPECT_EQ(e["E_Bank"].text(), "Commerzbank Köln");
  EXPECT_EQ(e["VWZ3"].text(), "Strasse  5");
  EXPECT_EQ(e["Schluessel"].text(), "öffentlich");
  EXPECT_TRUE(e["Zuweisung"].boolean());
}

TEST_F(StorePaymentTest, KeepsUmlautsWhenTheOptionIsOn) {
  state.keepUmlauts = true;
  // With keepUmlauts these ANSI bytes come back as the umlauts themselves instead of ue/oe.
  std::vector<ImportRecord> rs{payment("M\xFCller & S\xF6hne GmbH")};  // ANSI bytes of a file
  storeAll(rs);
  EXPECT_EQ(query("StammPro.mdb", "select E_NameEins from EmpfZahlpfl")["E_NameEins"].text(), "Müller & Söhne GmbH");
}

TEST_F(StorePaymentTest, SameAccountTwiceGivesOneRecipientAndTwoPayments) {
  // Equal account and BLZ give the same EZ and a single recipient row.
  std::vector<ImportRecord> rs{payment("Alt Name"), payment("Neu Name", "1234567890", "37040044")};
  rs[0].VWZ[0] = "stehend";
  rs[1].Bank = "Andere Bank";
  rs[1].Waehrung = "DEM";
  rs[1].Betrag = Money::dem(4000);
  storeAll(rs);

  EXPECT_EQ(rs[0].EZ, rs[1].EZ);
  Recordset e = query("StammPro.mdb", "select * from EmpfZahlpfl");
  ASSERT_EQ(e.recordCount(), 1u);
  // name follows the file; bank stays; standing lines untouched without the option
  EXPECT_EQ(e["E_NameEins"].text(), "Neu Name");
  EXPECT_EQ(e["E_Bank"].text(), "Commerzbank Köln");
  // updatePurposeLines is false here, so the recipient's standing lines stay empty.
  EXPECT_TRUE(e["VWZ1"].isNull());

  Recordset z = query("BestandPro.mdb", "select * from Zahlungen order by ZahlungNr");
  ASSERT_EQ(z.recordCount(), 2u);
  // The second payment is in DEM: 4000 cents are stored as Betrag 40.0, and BetragEURO stays Null.
  z.moveLast();
  EXPECT_EQ(z["Waehrung"].text(), "DEM");
  EXPECT_DOUBLE_EQ(z["Betrag"].number(), 40.0);
  EXPECT_TRUE(z["BetragEURO"].isNull());
  EXPECT_EQ(query("StammPro.mdb", "select count(*) from Auftraggeber").at(0).integer(), 1);
}

TEST_F(StorePaymentTest, CreatesTheOrderingAccountOnce) {
  // The recipients' accounts differ, but the ordering account is the same.
  std::vector<ImportRecord> rs{payment("A"), payment("B", "1111")};
  storeAll(rs);
  EXPECT_EQ(rs[0].AuftraggeberAufNr, rs[1].AuftraggeberAufNr);
  Recordset a = query("StammPro.mdb", "select * from Auftraggeber");
  ASSERT_EQ(a.recordCount(), 1u);
  EXPECT_EQ(a["User"].text(), "Meier");
  EXPECT_EQ(a["NameEins"].text(), "Firma Muster");
  EXPECT_EQ(a["Bezeichnung"].text(), "Firma Muster");
  EXPECT_EQ(a["Leer"].text(), "Giro-/Kontokorrentkonto");
  EXPECT_EQ(a["KontoNr"].text(), "99887766");
  EXPECT_EQ(a["BLZ"].text(), "50010517");
  EXPECT_EQ(a["Bank"].text(), "ING");
  EXPECT_EQ(a["Kontengruppe"].text(), "STANDARD");
  EXPECT_EQ(a["Waehrung"].text(), "EUR");
}

// With ordering bank "BW BANK", a different BLZ in the second record still finds the first
// account. The stored BLZ, BLZNum and Bank are not the record's values but the ones asserted
// below.
TEST_F(StorePaymentTest, BwBankAccountIsFoundByAccountNumberAlone) {
  std::vector<ImportRecord> rs{payment("A"), payment("B")};
  for (auto& r : rs) r.AuftraggeberBank = "BW BANK";
  rs[1].AuftraggeberBLZ = "60050101";  // another bank code in the second file
  storeAll(rs);
  EXPECT_EQ(rs[0].AuftraggeberAufNr, rs[1].AuftraggeberAufNr);
  Recordset a = query("StammPro.mdb", "select * from Auftraggeber");
  ASSERT_EQ(a.recordCount(), 1u);
  EXPECT_EQ(a["BLZ"].text(), "60020030");
  EXPECT_DOUBLE_EQ(a["BLZNum"].number(), 60020030.0);
  EXPECT_EQ(a["Bank"].text(), "BW BANK STUTTGART");
}

// With any other bank name, a different BLZ makes a second ordering account.
TEST_F(StorePaymentTest, ExistingAccountAtAnotherBankIsNotTaken) {
  std::vector<ImportRecord> rs{payment("A"), payment("B")};
  rs[1].AuftraggeberBLZ = "60050101";
  storeAll(rs);
  EXPECT_NE(rs[0].AuftraggeberAufNr, rs[1].AuftraggeberAufNr);
}

// The PaymentStore is destroyed without commit, so all three tables must stay empty.
TEST_F(StorePaymentTest, RunThatIsNotCommittedLeavesNothing) {
  {
    PaymentStore run(state.store, state.user, state.keepUmlauts);
    ImportRecord r = payment("A");
    run.findOrCreateOrderingAccount(r);
    run.storePayment(r, false);
  }
  EXPECT_EQ(query("BestandPro.mdb", "select count(*) from Zahlungen").at(0).integer(), 0);
  EXPECT_EQ(query("StammPro.mdb", "select count(*) from EmpfZahlpfl").at(0).integer(), 0);
  EXPECT_EQ(query("StammPro.mdb", "select count(*) from Auftraggeber").at(0).integer(), 0);
}

TEST(AusfuehrungAlsFor, SingleOrdersOnlyAtTheEinzelBank) {
  // Only the ordering BLZ 60020030 gives an Einzel execution, for debit and transfer keys alike;
  // any other BLZ gives Sammel even for 53000.
  EXPECT_EQ(AusfuehrungAlsFor("05000", "60020030"), "Einzellastschrift");
  EXPECT_EQ(AusfuehrungAlsFor("05000", "37040044"), "Sammellastschrift");
  EXPECT_EQ(AusfuehrungAlsFor("04000", "60020030"), "Einzellastschrift");
  EXPECT_EQ(AusfuehrungAlsFor("51000", "60020030"), "Einzelüberweisung");
  EXPECT_EQ(AusfuehrungAlsFor("53000", "37040044"), "Sammelüberweisung");
  EXPECT_TRUE(IsCreditKey("50000"));
  EXPECT_FALSE(IsCreditKey("49999"));
}

// AnzahlVWZ is the index of the last non-blank line plus one: a blank line before it counts, and
// VWZ[13] gives 14.
TEST(CountPurposeLines, CountsToTheLastLineInUse) {
  ImportRecord r;
  CountPurposeLines(r);
  EXPECT_EQ(r.AnzahlVWZ, 0);
  r.VWZ[0] = "eins";
  r.VWZ[1] = "   ";
  r.VWZ[2] = "drei";
  CountPurposeLines(r);
  EXPECT_EQ(r.AnzahlVWZ, 3);
  r.VWZ[13] = "x";
  CountPurposeLines(r);
  EXPECT_EQ(r.AnzahlVWZ, 14);
}

}  // namespace
}  // namespace fd::store
