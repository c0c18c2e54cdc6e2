// End to end: the execution driver prepares T-Online jobs, the channel writes the scripts
// and starts the decoder simulator as it would start a real decoder, and the evaluation
// records what the simulated bank answered.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "Fremddatei/execution/tonline/DecoderProcess.h"
#include "tests/execution/tonline/TOnlineFixture.h"

namespace fd::execution::tonline {
namespace {

namespace fs = std::filesystem;

using test::kTans;

// Every test runs the full execution through runExecution, with the fixture's port collecting the
// status lines that statusSeen searches; a new registry is wired for each run.
class TOnlineChannelTest : public ::testing::Test, public test::TOnlineFixture {
 protected:
  DriverOutcome execute(const std::string& program, std::chrono::seconds timeLimit = std::chrono::seconds(60),
                        bool pageCodeMode = false) {
    const TOnlineSettings s = settings(program, timeLimit, pageCodeMode);
    ChannelRegistry registry;
    wire(registry, s);
    return runExecution(tonlineRequest(s), registry, port);
  }
  bool statusSeen(const std::string& part) const {
    for (const auto& line : port.lines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(TOnlineChannelTest, BankThatAcceptsGetsEveryJobSentAndConfirmed) {
  // Three payments make the two jobs checked below, a transfer job and a debit job.
  const long a = payment(aufNr, "51000", 19.99), b = payment(aufNr, "53000", 0.29), c = payment(aufNr, "05000", 10.00);
  execute(decoder("bank-nimmt-an.json"));

  for (const char* klasse : {"Überweisung", "Lastschrift"}) {
    const Job j = job(klasse);
    EXPECT_EQ(j.ausgefuehrt, "Ja") << klasse;
    EXPECT_EQ(j.infoAus, "Zahlungen wurden übertragen.");
    EXPECT_EQ(j.meldung.rfind("Übertragene Zahlungen\r\nDATENERFASSUNG ZAHLUNGSVERKEHR", 0), 0u) << j.meldung;
    EXPECT_NE(j.meldung.find("DATEN UEBERNOMMEN - ENDOK"), std::string::npos) << j.meldung;
  }
  for (long nr : {a, b, c}) EXPECT_EQ(zahlungStatus(nr), "ausfremd");
  // Each job takes its own TAN from the list; after two jobs the list starts at 310003.
  EXPECT_EQ(grund(a).rfind("Zahlung übertragen; TAN:3100", 0), 0u) << grund(a);
  EXPECT_NE(grund(a), grund(c)) << "each job signs with a TAN of its own";
  EXPECT_EQ(remainingTans(), (std::vector<std::string>{"310003", "310004", "310005", "310006"}));
  EXPECT_TRUE(statusSeen("T-Online-Decoder gestartet "));
  EXPECT_TRUE(statusSeen("ENDOK erhalten"));

  // The simulator's log must name each block script, and must not contain the PIN or a TAN;
  // afterwards no script and no lock file may remain in the macro folder.
  const std::string log = fd::test::readFile(macroFolder / "decoder-sim.log");
  EXPECT_NE(log.find("_1.tmp:"), std::string::npos);
  EXPECT_NE(log.find("_2.tmp:"), std::string::npos) << "the second job's block has a name of its own";
  EXPECT_EQ(log.find("12345"), std::string::npos) << "no PIN in the decoder's log";
  EXPECT_EQ(log.find("310001"), std::string::npos) << "no TAN in the decoder's log";
  EXPECT_TRUE(scriptsLeft().empty()) << "no script with PIN or TAN outlives the run";
  EXPECT_FALSE(fs::exists(macroFolder / kLockFile));
}

TEST_F(TOnlineChannelTest, PageCodeModeSendsByThePagesCodes) {
  const long a = payment(aufNr, "51000", 19.99);
  execute(decoder("bank-nimmt-an.json"), std::chrono::seconds(60), true);
  EXPECT_EQ(job("Überweisung").ausgefuehrt, "Ja");
  EXPECT_EQ(zahlungStatus(a), "ausfremd");
  const std::string log = fd::test::readFile(macroFolder / "decoder-sim.log");
  // In page-code mode the end of the job goes through A_19ohne.tmp.
  EXPECT_NE(log.find("A_19ohne.tmp:"), std::string::npos) << "the end of the job sends through the helper without wait";
}

// The bank took the data but the line broke before its answer: the job is Ja with a warning, the
// payment is marked, and one TAN is used up.
TEST_F(TOnlineChannelTest, LineThatBreaksAfterTheDataGivesJaWithTheWarning) {
  const long a = payment(aufNr, "51000", 5.00);
  execute(decoder("abbruch-nach-daten.json"));
  const Job j = job("Überweisung");
  EXPECT_EQ(j.ausgefuehrt, "Ja");
  EXPECT_EQ(j.infoAus.rfind("Zahlungen übertragen! Jedoch konnte die Antwort des RZ nicht ausgewertet werden.", 0), 0u);
  EXPECT_EQ(zahlungStatus(a), "ausfremd");
  EXPECT_EQ(remainingTans().size(), kTans.size() - 1);
}

// Without the bank page no TAN is typed, the payment stays "fremd" and the TAN list is unchanged.
TEST_F(TOnlineChannelTest, MissingBankPageSendsNothing) {
  const long a = payment(aufNr, "51000", 5.00);
  execute(decoder("seite-fehlt.json"));
  const Job j = job("Überweisung");
  EXPECT_EQ(j.ausgefuehrt, "Nein");
  EXPECT_EQ(j.infoAus, "Zahlungen wurden nicht ausgeführt! Überprüfen Sie Ihren Kontoauszug!");
  EXPECT_EQ(j.meldung, "Nicht übertragene Zahlungen");
  EXPECT_EQ(zahlungStatus(a), "fremd");
  EXPECT_EQ(remainingTans().size(), kTans.size()) << "the TAN was never typed";
}

TEST_F(TOnlineChannelTest, ScriptThatLoopsIsStoppedAtTheTimeLimit) {
  const long a = payment(aufNr, "51000", 5.00);
  const auto started = std::chrono::steady_clock::now();
  // A three-second limit ends the looping script; the whole run must finish well inside 20
  // seconds.
  execute(decoder("leitung-faellt-aus.json", 100), std::chrono::seconds(3));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  EXPECT_TRUE(statusSeen("Zeitlimit von 3 Sekunden"));
  EXPECT_TRUE(statusSeen("T-Online-Decoder beendet "));
  const Job j = job("Überweisung");
  EXPECT_EQ(j.ausgefuehrt, "Nein");
  EXPECT_EQ(zahlungStatus(a), "fremd") << "nothing is marked without the bank's word";
  EXPECT_EQ(remainingTans().size(), kTans.size() - 1) << "the TAN was typed: it is used up";
  EXPECT_TRUE(scriptsLeft().empty());
}

TEST_F(TOnlineChannelTest, CancelledPinStartsNoDecoder) {
  // Without a PIN the run is cancelled before the decoder starts, so no decoder log is written.
  folder.open("StammPro.mdb")->execute("update Auftraggeber set PIN1 = Null where Auf_Nr = ?", {aufNr});
  const long a = payment(aufNr, "51000", 5.00);
  execute(decoder("bank-nimmt-an.json"));
  EXPECT_TRUE(statusSeen("Ausführung nach PIN-Eingabe abgebrochen"));
  EXPECT_FALSE(fs::exists(macroFolder / "decoder-sim.log"));
  EXPECT_EQ(job("Überweisung").infoAus, "Übertragung abgebrochen.");
  EXPECT_EQ(zahlungStatus(a), "fremd");
  EXPECT_TRUE(scriptsLeft().empty());
}

TEST_F(TOnlineChannelTest, DecoderOfAnotherRunCountsAsRunning) {
  // The parent process id names a live process, so this lock counts as a running decoder and the
  // run must refuse to start one.
  std::ofstream(macroFolder / kLockFile) << ::getppid() << "\n";
  EXPECT_TRUE(decoderRunning(macroFolder));
  const long a = payment(aufNr, "51000", 5.00);
  execute(decoder("bank-nimmt-an.json"));
  EXPECT_TRUE(statusSeen("Der T-Online-Decoder ist bereits geladen."));
  EXPECT_EQ(zahlungStatus(a), "fremd");
  // The test relies on no live process having this id, so the same lock file then counts as stale.
  std::ofstream(macroFolder / kLockFile) << 999999999 << "\n";
  EXPECT_FALSE(decoderRunning(macroFolder)) << "a lock whose process is gone is stale";
}

// A decoder that never ends by itself; with "ende" it first writes the end marker as the
// main script does.
fs::path hangingDecoder(const fs::path& folder, bool writesEnde, bool crashes = false) {
  // exec makes sleep replace the shell, so stopping the process stops the sleep too; with crashes
  // the shell kills itself with SEGV before reaching exec.
  const fs::path program = folder / "haengt.sh";
  std::ofstream(program) << "#!/bin/sh\n"
                         << (writesEnde ? "echo ENDE > ENDE.TMP\n" : "") << (crashes ? "kill -SEGV $$\n" : "")
                         << "exec sleep 30\n";
  fs::permissions(program, fs::perms::owner_all);
  return program;
}

// Counts down on each poll and answers true exactly once: with polls 2 the third poll asks to
// stop, later polls do not.
struct StopAfter : execution::test::ScriptedDriverPort {
  int polls = -1;  // stop after that many polls; -1 never
  bool stopRequested() override { return polls >= 0 && polls-- == 0; }
};

// Each case waits 1500 ms at most, polling every 50 ms; the sleeper would run 30 s, so the
// 10-second bound shows the wait never outlasts its own end.
TEST(DecoderProcessTest, WaitEndsByTimeLimitStopOrEndMarkerAndNeverHangs) {
  fd::test::TempDataFolder folder;
  const fs::path macros = folder.path();
  struct Case {
    bool writesEnde, crashes;
    int stopAfterPolls;
    DecoderEnd expected;
  } cases[] = {{false, false, -1, DecoderEnd::TimeLimit},
               {false, false, 2, DecoderEnd::Stopped},
               {true, false, -1, DecoderEnd::EndSignalled},
               {false, true, -1, DecoderEnd::ProcessEnded}};
  for (const Case& c : cases) {
    fs::remove(macros / "ENDE.TMP");
    fd::test::writeFile(macros / "ende.tmp", "");  // as the channel creates it; the decoder writes "ENDE.TMP"
    StopAfter port;
    port.polls = c.stopAfterPolls;
    const auto started = std::chrono::steady_clock::now();
    {
      DecoderProcess decoder(hangingDecoder(folder.path(), c.writesEnde, c.crashes), macros);
      EXPECT_TRUE(decoderRunning(macros));
      EXPECT_EQ(watchDecoder(decoder, macros, std::chrono::milliseconds(1500), port, std::chrono::milliseconds(50)),
                c.expected);
      // The decoder object is destroyed at the end of this block, after which no lock file may
      // remain.
      EXPECT_FALSE(decoder.running()) << "the decoder is stopped, its sleeping child with it";
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_FALSE(decoderRunning(macros));
    EXPECT_FALSE(fs::exists(macros / kLockFile));
  }
}

// While the first decoder holds the folder, a second one is refused with this exact message; the
// first is stopped before the next part.
TEST(DecoderProcessTest, OneDecoderPerMacroFolderAndClearMessages) {
  fd::test::TempDataFolder folder;
  DecoderProcess first(hangingDecoder(folder.path(), false), folder.path());
  try {
    DecoderProcess second(hangingDecoder(folder.path(), false), folder.path());
    ADD_FAILURE() << "a second decoder was started";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Der T-Online-Decoder ist bereits geladen.");
  }
  first.stop();
  fd::test::TempDataFolder other;
  try {
    DecoderProcess missing(other.path() / "fehlt", other.path());
    ADD_FAILURE() << "a missing program was started";
  } catch (const std::runtime_error& e) {
    // A program that does not exist must fail at start without leaving a lock file behind.
    EXPECT_NE(std::string(e.what()).find("kann nicht gestartet werden"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(other.path() / kLockFile));
}

TEST(DecoderProcessTest, MacroFolderTakesEitherSeparatorAtTheEnd) {
  // Surrounding blanks and one trailing separator, backslash or slash, are removed.
  EXPECT_EQ(macroFolderPath(" /opt/decoder/makros\\ "), fs::path("/opt/decoder/makros"));
  EXPECT_EQ(macroFolderPath("/opt/decoder/makros/"), fs::path("/opt/decoder/makros"));
}

}  // namespace
}  // namespace fd::execution::tonline
