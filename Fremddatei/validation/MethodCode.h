#pragma once
// The Bundesbank's check-digit method code of a bank: two characters, "00" to "99" or a
// letter and a digit ("A0" to "E4" today). The host's directory stores decimal codes as
// numbers, so a code is also built from a number; numbers outside 0 to 99 stay as they are
// (they name no method and are shown as stored).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fd::validation {

class MethodCode {
 public:
  // Slots of a method table indexed by tableIndex(): 00-99, then A0-F9.
  static constexpr int kTableSize = 160;

  constexpr MethodCode() = default;
  // A decimal code as the directory and the engine's callers hold it (9 is method 09).
  constexpr MethodCode(int number) : number_(number) {}  // NOLINT: the directory's number is a code

  // "06", "6", "a2", "A2", and for codes the engine has no method for any other whole
  // number ("100", "-1"). nullopt for anything else.
  static std::optional<MethodCode> parse(std::string_view text) {
    if (text.size() == 2 && text[0] >= 'A' && text[0] <= 'F' && isDigit(text[1]))
      return lettered(text[0], text[1]);
    if (text.size() == 2 && text[0] >= 'a' && text[0] <= 'f' && isDigit(text[1]))
      return lettered(static_cast<char>(text[0] - 'a' + 'A'), text[1]);
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 4) return std::nullopt;
    int number = 0;
    for (char c : digits) {
      if (!isDigit(c)) return std::nullopt;
      number = number * 10 + (c - '0');
    }
    return MethodCode(negative ? -number : number);
  }

  // 0-99 for the decimal methods, 100-159 for A0-F9; -1 for a number that names no method.
  constexpr int tableIndex() const {
    if (letter_ != 0) return 100 + (letter_ - 'A') * 10 + number_;
    return number_ >= 0 && number_ <= 99 ? number_ : -1;
  }

  // "09", "A2"; a number outside 0-99 as it stands.
  std::string text() const {
    if (letter_ != 0) return {letter_, static_cast<char>('0' + number_)};
    if (number_ >= 0 && number_ <= 9) return "0" + std::to_string(number_);
    return std::to_string(number_);
  }

  friend constexpr bool operator==(MethodCode, MethodCode) = default;

 private:
  static constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
  static MethodCode lettered(char letter, char digit) {
    MethodCode code(digit - '0');
    code.letter_ = letter;
    return code;
  }

  int number_ = 0;  // the decimal code, or the digit of a lettered one
  char letter_ = 0;
};

}  // namespace fd::validation
