#pragma once
// Translates the Jet-dialect SQL texts that the module and its host speak into SQLite's
// dialect: IsNull(), true/false, #m/d/yyyy# date literals, cdbl(), "delete * from",
// "*" and "?" wildcards in like patterns, [bracketed] names, double-quoted strings, "&"
// as text concatenation, and tables of other database files named inline as
// "[;database=<file> ;PWD=<password>].<table>".
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fd::store {

class SqlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Called for every inline database reference; returns the schema name under which that
// file is reachable in the translated statement (for example "main" or an attach alias).
// It must throw when the file or the password is not acceptable.
using AttachResolver = std::function<std::string(const std::string& file, const std::string& password)>;

std::string translateJetSql(std::string_view jet, const AttachResolver& resolve);

// "#m/d/yyyy#" for a date given as year, month and day: the literal the Jet texts compare with.
std::string jetDateLiteral(int year, int month, int day);

// "[;database=" + file + " ;PWD=" + password + "]." + table
std::string attachedTable(const std::string& file, const std::string& password, const std::string& table);

}  // namespace fd::store
