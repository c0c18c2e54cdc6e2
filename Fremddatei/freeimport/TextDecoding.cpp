/*
 * Turns a data file's raw bytes into UTF-8 and cuts fields out of it. detectEncoding decides once
 * for the whole text, toUtf8 converts by that decision, and characterRange counts positions in
 * code points rather than bytes, so "Ä" (two bytes in UTF-8) takes one position.
 */
#include "Fremddatei/freeimport/TextDecoding.h"

namespace fd::freeimport {

TextEncoding detectEncoding(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Bom)) return TextEncoding::Utf8WithBom;
  if (!isAscii(bytes) && isValidUtf8(bytes)) return TextEncoding::Utf8;
  return TextEncoding::Windows1252;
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
  return fromAnsi(bytes);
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
  // A start of 0 counts as 1, so start - 1 cannot wrap below zero.
  if (start < 1) start = 1;
  const std::size_t from = advance(0, start - 1);
  const std::size_t to = advance(from, length);
  return utf8.substr(from, to - from);
}

}  // namespace fd::freeimport
