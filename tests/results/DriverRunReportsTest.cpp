// The result overview over what the execution driver really wrote: a run through a
// scripted bank that refuses one payment, then the job list and the payment reports.
#include <gtest/gtest.h>

#include "Fremddatei/execution/ScriptedChannel.h"
#include "Fremddatei/results/DefaultReports.h"
#include "Fremddatei/results/mDruck.h"
#include "tests/execution/ExecutionFixture.h"

namespace fd::results {
namespace {

class DriverRunReportsTest : public ::testing::Test, public execution::test::ExecutionFixture {};

TEST_F(DriverRunReportsTest, PaymentReportsListExactlyWhatTheRunExecuted) {
  const long konto = account("Geschäftskonto", "532013000", "37040044");
  const long sent1 = payment(konto, "51000", 100.00, true, "Erster");
  const long refused = payment(konto, "51000", 200.00, true, "Abgelehnt");
  const long sent2 = payment(konto, "53000", 30.50, true, "Zweiter");
  const long debit = payment(konto, "05000", 7.00, true, "Lastschrift");
  const auto chosen = markAll(Channel::HBCI);

  execution::ChannelRegistry channels;
  channels.add(Channel::HBCI, [refused] {
    auto c = std::make_unique<execution::ScriptedChannel>(Channel::HBCI);
    c->refuse(refused, "Konto gesperrt");
    return c;
  });
  ASSERT_TRUE(execution::runExecution(request(Channel::HBCI, chosen), channels, port).completed);

  const auto jobs = loadSendJobs(folder.config());
  ASSERT_EQ(jobs.size(), 2u);
  PaymentPrintOptions options;
  options.format = Einzelzahlungen;  // one payment per page: easy to count
  writeDefaultReports(folder.path());
  const auto reports = expandPaymentReports(folder.config(), jobs, options);
  ASSERT_EQ(reports.size(), 2u);
  std::string all;
  std::size_t rows = 0;
  for (const auto& r : reports) {
    rows += r.rows;
    for (const auto& page : r.pages) all += page;
  }
  EXPECT_EQ(rows, 3u);
  for (long nr : {sent1, sent2, debit})
    EXPECT_NE(all.find("Zahlung Nr. " + std::to_string(nr) + "<"), std::string::npos) << nr;
  EXPECT_EQ(all.find("Zahlung Nr. " + std::to_string(refused) + "<"), std::string::npos);
  EXPECT_EQ(all.find("Abgelehnt"), std::string::npos);
}

}  // namespace
}  // namespace fd::results
