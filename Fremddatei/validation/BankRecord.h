#pragma once
// The current-bank record: the result of the last successful bank lookup.
#include <string>

namespace fd::validation {

struct BankRecord {
  std::string BankName;
  short pz = 0;  // check-digit method code
  std::string gruppe;
  std::string Sende_gateway;
  std::string MT940_gateway;
  std::string Screen_gateway;
};

}  // namespace fd::validation
