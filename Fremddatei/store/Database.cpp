/*
 * Keeps the module's data in SQLite files while speaking Jet SQL and recordset terms. Database
 * opens a file after checking the password in its connect string and registers a case-folding like
 * and a cents function. It passes each statement through translateJetSql, attaches other
 * referenced files under aliases, and caches prepared statements by their text. Recordset holds
 * the rows of a query or table in memory with their rowids, so that AddNew, Edit, Set, Update and
 * Delete can write single rows back by rowid. Table recordsets load lazily: Seek fetches one row,
 * and any walk loads the whole table in the chosen index order. Transactions nest by a counter,
 * and failed statements are reported through fail as StoreError.
 */
#include "Fremddatei/store/Database.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <regex>

#include "Fremddatei/store/Encoding.h"
#include "Fremddatei/store/Files.h"
#include "Fremddatei/store/Money.h"

namespace fd::store {

namespace {

// Column and table names are ASCII; comparing them without the C locale keeps row
// operations cheap (every Set looks its column up by name).
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares length first, then byte by byte with ASCII case folding; non-ASCII bytes must match
// exactly, so "Betrag" equals "BETRAG" but "Ä" and "ä" differ.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

// Keeps the password of inline database references out of error messages.
std::string withoutPasswords(std::string s) {
  // Matches case-insensitively from ";PWD=" up to the next "]", so "x;PWD=abc].T" becomes
  // "x;PWD=***].T".
  static const std::regex pwd(R"(;PWD=[^\]]*\])", std::regex::icase);
  return std::regex_replace(s, pwd, ";PWD=***]");
}

// The password of a connect string ("MS Access;PWD=..."): everything after "PWD=", which
// is the last part of the module's connect strings, so that a password may hold ";".
std::string passwordOf(std::string_view connect) {
  // The search runs on a lower-cased copy, which byte-wise lowering keeps aligned with the
  // original, so "Pwd=" and "PWD=" both match. The password is cut from the original to keep its
  // case: "MS Access;PWD=a;b" gives "a;b".
  std::string lowerC(connect);
  for (char& ch : lowerC) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  const std::size_t p = lowerC.find("pwd=");
  // Without "pwd=" the password is empty, and checkPassword then compares that empty text with the
  // configured one.
  if (p == std::string::npos) return {};
  return std::string(connect.substr(p + 4));
}

// Jet compares texts without regard to case, umlauts included; SQLite's LIKE folds ASCII
// only. This LIKE folds the Latin-1 letters of UTF-8 text as well (À–Þ to à–þ).
std::u32string foldedCodePoints(sqlite3_value* value) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
  std::string_view s(text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(value)));
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t pos = 0; pos < s.size();) {
    // A byte that does not decode is taken as its own code point and skipped alone, so malformed
    // text can still be compared.
    auto ch = decodeUtf8(s, pos);
    char32_t c = ch ? ch->first : static_cast<unsigned char>(s[pos]);
    pos += ch ? ch->second : 1;
    // ASCII goes through tolower. The range U+00C0 to U+00DE, minus its one non-letter, moves up
    // by 0x20, so Ä (U+00C4) becomes ä (U+00E4).
    if (c < 0x80)
      c = static_cast<char32_t>(std::tolower(static_cast<int>(c)));
    else if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
      c += 0x20;
    out.push_back(c);
  }
  return out;
}

// Matches recursively over code points: % tries every suffix of the value including the empty one,
// _ consumes one code point, and esc makes the next pattern code point literal. For pattern "a%c"
// against "abc", the % first tries "bc", which fails, then "c", which matches.
bool likeMatch(const char32_t* p, const char32_t* pe, const char32_t* v, const char32_t* ve, char32_t esc) {
  while (p < pe) {
    char32_t c = *p++;
    if (c == U'%') {
      while (p < pe && *p == U'%') ++p;
      if (p == pe) return true;
      for (const char32_t* t = v; t <= ve; ++t)
        if (likeMatch(p, pe, t, ve, esc)) return true;
      return false;
    }
    // Every pattern code point other than % needs a value code point, so an exhausted value fails
    // here.
    if (v == ve) return false;
    // An escape character at the very end of the pattern is compared as an ordinary character.
    if (c == esc && p < pe) {
      if (*p++ != *v++) return false;
    } else if (c == U'_') {
      ++v;
    } else if (c != *v++) {
      return false;
    }
  }
  // The pattern is used up, and the match holds only if the value is used up too.
  return v == ve;
}

void sqlLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // As with SQL LIKE, a NULL pattern or a NULL value gives NULL rather than false.
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  // Both sides are folded the same way, so the match ignores case for ASCII and for the Latin-1
  // letters.
  std::u32string pattern = foldedCodePoints(argv[0]);
  std::u32string value = foldedCodePoints(argv[1]);
  char32_t esc = 0;
  if (argc == 3) {
    std::u32string e = foldedCodePoints(argv[2]);
    // An escape text of any length other than one code point is ignored, leaving esc at 0.
    if (e.size() == 1) esc = e[0];
  }
  sqlite3_result_int(ctx, likeMatch(pattern.data(), pattern.data() + pattern.size(), value.data(),
                                    value.data() + value.size(), esc));
}

void sqlCents(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // NULL stays NULL. Otherwise the stored floating amount becomes whole cents through fromStored,
  // and an out_of_range from fromStored turns into an error of the SQL statement.
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  try {
    sqlite3_result_int64(ctx, fromStored(sqlite3_value_double(argv[0]), Currency::EUR).cents);
  } catch (const std::out_of_range& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

void checkPassword(const StoreConfig& config, const std::string& given, const std::string& file) {
  // A plain comparison with the configured password; the file name only appears in the message.
  if (given != config.password)
    throw StoreError("Kein gültiges Kennwort für die Datenbank \"" + file + "\".");
}

}  // namespace

// Maps the column's storage class to a Value. Text, and blobs read as text, are copied with their
// byte length, so embedded NUL bytes survive.
Value readColumn(sqlite3_stmt* st, int i) {
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL: return Value();
    case SQLITE_INTEGER: return Value(static_cast<long long>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(st, i));
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
      return Value(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(st, i))));
    }
  }
}

// ---------------------------------------------------------------------------------------
// Database

std::unique_ptr<Database> Database::open(const StoreConfig& config, const std::string& file) {
  // The connect string built here carries the configured password, so the check in the other
  // overload passes.
  return open(config, file, "MS Access;PWD=" + config.password);
}

std::unique_ptr<Database> Database::open(const StoreConfig& config, const std::string& file,
                                         std::string_view connect) {
  std::filesystem::path path = config.folder / file;
  // The file must already exist, because SQLITE_OPEN_CREATE is not passed; this check gives a
  // message that tells how to create the data folder.
  if (!std::filesystem::is_regular_file(path))
    throw StoreError("Die Datenbank \"" + path.string() +
                     "\" wurde nicht gefunden. Legen Sie den Datenordner mit \"fremddatei-cli init --data " +
                     config.folder.string() + "\" an.");
  checkPassword(config, passwordOf(connect), file);
  sqlite3* db = nullptr;
  // NOMUTEX drops SQLite's per-connection locking, so one Database must not be used from two
  // threads at once.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    // sqlite3_open_v2 can return a handle even on failure. Its message is read before the handle
    // is closed, and a null handle means allocation failed.
    std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw StoreError("Die Datenbank \"" + path.string() + "\" kann nicht geöffnet werden: " + msg);
  }
  // From here on the Database owns db and closes it in its destructor.
  std::unique_ptr<Database> result(new Database(config, file, db));
  // Waits up to busyTimeoutMs for another connection's lock before a statement fails with
  // SQLITE_BUSY.
  sqlite3_busy_timeout(db, config.busyTimeoutMs);
  // An import run writes all its payments in one transaction: a page cache of 32 MB keeps
  // the run's pages in memory instead of spilling them into the WAL before the commit.
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=OFF; "
               "PRAGMA cache_size=-32768;", nullptr, nullptr, nullptr);
  // Replaces the built-in like for both the two-argument form and the form with ESCAPE, so every
  // LIKE on this connection uses sqlLike.
  for (int args : {2, 3})
    sqlite3_create_function(db, "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlLike, nullptr, nullptr);
  // cents(x) gives an amount column's value in whole cents inside SQL.
  sqlite3_create_function(db, "cents", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlCents, nullptr, nullptr);
  return result;
}

Database::Database(StoreConfig config, std::string file, sqlite3* db)
    : config_(std::move(config)), file_(std::move(file)), db_(db) {}

Database::~Database() {
  // Cached statements are finalised first, because sqlite3_close refuses to close a connection
  // that still has open statements.
  for (auto& [sql, st] : statements_) sqlite3_finalize(st);
  // A transaction still open at destruction is rolled back, so nothing half-written is committed.
  if (transactionDepth_ > 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db_);
}

// Always throws, turning the connection's last error into a StoreError.
void Database::fail(const std::string& what) {
  // Locks, a full disk and a read-only folder are said as such, naming the file: they are
  // the user's to resolve, and none of them is a fault of the data being written.
  const std::string file = "\"" + (config_.folder / file_).string() + "\"";
  const std::string detail = " (" + withoutPasswords(what) + ": " + sqlite3_errmsg(db_) + ")";
  // A statement still hitting SQLITE_BUSY after the busy timeout produces the lock message. Codes
  // without a case fall through to the generic message.
  switch (sqlite3_errcode(db_)) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      throw StoreError("Die Datenbank " + file + " ist von einem anderen Programm gesperrt; versuchen Sie es später erneut." +
                       detail);
    case SQLITE_FULL: throw StoreError("Der Datenträger ist voll: die Datenbank " + file + " kann nicht geschrieben werden." + detail);
    case SQLITE_READONLY:
      throw StoreError("Die Datenbank " + file + " ist schreibgeschützt (Datei oder Ordner ohne Schreibrecht)." + detail);
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
      // I/O and open errors are explained through the OS error number by fileErrorCause; with no
      // OS error they get the generic message.
      if (const int error = sqlite3_system_errno(db_); error != 0)
        throw StoreError("Die Datenbank " + file + " kann nicht geschrieben werden: " + fileErrorCause(error) + "." + detail);
      break;
    default: break;
  }
  throw StoreError(withoutPasswords(what) + ": " + sqlite3_errmsg(db_));
}

// Returns the schema name a referenced file is reached by. That is "main" for this database
// itself; otherwise it is an alias db1, db2 and so on, attached once and remembered per canonical
// path. Relative paths start at the data folder, and the password must match before anything is
// attached.
std::string Database::resolveAttached(const std::string& file, const std::string& password) {
  std::filesystem::path path(file);
  if (path.is_relative()) path = config_.folder / path;
  checkPassword(config_, password, path.filename().string());
  std::error_code ec;
  // Canonical paths let differently spelled references to one file, such as "./a.mdb" and "a.mdb",
  // share one attachment.
  std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
  std::filesystem::path self = std::filesystem::weakly_canonical(config_.folder / file_, ec);
  if (canonical == self) return "main";
  auto it = attachments_.find(canonical.string());
  if (it != attachments_.end()) return it->second;
  if (!std::filesystem::is_regular_file(canonical))
    throw StoreError("Die Datenbank \"" + canonical.string() + "\" wurde nicht gefunden.");
  // Aliases count up from the number of files already attached, so the first other file becomes
  // db1.
  std::string alias = "db" + std::to_string(attachments_.size() + 1);
  sqlite3_stmt* st = nullptr;
  // Only the alias is part of the SQL text; the path goes in as a bound parameter.
  std::string sql = "ATTACH DATABASE ? AS " + alias;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) fail("ATTACH");
  sqlite3_bind_text(st, 1, canonical.c_str(), -1, SQLITE_TRANSIENT);
  int rc = sqlite3_step(st);
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) fail("ATTACH " + canonical.string());
  // Remembered so that a later reference reuses the alias instead of attaching again.
  attachments_[canonical.string()] = alias;
  return alias;
}

std::string Database::translate(std::string_view jetSql) {
  // translateJetSql calls back here for each file a statement references, so attaching happens
  // during translation.
  return translateJetSql(jetSql, [this](const std::string& f, const std::string& p) { return resolveAttached(f, p); });
}

// Statements are cached by their translated text and reused after a reset and cleared bindings.
// The cache owns them until the destructor finalises them.
sqlite3_stmt* Database::prepare(const std::string& sqliteSql) {
  auto it = statements_.find(sqliteSql);
  if (it != statements_.end()) {
    sqlite3_reset(it->second);
    sqlite3_clear_bindings(it->second);
    return it->second;
  }
  sqlite3_stmt* st = nullptr;
  // fail throws, so SQL that does not compile is never cached.
  if (sqlite3_prepare_v2(db_, sqliteSql.c_str(), -1, &st, nullptr) != SQLITE_OK) fail("SQL-Fehler in \"" + sqliteSql + "\"");
  statements_[sqliteSql] = st;
  return st;
}

void Database::bind(sqlite3_stmt* st, const Params& params) {
  // The counts must agree exactly; two ? marks with three values throw before anything is bound.
  if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(st))
    throw StoreError("SQL: " + std::to_string(sqlite3_bind_parameter_count(st)) + " Parameter erwartet, " +
                     std::to_string(params.size()) + " übergeben");
  for (std::size_t i = 0; i < params.size(); ++i) {
    int n = static_cast<int>(i + 1);
    const auto& raw = params[i].raw();
    // Each Value alternative goes to the matching SQLite bind call, with parameters numbered from
    // 1.
    if (std::holds_alternative<Null>(raw))
      sqlite3_bind_null(st, n);
    else if (auto* iv = std::get_if<std::int64_t>(&raw))
      sqlite3_bind_int64(st, n, *iv);
    else if (auto* dv = std::get_if<double>(&raw))
      sqlite3_bind_double(st, n, *dv);
    else {
      const auto& sv = std::get<std::string>(raw);
      // SQLITE_TRANSIENT makes SQLite copy the text, so params need not outlive this call.
      sqlite3_bind_text(st, n, sv.data(), static_cast<int>(sv.size()), SQLITE_TRANSIENT);
    }
  }
}

int Database::execute(std::string_view jetSql, const Params& params) {
  std::string sql = translate(jetSql);
  sqlite3_stmt* st = prepare(sql);
  bind(st, params);
  int rc;
  // Any rows the statement returns are stepped over and dropped; only the final code counts.
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
  }
  // Reset before the check, so the cached statement is left reusable even when fail throws.
  sqlite3_reset(st);
  if (rc != SQLITE_DONE) fail("SQL-Fehler in \"" + std::string(jetSql) + "\"");
  // Gives the row count of the most recent INSERT, UPDATE or DELETE on this connection.
  return sqlite3_changes(db_);
}

Recordset Database::openRecordset(std::string_view jetSql, const Params& params) {
  std::string sql = translate(jetSql);
  // "select * from <table> ..." stays updatable: its rows carry their rowid.
  static const std::regex singleTable(R"(^\s*select\s+\*\s+from\s+("?)([A-Za-z_][A-Za-z0-9_]*)\1(\s+(where|order|group)\b.*)?\s*$)",
                                      std::regex::icase);
  std::smatch m;
  std::string table;
  // For "select * from t" with an optional where, order or group tail, rowid is put in front so
  // the rows can be written back: "select * from t where x = ?" becomes "select rowid, * from t
  // where x = ?" with table "t".
  if (std::regex_match(sql, m, singleTable)) {
    table = m[2].str();
    // Everything from the first * on is kept, so the tail of the statement is unchanged.
    sql = "select rowid, " + sql.substr(sql.find('*'));
  }
  Recordset rs(*this, table);
  sqlite3_stmt* st = prepare(sql);
  bind(st, params);
  int count = sqlite3_column_count(st);
  // With a table, column 0 is the rowid, which is kept apart from the named columns and values.
  int first = table.empty() ? 0 : 1;
  for (int i = first; i < count; ++i) rs.columns_.emplace_back(sqlite3_column_name(st, i));
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::vector<Value> row;
    row.reserve(static_cast<std::size_t>(count - first));
    for (int i = first; i < count; ++i) row.push_back(readColumn(st, i));
    // All rows are read at once, and the statement is reset afterwards rather than kept open by
    // the recordset.
    rs.rows_.push_back(std::move(row));
    if (first) rs.rowIds_.push_back(sqlite3_column_int64(st, 0));
  }
  sqlite3_reset(st);
  if (rc != SQLITE_DONE) fail("SQL-Fehler in \"" + std::string(jetSql) + "\"");
  return rs;
}

// A table recordset starts unloaded with only its column names; rows arrive through seek, addNew
// or the first walk.
Recordset Database::openTable(const std::string& table) {
  Recordset rs(*this, table);
  for (const Column& c : tableColumns(table)) rs.columns_.push_back(c.name);
  rs.loaded_ = false;
  rs.isTable_ = true;
  return rs;
}

const std::vector<Database::Column>& Database::tableColumns(const std::string& table) {
  std::string key = table;
  // Keyed in lower case so that "T" and "t" share one cache entry.
  for (char& c : key) c = asciiLower(c);
  auto it = tables_.find(key);
  if (it != tables_.end()) return it->second;
  sqlite3_stmt* st = nullptr;
  std::string sql = "SELECT name, type, pk FROM pragma_table_info(?)";
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) fail("table_info");
  sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
  std::vector<Column> cols;
  while (sqlite3_step(st) == SQLITE_ROW) {
    Column c;
    c.name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    // A column with pk = 1 and declared type INTEGER is marked, and update fills it with the new
    // rowid.
    c.integerKey = sqlite3_column_int(st, 2) == 1 && sameName(type, "INTEGER");
    cols.push_back(std::move(c));
  }
  sqlite3_finalize(st);
  if (cols.empty()) throw StoreError("Die Tabelle \"" + table + "\" gibt es in \"" + file_ + "\" nicht.");
  return tables_[key] = std::move(cols);
}

std::vector<std::string> Database::indexColumns(const std::string& table, const std::string& index) {
  // Index names are unique per table in the host's files but per file in SQLite, so the
  // schema names them "<table>_<index>".
  std::string sqliteName = table + "_" + index;
  if (auto known = indexes_.find(sqliteName); known != indexes_.end()) return known->second;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT name FROM pragma_index_info(?) ORDER BY seqno", -1, &st, nullptr) != SQLITE_OK)
    fail("index_info");
  sqlite3_bind_text(st, 1, sqliteName.c_str(), -1, SQLITE_TRANSIENT);
  std::vector<std::string> cols;
  while (sqlite3_step(st) == SQLITE_ROW) cols.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  // Results are cached per SQLite name; an unknown index yields no columns and throws.
  if (cols.empty()) throw StoreError("Der Index \"" + index + "\" der Tabelle \"" + table + "\" ist nicht vorhanden.");
  return indexes_[sqliteName] = std::move(cols);
}

void Database::beginTransaction() {
  // Only the outermost call starts a transaction. IMMEDIATE takes the write lock at once instead
  // of at the first write, and nested calls only count.
  if (transactionDepth_++ == 0 && sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    // A failed BEGIN resets the depth, so a later commit or rollback does nothing.
    transactionDepth_ = 0;
    fail("BEGIN");
  }
}

void Database::commit() {
  if (transactionDepth_ == 0) return;
  // Inner commits only count down, and the outermost one issues COMMIT: begin, begin, commit,
  // commit commits once, at the last call.
  if (--transactionDepth_ == 0 && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fail("COMMIT");
}

void Database::rollback() {
  // A rollback at any depth ends the whole transaction. The depth drops to 0 and every cached
  // statement is reset first, so none keeps the transaction busy.
  if (transactionDepth_ == 0) return;
  transactionDepth_ = 0;
  for (auto& [sql, st] : statements_) sqlite3_reset(st);
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool Database::inTransaction() const { return transactionDepth_ > 0; }

// Yields "[alias].table", for example "[db1].T" for the first other file or "[main].T" for this
// file. The configured password is passed, so the password check passes.
std::string Database::attached(const std::string& file, const std::string& table) {
  // The file is attached here, its path bound as a parameter; the text names the schema
  // only, so that no folder name (with "]", ";" or quotes) and no password is ever read as
  // part of the SQL text.
  return "[" + resolveAttached(file, config_.password) + "]." + table;
}

// The rowid of the last successful INSERT on this connection, which update uses to fill a new
// row's key.
std::int64_t Database::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

// ---------------------------------------------------------------------------------------
// Recordset

Recordset::Recordset(Database& db, std::string table) : db_(&db), table_(std::move(table)) {}
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::~Recordset() = default;

// Reads the whole table with its rowids, ordered by the chosen index's columns or by rowid when
// none is chosen, and replaces whatever the recordset held.
void Recordset::loadTable() const {
  std::string order = indexColumns_.empty() ? std::string("rowid") : [&] {
    std::string o;
    for (const auto& c : indexColumns_) o += (o.empty() ? "\"" : ", \"") + c + "\"";
    return o;
  }();
  sqlite3_stmt* st = db_->prepare("SELECT rowid, * FROM \"" + table_ + "\" ORDER BY " + order);
  rows_.clear();
  rowIds_.clear();
  int count = sqlite3_column_count(st);
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::vector<Value> row;
    for (int i = 1; i < count; ++i) row.push_back(readColumn(st, i));
    rows_.push_back(std::move(row));
    rowIds_.push_back(sqlite3_column_int64(st, 0));
  }
  sqlite3_reset(st);
  if (rc != SQLITE_DONE) db_->fail("Tabelle " + table_ + " lesen");
  loaded_ = true;
}

// A table recordset that has not been walked holds at most the row of its last Seek or
// AddNew; walking it reads the whole table in index order.
void Recordset::ensureLoaded() const {
  if (loaded_) return;
  // Remembers the current row's rowid, or -1 when there is none, so the cursor stays on that row
  // (for example the row seek found) after the full load. Otherwise the cursor starts at the first
  // row.
  std::int64_t keep = current_ < rowIds_.size() ? rowIds_[current_] : -1;
  loadTable();
  auto it = std::find(rowIds_.begin(), rowIds_.end(), keep);
  current_ = it == rowIds_.end() ? 0 : static_cast<std::size_t>(it - rowIds_.begin());
}

bool Recordset::eof() const {
  // An unloaded recordset holding no row is loaded before eof is decided; one holding the row of a
  // seek or addNew answers from that row alone.
  if (!loaded_ && rows_.empty()) ensureLoaded();
  return current_ >= rows_.size();
}
void Recordset::moveFirst() {
  ensureLoaded();
  current_ = 0;
}
void Recordset::moveNext() {
  ensureLoaded();
  // The cursor stops at rows_.size(), the eof position, and never goes beyond it.
  if (current_ < rows_.size()) ++current_;
}
void Recordset::movePrevious() {
  ensureLoaded();
  if (current_ > 0) --current_;
}
void Recordset::moveLast() {
  ensureLoaded();
  // On an empty set the cursor stays at 0, which eof reports as true.
  current_ = rows_.empty() ? 0 : rows_.size() - 1;
}
std::size_t Recordset::recordCount() const {
  ensureLoaded();
  return rows_.size();
}

// Hands the rows over by move and leaves the recordset empty, so a large result is not held twice.
std::vector<std::vector<Value>> Recordset::takeRows() {
  ensureLoaded();
  std::vector<std::vector<Value>> rows = std::move(rows_);
  rows_.clear();
  rowIds_.clear();
  current_ = 0;
  return rows;
}

std::size_t Recordset::columnIndex(std::string_view column) const {
  // Names are mostly spelled as the table spells them: the exact match is the quick way.
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i] == column) return i;
  // Falls back to ASCII case-insensitive matching when no exact match exists.
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (sameName(columns_[i], column)) return i;
  // "Table.Column" read as "Column"
  if (auto dot = column.find('.'); dot != std::string_view::npos) return columnIndex(column.substr(dot + 1));
  throw StoreError("Die Spalte \"" + std::string(column) + "\" ist in dieser Datensatzgruppe nicht vorhanden.");
}

// Unlike columnIndex, this does not strip a table prefix.
bool Recordset::hasColumn(std::string_view column) const {
  return std::any_of(columns_.begin(), columns_.end(), [&](const std::string& c) { return sameName(c, column); });
}

void Recordset::requireRow() const {
  if (current_ >= rows_.size()) throw StoreError("Kein aktueller Datensatz.");
}

const Value& Recordset::operator[](std::string_view column) const { return at(columnIndex(column)); }

// In AddNew or Edit, a value that was set but not yet updated is read first. In AddNew a column
// not set reads as NULL, because the row does not exist yet.
const Value& Recordset::at(std::size_t index) const {
  std::size_t col = index;
  if (mode_ == Mode::Adding || mode_ == Mode::Editing) {
    for (const auto& [i, v] : pending_)
      if (i == col) return v;
  }
  if (mode_ == Mode::Adding) {
    // One shared static NULL, so the returned reference stays valid.
    static const Value null;
    return null;
  }
  requireRow();
  if (col >= rows_[current_].size()) throw StoreError("Spaltennummer außerhalb der Datensatzgruppe");
  return rows_[current_][col];
}

void Recordset::setIndex(const std::string& name) {
  // Only recordsets from openTable have an index.
  if (!isTable_) throw StoreError("Index nur für Tabellen-Datensatzgruppen");
  indexColumns_ = db_->indexColumns(table_, name);
  // A loaded table is read again in the new order; an unloaded one takes the order at its first
  // walk.
  if (loaded_) loadTable();
}

// Looks up a row whose leading index columns equal keys, in order, so fewer keys than index
// columns match a prefix. The found row alone becomes the recordset, unloaded, so a later walk
// reads the whole table and keeps the cursor on that row.
bool Recordset::seek(const Params& keys) {
  if (indexColumns_.empty()) throw StoreError("Seek ohne gewählten Index");
  if (keys.empty() || keys.size() > indexColumns_.size()) throw StoreError("Seek: falsche Anzahl von Schlüsselwerten");
  std::string sql = "SELECT rowid, * FROM \"" + table_ + "\" WHERE ";
  for (std::size_t i = 0; i < keys.size(); ++i) sql += (i ? " AND \"" : "\"") + indexColumns_[i] + "\" = ?";
  sql += " LIMIT 1";
  sqlite3_stmt* st = db_->prepare(sql);
  db_->bind(st, keys);
  int rc = sqlite3_step(st);
  rows_.clear();
  rowIds_.clear();
  loaded_ = false;
  if (rc == SQLITE_ROW) {
    std::vector<Value> row;
    int count = sqlite3_column_count(st);
    for (int i = 1; i < count; ++i) row.push_back(readColumn(st, i));
    rows_.push_back(std::move(row));
    rowIds_.push_back(sqlite3_column_int64(st, 0));
  } else if (rc != SQLITE_DONE) {
    // Reset before fail throws, so the cached statement stays reusable.
    sqlite3_reset(st);
    db_->fail("Seek in " + table_);
  }
  sqlite3_reset(st);
  current_ = 0;
  // noMatch_ records whether this seek found nothing.
  noMatch_ = rows_.empty();
  return !noMatch_;
}

// Only recordsets with a table can change rows; a general query has none.
void Recordset::addNew() {
  if (table_.empty()) throw StoreError("Diese Datensatzgruppe kann nicht geändert werden.");
  mode_ = Mode::Adding;
  pending_.clear();
}

void Recordset::edit() {
  if (table_.empty()) throw StoreError("Diese Datensatzgruppe kann nicht geändert werden.");
  // Edit needs a current row, whose rowid the update will target.
  requireRow();
  mode_ = Mode::Editing;
  pending_.clear();
}

// Setting a column twice replaces its pending value, so each column appears once in pending_ and
// in the statement.
void Recordset::set(std::string_view column, Value value) {
  if (mode_ == Mode::None) throw StoreError("Set ohne AddNew oder Edit");
  std::size_t col = columnIndex(column);
  for (auto& [i, v] : pending_)
    if (i == col) {
      v = std::move(value);
      return;
    }
  pending_.emplace_back(col, std::move(value));
}

void Recordset::cancelUpdate() {
  mode_ = Mode::None;
  pending_.clear();
}

void Recordset::update() {
  if (mode_ == Mode::None) throw StoreError("Update ohne AddNew oder Edit");
  // An Edit with nothing set writes nothing.
  if (mode_ == Mode::Editing && pending_.empty()) {
    mode_ = Mode::None;
    return;
  }
  // An import sets the same columns on every row: the statement of the last Update serves
  // again as long as mode and columns are the same.
  const bool sameShape = lastStatement_ && lastMode_ == mode_ && lastColumns_.size() == pending_.size() &&
                         std::equal(pending_.begin(), pending_.end(), lastColumns_.begin(),
                                    [](const auto& p, std::size_t column) { return p.first == column; });
  if (!sameShape) {
    std::string sql;
    if (mode_ == Mode::Adding) {
      std::string names, marks;
      for (const auto& [i, v] : pending_) {
        names += (names.empty() ? "\"" : ", \"") + columns_[i] + "\"";
        marks += marks.empty() ? "?" : ", ?";
      }
      // An AddNew with nothing set inserts a row of defaults.
      sql = pending_.empty() ? "INSERT INTO \"" + table_ + "\" DEFAULT VALUES"
                             : "INSERT INTO \"" + table_ + "\" (" + names + ") VALUES (" + marks + ")";
    } else {
      std::string sets;
      for (const auto& [i, v] : pending_) sets += (sets.empty() ? "\"" : ", \"") + columns_[i] + "\" = ?";
      sql = "UPDATE \"" + table_ + "\" SET " + sets + " WHERE rowid = ?";
    }
    // prepare returns the cached statement owned by the Database; the recordset only keeps its
    // pointer.
    lastStatement_ = db_->prepare(sql);
    lastMode_ = mode_;
    lastColumns_.clear();
    for (const auto& [i, v] : pending_) lastColumns_.push_back(i);
  }

  // The values travel to the statement and back without copies.
  Params params;
  params.reserve(pending_.size() + 1);
  // Values are moved into params and moved back after the step, so pending_ still holds them for
  // the row copy below.
  for (auto& [i, v] : pending_) params.push_back(std::move(v));
  // Edit binds the row's rowid last, for the "WHERE rowid = ?" mark.
  if (mode_ == Mode::Editing) params.push_back(Value(static_cast<long long>(rowIds_[current_])));
  sqlite3_stmt* st = lastStatement_;
  sqlite3_reset(st);
  db_->bind(st, params);
  int rc = sqlite3_step(st);
  sqlite3_reset(st);
  for (std::size_t k = 0; k < pending_.size(); ++k) pending_[k].second = std::move(params[k]);
  // When this throws, the pending values are already restored and the mode is still set, because
  // the reset below is not reached.
  if (rc != SQLITE_DONE) db_->fail("Update in " + table_);

  if (mode_ == Mode::Adding) {
    // The new row becomes the current one, with its automatic key filled in.
    std::vector<Value> row(columns_.size());
    for (auto& [i, v] : pending_) row[i] = std::move(v);
    std::int64_t rowid = db_->lastInsertRowId();
    const auto& info = db_->tableColumns(table_);
    // An INTEGER primary key column gets the new rowid. Other automatic values are not read back,
    // so columns that were not set stay NULL in the held copy.
    for (std::size_t i = 0; i < info.size() && i < row.size(); ++i)
      if (info[i].integerKey) row[i] = Value(static_cast<long long>(rowid));
    // An unloaded table then holds just the new row; a loaded one gets it appended at the end,
    // whatever the index order.
    if (!loaded_) {
      rows_.clear();
      rowIds_.clear();
    }
    rows_.push_back(std::move(row));
    rowIds_.push_back(rowid);
    current_ = rows_.size() - 1;
  } else {
    // Edit updates the held row in place, so the cursor shows what was written.
    for (auto& [i, v] : pending_) rows_[current_][i] = std::move(v);
  }
  mode_ = Mode::None;
  pending_.clear();
}

void Recordset::remove() {
  if (table_.empty()) throw StoreError("Diese Datensatzgruppe kann nicht geändert werden.");
  requireRow();
  // Deletes by rowid. After the erase the cursor points at the row that followed, or at eof when
  // the last row went.
  sqlite3_stmt* st = db_->prepare("DELETE FROM \"" + table_ + "\" WHERE rowid = ?");
  db_->bind(st, {Value(static_cast<long long>(rowIds_[current_]))});
  int rc = sqlite3_step(st);
  sqlite3_reset(st);
  if (rc != SQLITE_DONE) db_->fail("Delete in " + table_);
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(current_));
  rowIds_.erase(rowIds_.begin() + static_cast<std::ptrdiff_t>(current_));
}

}  // namespace fd::store
