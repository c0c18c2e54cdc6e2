#include "Fremddatei/freeimport/TextDecoding.h"

#include <algorithm>
#include <array>

#include "Fremddatei/app/Encoding.h"

namespace fd::freeimport {

namespace {

// Length of the UTF-8 sequence starting at pos, 0 when it is malformed.
std::size_t utf8SequenceLength(std::string_view s, std::size_t pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) return 1;
  std::size_t len = 0;
  unsigned char min2 = 0x80, max2 = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    if (lead == 0xE0) min2 = 0xA0;  // overlong
    if (lead == 0xED) max2 = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    if (lead == 0xF0) min2 = 0x90;
    if (lead == 0xF4) max2 = 0x8F;
  } else {
    return 0;
  }
  if (pos + len > s.size()) return 0;
  if (byte(pos + 1) < min2 || byte(pos + 1) > max2) return 0;
  for (std::size_t i = 2; i < len; ++i)
    if ((byte(pos + i) & 0xC0) != 0x80) return 0;
  return len;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t len = utf8SequenceLength(bytes, pos);
    if (len == 0) return false;
    pos += len;
  }
  return true;
}

bool isAscii(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

TextEncoding detectEncoding(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Bom)) return TextEncoding::Utf8WithBom;
  if (!isAscii(bytes) && isValidUtf8(bytes)) return TextEncoding::Utf8;
  return TextEncoding::Windows1252;
}

namespace {

// The UTF-8 text of each byte 0x80-0xFF.
const std::array<std::string, 128>& upperHalf() {
  static const std::array<std::string, 128> table = [] {
    std::array<std::string, 128> t;
    for (int b = 0x80; b <= 0xFF; ++b) {
      std::string utf8 = fromAnsi(std::string(1, static_cast<char>(b)));
      if (utf8 == "?") utf8 = {static_cast<char>(0xC2), static_cast<char>(b)};  // undefined: U+0080 + (b - 0x80)
      t[static_cast<std::size_t>(b - 0x80)] = std::move(utf8);
    }
    return t;
  }();
  return table;
}

}  // namespace

std::string windows1252ToUtf8(std::string_view bytes) {
  if (isAscii(bytes)) return std::string(bytes);
  const auto& table = upperHalf();
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80)
      out += c;
    else
      out += table[b - 0x80];
  }
  return out;
}

std::string utf8ToWindows1252(std::string_view utf8) {
  if (isAscii(utf8)) return std::string(utf8);
  const auto& table = upperHalf();
  std::string out;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::size_t len = std::max<std::size_t>(utf8SequenceLength(utf8, pos), 1);
    const std::string_view character = utf8.substr(pos, len);
    pos += len;
    if (len == 1 && static_cast<unsigned char>(character[0]) < 0x80) {
      out += character;
      continue;
    }
    const auto found = std::find(table.begin(), table.end(), character);
    out += found == table.end() ? '?' : static_cast<char>(0x80 + (found - table.begin()));
  }
  return out;
}

std::string toUtf8(std::string_view bytes, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8WithBom:
      return std::string(bytes.starts_with(kUtf8Bom) ? bytes.substr(kUtf8Bom.size()) : bytes);
    case TextEncoding::Utf8:
      return std::string(bytes);
    case TextEncoding::Windows1252:
      break;
  }
  return windows1252ToUtf8(bytes);
}

std::string_view characterRange(std::string_view utf8, std::size_t start, std::size_t length) {
  auto advance = [&](std::size_t pos, std::size_t characters) {
    while (characters > 0 && pos < utf8.size()) {
      ++pos;
      while (pos < utf8.size() && (static_cast<unsigned char>(utf8[pos]) & 0xC0) == 0x80) ++pos;
      --characters;
    }
    return pos;
  };
  if (start < 1) start = 1;
  const std::size_t from = advance(0, start - 1);
  const std::size_t to = advance(from, length);
  return utf8.substr(from, to - from);
}

}  // namespace fd::freeimport
