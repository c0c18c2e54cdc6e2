#pragma once
// One column value as the store hands it out: Null is a value of its own, distinct from
// 0 and from the empty text, as in the host's databases.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "Fremddatei/store/Money.h"

namespace fd::store {

struct Null {
  bool operator==(const Null&) const = default;
};

class Value {
 public:
  Value() = default;  // Null
  Value(Null) {}
  Value(int v) : v_(static_cast<std::int64_t>(v)) {}
  Value(long v) : v_(static_cast<std::int64_t>(v)) {}
  Value(long long v) : v_(static_cast<std::int64_t>(v)) {}
  Value(double v) : v_(v) {}
  // Booleans are stored as the host stores them: -1 for true, 0 for false.
  Value(bool v) : v_(static_cast<std::int64_t>(v ? -1 : 0)) {}
  Value(std::string v) : v_(std::move(v)) {}
  Value(std::string_view v) : v_(std::string(v)) {}
  Value(const char* v) : v_(std::string(v)) {}

  bool isNull() const { return std::holds_alternative<Null>(v_); }
  bool isText() const { return std::holds_alternative<std::string>(v_); }
  bool isInteger() const { return std::holds_alternative<std::int64_t>(v_); }
  bool isReal() const { return std::holds_alternative<double>(v_); }

  // Conversions follow the host's loose typing: Null reads as 0 / "" / false,
  // a text that holds a number reads as that number.
  std::string text() const;
  double number() const;
  std::int64_t integer() const;  // rounds a real half away from zero
  bool boolean() const;          // any non-zero number is true

  bool operator==(const Value& other) const = default;

  const std::variant<Null, std::int64_t, double, std::string>& raw() const { return v_; }

 private:
  std::variant<Null, std::int64_t, double, std::string> v_;
};

// The amount an amount column (Betrag, BetragEURO, ...) holds, to the cent; nothing for a
// Null or blank cell. This is where a stored double becomes money.
std::optional<Money> storedAmount(const Value& cell, Currency currency);

}  // namespace fd::store
