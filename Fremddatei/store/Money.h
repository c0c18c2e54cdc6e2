#pragma once
// Money as the module carries it from reader to writer: whole cents with their currency.
// Doubles appear only where the host's database columns hold them (fromStored/toStored,
// and cents() in SQL, see Database.h); the importers read their files straight into cents.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fd {

enum class Currency { EUR, DEM };

// "EUR" / "DEM", the texts of the Waehrung columns.
std::string_view currencyCode(Currency currency);
// The stored text of a currency; "DM" and "EURO" of older rows count too.
std::optional<Currency> currencyFromCode(std::string_view code);

struct Money {
  std::int64_t cents = 0;
  Currency currency = Currency::EUR;

  static Money eur(std::int64_t cents) { return {cents, Currency::EUR}; }
  static Money dem(std::int64_t cents) { return {cents, Currency::DEM}; }

  bool operator==(const Money&) const = default;
};

// DEM per EUR, fixed at the changeover.
inline constexpr std::int64_t kDemPerEurMillionths = 1955830;  // 1.95583

// The amount in the other (or the same) currency, rounded to whole cents as the host
// rounds: Int(x × factor × 100 + 0.5) / 100.
Money convert(Money amount, Currency to);

// A stored amount (a Betrag/BetragEURO column) in cents, rounded to the nearest cent.
// Throws std::out_of_range for amounts that are not finite or do not fit in cents.
Money fromStored(double amount, Currency currency);
// The value to store in a double column.
double toStored(Money amount);

// German notation with two decimals and thousands separators, "1.234,56", "-0,05"; without
// them ("1234,56") where the command line prints amounts for scripts to read.
enum class Grouping { Thousands, None };
std::string formatGerman(Money amount, Grouping grouping = Grouping::Thousands);

// Sum of two amounts of one currency; throws std::invalid_argument when they differ.
Money operator+(Money a, Money b);
Money& operator+=(Money& a, Money b);

}  // namespace fd
