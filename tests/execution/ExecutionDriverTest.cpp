// The execution driver against a scripted channel: payments marked, one job per account
// and class, DTAUS job files for collective orders, the contact choice, the log block,
// channels that are missing or fail, and faults that end a step.
#include <gtest/gtest.h>

#include "Fremddatei/dtaus/DtausReader.h"
#include "Fremddatei/execution/RidaLog.h"
#include "Fremddatei/execution/ScriptedChannel.h"
#include "tests/execution/ExecutionFixture.h"

namespace fd::execution {
namespace {

// HBCI is served by a ScriptedChannel that refuses `refuse` when it is set; any other channel
// exists only if a test registers it.
class ExecutionDriverTest : public ::testing::Test, public test::ExecutionFixture {
 protected:
  ExecutionDriverTest() {
    channels.add(Channel::HBCI, [this] {
      auto c = std::make_unique<ScriptedChannel>(Channel::HBCI);
      if (refuse) c->refuse(*refuse, "Konto gesperrt");
      return c;
    });
  }
  DriverOutcome run(Channel channel, std::vector<long> payments) {
    return runExecution(request(channel, std::move(payments)), channels, port);
  }
  // Returns the requested columns of the active job for this account and order type, or an empty
  // vector if there is none. Callers that index [0] directly rely on the row existing.
  std::vector<store::Value> jobRow(long aufNr, const std::string& auftragZa, const std::vector<std::string>& columns) {
    auto db = folder.open("SendenPro.mdb");
    auto rs = db->openRecordset("select * from Senden where Auf_Nr = ? and AuftragZa = ? and aktiv = true",
                                {aufNr, auftragZa});
    std::vector<store::Value> values;
    if (rs.eof()) return values;
    for (const auto& c : columns) values.push_back(rs[c]);
    return values;
  }
  // Counts every Senden row, active or not.
  long jobCount() {
    return folder.open("SendenPro.mdb")->openRecordset("select count(*) as n from Senden")["n"].integer();
  }

  ChannelRegistry channels;
  std::optional<long> refuse;
};

// The three transfer keys add up to one job: 100.00 + 20.50 + 1.25 = 121.75 with Sammel 3. The two
// debit keys form a second job: 7.00 + 3.00 = 10.00 with Sammel 2. The account's single contact is
// taken without asking.
TEST_F(ExecutionDriverTest, TotalsOfOneAccountAndClassBecomeOneJob) {
  const long konto = account("Geschäftskonto", "532013000", "37040044");
  payment(konto, "51000", 100.00);
  payment(konto, "53000", 20.50);
  payment(konto, "54000", 1.25);
  payment(konto, "05000", 7.00);
  payment(konto, "04000", 3.00);
  const auto chosen = markAll(Channel::HBCI);

  const DriverOutcome outcome = run(Channel::HBCI, chosen);
  EXPECT_TRUE(outcome.completed);
  EXPECT_EQ(jobCount(), 2);
  auto ueb = jobRow(konto, "Überweisung", {"Sammel", "Einzel", "Betrag", "HBCIKontakt", "Ausfuehrung", "ausgefuehrt"});
  ASSERT_FALSE(ueb.empty());
  EXPECT_EQ(ueb[0].integer(), 3);
  EXPECT_EQ(ueb[1].integer(), 0);
  EXPECT_DOUBLE_EQ(ueb[2].number(), 121.75);
  EXPECT_EQ(ueb[3].text(), "Kontakt 1");
  EXPECT_EQ(ueb[4].text(), "HBCI");
  EXPECT_EQ(ueb[5].text(), "Ja");
  auto last = jobRow(konto, "Lastschrift", {"Sammel", "Betrag"});  // 05000 and 04000
  ASSERT_FALSE(last.empty());
  EXPECT_EQ(last[0].integer(), 2);
  EXPECT_DOUBLE_EQ(last[1].number(), 10.00);
  for (long nr : chosen) EXPECT_EQ(zahlungStatus(nr), "ausfremd");
}

// Collective orders get the files "Ueb<account>.TXT" and "Last<account>.TXT", and their names are
// recorded in AusDatei. The payment flagged einzel leaves AusDatei null and gets no file.
TEST_F(ExecutionDriverTest, CollectiveOrdersGetADtausJobFileSingleOrdersNone) {
  const long sammel = account("Sammelkonto", "532013000", "37040044");
  const long einzel = account("Einzelkonto", "1235100", "60020030", {"Kontakt BW"});
  payment(sammel, "51000", 10.00);
  payment(sammel, "51000", 0.05);
  payment(sammel, "05000", 4.00);
  payment(einzel, "51000", 12.00, /*einzel=*/true);

  run(Channel::HBCI, markAll(Channel::HBCI));
  const auto ueb = folder.path() / ("Ueb" + std::to_string(sammel) + ".TXT");
  const auto last = folder.path() / ("Last" + std::to_string(sammel) + ".TXT");
  EXPECT_EQ(jobRow(sammel, "Überweisung", {"AusDatei"})[0].text(), ueb.filename().string());
  EXPECT_EQ(jobRow(sammel, "Lastschrift", {"AusDatei"})[0].text(), last.filename().string());
  const std::string bytes = fd::test::readFile(ueb);
  // DTAUS files consist of 128-byte blocks, so a valid file length is a multiple of 128.
  ASSERT_EQ(bytes.size() % 128, 0u);
  // The A record begins with its length 0128, the type A, then GK for the transfer file and LK for
  // the debit file.
  EXPECT_EQ(bytes.substr(0, 7), "0128AGK");
  EXPECT_EQ(fd::test::readFile(last).substr(0, 7), "0128ALK");

  EXPECT_TRUE(jobRow(einzel, "Überweisung", {"AusDatei"})[0].isNull());
  EXPECT_FALSE(std::filesystem::exists(folder.path() / ("Ueb" + std::to_string(einzel) + ".TXT")));
  EXPECT_NE(std::find(port.lines.begin(), port.lines.end(), "DTAUS-Datei erstellen ... (EUR-Überweisungen)"),
            port.lines.end());
}

// An account with one contact is not asked about. The two-contact account is asked once, and
// answer 1 picks the second entry, "Zweiter", for both of its jobs.
TEST_F(ExecutionDriverTest, SeveralContactsAreChosenOneIsTaken) {
  const long einer = account("Ein Kontakt", "532013000", "37040044", {"Nur einer"});
  const long zwei = account("Zwei Kontakte", "648489890", "50010517", {"Erster", "Zweiter"});
  payment(einer, "51000", 1.00);
  payment(zwei, "51000", 2.00);
  payment(zwei, "05000", 3.00);
  port.contactAnswers.push_back(1);

  run(Channel::HBCI, markAll(Channel::HBCI));
  ASSERT_EQ(port.contactChoices.size(), 1u);  // asked once per account, not per job
  EXPECT_EQ(port.contactChoices[0].bankverbindung, "Muster GmbH, #648489890 BLZ 50010517, Testbank");
  ASSERT_EQ(port.contactChoices[0].contacts.size(), 2u);
  EXPECT_EQ(jobRow(zwei, "Überweisung", {"HBCIKontakt"})[0].text(), "Zweiter");
  EXPECT_EQ(jobRow(zwei, "Lastschrift", {"HBCIKontakt"})[0].text(), "Zweiter");
  EXPECT_EQ(jobRow(einer, "Überweisung", {"HBCIKontakt"})[0].text(), "Nur einer");
}

// With no answer queued, the contact choice is cancelled. No job row is created for either
// account, so even the other account's payment stays pending.
TEST_F(ExecutionDriverTest, CancelledContactChoiceCreatesNoJobAndSendsNothing) {
  const long zwei = account("Zwei Kontakte", "648489890", "50010517", {"Erster", "Zweiter"});
  const long other = account("Anderes", "532013000", "37040044");
  const long nr = payment(other, "51000", 1.00);
  payment(zwei, "51000", 2.00);
  const DriverOutcome outcome = run(Channel::HBCI, markAll(Channel::HBCI));
  EXPECT_FALSE(outcome.completed);
  EXPECT_EQ(jobCount(), 0);
  EXPECT_EQ(zahlungStatus(nr), "fremd");
}

TEST_F(ExecutionDriverTest, EveryExecutionAppendsOneLogBlock) {
  const long konto = account("Konto", "532013000", "37040044");
  payment(konto, "51000", 1.00);
  run(Channel::HBCI, markAll(Channel::HBCI));
  const std::string first = fd::test::readFile(folder.path() / "rida.log");
  // Each block starts with a newline, a line of 43 dashes, a title line, a blank line and the
  // stamped send line.
  const std::string header = "\n" + std::string(43, '-') + "\nFremddatei senden...\n\nZahlungen senden 13.12.2026 10:11:12\n";
  ASSERT_EQ(first.substr(0, header.size()), header);
  EXPECT_NE(first.find("HBCI-Aktion ausführen.\n"), std::string::npos);
  EXPECT_NE(first.find("\nAusführung abgeschlossen "), std::string::npos);

  run(Channel::HBCI, markAll(Channel::HBCI));
  const std::string both = fd::test::readFile(folder.path() / "rida.log");
  // A second run appends its block behind the first and leaves the first block byte for byte
  // unchanged.
  EXPECT_EQ(both.substr(0, first.size()), first);  // the first block stays as it was
  EXPECT_EQ(both.substr(first.size(), header.size()), header);
}

// After b is refused, the same selection is run again. a must not be resent, which Grund keeping
// "vorher" proves. Only one job is active afterwards.
TEST_F(ExecutionDriverTest, SecondExecutionSendsOnlyWhatIsStillPending) {
  const long konto = account("Konto", "532013000", "37040044");
  const long a = payment(konto, "51000", 1.00);
  const long b = payment(konto, "51000", 2.00);
  const auto chosen = markAll(Channel::HBCI);
  refuse = b;
  run(Channel::HBCI, chosen);
  EXPECT_EQ(zahlungStatus(a), "ausfremd");
  EXPECT_EQ(zahlungStatus(b), "fremd");

  // the import window still lists both; the second run must not send the first again
  refuse.reset();
  auto db = folder.open("BestandPro.mdb");
  db->execute("update Zahlungen set Grund = 'vorher' where ZahlungNr = ?", {a});
  run(Channel::HBCI, chosen);
  EXPECT_EQ(zahlungStatus(b), "ausfremd");
  EXPECT_EQ(db->openRecordset("select Grund from Zahlungen where ZahlungNr = ?", {a})["Grund"].text(), "vorher");
  auto senden = folder.open("SendenPro.mdb");
  EXPECT_EQ(senden->openRecordset("select count(*) as n from Senden where aktiv = true")["n"].integer(), 1);
}

// T-Online has a decoder but no registered channel. The outcome still counts as completed, yet the
// job stays "Nein", the payment stays pending and the log explains why.
TEST_F(ExecutionDriverTest, ChannelNotBuiltLeavesJobsUnexecutedAndSaysSo) {
  const long konto = account("T-Konto", "1000028", "10050000", {});
  const long nr = payment(konto, "51000", 1.00);
  // the decoder checks pass: a program file and a macro folder exist
  fd::test::writeFile(folder.path() / "decoder" / "tonline.exe", "x");
  DriverRequest r = request(Channel::TOnline, markAll(Channel::TOnline));
  r.settings.decoderProgram = (folder.path() / "decoder" / "tonline.exe").string();
  r.settings.decoderMacroFolder = (folder.path() / "decoder").string() + "/";
  const DriverOutcome outcome = runExecution(r, channels, port);
  EXPECT_TRUE(outcome.completed);
  EXPECT_EQ(jobRow(konto, "Überweisung", {"ausgefuehrt"})[0].text(), "Nein");
  EXPECT_EQ(zahlungStatus(nr), "fremd");
  EXPECT_NE(fd::test::readFile(folder.path() / "rida.log").find("Der Übertragungsweg T-Online ist in dieses Programm "
                                                                 "nicht eingebaut"),
            std::string::npos);
}

// The decoder path does not exist. The run ends with exactly one notice, creates no job and leaves
// no payment with markiert = 1.
TEST_F(ExecutionDriverTest, MissingDecoderStopsBeforeAnythingIsMarked) {
  const long konto = account("T-Konto", "1000028", "10050000", {});
  payment(konto, "51000", 1.00);
  DriverRequest r = request(Channel::TOnline, markAll(Channel::TOnline));
  r.settings.decoderProgram = (folder.path() / "fehlt.exe").string();
  const DriverOutcome outcome = runExecution(r, channels, port);
  EXPECT_FALSE(outcome.completed);
  EXPECT_EQ(jobCount(), 0);
  ASSERT_EQ(port.notices.size(), 1u);
  EXPECT_EQ(port.notices[0].text, "orvantis kann den T-Online-Decoder im Ordner: " + r.settings.decoderProgram +
                                      " nicht finden.\n\nÜberprüfen Sie die T-Online-Decoderinstallation.");
  EXPECT_EQ(folder.open("BestandPro.mdb")->openRecordset("select count(*) as n from Zahlungen where markiert = 1")["n"]
                .integer(),
            0);
}

TEST_F(ExecutionDriverTest, UnwritableJobFileEndsTheStepWithItsMessageAndSendsNothing) {
  const long konto = account("Konto", "532013000", "37040044");
  const long nr = payment(konto, "51000", 1.00);
  // something that is no file stands where the job file goes
  std::filesystem::create_directories(folder.path() / ("Ueb" + std::to_string(konto) + ".TXT") / "x");
  // The job row already exists as "Nein". The failure ends the step with a Critical notice and a
  // "Fehler: " log line, and nothing is sent.
  const DriverOutcome outcome = run(Channel::HBCI, markAll(Channel::HBCI));
  EXPECT_FALSE(outcome.completed);
  EXPECT_EQ(zahlungStatus(nr), "fremd");
  EXPECT_EQ(jobRow(konto, "Überweisung", {"ausgefuehrt"})[0].text(), "Nein");
  ASSERT_FALSE(port.notices.empty());
  EXPECT_EQ(port.notices.back().severity, Severity::Critical);
  const std::string log = fd::test::readFile(folder.path() / "rida.log");
  EXPECT_NE(log.find("Fehler: "), std::string::npos);
}

TEST_F(ExecutionDriverTest, StopBeforeTheChannelSendsNothing) {
  const long konto = account("Konto", "532013000", "37040044");
  const long nr = payment(konto, "51000", 1.00);
  // The port reports a stop request before the channel runs, so nothing is sent and the outcome is
  // not completed.
  port.stop = true;
  const DriverOutcome outcome = run(Channel::HBCI, markAll(Channel::HBCI));
  EXPECT_FALSE(outcome.completed);
  EXPECT_EQ(zahlungStatus(nr), "fremd");
}

// The two T-Online hooks record each call and return 1 (cancel) when the call count after
// recording equals cancelAt. The default 0 never matches, because the count is at least 1 at that
// point.
class TOnlineBranchTest : public ExecutionDriverTest {
 protected:
  TOnlineBranchTest() {
    channels.add(Channel::TOnline, [] { return std::make_unique<ScriptedChannel>(Channel::TOnline); });
    channels.tonline.writeJobFile = [this](const RunContext&, const SendJob& job, const PaymentSelection&,
                                           const std::filesystem::path& file, ExecutionPort&) {
      calls.push_back("Auftragsdatei " + job.gruppe + " " + file.filename().string());
      return cancelAt == calls.size() ? 1 : 0;
    };
    channels.tonline.afterDtausFile = [this](const RunContext&, const SendJob& job, const std::filesystem::path& file,
                                             const dtaus::Summen& summen, ExecutionPort&) {
      calls.push_back("DTAUS " + job.gruppe + " " + file.filename().string() + " " + std::to_string(summen.anzahl));
      return cancelAt == calls.size() ? 1 : 0;
    };
    fd::test::writeFile(folder.path() / "decoder" / "tonline.exe", "x");
  }
  DriverOutcome runTOnline() {
    DriverRequest r = request(Channel::TOnline, markAll(Channel::TOnline));
    r.settings.decoderProgram = (folder.path() / "decoder" / "tonline.exe").string();
    r.settings.decoderMacroFolder = (folder.path() / "decoder").string() + "/";
    return runExecution(r, channels, port);
  }
  std::vector<std::string> calls;
  std::size_t cancelAt = 0;
};

// HYPOVEREINSBANK and BAYERISCHE SPARKASSEN accounts get a DTAUS file, and the hook is passed the
// payment count (3 for Bayern). The plain SPARKASSEN debit gets a job file instead. Files are
// named UebEUR/LastEUR plus the account number.
TEST_F(TOnlineBranchTest, BankGroupsDecideHowTheJobFileIsWritten) {
  const long hypo = account("Hypo", "1000028", "10050000", {}, "HYPOVEREINSBANK");
  const long bay = account("Bayern", "1000029", "10050000", {}, "BAYERISCHE SPARKASSEN");
  const long other = account("Andere", "1000030", "10050000", {}, "SPARKASSEN");
  payment(hypo, "51000", 1.00);
  payment(bay, "51000", 2.00);
  payment(bay, "51000", 3.00);
  payment(bay, "51000", 4.00);
  payment(other, "05000", 4.00);
  const DriverOutcome outcome = runTOnline();
  EXPECT_TRUE(outcome.completed);
  EXPECT_EQ(calls, (std::vector<std::string>{"DTAUS BAYERISCHE SPARKASSEN UebEUR" + std::to_string(bay) + ".TXT 3",
                                             "DTAUS HYPOVEREINSBANK UebEUR" + std::to_string(hypo) + ".TXT 1",
                                             "Auftragsdatei SPARKASSEN LastEUR" + std::to_string(other) + ".TXT"}));
  // the Bavarian savings banks take their DTAUS file in lines of 840 characters
  const std::string bayFile = fd::test::readFile(folder.path() / ("UebEUR" + std::to_string(bay) + ".TXT"));
  // 128 bytes for the A record, 3 × 256 for the payments and 128 for the E record make 1024 bytes.
  // They are broken after 840 characters and at the end, which adds two CRLF pairs: 1028 bytes.
  ASSERT_EQ(bayFile.size(), 128u + 3 * 256 + 128 + 2 * 2);
  EXPECT_EQ(bayFile.substr(840, 2), "\r\n");
  EXPECT_EQ(bayFile.substr(bayFile.size() - 2), "\r\n");
  // The temporary file used for the Bavarian format is removed afterwards.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "~BayDTA"));
  EXPECT_NE(std::find(port.lines.begin(), port.lines.end(), "T-Online-Aktion ausführen."), port.lines.end());
}

// A SPARDA-BANK account calls neither hook and produces exactly one notice. The payment stays
// pending, and the job keeps its aborted-transfer text.
TEST_F(TOnlineBranchTest, SpardaBanksAreExcludedAndNothingIsSent) {
  const long sparda = account("Sparda", "1000028", "10050000", {}, "SPARDA-BANK");
  const long nr = payment(sparda, "51000", 1.00);
  const DriverOutcome outcome = runTOnline();
  EXPECT_TRUE(outcome.completed);  // counts as completed, without sending
  EXPECT_TRUE(calls.empty());
  ASSERT_EQ(port.notices.size(), 1u);
  EXPECT_EQ(port.notices[0].title, "Ausführen...");
  EXPECT_EQ(zahlungStatus(nr), "fremd");
  EXPECT_EQ(jobRow(sparda, "Überweisung", {"InfoAus"})[0].text(), "Übertragung abgebrochen.");
}

// cancelAt = 1 cancels on the first hook call, so the second job is never prepared and the decoder
// action line never appears.
TEST_F(TOnlineBranchTest, ACancelledTanEndsTheBranchBeforeTheDecoder) {
  const long konto = account("Konto", "1000028", "10050000", {}, "SPARKASSEN");
  const long nr = payment(konto, "51000", 1.00);
  payment(konto, "05000", 1.00);
  cancelAt = 1;
  const DriverOutcome outcome = runTOnline();
  EXPECT_FALSE(outcome.completed);
  EXPECT_EQ(calls.size(), 1u);  // the debit job is not prepared any more
  EXPECT_EQ(zahlungStatus(nr), "fremd");
  EXPECT_EQ(std::find(port.lines.begin(), port.lines.end(), "T-Online-Aktion ausführen."), port.lines.end());
}

// When rida.log is a symbolic link, appending throws instead of writing through it, and the link's
// target keeps its content.
TEST(RidaLogTest, RefusesToFollowALinkInPlaceOfTheLog) {
  fd::test::TempDataFolder folder;
  fd::test::writeFile(folder.path() / "anderswo.txt", "bleibt");
  std::filesystem::create_symlink(folder.path() / "anderswo.txt", folder.path() / "rida.log");
  EXPECT_THROW(appendProtocolBlock(folder.path(), {"Zeile"}), std::runtime_error);
  EXPECT_EQ(fd::test::readFile(folder.path() / "anderswo.txt"), "bleibt");
}

}  // namespace
}  // namespace fd::execution
