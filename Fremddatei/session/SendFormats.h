#pragma once
// The send formats offered in the main window and the deletion window: the import profiles
// ("*.@fr") of the data folder, named by their first line.
#include <filesystem>
#include <string>
#include <vector>

namespace fd {

inline constexpr const char* kDtaFormatName = "Datenträgeraustausch (DTA)";
inline constexpr const char* kFreeFormatName = "Freies Format";

struct SendFormat {
  std::string name;      // trimmed first line of the profile
  std::string fileName;  // e.g. "00000003.@fr"
};

// True for a file name (no folder part) that ends in ".@fr", ignoring case.
bool isProfileFileName(const std::string& fileName);

// The profiles of folder, sorted by file name; empty (0-byte) files are left out.
std::vector<SendFormat> listSendFormats(const std::filesystem::path& folder);

}  // namespace fd
