#pragma once
// UTF-8 inside, single-byte Windows-1252 ("ANSI") in the host's files: recognising UTF-8
// and converting between the two without losing a byte.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace fd {

// One UTF-8 character at pos: its code point and length; nothing when the bytes there are
// not well-formed UTF-8 (overlong forms and surrogates included).
std::optional<std::pair<char32_t, std::size_t>> decodeUtf8(std::string_view text, std::size_t pos);

// True when the bytes are well-formed UTF-8 (ASCII included).
bool isValidUtf8(std::string_view bytes);
// Characters of a UTF-8 text: the bytes that do not continue a character.
std::size_t utf8Length(std::string_view utf8);
bool isAscii(std::string_view bytes);

// Windows-1252 bytes → UTF-8. The five bytes the code page leaves undefined become the
// control characters of the same number (U+0081 ...), as Windows reads them, so that no
// byte is lost: 0x81 is the "ü" of a DOS file.
std::string fromAnsi(std::string_view bytes);
// The inverse: UTF-8 → Windows-1252 bytes; characters the code page lacks (and malformed
// UTF-8) become "?".
std::string toAnsi(std::string_view utf8);

}  // namespace fd
