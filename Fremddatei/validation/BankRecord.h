#pragma once
// The current-bank record: the result of the last successful bank lookup.
#include <string>

#include "Fremddatei/validation/MethodCode.h"

namespace fd::validation {

struct BankRecord {
  std::string BankName;
  MethodCode pz;  // check-digit method code
  std::string gruppe;
  std::string Sende_gateway;
  std::string MT940_gateway;
  std::string Screen_gateway;
  std::string ibanRegel = "000000";  // how the bank forms its IBANs; "000000" is the standard rule
};

}  // namespace fd::validation
