#pragma once
// Reads a free-format data file line by line, without holding it in memory. The encoding
// is decided once for the whole file (see TextDecoding.h); each line is returned both as
// read and decoded to UTF-8. CR LF, LF and a lone CR all end a line.
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "Fremddatei/freeimport/TextDecoding.h"

namespace fd::freeimport {

class DataFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The raw lines of a file, one after the other.
class LineReader {
 public:
  explicit LineReader(const std::filesystem::path& file);  // throws DataFileError
  // The next line without its line break; false at the end of the file.
  bool next(std::string& line);

 private:
  bool fill();
  std::ifstream in_;
  std::string buffer_;
  std::size_t pos_ = 0;
  bool pendingCr_ = false;  // the last chunk ended in CR: skip an LF at the next start
};

class DataFile {
 public:
  explicit DataFile(const std::filesystem::path& file);  // throws DataFileError
  TextEncoding encoding() const { return encoding_; }
  // raw: the bytes as read (for the error file); text: UTF-8. False at the end.
  bool next(std::string& raw, std::string& text);
  // Lines read so far.
  long lineNumber() const { return lineNumber_; }

 private:
  TextEncoding encoding_;
  LineReader reader_;
  long lineNumber_ = 0;
};

// Decides a file's encoding by reading it once.
TextEncoding detectFileEncoding(const std::filesystem::path& file);
// Number of lines of a file.
long countLines(const std::filesystem::path& file);

}  // namespace fd::freeimport
