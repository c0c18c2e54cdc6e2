#pragma once
// Small file and printer utilities shared by several windows and operations.
#include <filesystem>
#include <string>

namespace fd {

// True when path names a directory; a trailing separator (the host writes folders with
// one) is ignored.
bool FolderExists(const std::string& path);
// True when the file can be opened for reading.
bool FileExists(const std::string& path);

struct DefaultPrinter {
  std::string name;      // the text before the first ","
  std::string location;  // the trimmed text after the second ","
};
// The default printer from key "device" of section "windows" of the host's profile file
// ("name,driver,port", at most 50 characters).
DefaultPrinter readDefaultPrinter();
DefaultPrinter parsePrinterDevice(std::string device);

}  // namespace fd
