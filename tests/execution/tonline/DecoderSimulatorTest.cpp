/*
 * Checks the macro language of the simulated decoder in two stages: parseScript alone, which must
 * refuse mistakes with their line and read every command, and then DecoderSimulator running
 * scripts against the small JSON screen model kSmallModel. The run tests read results through
 * sim.variable, the answer files written into the folder and the log stream. They also check that
 * typed texts are masked, that paths outside the folder are refused, and that step, call-depth and
 * time limits end a run. The last test starts the built program through the shell and checks its
 * exit status and log file. Each test gets a fresh folder from MacroFolder.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "Fremddatei/execution/tonline/sim/DecoderSimulator.h"
#include "tests/support/TestSupport.h"

namespace fd::decodersim {
namespace {

namespace fs = std::filesystem;

// Named after the process id and a per-process counter, so parallel test processes and several
// folders in one test never share a path; remove_all first clears what an earlier process with the
// same id left.
class MacroFolder {
 public:
  MacroFolder()
      : path_(fs::temp_directory_path() /
              ("fd-decoder-sim-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~MacroFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  void script(const std::string& name, const std::string& text) { test::writeFile(path_ / name, text); }
  std::string read(const std::string& name) const { return test::readFile(path_ / name); }

 private:
  static inline int counter_ = 0;
  fs::path path_;
};

// Pages are reached by number or name: page 100's key 19 leads to "pin", which after two inputs
// leads on to "eingabe", whose key 19 shows "fertig"; {inputs} there is replaced by the count of
// inputs made.
const char* const kSmallModel = R"({
  "version": "3.2",
  "pages": {
    "0": {"code": "SH000", "rows": {"2": "START"}},
    "100": {"code": "SH047", "rows": {"2": "DATEN", "3": "  a b  ", "24": "Absenden = 19"}, "keys": {"19": "pin"}},
    "pin": {"code": "SH100", "dct": "2", "cursor": [7, 12], "inputs": 2, "then": "eingabe"},
    "eingabe": {"code": "SH304", "fieldWidth": 10, "keys": {"19": "fertig"}},
    "fertig": {"rows": {"2": "ENDOK {inputs} Zeilen"}}
  }
})";

struct Run {
  std::string log;
  DecoderSimulator simulator;
};

TEST(DecoderScriptTest, RefusesMistakesWithTheirLineNumber) {
  struct Case {
    const char* script;
    int line;
    const char* says;
  } cases[] = {
      {"waitdct\r\nsennd \"19\"\r\n", 2, "unbekannter Befehl"},
      {"# Kommentar\r\n\r\nsend \"19\r\n", 3, "nicht geschlossen"},
      {"goto weiter\r\nend\r\n", 1, "Marke \"weiter\" fehlt"},
      {"a:\r\na:\r\n", 2, "doppelt"},
      {"get x = \"1\",\"zwei\",\"3\",\"4\"\r\n", 1, "keine Zahl"},
      {"if x = \"1\" goto a\r\na:\r\n", 1, "\"==\" erwartet"},
      {"append \"x\" \"ch1.tmp\"\r\n", 1, "\"to\" erwartet"},
      {"end now\r\n", 1, "unerwartet"},
  };
  for (const Case& c : cases) {
    try {
      parseScript("t.tmp", c.script);
      ADD_FAILURE() << c.script << " was accepted";
    } catch (const ScriptSyntaxError& e) {
      EXPECT_EQ(e.line(), c.line) << c.script;
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("Zeile " + std::to_string(c.line)), std::string::npos) << e.what();
    }
  }
}

// The label and the comment line are not commands, so 23 lines give 21 commands; the last "end"
// has no line end and is still read.
TEST(DecoderScriptTest, ReadsEveryCommandOfTheLanguage) {
  const std::string text =
      "StartConnect:\r\n# comment\r\ngetstate S\r\nsend \"\\*0\\#\"\r\nwaitdct\r\ngetsh Code\r\ngetversion V\r\n"
      "get Z1 = \"1\",\"3\",\"39\",\"3\"\r\ngetcurpos X, Y\r\nwhatdct x\r\ndelblanks Z1\r\nstrcat start, Z1\r\n"
      "set RETVAL = \"0\"\r\ncall \"A_19.tmp\"\r\nif CALLVAL == \"1\" goto StartConnect\r\n"
      "ifnot Prot == \"    . Vielen Dank, wir haben Ihren       \" goto StartConnect\r\ngoto StartConnect\r\n"
      "append \"TAN GEBRAUCHT 1\\r\\n\" to \"ch1.tmp\"\r\nappend Prot to \"cht1.tmp\"\r\nwrite Version to "
      "\"ONLINE.TMP\"\r\n"
      "write \"ENDE\" to \"ende.tmp\"\r\ndisconnect\r\nend";
  const Script script = parseScript("ov7.tmp", text);
  EXPECT_EQ(script.commands.size(), 21u);
  // Labels are stored in lower case and point at the index of the command that follows them.
  EXPECT_EQ(script.labels.at("startconnect"), 0u);
  // Index 12 is the if command (index 11 is call), and the ifnot argument keeps its leading and
  // trailing spaces.
  EXPECT_EQ(script.commands[12].op, Op::If);
  EXPECT_EQ(script.commands[13].args[0].text, "    . Vielen Dank, wir haben Ihren       ");
  EXPECT_EQ(expandLineEnds("TAN GEBRAUCHT 1\\r\\n"), "TAN GEBRAUCHT 1\r\n");
  // Key sequences starting with a backslash are kept, typed characters become "*": "12345\." turns
  // into "*****\.".
  EXPECT_EQ(maskedKeys("\\c\\*20000\\#"), "\\c\\*20000\\#");
  EXPECT_EQ(maskedKeys("12345\\."), "*****\\.");
}

// Two scripts in one run: sub.tmp sees SH047, sends 19 and sets RETVAL to 1, which main.tmp reads
// back as CALLVAL.
TEST(DecoderSimulatorTest, PlaysTheScreensAndWritesTheAnswerFiles) {
  MacroFolder folder;
  folder.script("ONLINE.tmp", "");
  folder.script(
      "main.tmp",
      "getstate S0\r\nsend \"\\*0\\#\"\r\ngetstate S1\r\ngetversion V\r\nwrite V to \"online.tmp\"\r\n"
      "send \"\\c\\*100\\#\"\r\nget start = \"1\",\"2\",\"5\",\"2\"\r\nget Z1 = \"1\",\"3\",\"39\",\"3\"\r\n"
      "delblanks Z1\r\nstrcat start, Z1\r\ncall \"sub.tmp\"\r\n"
      "send \"4711\"\r\nsend \"12345\"\r\ngetsh Code\r\nwhatdct D\r\ngetcurpos X, Y\r\n"
      "send \"01\"\r\nsend \"0123456789\"\r\nsend \"abc\"\r\nsend \"\\.\"\r\nsend \"19\"\r\n"
      "get E = \"1\",\"2\",\"40\",\"2\"\r\nappend E to \"ch1.tmp\"\r\nappend \"X\\r\\n\" to \"ch1.tmp\"\r\nend\r\n"
      "send \"nie\"\r\n");
  // RETVAL is set only on the SH047 branch; the jump to m skips it.
  folder.script("sub.tmp",
                "getsh C\r\nifnot C == \"SH047\" goto m\r\nsend \"19\"\r\nset RETVAL = \"1\"\r\nm:\r\nend\r\n");
  std::ostringstream log;
  DecoderSimulator sim(parseScreenModel(kSmallModel, "klein"), {folder.path()}, log);
  sim.run("main.tmp");

  EXPECT_EQ(sim.variable("S0"), "DISCONNECTED");
  EXPECT_EQ(sim.variable("S1"), "CONNECTED");
  // ONLINE.tmp exists before the run, and writing to "online.tmp" must land in that same file.
  EXPECT_EQ(folder.read("ONLINE.tmp"), "3.2\r\n") << "one file for both spellings";
  // Passes when only one of the names exists or both name the same file, as on a case-insensitive
  // file system.
  EXPECT_FALSE(fs::exists(folder.path() / "online.tmp") && fs::exists(folder.path() / "ONLINE.tmp") &&
               !fs::equivalent(folder.path() / "online.tmp", folder.path() / "ONLINE.tmp"));
  // Row 2 columns 1 to 5 give "DATEN"; row 3 "  a b  " loses its blanks to "ab" and is appended by
  // strcat.
  EXPECT_EQ(sim.variable("start"), "DATENab");
  EXPECT_EQ(sim.variable("CALLVAL"), "1");
  EXPECT_EQ(sim.variable("Code"), "SH304") << "two inputs on the PIN page lead on";
  EXPECT_EQ(sim.variable("D"), "1");
  // get reads columns 1 to 40, so "ENDOK 2 Zeilen" comes back padded with blanks to the full
  // width.
  EXPECT_EQ(folder.read("ch1.tmp"), "ENDOK 2 Zeilen                          \r\nX\r\n")
      << "a full-width line and one ended by \\. are two inputs; the key 19 is none";
  // "4711" has four characters, so it appears in the log as "****" and never in clear.
  EXPECT_NE(log.str().find("send \"****\""), std::string::npos) << "typed texts are masked in the log";
  EXPECT_EQ(log.str().find("4711"), std::string::npos);
  EXPECT_EQ(log.str().find("nie"), std::string::npos) << "nothing runs after end";
}

// Page 555 is not in the model; the simulator shows its system page, whose row 24 columns 1 to 21
// read exactly "Seite nicht vorhanden" (21 characters).
TEST(DecoderSimulatorTest, MissingPageShowsTheSystemPage) {
  MacroFolder folder;
  folder.script("m.tmp",
                "send \"\\*0\\#\"\r\nsend \"\\c\\*555\\#\"\r\nget seite = \"1\",\"24\",\"21\",\"24\"\r\nend\r\n");
  std::ostringstream log;
  DecoderSimulator sim(parseScreenModel(kSmallModel, "klein"), {folder.path()}, log);
  sim.run("m.tmp");
  EXPECT_EQ(sim.variable("seite"), "Seite nicht vorhanden");
}

TEST(DecoderSimulatorTest, FailedDialUpStaysDisconnected) {
  MacroFolder folder;
  folder.script("m.tmp", "send \"\\*0\\#\"\r\ngetstate Status\r\nend\r\n");
  std::string model = kSmallModel;
  // Inserting after the opening brace adds a top-level key to the model.
  model.insert(1, "\"dialUp\": \"fails\",");
  std::ostringstream log;
  DecoderSimulator sim(parseScreenModel(model, "klein"), {folder.path()}, log);
  sim.run("m.tmp");
  EXPECT_EQ(sim.variable("Status"), "DISCONNECTED");
}

// Each line runs in a fresh folder; a refused write must not leave x.tmp in the parent folder, and
// a backslash in a called name is refused as well.
TEST(DecoderSimulatorTest, RefusesFilesOutsideTheMacroFolder) {
  for (const char* line :
       {"append \"x\" to \"../x.tmp\"", "write \"x\" to \"/tmp/x.tmp\"", "call \"..\"", "call \"sub\\\\x.tmp\""}) {
    MacroFolder folder;
    folder.script("m.tmp", std::string(line) + "\r\nend\r\n");
    std::ostringstream log;
    DecoderSimulator sim(parseScreenModel(kSmallModel, "klein"), {folder.path()}, log);
    EXPECT_THROW(sim.run("m.tmp"), ScriptFileError) << line;
    EXPECT_FALSE(fs::exists(folder.path().parent_path() / "x.tmp"));
  }
  MacroFolder folder;
  // The link's name lies inside the folder but its target does not; the append must be refused and
  // the target must not come into being.
  fs::create_symlink("/tmp/fd-sim-outside.tmp", folder.path() / "link.tmp");
  folder.script("m.tmp", "append \"x\" to \"link.tmp\"\r\nend\r\n");
  std::ostringstream log;
  DecoderSimulator sim(parseScreenModel(kSmallModel, "klein"), {folder.path()}, log);
  EXPECT_THROW(sim.run("m.tmp"), ScriptFileError);
  EXPECT_FALSE(fs::exists("/tmp/fd-sim-outside.tmp"));
}

TEST(DecoderSimulatorTest, StopsALoopAtTheStepLimit) {
  MacroFolder folder;
  folder.script("m.tmp", "marke:\r\nwaitdct\r\ngoto marke\r\n");
  folder.script("r.tmp", "call \"r.tmp\"\r\n");
  std::ostringstream log;
  // The second option is the step limit: the endless goto loop stops after 1000 steps, and r.tmp
  // calling itself is refused by call depth before that.
  DecoderSimulator sim(parseScreenModel(kSmallModel, "klein"), {folder.path(), 1000}, log);
  EXPECT_THROW(sim.run("m.tmp"), StepLimitReached);
  DecoderSimulator recursive(parseScreenModel(kSmallModel, "klein"), {folder.path(), 1000}, log);
  EXPECT_THROW(recursive.run("r.tmp"), ScriptFileError) << "calls nest at most 16 deep";

  std::string slow = kSmallModel;
  slow.insert(1, "\"pageDelayMs\": 50,");
  // A step limit far out of reach and a one-second time limit; with 50 ms per page the time limit
  // ends the loop, still reported as StepLimitReached.
  SimulatorOptions briefly{folder.path(), 1000000, std::chrono::seconds(1)};
  DecoderSimulator waiting(parseScreenModel(slow, "langsam"), briefly, log);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_THROW(waiting.run("m.tmp"), StepLimitReached) << "slow pages end at the time limit";
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST(DecoderSimulatorTest, ShippedScreenModelsLoad) {
  for (const char* name :
       {"bank-nimmt-an.json", "abbruch-nach-daten.json", "seite-fehlt.json", "leitung-faellt-aus.json"}) {
    // FD_SCREENS_DIR comes from the build; each shipped model must load and carry a description.
    const ScreenModel model = loadScreenModel(fs::path(FD_SCREENS_DIR) / name);
    EXPECT_FALSE(model.description.empty()) << name;
  }
  // A key that leads to a page not in the model is refused at load time, as is text that is not
  // JSON.
  EXPECT_THROW(parseScreenModel(R"({"pages": {"0": {"keys": {"19": "nirgends"}}}})", "x"), ScreenModelError);
  EXPECT_THROW(parseScreenModel("{kein json", "x"), ScreenModelError);
}

TEST(DecoderSimulatorProgramTest, RefusesASyntaxErrorWithItsLineAndExitStatus) {
  MacroFolder folder;
  folder.script("ov7.tmp", "send \"\\*0\\#\"\r\nwaitdct\r\nsend 19\r\nend\r\n");
  const std::string command = "cd '" + folder.path().string() + "' && '" FD_DECODER_SIM "' -m ov7.tmp --screens '" +
                              FD_SCREENS_DIR "/bank-nimmt-an.json' 2>/dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  const std::string log = folder.read("decoder-sim.log");
  EXPECT_NE(log.find("ov7.tmp, Zeile 3"), std::string::npos) << log;
  // A log entry "ov7.tmp:1:" would mean the first line ran; the whole script must be refused
  // before any line runs.
  EXPECT_EQ(log.find("ov7.tmp:1:"), std::string::npos) << "nothing of a refused script runs";
}

}  // namespace
}  // namespace fd::decodersim
