#pragma once
// The host's profile settings (on Windows: win.ini and a few registry values), kept in a
// plain INI file "win.ini" in the settings folder. Sections and keys are matched without
// regard to case; values are UTF-8 text. Other sections and lines of the file are kept as
// they stand when a value is written.
#include <filesystem>
#include <string>

namespace fd {

// The host's section and the keys of the remembered import folders.
inline constexpr const char* kProfileSection = "orvantis professional";
inline constexpr const char* kImportPfadDta = "ImportPfad DTA";
inline constexpr const char* kImportPfadAsci = "ImportPfad ASCI";
// How long the T-Online channel waits for the decoder, in seconds, and the wait without
// that setting.
inline constexpr const char* kDecoderTimeLimitKey = "Decoder-Zeitlimit";
inline constexpr long kDefaultDecoderTimeLimitSeconds = 300;
// The default of the profile reader that means "nothing remembered".
inline constexpr const char* kNoProfileValue = "(kE)";

class ProfileFile {
 public:
  explicit ProfileFile(std::filesystem::path path) : path_(std::move(path)) {}

  // The trimmed value of key in section, or defaultValue when the file, the section or the
  // key is missing.
  std::string get(const std::string& section, const std::string& key, const std::string& defaultValue) const;
  // Sets key in section (both created when missing); the file is replaced as a whole so
  // that a crash never leaves half of it. Throws std::runtime_error naming the file.
  void write(const std::string& section, const std::string& key, const std::string& value) const;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// settingsFolder() / "win.ini".
std::filesystem::path profileFilePath();

// GetProfileString / WriteProfileString on the file above.
std::string getProfileString(const std::string& section, const std::string& key, const std::string& defaultValue);
void writeProfileString(const std::string& section, const std::string& key, const std::string& value);

// A remembered import folder ("ImportPfad DTA" or "ImportPfad ASCI"); the data folder when
// none is remembered.
std::filesystem::path rememberedImportFolder(const std::string& key, const std::filesystem::path& dataFolder);
void rememberImportFolder(const std::string& key, const std::filesystem::path& folder);

}  // namespace fd
