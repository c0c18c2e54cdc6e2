/*
 * Runs the bank-search queries on the "banken" table and keeps their rows for the window. Every
 * filter goes through setQuery, which stores the query without its order clause together with its
 * parameters and runs it in the order of the column in force. sortBy reruns that stored query with
 * the same parameters. run replaces rows_ and recordSource_ as a whole. rowStyle works alone on a
 * code and a name.
 */
#include "Fremddatei/validation/BankSearch.h"

#include <algorithm>
#include <cctype>

#include "Fremddatei/store/TextOps.h"
#include "Fremddatei/validation/BankDirectory.h"

namespace fd::validation {

namespace {

// The typed city as the start of a like pattern: its own %, _ and \ match literally.
std::string cityPattern(std::string_view city) {
  // "St_a" becomes "St\_a%", so the underscore matches only itself.
  std::string pattern;
  for (char c : city) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  return pattern + '%';
}

// The typed digits (trimmed) filled up to eight with `fill`: "1002" gives 10020000 or 10029999.
std::string paddedBankCode(std::string_view typed, char fill) {
  std::string t(typed);
  // An all-blank text becomes empty here; the empty text is then padded to 00000000 and 99999999,
  // which lists every code.
  t.erase(0, t.find_first_not_of(' '));
  t.erase(t.find_last_not_of(' ') + 1);
  if (t.size() < 8) t += std::string(8 - t.size(), fill);
  return t;
}

}  // namespace

RowStyle rowStyle(std::int32_t BLZ, std::string_view bank) {
  int instituteGroup = (BLZ / 10000) % 10;  // the fourth of the eight digits
  // Later tests override earlier ones: group 6 or 9 wins over a "BW BANK" name, and that name wins
  // over group 5.
  RowStyle style = RowStyle::Normal;
  if (instituteGroup == 5) style = RowStyle::Sparkasse;
  if (store::containsIgnoringCase(bank, "BW BANK")) style = RowStyle::BW;
  if (instituteGroup == 6 || instituteGroup == 9) style = RowStyle::Geno;
  return style;
}

BankSearch::BankSearch(store::Database& blzPro) : db_(blzPro) {
  query_ = "select * from banken";
  run(query_);
}

void BankSearch::byBankCode(std::string_view typed) { byBankCodeRange(typed, typed); }

void BankSearch::byBankCodeRange(std::string_view from, std::string_view to) {
  std::optional<std::int32_t> lower = bankCodeNumber(paddedBankCode(from, '0'));
  std::optional<std::int32_t> upper = bankCodeNumber(paddedBankCode(to, '9'));
  // A lower bound above the upper bound still runs the query but returns no row.
  if (!lower || !upper) {  // no bank code begins like that
    lower = 1;
    upper = 0;
  }
  setQuery("Select * from Banken Where BLZ >= ? and BLZ <= ?", {*lower, *upper});
}

void BankSearch::byCityAndGroup(std::string_view city, short group) {
  store::Params params;
  // "IG < 10" stands for all groups, so that both forms can take the same " and stadt like" tail.
  std::string query = "select * from banken where IG < 10";
  if (group >= 0) {
    query = "select * from banken where IG = ?";
    params.emplace_back(static_cast<int>(group));
  }
  params.emplace_back(cityPattern(city));
  setQuery(query + " and stadt like ? escape '\\'", std::move(params));
}

void BankSearch::sortBy(SortColumn column) {
  static constexpr const char* names[] = {"Stadt", "Bank", "BLZ"};
  std::string& expression = sortExpressions_[column];
  // A click toggles the stored order of that column even if another column was in force: "stadt
  // ASC" becomes "Stadt DESC", and a second click gives "Stadt ASC".
  bool ascending = expression.size() >= 3 && expression.compare(expression.size() - 3, 3, "ASC") == 0;
  expression = std::string(names[column]) + (ascending ? " DESC" : " ASC");
  sortColumn_ = column;
  run(query_ + " order by " + expression);
}

std::string BankSearch::standLabel() {
  store::Recordset erstellt = db_.openTable("Erstellt");
  // Only the first row of "Erstellt" is read; a missing or Null edition gives the fixed label
  // below.
  if (!erstellt.eof() && !erstellt["Erstellt"].isNull()) return "Bankleitzahlen Stand: " + erstellt["Erstellt"].text();
  return "Bankleitzahlen Stand: November 2000";
}

void BankSearch::setQuery(std::string query, store::Params params) {
  query_ = std::move(query);
  params_ = std::move(params);
  run(query_ + " order by " + sortExpressions_[sortColumn_]);
}

void BankSearch::run(const std::string& source) {
  recordSource_ = source;
  rows_.clear();
  // The constructor's run has empty params_, so its query must contain no "?".
  for (store::Recordset rs = db_.openRecordset(source, params_); !rs.eof(); rs.moveNext())
    rows_.push_back(BankRow{static_cast<std::int32_t>(rs["BLZ"].integer()), rs["stadt"].text(), rs["Bank"].text()});
}

}  // namespace fd::validation
