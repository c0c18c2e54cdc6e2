#pragma once
// Start and end of a run of the module: the user's rights, the settings record, the host's
// profile settings, and the clean-up of the module's payments in the payment store.
#include <filesystem>
#include <string>

#include "Fremddatei/session/RunState.h"
#include "Fremddatei/session/StartCommand.h"

namespace fd {

// The rights of the user's group from BenGruppe. An administrator, an empty group name or a
// group without a row has every right.
Rights readRights(const store::StoreConfig& config, const std::string& group, bool administrator);

// Deletes the module's pending payments ("fremd"): every import starts from an empty set.
void clearPendingPayments(const store::StoreConfig& config);
// Deletes the pending and the executed ("ausfremd") payments of this or an earlier run.
void clearModulePayments(const store::StoreConfig& config);

// The database password of the host installation (profile key "DatenbankPasswort" in the
// host's section, default "Tulip47").
std::string databasePassword();

// Fills the run state for a run in dataFolder started with command: rights, settings record
// from settingsFolder (recreated when damaged), the completed start options, the remembered
// import folders and the edition. Does not touch the payment store.
RunState startSession(const StartCommand& command, const std::filesystem::path& dataFolder,
                      const std::filesystem::path& settingsFolder);

// The settings record as it is written back at exit: the run's start options and channel
// preference put into the record read at start.
SettingsRecord settingsForExit(const RunState& state);

// The channel preference of the settings record in settingsFolder: T-Online or HBCI (also
// when the record names neither or there is none yet). A damaged record is recreated, as
// at start.
Channel storedChannelPreference(const std::filesystem::path& settingsFolder);
// Keeps the preference (HBCI or T-Online) in that settings record; its other values stay as
// they are.
void storeChannelPreference(const std::filesystem::path& settingsFolder, Channel preference);

// Exit clean-up: writes the settings record back and deletes the module's payments (also
// when the record cannot be written; that error is thrown afterwards).
void finishSession(const RunState& state);

}  // namespace fd
