#pragma once
// One import at a time per data folder. An import replaces the pending payments of the
// folder; two at once would each clear and fill the same set. The lock is an advisory lock
// on "Import.lock" in the data folder, held by the process for the whole run and released
// by the system when the process ends, however it ends (a kill included). The file names
// the process that holds it, so that a refused run can say who is importing.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fd::store {

// Another process imports into the folder; what() says which one.
class ImportBusy : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ImportLock {
 public:
  // Takes the folder's lock at once, or throws ImportBusy (held elsewhere) or FileError (the
  // folder cannot take the lock file, e.g. it is read-only). holder says what runs, e.g.
  // "fremddatei-cli import dta", and is shown to a run that is refused.
  ImportLock(const std::filesystem::path& dataFolder, std::string_view holder);
  ~ImportLock();
  ImportLock(ImportLock&& other) noexcept;
  ImportLock& operator=(ImportLock&&) = delete;
  ImportLock(const ImportLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace fd::store
