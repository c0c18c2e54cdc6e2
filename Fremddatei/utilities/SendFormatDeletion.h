#pragma once
// Deleting a send format: an import profile file of the data folder.
#include <filesystem>
#include <stdexcept>
#include <string>

namespace fd::utilities {

class DeletionRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Deletes dataFolder/fileName, also when the file is read-only. fileName must be a bare
// profile file name ("*.@fr", no folder part) of a regular file in dataFolder; anything
// else is refused with DeletionRefused and nothing is touched. Other failures throw
// std::filesystem::filesystem_error.
void deleteSendFormat(const std::filesystem::path& dataFolder, const std::string& fileName);

}  // namespace fd::utilities
