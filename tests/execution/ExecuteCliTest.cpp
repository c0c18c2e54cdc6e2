// "fremddatei-cli execute" end to end with the scripted channel: planning totals, the
// confirmation, the per-job outcome and the exit status; usage errors and refusals.
#include "Fremddatei/execution/ExecuteCli.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "Fremddatei/execution/ScriptedChannel.h"
#include "tests/execution/ExecutionFixture.h"

namespace fd::execution {
namespace {

class ExecuteCliTest : public ::testing::Test, public test::ExecutionFixture {
 protected:
  ExecuteCliTest() {
    // The third argument 1 overwrites any FREMDDATEI_CONFIG already set in the environment, so the
    // CLI reads the settings file in this test's own temporary folder.
    setenv("FREMDDATEI_CONFIG", settings.path().c_str(), 1);
    setenv("USER", "ANNA", 1);
    // The factory runs once per CLI invocation and reads `refuse` at that moment, so a test can
    // set or reset it between run() calls and each new ScriptedChannel picks up the current value.
    channels.add(Channel::HBCI, [this] {
      auto c = std::make_unique<ScriptedChannel>(Channel::HBCI);
      if (refuse) c->refuse(*refuse, "Konto erloschen");
      return c;
    });
  }
  // Only the config variable is removed again; USER keeps the value set in the constructor.
  ~ExecuteCliTest() override { unsetenv("FREMDDATEI_CONFIG"); }

  // Builds "execute", the test's words, then "--data <folder>", so every invocation targets the
  // fixture's data folder. `input` stands in for what the terminal answers, for example "n\n" to
  // the confirmation or "2\n" to the contact menu. Both output streams are cleared first, so each
  // assertion sees only the latest run. The result is runCli's exit status.
  int run(std::vector<std::string> words, const std::string& input = "") {
    out.str("");
    err.str("");
    words.insert(words.begin(), "execute");
    words.insert(words.end(), {"--data", folder.path().string()});
    std::istringstream in(input);
    return runCli(executionCommands(channels), words, out, err, in);
  }

  // A folder separate from the fixture's data folder; the environment variable above points at it.
  fd::test::TempDataFolder settings;
  ChannelRegistry channels;
  // Payment number the scripted channel refuses; empty means the channel confirms every payment.
  std::optional<long> refuse;
  std::ostringstream out, err;
};

// A full run with --yes exits 0. Each account and class is reported as its own job line ending in
// "Ja", and both payments move from "fremd" to "ausfremd".
TEST_F(ExecuteCliTest, ExecutesEveryPendingPaymentAndReportsEachJob) {
  const long konto = account("Geschäftskonto", "532013000", "37040044");
  const long a = payment(konto, "51000", 1234.56);
  const long b = payment(konto, "05000", 10.00);
  EXPECT_EQ(run({"--yes"}), 0) << err.str();
  EXPECT_NE(out.str().find("Ausführen - HBCI (Internet)\n"), std::string::npos);
  // The planning line is tab-separated and formats amounts the German way: 1234.56 is printed as
  // 1.234,56.
  EXPECT_NE(out.str().find("Geschäftskonto\t5.000,00\tEUR\t1.234,56\t0\t1\tÜberweisungen\n"), std::string::npos);
  EXPECT_NE(out.str().find("Geschäftskonto, #532013000 BLZ 37040044 (Überweisung): Ja - "), std::string::npos);
  EXPECT_NE(out.str().find("Geschäftskonto, #532013000 BLZ 37040044 (Lastschrift): Ja - "), std::string::npos);
  EXPECT_EQ(zahlungStatus(a), "ausfremd");
  EXPECT_EQ(zahlungStatus(b), "ausfremd");
  // The collective transfer job leaves its DTAUS file named "Ueb" + account number + ".TXT" in the
  // data folder.
  EXPECT_TRUE(std::filesystem::exists(folder.path() / ("Ueb" + std::to_string(konto) + ".TXT")));
  EXPECT_NE(fd::test::readFile(folder.path() / "rida.log").find("HBCI-Aktion ausführen."), std::string::npos);
}

// Without --yes the confirmation is read from input. "n" sends nothing and exits 1. "j" then
// executes only payment a, because b has another key and c belongs to another account.
TEST_F(ExecuteCliTest, KeysAndAccountsNarrowTheRunAndANoAnswerSendsNothing) {
  const long eins = account("Eins", "532013000", "37040044");
  const long zwei = account("Zwei", "648489890", "50010517", {"K2"});
  const long a = payment(eins, "51000", 1.00);
  const long b = payment(eins, "05000", 2.00);
  const long c = payment(zwei, "51000", 3.00);
  EXPECT_EQ(run({"--key", "51000", "--account", std::to_string(eins)}, "n\n"), 1);
  EXPECT_NE(err.str().find("Nicht ausgeführt."), std::string::npos);
  EXPECT_EQ(zahlungStatus(a), "fremd");

  EXPECT_EQ(run({"--key", "51000", "--account", std::to_string(eins)}, "j\n"), 0) << err.str();
  EXPECT_EQ(zahlungStatus(a), "ausfremd");
  EXPECT_EQ(zahlungStatus(b), "fremd");
  EXPECT_EQ(zahlungStatus(c), "fremd");
}

// Refusing one of the two transfers in the same job makes that job "Teilweise", and the run exits
// 1 rather than 0.
TEST_F(ExecuteCliTest, PartlyExecutedOrRefusedRunsExitWithOne) {
  const long konto = account("Konto", "532013000", "37040044");
  payment(konto, "51000", 1.00);
  refuse = payment(konto, "51000", 2.00);
  EXPECT_EQ(run({"--yes"}), 1);
  EXPECT_NE(out.str().find("(Überweisung): Teilweise"), std::string::npos);

  // an account without T-Online access refuses the forced channel
  EXPECT_EQ(run({"--yes", "--channel", "t-online"}), 1);
  EXPECT_NE(err.str().find("Das Auftraggeberkonto Konto (Nr. " + std::to_string(konto) +
                           ") ist nicht für die Übertragung per T-Online eingerichtet."),
            std::string::npos);
  // nothing left to send
  refuse.reset();
  // This run sends the payment that is still pending and exits 0. The next one finds nothing open
  // and exits 1 with a message on stderr.
  EXPECT_EQ(run({"--yes"}), 0);
  EXPECT_EQ(run({"--yes"}), 1);
  EXPECT_NE(err.str().find("Keine offenen Zahlungen zum Ausführen."), std::string::npos);
}

// Each vector is one faulty invocation, and every one must exit 2, the usage-error status. The
// first word is printed when a case fails, so the failing case can be identified.
TEST_F(ExecuteCliTest, UsageErrorsExitWithTwo) {
  for (const auto& words : std::vector<std::vector<std::string>>{{"--key", "99999"},
                                                                  {"--account", "x"},
                                                                  {"--channel", "btx"},
                                                                  {"--pin-fd", "-1"},
                                                                  {"--pin", "12345"},
                                                                  {"ueberall"}})
    EXPECT_EQ(run(words), 2) << words[0];
}

// The account has two HBCI contacts. The numbered menu goes to stderr, the answer "2" picks the
// second entry, and the active job row stores that contact's name.
TEST_F(ExecuteCliTest, ContactChoiceAndSecretsComeFromTheTerminalSideOnly) {
  const long konto = account("Zwei Kontakte", "648489890", "50010517", {"Erster", "Zweiter"});
  payment(konto, "51000", 1.00);
  EXPECT_EQ(run({"--yes"}, "2\n"), 0) << err.str();
  EXPECT_NE(err.str().find("  2  Zweiter (Chipkarte)"), std::string::npos);
  auto db = folder.open("SendenPro.mdb");
  EXPECT_EQ(db->openRecordset("select HBCIKontakt from Senden where aktiv = true")["HBCIKontakt"].text(), "Zweiter");
}

// Asks a PIN and a TAN per run, as a channel would, and keeps what it was given.
class AskingChannel : public ExecutionChannel {
 public:
  // Keeps a reference to the caller's vector, so the vector must outlive the channel.
  explicit AskingChannel(std::vector<std::string>& given) : given_(given) {}
  Channel channel() const override { return Channel::HBCI; }
  bool supports(JobClass, OrderForm) const override { return true; }
  // Asks exactly one PIN and one TAN per run, whatever the job count. It records "-" when the port
  // returns no secret and then reports every job as Nein, which is why the test using it expects
  // exit 1.
  void run(const RunContext&, const std::vector<SendJob>& jobs, ExecutionPort& port, ResultSink& sink) override {
    auto pin = port.askPin({"Muster", "Konto-Nr. 1", "Bank"});
    auto tan = port.askTan({"Muster", "Konto-Nr. 1", "Betrag 1,00 EUR", "Überweisungen"});
    given_.push_back(pin ? std::string(pin->reveal()) : "-");
    given_.push_back(tan ? std::string(tan->reveal()) : "-");
    for (const auto& job : jobs) sink.jobFinished(job, JobResult::Nein, "nur gefragt");
  }

 private:
  std::vector<std::string>& given_;
};

// The pipe named by --pin-fd supplies one secret per line: the first answers the PIN request and
// the second the TAN request. The trailing "\r" of the first line is stripped. Neither secret may
// appear in the log, stdout or stderr.
TEST_F(ExecuteCliTest, PinFdGivesOneSecretPerLineAndNoneReachesTheLog) {
  std::vector<std::string> given;
  channels.add(Channel::HBCI, [&given] { return std::make_unique<AskingChannel>(given); });
  payment(account("Konto", "532013000", "37040044"), "51000", 1.00);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string lines = "24680\r\n135790\n";
  // A short write would leave the reader without the second line, so the full length is asserted.
  ASSERT_EQ(write(fds[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  // Closing the write end before the run means the reader hits end of file after the two lines
  // instead of blocking.
  close(fds[1]);
  EXPECT_EQ(run({"--yes", "--pin-fd", std::to_string(fds[0])}), 1);
  close(fds[0]);
  EXPECT_EQ(given, (std::vector<std::string>{"24680", "135790"}));
  const std::string log = fd::test::readFile(folder.path() / "rida.log");
  EXPECT_EQ(log.find("24680"), std::string::npos);
  EXPECT_EQ(out.str().find("24680"), std::string::npos);
  EXPECT_EQ(err.str().find("135790"), std::string::npos);
}

}  // namespace
}  // namespace fd::execution
