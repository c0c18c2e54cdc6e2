#pragma once
// What the profile assistant asks when it writes a profile: the profile's name and, for a
// file without an amount column, the amount (and currency) every payment carries. The
// windows answer with f_Assi_Name and f_Assi_Betrag, the tests from a script.
#include <optional>
#include <string>

namespace fd::freeimport {

struct FixedAmount {
  std::string amount;    // German notation, as typed ("1.234,56")
  std::string currency;  // "EUR", ...; empty when it was not asked for
};

class ProfileAssistantPort {
 public:
  virtual ~ProfileAssistantPort() = default;

  // The name dialog, showing `typed` (what the person typed before a name was refused):
  // the name typed; nothing when the dialog was cancelled.
  virtual std::optional<std::string> askProfileName(const std::string& typed) = 0;
  // The fixed-amount dialog, with the currency choice when askCurrency: the amount and
  // currency; nothing when the dialog was cancelled.
  virtual std::optional<FixedAmount> askFixedAmount(bool askCurrency) = 0;
};

}  // namespace fd::freeimport
