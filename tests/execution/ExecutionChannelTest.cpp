// The channel seam: a fake execution through the scripted channel. Jobs are loaded as the
// driver created them, every payment the channel confirms is marked executed once, a
// refused one stays pending with the bank's reason, and a dropped line leaves the later
// jobs as they were.
#include <gtest/gtest.h>

#include "Fremddatei/execution/ScriptedChannel.h"
#include "Fremddatei/execution/StoreResultSink.h"
#include "tests/support/TestSupport.h"

namespace fd::execution {
namespace {

// Collects status lines and notice texts in one list. It answers every PIN, TAN and legitimation
// request negatively and never asks to stop, so a run proceeds without secrets.
class QuietPort : public ExecutionPort {
 public:
  std::vector<std::string> lines;
  void status(std::string_view line) override { lines.emplace_back(line); }
  void progress(int, int) override {}
  bool stopRequested() override { return false; }
  void tell(const Notice& notice) override { lines.push_back(notice.text); }
  std::optional<Secret> askPin(const PinRequest&) override { return std::nullopt; }
  std::optional<Secret> askTan(const TanRequest&) override { return std::nullopt; }
  bool confirmLegitimation(std::string_view) override { return false; }
};

// Writes rows straight into three databases: recipients into StammPro, payments into BestandPro
// and send jobs into SendenPro, bypassing the driver.
class ExecutionChannelTest : public ::testing::Test {
 protected:
  // Each call inserts a new recipient row and returns its row id.
  long recipient(const std::string& name) {
    auto stamm = folder.open("StammPro.mdb");
    stamm->execute("insert into EmpfZahlpfl (E_NameEins, E_KontoNr, E_BLZ) values (?, '12345', '37040044')", {name});
    return static_cast<long>(stamm->lastInsertRowId());
  }
  // Inserts a pending ("fremd") payment with key 51000 for job `aufNr`, together with a new
  // recipient named "Empf <aufNr>". Betrag is filled only for DEM and BetragEURO only for EUR; the
  // other column stays null. Pass markiert = 0 for a payment that is not selected.
  long payment(long aufNr, const std::string& als, const std::string& waehrung, double betrag, int markiert = 1) {
    auto bestand = folder.open("BestandPro.mdb");
    bestand->execute(
        "insert into Zahlungen (Auf_Nr, EZ, Textschluessel, AusfuehrungAls, Waehrung, Betrag, BetragEURO, VWZ1, "
        "Status, markiert) values (?, ?, '51000', ?, ?, ?, ?, 'Rechnung 1', 'fremd', ?)",
        {aufNr, recipient("Empf " + std::to_string(aufNr)), als, waehrung,
         waehrung == "DEM" ? store::Value(betrag) : store::Value(), waehrung == "EUR" ? store::Value(betrag) : store::Value(),
         markiert});
    return static_cast<long>(bestand->lastInsertRowId());
  }
  // Every job is stored for user ANNA on HBCI with an amount of 10 EUR, and it is loaded back as
  // Money::eur(1000). It starts as "Nein" with the aborted-transfer text, so a job the run never
  // reaches keeps exactly these values.
  void job(long aufNr, const std::string& bezeichnung, bool aktiv = true) {
    folder.open("SendenPro.mdb")
        ->execute(
            "insert into Senden (Auf_Nr, Bezeichnung, KontoNr, BLZ, AuftragZa, Waehrung, Betrag, aktiv, User, "
            "Ausfuehrung, ausgefuehrt, InfoAus) values (?, ?, '4711', '37040044', 'Überweisung', 'EUR', 10, ?, "
            "'ANNA', 'HBCI', 'Nein', 'Übertragung abgebrochen.')",
            {aufNr, bezeichnung, aktiv});
  }
  store::Recordset zahlung(store::Database& db, long nr) {
    return db.openRecordset("select * from Zahlungen where ZahlungNr = ?", {nr});
  }
  store::Recordset senden(store::Database& db, long aufNr) {
    // Only active rows count here, which skips jobs left over from earlier runs.
    return db.openRecordset("select * from Senden where Auf_Nr = ? and aktiv = true", {aufNr});
  }

  fd::test::TempDataFolder folder;
  QuietPort port;
  // A fixed clock, so the stamped execution date and time can be compared exactly.
  RunClock clock{"2026-12-13", "10:11:12"};
};

// Job 1 holds a confirmed payment, a refused one and an unmarked one. Job 2 holds a DEM payment.
// Job 3 is inactive.
TEST_F(ExecutionChannelTest, ScriptedRunMarksConfirmedPaymentsAndRecordsRefusals) {
  long ok = payment(1, "Einzelüberweisung", "EUR", 100.00);
  long refused = payment(1, "Sammelüberweisung", "EUR", 19.99);
  long notMarked = payment(1, "Sammelüberweisung", "EUR", 5.00, 0);
  long dem = payment(2, "Sammelüberweisung", "DEM", 195.58);
  job(1, "B-Konto");
  job(2, "A-Konto");
  job(3, "Alt", false);  // a job of an earlier run

  auto jobs = loadActiveJobs(folder.config(), "ANNA", Channel::HBCI);
  // The inactive job is not loaded. "A-Konto" comes first even though it was inserted after
  // "B-Konto".
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].label(), "A-Konto, #4711 BLZ 37040044");
  EXPECT_EQ(jobs[1].betrag, Money::eur(1000));

  ScriptedChannel channel;
  channel.refuse(refused, "Konto gesperrt (9210)");
  StoreResultSink sink(folder.config(), Channel::HBCI, clock, /*statisticsMode=*/false);
  channel.run({folder.config(), "ANNA", clock}, jobs, port, sink);

  auto bestand = folder.open("BestandPro.mdb");
  auto executed = zahlung(*bestand, ok);
  EXPECT_EQ(executed["Status"].text(), "ausfremd");
  EXPECT_EQ(executed["AusDatum"].text(), "2026-12-13");
  EXPECT_EQ(executed["freiT1"].text(), "10:11:12");
  EXPECT_EQ(executed["Ausfuehrung"].text(), "HBCI");
  EXPECT_EQ(executed["Grund"].text(), "Zahlung übertragen.");
  // The two amounts match at 1.95583 DEM per EUR: 100.00 × 1.95583 = 195.583, stored as 195.58.
  // The DEM payment of 195.58 gives back 100.00 EUR.
  EXPECT_DOUBLE_EQ(executed["AusBetragDEM"].number(), 195.58);
  EXPECT_DOUBLE_EQ(executed["AusBetragEUR"].number(), 100.00);
  auto demRow = zahlung(*bestand, dem);
  EXPECT_DOUBLE_EQ(demRow["AusBetragEUR"].number(), 100.00);
  auto refusedRow = zahlung(*bestand, refused);
  // The refused payment stays pending, and the bank's reason is kept in Grund.
  EXPECT_EQ(refusedRow["Status"].text(), "fremd");
  EXPECT_EQ(refusedRow["Grund"].text(), "Konto gesperrt (9210)");
  // Belonging to job 1 is not enough; an unmarked payment is left as it was.
  EXPECT_EQ(zahlung(*bestand, notMarked)["Status"].text(), "fremd");

  auto sendenDb = folder.open("SendenPro.mdb");
  // Job 1 mixes a confirmed and a refused payment, so it becomes "Teilweise". Job 2 had only
  // confirmed payments, so it becomes "Ja".
  EXPECT_EQ(senden(*sendenDb, 1)["ausgefuehrt"].text(), "Teilweise");
  EXPECT_EQ(senden(*sendenDb, 2)["ausgefuehrt"].text(), "Ja");
  // jobs[1] is job 1, and its refusal is logged under that job's lfdNr, prefixed with the
  // recipient's name.
  auto meldung = sendenDb->openRecordset("select Info from Meldungen where lfdNr = ?", {jobs[1].lfdNr});
  ASSERT_FALSE(meldung.eof());
  EXPECT_EQ(meldung["Info"].text(), "Empf 1: Konto gesperrt (9210)");
}

// With statisticsMode the confirmed payment is stamped "ausgeführt" instead of "ausfremd".
TEST_F(ExecutionChannelTest, StatisticsModeKeepsPaymentsAsExecuted) {
  long nr = payment(1, "Einzelüberweisung", "EUR", 1.00);
  job(1, "Konto");
  ScriptedChannel channel;
  StoreResultSink sink(folder.config(), Channel::HBCI, clock, /*statisticsMode=*/true);
  channel.run({folder.config(), "ANNA", clock}, loadActiveJobs(folder.config(), "ANNA", Channel::HBCI), port, sink);
  auto bestand = folder.open("BestandPro.mdb");
  EXPECT_EQ(zahlung(*bestand, nr)["Status"].text(), "ausgeführt");
}

// dropBeforeJob(1) cuts the line before the second loaded job. The first job's payment is
// executed, while the second job keeps its initial "Nein" row and pending payment. The port's last
// line is the connection-aborted message.
TEST_F(ExecutionChannelTest, DroppedLineLeavesLaterJobsUntouched) {
  long first = payment(1, "Einzelüberweisung", "EUR", 1.00);
  long second = payment(2, "Einzelüberweisung", "EUR", 2.00);
  job(1, "A");
  job(2, "B");
  ScriptedChannel channel;
  channel.dropBeforeJob(1);
  StoreResultSink sink(folder.config(), Channel::HBCI, clock, false);
  channel.run({folder.config(), "ANNA", clock}, loadActiveJobs(folder.config(), "ANNA", Channel::HBCI), port, sink);
  auto bestand = folder.open("BestandPro.mdb");
  EXPECT_EQ(zahlung(*bestand, first)["Status"].text(), "ausfremd");
  EXPECT_EQ(zahlung(*bestand, second)["Status"].text(), "fremd");
  auto sendenDb = folder.open("SendenPro.mdb");
  auto untouched = senden(*sendenDb, 2);
  EXPECT_EQ(untouched["ausgefuehrt"].text(), "Nein");
  EXPECT_EQ(untouched["InfoAus"].text(), "Übertragung abgebrochen.");
  EXPECT_EQ(port.lines.back(), "Verbindungsaufbau abgebrochen/fehlgeschlagen.");
}

// Keys 51000, 53000 and 54000 map to transfers, and 05000 and 04000 to debits. "Btx" is not a
// stored channel name.
TEST(JobClassTest, KeysAndKinds) {
  EXPECT_EQ(jobClassOfKey("51000"), JobClass::Ueberweisung);
  EXPECT_EQ(jobClassOfKey("53000"), JobClass::Ueberweisung);
  EXPECT_EQ(jobClassOfKey("54000"), JobClass::Ueberweisung);
  EXPECT_EQ(jobClassOfKey("05000"), JobClass::Lastschrift);
  EXPECT_EQ(jobClassOfKey("04000"), JobClass::Lastschrift);
  EXPECT_EQ(ausfuehrungAls(JobClass::Lastschrift, OrderForm::Sammel), "Sammellastschrift");
  EXPECT_EQ(storedText(Channel::TOnline), "T-Online");
  EXPECT_EQ(channelFromStored("DTA"), Channel::DTA);
  EXPECT_EQ(channelFromStored("Btx"), std::nullopt);
}

// Moving a Secret leaves the source empty, and wipe() empties it too.
TEST(SecretTest, MovesAndWipes) {
  Secret pin(std::string("12345"));
  Secret moved(std::move(pin));
  EXPECT_TRUE(pin.empty());
  EXPECT_EQ(moved.reveal(), "12345");
  moved.wipe();
  EXPECT_TRUE(moved.empty());
}

}  // namespace
}  // namespace fd::execution
