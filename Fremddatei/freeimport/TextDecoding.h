#pragma once
// Profiles and free-format data files are ANSI (Windows-1252) text; newer producers write
// UTF-8 instead, with or without a byte order mark. Both must import alike, and an ANSI
// file must never be taken for UTF-8. The rule, applied to a whole file:
//   a UTF-8 byte order mark               → UTF-8 (the mark is dropped)
//   else valid UTF-8 with non-ASCII bytes → UTF-8
//   else                                  → Windows-1252
// A German ANSI text is practically never valid UTF-8: an umlaut byte (0xC4, 0xE4, 0xFC ...)
// would have to be followed by a continuation byte (0x80-0xBF), i.e. by a symbol such as
// "€" or "„", which names and purpose lines do not contain in that place.
#include <string>
#include <string_view>

#include "Fremddatei/store/Encoding.h"  // isValidUtf8, fromAnsi, toAnsi

namespace fd::freeimport {

enum class TextEncoding { Utf8WithBom, Utf8, Windows1252 };

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Decides a whole text's encoding by the rule above.
TextEncoding detectEncoding(std::string_view bytes);

// Text of the given encoding → UTF-8 (a leading byte order mark is dropped; Windows-1252
// through fromAnsi, which keeps every byte).
std::string toUtf8(std::string_view bytes, TextEncoding encoding);

// The characters (code points) of UTF-8 text, from the 1-based position `start`, at most
// `length` of them; empty when the text is shorter than start.
std::string_view characterRange(std::string_view utf8, std::size_t start, std::size_t length);

}  // namespace fd::freeimport
