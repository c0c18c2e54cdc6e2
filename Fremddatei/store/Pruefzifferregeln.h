#pragma once
// Which definitions of the check-digit methods the account check applies: those of about
// 2002 (the default, as the module always checked) or the Bundesbank's current ones, which
// changed several methods and added the lettered methods. The choice is the profile setting
// [orvantis professional] Pruefzifferregeln = 2002 | aktuell; the session keeps it, the
// options window and the command line change it, the account check takes it as a parameter.
#include <optional>
#include <string_view>

namespace fd {

enum class Pruefzifferregeln { Stand2002, Aktuell };

inline constexpr const char* kPruefzifferregelnKey = "Pruefzifferregeln";

// The setting's value: "2002" or "aktuell".
constexpr const char* settingText(Pruefzifferregeln regeln) {
  return regeln == Pruefzifferregeln::Aktuell ? "aktuell" : "2002";
}

// How summaries and windows name the rule set.
constexpr const char* displayName(Pruefzifferregeln regeln) {
  return regeln == Pruefzifferregeln::Aktuell ? "aktuell (Bundesbank)" : "Stand 2002";
}

// "2002" or "aktuell" (either case); nullopt for anything else.
inline std::optional<Pruefzifferregeln> parsePruefzifferregeln(std::string_view text) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (text == "2002") return Pruefzifferregeln::Stand2002;
  if (text.size() == 7) {
    bool aktuell = true;
    for (std::size_t i = 0; i < 7; ++i) aktuell = aktuell && lower(text[i]) == "aktuell"[i];
    if (aktuell) return Pruefzifferregeln::Aktuell;
  }
  return std::nullopt;
}

// A stored value that is neither keeps the module's long-standing rules.
inline Pruefzifferregeln pruefzifferregelnFromSetting(std::string_view stored) {
  return parsePruefzifferregeln(stored).value_or(Pruefzifferregeln::Stand2002);
}

}  // namespace fd
