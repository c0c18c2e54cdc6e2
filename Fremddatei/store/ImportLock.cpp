/*
 * Opens or creates Import.lock in the data folder and takes a non-blocking exclusive flock on it.
 * On success the constructor overwrites the file with the process id and the holder text, and the
 * destructor closes the descriptor. When another process holds the lock, the constructor reads
 * that holder's note and names it in ImportBusy. A moved-from lock keeps fd_ at -1, so only one
 * object closes the descriptor.
 */
#include "Fremddatei/store/ImportLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "Fremddatei/store/Files.h"

namespace fd::store {

namespace {

constexpr const char* kLockFile = "Import.lock";

// What the holder wrote into the lock file ("process 1234: fremddatei-cli import dta").
std::string holderOf(int fd) {
  // Reads at most 256 bytes from offset 0. A failed or empty read gives an empty text, and
  // trailing newlines and NULs are stripped, so an empty note falls back to "unbekannter Prozess".
  std::string text(256, '\0');
  const ssize_t n = ::pread(fd, text.data(), text.size(), 0);
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\0')) text.pop_back();
  return text.empty() ? "unbekannter Prozess" : text;
}

}  // namespace

ImportLock::ImportLock(const std::filesystem::path& dataFolder, std::string_view holder) {
  const std::filesystem::path file = dataFolder / kLockFile;
  // O_NOFOLLOW refuses a symbolic link named Import.lock. O_CLOEXEC keeps the descriptor, and with
  // it the lock, out of programs started through exec.
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd_ < 0)
    throw FileError("Im Datenordner \"" + dataFolder.string() + "\" kann nicht importiert werden: die Sperrdatei " +
                    kLockFile + " lässt sich nicht anlegen (" + fileErrorCause(errno) + ").");
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    // The note is read while the descriptor is still open, before it is closed.
    const std::string other = holderOf(fd_);
    ::close(fd_);
    fd_ = -1;
    throw ImportBusy("In den Datenordner \"" + dataFolder.string() + "\" importiert gerade ein anderer Vorgang (" +
                     other + "). Warten Sie, bis er beendet ist, und starten Sie den Import dann erneut.");
  }
  const std::string text = "Prozess " + std::to_string(::getpid()) + ": " + std::string(holder) + "\n";
  // Only a note for refused runs: the lock itself is the flock above.
  if (::ftruncate(fd_, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd_, text.data(), text.size(), 0);
  }
}

ImportLock::~ImportLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

ImportLock::ImportLock(ImportLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

}  // namespace fd::store
