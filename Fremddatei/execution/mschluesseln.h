#pragma once
// The reversible scrambling in which the host keeps PINs (Auftraggeber.PIN1, variant A) and
// TANs (table TANs, variant B). It hides a stored secret from a casual look at the
// database; it is no encryption. The key constant and the offset are installation
// settings (the host's profile file) so that an installation can choose its own.
//
// Characters are codes 0–255 counted from position 1. The scrambled codes are kept in the
// databases as the Latin-1 characters of those codes, so every code survives the UTF-8
// text columns.
#include <cstdint>
#include <string>
#include <string_view>

namespace fd::execution {

struct Scrambling {
  std::uint8_t key = 0xA7;  // XORed into every character
  std::uint8_t offset = 3;  // added on top of the position in variant B

  // The values of the profile file (section "orvantis professional", keys
  // "Verschluesselung Schluessel" and "Verschluesselung Versatz", numbers 0–255); a missing
  // or unreadable value keeps its default.
  static Scrambling fromProfile();
};

// Variant A: scramble XORs each code with the key, then adds the position; unscramble
// undoes both. The results are codes (bytes), not text.
std::string scrambleA(std::string_view plain, const Scrambling& s = {});
std::string unscrambleA(std::string_view scrambled, const Scrambling& s = {});
// Variant B: as variant A, with the offset added to the position.
std::string scrambleB(std::string_view plain, const Scrambling& s = {});
std::string unscrambleB(std::string_view scrambled, const Scrambling& s = {});

// Codes ↔ the text stored in a database column (each code as the Latin-1 character of that
// number, in UTF-8). fromStoredText gives 0x3F ("?") for characters above 255.
std::string storedText(std::string_view codes);
std::string fromStoredText(std::string_view text);

// What the TAN lists and the PIN column hold, from and to plain text.
inline std::string storedTan(std::string_view tan, const Scrambling& s = {}) { return storedText(scrambleB(tan, s)); }
inline std::string plainTan(std::string_view stored, const Scrambling& s = {}) {
  return unscrambleB(fromStoredText(stored), s);
}
inline std::string storedPin(std::string_view pin, const Scrambling& s = {}) { return storedText(scrambleA(pin, s)); }
inline std::string plainPin(std::string_view stored, const Scrambling& s = {}) {
  return unscrambleA(fromStoredText(stored), s);
}

}  // namespace fd::execution
