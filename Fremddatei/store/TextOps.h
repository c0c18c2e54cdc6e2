#pragma once
// Text operations for what goes to the bank: the bank character set with German letters
// folded (or kept), digits of account numbers, and the input filters of the editor fields.
//
// Texts reach CleanText from two sides: bytes as read from an import file (ANSI, DOS or
// the 7-bit German replacement set, one byte per character) and UTF-8 text typed into
// the module's own fields. Its result is always UTF-8.
#include <string>
#include <string_view>

namespace fd::store {

// How CleanText reads its input.
enum class TextBytes {
  // UTF-8 when the text is well-formed UTF-8 holding at least one multi-byte character
  // (a recipient corrected in the editor), otherwise one code-page byte per character
  // (a field as read from an import file). Umlauts of the code pages are never followed
  // by the continuation bytes UTF-8 needs, so real file texts are not misread.
  Auto,
  FileBytes,  // one byte per character: ANSI, DOS and 7-bit codes of the folding table
  Utf8,       // UTF-8 text; the 7-bit replacement codes still stand for Ä Ö Ü ß
};

// Keeps blank, "&", "%", "$", "+", ",", "-", ".", "/", digits and A-Z/a-z; writes the
// German letters out ("AE", "ss", ...) or keeps them (as UTF-8) when keepUmlauts is on;
// every other character becomes one blank. The result is cut to its first 27 characters
// (characters, not bytes), after folding.
std::string CleanText(std::string_view text, bool keepUmlauts, TextBytes how = TextBytes::Auto);

// The width of every name, place and purpose-line field.
inline constexpr std::size_t kTextWidth = 27;

// The decimal digits of a text, in order (empty when there are none). Account numbers and
// bank codes pass through unchanged when they hold nothing else.
std::string DigitsOnly(std::string_view value);

// Key-press filter of the editor's fields. A key is the Unicode code point of the typed
// character (8 for backspace); it is returned unchanged when the bank character set allows
// it, including ß ä ö ü Ä Ö Ü (223 228 246 252 196 214 220), otherwise 0: the key is
// swallowed and the caller beeps.
int FilterKey(int key);

// Typed umlauts written out at the caret, for the fields of a module running with the
// umlaut option off (the caller does not call it otherwise).
struct TypedText {
  std::string text;  // UTF-8
  int caret = 0;     // in characters
  int key = 0;       // the key to pass on; 0 when it was swallowed and folded into text
};
// Ä Ö Ü insert "AE" "OE" "UE" (capitals) or "Ae" "Oe" "Ue" (no capitals); ß ä ö ü insert
// "ss" "ae" "oe" "ue"; the caret moves 2 characters to the right. Other keys pass: text and
// caret are returned unchanged with the key.
TypedText FoldTypedUmlaut(std::string_view text, int caret, int key, bool capitals);

// Cuts UTF-8 text to its first n characters.
std::string FirstCharacters(std::string_view utf8, std::size_t n);

// Text without leading and trailing blanks (the fixed-width fields are blank-padded).
std::string Trimmed(std::string_view text);

// UTF-8 text with A-Z and Ä Ö Ü in lower case, every other byte as it is: the case folding
// of every comparison of names, codes and column names in this module.
std::string foldCase(std::string_view utf8);
bool sameIgnoringCase(std::string_view a, std::string_view b);
bool containsIgnoringCase(std::string_view text, std::string_view part);

}  // namespace fd::store
