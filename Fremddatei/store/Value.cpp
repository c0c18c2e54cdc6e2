/*
 * Converts a Value's variant into text, number, integer or boolean the loose way the host's
 * databases are read, and turns an amount cell into money.
 */
#include "Fremddatei/store/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace fd::store {

namespace {
// Leading spaces are skipped and commas become dots, so " 12,50" reads 12.5. from_chars stops at
// the first unreadable character, and a blank or unreadable text gives 0.
double parseNumber(const std::string& s) {
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return 0.0;
  std::string t = s.substr(b);
  for (char& c : t)
    if (c == ',') c = '.';
  double d = 0.0;
  std::from_chars(t.data(), t.data() + t.size(), d);
  return d;
}
}  // namespace

std::string Value::text() const {
  struct Visitor {
    std::string operator()(Null) const { return {}; }
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const {
      // Whole reals below 1e15 print without decimals (3.0 gives "3"); other reals use 15
      // significant digits.
      if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return std::to_string(static_cast<long long>(d));
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.15g", d);
      return buf;
    }
    std::string operator()(const std::string& s) const { return s; }
  };
  return std::visit(Visitor{}, v_);
}

double Value::number() const {
  struct Visitor {
    double operator()(Null) const { return 0.0; }
    double operator()(std::int64_t i) const { return static_cast<double>(i); }
    double operator()(double d) const { return d; }
    double operator()(const std::string& s) const { return parseNumber(s); }
  };
  return std::visit(Visitor{}, v_);
}

std::int64_t Value::integer() const {
  if (isInteger()) return std::get<std::int64_t>(v_);
  // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
  return static_cast<std::int64_t>(std::llround(number()));
}

bool Value::boolean() const { return number() != 0.0; }

std::optional<Money> storedAmount(const Value& cell, Currency currency) {
  if (cell.isNull() || (cell.isText() && cell.text().empty())) return std::nullopt;
  return fromStored(cell.number(), currency);
}

}  // namespace fd::store
