#pragma once
// Check-digit test of a counter-party account number by the Bundesbank method of its bank
// (methods 00 to 98; the method code comes from the bank directory).
#include <string>
#include <string_view>

namespace fd::validation {

// Returns 0 when the account number is valid, when the method does not check this number or
// when the method code has no implementation. Any other value means "check digit wrong": as
// a rule the computed check digit minus the digit found at the check place, 1 where the
// method rejects the number outright.
// The account number is expected as decimal digits (leading zeros allowed, surrounding blanks
// ignored). Text that is no such number (empty, other characters, more than ten significant
// digits) yields 1 whatever the method: it is never "valid". blz (eight digits) is read by
// methods 52 and 53 only.
short PruefzifferPruefen(short methode, std::string_view konto, std::string_view blz);

// Verdict on an account number as a person typed it, for callers that take raw input.
struct KontoCheck {
  int result = 0;      // 0 = valid (or not checked by the method); otherwise invalid
  std::string reason;  // German text why the number was rejected; empty when result is 0
};

// Checks the input's form first (not empty, digits only, at most ten digits; surrounding
// blanks are ignored) and only then the check digit with PruefzifferPruefen.
KontoCheck checkKontoInput(std::string_view konto, short methode, std::string_view blz);

}  // namespace fd::validation
