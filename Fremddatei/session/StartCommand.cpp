/*
 * Turns the host's start text into a StartCommand. Text that does not begin with "/1" is refused.
 * Otherwise the text after the first "+" is split into 19 fields, and each field is converted
 * according to the type of the member it fills. The carried flags record which fields were
 * readable.
 */
#include "Fremddatei/session/StartCommand.h"

#include <charconv>
#include <limits>
#include <vector>

namespace fd {

const char* const kStartRefusal =
    "Um das Fremddatei senden Modul von orvantis auszuführen gehen Sie wie folgt vor:\n\n"
    "Starten Sie orvantis (ausführbares Programm: orvantis pro.exe)\n"
    "Wählen Sie dort den Menüpunkt Extras/Fremddatei senden";

namespace {

// Only blanks and tabs are removed; a field made only of them becomes empty.
std::string trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Empty fields are kept in place: "a++b" gives "a", "", "b", and empty text gives a single empty
// field.
std::vector<std::string> splitFields(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    auto plus = text.find('+', start);
    fields.push_back(text.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
    if (plus == std::string::npos) break;
    start = plus + 1;
  }
  return fields;
}

template <typename T>
std::optional<T> number(const std::string& field) {
  std::string t = trim(field);
  // from_chars does not accept a leading '+', so one is removed first.
  if (!t.empty() && t.front() == '+') t.erase(0, 1);
  T value{};
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // The whole trimmed text must be a number: "12a" and values out of T's range both give nullopt.
  if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

// The host writes its Boolean as "True"/"False" or as a number (0 false, else true).
std::optional<bool> boolean(const std::string& field) {
  std::string t = trim(field);
  // ASCII-only lowering, so "TRUE" and "Wahr" match below.
  for (auto& c : t) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (t == "true" || t == "wahr") return true;
  if (t == "false" || t == "falsch") return false;
  // Any other number counts as true unless it is zero: "-1" gives true and "0" gives false.
  if (auto n = number<long>(t)) return *n != 0;
  return std::nullopt;
}

}  // namespace

std::optional<StartCommand> parseStartCommand(const std::string& text) {
  // rfind with start position 0 acts as a prefix test for "/1".
  if (text.rfind("/1", 0) != 0) return std::nullopt;
  StartCommand cmd;
  auto plus = text.find('+');
  // "/1" with no '+' gives all defaults and no field marked as carried.
  if (plus == std::string::npos) return cmd;

  std::vector<std::string> fields = splitFields(text.substr(plus + 1));
  // Missing trailing fields become empty, and fields beyond 19 are dropped.
  fields.resize(19);
  auto mark = [&](int field) { cmd.carried[static_cast<std::size_t>(field - 1)] = true; };
  auto take = [&](int field, auto& target) {
    using T = std::remove_reference_t<decltype(target)>;
    const std::string& f = fields[static_cast<std::size_t>(field - 1)];
    if constexpr (std::is_same_v<T, std::string>) {
      // An empty string field is still assigned but does not count as carried.
      if (!f.empty()) mark(field);
      target = f;
    } else if constexpr (std::is_same_v<T, bool>) {
      if (auto v = boolean(f)) target = *v, mark(field);
    } else if constexpr (std::is_same_v<T, int>) {
      // 16-bit fields in the settings record
      auto v = number<long>(f);
      // int members hold 16-bit record values, so "40000" is rejected, keeps 0 and counts as not
      // carried.
      if (v && *v >= std::numeric_limits<short>::min() && *v <= std::numeric_limits<short>::max())
        target = static_cast<int>(*v), mark(field);
    } else {
      // 32-bit fields
      auto v = number<long>(f);
      // long members hold 32-bit colours and geometry, so they are limited to the int range.
      if (v && *v >= std::numeric_limits<int>::min() && *v <= std::numeric_limits<int>::max())
        target = *v, mark(field);
    }
  };
  take(1, cmd.width);
  take(2, cmd.height);
  take(3, cmd.left);
  take(4, cmd.top);
  take(5, cmd.user);
  take(6, cmd.windowColour);
  take(7, cmd.decoderProgram);
  take(8, cmd.decoderMacroFolder);
  take(9, cmd.colour9);
  take(10, cmd.colour10);
  take(11, cmd.administrator);
  take(12, cmd.userGroup);
  take(13, cmd.keepDialUpOpen);
  take(14, cmd.dialUpMode);
  take(15, cmd.extraDialogEnd);
  take(16, cmd.suppressSecurityNotice);
  take(17, cmd.pageCodeMode);
  take(18, cmd.disconnectInScript);
  take(19, cmd.umlautOption);
  return cmd;
}

// Only 0 is replaced: effectiveColour(0, kDefaultColour9) gives kDefaultColour9, and any other
// value is returned unchanged.
long effectiveColour(long value, long defaultColour) { return value == 0 ? defaultColour : value; }

}  // namespace fd
