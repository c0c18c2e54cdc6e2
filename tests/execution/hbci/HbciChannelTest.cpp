// The HBCI channel end to end: the real fremddatei-testbank on a loopback port, the
// channel talking HTTPS to it with the bank's certificate as the contact's CA file, and
// the store as the driver leaves it. Both framings (HBCI 2.2 and FinTS 3.0).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "Fremddatei/dtaus/DtausWriter.h"
#include "Fremddatei/execution/StoreResultSink.h"
#include "Fremddatei/execution/mZahlungenAus.h"
#include "Fremddatei/execution/hbci/Codec.h"
#include "Fremddatei/execution/hbci/HbciChannel.h"
#include "tests/execution/hbci/TestBankProcess.h"
#include "tests/support/TestSupport.h"

namespace fd::hbci {
namespace {

using execution::Notice;
using execution::PinRequest;
using execution::TanRequest;

// Answers every PIN request with pin and every TAN request with '123456', counting both. It never
// asks to stop, confirms every legitimation, and keeps all status lines and notices.
class BankPort : public execution::ExecutionPort {
 public:
  // Matches the PIN that startBank gives testuser; a test sets another value to have the bank
  // refuse it.
  std::string pin = "12345";
  int pinsAsked = 0, tansAsked = 0;
  std::vector<std::string> lines;
  std::vector<Notice> notices;
  void status(std::string_view line) override { lines.emplace_back(line); }
  void progress(int, int) override {}
  bool stopRequested() override { return false; }
  void tell(const Notice& notice) override { notices.push_back(notice); }
  std::optional<Secret> askPin(const PinRequest&) override {
    ++pinsAsked;
    return Secret(pin);
  }
  std::optional<Secret> askTan(const TanRequest&) override {
    ++tansAsked;
    return Secret(std::string("123456"));
  }
  bool confirmLegitimation(std::string_view) override { return true; }
  // All status lines joined with newlines, used as failure output and to check that no secret was
  // logged.
  std::string protocol() const {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
  }
};

// The bank code shared by the test bank, the contacts and the ordering accounts.
constexpr const char* kBlz = "20041155";

// Short time limits, so that a fault never holds a test up for long.
HbciSettings testSettings() {
  HbciSettings settings;
  settings.connectTimeoutMs = 5000;
  settings.answerTimeoutMs = 10000;
  return settings;
}

class HbciChannelTest : public ::testing::Test {
 protected:
  void startBank(std::vector<std::string> extra = {}) {
    // The bank knows testuser with PIN 12345 and two accounts; the second carries the values 20000
    // and 7, which the run later writes back as its limit amount and days.
    std::vector<std::string> settings{"--blz", kBlz, "--user", "testuser:12345", "--account",
                                      "4711001:MUSTER HANDEL GMBH:5000", "--account", "3300000003:SPORTVEREIN:20000:7"};
    // Extra options such as --rule, --message, --segments or --tan follow the base settings.
    settings.insert(settings.end(), extra.begin(), extra.end());
    bank = std::make_unique<test::TestBankProcess>(folder.path(), settings);
  }

  // Each contact points at the given URL and trusts the given CA file; version 220 or 300 picks
  // the framing.
  void contact(const std::string& name, const std::string& url, const std::string& ca, int version = 220,
               const std::string& user = "testuser") {
    folder.open("orvantis Pro.mdb")
        ->execute("insert into Kontakt (HBCIKontakt, KontoNr, BLZ, Benutzerkennung, KundenID, HBCIVersion, URL, CADatei, "
                  "Speichermedium) values (?, '4711001', ?, ?, ?, ?, ?, ?, 'Sicherheitsdatei')",
                  {name, kBlz, user, user, version, url, ca});
  }

  long orderingAccount(const std::string& konto) {
    auto stamm = folder.open("StammPro.mdb");
    // The account starts in DEM; the bank's account data turn it to EUR after a run.
    stamm->execute("insert into Auftraggeber (KontoNr, KontoNum, BLZ, BLZNum, Bezeichnung, NameEins, Waehrung, HBCI) "
                   "values (?, ?, ?, ?, ?, 'MUSTER HANDEL GMBH', 'DEM', true)",
                   {konto, std::stod(konto), kBlz, std::stod(kBlz), "Konto " + konto});
    return static_cast<long>(stamm->lastInsertRowId());
  }

  long payment(long aufNr, const std::string& als, const std::string& key, double euro, const std::string& name,
               std::vector<store::Value> vwz = {store::Value("RECHNUNG 4711")}) {
    auto stamm = folder.open("StammPro.mdb");
    // Every payee has account 7654321 at bank code 10020030, the values that come back in the
    // Meldungen text.
    stamm->execute("insert into EmpfZahlpfl (E_NameEins, E_KontoNr, E_BLZ) values (?, '7654321', '10020030')", {name});
    long ez = static_cast<long>(stamm->lastInsertRowId());
    // Always 14 purpose lines: together with the six leading values this fills the statement's 20
    // placeholders, and unset lines stay empty values.
    vwz.resize(14);
    // Betrag itself is left empty; only BetragEURO carries the amount.
    store::Params params{aufNr, ez, key, als, euro, store::Value()};
    params.insert(params.end(), vwz.begin(), vwz.end());
    auto bestand = folder.open("BestandPro.mdb");
    // Inserted as 'fremd' and already marked, since the job selection reads marked payments.
    bestand->execute(
        "insert into Zahlungen (Auf_Nr, EZ, Textschluessel, AusfuehrungAls, Waehrung, BetragEURO, Betrag, VWZ1, VWZ2, "
        "VWZ3, VWZ4, VWZ5, VWZ6, VWZ7, VWZ8, VWZ9, VWZ10, VWZ11, VWZ12, VWZ13, VWZ14, Status, markiert) values (?, ?, ?, "
        "?, 'EUR', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'fremd', 1)",
        params);
    return static_cast<long>(bestand->lastInsertRowId());
  }

  // A job as the driver creates it; collective payments get their DTAUS file written by
  // the module's own writer, as the driver does.
  void job(long aufNr, const std::string& konto, const std::string& klasse, const std::string& kontakt,
           int version = 220) {
    std::string ausDatei;
    // Any class other than 'Überweisung' is treated as a debit.
    std::string kind = klasse == "Überweisung" ? "Sammelüberweisung" : "Sammellastschrift";
    auto bestand = folder.open("BestandPro.mdb");
    auto rs = bestand->openRecordset(
        "select * from Zahlungen where Auf_Nr = ? and markiert = 1 and AusfuehrungAls = ?", {aufNr, kind});
    // A DTAUS file is written only when the account has marked collective payments of that kind,
    // named for example 'Ueb12.TXT' for Auf_Nr 12; otherwise AusDatei stays empty.
    if (!rs.eof()) {
      ausDatei = (klasse == "Überweisung" ? "Ueb" : "Last") + std::to_string(aufNr) + ".TXT";
      test::ScriptedUi ui;
      const auto jobClass = klasse == "Überweisung" ? execution::JobClass::Ueberweisung : execution::JobClass::Lastschrift;
      dtaus::writeDtausLogicalFile(folder.config(), ui, aufNr, "EUR", klasse == "Überweisung" ? "51000" : "04000",
                                   execution::collectiveSelection(aufNr, jobClass), folder.path() / ausDatei, "");
    }
    // The job starts as not executed with the cancel text, which stays when a run ends early, as
    // the wrong-PIN test shows.
    folder.open("SendenPro.mdb")
        ->execute("insert into Senden (Auf_Nr, Bezeichnung, KontoNr, BLZ, Laenderkennzeichen, AuftragZa, Waehrung, "
                  "aktiv, User, Ausfuehrung, ausgefuehrt, InfoAus, HBCIKontakt, KundenID, Benutzerkennung, "
                  "Speichermedium, HBCIVersion, AusDatei) values (?, ?, ?, ?, '280', ?, 'EUR', true, 'ANNA', 'HBCI', "
                  "'Nein', 'Übertragung abgebrochen.', ?, 'testuser', 'testuser', 'Sicherheitsdatei', ?, ?)",
                  {aufNr, "Konto " + konto + " " + klasse, konto, kBlz, klasse, kontakt, version,
                   ausDatei.empty() ? store::Value() : store::Value(ausDatei)});
  }

  // Runs all active HBCI jobs of ANNA with this port and writes the results to the store through
  // the sink.
  void run(HbciSettings settings = testSettings()) {
    auto jobs = execution::loadActiveJobs(folder.config(), "ANNA", Channel::HBCI);
    execution::StoreResultSink sink(folder.config(), Channel::HBCI, clock, false);
    makeHbciChannel(settings)->run({folder.config(), "ANNA", clock}, jobs, port, sink);
  }

  store::Recordset zahlung(long nr) {
    // Kept in a member rather than a local, so it outlives this call; each call replaces the
    // previous one.
    bestandDb = folder.open("BestandPro.mdb");
    return bestandDb->openRecordset("select * from Zahlungen where ZahlungNr = ?", {nr});
  }
  // The job's executed flag and its InfoAus text, found by account and class.
  std::pair<std::string, std::string> outcome(const std::string& klasse, long aufNr) {
    auto db = folder.open("SendenPro.mdb");
    auto rs = db->openRecordset("select * from Senden where Auf_Nr = ? and AuftragZa = ?", {aufNr, klasse});
    return {rs["ausgefuehrt"].text(), rs["InfoAus"].text()};
  }
  std::string meldungen(const std::string& klasse, long aufNr) {
    auto db = folder.open("SendenPro.mdb");
    auto rs = db->openRecordset(
        "select Meldungen.Info from Meldungen, Senden where Meldungen.lfdNr = Senden.lfdNr and Senden.Auf_Nr = ? and "
        "Senden.AuftragZa = ?",
        {aufNr, klasse});
    // Empty when the job has no Meldungen row.
    return rs.eof() ? std::string() : rs["Info"].text();
  }

  test::TempDataFolder folder;
  std::unique_ptr<test::TestBankProcess> bank;
  std::unique_ptr<store::Database> bestandDb;
  BankPort port;
  // The fixed run time handed to the sink and the channel.
  execution::RunClock clock{"2026-12-13", "10:11:12"};
};

// Runs the parameterised tests once per framing: 220 for HBCI 2.2 and 300 for FinTS 3.0.
class BothFramings : public HbciChannelTest, public ::testing::WithParamInterface<int> {};

TEST_P(BothFramings, SingleAndCollectiveTransfersAndDebitsReachTheBank) {
  int version = GetParam();
  // The bank sends this subject and text as bank information.
  startBank({"--message", "Wartung|Am Sonntag ist das Testbank-System nicht erreichbar."});
  contact("Testbank", bank->url(), bank->caFile().string(), version);
  long giro = orderingAccount("4711001");
  long verein = orderingAccount("3300000003");
  // The empty second line and the syntax characters in the third must arrive unchanged.
  long single = payment(giro, "Einzelüberweisung", "51000", 100.00, "ERSTER EMPFAENGER",
                        {store::Value("RECHNUNG 4711"), store::Value(), store::Value("KD 0815 + 50% & MEHR")});
  long vl = payment(giro, "Einzelüberweisung", "54000", 195.58, "ZWEITER EMPFAENGER", {store::Value("VL")});
  long sammel1 = payment(giro, "Sammelüberweisung", "51000", 12.34, "SAMMEL EINS");
  long sammel2 = payment(giro, "Sammelüberweisung", "53000", 1000.00, "SAMMEL ZWEI");
  long debit = payment(verein, "Einzellastschrift", "05000", 50.00, "MITGLIED EINS", {store::Value("BEITRAG 2026")});
  long debits = payment(verein, "Sammellastschrift", "05000", 25.00, "MITGLIED ZWEI");
  job(giro, "4711001", "Überweisung", "Testbank", version);
  job(verein, "3300000003", "Lastschrift", "Testbank", version);

  // A statement job of the host for the same contact receives the bank's information.
  folder.open("SendenPro.mdb")
      ->execute("insert into Senden (Bezeichnung, Auftrag, aktiv, User, HBCIKontakt) values ('Auszug', "
                "'Kontoauszug', true, 'ANNA', 'Testbank')");
  // The statement job's lfdNr, which the bank information row must carry.
  long auszug = static_cast<long>(folder.open("SendenPro.mdb")
                                      ->openRecordset("select lfdNr from Senden where Auftrag = 'Kontoauszug'")["lfdNr"]
                                      .integer());

  run();

  // Exactly one HIKIM row, linked to the statement job and not to a payment job.
  auto hikim = folder.open("SendenPro.mdb")->openRecordset("select * from HIKIM");
  ASSERT_EQ(hikim.recordCount(), 1u);
  EXPECT_EQ(hikim["lfdNr"].integer(), auszug);
  EXPECT_EQ(hikim["HIKIMBetreff"].text(), "Wartung");
  EXPECT_EQ(hikim["HIKIM"].text(), "Am Sonntag ist das Testbank-System nicht erreichbar.");

  for (long nr : {single, vl, sammel1, sammel2, debit, debits}) {
    auto row = zahlung(nr);
    EXPECT_EQ(row["Status"].text(), "ausfremd") << nr << "\n" << port.protocol();
    EXPECT_EQ(row["Grund"].text(), "Zahlung übertragen.");
  }
  // 100,00 EUR at the fixed rate of 1,95583 DEM per euro gives 195,58 DEM; the second payment's
  // own euro amount is 195,58.
  EXPECT_DOUBLE_EQ(zahlung(single)["AusBetragDEM"].number(), 195.58);
  EXPECT_DOUBLE_EQ(zahlung(vl)["AusBetragEUR"].number(), 195.58);
  EXPECT_EQ(outcome("Überweisung", giro), std::make_pair(std::string("Ja"), std::string("alle Zahlungen wurden übertragen.")));
  EXPECT_EQ(outcome("Lastschrift", verein).first, "Ja");
  EXPECT_NE(meldungen("Überweisung", giro).find("Auftrag ausgeführt. (0020)"), std::string::npos);

  // What arrived: one dialog, the single orders element by element, the files byte for byte.
  auto orders = bank->orders();
  // Five orders: the single and the collective debit for the club account, then two single
  // transfers and one collective transfer holding both Sammel payments.
  ASSERT_EQ(orders.size(), 5u);
  // Each recorded order starts with its dialog id before the first comma, and all must share the
  // first one.
  std::string firstDialog = orders[0].substr(0, orders[0].find(','));
  for (const auto& o : orders) EXPECT_EQ(o.substr(0, o.find(',')), firstDialog);
  // The debit job's account sorts first.
  std::string hkueb = version == 300 ? "\"version\":5" : "\"version\":4";
  EXPECT_NE(orders[0].find("\"segment\":\"HKLAS\""), std::string::npos);
  // The stored key is sent as a two-digit key plus a separate supplement.
  EXPECT_NE(orders[0].find("\"textschluessel\":\"05\",\"ergaenzung\":\"000\""), std::string::npos) << orders[0];
  EXPECT_NE(orders[1].find("\"segment\":\"HKSLA\""), std::string::npos);
  EXPECT_NE(orders[2].find("\"segment\":\"HKUEB\"," + hkueb), std::string::npos) << orders[2];
  // The amount arrives in cents: 100,00 EUR is 10000.
  EXPECT_NE(orders[2].find("\"betrag\":10000"), std::string::npos);
  EXPECT_NE(orders[2].find("\"verwendungszweck\":[\"RECHNUNG 4711\",\"\",\"KD 0815 + 50% & MEHR\"]"), std::string::npos)
      << orders[2];
  EXPECT_NE(orders[2].find("\"ergaenzung\":\"\""), std::string::npos);
  EXPECT_NE(orders[3].find("\"textschluessel\":\"54\",\"ergaenzung\":\"006\""), std::string::npos) << orders[3];
  EXPECT_NE(orders[4].find("\"segment\":\"HKSUB\""), std::string::npos);
  // Two payments in one file. The file is number 2 because the debit file reached the bank first
  // as dtaus-0001.
  EXPECT_NE(orders[4].find("\"anzahl\":2,\"datei\":\"dtaus-0002.txt\""), std::string::npos) << orders[4];
  EXPECT_EQ(test::readFile(bank->recordDir() / "dtaus-0002.txt"),
            test::readFile(folder.path() / ("Ueb" + std::to_string(giro) + ".TXT")));
  EXPECT_EQ(test::readFile(bank->recordDir() / "dtaus-0001.txt"),
            test::readFile(folder.path() / ("Last" + std::to_string(verein) + ".TXT")));
  // One contact and one dialog, so the PIN is asked once.
  EXPECT_EQ(port.pinsAsked, 1);

  // The bank's account data: euro accounts with their limits.
  auto stamm = folder.open("StammPro.mdb");
  // The former DEM account now shows EUR and the limit the bank sent: 20000, kind Z, 7 days.
  auto account = stamm->openRecordset("select * from Auftraggeber where Auf_Nr = ?", {verein});
  EXPECT_EQ(account["Waehrung"].text(), "EUR");
  EXPECT_DOUBLE_EQ(account["freiD1"].number(), 20000.0);
  EXPECT_EQ(account["KontoLimitArt"].text(), "Z");
  EXPECT_EQ(account["KontoLimitTage"].integer(), 7);
  EXPECT_EQ(account["KontolimitBetragswaehrung"].text(), "EUR");
}

INSTANTIATE_TEST_SUITE_P(Hbci, BothFramings, ::testing::Values(220, 300));

// The bank rejects the payee GESPERRT with 9210 on element 7, warns on HINWEIS and stays silent on
// STUMM; only the rejection keeps its payment pending.
TEST_F(HbciChannelTest, RejectedOrderLeavesItsPaymentPendingAndTheJobPartlyDone) {
  startBank({"--rule", "HKUEB|GESPERRT|reject|9210|7|Textschlüssel nicht zugelassen.", "--rule",
             "HKUEB|HINWEIS|warn|3290|Auftrag wird erst morgen ausgeführt.", "--rule", "HKUEB|STUMM|silent"});
  contact("Testbank", bank->url(), bank->caFile().string());
  long giro = orderingAccount("4711001");
  long ok = payment(giro, "Einzelüberweisung", "51000", 10.00, "GUT");
  long refused = payment(giro, "Einzelüberweisung", "51000", 20.00, "GESPERRT");
  long warned = payment(giro, "Einzelüberweisung", "51000", 30.00, "HINWEIS");
  long silent = payment(giro, "Einzelüberweisung", "51000", 40.00, "STUMM");
  job(giro, "4711001", "Überweisung", "Testbank");

  run();

  EXPECT_EQ(zahlung(ok)["Status"].text(), "ausfremd");
  EXPECT_EQ(zahlung(warned)["Status"].text(), "ausfremd");
  EXPECT_EQ(zahlung(silent)["Status"].text(), "ausfremd");
  auto row = zahlung(refused);
  EXPECT_EQ(row["Status"].text(), "fremd");
  // The payment's reason is the order message with its four-digit code.
  EXPECT_EQ(row["Grund"].text(), "Textschlüssel nicht zugelassen. (9210)");
  EXPECT_EQ(outcome("Überweisung", giro),
            std::make_pair(std::string("Teilweise"), std::string("Zahlungen wurden nur teilweise übertragen.")));
  std::string info = meldungen("Überweisung", giro);
  // Meldungen describe the refused payment with payee, account, bank code and amount.
  EXPECT_NE(info.find("Zahlpfl.: GESPERRT\r\nKonto-Nr.: 7654321\r\nBLZ      : 10020030\r\nBetrag   : 20,00 EUR"),
            std::string::npos)
      << info;
  EXPECT_NE(info.find("Feld 'Textschluessel1'"), std::string::npos) << info;
  EXPECT_NE(info.find("Auftrag wird erst morgen ausgeführt. (3290)"), std::string::npos);
  // The silent order leaves the no-feedback text.
  EXPECT_NE(info.find("Keine Rückmeldung vom Kreditinstitut!"), std::string::npos);
  // The rejected order is not among the bank's recorded orders.
  EXPECT_EQ(bank->orders().size(), 3u);
}

TEST_F(HbciChannelTest, DialogAbortedByTheBankStopsTheOrdersThatFollow) {
  // Any segment for the payee ABBRUCH makes the bank end the dialog.
  startBank({"--rule", "*|ABBRUCH|abort"});
  contact("Testbank", bank->url(), bank->caFile().string());
  long giro = orderingAccount("4711001");
  long first = payment(giro, "Einzelüberweisung", "51000", 10.00, "EINS");
  long aborted = payment(giro, "Einzelüberweisung", "51000", 20.00, "ABBRUCH");
  long third = payment(giro, "Einzelüberweisung", "51000", 30.00, "DREI");
  job(giro, "4711001", "Überweisung", "Testbank");

  run();

  EXPECT_EQ(zahlung(first)["Status"].text(), "ausfremd");
  EXPECT_EQ(zahlung(aborted)["Status"].text(), "fremd");
  EXPECT_EQ(zahlung(aborted)["Grund"].text(), "Dialog abgebrochen. (9800)");
  // The order after the abort is never sent, so its payment stays pending.
  EXPECT_EQ(zahlung(third)["Status"].text(), "fremd");
  EXPECT_EQ(outcome("Überweisung", giro).first, "Teilweise");
  // Only the first order reached the bank's record.
  EXPECT_EQ(bank->orders().size(), 1u);
}

TEST_F(HbciChannelTest, OrderTheBankDoesNotOfferFailsWith20000) {
  // The bank offers no debit parameters, so HKLAS is refused before anything is sent.
  startBank({"--segments", "HIUEBS:4,HISUBS:5,HIKAZS:5"});
  contact("Testbank", bank->url(), bank->caFile().string());
  long verein = orderingAccount("3300000003");
  long debit = payment(verein, "Einzellastschrift", "05000", 50.00, "MITGLIED");
  job(verein, "3300000003", "Lastschrift", "Testbank");

  run();

  EXPECT_EQ(zahlung(debit)["Status"].text(), "fremd");
  EXPECT_EQ(zahlung(debit)["Grund"].text(),
            "Dieser Geschäftsvorfall wird vom HBCI Banksystem nicht unterstützt. (20000)");
  // Nothing was transferred, so the job ends with 'Nein'.
  EXPECT_EQ(outcome("Lastschrift", verein).first, "Nein");
  EXPECT_TRUE(bank->orders().empty());
}

TEST_F(HbciChannelTest, BankOfferingOnlyOlderVersionsGetsThe21Shapes) {
  // With only older parameter versions, the single transfer goes out as HKUEB 3 and the collective
  // one as HKSUB 4.
  startBank({"--segments", "HIUEBS:3,HISUBS:4,HIKAZS:4"});
  contact("Testbank", bank->url(), bank->caFile().string());
  long giro = orderingAccount("4711001");
  long single = payment(giro, "Einzelüberweisung", "51000", 10.00, "EINS");
  long sammel = payment(giro, "Sammelüberweisung", "51000", 20.00, "ZWEI");
  job(giro, "4711001", "Überweisung", "Testbank");

  run();

  EXPECT_EQ(zahlung(single)["Status"].text(), "ausfremd") << port.protocol();
  EXPECT_EQ(zahlung(sammel)["Status"].text(), "ausfremd");
  auto orders = bank->orders();
  ASSERT_EQ(orders.size(), 2u);
  EXPECT_NE(orders[0].find("\"segment\":\"HKUEB\",\"version\":3"), std::string::npos);
  // HKSUB 4 carries an empty account field in the bank's record.
  EXPECT_NE(orders[1].find("\"segment\":\"HKSUB\",\"version\":4,\"konto\":\"\""), std::string::npos) << orders[1];
}

TEST_F(HbciChannelTest, FailedCollectiveOrderLeavesAllItsPaymentsPending) {
  // The empty pattern applies the rejection to every HKSUB.
  startBank({"--rule", "HKSUB||reject|9210|3|Datei abgelehnt."});
  contact("Testbank", bank->url(), bank->caFile().string());
  long giro = orderingAccount("4711001");
  long a = payment(giro, "Sammelüberweisung", "51000", 10.00, "A");
  long b = payment(giro, "Sammelüberweisung", "51000", 20.00, "B");
  job(giro, "4711001", "Überweisung", "Testbank");

  run();

  EXPECT_EQ(zahlung(a)["Status"].text(), "fremd");
  EXPECT_EQ(zahlung(b)["Status"].text(), "fremd");
  // No payment went through, so the job shows 'Nein', with the collective order's error appended
  // to the InfoAus text.
  EXPECT_EQ(outcome("Überweisung", giro),
            std::make_pair(std::string("Nein"),
                           std::string("keine Zahlungen übertragen. Sammelüberweisung: Fehler = Datei abgelehnt. (9210)")));
}

TEST_F(HbciChannelTest, WrongPinEndsTheRunWithoutSendingAnything) {
  startBank();
  contact("Testbank", bank->url(), bank->caFile().string());
  long giro = orderingAccount("4711001");
  long nr = payment(giro, "Einzelüberweisung", "51000", 10.00, "EINS");
  job(giro, "4711001", "Überweisung", "Testbank");
  // A PIN the bank does not know.
  port.pin = "99999";

  run();

  EXPECT_EQ(zahlung(nr)["Status"].text(), "fremd");
  // The job keeps the text that job() wrote.
  EXPECT_EQ(outcome("Überweisung", giro),
            std::make_pair(std::string("Nein"), std::string("Übertragung abgebrochen.")));
  // The bank's PIN refusal 9340 reaches the Meldungen.
  EXPECT_NE(meldungen("Überweisung", giro).find("PIN falsch. (9340)"), std::string::npos) << meldungen("Überweisung", giro);
  ASSERT_FALSE(port.notices.empty());
  EXPECT_EQ(port.notices.back().text, "Verbindungsaufbau abgebrochen/fehlgeschlagen.");
  EXPECT_TRUE(bank->orders().empty());
  // The wrong PIN never appears in a status line.
  EXPECT_EQ(port.protocol().find("99999"), std::string::npos);
}

TEST_F(HbciChannelTest, JobsOfOneContactShareADialogAndTwoContactsOpenTwo) {
  // A second bank user with its own PIN.
  startBank({"--user", "zweiter:54321"});
  contact("Erster", bank->url(), bank->caFile().string());
  contact("Zweiter", bank->url(), bank->caFile().string(), 220, "zweiter");
  long giro = orderingAccount("4711001");
  long verein = orderingAccount("3300000003");
  payment(giro, "Einzelüberweisung", "51000", 10.00, "EINS");
  payment(giro, "Einzellastschrift", "05000", 11.00, "ZWEI");
  payment(verein, "Einzelüberweisung", "51000", 12.00, "DREI");
  job(giro, "4711001", "Überweisung", "Erster");
  job(giro, "4711001", "Lastschrift", "Erster");
  job(verein, "3300000003", "Überweisung", "Zweiter");
  // job() always writes testuser, so here the second contact's job gets its own user and customer
  // id.
  folder.open("SendenPro.mdb")
      ->execute("update Senden set Benutzerkennung = 'zweiter', KundenID = 'zweiter' where HBCIKontakt = 'Zweiter'");
  int asked = 0;
  // Picks the PIN by the request's name: 54321 for the contact 'Zweiter', 12345 otherwise.
  struct TwoPins : BankPort {
    int* asked;
    std::optional<Secret> askPin(const PinRequest& r) override {
      ++*asked;
      return Secret(std::string(r.name == "Zweiter" ? "54321" : "12345"));
    }
  } twoPins;
  twoPins.asked = &asked;

  auto jobs = execution::loadActiveJobs(folder.config(), "ANNA", Channel::HBCI);
  execution::StoreResultSink sink(folder.config(), Channel::HBCI, clock, false);
  // Default settings here, not the short test limits.
  makeHbciChannel({})->run({folder.config(), "ANNA", clock}, jobs, twoPins, sink);

  auto orders = bank->orders();
  ASSERT_EQ(orders.size(), 3u) << twoPins.protocol();
  auto dialogOf = [](const std::string& o) { return o.substr(0, o.find(',')); };
  // Both jobs of 'Erster' share one dialog, and the job of 'Zweiter' opens another.
  EXPECT_EQ(dialogOf(orders[0]), dialogOf(orders[1]));
  EXPECT_NE(dialogOf(orders[0]), dialogOf(orders[2]));
  EXPECT_NE(orders[2].find("\"benutzer\":\"zweiter\""), std::string::npos);
  // One PIN per dialog, so two in all.
  EXPECT_EQ(asked, 2);
}

TEST_F(HbciChannelTest, TanIsAskedPerOrderWhenTheBankWantsOne) {
  // The bank holds a single TAN, 123456, which is the one BankPort always answers.
  startBank({"--tan", "123456"});
  contact("Testbank", bank->url(), bank->caFile().string());
  long giro = orderingAccount("4711001");
  long first = payment(giro, "Einzelüberweisung", "51000", 10.00, "EINS");
  long second = payment(giro, "Einzelüberweisung", "51000", 20.00, "ZWEI");
  job(giro, "4711001", "Überweisung", "Testbank");

  run();

  // The list held one TAN: the second order is refused as the TAN is used up.
  EXPECT_EQ(port.tansAsked, 2);
  // The first order used the TAN and went through.
  EXPECT_EQ(zahlung(first)["Status"].text(), "ausfremd");
  EXPECT_EQ(zahlung(second)["Status"].text(), "fremd");
}

TEST_F(HbciChannelTest, UnreachableServerAndForeignCertificateEndTheRunWithAMessage) {
  startBank();
  // Port 1 on loopback, where no test bank listens.
  std::string unreachable = "https://127.0.0.1:1/fints";
  // A certificate of another bank: the TLS check must refuse the connection.
  std::filesystem::path other = test::TestBankProcess::makeCertificate(folder.path() / "andere");
  // First an address nobody answers on, then the real bank checked against a certificate that is
  // not its own. Each round clears contacts and jobs and builds a fresh account and payment.
  for (auto [url, ca] : {std::pair{unreachable, bank->caFile()}, std::pair{bank->url(), other}}) {
    SCOPED_TRACE(url);
    folder.open("orvantis Pro.mdb")->execute("delete * from Kontakt");
    folder.open("SendenPro.mdb")->execute("delete * from Senden");
    contact("Testbank", url, ca.string());
    long giro = orderingAccount("4711001");
    long nr = payment(giro, "Einzelüberweisung", "51000", 10.00, "EINS");
    job(giro, "4711001", "Überweisung", "Testbank");
    port.notices.clear();
    run();
    EXPECT_EQ(zahlung(nr)["Status"].text(), "fremd");
    ASSERT_FALSE(port.notices.empty());
    EXPECT_EQ(port.notices.back().text, "Verbindungsaufbau abgebrochen/fehlgeschlagen.");
    // The job's Meldungen name the bank server as the failing part.
    EXPECT_NE(meldungen("Überweisung", giro).find("Bankserver"), std::string::npos) << meldungen("Überweisung", giro);
  }
  // Neither case reached the bank with an order.
  EXPECT_TRUE(bank->orders().empty());
}

TEST_F(HbciChannelTest, ChipCardOnAClass2ReaderAsksForTheCardFirst) {
  // No bank is started; the run must stop at the card prompt before any connection.
  contact("Karte", "https://127.0.0.1:1/fints", "");
  folder.open("orvantis Pro.mdb")->execute("update Kontakt set Speichermedium = 'Chipkarte'");
  long giro = orderingAccount("4711001");
  long nr = payment(giro, "Einzelüberweisung", "51000", 10.00, "EINS");
  job(giro, "4711001", "Überweisung", "Karte");
  // job() wrote Sicherheitsdatei into the job, so the job's medium is changed as well.
  folder.open("SendenPro.mdb")->execute("update Senden set Speichermedium = 'Chipkarte'");
  struct NoCard : BankPort {
    int asked = 0;
    // Declines the card prompt, as if no card were inserted.
    bool confirmLegitimation(std::string_view) override {
      ++asked;
      return false;
    }
  } noCard;

  auto jobs = execution::loadActiveJobs(folder.config(), "ANNA", Channel::HBCI);
  execution::StoreResultSink sink(folder.config(), Channel::HBCI, clock, false);
  HbciSettings settings;
  settings.cardReaderClass2 = true;
  makeHbciChannel(settings)->run({folder.config(), "ANNA", clock}, jobs, noCard, sink);

  EXPECT_EQ(noCard.asked, 1);
  // Declining stops the run before a PIN is asked.
  EXPECT_EQ(noCard.pinsAsked, 0);
  EXPECT_EQ(noCard.lines.front(), "Klasse 2 Funktion gewählt.");
  // rfind with position 0 checks that the last line starts with this text.
  EXPECT_EQ(noCard.lines.back().rfind("Verbindung trennen... ", 0), 0u);
  EXPECT_NE(noCard.protocol().find("HBCI-Aktion abgebrochen."), std::string::npos);
  EXPECT_EQ(zahlung(nr)["Status"].text(), "fremd");
  EXPECT_EQ(outcome("Überweisung", giro).second, "Übertragung abgebrochen.");
}

TEST_F(HbciChannelTest, FailedDialUpCancelsBeforeAnyConnection) {
  contact("Testbank", "https://127.0.0.1:1/fints", "");
  long giro = orderingAccount("4711001");
  long nr = payment(giro, "Einzelüberweisung", "51000", 10.00, "EINS");
  job(giro, "4711001", "Überweisung", "Testbank");
  HbciSettings settings;
  // The standard command false exits with failure, so the dial-up step fails.
  settings.dialUpCommand = "false";

  run(settings);

  ASSERT_FALSE(port.notices.empty());
  EXPECT_EQ(port.notices.front().text,
            "Verbindungsaufbau fehlgeschlagen oder Abbruch durch Benutzer.\r\nÜberprüfen Sie Ihre "
            "Internetverbindugseinstellungen.");
  EXPECT_EQ(port.notices.front().severity, execution::Severity::Critical);
  EXPECT_NE(port.protocol().find("DFÜ-Verbindung..."), std::string::npos);
  EXPECT_NE(port.protocol().find("HBCI-Aktion abgebrochen."), std::string::npos);
  // No connection attempt is logged.
  EXPECT_EQ(port.protocol().find("Verbindungsaufbau zum Bank-Server"), std::string::npos);
  EXPECT_EQ(zahlung(nr)["Status"].text(), "fremd");
}

TEST_F(HbciChannelTest, ServerThatNeverAnswersTimesOutAndIsTriedThreeTimes) {
  // A loopback socket that takes connections into its backlog and never says a word.
  int silent = socket(AF_INET, SOCK_STREAM, 0);
  // Port 0 in the zeroed address lets the system pick a free port, which getsockname reads back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Connections wait in the backlog but are never accepted or answered.
  ASSERT_EQ(listen(silent, 8), 0);
  socklen_t length = sizeof address;
  getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
  contact("Testbank", "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/fints", "");
  long giro = orderingAccount("4711001");
  long nr = payment(giro, "Einzelüberweisung", "51000", 10.00, "EINS");
  job(giro, "4711001", "Überweisung", "Testbank");
  HbciSettings settings;
  settings.connectTimeoutMs = 500;
  // Half a second each for connecting and for the answer keeps three tries well under the
  // 20-second bound.
  settings.answerTimeoutMs = 500;

  auto start = std::chrono::steady_clock::now();
  run(settings);
  // Closed only after the run, so all three tries meet the silent socket.
  close(silent);

  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  // Each of the three tries asks for the PIN anew.
  EXPECT_EQ(port.pinsAsked, 3);
  EXPECT_EQ(zahlung(nr)["Status"].text(), "fremd");
  ASSERT_FALSE(port.notices.empty());
  EXPECT_EQ(port.notices.back().text, "Verbindungsaufbau abgebrochen/fehlgeschlagen.");
}

// Passes messages to the bank and spoils the answer to the message of the given number.
class SpoilingTransport : public Transport {
 public:
  // Takes ownership of the inner transport; spoiled is the 1-based number of the exchange whose
  // answer goes through spoil.
  SpoilingTransport(std::unique_ptr<Transport> inner, int spoiled, std::function<std::string(std::string)> spoil)
      : inner_(std::move(inner)), spoiled_(spoiled), spoil_(std::move(spoil)) {}
  std::string exchange(std::string_view message) override {
    std::string answer = inner_->exchange(message);
    // count_ starts at 0 and is raised before the compare, so spoiled 3 hits the third exchange.
    return ++count_ == spoiled_ ? spoil_(answer) : answer;
  }

 private:
  std::unique_ptr<Transport> inner_;
  int spoiled_, count_ = 0;
  std::function<std::string(std::string)> spoil_;
};

TEST_F(HbciChannelTest, SpoiledAnswerLeavesItsOrderUnmarkedAndEndsTheDialog) {
  // Three ways to spoil an answer: cut it to half its length, set a length field of 99, or send a
  // well-framed message whose only segment is unknown, so HIRMG is missing.
  const std::vector<std::pair<const char*, std::function<std::string(std::string)>>> spoils = {
      {"truncated", [](std::string a) { return a.substr(0, a.size() / 2); }},
      {"wrong length field", [](std::string a) { return a.replace(10, 12, "000000000099"); }},
      {"unknown segment instead of HIRMG",
       [](std::string a) {
         auto m = decodeMessage(a);
         // Keeps the head and rebuilds the frame, so only the content is wrong.
         return encodeMessage(m.head, {makeSegment("HIXYZ", 1)}, 3);
       }},
  };
  startBank();
  contact("Testbank", bank->url(), bank->caFile().string());
  long giro = orderingAccount("4711001");
  // One bank and account serve all rounds; each round clears payments and jobs and adds three new
  // payments.
  for (const auto& [name, spoil] : spoils) {
    SCOPED_TRACE(name);
    folder.open("BestandPro.mdb")->execute("delete * from Zahlungen");
    folder.open("SendenPro.mdb")->execute("delete * from Senden");
    long first = payment(giro, "Einzelüberweisung", "51000", 10.00, "EINS");
    long second = payment(giro, "Einzelüberweisung", "51000", 20.00, "ZWEI");
    long third = payment(giro, "Einzelüberweisung", "51000", 30.00, "DREI");
    job(giro, "4711001", "Überweisung", "Testbank");
    HbciSettings settings = testSettings();
    // Each connection gets the real HTTPS transport wrapped in the spoiler.
    settings.transport = [&](const ServerAddress& address) {
      return std::make_unique<SpoilingTransport>(makeHttpsTransport(address), 3, spoil);  // init, first, second
    };
    run(settings);
    EXPECT_EQ(zahlung(first)["Status"].text(), "ausfremd");
    // Without a valid answer, the second payment stays pending.
    EXPECT_EQ(zahlung(second)["Status"].text(), "fremd");
    // The dialog ends after the spoiled answer, so the third order is never sent.
    EXPECT_EQ(zahlung(third)["Status"].text(), "fremd");
    EXPECT_EQ(outcome("Überweisung", giro).first, "Teilweise");
    // The Meldungen report that no valid answer came back.
    EXPECT_NE(meldungen("Überweisung", giro).find("Keine gültige Antwort des Kreditinstituts"), std::string::npos);
  }
  // The bank executed the second order each time; the third was never sent.
  EXPECT_EQ(bank->orders().size(), 6u);
}

}  // namespace
}  // namespace fd::hbci
