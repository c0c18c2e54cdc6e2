#pragma once
// Order totals and payment grids: the table Bestand rebuilt from the pending payments and
// the rows of the five order-kind grids of an import window.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Fremddatei/store/Channel.h"
#include "Fremddatei/store/Database.h"
#include "Fremddatei/store/Money.h"
#include "Fremddatei/store/OrderKinds.h"

namespace fd::store {

// The DEM and EUR totals of a group from the sums of its DEM amounts (Betrag) and its EUR
// amounts (BetragEURO): each sum counts in its own currency and, converted, in the other.
struct CurrencyTotals {
  Money dem = Money::dem(0);
  Money eur = Money::eur(0);
};
CurrencyTotals TotalsOf(Money demSum, Money eurSum);

// A date as a Jet literal "#m/d/yyyy#" (no leading zeros); the date is "yyyy-mm-dd".
std::string JetDateLiteral(std::string_view isoDate);

// How far a long store operation has come: step of steps.
using Progress = std::function<void(int step, int steps)>;

// Normalises the currencies of Zahlungen and rebuilds Bestand; progress runs 0..5 as the
// steps finish. `today` is "yyyy-mm-dd" (empty: today).
void RebuildTotals(const StoreConfig& config, const Progress& progress = {}, const std::string& today = {});

// The pending payments of one order kind as the grid query returns them.
struct PaymentGrid {
  std::string textschluessel;
  std::vector<std::string> columns;  // TerminVon, E_NameEins, ... AusfuehrungAls
  std::vector<std::vector<Value>> rows;

  // Index of a column by name (case-insensitive); throws StoreError for unknown names.
  std::size_t column(std::string_view name) const;
  const Value& cell(std::size_t row, std::string_view name) const { return rows.at(row).at(column(name)); }
};
using PaymentGrids = std::array<PaymentGrid, kOrderKinds.size()>;

// The grid query of one order kind for the channel (HBCI: only accounts with an HBCI
// contact, each payment once; T-Online: only accounts set up for T-Online), due today; the
// text key is bound. Throws StoreError for a key that is not one of the module's order kinds.
Statement PaymentGridQuery(Database& bestandPro, Channel channel, const std::string& textschluessel,
                           const std::string& today);

// Rebuilds the totals, then loads the five grids for the channel (HBCI or T-Online; any
// other channel leaves every grid empty).
PaymentGrids FillPaymentGrids(const StoreConfig& config, std::optional<Channel> channel, const Progress& progress = {},
                              const std::string& today = {});

}  // namespace fd::store
