#pragma once
// The selection formulas that the print runs hand to a report, for example
//   {Zahlungen.Auf_Nr} = 3 and ({Zahlungen.Status} = 'ausgeführt' or {Zahlungen.Status} = 'ausfremd')
//   and {Zahlungen.AusDatum} = date(2026,12,13) and val({Zahlungen.Textschluessel}) > 50000
// The language: {Table.Field} references, numbers, texts in '…' or "…", date(y,m,d),
// val(…), the comparisons = <> < > <= >=, and/or/not (any case) and parentheses.
// A formula is parsed once and then evaluated per row; a row hands the values of the
// fields the formula names, by their position in fields().
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Fremddatei/store/Value.h"

namespace fd::results {

// A formula that cannot be parsed: the message names the column (1-based) of the fault.
class FormulaError : public std::runtime_error {
 public:
  FormulaError(const std::string& message, std::size_t column)
      : std::runtime_error(message + " (Zeichen " + std::to_string(column) + ")"), column_(column) {}
  std::size_t column() const { return column_; }

 private:
  std::size_t column_;
};

class Formula {
 public:
  // An empty text selects every row.
  static Formula parse(const std::string& text);

  // The field references in the order of their first appearance, as "Table.Field".
  const std::vector<std::string>& fields() const { return fields_; }

  // value(i) is the row's value of fields()[i]. A comparison with a Null value is false.
  bool matches(const std::function<const store::Value&(std::size_t)>& value) const;

  struct Node;

 private:
  std::shared_ptr<const Node> root_;  // null: no condition
  std::vector<std::string> fields_;
};

// The values the reports compare: ISO dates ("2026-12-13", also with a time after it) and
// German dates ("13.12.2026") as the day number since 1.1.1970; anything else gives false.
bool parseDay(const std::string& text, long& day);
long dayNumber(int year, int month, int day);

// val(): the number at the start of a text (blanks skipped, "." as decimal point), 0 when
// there is none.
double leadingNumber(const std::string& text);

}  // namespace fd::results
