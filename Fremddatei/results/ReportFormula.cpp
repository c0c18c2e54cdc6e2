/*
 * Turns a selection formula's text into a tree of shared, immutable nodes, then evaluates that
 * tree against one row at a time. tokenize splits the text into tokens that carry their 1-based
 * column, and Parser builds the tree by recursive descent. As Parser meets each field reference it
 * records the name in the formula's field list, so a Field node keeps only an index. At
 * evaluation, truth walks and/or/not and hands every other node to evaluate, which fetches field
 * values through the caller's callback and compares them with compare.
 */
#include "Fremddatei/results/ReportFormula.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fd::results {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string lowerAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// January and February count as months 10 and 11 of the year before, so a leap day falls at the
// end of the shifted year. Example: 1970-01-01 gives year 1969, era 4, yoe 369, doy 306, doe
// 135080, and 4*146097+135080-719468 = 0.
long dayNumber(int year, int month, int day) {
  // days since 1970-01-01 in the proleptic Gregorian calendar (H. Hinnant's algorithm)
  year -= month <= 2;
  const long era = (year >= 0 ? year : year - 399) / 400;
  const long yoe = year - era * 400;
  const long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

bool parseDay(const std::string& text, long& day) {
  int y = 0, m = 0, d = 0;
  char a = 0, b = 0;
  // The ISO form is tried first, then the German one; sscanf must fill all five values. Text after
  // the day is ignored, so "2026-12-13 14:05" still parses.
  if (std::sscanf(text.c_str(), "%4d%c%2d%c%2d", &y, &a, &m, &b, &d) == 5 && a == '-' && b == '-') {
  } else if (std::sscanf(text.c_str(), "%2d%c%2d%c%4d", &d, &a, &m, &b, &y) == 5 && a == '.' && b == '.') {
  } else {
    return false;
  }
  // The check only keeps the month in 1..12 and the day in 1..31.
  if (m < 1 || m > 12 || d < 1 || d > 31) return false;
  day = dayNumber(y, m, d);
  return true;
}

// Skips leading blanks, takes an optional sign, then digits and dots, and lets strtod read that
// span. "  50123abc" gives 50123, "1.2.3" gives 1.2, and "abc" leaves an empty span, which gives
// 0.
double leadingNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  std::size_t end = i;
  if (end < text.size() && (text[end] == '-' || text[end] == '+')) ++end;
  while (end < text.size() && (isDigit(text[end]) || text[end] == '.')) ++end;
  return std::strtod(text.substr(i, end - i).c_str(), nullptr);
}

// What a part of a formula stands for while it is evaluated.
struct Operand {
  // Day keeps its day number in number, so a date compares numerically against another date.
  enum Kind { Null, Number, Text, Day } kind = Null;
  double number = 0;
  std::string text;
};

struct Formula::Node {
  // Not and Val use only left; And, Or and Compare use left and right; the other kinds are leaves.
  enum Kind { Field, Number, Text, Date, Val, Not, And, Or, Compare } kind;
  std::string op;             // Compare: "=", "<>", "<", ">", "<=", ">="
  std::size_t field = 0;      // Field: index into fields()
  double number = 0;          // Number; Date: the day number
  std::string text;           // Text
  std::shared_ptr<const Node> left, right;
};

namespace {

using NodePtr = std::shared_ptr<const Formula::Node>;
using Node = Formula::Node;

struct Token {
  enum Kind { End, Field, Number, Text, Word, Op, Open, Close, Comma } kind = End;
  std::string text;
  // The End token's column is one past the last character, so an error at the end still points
  // somewhere.
  std::size_t column = 0;  // 1-based
};

// The result always ends with exactly one End token, which the parser relies on to stop. Any
// character outside the language throws FormulaError with its column.
std::vector<Token> tokenize(const std::string& s) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (true) {
    while (i < s.size() && isSpace(s[i])) ++i;
    Token t;
    t.column = i + 1;
    if (i >= s.size()) {
      tokens.push_back(t);
      return tokens;
    }
    const char c = s[i];
    if (c == '{') {
      const std::size_t close = s.find('}', i);
      if (close == std::string::npos) throw FormulaError("Feldverweis ohne schließende Klammer '}'", t.column);
      std::string name = s.substr(i + 1, close - i - 1);
      const std::size_t dot = name.find('.');
      // The name needs a dot that is neither first nor last and only word characters and dots, so
      // "{Auf_Nr}" and "{Zahlungen.}" both throw.
      if (dot == std::string::npos || dot == 0 || dot + 1 == name.size() ||
          !std::all_of(name.begin(), name.end(), [](char ch) { return isWordChar(ch) || ch == '.'; }))
        throw FormulaError("Feldverweis {" + name + "} hat nicht die Form {Tabelle.Feld}", t.column);
      t.kind = Token::Field;
      t.text = name;
      i = close + 1;
    } else if (c == '\'' || c == '"') {
      // There is no escape; the same quote closes the text, so the other quote character may
      // appear inside it.
      const std::size_t close = s.find(c, i + 1);
      if (close == std::string::npos) throw FormulaError("Text ohne schließendes Anführungszeichen", t.column);
      t.kind = Token::Text;
      t.text = s.substr(i + 1, close - i - 1);
      i = close + 1;
    } else if (isDigit(c) || (c == '-' && i + 1 < s.size() && isDigit(s[i + 1]))) {
      std::size_t end = i + 1;
      while (end < s.size() && (isDigit(s[end]) || s[end] == '.')) ++end;
      t.kind = Token::Number;
      t.text = s.substr(i, end - i);
      i = end;
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
      std::size_t end = i;
      while (end < s.size() && isWordChar(s[end])) ++end;
      t.kind = Token::Word;
      // Lowercasing lets "AND", "And" and "and" all match the parser's word checks.
      t.text = lowerAscii(s.substr(i, end - i));
      i = end;
    } else if (c == '=' || c == '<' || c == '>') {
      std::size_t len = 1;
      // Only "<=", ">=" and "<>" form two-character operators; "=<" becomes "=" followed by "<".
      if (c != '=' && i + 1 < s.size() && (s[i + 1] == '=' || (c == '<' && s[i + 1] == '>'))) len = 2;
      t.kind = Token::Op;
      t.text = s.substr(i, len);
      i += len;
    } else if (c == '(' || c == ')' || c == ',') {
      t.kind = c == '(' ? Token::Open : c == ')' ? Token::Close : Token::Comma;
      t.text = std::string(1, c);
      ++i;
    } else {
      throw FormulaError(std::string("unerwartetes Zeichen '") + c + "'", t.column);
    }
    tokens.push_back(std::move(t));
  }
}

// Recursive descent over: or → and → not → comparison → operand.
class Parser {
 public:
  // fields is the formula's own list, taken by reference, so the references the parser records end
  // up in the finished Formula.
  Parser(std::vector<Token> tokens, std::vector<std::string>& fields) : tokens_(std::move(tokens)), fields_(fields) {}

  NodePtr parseAll() {
    NodePtr root = condition();
    if (peek().kind != Token::End) fail("unerwartetes \"" + peek().text + "\"");
    return root;
  }

 private:
  const Token& peek() const { return tokens_[pos_]; }
  // At the End token pos_ stops advancing, so peek() stays in range however often next() is
  // called.
  Token next() { return tokens_[pos_ == tokens_.size() - 1 ? pos_ : pos_++]; }
  bool isWord(const char* word) const { return peek().kind == Token::Word && peek().text == word; }
  [[noreturn]] void fail(const std::string& message) const { throw FormulaError(message, peek().column); }
  void expect(Token::Kind kind, const char* what) {
    if (peek().kind != kind) fail(std::string("erwartet ") + what);
    next();
  }

  static NodePtr make(Node node) { return std::make_shared<const Node>(std::move(node)); }
  // A Field counts as a condition so that a Boolean column can stand alone, e.g. "{Za.Bearbeiter}
  // and …".
  static bool isCondition(const NodePtr& n) {
    return n->kind == Node::Compare || n->kind == Node::And || n->kind == Node::Or || n->kind == Node::Not ||
           n->kind == Node::Field;  // a Boolean column stands for itself
  }

  NodePtr condition() {
    NodePtr left = conjunction();
    while (isWord("or")) {
      next();
      // The loop builds left-associative trees, and because each side is a conjunction, "and"
      // binds tighter than "or".
      left = make(Node{Node::Or, {}, 0, 0, {}, left, conjunction()});
    }
    return left;
  }
  NodePtr conjunction() {
    NodePtr left = negation();
    while (isWord("and")) {
      next();
      left = make(Node{Node::And, {}, 0, 0, {}, left, negation()});
    }
    return left;
  }
  NodePtr negation() {
    if (isWord("not")) {
      next();
      // Recursion allows "not not …"; not binds tighter than a comparison's neighbours but takes a
      // whole comparison.
      return make(Node{Node::Not, {}, 0, 0, {}, negation(), nullptr});
    }
    const std::size_t column = peek().column;
    NodePtr left = operand();
    // Only one comparison per operand pair: "a = b = c" leaves the second "=" for parseAll to
    // reject.
    if (peek().kind == Token::Op) {
      const std::string op = next().text;
      NodePtr right = operand();
      // A parenthesized condition on the right, as in "{a} = ({b} = 1)", is refused; a bare field
      // is allowed.
      if (isCondition(right) && right->kind != Node::Field) fail("Vergleich mit einer Bedingung");
      return make(Node{Node::Compare, op, 0, 0, {}, left, right});
    }
    // The column is taken before operand() so that the error for "3 and …" points at the 3 and not
    // past it.
    if (!isCondition(left)) throw FormulaError("Bedingung erwartet (Vergleich fehlt)", column);
    return left;
  }
  NodePtr operand() {
    const Token t = peek();
    switch (t.kind) {
      case Token::Open: {
        next();
        NodePtr inner = condition();
        expect(Token::Close, "')'");
        return inner;
      }
      case Token::Field: {
        next();
        auto it = std::find(fields_.begin(), fields_.end(), t.text);
        // The index is computed before push_back, so a new name receives the position it is about
        // to take, and a repeated name reuses its first index.
        const std::size_t index = static_cast<std::size_t>(it - fields_.begin());
        if (it == fields_.end()) fields_.push_back(t.text);
        return make(Node{Node::Field, {}, index, 0, {}, nullptr, nullptr});
      }
      case Token::Number:
        next();
        return make(Node{Node::Number, {}, 0, std::strtod(t.text.c_str(), nullptr), {}, nullptr, nullptr});
      case Token::Text:
        next();
        return make(Node{Node::Text, {}, 0, 0, t.text, nullptr, nullptr});
      case Token::Word:
        if (t.text == "true" || t.text == "false") {
          next();
          // true is -1 and false 0; truth() treats any nonzero number as true.
          return make(Node{Node::Number, {}, 0, t.text == "true" ? -1.0 : 0.0, {}, nullptr, nullptr});
        }
        if (t.text == "date") return date();
        if (t.text == "val") {
          next();
          expect(Token::Open, "'(' nach val");
          NodePtr inner = operand();
          expect(Token::Close, "')'");
          return make(Node{Node::Val, {}, 0, 0, {}, inner, nullptr});
        }
        fail("unbekanntes Wort \"" + t.text + "\"");
      case Token::End:
        fail("Formel endet zu früh");
      default:
        fail("unerwartetes \"" + t.text + "\"");
    }
  }
  // Only Number tokens are accepted, and atoi keeps just the integer part, so "2026.5" reads as
  // 2026.
  NodePtr date() {
    const std::size_t column = next().column;
    expect(Token::Open, "'(' nach date");
    int parts[3];
    for (int i = 0; i < 3; ++i) {
      if (i) expect(Token::Comma, "','");
      if (peek().kind != Token::Number) fail("date() erwartet Jahr, Monat und Tag als Zahlen");
      parts[i] = std::atoi(next().text.c_str());
    }
    expect(Token::Close, "')'");
    if (parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > 31)
      throw FormulaError("ungültiges Datum in date()", column);
    return make(Node{Node::Date, {}, 0, static_cast<double>(dayNumber(parts[0], parts[1], parts[2])), {}, nullptr,
                     nullptr});
  }

  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  std::vector<std::string>& fields_;
};

using ValueOf = std::function<const store::Value&(std::size_t)>;

Operand toOperand(const store::Value& v) {
  if (v.isNull()) return {};
  if (v.isText()) return {Operand::Text, 0, v.text()};
  return {Operand::Number, v.number(), {}};
}

Operand evaluate(const Node& n, const ValueOf& value);

// A node that is not and/or/not is true only when it evaluates to a nonzero Number. A Null field,
// a text field or a plain text is therefore false.
bool truth(const Node& n, const ValueOf& value) {
  switch (n.kind) {
    case Node::Not:
      return !truth(*n.left, value);
    case Node::And:
      return truth(*n.left, value) && truth(*n.right, value);
    case Node::Or:
      return truth(*n.left, value) || truth(*n.right, value);
    default: {
      const Operand o = evaluate(n, value);
      return o.kind == Operand::Number && o.number != 0;
    }
  }
}

// Case folding covers ASCII letters only; other bytes, such as umlauts in UTF-8, compare by their
// raw value.
int compareText(const std::string& a, const std::string& b) {
  const std::string la = lowerAscii(a), lb = lowerAscii(b);
  return la < lb ? -1 : la > lb ? 1 : 0;
}

// -2 when the two cannot be compared (a Null, or a text that is no date against a date).
int compare(Operand a, Operand b) {
  // The operands are taken by value because asDay rewrites them in place.
  if (a.kind == Operand::Null || b.kind == Operand::Null) return -2;
  auto asDay = [](Operand& o) {
    long day = 0;
    if (o.kind == Operand::Text && parseDay(o.text, day)) o = {Operand::Day, static_cast<double>(day), {}};
  };
  if (a.kind == Operand::Day || b.kind == Operand::Day) {
    asDay(a);
    asDay(b);
    // A text is compared with a date only if it parses as one; "13.12.2026" equals
    // date(2026,12,13).
    if (a.kind == Operand::Text || b.kind == Operand::Text) return -2;
  } else if (a.kind == Operand::Text && b.kind == Operand::Text) {
    return compareText(a.text, b.text);
  } else if (a.kind == Operand::Text || b.kind == Operand::Text) {
    // a number against a text: the text counts as the number it holds, as a column of
    // digits compared with a number should
    Operand& t = a.kind == Operand::Text ? a : b;
    char* end = nullptr;
    const double n = std::strtod(t.text.c_str(), &end);
    // The whole text must be a number: "50000" compares, but "50000 " and "" give -2.
    if (t.text.empty() || *end != '\0') return -2;
    t = {Operand::Number, n, {}};
  }
  // Both operands are numbers or day numbers by now.
  return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
}

Operand evaluate(const Node& n, const ValueOf& value) {
  switch (n.kind) {
    case Node::Field:
      return toOperand(value(n.field));
    case Node::Number:
      return {Operand::Number, n.number, {}};
    case Node::Text:
      return {Operand::Text, 0, n.text};
    case Node::Date:
      return {Operand::Day, n.number, {}};
    case Node::Val: {
      const Operand inner = evaluate(*n.left, value);
      if (inner.kind == Operand::Text) return {Operand::Number, leadingNumber(inner.text), {}};
      // val() of a Null gives 0; a number or a day number passes through unchanged.
      if (inner.kind == Operand::Null) return {Operand::Number, 0, {}};
      return {Operand::Number, inner.number, {}};
    }
    case Node::Compare: {
      const int c = compare(evaluate(*n.left, value), evaluate(*n.right, value));
      bool result = false;
      // -2 makes every operator false, including "<>", so {x} <> 'a' does not select a row whose x
      // is Null.
      if (c != -2) {
        if (n.op == "=") result = c == 0;
        else if (n.op == "<>") result = c != 0;
        else if (n.op == "<") result = c < 0;
        else if (n.op == ">") result = c > 0;
        else if (n.op == "<=") result = c <= 0;
        else if (n.op == ">=") result = c >= 0;
      }
      return {Operand::Number, result ? 1.0 : 0.0, {}};
    }
    default:
      // And, Or and Not nodes reached here are turned into 1 or 0 so they can take part in a
      // comparison.
      return {Operand::Number, truth(n, value) ? 1.0 : 0.0, {}};
  }
}

}  // namespace

Formula Formula::parse(const std::string& text) {
  Formula f;
  // Blank text leaves root_ null and fields_ empty, and matches() then accepts every row.
  if (std::all_of(text.begin(), text.end(), isSpace)) return f;
  // tokenize and parseAll both throw FormulaError, so a bad formula never yields a half-built
  // Formula.
  Parser parser(tokenize(text), f.fields_);
  f.root_ = parser.parseAll();
  return f;
}

bool Formula::matches(const std::function<const store::Value&(std::size_t)>& value) const {
  // The callback is queried only for the fields the evaluation reaches, because and/or stop early.
  return !root_ || truth(*root_, value);
}

}  // namespace fd::results
