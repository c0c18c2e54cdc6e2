/*
 * Turns PINs and TANs into their stored form and back. scrambleA/B first XOR each byte with the
 * key and then add a position shift; unscrambleA/B subtract the shift first and XOR afterwards, so
 * the two steps are undone in reverse order. Variant B adds the offset to the position. storedText
 * and fromStoredText then map each byte to the UTF-8 form of the code point with that number and
 * back. Scrambling::fromProfile reads the key and offset, and a value it cannot read keeps the
 * member's default.
 */
#include "Fremddatei/execution/mschluesseln.h"

#include <charconv>

#include "Fremddatei/session/ProfileStrings.h"
#include "Fremddatei/store/Encoding.h"

namespace fd::execution {

namespace {

// Position-dependent shift of character i (from 1), modulo 256 like the host's byte codes.
std::string shifted(std::string_view codes, int extra, int direction) {
  std::string out(codes);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // The shift for index i is (i + 1 + extra) mod 256. For example, in variant B with offset 3
    // the third character (i = 2) moves by 6.
    const int shift = static_cast<int>((i + 1 + static_cast<std::size_t>(extra)) % 256);
    const int code = static_cast<unsigned char>(out[i]);
    // Adding 512 keeps the sum non-negative before the modulo. For example, code 0 unscrambled
    // with shift 255 gives (0 - 255 + 512) % 256 = 1, which is the same as -255 mod 256.
    out[i] = static_cast<char>(static_cast<unsigned char>((code + direction * shift + 512) % 256));
  }
  return out;
}

std::string xored(std::string_view codes, std::uint8_t key) {
  std::string out(codes);
  for (char& c : out) c = static_cast<char>(static_cast<unsigned char>(c) ^ key);
  return out;
}

std::uint8_t profileByte(const std::string& key, std::uint8_t fallback) {
  const std::string text = getProfileString(kProfileSection, key, "");
  unsigned value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The default stays for empty text, a leading blank or sign, trailing characters ("3x") or
  // values above 255 ("300").
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > 255) return fallback;
  return static_cast<std::uint8_t>(value);
}

}  // namespace

Scrambling Scrambling::fromProfile() {
  Scrambling s;
  s.key = profileByte("Verschluesselung Schluessel", s.key);
  s.offset = profileByte("Verschluesselung Versatz", s.offset);
  return s;
}

std::string scrambleA(std::string_view plain, const Scrambling& s) { return shifted(xored(plain, s.key), 0, +1); }
std::string unscrambleA(std::string_view scrambled, const Scrambling& s) {
  return xored(shifted(scrambled, 0, -1), s.key);
}
std::string scrambleB(std::string_view plain, const Scrambling& s) {
  return shifted(xored(plain, s.key), s.offset, +1);
}
std::string unscrambleB(std::string_view scrambled, const Scrambling& s) {
  return xored(shifted(scrambled, s.offset, -1), s.key);
}

std::string storedText(std::string_view codes) {
  std::string text;
  for (unsigned char c : codes) {
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else {
      // Each code from 0x80 up becomes two bytes. For example, 0xE9 gives 0xC0|3 = 0xC3 and
      // 0x80|0x29 = 0xA9.
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

std::string fromStoredText(std::string_view text) {
  std::string codes;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto ch = decodeUtf8(text, pos);
    // When decodeUtf8 gives nothing, one byte is skipped and replaced by '?', so a bad sequence
    // never stops the loop.
    if (!ch) {
      codes += '?';
      ++pos;
      continue;
    }
    // Code points above 0xFF have no single code and become '?'.
    codes += ch->first <= 0xFF ? static_cast<char>(ch->first) : '?';
    pos += ch->second;
  }
  return codes;
}

}  // namespace fd::execution
