// fremddatei-cli as separate processes: two imports started together into one folder, and
// imports and exports killed in the middle. Whatever happens, the pending payments are
// those of exactly one complete run, and an exported file is whole.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "Fremddatei/dtaus/DtausReader.h"
#include "tests/dtaus/DtausFixtures.h"

extern char** environ;

namespace fd {
namespace {

using test::Posten;

// A started fremddatei-cli with its standard error in a file.
class CliProcess {
 public:
  CliProcess(const std::vector<std::string>& words, const std::filesystem::path& errFile) {
    std::vector<std::string> argv{FD_CLI};
    argv.insert(argv.end(), words.begin(), words.end());
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&pid_, FD_CLI, &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  // The exit status, or -signal when the process was killed.
  int wait() {
    int status = 0;
    if (pid_ < 0 || waitpid(pid_, &status, 0) != pid_) return -1000;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }
  void kill() { ::kill(pid_, SIGKILL); }

 private:
  pid_t pid_ = -1;
};

Posten payment(unsigned long long cents) {
  Posten p;
  p.eur = cents;
  return p;
}

// n payments of `cents` each.
std::string file(std::size_t n, unsigned long long cents) { return test::logicalFile(std::vector<Posten>(n, payment(cents))); }

class CliProcessTest : public ::testing::Test {
 protected:
  CliProcessTest() {
    test::addBanks(folder);
    setenv("FREMDDATEI_CONFIG", (folder.path() / "config").c_str(), 1);
  }
  ~CliProcessTest() override { unsetenv("FREMDDATEI_CONFIG"); }

  std::string write(const std::string& name, const std::string& bytes) {
    test::writeFile(folder.path() / name, bytes);
    return (folder.path() / name).string();
  }
  std::vector<std::string> withData(std::vector<std::string> words) {
    words.insert(words.end(), {"--data", folder.path().string()});
    return words;
  }
  int run(const std::vector<std::string>& words) { return CliProcess(withData(words), folder.path() / "err.txt").wait(); }
  // Pending payments: count and sum in cents.
  std::pair<long, long long> pending() {
    auto rs = folder.open("BestandPro.mdb")
                  ->openRecordset("select count(*) as n, sum(BetragEURO) as s from Zahlungen where Status = 'fremd'");
    return {static_cast<long>(rs["n"].integer()), std::llround(rs["s"].number() * 100)};
  }

  test::TempDataFolder folder;
};

TEST_F(CliProcessTest, ImportsStartedTogetherNeverDoubleOrLoseAPayment) {
  const std::string a = write("a.dta", file(3, 100)), b = write("b.dta", file(2, 7));
  const std::pair<long, long long> onlyA{3, 300}, onlyB{2, 14};
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    CliProcess first(withData({"import", "dta", a}), folder.path() / "errA.txt");
    CliProcess second(withData({"import", "dta", b}), folder.path() / "errB.txt");
    const int exitA = first.wait(), exitB = second.wait();
    const auto now = pending();
    ASSERT_TRUE(exitA == 0 || exitB == 0);
    if (exitA != 0) {
      EXPECT_EQ(exitA, 1);
      EXPECT_NE(test::readFile(folder.path() / "errA.txt").find("importiert gerade"), std::string::npos);
      EXPECT_EQ(now, onlyB);
    } else if (exitB != 0) {
      EXPECT_EQ(exitB, 1);
      EXPECT_NE(test::readFile(folder.path() / "errB.txt").find("importiert gerade"), std::string::npos);
      EXPECT_EQ(now, onlyA);
    } else {
      // one after the other: the later run's payments replaced the earlier one's
      EXPECT_TRUE(now == onlyA || now == onlyB) << now.first << " payments, " << now.second << " cents";
    }
  }
}

TEST_F(CliProcessTest, AKilledImportLeavesTheStoreAsItFoundIt) {
  ASSERT_EQ(run({"import", "dta", write("b.dta", file(2, 7))}), 0);
  const std::string big = write("gross.dta", file(4000, 1));
  for (int delayMs : {5, 30, 80, 200, 500}) {
    SCOPED_TRACE("killed after " + std::to_string(delayMs) + " ms");
    CliProcess import(withData({"import", "dta", big}), folder.path() / "err.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    import.kill();
    const int status = import.wait();
    const auto now = pending();
    if (status == 0) {
      EXPECT_EQ(now, (std::pair<long, long long>{4000, 4000}));
      ASSERT_EQ(run({"import", "dta", write("b.dta", file(2, 7))}), 0);
    } else {
      EXPECT_EQ(now, (std::pair<long, long long>{2, 14})) << "status " << status;
    }
  }
  // the lock went with the killed process
  EXPECT_EQ(run({"import", "dta", write("b.dta", file(2, 7))}), 0);
}

TEST_F(CliProcessTest, AKilledExportLeavesTheFileWholeOrComplete) {
  ASSERT_EQ(run({"import", "dta", write("gross.dta", file(4000, 1))}), 0);
  const std::string aufNr =
      folder.open("StammPro.mdb")->openRecordset("select Auf_Nr from Auftraggeber")["Auf_Nr"].text();
  const std::string target = (folder.path() / "aus.dta").string();
  const std::vector<std::string> exportWords{"export", "dta", "--account", aufNr, "--key", "51000", "--out", target};
  ASSERT_EQ(run(exportWords), 0);
  long logicalFiles = 1;
  for (int delayMs : {5, 30, 80, 200, 500}) {
    SCOPED_TRACE("killed after " + std::to_string(delayMs) + " ms");
    CliProcess exporter(withData(exportWords), folder.path() / "err.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    exporter.kill();
    const bool finished = exporter.wait() == 0;
    ASSERT_NO_THROW(dtaus::checkDtausFile(target));
    const dtaus::DtausSummary summary = dtaus::scanDtausFile(target);
    // The kill may land after the rename but before the process ends: then the new logical
    // file is there although the exit status says killed. Never a part of one.
    if (finished) {
      EXPECT_EQ(summary.logischeDateien, logicalFiles + 1);
    }
    EXPECT_TRUE(summary.logischeDateien == logicalFiles || summary.logischeDateien == logicalFiles + 1)
        << summary.logischeDateien;
    logicalFiles = summary.logischeDateien;
    EXPECT_EQ(summary.zahlungen, 4000 * logicalFiles);
  }
}

}  // namespace
}  // namespace fd
