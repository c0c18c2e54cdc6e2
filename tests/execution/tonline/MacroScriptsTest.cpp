/*
 * Checks the exact text of the macro scripts the T-Online channel writes: the main script, the
 * helper that sends key 19, and the job script with its data block scripts. Each test joins the
 * generated lines with CRLF and compares them with expected text or looks for sections in it;
 * several tests also feed the result to the simulator's parseScript, so generated scripts stay
 * valid for the simulator. The last test checks that writeScript replaces a file, ends lines with
 * CRLF and leaves it readable only by its owner.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "Fremddatei/execution/tonline/MacroScripts.h"
#include "Fremddatei/execution/tonline/sim/DecoderScript.h"
#include "tests/support/TestSupport.h"

namespace fd::execution::tonline {
namespace {

// Ends every line, the last included, with CRLF, the same form writeScript puts on disk.
std::string joined(const ScriptLines& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

// Without jobs the script dials only when not already connected, goes to the home page and ends; a
// failed dial jumps to Fehler, and both ways write ENDE to ende.tmp before end.
TEST(MacroScriptsTest, MainScriptWithoutJobsOnlyConnectsGoesHomeAndEnds) {
  EXPECT_EQ(joined(mainScript(0, false)),
            "StartConnect:\r\n"
            "# Sind wir T-Online?\r\n"
            "getstate StatusBeiStart\r\n"
            "if StatusBeiStart == \"CONNECTED\" goto IsOnline\r\n"
            "send \"\\*0\\#\"\r\n"
            "waitdct\r\n"
            "# Anwahl ok?\r\n"
            "getstate Status\r\n"
            "if Status == \"DISCONNECTED\" goto Fehler\r\n"
            "IsOnline:\r\n"
            "getversion Version\r\n"
            "write Version to \"ONLINE.TMP\"\r\n"
            "send \"\\c\\*0\\#\"\r\n"
            "send \"\\c\\99\"\r\n"
            "write \"ENDE\" to \"ende.tmp\"\r\n"
            "end\r\n"
            "Fehler:\r\n"
            "write \"ENDE\" to \"ende.tmp\"\r\n"
            "end\r\n");
}

// Two jobs give two calls, 1.tmp and 2.tmp, right after the version is written; true adds
// disconnect after the closing key.
TEST(MacroScriptsTest, MainScriptCallsEveryJobAndMayHangUp) {
  const ScriptLines s = mainScript(2, true);
  const std::string text = joined(s);
  EXPECT_NE(text.find("write Version to \"ONLINE.TMP\"\r\ncall \"1.tmp\"\r\ncall \"2.tmp\"\r\nsend \"\\c\\*0\\#\"\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("send \"\\c\\99\"\r\ndisconnect\r\nwrite \"ENDE\""), std::string::npos);
  EXPECT_NO_THROW(decodersim::parseScript("ov7.tmp", text));
}

// With page codes the helper sends 19 only on one of the listed pages; the second argument
// controls the waitdct after sending, and without page codes it reads the first 8 columns of row
// 24 and sends only on "Absenden".
TEST(MacroScriptsTest, SendHelpersByPageCodeOrByTheLastRow) {
  EXPECT_EQ(joined(sendHelperScript(true, true)),
            "getsh Code\r\nif Code == \"SH047\" goto marke19\r\nif Code == \"1B074\" goto marke19\r\n"
            "if Code == \"1B075\" goto marke19\r\nif Code == \"SH304\" goto marke19\r\n"
            "if Code == \"SH305\" goto marke19\r\nif Code == \"SH044\" goto marke19\r\ngoto marke\r\nmarke19:\r\n"
            "send \"19\"\r\nwaitdct\r\nmarke:\r\nend\r\n");
  EXPECT_EQ(joined(sendHelperScript(true, false)).find("waitdct"), std::string::npos);
  EXPECT_EQ(joined(sendHelperScript(false, true)),
            "get senden19 = \"1\",\"24\",\"8\",\"24\"\r\nifnot senden19 == \"Absenden\" goto marke\r\n"
            "send \"19\"\r\nwaitdct\r\nmarke:\r\nend\r\n");
}

// zaehler 7 names the markers and the files ch7.tmp and cht7.tmp, and the second argument 4 makes
// the block scripts _4.tmp and _5.tmp; area "0" means no area navigation.
TEST(MacroScriptsTest, JobScriptLogsInSendsTanAndBlocksAndReadsTheConfirmation) {
  JobScriptInput in;
  in.zaehler = 7;
  in.gruppe = "SPARKASSEN";
  in.bereich = "0";
  in.gateway = "20000";
  in.loginParts = {"0001000028", "12345"};
  in.tan = "111222";
  in.dataLines = {std::string(840, 'A'), "KURZ\\ZEILE"};
  in.endokRow = "2";
  const JobScripts s = jobScripts(in, 4);
  const std::string job = joined(s.jobScript);
  EXPECT_EQ(job.find("\\*7"), std::string::npos) << "no area without one";
  // A missing gateway page returns home and ends before login, so neither login part nor TAN is
  // typed; the TAN marker is appended right after the TAN is sent, and a block that sets CALLVAL 1
  // ends the loop.
  EXPECT_NE(
      job.find("send \"\\c\\*20000\\#\"\r\nwaitdct\r\ncall \"A_19.tmp\"\r\nget seite = \"1\",\"24\",\"21\",\"24\"\r\n"
               "ifnot seite == \"Seite nicht vorhanden\" goto m1\r\nsend \"\\c\\*0\\#\"\r\nwaitdct\r\nend\r\nm1:\r\n"
               "call \"A_19.tmp\"\r\nsend \"0001000028\"\r\nwaitdct\r\nsend \"12345\"\r\nwaitdct\r\n"
               "send \"111222\"\r\nappend \"TAN GEBRAUCHT 7\\r\\n\" to \"ch7.tmp\"\r\n"
               "call \"_4.tmp\"\r\nif CALLVAL == \"1\" goto loop_ende\r\n"
               "call \"_5.tmp\"\r\nif CALLVAL == \"1\" goto loop_ende\r\n"),
      std::string::npos)
      << job;
  EXPECT_NE(job.find("append \"ZAHLUNGEN WEG 7\\r\\n\" to \"ch7.tmp\"\r\n"), std::string::npos);
  EXPECT_NE(job.find("get ENDOK = \"1\",\"2\",\"40\",\"2\"\r\nappend ENDOK to \"ch7.tmp\"\r\n"), std::string::npos);
  ASSERT_EQ(s.blockScripts.size(), 2u);
  const std::string full = joined(s.blockScripts[0]), shortLine = joined(s.blockScripts[1]);
  EXPECT_EQ(full.find("send \"\\.\""), std::string::npos) << "a full line needs no end of input";
  // The backslash of the data appears doubled in the script, so the decoder types it instead of
  // reading a key sequence; the short line is closed with "\.".
  EXPECT_NE(shortLine.find("send \"01\"\r\nsend \"KURZ\\\\ZEILE\"\r\nsend \"\\.\"\r\nset RETVAL = \"0\""),
            std::string::npos)
      << "a backslash is typed, not taken as a key";
  EXPECT_NE(shortLine.find("append Prot to \"cht7.tmp\""), std::string::npos);
  for (const ScriptLines* lines : {&s.jobScript, &s.blockScripts[0], &s.blockScripts[1]})
    EXPECT_NO_THROW(decodersim::parseScript("x.tmp", joined(*lines)));
}

// Navigation to area 12 uses "\c\*7" plus the area plus "\#"; it is written only when
// previousBereich differs, so the second call with the same area has none.
TEST(MacroScriptsTest, AreaNavigationOnlyWhenTheAreaChanges) {
  JobScriptInput in;
  in.zaehler = 1;
  in.gateway = "1";
  in.bereich = "12";
  in.previousBereich = "3";
  EXPECT_NE(joined(jobScripts(in, 1).jobScript)
                .find("send \"\\c\\*712\\#\"\r\nwaitdct\r\nsend \"19\"\r\nwaitdct\r\n"
                      "send \"\\#\"\r\nwaitdct\r\n"),
            std::string::npos);
  in.previousBereich = "12";
  EXPECT_EQ(joined(jobScripts(in, 1).jobScript).find("\\*712"), std::string::npos);
}

TEST(MacroScriptsTest, ScriptFilesAreOwnerOnlyWithCrLf) {
  fd::test::TempDataFolder folder;
  const auto file = folder.path() / "1.tmp";
  fd::test::writeFile(file, "alt");
  // Replaces the old content "alt" entirely and adds CRLF after each line.
  writeScript(file, {"send \"1\"", "end"});
  EXPECT_EQ(fd::test::readFile(file), "send \"1\"\r\nend\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // Only owner read and write remain, whatever the process umask allows.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace fd::execution::tonline
