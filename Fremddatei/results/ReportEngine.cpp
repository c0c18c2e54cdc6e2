/*
 * Turns a report run into rendered pages. expandReport reads the definition and lets Plan give
 * every row field a slot. It loads the main table's rows, fills the slots of the One tables by
 * key, and computes the computed fields. The rows are then filtered by the selection formula and
 * sorted stably by the sort fields. Lists and the Za row are read separately, totals are summed in
 * cents per group, and the template is rendered once per page with Zeilen, Kopf, Summen and
 * Bericht.
 */
#include "Fremddatei/results/ReportEngine.h"

#include <algorithm>
#include <cctype>
#include <kainjow/mustache.hpp>
#include <map>
#include <unordered_map>

#include "Fremddatei/results/ReportCatalogue.h"
#include "Fremddatei/results/ReportFormula.h"
#include "Fremddatei/store/LocalTime.h"

namespace fd::results {

namespace mustache = kainjow::mustache;
using store::Value;

PrintMoment PrintMoment::now() {
  // Date and time come as strftime patterns: day.month.four-digit year, and hours:minutes.
  store::LocalMoment moment = store::localNow("%d.%m.%Y", "%H:%M");
  return {std::move(moment.date), std::move(moment.time)};
}

namespace {

using Row = std::vector<Value>;

struct SortKey {
  std::size_t slot;
  bool descending;
};

// The fields a report run reads, in slots: one value per slot in every row. Fields of the
// main table and of the tables linked one-to-one have slots; the lists and the print
// table Za are read apart.
class Plan {
 public:
  Plan(const ReportDefinition& def) : def_(def), tables_(catalogueFor(def.mainTable)) {}

  // name must be one of the catalogue's tables; fields of the definition and of rowSlot come from
  // resolveField, which returns only such names.
  const CatalogueTable& table(const std::string& name) const {
    return *std::find_if(tables_.begin(), tables_.end(), [&](const CatalogueTable& t) { return t.name == name; });
  }
  const std::vector<CatalogueTable>& tables() const { return tables_; }

  // A field seen before keeps its slot; a computed field first gets slots for its sources, so they
  // are loaded even when the template does not show them.
  std::size_t slot(const FieldRef& f) {
    for (std::size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].table == f.table && slots_[i].column == f.column) return i;
    for (const ComputedField& c : computedFields())
      if (c.table == f.table && c.name == f.column)
        for (const std::string& source : c.sources) slot({f.table, source});
    slots_.push_back(f);
    return slots_.size() - 1;
  }
  // A field of a formula or sort field: it must belong to the rows.
  std::size_t rowSlot(const std::string& qualified, const std::string& where) {
    const FieldRef f = resolveField(def_.mainTable, qualified, where);
    // Lists and Za have no slots, so formula and sort fields on them are rejected.
    const Link link = table(f.table).link;
    if (link != Link::Main && link != Link::One) throw ReportError(where + ": " + qualified + " ist kein Feld der Berichtszeilen");
    return slot(f);
  }
  const std::vector<FieldRef>& slots() const { return slots_; }

 private:
  const ReportDefinition& def_;
  std::vector<CatalogueTable> tables_;
  std::vector<FieldRef> slots_;
};

std::string columnList(const std::vector<std::string>& columns) {
  std::string list;
  // For example {"A","B"} gives "[A], [B]".
  for (const auto& c : columns) list += (list.empty() ? "[" : ", [") + c + "]";
  return list;
}

int compareValues(const Value& a, const Value& b) {
  // Null sorts before every value, and two nulls are equal.
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : a.isNull() ? -1 : 1;
  // Numbers compare numerically unless either value is text; then both compare as lowercased text,
  // so "abc" and "ABC" tie.
  if (!a.isText() && !b.isText()) return a.number() < b.number() ? -1 : a.number() > b.number() ? 1 : 0;
  std::string x = a.text(), y = b.text();
  for (char& c : x) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : y) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return x.compare(y) < 0 ? -1 : x.compare(y) > 0 ? 1 : 0;
}

// "+ {Zahlungen.Betrag}" → the field and its direction; "" → nothing.
bool parseSortField(const std::string& text, std::string& field, bool& descending, const std::string& where) {
  // A blank entry means "no sort field" rather than an error.
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  const auto open = text.find('{'), close = text.find('}');
  const char d = text[first];
  // The sign must be the first non-blank, followed only by blanks up to "{" and by nothing but
  // blanks after "}": "-{Zahlungen.Betrag}  " passes, "+ x{A.B}" fails.
  if ((d != '+' && d != '-') || open == std::string::npos || close == std::string::npos || close < open ||
      text.find_first_not_of(' ', first + 1) != open || text.find_first_not_of(' ', close + 1) != std::string::npos)
    throw ReportError(where + ": \"" + text + "\" hat nicht die Form \"+ {Tabelle.Feld}\" oder \"- {Tabelle.Feld}\"");
  field = text.substr(open + 1, close - open - 1);
  descending = d == '-';
  return true;
}

mustache::data fieldsObject(const std::vector<std::pair<std::string, std::string>>& typedColumns, const Row& row,
                            std::size_t offset) {
  mustache::data object;
  for (std::size_t i = 0; i < typedColumns.size(); ++i) {
    const Value& v = row[offset + i];
    // Booleans stay Mustache booleans so {{#…}} can test them; every other type becomes its
    // displayText.
    if (typedColumns[i].second == "bool")
      object.set(typedColumns[i].first, mustache::data(v.boolean()));
    else
      object.set(typedColumns[i].first, displayText(v, typedColumns[i].second));
  }
  return object;
}

}  // namespace

ExpandedReport expandReport(const store::StoreConfig& config, const ReportRun& run, const PrintMoment& moment) {
  const ReportDefinition def = readReportDefinition(run.definitionFile);
  const std::string fileText = "Bericht \"" + run.definitionFile.string() + "\"";
  Plan plan(def);

  Formula formula;
  try {
    formula = Formula::parse(run.selection);
  } catch (const FormulaError& e) {
    // Formula errors become ReportErrors naming the definition file and the formula text.
    throw ReportError(fileText + ", Auswahlformel \"" + run.selection + "\": " + e.what());
  }
  std::vector<std::size_t> formulaSlots;
  for (const std::string& f : formula.fields())
    formulaSlots.push_back(plan.rowSlot(f, fileText + ", Auswahlformel"));
  std::vector<SortKey> sortKeys;
  for (std::size_t i = 0; i < run.sortFields.size(); ++i) {
    std::string field;
    bool descending = false;
    const std::string where = fileText + ", Sortierfeld " + std::to_string(i);
    // The number in the message counts entries from 0, blank ones included.
    if (parseSortField(run.sortFields[i], field, descending, where)) sortKeys.push_back({plan.rowSlot(field, where), descending});
  }
  for (const FieldRef& f : def.fields) {
    const Link link = plan.table(f.table).link;
    // Only fields of the rows get slots; list and Za fields are read apart below.
    if (link == Link::Main || link == Link::One) plan.slot(f);
  }
  std::size_t totalSlot = 0, groupSlot = 0;
  if (def.hasTotal) {
    totalSlot = plan.slot(def.totalField);
    groupSlot = plan.slot(def.totalGroup);
  }
  std::map<std::string, std::vector<FieldRef>> listFields;  // Many tables: the columns shown
  std::vector<FieldRef> globalFields;
  for (const FieldRef& f : def.fields) {
    const CatalogueTable& t = plan.table(f.table);
    if (t.link == Link::Many) listFields[t.name].push_back(f);
    if (t.link == Link::Global) globalFields.push_back(f);
  }
  const CatalogueTable& main = plan.tables().front();
  for (const CatalogueTable& t : plan.tables()) {
    const bool used = t.link == Link::Many ? listFields.count(t.name) > 0
                                           : std::any_of(plan.slots().begin(), plan.slots().end(),
                                                         [&](const FieldRef& f) { return f.table == t.name; });
    // A One or Many table that is used needs the main row's key column to join on, so that column
    // gets a slot even if not shown.
    if (used && (t.link == Link::One || t.link == Link::Many)) plan.slot({main.name, t.mainKey});
  }
  // Taken after the last slot is added; slotOf returns slots.size() for a field that has none.
  const std::vector<FieldRef> slots = plan.slots();  // complete from here on
  auto slotOf = [&slots](const std::string& table, const std::string& column) {
    for (std::size_t i = 0; i < slots.size(); ++i)
      if (slots[i].table == table && slots[i].column == column) return i;
    return slots.size();
  };
  auto isComputed = [](const FieldRef& f) {
    return std::any_of(computedFields().begin(), computedFields().end(),
                       [&](const ComputedField& c) { return c.table == f.table && c.name == f.column; });
  };

  // the main table's rows in the order of entry, with the linked tables' fields
  std::vector<Row> rows;
  {
    std::vector<std::string> columns;
    std::vector<std::size_t> columnSlots;
    for (std::size_t i = 0; i < slots.size(); ++i)
      if (slots[i].table == main.name && !isComputed(slots[i])) {
        columns.push_back(slots[i].column);
        columnSlots.push_back(i);
      }
    // When no main column is needed, the order column alone is read into the unused slot
    // slots.size(), so every row still appears, with no slot filled from the main table.
    if (columns.empty()) {
      columns.push_back(main.orderBy);
      columnSlots.push_back(slots.size());
    }
    auto db = store::Database::open(config, main.file);
    auto rs = db->openRecordset("select " + columnList(columns) + " from " + main.name + " order by [" + main.orderBy + "]");
    for (auto& r : rs.takeRows()) {
      // One Value per slot; slots no column fills stay default Values.
      Row row(slots.size());
      for (std::size_t c = 0; c < columnSlots.size(); ++c)
        if (columnSlots[c] < slots.size()) row[columnSlots[c]] = std::move(r[c]);
      rows.push_back(std::move(row));
    }
  }
  for (const CatalogueTable& t : plan.tables()) {
    if (t.link != Link::One) continue;
    // The table's own key is read as column 0 into slot slots.size(), i.e. it is kept only for the
    // lookup.
    std::vector<std::string> columns{t.ownKey};
    std::vector<std::size_t> columnSlots{slots.size()};
    for (std::size_t i = 0; i < slots.size(); ++i)
      if (slots[i].table == t.name) {
        columns.push_back(slots[i].column);
        columnSlots.push_back(i);
      }
    // A One table with no needed column is not read.
    if (columns.size() == 1) continue;
    std::unordered_map<std::string, Row> byKey;
    auto db = store::Database::open(config, t.file);
    for (auto& r : db->openRecordset("select " + columnList(columns) + " from " + t.name).takeRows())
      byKey.emplace(r[0].text(), std::move(r));
    const std::size_t key = slotOf(main.name, t.mainKey);
    for (Row& row : rows) {
      auto it = byKey.find(row[key].text());
      // A main row without a matching row keeps that table's fields as default Values.
      if (it == byKey.end()) continue;
      for (std::size_t c = 1; c < columnSlots.size(); ++c) row[columnSlots[c]] = it->second[c];
    }
  }
  // Computed fields are filled before selection and sorting, so the formula and sort fields can
  // use them.
  for (std::size_t i = 0; i < slots.size(); ++i)
    for (const ComputedField& c : computedFields())
      if (c.table == slots[i].table && c.name == slots[i].column) {
        std::vector<std::size_t> sources;
        for (const auto& s : c.sources) sources.push_back(slotOf(c.table, s));
        for (Row& row : rows) {
          std::vector<Value> values;
          for (std::size_t s : sources) values.push_back(row[s]);
          row[i] = computeField(c, values);
        }
      }

  // selection and order
  std::vector<Row> selected;
  for (Row& row : rows)
    if (formula.matches([&](std::size_t i) -> const Value& { return row[formulaSlots[i]]; })) selected.push_back(std::move(row));
  // stable_sort keeps the order of entry among rows equal on every key; without sort keys the
  // order stays unchanged.
  std::stable_sort(selected.begin(), selected.end(), [&sortKeys](const Row& a, const Row& b) {
    for (const SortKey& k : sortKeys) {
      const int c = compareValues(a[k.slot], b[k.slot]);
      if (c != 0) return k.descending ? c > 0 : c < 0;
    }
    return false;
  });

  // the lists of each selected row (send jobs: messages, bank messages, T-Online files)
  std::map<std::string, std::unordered_map<std::string, std::vector<Row>>> lists;
  for (const auto& [name, fields] : listFields) {
    const CatalogueTable& t = plan.table(name);
    std::vector<std::string> columns{t.ownKey};
    for (const auto& f : fields) columns.push_back(f.column);
    auto db = store::Database::open(config, t.file);
    auto& byKey = lists[name];
    // The whole list table is read in order of entry and grouped by the key as text, not only the
    // rows of selected jobs.
    for (auto& r : db->openRecordset("select " + columnList(columns) + " from " + t.name + " order by " +
                                     (t.orderBy == "rowid" ? std::string("rowid") : "[" + t.orderBy + "]"))
                       .takeRows())
      byKey[r[0].text()].push_back(std::move(r));
  }

  // what every page sees
  mustache::data common;
  {
    mustache::data bericht;
    bericht.set("Titel", def.title);
    bericht.set("Datum", moment.date);
    bericht.set("Uhrzeit", moment.time);
    bericht.set("Anzahl", std::to_string(selected.size()));
    common.set("Bericht", bericht);
    if (!globalFields.empty()) {
      std::vector<std::string> columns;
      std::vector<std::pair<std::string, std::string>> typed;
      for (const auto& f : globalFields) {
        columns.push_back(f.column);
        typed.emplace_back(f.column, fieldType(f.table, f.column));
      }
      auto db = store::Database::open(config, "DruckPro.mdb");
      auto rs = db->openRecordset("select " + columnList(columns) + " from Za");
      // Only the first Za row is used; with no row every Za field is an empty default Value.
      const Row row = rs.eof() ? Row(columns.size()) : rs.takeRows().front();
      common.set("Za", fieldsObject(typed, row, 0));
    }
  }
  mustache::data totals{mustache::data::type::list};
  if (def.hasTotal) {
    // std::map orders the groups by their printed text, so totals appear in text order of the
    // group, for example "EUR" before "USD".
    std::map<std::string, std::pair<long long, std::size_t>> sums;  // group → cents, count
    const std::string groupType = fieldType(def.totalGroup.table, def.totalGroup.column);
    for (const Row& row : selected) {
      // Grouping is by the printed text, so values that print alike fall into one group.
      auto& s = sums[displayText(row[groupSlot], groupType)];
      s.first += cents(row[totalSlot]);
      ++s.second;
    }
    for (const auto& [group, sum] : sums) {
      mustache::data summe;
      summe.set("Gruppe", group);
      summe.set("Anzahl", std::to_string(sum.second));
      summe.set("Betrag", formatCents(sum.first));
      totals.push_back(mustache::data("Summe", summe));
    }
  }

  // per table: the columns the template shows, with their types
  std::vector<std::pair<std::string, std::vector<std::pair<std::size_t, std::string>>>> shown;  // table → (slot, type)
  for (const FieldRef& f : def.fields) {
    const Link link = plan.table(f.table).link;
    if (link != Link::Main && link != Link::One) continue;
    auto it = std::find_if(shown.begin(), shown.end(), [&](const auto& s) { return s.first == f.table; });
    // Tables keep the order in which Felder first names them; each becomes one object keyed by the
    // table name.
    if (it == shown.end()) it = shown.insert(shown.end(), {f.table, {}});
    it->second.emplace_back(slotOf(f.table, f.column), fieldType(f.table, f.column));
  }
  auto rowData = [&](const Row& row) {
    mustache::data data;
    for (const auto& [table, columns] : shown) {
      mustache::data object;
      for (const auto& [slot, type] : columns) {
        const std::string& column = slots[slot].column;
        if (type == "bool") object.set(column, mustache::data(row[slot].boolean()));
        else object.set(column, displayText(row[slot], type));
      }
      data.set(table, object);
    }
    for (const auto& [name, fields] : listFields) {
      const CatalogueTable& t = plan.table(name);
      std::vector<std::pair<std::string, std::string>> typed;
      for (const auto& f : fields) typed.emplace_back(f.column, fieldType(f.table, f.column));
      mustache::data list{mustache::data::type::list};
      const auto& byKey = lists[name];
      // The main row's key text selects its entries; a row without entries gets an empty list.
      auto it = byKey.find(row[slotOf(main.name, t.mainKey)].text());
      if (it != byKey.end())
        for (const Row& entry : it->second) list.push_back(mustache::data(name, fieldsObject(typed, entry, 1)));
      data.set(name, list);
    }
    return data;
  };

  ExpandedReport out;
  out.title = def.title;
  out.paper = def.paper;
  out.landscape = def.landscape;
  out.rows = selected.size();
  out.text = run.text;
  mustache::data headRow{mustache::data::type::list};
  // Kopf is a one-item list holding the first selected row, the same on every page; with no rows
  // it stays empty, so {{#Kopf}} renders nothing.
  if (!selected.empty()) headRow.push_back(rowData(selected.front()));
  mustache::mustache page(def.pageTemplate);
  // rowsPerPage 0 puts all rows on one page; the max with 1 keeps the step above 0 when nothing is
  // selected.
  const std::size_t perPage = def.rowsPerPage > 0 ? static_cast<std::size_t>(def.rowsPerPage) : std::max<std::size_t>(selected.size(), 1);
  // The start == 0 test yields one page even with no rows; 85 rows at 40 per page give pages of
  // rows 0–39, 40–79 and 80–84.
  for (std::size_t start = 0; start == 0 || start < selected.size(); start += perPage) {
    const std::size_t end = std::min(selected.size(), start + perPage);
    mustache::data data = common;
    mustache::data pageRows{mustache::data::type::list};
    for (std::size_t i = start; i < end; ++i) pageRows.push_back(rowData(selected[i]));
    data.set("Zeilen", pageRows);
    data.set("Kopf", headRow);
    // Totals, and Schluss below, are given only on the last page.
    data.set("Summen", end == selected.size() ? totals : mustache::data(mustache::data::type::list));
    // Each page gets its own copy of Bericht, so setting Schluss leaves common unchanged for the
    // next page.
    mustache::data bericht = *common.get("Bericht");
    bericht.set("Schluss", mustache::data(end == selected.size()));
    data.set("Bericht", bericht);
    out.pages.push_back(page.render(data));
    // The render result is checked afterwards; a template the library cannot render stops the
    // whole report.
    if (!page.is_valid()) throw ReportError(fileText + ": " + page.error_message());
  }
  return out;
}

}  // namespace fd::results
