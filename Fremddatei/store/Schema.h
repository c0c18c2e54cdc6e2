#pragma once
// The tables, columns and indexes of the host's database files, as far as the module and
// its tests need them, and the creation of a fresh data folder.
#include <filesystem>
#include <string>
#include <vector>

namespace fd::store {

struct IndexDef {
  std::string name;     // the name the module seeks on, e.g. "BKNum"
  std::string columns;  // comma-separated
};

struct TableDef {
  std::string file;     // e.g. "BestandPro.mdb"
  std::string name;     // e.g. "Zahlungen"
  // "Name type, ..." with type one of: auto (automatic long key), long, int, double,
  // bool, date, time, text, memo. Text comparisons ignore ASCII case as Jet's do.
  std::string columns;
  std::vector<IndexDef> indexes;
};

const std::vector<TableDef>& schema();

struct ColumnDef {
  std::string name;  // as written, possibly "quoted"
  std::string type;  // auto, long, int, double, bool, date, time, text, memo
};
// The columns of one table as its definition lists them.
std::vector<ColumnDef> columnsOf(const TableDef& table);
std::vector<std::string> databaseFiles();

// Creates every database file, table, column and index that is missing in folder.
// Existing tables keep their rows; columns that a newer version added are appended.
void createSchema(const std::filesystem::path& folder);

}  // namespace fd::store
