#pragma once
// Conversion between the UTF-8 text used inside the module and the single-byte code pages
// of the host's files (Windows-1252 "ANSI", CP850 "DOS"). Characters a code page lacks
// become "?".
#include <string>

namespace fd {

std::string fromCodePage(const std::string& bytes, const char* codePage);
std::string toCodePage(const std::string& utf8, const char* codePage);

inline std::string fromAnsi(const std::string& bytes) { return fromCodePage(bytes, "WINDOWS-1252"); }
inline std::string toAnsi(const std::string& utf8) { return toCodePage(utf8, "WINDOWS-1252"); }

}  // namespace fd
