/*
 * Describes what a report can read from the store and how stored values are written on paper.
 * catalogueFor lists, per main table, the tables with their link kind and keys. canonicalColumn
 * and fieldType look columns up in the schema ignoring case, checking the two computed Zahlungen
 * fields first. computeField derives those fields from their source values, and displayText
 * formats a value by the type fieldType reports, with amounts in whole cents.
 */
#include "Fremddatei/results/ReportCatalogue.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "Fremddatei/results/ReportFormula.h"
#include "Fremddatei/store/Money.h"
#include "Fremddatei/store/Schema.h"
#include "Fremddatei/store/TextOps.h"

namespace fd::results {

namespace {

// Drops the surrounding double quotes of a quoted schema column name; name must not be empty
// because of front().
std::string bare(const std::string& name) { return name.front() == '"' ? name.substr(1, name.size() - 2) : name; }

const store::TableDef* tableDef(const std::string& table) {
  for (const auto& t : store::schema())
    if (store::sameIgnoringCase(t.name, table)) return &t;
  return nullptr;
}

const ComputedField* computed(const std::string& table, const std::string& column) {
  for (const auto& f : computedFields())
    if (store::sameIgnoringCase(f.table, table) && store::sameIgnoringCase(f.name, column)) return &f;
  return nullptr;
}

}  // namespace

std::vector<CatalogueTable> catalogueFor(const std::string& mainTable) {
  // Za is appended to both catalogues, so every report can read the print table as one row for the
  // whole report.
  const CatalogueTable za{"Za", "DruckPro.mdb", Link::Global, {}, {}, {}};
  // The main table name matches ignoring case ("zahlungen" works); the returned entries carry the
  // catalogue's own spelling.
  if (store::sameIgnoringCase(mainTable, "Zahlungen"))
    return {{"Zahlungen", "BestandPro.mdb", Link::Main, {}, {}, "ZahlungNr"},
            {"EmpfZahlpfl", "StammPro.mdb", Link::One, "EZ", "lfdNr", {}},
            {"Auftraggeber", "StammPro.mdb", Link::One, "Auf_Nr", "Auf_Nr", {}},
            za};
  if (store::sameIgnoringCase(mainTable, "Senden"))
    return {{"Senden", "SendenPro.mdb", Link::Main, {}, {}, "lfdNr"},
            {"Auftraggeber", "StammPro.mdb", Link::One, "Auf_Nr", "Auf_Nr", {}},
            {"Meldungen", "SendenPro.mdb", Link::Many, "lfdNr", "lfdNr", "rowid"},
            {"HIKIM", "SendenPro.mdb", Link::Many, "lfdNr", "lfdNr", "rowid"},
            {"TOL", "SendenPro.mdb", Link::Many, "lfdNr", "lfdNr", "Zaehler"},
            za};
  // Any other name gives an empty list, which callers treat as "no main table".
  return {};
}

const std::vector<ComputedField>& computedFields() {
  // Built once on the first call; Verwendungszweck gets VWZ1 to VWZ14 as sources in that order, so
  // its lines come out in the order of the purpose columns.
  static const std::vector<ComputedField> fields = [] {
    std::vector<ComputedField> f{{"Zahlungen", "Zahlbetrag", {"Waehrung", "Betrag", "BetragEURO"}},
                                 {"Zahlungen", "Verwendungszweck", {}}};
    for (int i = 1; i <= 14; ++i) f[1].sources.push_back("VWZ" + std::to_string(i));
    return f;
  }();
  return fields;
}

store::Value computeField(const ComputedField& field, const std::vector<store::Value>& sources) {
  if (field.name == "Zahlbetrag") {
    // the amount in the payment's own currency: EUR payments keep it in BetragEURO
    return store::sameIgnoringCase(sources[0].text(), "EUR") ? sources[2] : sources[1];
  }
  // Every field not named Zahlbetrag is handled as Verwendungszweck.
  std::string lines;  // Verwendungszweck: the purpose lines in use, one per line
  for (const auto& v : sources) {
    std::string line = v.text();
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.empty()) continue;
    lines += (lines.empty() ? "" : "\n") + line;
  }
  return store::Value(lines);
}

std::optional<std::string> canonicalColumn(const std::string& table, const std::string& column) {
  // Computed fields are checked before the schema and returned as spelt in computedFields.
  if (const ComputedField* f = computed(table, column)) return f->name;
  if (const store::TableDef* t = tableDef(table))
    for (const auto& c : store::columnsOf(*t))
      if (store::sameIgnoringCase(bare(c.name), column)) return bare(c.name);
  return std::nullopt;
}

std::string fieldType(const std::string& table, const std::string& column) {
  // Of the computed fields Zahlbetrag is money and Verwendungszweck text.
  if (const ComputedField* f = computed(table, column)) return f->name == "Zahlbetrag" ? "money" : "text";
  if (const store::TableDef* t = tableDef(table))
    for (const auto& c : store::columnsOf(*t))
      if (store::sameIgnoringCase(bare(c.name), column)) {
        // the amounts (Betrag, BetragEURO, AusBetragEUR, SummeBetrag, …) are money; the
        // other doubles are account numbers and bank codes kept as numbers
        if (c.type == "double" && bare(c.name).find("Betrag") != std::string::npos) return "money";
        return c.type;
      }
  return {};
}

// std::llround rounds half away from zero, for example 1234.5 becomes 123450 cents.
long long cents(const store::Value& value) { return std::llround(value.number() * 100.0); }

std::string formatCents(long long value) { return formatGerman(Money::eur(value)); }

std::string displayText(const store::Value& value, const std::string& type) {
  if (value.isNull()) return {};
  if (type == "money") return formatCents(cents(value));
  if (type == "bool") return value.boolean() ? "Ja" : "Nein";
  if (type == "date") {
    long day = 0;
    const std::string text = value.text();
    // Only text that starts as YYYY-MM-DD and that parseDay accepts is rewritten as DD.MM.YYYY;
    // any other text is printed as stored.
    if (text.size() >= 10 && text[4] == '-' && parseDay(text, day))
      return text.substr(8, 2) + "." + text.substr(5, 2) + "." + text.substr(0, 4);
    return text;
  }
  // the store keeps line breaks as CR LF; on paper one break is one line
  std::string text = value.text();
  // Only the CR is erased and the search goes on from the kept LF, so "a\r\nb" becomes "a\nb".
  for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
  return text;
}

}  // namespace fd::results
