// "fremddatei-cli profil loeschen" and "optionen": the deletion and the channel preference
// of the two utility windows, without them.
#include "Fremddatei/utilities/UtilitiesCli.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "Fremddatei/session/ProfileStrings.h"
#include "Fremddatei/session/SettingsRecord.h"
#include "tests/support/TestSupport.h"

namespace fd {
namespace {

namespace fs = std::filesystem;

// FREMDDATEI_CONFIG points at a second temporary folder so that the settings written by the
// commands land there. The destructor unsets it so later tests do not read it.
class UtilitiesCliTest : public ::testing::Test {
 protected:
  UtilitiesCliTest() { setenv("FREMDDATEI_CONFIG", settings.path().c_str(), 1); }
  ~UtilitiesCliTest() override { unsetenv("FREMDDATEI_CONFIG"); }

  // Each run clears both streams, so assertions see only this run's output. It appends "--data"
  // with the data folder to every command and gives an empty input stream.
  int run(std::vector<std::string> words) {
    out.str({});
    err.str({});
    words.insert(words.end(), {"--data", data.path().string()});
    std::istringstream in;
    return runCli(utilitiesCommands(), words, out, err, in);
  }

  test::TempDataFolder data, settings;
  std::ostringstream out, err;
};

TEST_F(UtilitiesCliTest, ProfilLoeschenDeletesAProfileOfTheDataFolderOnly) {
  test::writeFile(data.path() / "00000001.@fr", "Lohnliste\r\nZahlungsauftr\xE4ge;variabel;0\r\n");
  EXPECT_EQ(run({"profil", "loeschen", "00000001.@fr"}), 0) << err.str();
  // The message names the profile by the first line of the file.
  EXPECT_EQ(out.str(), "Sendeformat \"Lohnliste\" (00000001.@fr) gelöscht.\n");
  EXPECT_FALSE(fs::exists(data.path() / "00000001.@fr"));

  // the deletion's refusals reach the caller; nothing is touched
  for (const std::string name : {"00000001.@fr", "BestandPro.mdb", "../00000002.@fr"}) {
    EXPECT_EQ(run({"profil", "loeschen", name}), 1) << name;
    EXPECT_NE(err.str().find(name == "00000001.@fr" ? "gibt es nicht" : "ist keine Profildatei"), std::string::npos)
        << err.str();
  }
  EXPECT_TRUE(fs::exists(data.path() / "BestandPro.mdb"));
  EXPECT_EQ(run({"profil", "loeschen"}), 2);
}

TEST_F(UtilitiesCliTest, OptionenShowsAndKeepsTheChannelPreferenceInTheSettingsRecord) {
  const fs::path file = settings.path() / kSettingsFileName;
  EXPECT_EQ(run({"optionen"}), 0);
  EXPECT_EQ(out.str(),
            "Bevorzugtes Übertragungsverfahren: HBCI\nT-Online-Decoder: (nicht eingerichtet)\n"
            "Makro-Ordner des Decoders: (nicht eingerichtet)\nZeitlimit des Decoders: 300 Sekunden\n"
            "Prüfzifferregeln: Stand 2002\n");
  // Showing options before anything was saved prints the defaults.
  EXPECT_FALSE(fs::exists(file));  // asking creates no record

  SettingsRecord before;
  before.dtausFolder = "/daten/dta";
  // A record with another field already set shows that "--kanal" rewrites only the channel and
  // keeps the rest of the record.
  saveSettings(file, before);
  EXPECT_EQ(run({"optionen", "--kanal", "T"}), 0) << err.str();
  EXPECT_EQ(out.str(), "Bevorzugtes Übertragungsverfahren: T-Online (gespeichert).\n");
  const SettingsRecord after = loadSettings(file);
  EXPECT_EQ(after.channelPreference, 'T');
  EXPECT_EQ(after.dtausFolder, "/daten/dta");  // the record's other values stay

  EXPECT_EQ(run({"optionen"}), 0);
  EXPECT_EQ(out.str().rfind("Bevorzugtes Übertragungsverfahren: T-Online\n", 0), 0u);
  // The long lower-case word is accepted as well as the single letter, and it is stored as 'H'.
  EXPECT_EQ(run({"optionen", "--kanal", "hbci"}), 0);
  EXPECT_EQ(loadSettings(file).channelPreference, 'H');

  EXPECT_EQ(run({"optionen", "--kanal", "X"}), 2);
  EXPECT_NE(err.str().find("--kanal erwartet H (HBCI) oder T (T-Online)"), std::string::npos) << err.str();
  // The refused value leaves the stored 'H' unchanged.
  EXPECT_EQ(loadSettings(file).channelPreference, 'H');
}

TEST_F(UtilitiesCliTest, OptionenSetsTheCheckDigitRules) {
  EXPECT_EQ(run({"optionen", "--regeln", "aktuell"}), 0) << err.str();
  EXPECT_EQ(out.str(), "Prüfzifferregeln: aktuell (Bundesbank) (gespeichert).\n");
  // The rule choice is read back through getProfileString under kProfileSection. The refused
  // "2003" leaves "aktuell" in place.
  EXPECT_EQ(getProfileString(kProfileSection, "Pruefzifferregeln", ""), "aktuell");
  EXPECT_EQ(run({"optionen"}), 0);
  EXPECT_NE(out.str().find("Prüfzifferregeln: aktuell (Bundesbank)\n"), std::string::npos) << out.str();
  EXPECT_EQ(run({"optionen", "--regeln", "2003"}), 2);
  EXPECT_NE(err.str().find("--regeln erwartet 2002 oder aktuell"), std::string::npos) << err.str();
  EXPECT_EQ(getProfileString(kProfileSection, "Pruefzifferregeln", ""), "aktuell");
}

TEST_F(UtilitiesCliTest, OptionenSetsTheDecoderItsMacroFolderAndTheTimeLimit) {
  const fs::path file = settings.path() / kSettingsFileName;
  // The macro folder's trailing backslash is stored and printed unchanged.
  EXPECT_EQ(run({"optionen", "--decoder", "/opt/decoder/dec", "--makros", "/opt/decoder/makros\\",
                 "--decoder-zeitlimit", "90"}),
            0)
      << err.str();
  EXPECT_EQ(out.str(),
            "T-Online-Decoder: /opt/decoder/dec (gespeichert).\nMakro-Ordner des Decoders: /opt/decoder/makros\\ "
            "(gespeichert).\nZeitlimit des Decoders: 90 Sekunden (gespeichert).\n");
  const SettingsRecord record = loadSettings(file);
  EXPECT_EQ(record.decoderProgram, "/opt/decoder/dec");
  EXPECT_EQ(record.decoderMacroFolder, "/opt/decoder/makros\\");
  EXPECT_EQ(run({"optionen"}), 0);
  EXPECT_NE(out.str().find("Zeitlimit des Decoders: 90 Sekunden\n"), std::string::npos) << out.str();

  // Zero, words, a unit suffix and a value that is too large are each refused with exit code 2.
  for (const char* bad : {"0", "zehn", "90s", "100000"}) {
    EXPECT_EQ(run({"optionen", "--decoder-zeitlimit", bad}), 2) << bad;
    EXPECT_NE(err.str().find("--decoder-zeitlimit erwartet"), std::string::npos);
  }
  // An over-long macro folder is combined with a valid "--kanal". The whole command is refused, so
  // neither value is stored.
  EXPECT_EQ(run({"optionen", "--makros", std::string(300, 'x'), "--kanal", "T"}), 2);
  EXPECT_EQ(loadSettings(file).decoderMacroFolder, "/opt/decoder/makros\\") << "a refused option keeps nothing";
  EXPECT_NE(loadSettings(file).channelPreference, 'T');
}

}  // namespace
}  // namespace fd
