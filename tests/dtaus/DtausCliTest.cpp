// The DTAUS commands of fremddatei-cli on small files: exit codes, what is stored and
// printed, and the policies for records that fail their checks.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>

#include "Fremddatei/dtaus/DtausCli.h"
#include "Fremddatei/dtaus/DtausReader.h"
#include "Fremddatei/store/ImportLock.h"
#include "tests/dtaus/DtausFixtures.h"

namespace fd {
namespace {

using test::Posten;

// Each test gets its own temporary data folder with three banks in the bank directory, and every
// command runs against that folder.
class DtausCliTest : public ::testing::Test {
 protected:
  DtausCliTest() { test::addBanks(folder); }

  // Clears both streams first, so each check sees only this call's output. It then appends --data
  // with the folder after the command's own words and runs with an empty standard input. The
  // result is runCli's exit code: in these tests 0 for success, 1 for a refused file or run and 2
  // for wrong usage.
  int run(std::vector<std::string> words) {
    out.str("");
    err.str("");
    words.push_back("--data");
    words.push_back(folder.path().string());
    std::istringstream in;
    return runCli(dtausCommands(), words, out, err, in);
  }
  std::string write(const std::string& name, const std::string& bytes) {
    auto path = folder.path() / name;
    test::writeFile(path, bytes);
    return path.string();
  }
  // Opens BestandPro.mdb anew on each call, so it counts every row of Zahlungen that the last
  // command left behind.
  long payments() {
    return static_cast<long>(folder.open("BestandPro.mdb")->openRecordset("select * from Zahlungen").recordCount());
  }

  test::TempDataFolder folder;
  std::ostringstream out, err;
};

// The other fields keep the Posten defaults: bank 37040044, name MUSTERMANN, key 51000 and 0 DEM.
Posten payment(const std::string& konto, unsigned long long cents) {
  Posten p;
  p.konto = konto;
  p.eur = cents;
  return p;
}

TEST_F(DtausCliTest, ImportStoresThePaymentsAndSaysSo) {
  auto file = write("a.dta", test::logicalFile({payment("111", 1000), payment("222", 5)}));
  EXPECT_EQ(run({"import", "dta", file}), 0) << err.str();
  // The amounts are cents, summed and printed with a decimal comma: 1000 + 5 = 1005 gives 10,05.
  EXPECT_EQ(out.str(),
            "Dateien: 1, Zahlungen: 2, Betrag (DEM): 0,00, Betrag (EUR): 10,05\n2 Zahlungen gespeichert, 0 abgelehnt.\n");
  EXPECT_EQ(payments(), 2);
}

TEST_F(DtausCliTest, InvalidRecordsAreSkippedAcceptedOrStopTheRun) {
  auto file = write("pz.dta", test::logicalFile({payment(test::invalidKonto00(), 100), payment(test::validKonto00(), 200)}));
  struct Case {
    const char* policy;
    int exit;
    long stored;
  };
  // a stopped run leaves the payments of the run before (here: accept's two)
  for (const Case& c : {Case{"skip", 0, 1}, Case{"accept", 0, 2}, Case{"stop", 1, 2}}) {
    SCOPED_TRACE(c.policy);
    // The cases run in order on one folder, and the counts do not add up: skip leaves 1 and accept
    // leaves 2 rather than 3. So a run's payments take the place of the pending ones of the run
    // before.
    EXPECT_EQ(run({"import", "dta", file, "--check-digits", "--on-invalid", c.policy}), c.exit) << err.str();
    EXPECT_EQ(payments(), c.stored);
  }
  // run clears err, so this reads the message of the stop case, which names the record by its name
  // and account number.
  EXPECT_NE(err.str().find("Ungültiger Datensatz: MUSTERMANN, Konto " + test::invalidKonto00()), std::string::npos);
  // without the check the wrong check digit passes
  EXPECT_EQ(run({"import", "dta", file, "--on-invalid", "stop"}), 0);
  // The same two payments imported again give 2, not 4.
  EXPECT_EQ(payments(), 2);
}

TEST_F(DtausCliTest, RefusedFilesAndWrongUsage) {
  // An A record plus one byte is 129 bytes, not a multiple of 128, so this is a refused file with
  // exit 1. The calls below are usage errors with exit 2.
  EXPECT_EQ(run({"import", "dta", write("kurz.dta", test::aSatz("10020030", "1", "X", true) + "X")}), 1);
  EXPECT_NE(err.str().find("Dateilänge (129 byte)"), std::string::npos);
  EXPECT_EQ(run({"import", "dta"}), 2);
  EXPECT_EQ(run({"import", "dta", "x.dta", "--on-invalid", "maybe"}), 2);
  EXPECT_EQ(run({"export", "dta", "--account", "abc", "--key", "51000", "--out", "x"}), 2);
  EXPECT_EQ(run({"export", "dta", "--account", "1", "--key", "51' or 1=1", "--out", "x"}), 2);
}

TEST_F(DtausCliTest, ShowPrintsEveryRecordAndRefusesBadSums) {
  // One extension part still fits in the C record's second block. The C record is therefore 256
  // bytes, and the E record starts at 128 + 256 = 384.
  Posten p = payment("532013000", 1234);
  p.ext = {test::ext("02", "ZWEITE ZEILE")};
  std::string good = test::logicalFile({p});
  EXPECT_EQ(run({"dtaus", "show", write("s.dta", good)}), 0) << err.str();
  const std::string text = out.str();
  EXPECT_NE(text.find("A-Satz (Byte 0): GK, BLZ 10020030, Konto 1234567, Auftraggeber \"FIRMA AUFTRAGGEBER\""),
            std::string::npos);
  EXPECT_NE(text.find("  C-Satz (Byte 128): Textschlüssel 51000, BLZ 37040044, Konto 532013000, Name \"MUSTERMANN\", "
                      "Betrag (DEM) 0,00, Betrag (EUR) 12,34"),
            std::string::npos);
  EXPECT_NE(text.find("    Erweiterung 02 \"ZWEITE ZEILE\""), std::string::npos);
  EXPECT_NE(text.find("E-Satz (Byte 384): 1 C-Sätze"), std::string::npos);

  std::string bad = good;
  // Byte 64 of the E record starts its 13-digit EUR sum. Writing 1235 there against the C record's
  // 1234 cents breaks the control sum, which is reported at the E record's offset.
  bad.replace(384 + 64, 13, "0000000001235");
  EXPECT_EQ(run({"dtaus", "show", write("b.dta", bad)}), 1);
  EXPECT_NE(err.str().find("Satz ab Byte 384: Kontrollsumme falsch"), std::string::npos);
}

TEST_F(DtausCliTest, ExportWritesTheImportedPaymentsOfAnAccount) {
  ASSERT_EQ(run({"import", "dta", write("a.dta", test::logicalFile({payment("111", 1000), payment("222", 5)}))}), 0);
  // The import set up the ordering account from the A record; its Auf_Nr is read from the first
  // row and selects the account for the export.
  auto konto = folder.open("StammPro.mdb")->openRecordset("select Auf_Nr from Auftraggeber");
  const std::string aufNr = konto["Auf_Nr"].text();
  const std::string target = (folder.path() / "aus.dta").string();
  EXPECT_EQ(run({"export", "dta", "--account", aufNr, "--key", "51000", "--out", target}), 0) << err.str();
  EXPECT_EQ(out.str(), "2 Zahlungen, Summe (EUR) 10,05, an " + target + " angehängt.\n");
  // The export appends to the target, so reading the file back checks that both payments and their
  // 1005 cents arrived.
  auto summary = dtaus::scanDtausFile(target);
  EXPECT_EQ(summary.zahlungen, 2);
  EXPECT_EQ(summary.EUR, 1005u);
  // An account number with no ordering account behind it refuses the export with exit 1.
  EXPECT_EQ(run({"export", "dta", "--account", "999", "--key", "51000", "--out", target}), 1);
}

// A run refused for its input or its options leaves the pending payments of the run before
// as they were; a typo in an option refuses the command instead of skipping a file.
TEST_F(DtausCliTest, RefusedRunsKeepThePendingPaymentsOfTheRunBefore) {
  const auto good = write("a.dta", test::logicalFile({payment("111", 1000), payment("222", 5)}));
  ASSERT_EQ(run({"import", "dta", good}), 0) << err.str();
  std::string badSum = test::logicalFile({payment("111", 1000)});
  // The E record claims 9999 cents for a payment of 1000.
  badSum.replace(384 + 64, 13, "0000000009999");
  const auto fifo = folder.path() / "pipe.dta";
  // mkfifo returns 0 on success. The pipe has no writer, so opening it for reading would block;
  // the refusal has to come before any open.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> words;
    int exit;
    const char* message;
  };
  const Case cases[] = {
      {{"import", "dta", (folder.path() / "fehlt.dta").string()}, 1, "kann nicht gelesen werden"},
      {{"import", "dta", write("summe.dta", badSum)}, 1, "Kontrollsumme falsch"},
      {{"import", "dta", fifo.string()}, 1, "eine benannte Pipe (FIFO)"},
      {{"import", "dta", folder.path().string()}, 1, "ein Verzeichnis"},
      {{"import", "dta", "--check-digit", good}, 2, "Unbekannte Option --check-digit."},
      {{"dtaus", "show", fifo.string()}, 1, "eine benannte Pipe (FIFO)"},
  };
  for (const Case& c : cases) {
    // The last word is the path in most cases; for the misspelled option it is the good file.
    SCOPED_TRACE(c.words.back());
    EXPECT_EQ(run(c.words), c.exit);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    // After every refusal, the two payments of the first import are still there.
    EXPECT_EQ(payments(), 2);
  }
  // another import holding the folder: refused at once, naming it
  {
    // While this lock with its holder text exists, the CLI's import is refused. The lock is
    // released when the scope ends.
    const store::ImportLock other(folder.path(), "fremddatei-cli import profile");
    EXPECT_EQ(run({"import", "dta", good}), 1);
    EXPECT_NE(err.str().find("fremddatei-cli import profile"), std::string::npos) << err.str();
  }
  EXPECT_EQ(payments(), 2);
}

TEST_F(DtausCliTest, ShowPrintsControlCharactersEscaped) {
  Posten p = payment("532013000", 1234);
  // The literal is split after \x07 because the hex escape would otherwise take the following B as
  // one more digit.
  p.name = "A\x1B]0;titel\x07" "B";
  EXPECT_EQ(run({"dtaus", "show", write("s.dta", test::logicalFile({p}))}), 0) << err.str();
  // No raw ESC byte reaches the output; control characters appear as \xNN escapes inside the
  // quoted name.
  EXPECT_EQ(out.str().find('\x1B'), std::string::npos);
  EXPECT_NE(out.str().find("Name \"A\\x1B]0;titel\\x07B\""), std::string::npos) << out.str();
}

}  // namespace
}  // namespace fd
