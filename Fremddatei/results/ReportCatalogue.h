#pragma once
// What a report may read: the tables of the payment store that the printed protocols and
// payment lists draw on, how they hang together, and how their values are written on
// paper. A report reads rows of one main table ("Zahlungen" or "Senden"); for each row the
// tables linked to it one-to-one (recipient, ordering account) and, for a send job, its
// message lists (Meldungen, HIKIM, TOL); the print table Za is read once per report.
#include <optional>
#include <string>
#include <vector>

#include "Fremddatei/store/Value.h"

namespace fd::results {

enum class Link {
  Main,     // the report's rows
  One,      // one row per main row: key column of the main row → key column here
  Many,     // a list per main row, by the same kind of key
  Global,   // one row for the whole report
};

struct CatalogueTable {
  std::string name;       // e.g. "EmpfZahlpfl"
  std::string file;       // e.g. "StammPro.mdb"
  Link link = Link::Main;
  std::string mainKey;    // One/Many: column of the main table
  std::string ownKey;     // One/Many: column of this table
  std::string orderBy;    // Main/Many: the order in which rows come (the order of entry)
};

// The tables a report with the given main table can read (the main table first); empty
// when the name is no main table.
std::vector<CatalogueTable> catalogueFor(const std::string& mainTable);

// The type of a column as the store defines it ("double", "date", "text", …); for the
// computed field Zahlungen.Zahlbetrag "money". Empty when the table has no such column.
std::string fieldType(const std::string& table, const std::string& column);

// The column names of the store as they are spelt there (the lookup ignores case).
std::optional<std::string> canonicalColumn(const std::string& table, const std::string& column);

// Fields computed from others, and the stored columns they are computed from.
struct ComputedField {
  std::string table, name;
  std::vector<std::string> sources;
};
const std::vector<ComputedField>& computedFields();
// value(i) holds the value of sources[i].
store::Value computeField(const ComputedField& field, const std::vector<store::Value>& sources);

// The text that stands on paper for a value of that type: amounts as "1.234,56", dates as
// "13.12.2026", Booleans as "Ja"/"Nein", Null as "".
std::string displayText(const store::Value& value, const std::string& type);

// Amounts are handled in whole cents: the stored double rounded half away from zero,
// written in German notation ("1.234,56") whatever the currency.
long long cents(const store::Value& value);
std::string formatCents(long long cents);

}  // namespace fd::results
