// The selection-formula language of the reports: valid formulas against rows, and the
// messages for formulas that cannot be read.
#include "Fremddatei/results/ReportFormula.h"

#include <gtest/gtest.h>

#include <map>

namespace fd::results {
namespace {

using store::Value;

// Evaluates a formula against a row given as field → value (missing fields are Null).
bool matches(const std::string& formula, const std::map<std::string, Value>& row) {
  // Parses the formula and collects one value per distinct field in the order fields() names them,
  // using Null for fields missing from the row. matches then reads each value by that index.
  const Formula f = Formula::parse(formula);
  std::vector<Value> values;
  // row.at is reached only after count has found the name, so a missing field never throws.
  for (const std::string& name : f.fields()) values.push_back(row.count(name) ? row.at(name) : Value());
  // The callback returns a reference into values, which lives until matches returns.
  return f.matches([&](std::size_t i) -> const Value& { return values[i]; });
}

// These are the rules the print runs need: a digit text equals its number, texts compare without
// case, and a date equals the text "2026-12-13". val("05000") is 5000, and a Null field fails
// every comparison while val of Null is 0.
TEST(ReportFormula, EvaluatesTheFormulasThePrintRunsWrite) {
  const std::map<std::string, Value> payment = {
      {"Zahlungen.Auf_Nr", 3},           {"Zahlungen.Status", "ausfremd"}, {"Zahlungen.AusDatum", "2026-12-13"},
      {"Zahlungen.freiT1", "10:15:00"},  {"Zahlungen.Textschluessel", "05000"}, {"Zahlungen.Betrag", 12.5},
      {"Senden.aktiv", true}};
  struct Case {
    const char* formula;
    bool expected;
  };
  // "and" binds tighter than "or": the first unbracketed case reads (true and false) or true, the
  // second false or (false and true).
  const Case cases[] = {
      {"", true},
      {"{Zahlungen.Auf_Nr} = 3", true},
      {"{Zahlungen.Auf_Nr} = 4", false},
      {"{Zahlungen.Auf_Nr} = '3'", true},  // a text of digits counts as its number
      {"{Zahlungen.Status} = 'ausgeführt' or {Zahlungen.Status} = 'ausfremd'", true},
      {"{Zahlungen.Status} = \"AUSFREMD\"", true},  // texts compare without regard to case
      {"{Zahlungen.AusDatum} = date(2026,12,13)", true},
      {"{Zahlungen.AusDatum} = date(2026,12,14)", false},
      {"{Zahlungen.AusDatum} < date(2027,1,1) and {Zahlungen.AusDatum} >= date(2026,12,13)", true},
      {"val({Zahlungen.Textschluessel}) < 50000", true},
      {"val({Zahlungen.Textschluessel}) > 50000", false},
      {"not ({Zahlungen.Auf_Nr} = 3)", false},
      {"NOT {Zahlungen.Auf_Nr} <> 3", true},
      {"{Zahlungen.Auf_Nr} = 3 and ({Zahlungen.Status} = 'x' or {Zahlungen.Betrag} > 12)", true},
      {"{Zahlungen.Auf_Nr} = 3 and {Zahlungen.Status} = 'x' or {Zahlungen.Betrag} > 12", true},  // and binds first
      {"{Zahlungen.Auf_Nr} = 4 or {Zahlungen.Status} = 'x' and {Zahlungen.Betrag} > 12", false},
      {"{Zahlungen.Betrag} <= 12.5 and {Zahlungen.Betrag} >= -1", true},
      {"{Senden.aktiv} = true", true},
      {"{Senden.aktiv}", true},
      // a Null value makes every comparison false, also "<>"
      {"{Zahlungen.Fibu} = ''", false},
      {"{Zahlungen.Fibu} <> 'x'", false},
      {"val({Zahlungen.Fibu}) = 0", true},
      // a text that is no date never equals a date
      {"{Zahlungen.Status} = date(2026,12,13)", false},
  };
  for (const Case& c : cases) EXPECT_EQ(matches(c.formula, payment), c.expected) << c.formula;
}

// fields() lists each name once, at its first appearance, so A.x is not repeated.
TEST(ReportFormula, NamesEachFieldOnceInOrderOfAppearance) {
  const Formula f = Formula::parse("{A.x} = 1 and ({B.y} = 2 or {A.x} = 3)");
  EXPECT_EQ(f.fields(), (std::vector<std::string>{"A.x", "B.y"}));
}

// Columns count from 1 and point at the cause. In the quote case, 22 is the opening quote after
// "{Zahlungen.Status} = ". In the first "endet zu früh" case, 22 is just past the 21-character
// text.
TEST(ReportFormula, RefusesMalformedFormulasNamingThePlace) {
  struct Case {
    const char* formula;
    const char* message;
    std::size_t column;
  };
  const Case cases[] = {
      {"{Zahlungen.Auf_Nr = 3", "schließende Klammer", 1},
      {"{Auf_Nr} = 3", "nicht die Form {Tabelle.Feld}", 1},
      {"{Zahlungen.Status} = 'offen", "Anführungszeichen", 22},
      {"{Zahlungen.Auf_Nr} = ", "endet zu früh", 22},
      {"{Zahlungen.Auf_Nr} = 3 and", "endet zu früh", 27},
      {"({Zahlungen.Auf_Nr} = 3", "erwartet ')'", 24},
      {"{Zahlungen.Auf_Nr} = 3)", "unerwartetes \")\"", 23},
      {"{Zahlungen.Auf_Nr} == 3", "unerwartetes \"=\"", 21},
      {"{Zahlungen.AusDatum} = date(2026,13,1)", "ungültiges Datum", 24},
      {"{Zahlungen.AusDatum} = date(2026,12)", "erwartet ','", 36},
      {"{Zahlungen.Auf_Nr} = 3 und {Zahlungen.Status} = 'x'", "unerwartetes \"und\"", 24},
      {"3", "Bedingung erwartet", 1},
      {"{Zahlungen.Auf_Nr} = 3 and 'x'", "Bedingung erwartet", 28},
      {"{Zahlungen.Auf_Nr} = max(3)", "unbekanntes Wort \"max\"", 22},
      {"{Zahlungen.Auf_Nr} # 3", "unerwartetes Zeichen '#'", 20},
  };
  for (const Case& c : cases) {
    try {
      Formula::parse(c.formula);
      ADD_FAILURE() << "accepted: " << c.formula;
    } catch (const FormulaError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.formula << ": " << e.what();
      EXPECT_EQ(e.column(), c.column) << c.formula << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace fd::results
