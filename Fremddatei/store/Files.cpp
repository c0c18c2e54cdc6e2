/*
 * Guards file access: requireRegularFile checks input with stat, OutputFile writes through an
 * O_NOFOLLOW descriptor that fstat confirms is a regular file, and ReplacementFile fills a
 * mkostemp temporary beside its target. A ReplacementFile is used as constructor, writes, then
 * commit, which sets the mode, syncs, closes, renames over the target and syncs the folder. Its
 * destructor removes the temporary whenever commit did not finish the rename. Every failure
 * becomes a FileError built from fileErrorCause.
 */
#include "Fremddatei/store/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace fd::store {

namespace {

std::string quoted(const std::filesystem::path& file) { return "\"" + file.string() + "\""; }

// Writes all bytes, going on after a short write or an interrupted call.
bool writeAll(int fd, std::string_view bytes) {
  // write may take fewer bytes than offered; the rest is written in further rounds.
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A rename is only lasting once the folder that holds the name is on the disk as well.
void syncFolder(const std::filesystem::path& folder) {
  // An empty parent path, as for a bare file name, means the current folder; a folder that cannot
  // be opened is skipped.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string fileErrorCause(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT: return "der Datenträger ist voll";
    case EROFS: return "der Datenträger ist schreibgeschützt";
    case EACCES:
    case EPERM: return "keine Berechtigung (Ordner oder Datei schreibgeschützt)";
    case ELOOP: return "an ihrer Stelle steht eine symbolische Verknüpfung, die nicht verfolgt wird";
    case ENOENT: return "Datei oder Ordner nicht gefunden";
    case EISDIR: return "das ist ein Verzeichnis";
    default: return std::strerror(error);
  }
}

void requireRegularFile(const std::filesystem::path& file) {
  struct stat st{};
  if (::stat(file.c_str(), &st) != 0)
    throw FileError("Die Datei " + quoted(file) + " kann nicht gelesen werden: " + fileErrorCause(errno) + ".");
  if (S_ISREG(st.st_mode)) return;
  // Anything else that stat reports, such as a character or block device, is called a device file.
  const char* kind = S_ISDIR(st.st_mode)    ? "ein Verzeichnis"
                     : S_ISFIFO(st.st_mode) ? "eine benannte Pipe (FIFO)"
                     : S_ISSOCK(st.st_mode) ? "ein Socket"
                                            : "eine Gerätedatei";
  throw FileError("Die Datei " + quoted(file) + " ist keine gewöhnliche Datei, sondern " + kind +
                  "; sie wird nicht eingelesen.");
}

// ---------------------------------------------------------------------------------------
// OutputFile

OutputFile::OutputFile(const std::filesystem::path& file, Mode mode) : path_(file) {
  // Replace truncates an existing file; the mode 0600 applies only when the file is created.
  const int how = mode == Mode::Append ? O_APPEND : O_TRUNC;
  // O_NONBLOCK: a FIFO in the file's place must not block the open (it is refused below;
  // for a regular file the flag changes nothing).
  fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | how, 0600);
  if (fd_ < 0)
    throw FileError("Die Datei " + quoted(file) + " kann nicht geschrieben werden: " + fileErrorCause(errno) + ".");
  // O_NOFOLLOW guards the name only; a FIFO or device in its place is refused as well.
  struct stat st{};
  // fstat checks the object actually opened, so nothing can change between the check and the
  // writes.
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    throw FileError("Die Datei " + quoted(file) + " kann nicht geschrieben werden: sie ist keine gewöhnliche Datei.");
  }
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

void OutputFile::write(std::string_view bytes) {
  if (fd_ < 0 || !writeAll(fd_, bytes))
    throw FileError("Die Datei " + quoted(path_) + " kann nicht geschrieben werden: " + fileErrorCause(errno) + ".");
}

void OutputFile::close() {
  if (fd_ < 0) return;
  const bool synced = ::fsync(fd_) == 0;
  // errno is kept here because close may overwrite it; the reported cause is the fsync's when that
  // failed, else the close's.
  const int error = errno;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (!synced || !closed)
    throw FileError("Die Datei " + quoted(path_) + " kann nicht geschrieben werden: " +
                    fileErrorCause(synced ? errno : error) + ".");
}

// ---------------------------------------------------------------------------------------
// ReplacementFile

ReplacementFile::ReplacementFile(const std::filesystem::path& target, bool keepContent, mode_t mode)
    : target_(target), mode_(mode) {
  // The temporary lies in the target's own folder so that the rename in commit stays on one file
  // system; for /data/job.txt it is /data/.job.txt.XXXXXX, with mkostemp replacing the six X.
  std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  // mkostemp rewrites the template in place, so it needs a writable, NUL-terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);  // O_EXCL and mode 0600
  if (fd_ < 0)
    throw FileError("Die Datei " + quoted(target) + " kann nicht geschrieben werden: " + fileErrorCause(errno) + ".");
  // Set only after creation, so the destructor unlinks nothing it did not create.
  temporary_ = name.data();
  if (!keepContent) return;
  try {
    copyContentOf(target);
  } catch (...) {
    // the destructor does not run for an object whose constructor failed
    ::close(fd_);
    ::unlink(temporary_.c_str());
    throw;
  }
}

void ReplacementFile::copyContentOf(const std::filesystem::path& target) {
  // O_NONBLOCK: a FIFO in the target's place must not block the open; it is refused below.
  const int old = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  // A symbolic link at the target fails here with ELOOP and is reported, never read.
  if (old < 0) {
    if (errno == ENOENT) return;  // nothing to keep yet
    fail("kann nicht gelesen werden", errno);
  }
  struct stat st{};
  if (::fstat(old, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(old);
    throw FileError("Die Datei " + quoted(target) + " kann nicht ersetzt werden: sie ist keine gewöhnliche Datei.");
  }
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t n = ::read(old, buffer.data(), buffer.size());
    if (n == 0) break;
    // An interrupted read is retried; errno is saved before close can change it.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || !writeAll(fd_, std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
      const int error = errno;
      ::close(old);
      fail(n < 0 ? "kann nicht gelesen werden" : "kann nicht geschrieben werden", error);
    }
  }
  ::close(old);
}

ReplacementFile::~ReplacementFile() {
  if (fd_ >= 0) ::close(fd_);
  // A temporary name that is still set means commit never renamed it, so it is removed.
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void ReplacementFile::fail(const std::string& what, int error) {
  throw FileError("Die Datei " + quoted(target_) + " " + what + ": " + fileErrorCause(error) + ".");
}

void ReplacementFile::write(std::string_view bytes) {
  if (fd_ < 0) fail("kann nicht geschrieben werden", EBADF);
  if (!writeAll(fd_, bytes)) fail("kann nicht geschrieben werden", errno);
}

void ReplacementFile::commit() {
  if (fd_ < 0) fail("kann nicht geschrieben werden", EBADF);
  // The final mode is set only now, and the data reaches the disk before the rename makes it
  // visible under the target's name.
  if (::fchmod(fd_, mode_) != 0 || ::fsync(fd_) != 0) fail("kann nicht geschrieben werden", errno);
  const int fd = fd_;
  // Cleared before close so the destructor never closes the descriptor twice, even when close
  // fails.
  fd_ = -1;
  if (::close(fd) != 0) fail("kann nicht geschrieben werden", errno);
  // If the rename fails, temporary_ is still set and the destructor removes the temporary.
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail("kann nicht ersetzt werden", errno);
  // Cleared so the destructor does not unlink the name now held by the target.
  temporary_.clear();
  syncFolder(target_.parent_path());
}

void replaceFile(const std::filesystem::path& target, std::string_view bytes, mode_t mode) {
  ReplacementFile file(target, false, mode);
  file.write(bytes);
  file.commit();
}

}  // namespace fd::store
