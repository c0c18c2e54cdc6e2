/*
 * Rewrites Jet-dialect SQL text as SQLite SQL in two passes: tokenize splits the text into typed
 * tokens, and Translator::run writes them out again, rewriting each kind. Literals become
 * single-quoted strings, bracketed names become double-quoted names, and like patterns are mapped
 * to % and _. The Jet functions IsNull, cdbl, clng, cint and cstr become SQLite expressions, with
 * their arguments translated recursively. Inline database references are handed to the
 * AttachResolver, whose returned schema name then qualifies the table. jetDateLiteral and
 * attachedTable build the Jet forms that this translation reads back.
 */
#include "Fremddatei/store/JetSql.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <vector>

#include "Fremddatei/store/Datum.h"

namespace fd::store {

namespace {

// Attached is a bracketed body that starts with ';', an inline database reference. Bracketed is
// any other [name].
enum class Kind { Word, Text, Date, Attached, Bracketed, Param, Symbol, Space };

struct Token {
  Kind kind;
  std::string text;  // words and symbols as written; texts without quotes; dates as ISO
};

// Bytes from 0x80 upward count as word characters, so names with umlauts stay a single Word token
// in either single-byte or UTF-8 text.
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80; }

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// "#m/d/yyyy#" or "#m/d/yyyy hh:mm:ss#" → "yyyy-mm-dd[ hh:mm:ss]"
std::string isoFromJetDate(std::string_view body) {
  int m = 0, d = 0, y = 0, hh = 0, mm = 0, ss = 0;
  std::string b(body);
  // Month comes first, as in Jet. n counts the fields read: 3 for a date only, 5 or 6 with a time;
  // with only hh:mm the seconds stay 0.
  int n = std::sscanf(b.c_str(), "%d/%d/%d %d:%d:%d", &m, &d, &y, &hh, &mm, &ss);
  if (n < 3 || m < 1 || m > 12 || d < 1 || d > 31) throw SqlError("Ungültiges Datum in SQL: #" + b + "#");
  // Two-digit years are widened by fullYear. Years of 100 and above are used as written.
  if (y < 100) y = fullYear(y);
  char buf[32];
  // Example: "3/7/2001 14:05" gives n = 5 and "2001-03-07 14:05:00", while "3/7/2001" gives
  // "2001-03-07".
  if (n >= 5)
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, hh, mm, ss);
  else
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  return buf;
}

std::vector<Token> tokenize(std::string_view s) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      std::size_t j = i;
      while (j < s.size() && std::isspace(static_cast<unsigned char>(s[j]))) ++j;
      // A whole run of whitespace, newlines included, becomes one Space token, which run writes
      // out as a single blank.
      out.push_back({Kind::Space, " "});
      i = j;
    } else if (c == '\'' || c == '"') {
      std::string body;
      std::size_t j = i + 1;
      for (;;) {
        if (j >= s.size()) throw SqlError("SQL-Text endet in einer Zeichenkette: " + std::string(s.substr(i, 40)));
        if (s[j] == c) {
          // A doubled quote character inside the string stands for one literal quote. For example,
          // 'O''Brien' gives the body O'Brien.
          if (j + 1 < s.size() && s[j + 1] == c) {
            body += c;
            j += 2;
            continue;
          }
          break;
        }
        body += s[j++];
      }
      out.push_back({Kind::Text, body});
      i = j + 1;
    } else if (c == '#') {
      std::size_t j = s.find('#', i + 1);
      if (j == std::string_view::npos) throw SqlError("Datumsliteral ohne schließendes #");
      out.push_back({Kind::Date, isoFromJetDate(s.substr(i + 1, j - i - 1))});
      i = j + 1;
    } else if (c == '[') {
      std::size_t j = s.find(']', i + 1);
      if (j == std::string_view::npos) throw SqlError("Name ohne schließende ]");
      std::string body(s.substr(i + 1, j - i - 1));
      // rfind(";", 0) == 0 tests whether the body starts with ';'.
      out.push_back({body.rfind(";", 0) == 0 ? Kind::Attached : Kind::Bracketed, body});
      i = j + 1;
    } else if (c == '?') {
      out.push_back({Kind::Param, "?"});
      ++i;
    } else if (isWordChar(c)) {
      std::size_t j = i;
      // A dot joins a word only between digits, and only when the word itself began with a digit.
      // So 1.5 stays one Word, while t.col splits into t, the Symbol "." and col.
      while (j < s.size() && (isWordChar(s[j]) || (s[j] == '.' && j + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[j + 1])) &&
                                                  std::isdigit(static_cast<unsigned char>(s[i])))))
        ++j;
      out.push_back({Kind::Word, std::string(s.substr(i, j - i))});
      i = j;
    } else {
      // two-character operators stay together so that "<>" and ">=" survive untouched
      if (i + 1 < s.size()) {
        std::string two(s.substr(i, 2));
        if (two == "<>" || two == "<=" || two == ">=" || two == "!=") {
          out.push_back({Kind::Symbol, two});
          i += 2;
          continue;
        }
      }
      out.push_back({Kind::Symbol, std::string(1, c)});
      ++i;
    }
  }
  return out;
}

// Doubles every single quote, so the body comes back exactly as SQLite reads the literal.
std::string quoteText(const std::string& body) {
  std::string out = "'";
  for (char c : body) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

// Doubles every double quote inside the name before wrapping it in double quotes.
std::string quoteName(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// Jet like pattern: * any run, ? one character, # one digit, [..] a class. SQLite's LIKE
// knows % and _ only; a literal % or _ in the Jet pattern is escaped.
std::string likePattern(const std::string& jet, bool& needsEscape) {
  std::string out;
  for (char c : jet) {
    switch (c) {
      case '*': out += '%'; break;
      case '?': out += '_'; break;
      case '%':
      case '_':
      case '\\':
        out += '\\';
        out += c;
        needsEscape = true;
        break;
      default: out += c;
    }
  }
  return out;
}

// Holds references to the token vector and the resolver, so both must outlive the Translator.
struct Translator {
  const std::vector<Token>& t;
  const AttachResolver& resolve;

  // Counts only Symbol tokens, so parentheses inside a text literal never change the depth. open
  // must index the "(" itself.
  std::size_t matchingParen(std::size_t open) const {
    int depth = 0;
    for (std::size_t i = open; i < t.size(); ++i) {
      if (t[i].kind != Kind::Symbol) continue;
      if (t[i].text == "(") ++depth;
      if (t[i].text == ")" && --depth == 0) return i;
    }
    throw SqlError("SQL-Text: fehlende schließende Klammer");
  }

  std::size_t nextNonSpace(std::size_t i) const {
    while (i < t.size() && t[i].kind == Kind::Space) ++i;
    return i;
  }

  std::size_t prevNonSpace(std::size_t i) const {
    while (i > 0) {
      --i;
      if (t[i].kind != Kind::Space) return i;
    }
    // Returns t.size() when no earlier non-space token exists; callers check p < t.size() before
    // reading it.
    return t.size();
  }

  std::string attached(const std::string& body, std::size_t& i) const {
    // body: ";database=<file> ;PWD=<password>" (either order of the two keys)
    std::string file, password;
    std::size_t pos = 0;
    // Splits the body at each ';' into key=value parts. Keys are compared case-insensitively,
    // parts without '=' and unknown keys are ignored, and a later duplicate key overwrites an
    // earlier one.
    while (pos < body.size()) {
      std::size_t semi = body.find(';', pos + 1);
      std::string part = body.substr(pos + 1, semi == std::string::npos ? std::string::npos : semi - pos - 1);
      std::size_t eq = part.find('=');
      if (eq != std::string::npos) {
        std::string key = lower(part.substr(0, eq));
        std::string val = part.substr(eq + 1);
        if (key == "database") {
          while (!val.empty() && val.back() == ' ') val.pop_back();
          file = val;
        } else if (key == "pwd") {
          password = val;
        }
      }
      if (semi == std::string::npos) break;
      pos = semi;
    }
    if (file.empty()) throw SqlError("Datenbankverweis ohne Dateinamen");
    // The resolver decides whether the file and password are acceptable and throws when they are
    // not. Its schema name replaces the whole bracketed reference.
    std::string schema = resolve(file, password);
    std::size_t dot = nextNonSpace(i + 1);
    if (dot >= t.size() || t[dot].text != ".") throw SqlError("Datenbankverweis ohne Tabellenname");
    i = dot;  // the caller's loop moves past the dot; the table name follows as a word
    return quoteName(schema) + ".";
  }

  // Translates the tokens in [from, to). Some branches move i forward to skip tokens they have
  // already written: a function's whole argument list, the "*" after delete, or the dot after an
  // attached reference.
  std::string run(std::size_t from, std::size_t to) const {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
      const Token& k = t[i];
      switch (k.kind) {
        case Kind::Space: out += ' '; break;
        case Kind::Text: {
          std::size_t p = prevNonSpace(i);
          // A text literal whose previous non-space token is the word like is taken as a Jet
          // pattern rather than a plain string.
          if (p < t.size() && t[p].kind == Kind::Word && lower(t[p].text) == "like") {
            bool esc = false;
            out += quoteText(likePattern(k.text, esc));
            if (esc) out += " ESCAPE '\\'";
          } else {
            out += quoteText(k.text);
          }
          break;
        }
        case Kind::Date: out += quoteText(k.text); break;
        case Kind::Bracketed: out += quoteName(k.text); break;
        case Kind::Attached: out += attached(k.text, i); break;
        case Kind::Param: out += '?'; break;
        // Jet's & joins texts, which in SQLite is ||.
        case Kind::Symbol: out += k.text == "&" ? "||" : k.text; break;
        case Kind::Word: {
          std::string w = lower(k.text);
          std::size_t n = nextNonSpace(i + 1);
          // A name counts as a call only when "(" is the next non-space token. A column named like
          // one of these functions, without parentheses, is copied unchanged.
          bool call = n < t.size() && t[n].kind == Kind::Symbol && t[n].text == "(";
          if (call && (w == "isnull" || w == "cdbl" || w == "clng" || w == "cint" || w == "cstr")) {
            std::size_t close = matchingParen(n);
            // The argument is translated by the same rules, so nested calls, dates and strings
            // inside it are rewritten too.
            std::string inner = run(n + 1, close);
            if (w == "isnull")
              out += "((" + inner + ") IS NULL)";
            else if (w == "cdbl")
              out += "CAST((" + inner + ") AS REAL)";
            else if (w == "cstr")
              out += "CAST((" + inner + ") AS TEXT)";
            else
              out += "CAST(ROUND(" + inner + ") AS INTEGER)";
            i = close;
          } else if (w == "true") {
            // Jet stores true as -1, so the literal keeps that value instead of SQLite's 1.
            out += "-1";
          } else if (w == "false") {
            out += "0";
          } else if (w == "delete") {
            out += k.text;
            std::size_t star = nextNonSpace(i + 1);
            // Jet's "delete * from" becomes "delete from"; the star is skipped by moving i onto
            // it.
            if (star < t.size() && t[star].kind == Kind::Symbol && t[star].text == "*") i = star;
          } else {
            // All other words, keywords included, are copied as written; SQLite reads keywords
            // without regard to case.
            out += k.text;
          }
          break;
        }
      }
    }
    return out;
  }
};

}  // namespace

std::string translateJetSql(std::string_view jet, const AttachResolver& resolve) {
  // tokens is a local that outlives tr, which holds a reference to it.
  std::vector<Token> tokens = tokenize(jet);
  Translator tr{tokens, resolve};
  return tr.run(0, tokens.size());
}

std::string jetDateLiteral(int year, int month, int day) {
  // No zero padding: 2001, 3, 7 gives "#3/7/2001#", which isoFromJetDate reads back as
  // "2001-03-07".
  return "#" + std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year) + "#";
}

std::string attachedTable(const std::string& file, const std::string& password, const std::string& table) {
  // Writes the form that Translator::attached parses; the blank before ";PWD" is trimmed from the
  // file name there.
  return "[;database=" + file + " ;PWD=" + password + "]." + table;
}

}  // namespace fd::store
