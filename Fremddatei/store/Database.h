#pragma once
// The store layer: the host's database files opened by name from the data folder, Jet SQL
// executed as it stands, and recordsets with the row operations the module uses
// (AddNew/Edit/Update, Seek on a named index, Move*, EOF, RecordCount).
//
// Every file is an SQLite database in WAL mode with a busy timeout, so that the host
// program may read and write the same files while the module works. Besides Jet's like,
// SQL knows cents(amount): a stored amount in whole cents, rounded as fromStored rounds
// (Money.h), so that sum(cents(Betrag)) adds integers where sum(Betrag) would add doubles.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Fremddatei/store/JetSql.h"
#include "Fremddatei/store/Value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace fd::store {

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the databases live and the password that the connect strings must carry (the
// settings code reads it, with its default, from the host's profile).
struct StoreConfig {
  std::filesystem::path folder;
  std::string password = {};
  int busyTimeoutMs = 10000;
};

using Params = std::vector<Value>;

// An SQL statement with the values bound to its "?" placeholders.
struct Statement {
  std::string sql;
  Params params;
};

class Recordset;

class Database {
 public:
  // Opens folder + file. A missing file is an error that names the file and says how a
  // data folder is created; the connect string ("MS Access;PWD=...") must carry the
  // configured password.
  static std::unique_ptr<Database> open(const StoreConfig& config, const std::string& file,
                                        std::string_view connect);
  static std::unique_ptr<Database> open(const StoreConfig& config, const std::string& file);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // UPDATE/DELETE/INSERT in Jet dialect; outside values are bound to "?" placeholders.
  // Returns the number of rows changed.
  int execute(std::string_view jetSql, const Params& params = {});

  // A dynaset over the result of a Jet SELECT.
  Recordset openRecordset(std::string_view jetSql, const Params& params = {});
  // A table-type recordset: all rows of one table, with Index/Seek.
  Recordset openTable(const std::string& table);

  void beginTransaction();
  void commit();
  void rollback();
  bool inTransaction() const;

  // A table of another database file of the data folder for queries across files:
  // attaches the file and returns "[<schema>].<table>". (The host's own texts name files
  // inline as "[;database=<file> ;PWD=<password>].<table>"; those are accepted as well.)
  std::string attached(const std::string& file, const std::string& table);

  const StoreConfig& config() const { return config_; }
  const std::string& fileName() const { return file_; }
  std::int64_t lastInsertRowId() const;

  // Internal to the store layer.
  struct Column {
    std::string name;
    bool integerKey = false;
  };
  const std::vector<Column>& tableColumns(const std::string& table);
  std::vector<std::string> indexColumns(const std::string& table, const std::string& index);
  sqlite3_stmt* prepare(const std::string& sqliteSql);
  std::string translate(std::string_view jetSql);
  void bind(sqlite3_stmt* st, const Params& params);
  [[noreturn]] void fail(const std::string& what);

 private:
  Database(StoreConfig config, std::string file, sqlite3* db);
  std::string resolveAttached(const std::string& file, const std::string& password);

  StoreConfig config_;
  std::string file_;
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;  // prepared once per SQL text
  std::map<std::string, std::string> attachments_;  // canonical path → schema name
  std::map<std::string, std::vector<Column>> tables_;
  std::map<std::string, std::vector<std::string>> indexes_;  // "<table>_<index>" → columns
  int transactionDepth_ = 0;
};

Value readColumn(sqlite3_stmt* st, int i);

class Recordset {
 public:
  Recordset(Recordset&&) noexcept;
  Recordset& operator=(Recordset&&) noexcept;
  ~Recordset();

  // A table recordset reads its rows only when it is walked, so that opening a large
  // table just to Seek or AddNew costs nothing.
  bool eof() const;
  void moveFirst();
  void moveNext();
  void movePrevious();
  void moveLast();
  std::size_t recordCount() const;
  std::size_t position() const { return current_; }

  const std::vector<std::string>& columns() const { return columns_; }
  // Hands all rows over without copying them (for lists shown as a whole); the recordset
  // is empty afterwards.
  std::vector<std::vector<Value>> takeRows();
  // Column by name, case-insensitive as in the host's databases; unknown names are errors.
  const Value& operator[](std::string_view column) const;
  const Value& at(std::size_t index) const;
  bool hasColumn(std::string_view column) const;

  // Table recordsets only: choose an index by its name and seek its key values with "=".
  void setIndex(const std::string& name);
  bool seek(const Params& keys);
  bool noMatch() const { return noMatch_; }

  // Row operations on table recordsets and on dynasets over one table.
  void addNew();
  void edit();
  void set(std::string_view column, Value value);
  void update();
  void cancelUpdate();
  void remove();  // Delete

 private:
  friend class Database;
  Recordset(Database& db, std::string table);
  std::size_t columnIndex(std::string_view column) const;
  void requireRow() const;

  enum class Mode { None, Adding, Editing };

  Database* db_ = nullptr;
  std::string table_;          // base table when rows can be changed
  std::vector<std::string> columns_;
  void ensureLoaded() const;
  void loadTable() const;
  bool isTable_ = false;
  mutable bool loaded_ = true;
  mutable std::vector<std::vector<Value>> rows_;
  mutable std::vector<std::int64_t> rowIds_;
  mutable std::size_t current_ = 0;
  std::vector<std::string> indexColumns_;
  bool noMatch_ = false;
  Mode mode_ = Mode::None;
  std::vector<std::pair<std::size_t, Value>> pending_;
  // the statement of the last Update and the shape it was made for
  sqlite3_stmt* lastStatement_ = nullptr;
  Mode lastMode_ = Mode::None;
  std::vector<std::size_t> lastColumns_;
};

}  // namespace fd::store
