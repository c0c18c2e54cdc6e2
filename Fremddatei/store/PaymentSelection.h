#pragma once
// Which payments of Zahlungen an operation works on, as a value. The DTAUS writer, the
// execution driver and the T-Online job file are handed a selection, never SQL text: the
// store alone turns it into a statement, with every value bound as a parameter, so that no
// account number, text key or other value can change what the statement does.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Fremddatei/store/Database.h"
#include "Fremddatei/store/Money.h"
#include "Fremddatei/store/OrderKinds.h"

namespace fd::store {

// The payments for which every criterion given holds; a criterion left empty does not
// narrow the selection.
struct PaymentSelection {
  std::optional<long> aufNr;             // of this ordering account (Auf_Nr)
  std::optional<OrderClass> orderClass;  // credit transfers or direct debits (by AusfuehrungAls)
  std::optional<OrderForm> orderForm;    // single or collective orders (by AusfuehrungAls)
  std::optional<Currency> currency;      // Waehrung
  std::vector<std::string> orderKinds;   // of these text keys (Textschluessel)
  bool markedOnly = false;               // markiert = 1: chosen for the running execution
  bool pendingOnly = false;              // Status "fremd": neither sent nor kept as executed
};

// "select " + columns + " from Zahlungen where …" for the selection, the payments in the
// order they were stored (ZahlungNr). columns is the caller's own column list, never a value.
Statement selectPayments(const PaymentSelection& selection, std::string_view columns = "*");

// How many payments of BestandPro.mdb the selection picks.
long countPayments(Database& bestandPro, const PaymentSelection& selection);

}  // namespace fd::store
