// Every form of Jet SQL that the module sends must reach SQLite with the same meaning.
#include <gtest/gtest.h>

#include "Fremddatei/store/JetSql.h"

namespace fd::store {
namespace {

// The resolver handed to translateJetSql receives the file and password of each attached-database
// prefix. It throws SqlError for any password but the expected one and returns the schema name
// that replaces the prefix: "db1" when the path contains "Stamm", otherwise "main".
std::string tr(const std::string& jet) {
  return translateJetSql(jet, [](const std::string& file, const std::string& pwd) {
    if (pwd != "Tulip47") throw SqlError("password");
    return file.find("Stamm") != std::string::npos ? std::string("db1") : std::string("main");
  });
}

struct Case {
  const char* jet;
  const char* sqlite;
};

TEST(JetSql, TranslatesTheDialect) {
  // Dates are read month first, so #12/3/2026# is 3 December. Two-digit years split at 24/25 into
  // 2024 and 1925. Jet's true becomes -1, not 1. A literal % in a like pattern is escaped and
  // brings its own ESCAPE clause.
  const Case cases[] = {
      {"delete * from Bestand", "delete from Bestand"},
      {"delete from Zahlungen where status = 'fremd'", "delete from Zahlungen where status = 'fremd'"},
      {"update Zahlungen set Waehrung = 'DEM' where isnull(Waehrung) and not isnull(Betrag)",
       "update Zahlungen set Waehrung = 'DEM' where ((Waehrung) IS NULL) and not ((Betrag) IS NULL)"},
      {"select * from Senden where aktiv = true", "select * from Senden where aktiv = -1"},
      {"update Senden set aktiv = false", "update Senden set aktiv = 0"},
      {"select * from Zahlungen where TerminVon <= #12/3/2026#",
       "select * from Zahlungen where TerminVon <= '2026-12-03'"},
      // two-digit years take the century the import profiles give them
      {"select * from t where d = #12/31/24#", "select * from t where d = '2024-12-31'"},
      {"select * from t where d = #12/31/25#", "select * from t where d = '1925-12-31'"},
      {"select cdbl(Betrag) from Zahlungen", "select CAST((Betrag) AS REAL) from Zahlungen"},
      {"select * from banken where Bank like '*Spar?asse*'", "select * from banken where Bank like '%Spar_asse%'"},
      {"select * from banken where Bank like '*100%*'",
       "select * from banken where Bank like '%100\\%%' ESCAPE '\\'"},
      {"select * from [Meine Tabelle]", "select * from \"Meine Tabelle\""},
      {"select \"a\" & 'b'", "select 'a' || 'b'"},
      {"select * from x where a = 'it''s'", "select * from x where a = 'it''s'"},
      {"select * from [;database=/d/StammPro.mdb ;PWD=Tulip47].EmpfZahlpfl",
       "select * from \"db1\".EmpfZahlpfl"},
      {"select (not IsNull(user) or user = ?) from Auftraggeber",
       "select (not ((user) IS NULL) or user = ?) from Auftraggeber"},
      {"select isnull(cdbl(x)) from t", "select ((CAST((x) AS REAL)) IS NULL) from t"},
      {"select 1.95583 * Betrag from t", "select 1.95583 * Betrag from t"},
  };
  // The comparison is on exact text, so parentheses count: isnull(cdbl(x)) must give both the
  // CAST's inner parentheses and the IS NULL wrapper around them.
  for (const auto& c : cases) EXPECT_EQ(tr(c.jet), c.sqlite) << c.jet;
}

// Four failures are checked: an unterminated quote, a date with month 13, a password the resolver
// rejects (its SqlError propagates), and an isnull call with no closing parenthesis.
TEST(JetSql, RefusesBrokenTextsAndWrongPasswords) {
  EXPECT_THROW(tr("select * from x where a = 'open"), SqlError);
  EXPECT_THROW(tr("select * from x where d < #13/45/2001#"), SqlError);
  EXPECT_THROW(tr("select * from [;database=/d/StammPro.mdb ;PWD=wrong].EmpfZahlpfl"), SqlError);
  EXPECT_THROW(tr("select isnull(a from t"), SqlError);
}

// These go the other way. jetDateLiteral writes month/day/year without leading zeros (2002, 1, 5
// gives #1/5/2002#), and attachedTable builds the bracketed prefix that tr resolves.
TEST(JetSql, BuildsDateLiteralsAndAttachedNames) {
  EXPECT_EQ(jetDateLiteral(2002, 1, 5), "#1/5/2002#");
  EXPECT_EQ(attachedTable("/d/StammPro.mdb", "Tulip47", "Auftraggeber"),
            "[;database=/d/StammPro.mdb ;PWD=Tulip47].Auftraggeber");
}

}  // namespace
}  // namespace fd::store
