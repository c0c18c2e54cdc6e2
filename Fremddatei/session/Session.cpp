/*
 * Builds the run state at start and finishes the run at exit. startSession fills RunState from the
 * start command, the profile file, the user group's rights and the settings record, and
 * completeFromRecord merges the stored settings into the command. settingsForExit reverses that
 * merge, and finishSession saves the result and removes the module's payments. The channel
 * preference can also be read or stored outside a run through the same settings file.
 */
#include "Fremddatei/session/Session.h"

#include <exception>

#include "Fremddatei/session/ProfileStrings.h"

namespace fd {

Rights readRights(const store::StoreConfig& config, const std::string& group, bool administrator) {
  Rights all;
  // Administrators and users without a group keep all three rights, and a group that is not found
  // in BenGruppe also gets all of them.
  if (administrator || group.empty()) return all;
  auto db = store::Database::open(config, "StammPro.mdb");
  auto rs = db->openRecordset("select * from BenGruppe where Gruppe = ?", {group});
  if (rs.eof()) return all;
  Rights r;
  r.AllgPrivateVerwalten = rs["AllgPrivateVerwalten"].boolean();
  r.AusFremd = rs["AusFremd"].boolean();
  r.AusFremdProfileErstellen = rs["AusFremdProfileErstellen"].boolean();
  return r;
}

void clearPendingPayments(const store::StoreConfig& config) {
  auto db = store::Database::open(config, "BestandPro.mdb");
  db->execute("delete from Zahlungen where status = 'fremd'");
}

// Pending imports carry the status fremd. This function also removes the payments marked ausfremd,
// and finishSession calls it at exit.
void clearModulePayments(const store::StoreConfig& config) {
  auto db = store::Database::open(config, "BestandPro.mdb");
  db->execute("delete from Zahlungen where status = 'fremd'");
  db->execute("delete from Zahlungen where status = 'ausfremd'");
}

namespace {

// The host's own default, for an installation whose profile names no password.
constexpr const char* kDefaultDatabasePassword = "Tulip47";

}  // namespace

std::string databasePassword() {
  // The DatenbankPasswort key of the host section wins; the built-in default applies only when the
  // key cannot be read.
  return getProfileString(kProfileSection, "DatenbankPasswort", kDefaultDatabasePassword);
}

namespace {

// Fields 7, 8, 9, 10 and 13–19 come from the start command when it carries them, else from
// the values stored at the previous exit (or set with "fremddatei-cli optionen").
void completeFromRecord(StartCommand& cmd, const SettingsRecord& r) {
  // fill copies the stored value only when the command did not carry that field. auto takes the
  // stored type, which is why the colours are widened to long before the call.
  auto fill = [&](int field, auto& target, auto stored) {
    if (!cmd.carries(field)) target = stored;
  };
  fill(7, cmd.decoderProgram, r.decoderProgram);
  fill(8, cmd.decoderMacroFolder, r.decoderMacroFolder);
  fill(9, cmd.colour9, static_cast<long>(r.colour9));
  fill(10, cmd.colour10, static_cast<long>(r.colour10));
  fill(13, cmd.keepDialUpOpen, r.keepDialUpOpen);
  fill(14, cmd.dialUpMode, r.dialUpMode);
  fill(15, cmd.extraDialogEnd, r.extraDialogEnd);
  fill(16, cmd.suppressSecurityNotice, r.suppressSecurityNotice);
  fill(17, cmd.pageCodeMode, r.pageCodeMode);
  fill(18, cmd.disconnectInScript, r.disconnectInScript);
  fill(19, cmd.umlautOption, r.umlautOption);
  // The colours, including the window colour that no field fills here, then pass through
  // effectiveColour with their defaults.
  cmd.windowColour = effectiveColour(cmd.windowColour, kDefaultWindowColour);
  cmd.colour9 = effectiveColour(cmd.colour9, kDefaultColour9);
  cmd.colour10 = effectiveColour(cmd.colour10, kDefaultColour10);
}

}  // namespace

RunState startSession(const StartCommand& command, const std::filesystem::path& dataFolder,
                      const std::filesystem::path& settingsFolder) {
  RunState state;
  state.store.folder = dataFolder;
  // The password must be set before readRights, which opens StammPro.mdb with this StoreConfig.
  state.store.password = databasePassword();

  state.user = command.user;
  state.userGroup = command.userGroup;
  state.administrator = command.administrator;
  state.rights = readRights(state.store, command.userGroup, command.administrator);

  state.settingsFile = settingsFolder / kSettingsFileName;
  state.settings = loadSettings(state.settingsFile);
  state.start = command;
  // Completion needs the settings that were just loaded. keepUmlauts is read only after it, so
  // field 19 may come from the record.
  completeFromRecord(state.start, state.settings);
  state.keepUmlauts = state.start.umlautOption != 0;
  state.channelPreference = preferenceFromByte(state.settings.channelPreference);
  state.pruefzifferregeln = pruefzifferregelnFromSetting(
      getProfileString(kProfileSection, kPruefzifferregelnKey, "2002"));

  // The import folders always come from the profile file and overwrite whatever the settings
  // record holds.
  state.settings.dtausFolder = rememberedImportFolder(kImportPfadDta, dataFolder).string();
  state.settings.freeFormatFolder = rememberedImportFolder(kImportPfadAsci, dataFolder).string();

  // The edition decides the program title in messages; without one the standard applies.
  state.edition = getProfileString(kProfileSection, "Edition", "ST");
  // Only the edition "BW" changes the title; every other value, including an unknown one, keeps
  // the standard title.
  state.programTitle = state.edition == "BW" ? "BW-Orvantis" : "orvantis";
  return state;
}

SettingsRecord settingsForExit(const RunState& state) {
  // Fields that the start command does not cover keep their loaded values; the rest are narrowed
  // to the record's 32-bit and 16-bit integers.
  SettingsRecord r = state.settings;
  const StartCommand& c = state.start;
  r.windowColour = static_cast<std::int32_t>(c.windowColour);
  r.decoderProgram = c.decoderProgram;
  r.decoderMacroFolder = c.decoderMacroFolder;
  r.colour9 = static_cast<std::int32_t>(c.colour9);
  r.colour10 = static_cast<std::int32_t>(c.colour10);
  r.keepDialUpOpen = static_cast<std::int16_t>(c.keepDialUpOpen);
  r.dialUpMode = static_cast<std::int16_t>(c.dialUpMode);
  r.extraDialogEnd = static_cast<std::int16_t>(c.extraDialogEnd);
  r.suppressSecurityNotice = static_cast<std::int16_t>(c.suppressSecurityNotice);
  r.pageCodeMode = static_cast<std::int16_t>(c.pageCodeMode);
  r.disconnectInScript = static_cast<std::int16_t>(c.disconnectInScript);
  r.umlautOption = static_cast<std::int16_t>(c.umlautOption);
  r.channelPreference = preferenceByte(state.channelPreference);
  return r;
}

Channel storedChannelPreference(const std::filesystem::path& settingsFolder) {
  const std::filesystem::path file = settingsFolder / kSettingsFileName;
  // Asking must not create the record; the first run of the module does that.
  if (!std::filesystem::exists(file)) return Channel::HBCI;
  return preferenceFromByte(loadSettings(file).channelPreference);
}

void storeChannelPreference(const std::filesystem::path& settingsFolder, Channel preference) {
  const std::filesystem::path file = settingsFolder / kSettingsFileName;
  // The record is loaded and saved as a whole, so only the preference byte changes.
  SettingsRecord record = loadSettings(file);
  record.channelPreference = preferenceByte(preference);
  saveSettings(file, record);
}

void finishSession(const RunState& state) {
  // The run's payments go even when the settings cannot be written; the error is reported
  // afterwards.
  std::exception_ptr settingsError;
  try {
    saveSettings(state.settingsFile, settingsForExit(state));
  } catch (const std::exception&) {
    settingsError = std::current_exception();
  }
  // Payments with the status fremd or ausfremd are removed whether or not saving the settings
  // succeeded.
  clearModulePayments(state.store);
  if (settingsError) std::rethrow_exception(settingsError);
}

}  // namespace fd
