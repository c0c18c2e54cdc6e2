/*
 * Sorts single keystrokes of the PIN field into accept, move on, refuse with the umlaut message,
 * or refuse with a beep. It also checks the PIN and TAN entries when "Weiter >" is pressed,
 * returning a Notice for the first rule broken and nothing when the entry is taken.
 */
#include "Fremddatei/execution/Legitimation.h"

#include <string>

#include "Fremddatei/store/Encoding.h"

namespace fd::execution {

namespace {

// Length in characters, not bytes: a PIN may have been typed with any keyboard.
std::size_t characters(std::string_view text) { return fd::utf8Length(text); }

}  // namespace

PinKey pinKey(char32_t key) {
  // Enter is tested before everything else, so it moves focus even though it is neither a letter
  // nor a digit.
  if (key == U'\r' || key == U'\n') return PinKey::NextField;
  switch (key) {
    case U'ä': case U'ö': case U'ü': case U'Ä': case U'Ö': case U'Ü': case U'ß':
      return PinKey::RefuseUmlaut;
    default:
      break;
  }
  // Only ASCII letters count; without the switch above, the umlauts would fall through to
  // RefuseBeep and the person would never see why.
  const bool letter = (key >= U'A' && key <= U'Z') || (key >= U'a' && key <= U'z');
  const bool digit = key >= U'0' && key <= U'9';
  return letter || digit || key == U'\b' ? PinKey::Accept : PinKey::RefuseBeep;
}

std::optional<Notice> checkPinEntry(std::string_view pin, std::string_view control, int which) {
  const std::string n = std::to_string(which);
  // The checks run in order: a PIN of four characters is reported as missing even when the control
  // entry is filled.
  if (characters(pin) < 5) return Notice{"PIN " + n + " ist ein Pflichtfeld!", "PIN Eingabe...", Severity::Exclamation};
  if (control.empty())
    return Notice{"Kontrolleingabe PIN " + n + " ist ein Pflichtfeld!", "PIN Eingabe...", Severity::Exclamation};
  // The two entries are compared byte for byte; a mismatch is Critical, while the two
  // missing-field cases are only Exclamation.
  if (pin != control)
    return Notice{"Kontrolleingabe der PIN " + n + " ist nicht mit der Ersteingabe identisch.Bitte nochmals eingeben!",
                  "PIN Eingabe...", Severity::Critical};
  return std::nullopt;
}

std::optional<Notice> checkTanEntry(std::string_view tan, int which) {
  if (characters(tan) < 6)
    return Notice{"TAN " + std::to_string(which) + " ist ein Pflichtfeld!", "TAN Eingabe...", Severity::Exclamation};
  return std::nullopt;
}

}  // namespace fd::execution
