// The result overview without its window: the job list and its sorting, the messages, the
// automatic printing after a run and the deletions on closing.
#include "Fremddatei/results/Ergebnis.h"

#include <gtest/gtest.h>

#include "tests/results/ResultsFixture.h"

namespace fd::results {
namespace {

using Fixture = test::ResultsFixture;

// Joins each job's Bezeichnung and AuftragZa as "name/class" in list order, so a whole listing
// compares in one expectation.
std::vector<std::string> names(const std::vector<SendJob>& jobs) {
  std::vector<std::string> out;
  for (const auto& j : jobs) out.push_back(j.Bezeichnung + "/" + j.AuftragZa);
  return out;
}

// The standard run gives three active jobs with an order class. The two Gamma jobs added here must
// stay out of the list: one has no AuftragZa and the other is inactive.
TEST_F(Fixture, ListsTheActiveJobsWithAnOrderClassByOrderingParty) {
  addStandardRun();
  const long gamma = addAccount("Gamma", "3", "10070000", "Deutsche Bank");
  addJob({gamma, "", "Nein", "HBCI", "abgebrochen", 1, 0, 1});                  // no order class: not listed
  addJob({gamma, "Überweisung", "Ja", "HBCI", "alt", 1, 0, 1, /*aktiv=*/false});  // an earlier run's job
  const auto jobs = loadSendJobs(data.config());
  EXPECT_EQ(names(jobs), (std::vector<std::string>{"Alpha Handel/Überweisung", "Alpha Handel/Lastschrift",
                                                   "Beta Bau/Überweisung"}));
  // The first listed job is Alpha's transfer job, with bank, channel and date taken from the
  // fixture's account and run.
  EXPECT_EQ(jobs[0].lfdNr, transferJob);
  EXPECT_EQ(jobs[0].Bank, "ING-DiBa");
  EXPECT_EQ(jobs[0].Ausfuehrung, "HBCI");
  EXPECT_EQ(jobs[0].AusfuehrungAm, test::kRunDate);
  EXPECT_EQ(jobs[2].ausgefuehrt, "Nein");
}

// Each click flips only that column's own direction, starting ascending. Senden.AuftragZa follows
// as the tie-break unless the order class is itself the sort column.
TEST(Ergebnis, SortClausesFlipPerColumnStartingAscending) {
  SortFlags flags;
  EXPECT_EQ(flags.click(SortColumn::Betrag), " order by Senden.Betrag, Senden.AuftragZa");
  EXPECT_EQ(flags.click(SortColumn::Betrag), " order by Senden.Betrag DESC, Senden.AuftragZa");
  EXPECT_EQ(flags.click(SortColumn::Betrag), " order by Senden.Betrag, Senden.AuftragZa");
  // each column has its own flag
  EXPECT_EQ(flags.click(SortColumn::Zahlungsart), " order by Senden.AuftragZa");
  EXPECT_EQ(flags.click(SortColumn::Zahlungsart), " order by Senden.AuftragZa DESC");
  EXPECT_EQ(flags.click(SortColumn::Auftraggeber), " order by Auftraggeber.Bezeichnung, Senden.AuftragZa");
  // orderClause gives the same text without any click state, and ascending false adds DESC.
  EXPECT_EQ(orderClause(SortColumn::uebertragen, false), " order by Senden.ausgefuehrt DESC, Senden.AuftragZa");
  EXPECT_EQ(orderClause(SortColumn::Waehrung, true), " order by Senden.Waehrung, Senden.AuftragZa");
}

// Every column in both directions must give SQL the store accepts and still return all three jobs.
TEST_F(Fixture, EverySortClauseRunsAgainstTheStore) {
  addStandardRun();
  for (int c = 0; c < kSortColumns; ++c)
    for (bool ascending : {true, false})
      EXPECT_EQ(loadSendJobs(data.config(), orderClause(static_cast<SortColumn>(c), ascending)).size(), 3u) << c;
  // By amount the jobs are 75.25, 500.00 and 1446.08, so descending starts with Alpha's transfer
  // job and ascending with its debit job.
  EXPECT_EQ(names(loadSendJobs(data.config(), orderClause(SortColumn::Betrag, false))).front(), "Alpha Handel/Überweisung");
  EXPECT_EQ(names(loadSendJobs(data.config(), orderClause(SortColumn::Betrag, true))).front(), "Alpha Handel/Lastschrift");
}

// meldungenText returns the job's Meldungen text as stored, CRLF included. MeldungAnzeigen joins
// the job's HIKIM rows as subject, CRLF, text, CRLF, CRLF in the order they were added. Both give
// an empty string for a job without such rows.
TEST_F(Fixture, MessagesOfTheCurrentJob) {
  addStandardRun();
  EXPECT_EQ(meldungenText(data.config(), debitJob), "Zahlpfl.: Mia Moos\r\nKonto-Nr.: 0000099999");
  EXPECT_EQ(meldungenText(data.config(), transferJob), "");
  EXPECT_EQ(MeldungAnzeigen(data.config(), transferJob),
            "Wartungsarbeiten\r\nAm Sonntag ist das System nicht erreichbar.\r\n\r\n"
            "Neue Konditionen\r\nAb Januar gelten neue Preise.\r\n\r\n");
  EXPECT_EQ(MeldungAnzeigen(data.config(), debitJob), "");
}

// In these cases the protocol prints only when its option is on and the channel is not DTA, with a
// missing channel counting as not DTA. The payment lists follow their own option.
TEST(Ergebnis, AutomaticPrintingNeverPrintsTheProtocolOfADtaRun) {
  struct Case {
    std::optional<Channel> channel;
    bool protocolOption, paymentsOption, protocol, payments;
  };
  const Case cases[] = {{Channel::HBCI, true, true, true, true}, {Channel::TOnline, true, false, true, false},
                        {Channel::DTA, true, true, false, true},  {Channel::DTA, true, false, false, false},
                        {Channel::HBCI, false, false, false, false}, {std::nullopt, true, false, true, false}};
  for (const Case& c : cases) {
    const AutoPrint p = autoPrintAfterRun(c.channel, c.protocolOption, c.paymentsOption);
    const std::string_view name = c.channel ? storedText(*c.channel) : "kein Kanal";
    EXPECT_EQ(p.protocol, c.protocol) << name;
    EXPECT_EQ(p.payments, c.payments) << name;
  }
}

// With keepForStatistics nothing leaves Senden or HIKIM. Without it every active job goes,
// including the unlisted one that has no order class, together with its TOL, Meldungen and HIKIM
// rows. The inactive earlier job and its rows stay.
TEST_F(Fixture, ClosingRemovesTheRunsJobsAndTheirMessagesUnlessKeptForStatistics) {
  addStandardRun();
  const long gamma = addAccount("Gamma", "3", "10070000", "Deutsche Bank");
  const int hidden = addJob({gamma, "", "Nein", "T-Online", "abgebrochen", 1, 0, 1});  // not in the list
  const int earlier = addJob({gamma, "Überweisung", "Ja", "HBCI", "alt", 1, 0, 1, false});
  addTol(hidden, 1);
  addMeldung(hidden, "Decoder");
  addTol(earlier, 1);
  addMeldung(earlier, "alt");
  addHikim(earlier, "alt", "alt");

  closeResultOverview(data.config(), /*keepForStatistics=*/true);
  // Five jobs: the standard run's three plus the hidden and the earlier job. Three HIKIM rows: two
  // of the transfer job and one of the earlier job.
  EXPECT_EQ(countRows("SendenPro.mdb", "select count(*) as n from Senden"), 5);
  EXPECT_EQ(countRows("SendenPro.mdb", "select count(*) as n from HIKIM"), 3);

  closeResultOverview(data.config(), false);
  EXPECT_EQ(countRows("SendenPro.mdb", "select count(*) as n from Senden"), 1);  // the earlier run's job stays
  EXPECT_EQ(countRows("SendenPro.mdb", "select count(*) as n from Senden where lfdNr = " + std::to_string(earlier)), 1);
  for (const char* table : {"TOL", "Meldungen", "HIKIM"})
    EXPECT_EQ(countRows("SendenPro.mdb", std::string("select count(*) as n from ") + table +
                                             " where lfdNr <> " + std::to_string(earlier)),
              0)
        << table;
  // The one Meldungen row left belongs to the earlier job. The seven payments of the standard run
  // stay untouched.
  EXPECT_EQ(countRows("SendenPro.mdb", "select count(*) as n from Meldungen"), 1);
  // the payments themselves are not the overview's to delete
  EXPECT_EQ(countRows("BestandPro.mdb", "select count(*) as n from Zahlungen"), 7);
}

}  // namespace
}  // namespace fd::results
