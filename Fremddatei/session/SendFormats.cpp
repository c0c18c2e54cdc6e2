/*
 * Finds the import profiles in a folder by their file extension and pairs each one with a display
 * name taken from the file's first line.
 */
#include "Fremddatei/session/SendFormats.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "Fremddatei/store/Encoding.h"

namespace fd {

bool isProfileFileName(const std::string& fileName) {
  static const std::string ext = ".@fr";
  // The name must be longer than ".@fr" itself and must have no folder part. Each character of the
  // file name is lowered before the comparison, which leaves @ unchanged.
  if (fileName.size() <= ext.size() || fileName.find_first_of("/\\") != std::string::npos) return false;
  return std::equal(ext.begin(), ext.end(), fileName.end() - static_cast<std::ptrdiff_t>(ext.size()),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

namespace {

std::string firstLineOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  std::getline(in, line);
  auto b = line.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  line = line.substr(b, line.find_last_not_of(" \t\r") - b + 1);
  // Only the trimmed first line is converted from ANSI. An empty or blank first line gives an
  // empty name.
  return fromAnsi(line);
}

}  // namespace

std::vector<SendFormat> listSendFormats(const std::filesystem::path& folder) {
  std::vector<SendFormat> formats;
  std::error_code ec;
  // With the error_code overload, a folder that is missing or cannot be read gives an empty list
  // rather than an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    if (!isProfileFileName(name) || !entry.is_regular_file(ec)) continue;
    if (entry.file_size(ec) == 0 || ec) continue;
    formats.push_back({firstLineOf(entry.path()), name});
  }
  // The sort uses the byte order of the file names, so "00000001.@fr" comes before "00000003.@fr".
  std::sort(formats.begin(), formats.end(), [](const auto& a, const auto& b) { return a.fileName < b.fileName; });
  return formats;
}

}  // namespace fd
