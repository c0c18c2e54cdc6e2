#pragma once
// The bank search of the window f_blz: the query by bank-code range or by city and
// institute group, the switchable sort order per column, the row styles and the
// directory's stand. The window shows rows() and forwards its fields' changes here.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Fremddatei/store/Database.h"

namespace fd::validation {

struct BankRow {
  std::int32_t BLZ = 0;
  std::string stadt;
  std::string Bank;
};

enum class RowStyle { Normal, Sparkasse, Geno, BW };

// The row style of a bank: by its institute group (the fourth digit of the code: 5
// Sparkassen, 6 and 9 cooperative banks) or, for the BW Bank, by its name.
RowStyle rowStyle(std::int32_t BLZ, std::string_view bank);

// The entries of the institute-group list, in their order, with the group each selects
// (-1: all).
struct InstituteGroupEntry {
  const char* text;
  short group;
};
inline constexpr std::array<InstituteGroupEntry, 10> kInstituteGroups{{
    {"alle", -1},
    {"Landeszentralbanken (IG 0)", 0},
    {"Post- und div. Geschäftsbanken (IG 1)", 1},
    {"Div. Privat- und Geschäftsbanken (IG 2)", 2},
    {"Div. Privat- und Geschäftsbanken (IG 3)", 3},
    {"Commerzbank (IG 4)", 4},
    {"Sparkassen und Landesbanken (IG 5)", 5},
    {"Genossenschaftsbanken (IG 6 + IG 9)", 6},  // lists group 6 only
    {"Deutsche Bank (IG 7)", 7},
    {"Dresdner Bank (IG 8)", 8},
}};

// The sortable columns in the grid's order.
enum SortColumn : int { kStadt = 0, kBank = 1, kBLZ = 2 };

class BankSearch {
 public:
  // Lists every place of "banken", in table order.
  explicit BankSearch(store::Database& blzPro);

  // The banks whose code begins with the typed digits (empty: all). Text that is not a
  // run of digits lists nothing.
  void byBankCode(std::string_view typed);
  // The banks from the lowest code beginning with `from` to the highest code beginning
  // with `to` (byBankCode(t) is byBankCodeRange(t, t)); for the command line.
  void byBankCodeRange(std::string_view from, std::string_view to);
  // The banks of an institute group (-1: all groups) whose city begins with city.
  void byCityAndGroup(std::string_view city, short group);
  // A click on a column header: that column's order switches between ascending and
  // descending and becomes the order in force.
  void sortBy(SortColumn column);

  const std::vector<BankRow>& rows() const { return rows_; }
  // The query as last run, with its order clause ("?" standing for the typed values).
  const std::string& recordSource() const { return recordSource_; }
  const std::string& sortExpression(SortColumn column) const { return sortExpressions_[column]; }
  SortColumn sortColumn() const { return sortColumn_; }

  // "Bankleitzahlen Stand: " and the directory's edition.
  std::string standLabel();

 private:
  void setQuery(std::string query, store::Params params);
  void run(const std::string& source);

  store::Database& db_;
  std::array<std::string, 3> sortExpressions_{"stadt ASC", "Bank ASC", "BLZ ASC"};
  SortColumn sortColumn_ = kStadt;
  std::string query_;  // without its order clause
  store::Params params_;
  std::string recordSource_;
  std::vector<BankRow> rows_;
};

}  // namespace fd::validation
