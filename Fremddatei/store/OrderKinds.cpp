/*
 * Reads the leading digits of the trimmed text key as a number and classes keys from 50000 upward
 * as transfers, all others as debits.
 */
#include "Fremddatei/store/OrderKinds.h"

#include "Fremddatei/store/TextOps.h"

namespace fd::store {

OrderClass orderClassOfKey(std::string_view textschluessel) {
  long leadingNumber = 0;
  for (char c : Trimmed(textschluessel)) {
    if (c < '0' || c > '9') break;
    if (leadingNumber < 1'000'000'000) leadingNumber = leadingNumber * 10 + (c - '0');
  }
  return leadingNumber >= 50000 ? OrderClass::Ueberweisung : OrderClass::Lastschrift;
}

}  // namespace fd::store
