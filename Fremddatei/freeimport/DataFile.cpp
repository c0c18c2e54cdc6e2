#include "Fremddatei/freeimport/DataFile.h"

#include "Fremddatei/store/Files.h"

namespace fd::freeimport {

namespace {
constexpr std::size_t kChunk = 1 << 16;
}

LineReader::LineReader(const std::filesystem::path& file) {
  // checked before opening: a FIFO would block the open for good
  try {
    store::requireRegularFile(file);
  } catch (const store::FileError& e) {
    throw DataFileError(e.what());
  }
  in_.open(file, std::ios::binary);
  if (!in_) throw DataFileError("Die Datei " + file.string() + " kann nicht geöffnet werden.");
}

bool LineReader::fill() {
  buffer_.erase(0, pos_);
  pos_ = 0;
  const std::size_t old = buffer_.size();
  buffer_.resize(old + kChunk);
  in_.read(buffer_.data() + old, kChunk);
  buffer_.resize(old + static_cast<std::size_t>(in_.gcount()));
  return buffer_.size() > old;
}

bool LineReader::next(std::string& line) {
  if (pendingCr_) {
    // The line before ended in CR; an LF right after it belongs to the same line break.
    if (pos_ >= buffer_.size() && !fill()) return false;
    if (buffer_[pos_] == '\n') ++pos_;
    pendingCr_ = false;
  }
  std::size_t searchFrom = pos_;
  for (;;) {
    const auto end = buffer_.find_first_of("\r\n", searchFrom);
    if (end != std::string::npos) {
      line.assign(buffer_, pos_, end - pos_);
      pos_ = end + 1;
      if (buffer_[end] == '\r') {
        if (pos_ < buffer_.size()) {
          if (buffer_[pos_] == '\n') ++pos_;
        } else {
          pendingCr_ = true;
        }
      }
      return true;
    }
    const std::size_t unread = buffer_.size() - pos_;
    if (!fill()) {  // the last line has no line break
      if (unread == 0) return false;
      line.assign(buffer_, 0, unread);
      pos_ = buffer_.size();
      return true;
    }
    searchFrom = unread;  // fill() moved the unread bytes to the front
  }
}

TextEncoding detectFileEncoding(const std::filesystem::path& file) {
  LineReader reader(file);
  std::string line;
  bool first = true, nonAscii = false;
  while (reader.next(line)) {
    if (first && line.starts_with(kUtf8Bom)) return TextEncoding::Utf8WithBom;
    first = false;
    if (isAscii(line)) continue;
    // A line break cannot fall inside a UTF-8 sequence, so checking line by line is exact.
    if (!isValidUtf8(line)) return TextEncoding::Windows1252;
    nonAscii = true;
  }
  return nonAscii ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

long countLines(const std::filesystem::path& file) {
  LineReader reader(file);
  std::string line;
  long count = 0;
  while (reader.next(line)) ++count;
  return count;
}

DataFile::DataFile(const std::filesystem::path& file) : encoding_(detectFileEncoding(file)), reader_(file) {}

bool DataFile::next(std::string& raw, std::string& text) {
  if (!reader_.next(raw)) return false;
  ++lineNumber_;
  if (lineNumber_ == 1 && encoding_ == TextEncoding::Utf8WithBom)
    text = toUtf8(raw, encoding_);
  else
    text = encoding_ == TextEncoding::Windows1252 ? fromAnsi(raw) : raw;
  return true;
}

}  // namespace fd::freeimport
