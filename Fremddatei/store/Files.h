#pragma once
// Files the module reads from outside and writes into its folders, handled so that a
// hostile or unlucky folder cannot turn a write into damage:
//  - input must be a regular file (a FIFO would block the read for good, a folder or a
//    device is no file to import);
//  - nothing is ever written through a symbolic link standing where the module's file
//    should be, and the module's files are private (owner read/write only);
//  - a file replaced as a whole is written beside its target and renamed over it, so that
//    a kill or a full disk leaves either the old or the complete new content.
// Every error is a FileError whose message names the file and the cause in German.
#include <sys/types.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fd::store {

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The cause of a failed file operation (errno) in German, e.g. "der Datenträger ist voll".
std::string fileErrorCause(int error);

// Refuses (FileError) a path that is missing or is not a regular file, without opening
// it. A symbolic link to a regular file is a regular file here: the user chose it.
void requireRegularFile(const std::filesystem::path& file);

// A file opened for writing through its own name only (O_NOFOLLOW): a symbolic link in its
// place is refused, never followed. A file it creates is private (mode 0600).
class OutputFile {
 public:
  enum class Mode {
    Append,   // keep the content, write at the end (the day's error file)
    Replace,  // start empty (a job file written once)
  };
  OutputFile(const std::filesystem::path& file, Mode mode);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(std::string_view bytes);
  // Writes the data through to the disk and closes the file; errors are FileErrors.
  void close();

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

// The new content of a file, written to a private temporary file beside it and put in
// its place by commit(). Until then the target stays as it was; without commit() (an
// error, an exception) the temporary file is removed again. A symbolic link at the target
// is replaced by the file, never followed (and never read: with keepContent it is refused).
class ReplacementFile {
 public:
  // keepContent: the new content starts as a copy of the target's current content (for
  // files that are appended to as a whole, e.g. a DTAUS file of several logical files).
  explicit ReplacementFile(const std::filesystem::path& target, bool keepContent = false, mode_t mode = 0600);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  void write(std::string_view bytes);
  // Writes the content through to the disk and renames it over the target.
  void commit();

  const std::filesystem::path& target() const { return target_; }

 private:
  [[noreturn]] void fail(const std::string& what, int error);
  void copyContentOf(const std::filesystem::path& target);

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  mode_t mode_;
  int fd_ = -1;
};

// Writes bytes as the whole new content of target (a ReplacementFile committed at once).
void replaceFile(const std::filesystem::path& target, std::string_view bytes, mode_t mode = 0600);

}  // namespace fd::store
