/*
 * Parses a decoder macro into a Script before it runs, and turns send and append texts into keys
 * and bytes. parseScript splits the bytes into lines, skips blank and "#" lines, and records
 * labels. It hands every other line to tokenize and then to a Reader: the first word picks the Op
 * from keywords, and parseCommand checks the remaining tokens against that command's form. Each
 * mistake becomes a ScriptSyntaxError carrying the file and line. Jump targets are checked only
 * after the last line.
 */
#include "Fremddatei/execution/tonline/sim/DecoderScript.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace fd::decodersim {

namespace {

enum class TokenKind { Word, Quoted, Comma, Equals, DoubleEquals };

struct Token {
  TokenKind kind;
  std::string text;
};

// Words end at a blank, tab, quote, comma or equals sign, so x=="a" splits into x, "==" and the
// quoted a. "#" is a word character, so a comment after a command is refused as an extra token.
bool isWordChar(char c) { return c != ' ' && c != '\t' && c != '"' && c != ',' && c != '='; }

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Splits a line into words, quoted texts and the signs ",", "=" and "==".
std::vector<Token> tokenize(std::string_view line, const std::string& file, int lineNo) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (c == '"') {
      // A quoted text has no escape for the quote itself: it ends at the next one. Backslashes
      // stay in the text for parseKeys or expandLineEnds to read later.
      const std::size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) throw ScriptSyntaxError(file, lineNo, "Anführungszeichen nicht geschlossen");
      tokens.push_back({TokenKind::Quoted, std::string(line.substr(i + 1, close - i - 1))});
      i = close + 1;
    } else if (c == ',') {
      tokens.push_back({TokenKind::Comma, ","});
      ++i;
    } else if (c == '=') {
      // "==" is taken before "=", so "===" gives "==" followed by "=".
      const bool twice = i + 1 < line.size() && line[i + 1] == '=';
      tokens.push_back({twice ? TokenKind::DoubleEquals : TokenKind::Equals, twice ? "==" : "="});
      i += twice ? 2 : 1;
    } else {
      std::size_t end = i;
      while (end < line.size() && isWordChar(line[end])) ++end;
      tokens.push_back({TokenKind::Word, std::string(line.substr(i, end - i))});
      i = end;
    }
  }
  return tokens;
}

// Reads the tokens of one command in order and says what is wrong when they do not fit.
class Reader {
 public:
  // file_ is kept as a reference, so the name passed in must outlive the Reader; parseScript
  // passes its own parameter.
  Reader(std::vector<Token> tokens, const std::string& file, int line)
      : tokens_(std::move(tokens)), file_(file), line_(line) {}

  [[noreturn]] void fail(const std::string& what) const { throw ScriptSyntaxError(file_, line_, what); }

  std::string name() {
    const Token& t = next("ein Variablenname");
    if (t.kind != TokenKind::Word) fail("Variablenname erwartet statt \"" + t.text + "\"");
    return t.text;
  }
  std::string quoted() {
    const Token& t = next("ein Text in Anführungszeichen");
    if (t.kind != TokenKind::Quoted) fail("Text in Anführungszeichen erwartet statt " + t.text);
    return t.text;
  }
  Operand operand() {
    const Token& t = next("ein Text oder eine Variable");
    if (t.kind == TokenKind::Quoted) return {true, t.text};
    if (t.kind == TokenKind::Word) return {false, t.text};
    fail("Text oder Variable erwartet statt " + t.text);
  }
  void sign(TokenKind kind, const char* text) {
    const Token& t = next(std::string("\"") + text + "\"");
    if (t.kind != kind) fail(std::string("\"") + text + "\" erwartet statt " + t.text);
  }
  void keyword(const char* word) {
    const Token& t = next(std::string("\"") + word + "\"");
    // The token is lowered before the compare, so "GOTO" or "To" match too.
    if (t.kind != TokenKind::Word || lower(t.text) != word)
      fail(std::string("\"") + word + "\" erwartet statt " + t.text);
  }
  void finish() const {
    // A command with tokens left over is refused; "goto a b" fails with "unerwartet: b".
    if (pos_ < tokens_.size()) fail("unerwartet: " + tokens_[pos_].text);
  }

 private:
  const Token& next(const std::string& expected) {
    // Running out of tokens names what was expected; a bare "getsh" fails with "ein Variablenname
    // fehlt".
    if (pos_ >= tokens_.size()) fail(expected + " fehlt");
    return tokens_[pos_++];
  }

  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  const std::string& file_;
  int line_;
};

const std::map<std::string, Op>& keywords() {
  // The keys are lower case, and parseScript lowers the first word before the lookup, so commands
  // match in any case.
  static const std::map<std::string, Op> map = {{"send", Op::Send},
                                                {"waitdct", Op::WaitDct},
                                                {"getsh", Op::GetSh},
                                                {"getstate", Op::GetState},
                                                {"getversion", Op::GetVersion},
                                                {"get", Op::Get},
                                                {"getcurpos", Op::GetCurPos},
                                                {"whatdct", Op::WhatDct},
                                                {"delblanks", Op::DelBlanks},
                                                {"strcat", Op::StrCat},
                                                {"set", Op::Set},
                                                {"call", Op::Call},
                                                {"if", Op::If},
                                                {"ifnot", Op::IfNot},
                                                {"goto", Op::Goto},
                                                {"append", Op::Append},
                                                {"write", Op::Write},
                                                {"disconnect", Op::Disconnect},
                                                {"end", Op::End}};
  return map;
}

Command parseCommand(Op op, Reader& r) {
  Command c;
  c.op = op;
  switch (op) {
    case Op::Send:
    // send and call take only a quoted text, never a variable.
    case Op::Call: c.args.push_back({true, r.quoted()}); break;
    case Op::WaitDct:
    case Op::Disconnect:
    case Op::End: break;
    case Op::GetSh:
    case Op::GetState:
    case Op::GetVersion:
    case Op::WhatDct:
    case Op::DelBlanks: c.names.push_back(r.name()); break;
    case Op::Get:
      c.names.push_back(r.name());
      r.sign(TokenKind::Equals, "=");
      // Exactly four quoted corners in the order column, row, column, row, as in get x =
      // "1","2","40","3". Each must be digits only, because the simulator turns them into numbers
      // with stoi.
      for (int i = 0; i < 4; ++i) {
        if (i > 0) r.sign(TokenKind::Comma, ",");
        const std::string corner = r.quoted();
        if (corner.empty() || !std::all_of(corner.begin(), corner.end(),
                                           [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); }))
          r.fail("Spalte oder Zeile ist keine Zahl: \"" + corner + "\"");
        c.args.push_back({true, corner});
      }
      break;
    case Op::GetCurPos:
    case Op::StrCat:
      c.names.push_back(r.name());
      r.sign(TokenKind::Comma, ",");
      c.names.push_back(r.name());
      break;
    case Op::Set:
      c.names.push_back(r.name());
      r.sign(TokenKind::Equals, "=");
      c.args.push_back({true, r.quoted()});
      break;
    case Op::If:
    case Op::IfNot:
      c.names.push_back(r.name());
      r.sign(TokenKind::DoubleEquals, "==");
      // if and ifnot compare a variable with a quoted literal only, and must go on with the word
      // goto and a label.
      c.args.push_back({true, r.quoted()});
      r.keyword("goto");
      c.label = r.name();
      break;
    case Op::Goto: c.label = r.name(); break;
    case Op::Append:
    case Op::Write:
      // Only append and write may take a variable as their first text; the target file must be
      // quoted.
      c.args.push_back(r.operand());
      r.keyword("to");
      c.args.push_back({true, r.quoted()});
      break;
  }
  r.finish();
  return c;
}

bool isLabelLine(std::string_view line) {
  // A label is one or more letters, digits or underscores followed by a colon. A lone ":" or "a
  // b:" is not a label and is parsed as a command instead.
  if (line.size() < 2 || line.back() != ':') return false;
  return std::all_of(line.begin(), line.end() - 1,
                     [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; });
}

std::vector<std::string_view> splitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    // Empty lines get an entry too, so the count in parseScript matches the file's line numbers.
    // CR, LF and CR LF each end one line.
    lines.push_back(bytes.substr(start, i - start));
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A final line end adds no empty line after it.
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

Script parseScript(const std::string& file, std::string_view bytes) {
  Script script;
  script.file = file;
  std::vector<std::pair<std::string, int>> jumps;  // label used, line
  int lineNo = 0;
  for (std::string_view raw : splitLines(bytes)) {
    // The count advances before blank and comment lines are skipped, so reported numbers are the
    // file's own.
    ++lineNo;
    const std::string_view line = trimmed(raw);
    if (line.empty() || line.front() == '#') continue;
    if (isLabelLine(line)) {
      const std::string label = lower(std::string(line.substr(0, line.size() - 1)));
      // A label maps to the index of the command after it; a label at the end maps to
      // commands.size(), where running stops. Labels are lowered, so "Ende:" and "ende:" count as
      // a duplicate.
      if (!script.labels.emplace(label, script.commands.size()).second)
        throw ScriptSyntaxError(file, lineNo, "Marke \"" + label + "\" doppelt");
      continue;
    }
    Reader reader(tokenize(line, file, lineNo), file, lineNo);
    // The first token must be a word; a line that opens with a quote or a sign fails as a missing
    // variable name.
    const std::string word = lower(reader.name());
    const auto op = keywords().find(word);
    if (op == keywords().end()) throw ScriptSyntaxError(file, lineNo, "unbekannter Befehl \"" + word + "\"");
    Command command = parseCommand(op->second, reader);
    command.line = lineNo;
    command.source = std::string(line);
    if (!command.label.empty()) {
      command.label = lower(command.label);
      // The line is kept so that a missing label is reported where it was used.
      jumps.emplace_back(command.label, lineNo);
    }
    script.commands.push_back(std::move(command));
  }
  // This check runs after all lines are read, so a goto may name a label further down.
  for (const auto& [label, line] : jumps)
    if (!script.labels.count(label)) throw ScriptSyntaxError(file, line, "Marke \"" + label + "\" fehlt");
  return script;
}

std::vector<Key> parseKeys(std::string_view text) {
  std::vector<Key> keys;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing after it and is typed as itself.
    if (text[i] != '\\' || i + 1 == text.size()) {
      keys.push_back({KeyKind::Char, text[i]});
      continue;
    }
    const char c = text[++i];
    switch (c) {
      case 'c': keys.push_back({KeyKind::Clear}); break;
      case '*': keys.push_back({KeyKind::Star}); break;
      case '#': keys.push_back({KeyKind::Hash}); break;
      case '.': keys.push_back({KeyKind::EndOfInput}); break;
      // "\x" types x, so a doubled backslash types one backslash.
      default: keys.push_back({KeyKind::Char, c});
    }
  }
  return keys;
}

std::string expandLineEnds(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only \r and \n are converted; any other backslash stays, so "a\tb" keeps its four
    // characters.
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'r' || text[i + 1] == 'n')) {
      out += text[++i] == 'r' ? '\r' : '\n';
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace fd::decodersim
