/*
 * Converts between Windows-1252 bytes and UTF-8 through a 32-entry table for the bytes 0x80-0x9F,
 * while every other byte keeps its own number. decodeUtf8 checks one character at a time, and
 * validation and toAnsi walk text with it. Both conversions return pure ASCII unchanged.
 */
#include "Fremddatei/store/Encoding.h"

namespace fd {

namespace {

// Code points of the bytes 0x80-0x9F; the rest of the upper half is Latin-1. The five
// bytes Windows-1252 leaves undefined keep their own number.
constexpr char32_t kUpperControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// 0x80 becomes kUpperControls[0], while 0xE4 stays U+00E4.
char32_t codePointOfAnsi(unsigned char b) { return b >= 0x80 && b < 0xA0 ? kUpperControls[b - 0x80] : b; }

std::optional<unsigned char> ansiOfCodePoint(char32_t cp) {
  // Code points below 0x80 or in 0xA0-0xFF map to themselves; any other is found only by searching
  // the table.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
  for (unsigned char i = 0; i < 32; ++i)
    if (kUpperControls[i] == cp) return static_cast<unsigned char>(0x80 + i);
  return std::nullopt;
}

// Three bytes suffice, since every value codePointOfAnsi yields is below 0x10000.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

// Reads s[pos] unchecked, so pos must be below s.size(), as the loops here keep it.
std::optional<std::pair<char32_t, std::size_t>> decodeUtf8(std::string_view s, std::size_t pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b = byte(pos);
  if (b < 0x80) return std::pair{char32_t(b), std::size_t{1}};
  // Continuation bytes, 0xC0, 0xC1 and 0xF5-0xFF give length 0 and so nothing.
  std::size_t len = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xC2 && b <= 0xDF ? 2 : 0;
  if (len == 0 || pos + len > s.size()) return std::nullopt;
  // The lead byte keeps 5, 4 or 3 bits; for C3 A4, cp starts as 0x03, then (0x03 << 6) | 0x24 =
  // 0xE4.
  char32_t cp = b & (0x7F >> len);
  for (std::size_t i = 1; i < len; ++i) {
    unsigned char c = byte(pos + i);
    if ((c & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (c & 0x3F);
  }
  // Rejects overlong three- and four-byte forms, values above U+10FFFF and surrogates.
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return std::nullopt;
  return std::pair{cp, len};
}

bool isValidUtf8(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    auto ch = decodeUtf8(bytes, pos);
    if (!ch) return false;
    pos += ch->second;
  }
  return true;
}

bool isAscii(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

std::string fromAnsi(std::string_view bytes) {
  if (isAscii(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char c : bytes) appendUtf8(out, codePointOfAnsi(static_cast<unsigned char>(c)));
  return out;
}

std::string toAnsi(std::string_view utf8) {
  if (isAscii(utf8)) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    auto ch = decodeUtf8(utf8, pos);
    auto ansi = ch ? ansiOfCodePoint(ch->first) : std::nullopt;
    out += ansi ? static_cast<char>(*ansi) : '?';
    // A malformed byte is skipped alone, so a lone 0xE4 byte becomes one "?".
    pos += ch ? ch->second : 1;
  }
  return out;
}

std::size_t utf8Length(std::string_view utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace fd
