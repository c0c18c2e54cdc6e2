/*
 * Fixture for the totals and payment-grid tests. Each test gets a fresh temporary data folder,
 * open handles on its BestandPro and StammPro databases, and a RunState whose store points at that
 * folder. The helpers insert rows and return the new row ids, so tests chain them: an account's id
 * becomes a payment's Auf_Nr, and a recipient's id becomes its EZ. ProgressUi records every
 * progress step the code under test reports and checks that each step goes to the bar named
 * "Panel".
 */
#pragma once
// A data folder with ordering accounts, HBCI contacts, recipients and payments as the totals
// and the payment grids read them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Fremddatei/session/RunState.h"
#include "Fremddatei/store/Totals.h"
#include "tests/support/TestSupport.h"

namespace fd::store {

// Fixed dates are passed to the code under test as "today", so due-date checks never depend on the
// clock; kTomorrow is the day after kToday.
inline const std::string kToday = "2026-12-13";
inline const std::string kTomorrow = "2026-12-14";

class ProgressUi : public test::ScriptedUi {
 public:
  std::vector<std::pair<int, int>> steps;
  // Each step is kept as a (value, maximum) pair so that a test can compare the whole progress
  // sequence at once.
  void progress(int value, int maximum, const std::string& bar) override {
    EXPECT_EQ(bar, "Panel");
    steps.emplace_back(value, maximum);
  }
};

class TotalsTest : public ::testing::Test {
 protected:
  // The initialisers open files inside the folder, so they rely on folder being declared before
  // bestand and stamm, because members are initialised in declaration order.
  TotalsTest() : bestand(folder.open("BestandPro.mdb")), stamm(folder.open("StammPro.mdb")) {
    state.store = folder.config();
  }

  long account(const std::string& konto, const std::string& blz, bool btx = false) {
    stamm->execute("insert into Auftraggeber (KontoNr, BLZ, Bezeichnung, Btx) values (?, ?, ?, ?)",
                   {Value(konto), Value(blz), Value("Konto " + konto), Value(btx)});
    return static_cast<long>(stamm->lastInsertRowId());
  }
  void contact(const std::string& konto, const std::string& blz) {
    // Contacts live in a third database that is opened only for this insert. Nothing stops
    // duplicates, so calling this twice with the same account gives two contact rows.
    folder.open("orvantis Pro.mdb")
        ->execute("insert into Kontakt (KontoNr, BLZ, HBCIKontakt) values (?, ?, 'K')", {Value(konto), Value(blz)});
  }
  long recipient(const std::string& name) {
    stamm->execute("insert into EmpfZahlpfl (E_NameEins, E_KontoNr, E_BLZ) values (?, '1', '2')", {Value(name)});
    return static_cast<long>(stamm->lastInsertRowId());
  }
  // A payment with its amount in the column of its currency ("DEM"/"DM"/Null → Betrag).
  long pay(long aufNr, const std::string& key, const Value& waehrung, double amount, bool inEuro,
           const std::string& termin = kToday, const std::string& status = "fremd", long ez = 0) {
    // The amount goes into exactly one of Betrag and BetragEURO, and the other stays null. The
    // column is chosen by inEuro, not by the currency code, so a test can store a code that
    // disagrees with the filled column.
    bestand->execute(
        "insert into Zahlungen (Auf_Nr, EZ, Textschluessel, Waehrung, Betrag, BetragEURO, TerminVon, Status, "
        "AusfuehrungAls) values (?, ?, ?, ?, ?, ?, ?, ?, 'Sammelüberweisung')",
        {Value(aufNr), Value(ez), Value(key), waehrung, inEuro ? Value() : Value(amount), inEuro ? Value(amount) : Value(),
         Value(termin), Value(status)});
    return static_cast<long>(bestand->lastInsertRowId());
  }
  Recordset bestandRow(long aufNr, const std::string& key) {
    Recordset rs = bestand->openRecordset("select * from Bestand where AufNr = ? and Textschluessel = ?",
                                          {Value(aufNr), Value(key)});
    // Each account and key pair must have exactly one totals row; a failure message names the
    // pair.
    EXPECT_EQ(rs.recordCount(), 1u) << aufNr << " " << key;
    return rs;
  }

  test::TempDataFolder folder;
  std::unique_ptr<Database> bestand, stamm;
  RunState state;
  ProgressUi ui;
};

}  // namespace fd::store
