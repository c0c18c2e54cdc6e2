/*
 * Checks the T-Online evaluation stage by stage. readMarkerFlags turns the text the decoder
 * scripts leave behind into MarkerFlags. tolOutcome turns those flags into the executed and
 * TAN-used answers with an info text, and protocolText builds a job file's protocol. The last test
 * runs evaluateRun over a job stored in the fixture's databases, then checks what it wrote back to
 * the job, its TOL rows, the TAN list and the payment.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Fremddatei/execution/tonline/TOnlineEvaluation.h"

namespace fd::execution::tonline {
namespace {

// The table shows which markers decide. ZAHLUNGEN WEG without ENDOK counts as executed but gets
// the warning, while an END line after it makes both answers false. "Ende der Sitzung" after a
// used TAN leaves the TAN counted but the payments not sent. ENDOK is found in any letter case and
// with CR or CRLF line ends, and bytes that form no marker set no flag.
TEST(TOnlineEvaluationTest, MarkerFilesDecideTheOutcome) {
  const std::string warning =
      "Zahlungen übertragen! Jedoch konnte die Antwort des RZ nicht ausgewertet werden. Überprüfen Sie Ihren "
      "Kontoauszug!";
  const std::string notSent = "Zahlungen wurden nicht ausgeführt! Überprüfen Sie Ihren Kontoauszug!";
  struct Case {
    const char* marker;
    bool ausgefuehrt, tanGebraucht;
    std::string info;
  } cases[] = {
      {"", false, false, notSent},
      {"TAN GEBRAUCHT 1\r\n", false, true, notSent},
      {"TAN GEBRAUCHT 1\r\nZAHLUNGEN WEG 1\r\nDATEN UEBERNOMMEN - ENDOK          \r\n", true, true,
       "Zahlungen wurden übertragen."},
      {"TAN GEBRAUCHT 1\r\nZAHLUNGEN WEG 1\r\ndaten uebernommen - endok", true, true, "Zahlungen wurden übertragen."},
      {"ZAHLUNGEN WEG 1\r\n", true, true, warning},
      {"ZAHLUNGEN WEG 1\r\nEND \r\n", false, false, notSent},
      {"TAN GEBRAUCHT 1\rZAHLUNGEN WEG 1\rendok", true, true, "Zahlungen wurden übertragen."},
      {"TAN GEBRAUCHT 1\nZAHLUNGEN WEG 1\nEnde der Sitzung", false, true, notSent},
      {"\x01\xFF\x80garbage\0\r\n\r\n\r\n", false, false, notSent},
  };
  for (const Case& c : cases) {
    const TolOutcome o = tolOutcome(readMarkerFlags(c.marker));
    EXPECT_EQ(o.ausgefuehrt, c.ausgefuehrt) << c.marker;
    EXPECT_EQ(o.tanGebraucht, c.tanGebraucht) << c.marker;
    EXPECT_EQ(o.infoAus, c.info) << c.marker;
  }
}

// A line with several keywords is decided by its first matching rule alone, so the first line sets
// only the TAN flag and the confirmation comes from the last line. statusLines gets one text per
// recognised line, in file order.
TEST(TOnlineEvaluationTest, FirstMatchingRuleOfALineApplies) {
  const MarkerFlags flags = readMarkerFlags("TAN GEBRAUCHT ENDOK\r\nZAHLUNGEN WEG\r\nENDOK\r\n");
  EXPECT_TRUE(flags.tanUsed);
  EXPECT_TRUE(flags.paymentsSent);
  EXPECT_TRUE(flags.endConfirmed);
  EXPECT_FALSE(flags.endSeen) << "a line with ENDOK counts as the confirmation, not as END";
  EXPECT_EQ(flags.statusLines, (std::vector<std::string>{"TAN verbraucht", "Zahlungen gesendet", "ENDOK erhalten"}));
}

// Protocol lines are cut after 40 characters, lines of blanks only are dropped, the byte \xC4
// comes out as Ä and every line end becomes CRLF. For example, longLine has 25 characters of text,
// 17 blanks and "ZU LANG"; the cut keeps the text and 15 blanks. The header goes first, and "TAN:
// " with the TAN goes last.
TEST(TOnlineEvaluationTest, ProtocolLinesAreCutTo40AndHeaded) {
  MarkerFlags confirmed;
  confirmed.endConfirmed = true;
  confirmed.tanUsed = true;
  const std::string longLine = "DATEN UEBERNOMMEN - ENDOK                 ZU LANG";
  EXPECT_EQ(protocolText(longLine + "\r\n      \r\n\xC4NDERUNG\rZEILE\n", confirmed, "123456"),
            "Übertragene Zahlungen\r\nDATEN UEBERNOMMEN - ENDOK               \r\nÄNDERUNG\r\nZEILE\r\nTAN: 123456");
  // With no flags and no text only the header for payments not sent remains, and the TAN passed in
  // is left out.
  EXPECT_EQ(protocolText("", MarkerFlags{}, "123456"), "Nicht übertragene Zahlungen") << "no TAN when none was used";
  MarkerFlags tanOnly;
  tanOnly.tanUsed = true;
  // A used TAN without confirmation or sent payments gives no header at all, only the line and the
  // TAN.
  EXPECT_EQ(protocolText("SEITE\r\n", tanOnly, "654321"), "SEITE\r\nTAN: 654321");
}

}  // namespace
}  // namespace fd::execution::tonline

#include "Fremddatei/execution/StoreResultSink.h"
#include "tests/execution/ExecutionFixture.h"

namespace fd::execution::tonline {
namespace {

// Two TOL rows of one job, counted 1 and 2, stand for two job files with their own TANs. Only file
// 1 has markers, so the job ends as partly sent, file 1 as executed with its TAN used, file 2 as
// not executed, and only TAN 111111 leaves the list.
TEST(TOnlineEvaluationStoreTest, TwoJobFilesThatDifferMakeTheJobPartlySent) {
  test::ExecutionFixture fx;
  const Scrambling scrambling{};
  const long aufNr = fx.account("Sparkasse", "1000028", "10050000", {}, "SPARKASSEN", "TAN-Liste 1");
  const long nr = fx.payment(aufNr, "51000", 19.99);
  fx.folder.open("BestandPro.mdb")->execute("update Zahlungen set markiert = 1");
  auto stamm = fx.folder.open("StammPro.mdb");
  for (const char* tan : {"111111", "222222", "333333"})
    stamm->execute("insert into TANs (ListenName, Tan, Zaehler, aktiv, markiert) values ('TAN-Liste 1', ?, 1, true, 1)",
                   {storedTan(tan, scrambling)});
  auto senden = fx.folder.open("SendenPro.mdb");
  senden->execute(
      "insert into Senden (Auf_Nr, Bezeichnung, KontoNr, BLZ, AuftragZa, Ausfuehrung, ausgefuehrt, InfoAus, aktiv, "
      "User) values (?, 'Sparkasse', '1000028', '10050000', 'Überweisung', 'T-Online', 'Nein', "
      "'Übertragung abgebrochen.', true, 'ANNA')",
      {aufNr});
  const long lfdNr = static_cast<long>(senden->lastInsertRowId());
  int zaehler = 0;
  // Zaehler runs 1 and 2, numbering the job files; each starts with its TAN unused and not
  // executed.
  for (const char* tan : {"111111", "222222"})
    senden->execute(
        "insert into TOL (lfdNr, Zaehler, Anzahl, Waehrung, SummeBetrag, TAN, TANgebraucht, ausgefuehrt1) "
        "values (?, ?, 1, 'EUR', 19.99, ?, false, 'Nein')",
        {lfdNr, ++zaehler, storedTan(tan, scrambling)});

  fd::test::TempDataFolder macros;
  fd::test::writeFile(macros.path() / "ch1.tmp", "TAN GEBRAUCHT 1\r\nZAHLUNGEN WEG 1\r\nENDOK\r\n");
  fd::test::writeFile(macros.path() / "cht1.tmp", "DATEN UEBERNOMMEN\r\n");
  // ch2.tmp missing: created empty, no flag

  const std::vector<SendJob> jobs = loadActiveJobs(fx.folder.config(), "ANNA", Channel::TOnline);
  ASSERT_EQ(jobs.size(), 1u);
  const RunContext context{fx.folder.config(), "ANNA", {"2026-12-13", "10:11:12"}};
  StoreResultSink sink(fx.folder.config(), Channel::TOnline, context.clock, false);
  // Reads the marker files of each job file from the macro folder and hands the results to the
  // sink, which writes them into the databases.
  evaluateRun(context, jobs, macros.path(), fx.port, sink, scrambling);

  auto job = senden->openRecordset("select * from Senden where lfdNr = ?", {lfdNr});
  EXPECT_EQ(job["ausgefuehrt"].text(), "Teilweise");
  EXPECT_EQ(job["InfoAus"].text(), "Zahlungen wurden nur teilweise übertragen.");
  auto tol = senden->openRecordset("select * from TOL where lfdNr = ? order by Zaehler", {lfdNr});
  EXPECT_EQ(tol["ausgefuehrt1"].text(), "Ja");
  EXPECT_TRUE(tol["TANgebraucht"].boolean());
  tol.moveNext();
  EXPECT_EQ(tol["ausgefuehrt1"].text(), "Nein");
  EXPECT_FALSE(tol["TANgebraucht"].boolean());

  std::vector<std::string> left;
  auto tans = stamm->openRecordset("select Tan from TANs");
  // Stored TANs are unscrambled before comparing, and the list is sorted because the select has no
  // order.
  for (; !tans.eof(); tans.moveNext()) left.push_back(plainTan(tans["Tan"].text(), scrambling));
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"222222", "333333"})) << "only the used TAN leaves its list";

  auto zahlung = fx.folder.open("BestandPro.mdb")->openRecordset("select * from Zahlungen where ZahlungNr = ?", {nr});
  EXPECT_EQ(zahlung["Status"].text(), "ausfremd");
  EXPECT_EQ(zahlung["Grund"].text(), "Zahlung übertragen; TAN:111111");
  EXPECT_EQ(zahlung["verbrauchteTan"].text(), "111111");
  EXPECT_EQ(zahlung["Ausfuehrung"].text(), "T-Online");
}

}  // namespace
}  // namespace fd::execution::tonline
