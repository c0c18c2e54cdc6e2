/*
 * CleanText first decides whether a text is UTF-8 or one code-page byte per character. It then
 * passes each character, together with its kGermanLetters entry, to CleanWriter, which folds or
 * keeps German letters, blanks everything outside the bank set and stops at kTextWidth characters.
 * FilterKey and FoldTypedUmlaut use the same table for typed keys. FirstCharacters and
 * FoldTypedUmlaut step through UTF-8 by lead byte. foldCase supplies the byte-length-preserving
 * case folding behind the comparisons.
 */
#include "Fremddatei/store/TextOps.h"

#include <array>
#include <optional>

#include "Fremddatei/store/Encoding.h"

namespace fd::store {

namespace {

struct GermanLetter {
  char32_t letter;
  // Zero slots are skipped when the byte table is built, so a letter with fewer codes simply pads
  // with 0.
  std::array<unsigned char, 4> fileCodes;  // ANSI, DOS, 7-bit; 0 = unused
  const char* folded;
  const char* kept;  // UTF-8
};

// The folding table: codes as they occur in import files and what they become.
constexpr std::array<GermanLetter, 7> kGermanLetters{{
    {U'Ä', {0xC4, 0x8E, 0x5B, 0}, "AE", "Ä"},
    {U'Ö', {0xD6, 0x99, 0x5C, 0}, "OE", "Ö"},
    {U'Ü', {0xDC, 0x9A, 0x5D, 0}, "UE", "Ü"},
    {U'ä', {0xE4, 0x84, 0, 0}, "ae", "ä"},
    {U'ö', {0xF6, 0x94, 0, 0}, "oe", "ö"},
    {U'ü', {0xFC, 0x81, 0, 0}, "ue", "ü"},
    {U'ß', {0xDF, 0xE1, 0xC1, 0x5E}, "ss", "ß"},
}};

bool isBankCharacter(char32_t c) {
  return c == ' ' || c == '&' || c == '%' || c == '$' || (c >= '+' && c <= '/') || (c >= '0' && c <= '9') ||
         (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

const GermanLetter* letterOfFileCode(unsigned char code) {
  // every character of every imported text passes here: one table look-up per byte
  static const std::array<const GermanLetter*, 256> byCode = [] {
    // Built once on first call; byte 0 is never entered, so it and every byte not listed map to
    // nullptr.
    std::array<const GermanLetter*, 256> table{};
    for (const auto& g : kGermanLetters)
      for (unsigned char c : g.fileCodes)
        if (c != 0) table[c] = &g;
    return table;
  }();
  return byCode[code];
}

const GermanLetter* letterOf(char32_t c) {
  for (const auto& g : kGermanLetters)
    if (g.letter == c) return &g;
  return nullptr;
}

// Only true when every sequence decodes and at least one spans several bytes, so empty or pure
// ASCII text counts as file bytes, which CleanText treats the same way below 0x80.
bool looksLikeUtf8Text(std::string_view s) {
  bool multiByte = false;
  for (std::size_t pos = 0; pos < s.size();) {
    auto ch = decodeUtf8(s, pos);
    if (!ch) return false;
    multiByte = multiByte || ch->second > 1;
    pos += ch->second;
  }
  return multiByte;
}

// Continuation and invalid lead bytes count as 1, so callers always advance; e.g. 0xC3 gives 2 and
// 0xE2 gives 3.
std::size_t utf8Length(unsigned char lead) {
  return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// Collects the cleaned characters and stops counting at the field width.
class CleanWriter {
 public:
  explicit CleanWriter(bool keepUmlauts) : keepUmlauts_(keepUmlauts) {}
  bool full() const { return count_ >= kTextWidth; }
  // A kept letter counts as one character but is two UTF-8 bytes. A folded letter makes two puts,
  // so at width 26 an Ä yields only "A", because the second put finds the writer full.
  void character(char32_t c, const GermanLetter* letter) {
    if (letter && keepUmlauts_) {
      put(letter->kept);
    } else if (letter) {
      put(letter->folded[0]);
      put(letter->folded[1]);
    } else {
      put(isBankCharacter(c) ? static_cast<char>(c) : ' ');
    }
  }
  std::string result() && { return std::move(out_); }

 private:
  void put(std::string_view utf8Character) {
    if (full()) return;
    out_ += utf8Character;
    ++count_;
  }
  void put(char ascii) {
    if (full()) return;
    out_ += ascii;
    ++count_;
  }
  bool keepUmlauts_;
  std::string out_;
  std::size_t count_ = 0;
};

}  // namespace

std::string CleanText(std::string_view text, bool keepUmlauts, TextBytes how) {
  // The reading is chosen once for the whole text, not per character.
  if (how == TextBytes::Auto) how = looksLikeUtf8Text(text) ? TextBytes::Utf8 : TextBytes::FileBytes;
  CleanWriter out(keepUmlauts);
  for (std::size_t pos = 0; pos < text.size() && !out.full();) {
    auto code = static_cast<unsigned char>(text[pos]);
    if (how == TextBytes::FileBytes || code < 0x80) {
      // The 7-bit replacement codes ("[" for Ä ...) stand for umlauts in either reading.
      out.character(code < 0x80 ? char32_t(code) : char32_t(0xFFFD), letterOfFileCode(code));
      ++pos;
      continue;
    }
    auto ch = decodeUtf8(text, pos);
    // A malformed sequence advances by one byte and becomes a blank, so the loop never stalls.
    char32_t cp = ch ? ch->first : char32_t(0xFFFD);
    out.character(cp, letterOf(cp));
    pos += ch ? ch->second : 1;
  }
  return std::move(out).result();
}

std::string DigitsOnly(std::string_view value) {
  std::string digits;
  for (char c : value)
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

int FilterKey(int key) {
  // Keys of 0x80 and above pass only when the folding table holds them as a code point; negative
  // keys find no letter and return 0.
  bool passes = key == 8 || (key >= 0 && key < 0x80 && isBankCharacter(static_cast<char32_t>(key))) ||
                letterOf(static_cast<char32_t>(key)) != nullptr;
  return passes ? key : 0;
}

TypedText FoldTypedUmlaut(std::string_view text, int caret, int key, bool capitals) {
  // Keys of 0 or below, and keys that are not German letters, return text, caret and key
  // unchanged.
  const GermanLetter* letter = key > 0 ? letterOf(static_cast<char32_t>(key)) : nullptr;
  if (!letter) return {std::string(text), caret, key};
  std::string insert = letter->folded;
  bool isCapital = letter->letter == U'Ä' || letter->letter == U'Ö' || letter->letter == U'Ü';
  // Turns the second letter lower case, e.g. "AE" becomes "Ae".
  if (isCapital && !capitals) insert[1] = static_cast<char>(insert[1] - 'A' + 'a');

  // the caret counts characters; find its byte offset
  std::size_t offset = 0;
  // A caret past the end stops at the text's end, so the insert is then appended.
  for (int i = 0; i < caret && offset < text.size(); ++i) offset += utf8Length(static_cast<unsigned char>(text[offset]));
  offset = std::min(offset, text.size());
  std::string result(text.substr(0, offset));
  result += insert;
  result += text.substr(offset);
  return {std::move(result), caret + 2, 0};
}

std::string FirstCharacters(std::string_view utf8, std::size_t n) {
  std::size_t offset = 0;
  for (std::size_t i = 0; i < n && offset < utf8.size(); ++i)
    offset += utf8Length(static_cast<unsigned char>(utf8[offset]));
  // The min guards a final lead byte that claims more bytes than remain.
  return std::string(utf8.substr(0, std::min(offset, utf8.size())));
}

// Only blanks are trimmed, not tabs; "  12 " gives "12" and all blanks give "".
std::string Trimmed(std::string_view text) {
  auto b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  auto e = text.find_last_not_of(' ');
  return std::string(text.substr(b, e - b + 1));
}

std::string foldCase(std::string_view utf8) {
  std::string out(utf8);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c - 'A' + 'a');
    } else if (c == 0xC3 && i + 1 < out.size()) {
      const auto n = static_cast<unsigned char>(out[i + 1]);
      if (n == 0x84 || n == 0x96 || n == 0x9C) out[i + 1] = static_cast<char>(n + 0x20);  // Ä Ö Ü
      ++i;
    }
  }
  return out;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  // The size test is exact because foldCase never changes byte length.
  return a.size() == b.size() && foldCase(a) == foldCase(b);
}

bool containsIgnoringCase(std::string_view text, std::string_view part) {
  return foldCase(text).find(foldCase(part)) != std::string::npos;
}

}  // namespace fd::store
