#pragma once
// Where the module finds its data folder (the databases, profiles, temporary and error
// files) and its settings folder.
#include <filesystem>
#include <optional>

namespace fd {

// --data DIR when given, else $FREMDDATEI_DATA, else $XDG_DATA_HOME (or ~/.local/share)
// + "/orvantis pro/Fremddatei", always as an absolute path. "~" is $HOME or the account's
// home folder; without either, std::runtime_error asks for --data.
std::filesystem::path dataFolder(const std::optional<std::filesystem::path>& option = std::nullopt);

// $FREMDDATEI_CONFIG, else $XDG_CONFIG_HOME (or ~/.config) + "/orvantis pro", absolute.
std::filesystem::path settingsFolder();

}  // namespace fd
