#pragma once
// Check-digit test of a counter-party account number by the Bundesbank method of its bank
// (the method code comes from the bank directory), under one of two rule sets: the method
// definitions of 2002 (the default) or the Bundesbank's current ones.
#include <string>
#include <string_view>

#include "Fremddatei/validation/MethodCode.h"
#include "Fremddatei/store/Pruefzifferregeln.h"

namespace fd::validation {

// Returns 0 when the account number is valid, when the method does not check this number or
// when the method code has no implementation in the rule set. Any other value means "check
// digit wrong": as a rule the computed check digit minus the digit found at the check place,
// 1 where the method rejects the number outright.
// The account number is expected as decimal digits (leading zeros allowed, surrounding blanks
// ignored). Text that is no such number (empty, other characters, more than ten significant
// digits) yields 1 whatever the method: it is never "valid". blz (eight digits) is read by
// the methods that build on the bank code (52, 53 and those borrowing them).
short PruefzifferPruefen(MethodCode methode, std::string_view konto, std::string_view blz,
                         Pruefzifferregeln regeln = Pruefzifferregeln::Stand2002);

// Whether the rule set has the method: when it has not, PruefzifferPruefen's 0 means "not
// checked", not "valid". Method 09 counts as implemented: its definition is "no check digit".
bool istUmgesetzt(MethodCode methode, Pruefzifferregeln regeln);

// Verdict on an account number as a person typed it, for callers that take raw input.
struct KontoCheck {
  int result = 0;        // 0 = valid (or not checked); otherwise invalid
  bool geprueft = true;  // false: the method is not implemented, result 0 says nothing
  std::string reason;    // German text why the number was rejected or not checked
};

// Checks the input's form first (not empty, digits only, at most ten digits; surrounding
// blanks are ignored) and only then the check digit with PruefzifferPruefen.
KontoCheck checkKontoInput(std::string_view konto, MethodCode methode, std::string_view blz,
                           Pruefzifferregeln regeln = Pruefzifferregeln::Stand2002);

}  // namespace fd::validation
