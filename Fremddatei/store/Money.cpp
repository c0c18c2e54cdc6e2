/*
 * Holds amounts as integer cents tagged with a currency. It converts between DEM and EUR with
 * integer arithmetic at the fixed rate, moves amounts to and from the double columns, formats them
 * in German notation and adds amounts of one currency.
 */
#include "Fremddatei/store/Money.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace fd {

namespace {

// floor(numerator / denominator) for a positive denominator, also for negative numerators.
std::int64_t floorDiv(__int128 numerator, __int128 denominator) {
  // Division in C++ truncates toward zero. Stepping the quotient down for a negative numerator
  // with a remainder turns it into a floor, for example -7/2 becomes -4 instead of -3.
  __int128 q = numerator / denominator;
  if (numerator % denominator != 0 && numerator < 0) --q;
  return static_cast<std::int64_t>(q);
}

}  // namespace

std::string_view currencyCode(Currency currency) { return currency == Currency::DEM ? "DEM" : "EUR"; }

std::optional<Currency> currencyFromCode(std::string_view code) {
  if (code == "EUR" || code == "EURO") return Currency::EUR;
  if (code == "DEM" || code == "DM") return Currency::DEM;
  return std::nullopt;
}

Money convert(Money amount, Currency to) {
  if (amount.currency == to) return amount;
  const __int128 million = 1000000;
  // The numerator and denominator are doubled so that +0.5 stays an integer. For 10000 EUR cents:
  // (2·10000·1955830 + 1000000) / 2000000 = 19558.8, floored to 19558 DEM cents. __int128 keeps
  // the product from overflowing.
  if (to == Currency::DEM)  // Int(eur × 1.95583 × 100 + 0.5)
    return {floorDiv(2 * __int128(amount.cents) * kDemPerEurMillionths + million, 2 * million), to};
  // Int(dem / 1.95583 × 100 + 0.5)
  return {floorDiv(2 * __int128(amount.cents) * million + kDemPerEurMillionths, 2 * __int128(kDemPerEurMillionths)),
          to};
}

Money fromStored(double amount, Currency currency) {
  // std::round rounds halves away from zero. The 9.0e15 bound keeps the cast inside int64 and
  // within the range where doubles still hold whole cents exactly.
  double cents = std::round(amount * 100.0);
  if (!std::isfinite(cents) || std::fabs(cents) > 9.0e15)
    throw std::out_of_range("Betrag außerhalb des darstellbaren Bereichs");
  return {static_cast<std::int64_t>(cents), currency};
}

double toStored(Money amount) { return static_cast<double>(amount.cents) / 100.0; }

std::string formatGerman(Money amount, Grouping grouping) {
  // The magnitude is negated as unsigned, so even the most negative int64 gives its true
  // magnitude.
  std::uint64_t magnitude =
      amount.cents < 0 ? 0 - static_cast<std::uint64_t>(amount.cents) : static_cast<std::uint64_t>(amount.cents);
  std::string euros = std::to_string(magnitude / 100);
  std::string grouped;
  for (std::size_t i = 0; i < euros.size(); ++i) {
    // A dot goes before each digit that has a multiple of three digits after it. For 123456 cents,
    // "1234" becomes "1.234", and the result is "1.234,56".
    if (grouping == Grouping::Thousands && i > 0 && (euros.size() - i) % 3 == 0) grouped += '.';
    grouped += euros[i];
  }
  std::uint64_t rest = magnitude % 100;
  // The sign comes from cents, not from the euro part, so -5 cents prints as "-0,05".
  return (amount.cents < 0 ? "-" : "") + grouped + ',' + char('0' + rest / 10) + char('0' + rest % 10);
}

Money operator+(Money a, Money b) {
  if (a.currency != b.currency) throw std::invalid_argument("Beträge verschiedener Währungen addiert");
  return {a.cents + b.cents, a.currency};
}

Money& operator+=(Money& a, Money b) { return a = a + b; }

}  // namespace fd
