// The print runs of the result overview: report files, selection formulas and sort fields
// as the report control was set up, and what the filled reports contain.
#include "Fremddatei/results/mDruck.h"

#include <gtest/gtest.h>

#include "tests/results/ResultsFixture.h"

namespace fd::results {
namespace {

using Fixture = test::ResultsFixture;
using Fields = std::array<std::string, 4>;

// paymentSortFields gives four entries: the chosen field first, then name and place as tie-breaks
// where they are not the chosen field, and empty strings for the rest. Entry 4 sorts by BLZ, then
// account number. Entry 5 sorts by Betrag, then BetragEURO. Entries 11 and -1 give four empty
// fields.
TEST(PrintRuns, SortFieldsForEachSortEntryAndDirection) {
  const std::string name = "+ {EmpfZahlpfl.E_NameEins}", place = "+ {EmpfZahlpfl.E_Ort}";
  struct Case {
    int entry;
    Fields ascending;
  };
  const Case cases[] = {
      {0, {"+ {Zahlungen.ZahlungNr}", "", "", ""}},
      {1, {"+ {EmpfZahlpfl.E_NameEins}", place, "", ""}},
      {2, {"+ {EmpfZahlpfl.E_Ort}", name, "", ""}},
      {3, {"+ {EmpfZahlpfl.Nr}", name, place, ""}},
      {4, {"+ {EmpfZahlpfl.E_BLZ}", "+ {EmpfZahlpfl.E_KontoNr}", name, place}},
      {5, {"+ {Zahlungen.Betrag}", "+ {Zahlungen.BetragEURO}", name, place}},
      {6, {"+ {Zahlungen.TerminVon}", name, place, ""}},
      {7, {"+ {Zahlungen.Fibu}", name, place, ""}},
      {8, {"+ {Zahlungen.Kategorie}", name, place, ""}},
      {9, {"+ {Zahlungen.VWZ1}", name, place, ""}},
      {10, {"+ {Zahlungen.VWZ2}", name, place, ""}},
      {11, {"", "", "", ""}},
      {-1, {"", "", "", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(paymentSortFields(c.entry, '+'), c.ascending) << c.entry;
    // descending turns the chosen field(s) round; name and place stay ascending
    Fields descending = c.ascending;
    // The direction sign replaces the leading '+' of the chosen field only. Entry 5 turns both of
    // its amount fields, and empty fields stay empty.
    if (!descending[0].empty()) descending[0][0] = '-';
    if (c.entry == 5) descending[1][0] = '-';
    EXPECT_EQ(paymentSortFields(c.entry, '-'), descending) << c.entry;
  }
}

// Formats 0, 1 and 2 each pick their own report file, and format 7 falls back to AusZahlungen.rpt.
// The selection ties payments to the job's account, the two executed statuses, the run's date and
// time, and the text key: above 50000 for transfers, below for debits.
TEST(PrintRuns, ReportFilesAndSelectionsForEachFormatAndOrderClass) {
  SendJob job;
  job.lfdNr = 7;
  job.Auf_Nr = 3;
  job.AusfuehrungAm = "2026-12-03";
  job.AusfuehrungAmUhrzeit = "10:15:00";
  // The date "2026-12-03" becomes date(2026,12,3) without leading zeros, and the run time is
  // matched against freiT1.
  const std::string common =
      "{Zahlungen.Auf_Nr} = 3 and ({Zahlungen.Status} = 'ausgeführt' or {Zahlungen.Status} = 'ausfremd') and "
      "{Zahlungen.AusDatum} = date(2026,12,3) and {Zahlungen.freiT1} = '10:15:00' and val({Zahlungen.Textschluessel}) ";
  struct Case {
    int format;
    const char* auftragZa;
    const char* file;
    const char* keyCondition;
  };
  const Case cases[] = {{0, "Überweisung", "AusZahlungen.rpt", "> 50000"},
                        {1, "Lastschrift", "ZahlungKurz.rpt", "< 50000"},
                        {2, "Überweisung", "AusZahlungEinzel.rpt", "> 50000"},
                        {7, "Lastschrift", "AusZahlungen.rpt", "< 50000"}};
  for (const Case& c : cases) {
    job.AuftragZa = c.auftragZa;
    const ReportRun run = paymentRun("/daten", job, c.format, 5, '-');
    EXPECT_EQ(run.definitionFile, std::filesystem::path("/daten") / c.file);
    EXPECT_EQ(run.selection, common + c.keyCondition);
    // The sort fields come from the sort entry and direction alone, whatever the format.
    EXPECT_EQ(run.sortFields, paymentSortFields(5, '-'));
    EXPECT_EQ(run.text, "Zahlungen");
  }
  // a quote in the stored time cannot end the formula's text
  job.AusfuehrungAmUhrzeit = "10:15' or 'a' = 'a";
  // The single quotes are dropped from the stored time, so it stays one text literal in the
  // formula.
  EXPECT_NE(paymentRun("/daten", job, 0, 0, '+').selection.find("'10:15 or a = a'"), std::string::npos);

  // A protocol run selects the job's one Senden row in Protokoll.rpt.
  const ReportRun protocol = protocolRun("/daten", job);
  EXPECT_EQ(protocol.definitionFile, std::filesystem::path("/daten/Protokoll.rpt"));
  EXPECT_EQ(protocol.selection, "{Senden.lfdNr} = 7");
}

// protocolRuns gives one run per job in list order. Each run expands to one row showing the job's
// account name and outcome text.
TEST_F(Fixture, ProtocolOfEveryJobInListOrder) {
  addStandardRun();
  const auto jobs = loadSendJobs(data.config());
  ASSERT_EQ(jobs.size(), 3u);
  const auto runs = protocolRuns(data.path(), jobs);
  ASSERT_EQ(runs.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(runs[i].selection, "{Senden.lfdNr} = " + std::to_string(jobs[i].lfdNr));
    const ExpandedReport report = expandReport(data.config(), runs[i], {"13.12.2026", "11:00"});
    ASSERT_EQ(report.rows, 1u);
    EXPECT_NE(report.pages[0].find(jobs[i].Bezeichnung), std::string::npos);
    EXPECT_NE(report.pages[0].find(jobs[i].InfoAus), std::string::npos);
  }
  // the debit job's messages and the transfer job's bank messages are on their protocols
  auto pageOf = [&](int lfdNr) {
    for (const auto& run : runs)
      if (run.selection == protocolSelection(lfdNr)) return expandReport(data.config(), run).pages[0];
    return std::string();
  };
  EXPECT_NE(pageOf(debitJob).find("Zahlpfl.: Mia Moos"), std::string::npos);
  EXPECT_NE(pageOf(transferJob).find("Wartungsarbeiten"), std::string::npos);
  EXPECT_NE(pageOf(transferJob).find("Ab Januar gelten neue Preise."), std::string::npos);
  // The transfer job's bank messages must not reach another job's protocol.
  EXPECT_EQ(pageOf(debitJob).find("Wartungsarbeiten"), std::string::npos);
}

// The payment numbers ("Zahlung Nr. n" of the one-per-page format) in page order.
std::vector<std::string> paymentNumbers(const ExpandedReport& report) {
  // Takes the text after "Zahlung Nr. " (12 characters) up to the next '<', so "Zahlung Nr. 4<"
  // gives "4". Pages without that text add nothing.
  std::vector<std::string> numbers;
  for (const auto& page : report.pages) {
    const auto at = page.find("Zahlung Nr. ");
    if (at != std::string::npos) numbers.push_back(page.substr(at + 12, page.find('<', at) - at - 12));
  }
  return numbers;
}

// The failed job with ausgefuehrt "Nein" gets no report. The pending payment, the 09:00:00 payment
// and Beta's unsent payment must not appear.
TEST_F(Fixture, PaymentReportsShowExactlyTheRunsPaymentsOfEachJobThatSentSomething) {
  addStandardRun();
  const auto jobs = loadSendJobs(data.config());
  PaymentPrintOptions options;
  options.format = Einzelzahlungen;
  options.user = "Anna";
  const auto reports = expandPaymentReports(data.config(), jobs, options, {"13.12.2026", "11:00"});
  ASSERT_EQ(reports.size(), 2u);  // the "Nein" job gets none
  // list order: Alpha's transfer job (ausgefuehrt "Ja") and debit job ("Teilweise")
  const ExpandedReport& transfers = reports[jobs[0].AuftragZa == "Überweisung" ? 0 : 1];
  const ExpandedReport& debits = reports[jobs[0].AuftragZa == "Überweisung" ? 1 : 0];
  EXPECT_EQ(paymentNumbers(transfers), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(paymentNumbers(debits), (std::vector<std::string>{"4"}));
  // one payment per page, the totals per currency on the last one only
  EXPECT_EQ(transfers.pages.size(), 3u);
  EXPECT_EQ(transfers.pages[0].find("<h2>Summen</h2>"), std::string::npos);
  const std::string& last = transfers.pages.back();
  // Totals per currency: DEM has one payment of 195.58, and EUR has two of 100.00 and 1250.50,
  // printed as 1.350,50.
  EXPECT_NE(last.find("<td>DEM</td><td class=\"betrag\">1</td><td class=\"betrag\"><b>195,58</b>"), std::string::npos) << last;
  EXPECT_NE(last.find("<td>EUR</td><td class=\"betrag\">2</td><td class=\"betrag\"><b>1.350,50</b>"), std::string::npos);
  EXPECT_NE(transfers.pages[1].find("Gehalt Dezember"), std::string::npos);
  EXPECT_NE(transfers.pages[0].find("Alpha Handel"), std::string::npos);

  // the Za row of the last report: the one-per-page format's heading, the clerk note off
  auto za = data.open("DruckPro.mdb")->openRecordset("select * from Za");
  ASSERT_EQ(za.recordCount(), 1u);
  EXPECT_EQ(za["Bereich"].text(), "ausgeführte Zahlung");
  EXPECT_TRUE(za["Bearbeiter"].isNull());
  EXPECT_EQ(za["User"].text(), "Anna");
  EXPECT_NE(transfers.pages[0].find("<h1>ausgeführte Zahlung</h1>"), std::string::npos);
}

// Each writeZaRow replaces the Za row, so one row remains. Format 2 gets the singular heading and
// formats 0 and 1 the plural. Bearbeiter is filled only when the clerk option is on.
TEST_F(Fixture, ZaRowHeadingAndClerkNoteByFormat) {
  addStandardRun();
  SendJob job = loadSendJobs(data.config()).front();
  for (int format : {0, 1, 2}) {
    for (bool clerk : {false, true}) {
      writeZaRow(data.config(), job, {format, 0, '+', clerk, "Anna"});
      auto za = data.open("DruckPro.mdb")->openRecordset("select * from Za");
      ASSERT_EQ(za.recordCount(), 1u);
      EXPECT_EQ(za["Bereich"].text(), format == 2 ? "ausgeführte Zahlung" : "ausgeführte Zahlungen");
      EXPECT_EQ(za["Waehrung"].text(), "EUR");
      EXPECT_EQ(za["Bearbeiter"].isNull(), !clerk);
    }
  }
}

// The transfer job's payments are 1 (Zeta, Köln, K-7, EUR 100.00, "Rechnung 17"), 2 (Anna, Berlin,
// K-2, EUR 1250.50, "Gehalt Dezember") and 3 (Mia, Aachen, K-9, DEM 195.58, "Rechnung 4").
TEST_F(Fixture, PaymentListSortedAsChosen) {
  addStandardRun();
  const SendJob transfers = loadSendJobs(data.config()).front();
  ASSERT_EQ(transfers.AuftragZa, "Überweisung");
  auto order = [&](int sortEntry, char direction) {
    const auto report = expandReport(data.config(), paymentRun(data.path(), transfers, Einzelzahlungen, sortEntry, direction));
    return paymentNumbers(report);
  };
  EXPECT_EQ(order(0, '+'), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(order(0, '-'), (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_EQ(order(1, '+'), (std::vector<std::string>{"2", "3", "1"}));  // Anna, Mia, Zeta
  EXPECT_EQ(order(2, '+'), (std::vector<std::string>{"3", "2", "1"}));  // Aachen, Berlin, Köln
  EXPECT_EQ(order(3, '-'), (std::vector<std::string>{"3", "1", "2"}));  // K-9, K-7, K-2
  // by amount: the DEM payment's Betrag, then the EUR payments' BetragEURO
  EXPECT_EQ(order(5, '+'), (std::vector<std::string>{"1", "2", "3"}));
  // The EUR payments keep Betrag Null, and Null sorts before 195.58. Ascending therefore gives 1
  // and 2 by BetragEURO (100.00, 1250.50), then 3, and descending turns both fields round.
  EXPECT_EQ(order(5, '-'), (std::vector<std::string>{"3", "2", "1"}));
  // VWZ1 compares as text, so "Rechnung 17" sorts before "Rechnung 4" because '1' precedes '4'.
  EXPECT_EQ(order(9, '+'), (std::vector<std::string>{"2", "1", "3"}));  // Gehalt, Rechnung 17, Rechnung 4
}

}  // namespace
}  // namespace fd::results
