/*
 * Covers the settings record and the start and end of a session. encodeSettings lays a
 * SettingsRecord out as a fixed 1106-byte little-endian block with the same marker at both ends.
 * loadSettings replaces an empty, short, long or badly marked file with a default record.
 * startSession merges the parsed start command, the stored record, the profile and the data folder
 * into a RunState. finishSession writes the record back and deletes the module's payment rows,
 * even when the write throws.
 */
#include "Fremddatei/session/Session.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "Fremddatei/session/ProfileStrings.h"
#include "Fremddatei/session/RegKeys.h"
#include "Fremddatei/session/SettingsRecord.h"
#include "tests/support/TestSupport.h"

namespace fd {
namespace {

// Assembles four bytes, lowest first, into a signed 32-bit value: byte i is shifted by 8*i, so
// bytes 01 02 00 00 give 513. The cast through unsigned char keeps bytes above 0x7F from
// sign-extending before the shift.
std::int32_t int32At(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
  return static_cast<std::int32_t>(v);
}
// Two bytes, low first; the int16 cast makes FF FF read as -1, which the previewInitial check
// needs.
std::int16_t int16At(const std::string& b, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

TEST(SettingsRecordTest, EveryFieldSitsAtItsByteOffset) {
  SettingsRecord r;
  r.windowColour = 16775144;
  r.dtausFolder = "/home/u/DTAUS-Dateien";
  r.freeFormatFolder = "/home/u/Überweisungen";
  r.decoderProgram = "/opt/tol/decoder";
  r.decoderMacroFolder = "/opt/tol/makro/";
  for (int i = 0; i < 13; ++i) r.values[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(100 + i);
  r.printSign = '-';
  r.previewInitial = -1;
  r.extraDialogEnd = 15;
  r.channelPreference = 'T';
  r.colour10 = 1010;
  r.colour9 = -99;
  r.dialUpMode = 14;
  r.keepDialUpOpen = 13;
  r.suppressSecurityNotice = 16;
  r.pageCodeMode = 17;
  r.disconnectInScript = 18;
  r.umlautOption = 19;

  std::string b = encodeSettings(r);
  // Layout traced: a 13-byte marker, a 4-byte colour at 13, four space-padded 256-byte paths at
  // 17, 273, 529 and 785, and 13 int16 values at 1041. After them come printSign at 1067, two
  // int16 at 1068 and 1070, channelPreference at 1072, the second marker at 1073, colour10 at
  // 1086, colour9 at 1090 and six int16 at 1094 to 1105, ending at 1106.
  ASSERT_EQ(b.size(), 1106u);
  EXPECT_EQ(b.substr(0, 13), "orvantis prof");
  EXPECT_EQ(int32At(b, 13), 16775144);
  EXPECT_EQ(b.substr(17, 21), "/home/u/DTAUS-Dateien");
  // Short paths are padded with spaces, not zeros, up to the full 256 bytes.
  EXPECT_EQ(b.substr(17 + 21, 256 - 21), std::string(256 - 21, ' '));
  EXPECT_EQ(b.substr(273, 21), "/home/u/\xDC" "berweisungen");  // Windows-1252 Ü
  EXPECT_EQ(b.substr(529, 16), "/opt/tol/decoder");
  EXPECT_EQ(b.substr(785, 15), "/opt/tol/makro/");
  EXPECT_EQ(int16At(b, 1041), 100);
  // values[12] lies 12 × 2 = 24 bytes after values[0].
  EXPECT_EQ(int16At(b, 1041 + 24), 112);
  EXPECT_EQ(b[1067], '-');
  EXPECT_EQ(int16At(b, 1068), -1);
  EXPECT_EQ(int16At(b, 1070), 15);
  EXPECT_EQ(b[1072], 'T');
  EXPECT_EQ(b.substr(1073, 13), "orvantis prof");
  EXPECT_EQ(int32At(b, 1086), 1010);
  EXPECT_EQ(int32At(b, 1090), -99);
  EXPECT_EQ(int16At(b, 1094), 14);
  EXPECT_EQ(int16At(b, 1096), 13);
  EXPECT_EQ(int16At(b, 1098), 16);
  EXPECT_EQ(int16At(b, 1100), 17);
  EXPECT_EQ(int16At(b, 1102), 18);
  EXPECT_EQ(int16At(b, 1104), 19);

  SettingsRecord back = decodeSettings(b);
  // Decoding and re-encoding must reproduce every byte, and the Windows-1252 path comes back as
  // UTF-8.
  EXPECT_EQ(encodeSettings(back), b);
  EXPECT_EQ(back.freeFormatFolder, "/home/u/Überweisungen");
  // These accessors read values[0] and values[12], which were set to 100 and 112.
  EXPECT_EQ(back.printExecutedPayments(), 100);
  EXPECT_EQ(back.clerkNote(), 112);
}

TEST(SettingsRecordTest, DamagedFilesAreRecreatedWithBothMarkers) {
  test::TempDataFolder folder;
  const auto file = folder.path() / kSettingsFileName;
  SettingsRecord good;
  good.channelPreference = 'T';
  std::string bytes = encodeSettings(good);
  std::string wrongSecondMarker = bytes;
  // Byte 1080 lies inside the second marker, at 1073 to 1085, so only that check fails.
  wrongSecondMarker[1080] = 'X';

  // Covers an empty file, 1000 bytes, 1107 bytes and a bad second marker. Each must be replaced by
  // a full-size default record with both markers, and the missing 'T' shows the old content was
  // not kept.
  for (const std::string& content : {std::string(), bytes.substr(0, 1000), bytes + "x", wrongSecondMarker}) {
    test::writeFile(file, content);
    bool recreated = false;
    SettingsRecord r = loadSettings(file, &recreated);
    EXPECT_TRUE(recreated) << content.size();
    EXPECT_NE(r.channelPreference, 'T');
    std::string now = test::readFile(file);
    ASSERT_EQ(now.size(), 1106u);
    EXPECT_EQ(now.substr(0, 13), "orvantis prof");
    EXPECT_EQ(now.substr(1073, 13), "orvantis prof");
  }
  test::writeFile(file, bytes);
  // Starting at true checks that loadSettings clears the flag for an intact file and does not just
  // leave it alone.
  bool recreated = true;
  EXPECT_EQ(loadSettings(file, &recreated).channelPreference, 'T');
  EXPECT_FALSE(recreated);
}

// FREMDDATEI_CONFIG points at a second temp folder for the test's lifetime, so settings and
// profile strings stay apart from the data files.
class SessionTest : public ::testing::Test {
 protected:
  SessionTest() { setenv("FREMDDATEI_CONFIG", settings.path().c_str(), 1); }
  ~SessionTest() override { unsetenv("FREMDDATEI_CONFIG"); }

  // Inserts a BenGruppe row whose three flags are bound as parameters.
  void addGroup(const std::string& group, bool allg, bool ausFremd, bool profile) {
    auto db = data.open("StammPro.mdb");
    db->execute("insert into BenGruppe (Gruppe, AllgPrivateVerwalten, AusFremd, AusFremdProfileErstellen) values (?, ?, ?, ?)",
                {group, allg, ausFremd, profile});
  }
  int countPayments(const std::string& status) {
    auto db = data.open("BestandPro.mdb");
    return static_cast<int>(db->openRecordset("select * from Zahlungen where Status = ?", {status}).recordCount());
  }

  test::TempDataFolder data;
  test::TempDataFolder settings;
};

TEST_F(SessionTest, RightsComeFromTheGroupRowUnlessAdministratorOrUnknown) {
  addGroup("Kasse", true, true, false);
  // This stored group name looks like a quoted condition; it must be found only by an exact match.
  addGroup("x' or '1'='1", false, false, false);
  Rights kasse = readRights(data.config(), "Kasse", false);
  EXPECT_TRUE(kasse.AusFremd);
  EXPECT_FALSE(kasse.AusFremdProfileErstellen);
  // The administrator flag grants the profile right that the Kasse row denies.
  EXPECT_TRUE(readRights(data.config(), "Kasse", true).AusFremdProfileErstellen);
  EXPECT_TRUE(readRights(data.config(), "", false).AusFremdProfileErstellen);
  // A group without a row gets every right.
  Rights unknown = readRights(data.config(), "Lager", false);
  EXPECT_TRUE(unknown.AllgPrivateVerwalten && unknown.AusFremd && unknown.AusFremdProfileErstellen);
  // the group name is a value, never SQL
  EXPECT_TRUE(readRights(data.config(), "x' or 'a'='a", false).AusFremdProfileErstellen);
  // The row with this literal name exists and denies AusFremd. The false result shows the name was
  // matched as a value.
  EXPECT_FALSE(readRights(data.config(), "x' or '1'='1", false).AusFremd);
}

TEST_F(SessionTest, StartCommandWinsForTheFieldsItCarriesStoredValuesFillTheRest) {
  SettingsRecord stored;
  stored.colour9 = 111;
  stored.colour10 = 222;
  stored.dialUpMode = 2;
  stored.keepDialUpOpen = 1;
  stored.umlautOption = 1;
  stored.channelPreference = 'T';
  stored.printSign = '+';
  stored.values[4] = 77;  // a host value this module keeps as read
  saveSettings(settings.path() / kSettingsFileName, stored);
  writeProfileString(kProfileSection, kImportPfadDta, "/home/u/dta");

  // The fields are width, height, left, top, user, window colour 0, decoder, macro folder, colour9
  // 333, colour10 "x" (unreadable), administrator 0, and then empty group, keepDialUpOpen,
  // dialUpMode and extraDialogEnd. suppressSecurityNotice is 1. The umlaut option is absent, so
  // keepUmlauts comes from the stored 1 and the channel from the stored 'T'.
  auto cmd = parseStartCommand("/1+9000+6000+0+0+Anna+0+/opt/dec+/opt/mak/+333+x+0+++++1");
  RunState s = startSession(*cmd, data.path(), settings.path());
  EXPECT_EQ(s.user, "Anna");
  EXPECT_EQ(s.start.windowColour, 16775144);  // 0 → default
  EXPECT_EQ(s.start.colour9, 333);            // carried
  EXPECT_EQ(s.start.colour10, 222);           // not readable → stored
  EXPECT_EQ(s.start.keepDialUpOpen, 1);       // empty → stored
  EXPECT_EQ(s.start.dialUpMode, 2);
  EXPECT_EQ(s.start.suppressSecurityNotice, 1);
  EXPECT_TRUE(s.keepUmlauts);
  EXPECT_EQ(s.channelPreference, Channel::TOnline);
  // dtausFolder comes from the profile entry written above; freeFormatFolder has no entry and
  // falls back to the data folder.
  EXPECT_EQ(s.settings.dtausFolder, "/home/u/dta");
  EXPECT_EQ(s.settings.freeFormatFolder, data.path().string());
  EXPECT_EQ(s.store.password, "Tulip47");

  // The channel changed during the run must reach the written record as 'H'.
  s.channelPreference = Channel::HBCI;
  addGroup("fremd", true, true, true);
  {
    auto db = data.open("BestandPro.mdb");
    // Of four rows, only those with the module's statuses fremd and ausfremd must be gone after
    // finishSession.
    for (const char* status : {"fremd", "ausfremd", "ausgeführt", "offen"})
      db->execute("insert into Zahlungen (Status) values (?)", {status});
  }
  finishSession(s);
  SettingsRecord written = loadSettings(settings.path() / kSettingsFileName);
  EXPECT_EQ(written.channelPreference, 'H');
  EXPECT_EQ(written.colour9, 333);
  // The written colour is the effective default, not the 0 the command carried.
  EXPECT_EQ(written.windowColour, 16775144);
  EXPECT_EQ(written.decoderMacroFolder, "/opt/mak/");
  EXPECT_EQ(written.suppressSecurityNotice, 1);
  // Fields the session does not set, such as printSign and values[4], are written back as they
  // were read.
  EXPECT_EQ(written.printSign, '+');
  EXPECT_EQ(written.values[4], 77);
  EXPECT_EQ(countPayments("fremd"), 0);
  EXPECT_EQ(countPayments("ausfremd"), 0);
  EXPECT_EQ(countPayments("ausgeführt"), 1);
  EXPECT_EQ(countPayments("offen"), 1);
}

// Empty decoder and macro fields in the command leave the stored paths in force; filled ones
// replace them.
TEST_F(SessionTest, DecoderOfTheSettingsRecordServesAStartCommandWithoutOne) {
  SettingsRecord stored;
  stored.decoderProgram = "/opt/sim/decoder";
  stored.decoderMacroFolder = "/opt/sim/makros/";
  saveSettings(settings.path() / kSettingsFileName, stored);
  RunState without = startSession(*parseStartCommand("/1+9000+6000+0+0+Anna+0+++0+0"), data.path(), settings.path());
  EXPECT_EQ(without.start.decoderProgram, "/opt/sim/decoder");
  EXPECT_EQ(without.start.decoderMacroFolder, "/opt/sim/makros/");
  RunState with = startSession(*parseStartCommand("/1+9000+6000+0+0+Anna+0+/opt/dec+/opt/mak/"), data.path(),
                               settings.path());
  EXPECT_EQ(with.start.decoderProgram, "/opt/dec");
  EXPECT_EQ(with.start.decoderMacroFolder, "/opt/mak/");
}

TEST_F(SessionTest, PaymentsAreRemovedAtExitEvenWhenTheSettingsCannotBeWritten) {
  RunState s = startSession(*parseStartCommand("/1"), data.path(), settings.path());
  s.settingsFile = data.path() / "BestandPro.mdb" / kSettingsFileName;  // a file is no folder
  {
    auto db = data.open("BestandPro.mdb");
    db->execute("insert into Zahlungen (Status) values ('fremd')");
  }
  // Writing below a regular file throws, yet the fremd row must still be deleted.
  EXPECT_THROW(finishSession(s), std::exception);
  EXPECT_EQ(countPayments("fremd"), 0);
}

// Registry reads go to a profile section named by hive and key path joined with a backslash. An
// absent value reads as empty, and ChipCardClass2Selected turns true once the value is "1".
TEST_F(SessionTest, RegistryValuesAndPasswordComeFromTheProfileFile) {
  EXPECT_FALSE(ChipCardClass2Selected());
  EXPECT_EQ(GetRegValue("HKEY_LOCAL_MACHINE", "Software\\DataDesign\\DDBAC", "CardReaderClass2"), "");
  writeProfileString("HKEY_LOCAL_MACHINE\\Software\\DataDesign\\DDBAC", "CardReaderClass2", "1");
  EXPECT_TRUE(ChipCardClass2Selected());
  writeProfileString(kProfileSection, "DatenbankPasswort", "Geheim");
  EXPECT_EQ(databasePassword(), "Geheim");
}

}  // namespace
}  // namespace fd
