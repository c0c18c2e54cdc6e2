/*
 * Checks folders and files on disk and splits the default-printer entry of the host's profile file
 * into a name and a location.
 */
#include "Fremddatei/session/FileUtilities.h"

#include <fstream>

#include "Fremddatei/session/ProfileStrings.h"

namespace fd {

bool FolderExists(const std::string& path) {
  std::string p = path;
  // Only one trailing separator is removed; "/" on its own becomes empty and gives false.
  if (!p.empty() && (p.back() == '/' || p.back() == '\\')) p.pop_back();
  if (p.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_directory(p, ec);
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  // Directories are rejected before the open, so only a non-directory that opens for reading
  // counts.
  if (path.empty() || std::filesystem::is_directory(path, ec)) return false;
  std::ifstream f(path, std::ios::binary);
  return f.is_open();
}

DefaultPrinter parsePrinterDevice(std::string device) {
  // Truncating comes first, so a comma beyond character 50 is ignored. For example,
  // "Laser,winspool,LPT1: " gives the name "Laser" and the location "LPT1:". Without a second
  // comma the location stays empty.
  if (device.size() > 50) device.resize(50);
  DefaultPrinter p;
  auto first = device.find(',');
  p.name = device.substr(0, first);
  if (first != std::string::npos) {
    auto second = device.find(',', first + 1);
    if (second != std::string::npos) {
      std::string rest = device.substr(second + 1);
      auto b = rest.find_first_not_of(' ');
      p.location = b == std::string::npos ? std::string() : rest.substr(b, rest.find_last_not_of(' ') - b + 1);
    }
  }
  return p;
}

DefaultPrinter readDefaultPrinter() { return parsePrinterDevice(getProfileString("windows", "device", "")); }

}  // namespace fd
