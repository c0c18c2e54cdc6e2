#pragma once
// Turns one data line into the values of the profile's column entries. A separated file
// splits at its separator, a fixed-width file cuts at character positions; the importer
// asks both the same way.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Fremddatei/freeimport/Profile.h"

namespace fd::freeimport {

// A data line that does not fit the profile. number follows the host's run-time error
// numbers that the error message shows: 5 for a line that cannot be split, 9 for an entry
// beyond what the record can hold, 13 for characters that do not convert.
class LineError : public std::runtime_error {
 public:
  LineError(int number, const std::string& description) : std::runtime_error(description), number(number) {}
  int number;
};

class LineTokenizer {
 public:
  virtual ~LineTokenizer() = default;
  // Takes the next line (UTF-8, without its line break). Throws LineError when it cannot
  // be split.
  virtual void setLine(std::string_view line) = 0;
  // The text of an entry's column in the current line, trimmed.
  virtual std::string value(const ColumnEntry& entry) const = 0;
};

// Splits at the separator into `columns` fields, reading qualified fields as spreadsheets
// write them (RFC 4180): a field that opens with the qualifier runs to the closing one; the
// separator inside belongs to the field, and a doubled qualifier inside stands for one
// ("Meier; Sohn" is one field). A record is one line: a qualifier that the line does not
// close is read the host's way, so that one stray qualifier cannot swallow later records. Any other field ends at the next separator,
// the last one runs to the end of the line; it is trimmed, then one qualifier is dropped
// from its start and one from its end (so is a malformed qualified field, one with text
// after its closing qualifier).
class SeparatedTokenizer : public LineTokenizer {
 public:
  SeparatedTokenizer(int columns, std::string separator, std::string qualifier);
  void setLine(std::string_view line) override;
  std::string value(const ColumnEntry& entry) const override;
  const std::vector<std::string>& fields() const { return fields_; }

  // The number of fields of a line, separators inside qualified fields not counted.
  std::size_t fieldCount(std::string_view line) const;

 private:
  struct Qualified {
    bool closed = false;  // and its closing qualifier was found
    bool atEnd = false;   // nothing but blanks after it
    std::size_t next = std::string_view::npos;  // where the next field begins (after the separator)
    std::string value;
  };
  Qualified readQualified(std::string_view rest) const;
  std::string plainField(std::string_view text) const;

  std::size_t columns_;
  std::string separator_, qualifier_;
  std::vector<std::string> fields_;
};

// Cuts `length` characters from the 1-based `start` of the line; a line that ends before
// the start gives an empty value, one that ends inside the entry gives what is there.
class FixedWidthTokenizer : public LineTokenizer {
 public:
  void setLine(std::string_view line) override { line_ = line; }
  std::string value(const ColumnEntry& entry) const override;

 private:
  std::string line_;
};

// The tokenizer for a profile's layout (the profile must have its mandatory entries).
std::unique_ptr<LineTokenizer> makeTokenizer(const Profile& profile);

}  // namespace fd::freeimport
