#pragma once
// The checks of the PIN and TAN windows, apart from their widgets: which keys the PIN
// field takes, and what "Weiter >" refuses.
#include <optional>
#include <string_view>

#include "Fremddatei/execution/ExecutionChannel.h"

namespace fd::execution {

// Most banks refuse umlauts in a PIN, so the PIN field does not take them.
inline constexpr const char* kPinUmlautMessage =
    "Da die meisten Kreditinstitute Umlaute in der PIN nicht zulassen, sind diese in der PIN-Eingabe gesperrt!";

enum class PinKey {
  Accept,       // letters A–Z, a–z, digits, backspace
  NextField,    // Enter moves on
  RefuseUmlaut, // ä ö ü Ä Ö Ü ß: refused with kPinUmlautMessage (title "PIN")
  RefuseBeep,   // anything else: refused with a beep
};
PinKey pinKey(char32_t key);

// "Weiter >" of a PIN window (which: 1 or 2): the message that refuses the entry, or
// nullopt when the PIN is taken. Messages carry the title "PIN Eingabe...".
std::optional<Notice> checkPinEntry(std::string_view pin, std::string_view control, int which = 1);

// "Weiter >" of a TAN window: a TAN shorter than six characters is refused (title "TAN
// Eingabe...").
std::optional<Notice> checkTanEntry(std::string_view tan, int which = 1);

}  // namespace fd::execution
