// The profile reader and the conversions of column texts by the profile's formats.
#include <gtest/gtest.h>

#include <limits>

#include "Fremddatei/freeimport/Profile.h"

namespace fd::freeimport {
namespace {

// Builds a separated profile around the given entry lines: a name line, a kind line of "variabel"
// with a skip of 1, five columns, ";" as separator and "'" as qualifier, each line ended by CRLF.
std::string variabel(const std::string& entries) {
  return "Lieferanten\r\nZahlungsaufträge;variabel;1\r\nSpalten;5\r\nTrennzeichen;;\r\nTexterkennung;'\r\n" + entries;
}

// "Unknown;x" with a non-numeric value is read without an error, and column() finds no entry for
// "Zahlpfl-Nr", so keys the reader does not use are passed over rather than checked.
TEST(ProfileTest, ReadsHeaderLayoutLinesAndColumnEntries) {
  const Profile p = parseProfile(variabel(
      "Name;1\r\nKonto-Nr;2\r\nBLZ;3\r\nBetrag;4;M.MMM,PP\r\nWährung;5;DM;EURO;EUR\r\n"
      "Termin von;5;TT;MM;JJJJ\r\nVerwendungszweck;4\r\nVerwendungszweck;2\r\nZahlpfl-Nr;1\r\nUnbekannt;x\r\n"));
  EXPECT_EQ(p.name, "Lieferanten");
  // The kind "Zahlungsaufträge" makes this a payment profile, and "variabel" makes it a separated
  // rather than a fixed-width one.
  EXPECT_TRUE(p.isPaymentProfile());
  EXPECT_FALSE(p.isFixedWidth());
  // The skip count comes from the third field of the kind line.
  EXPECT_EQ(p.skip, 1);
  EXPECT_EQ(p.spalten, 5);
  // "Trennzeichen;;": the value is the whole rest of the line
  EXPECT_EQ(p.separator(), ";");
  EXPECT_EQ(p.qualifier(), "'");
  ASSERT_NE(p.column("Betrag"), nullptr);
  EXPECT_EQ(p.column("Betrag")->position, 4);
  // Fields after the position become the entry's extras.
  EXPECT_EQ(p.column("Betrag")->extras, std::vector<std::string>{"M.MMM,PP"});
  // Currency extras are split at each ";", unlike the date format below, so how the rest of a line
  // is split depends on the key.
  EXPECT_EQ(p.column("Währung")->extras, (std::vector<std::string>{"DM", "EURO", "EUR"}));
  // the last field keeps its ";"
  EXPECT_EQ(p.column("Termin von")->extras, std::vector<std::string>{"TT;MM;JJJJ"});
  // Unlike column(), which keeps one entry per key, every purpose entry is kept, in file order: 4
  // before 2.
  ASSERT_EQ(p.purposeColumns().size(), 2u);
  EXPECT_EQ(p.purposeColumns()[0]->position, 4);
  EXPECT_EQ(p.purposeColumns()[1]->position, 2);
  EXPECT_EQ(p.column("Zahlpfl-Nr"), nullptr);
  // All seven entries a separated profile needs are present.
  EXPECT_TRUE(missingMandatoryEntries(p).empty());
  // The amount comes from the "Betrag" column, because no "Betrag gewählt" entry exists.
  EXPECT_FALSE(p.usesFixedAmount());
}

// In a fixed-width profile an entry reads position;length;extras, and "Spalten;kaputt" passes
// because only a separated profile checks that number.
TEST(ProfileTest, FixedWidthEntriesCarryStartAndLengthAndIgnoreSeparatorLines) {
  const Profile p = parseProfile(
      "Fest\r\nZahlungsaufträge;fest;0\r\nTrennzeichen;;\r\nSpalten;kaputt\r\nName;5;27\r\nBetrag;40;10;MMMMPP\r\n");
  EXPECT_TRUE(p.isFixedWidth());
  // The "Trennzeichen" line is present but left unread, so the optional stays empty.
  EXPECT_FALSE(p.trennzeichen.has_value());
  EXPECT_EQ(p.column("Name")->position, 5);
  EXPECT_EQ(p.column("Name")->length, 27);
  EXPECT_EQ(p.column("Betrag")->extras, std::vector<std::string>{"MMMMPP"});
  // Name and amount are present and a fixed profile needs no separator, qualifier or column count,
  // which leaves only the two bank fields.
  EXPECT_EQ(missingMandatoryEntries(p), (std::vector<std::string>{"Konto-Nr", "BLZ"}));
}

TEST(ProfileTest, LaterEntriesWin) {
  // two "Name" entries: the later one counts
  Profile p = parseProfile(variabel("Name;1\r\nName;3\r\nBetrag;4;MMMM,PP\r\nBetrag gewählt;12,50\r\n"));
  EXPECT_EQ(p.column("Name")->position, 3);
  // "Betrag" then "Betrag gewählt": the fixed amount decides
  EXPECT_TRUE(p.usesFixedAmount());
  // ... and the other way round the column decides
  p = parseProfile(variabel("Betrag gewählt;12,50\r\nBetrag;4;MMMM,PP\r\n"));
  EXPECT_FALSE(p.usesFixedAmount());
  // Even when the column decides, the profile still reports that it has an amount.
  EXPECT_TRUE(p.hasAmount());
}

// The keyword "Tabstop" stands for a tab character, and "(kein)" gives an empty qualifier.
TEST(ProfileTest, TabstopAndNoQualifier) {
  const Profile p = parseProfile(
      "T\r\nZahlungsaufträge;variabel;0\r\nSpalten;2\r\nTrennzeichen;Tabstop\r\nTexterkennung;(kein)\r\n");
  EXPECT_EQ(p.separator(), "\t");
  EXPECT_EQ(p.qualifier(), "");
}

TEST(ProfileTest, SpecialNames) {
  EXPECT_TRUE(parseProfile("MS-Excel CSV *\r\nZahlungsaufträge;variabel;0\r\n").isExcelCsv());
  EXPECT_TRUE(parseProfile("@orvantis5 Format\r\nZahlungsaufträge;variabel;2\r\n").isHostExport());
  EXPECT_FALSE(parseProfile("MS-Excel CSV\r\nZahlungsaufträge;variabel;0\r\n").isExcelCsv());
}

// The same profile in single-byte text and in UTF-8 with a leading byte order mark.
TEST(ProfileTest, AnsiAndUtf8ProfilesReadAlike) {
  const std::string ansi = "Geh\xE4lter\r\nZahlungsauftr\xE4ge;variabel;0\r\nW\xE4hrung;2;DM;EUR;EUR\r\n";
  const std::string utf8 = "\xEF\xBB\xBFGehälter\r\nZahlungsaufträge;variabel;0\r\nWährung;2;DM;EUR;EUR\r\n";
  // Both byte forms must yield the same name and the same umlaut key.
  for (const auto& bytes : {ansi, utf8}) {
    const Profile p = parseProfile(bytes);
    EXPECT_EQ(p.name, "Gehälter");
    EXPECT_TRUE(p.isPaymentProfile());
    EXPECT_NE(p.column("Währung"), nullptr);
  }
}

// Each case names the error kind and the key of the offending entry; a WrongFile error has an
// empty key.
TEST(ProfileTest, BadProfiles) {
  struct Case {
    std::string bytes;
    ProfileError::Kind kind;
    std::string key;
  };
  // In order: no kind line, a kind line with no fields, a non-numeric position, position 0, a
  // position past "Spalten;5", an oversized column count, a non-numeric fixed amount, a
  // non-numeric skip count, and a fixed entry with no length.
  const Case cases[] = {
      {"Name only\r\n", ProfileError::Kind::WrongFile, ""},
      {"P\r\nZahlungsaufträge\r\n", ProfileError::Kind::WrongFile, ""},
      {variabel("Name;eins\r\n"), ProfileError::Kind::BadValue, "Name"},
      {variabel("Betrag;0;MMMMPP\r\n"), ProfileError::Kind::BadValue, "Betrag"},
      {variabel("BLZ;6\r\n"), ProfileError::Kind::BadValue, "BLZ"},  // beyond "Spalten;5"
      {variabel("Spalten;40000\r\n"), ProfileError::Kind::BadValue, "Spalten"},  // more than 16 bits
      {variabel("Betrag gewählt;zwölf\r\n"), ProfileError::Kind::BadValue, "Betrag gewählt"},
      {"P\r\nZahlungsaufträge;fest;x\r\n", ProfileError::Kind::BadValue, "Zahlungsaufträge"},
      {"P\r\nZahlungsaufträge;fest;0\r\nName;5\r\n", ProfileError::Kind::BadValue, "Name"},  // no length
  };
  // Each case must throw ProfileError; if parseProfile returns, ADD_FAILURE records the bytes and
  // the loop goes on.
  for (const auto& c : cases) {
    try {
      parseProfile(c.bytes);
      ADD_FAILURE() << "accepted: " << c.bytes;
    } catch (const ProfileError& e) {
      EXPECT_EQ(e.kind, c.kind) << c.bytes;
      EXPECT_EQ(e.key, c.key) << c.bytes;
    }
  }
  // a kind the payment importers refuse is read, and recognised as such
  EXPECT_FALSE(parseProfile("P\r\nEmpfängerkonten;variabel;0\r\n").isPaymentProfile());
  // With only the kind line present, every mandatory entry is reported, in this fixed order.
  EXPECT_EQ(missingMandatoryEntries(parseProfile("P\r\nZahlungsaufträge;variabel;0\r\n")),
            (std::vector<std::string>{"Name", "Konto-Nr", "BLZ", "Betrag", "Trennzeichen", "Texterkennung", "Spalten"}));
}

// Every notation reads straight into cents, without a binary fraction in between.
TEST(ProfileTest, AmountFormats) {
  // The expected result for digit strings too long for 64 bits.
  constexpr std::int64_t kSaturated = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::string text, format;
    // An empty optional marks text that the format cannot read.
    std::optional<std::int64_t> cents;
  };
  // With "MMMMPP" the digits are cents, so "5,5" is 5.5 cents and rounds to 6. With a "PP" after
  // "," or "." the text is in whole units: "12" in "M.MMM,PP" gives 1200. The other separator may
  // appear anywhere ("1.2.3,4"). Spaces are trimmed only at the ends, and a single sign is
  // allowed.
  const Case cases[] = {
      {"123456", "MMMMPP", 123456},       {"5", "MMMMPP", 5},               {"1234.56", "MMMM.PP", 123456},
      {"1,234.56", "M,MMM.PP", 123456},    {"1234,56", "MMMM,PP", 123456},   {"1.234,56", "M.MMM,PP", 123456},
      {"-12,5", "MMMM,PP", -1250},        {"12", "M.MMM,PP", 1200},         {"0,29", "MMMM,PP", 29},
      {"0,1", "MMMM,PP", 10},             {" 7,05 ", "MMMM,PP", 705},       {"+3", "MMMM,PP", 300},
      {",5", "MMMM,PP", 50},              {"4,", "MMMM,PP", 400},           {"-0,00", "MMMM,PP", 0},
      {"1.2.3,4", "MMMM,PP", 12340},      // thousands separators are not counted
      {"999.999.999,99", "M.MMM,PP", 99999999999},  // the largest amount a payment carries
      {"999999999,994", "MMMM,PP", 99999999999},    // digits beyond the cent round half away from zero
      {"0,005", "MMMM,PP", 1},            {"0,0049999", "MMMM,PP", 0},      {"-0,015", "MMMM,PP", -2},
      {"5,5", "MMMMPP", 6},               {"12,49", "MMMMPP", 12},
      {std::string(30, '9'), "MMMMPP", kSaturated},  // beyond 64 bits: kept at the largest value
      {"12,3x", "MMMM,PP", std::nullopt}, {"", "MMMM,PP", std::nullopt},    {"abc", "MMMMPP", std::nullopt},
      {"1,2,3", "MMMM,PP", std::nullopt}, {"1,2.3", "MMMM,PP", std::nullopt}, {"-", "MMMM,PP", std::nullopt},
      {"1 000", "MMMM,PP", std::nullopt}, {"--1", "MMMM,PP", std::nullopt},
  };
  // A failing case prints both the text and the format.
  for (const auto& c : cases) EXPECT_EQ(convertAmount(c.text, c.format), c.cents) << c.text << " " << c.format;
}

TEST(ProfileTest, AmountsAPaymentCannotCarry) {
  // Zero up to 99999999999 cents passes; one cent more, or any negative amount, gives a fault.
  EXPECT_EQ(paymentAmountFault(0), std::nullopt);
  EXPECT_EQ(paymentAmountFault(99999999999), std::nullopt);
  EXPECT_NE(paymentAmountFault(100000000000), std::nullopt);
  EXPECT_NE(paymentAmountFault(std::numeric_limits<std::int64_t>::max()), std::nullopt);
  EXPECT_NE(paymentAmountFault(-1), std::nullopt);
  EXPECT_NE(paymentAmountFault(-std::numeric_limits<std::int64_t>::max()), std::nullopt);
}

// Today is 3 December 2026, and every text that fails to convert gives that date back.
TEST(ProfileTest, DateRules) {
  const store::Datum today{3, 12, 2026};
  struct Case {
    std::string text, format, expected;
  };
  // The cases cover a date that does not exist, non-digits, empty text and text too short for the
  // format, all of which give today. They also cover a valid leap day and a format without
  // separators. Two-digit years 01 and 24 fall in the 2000s, while 25 falls in the 1900s.
  const Case cases[] = {
      {"01.12.31", "JJ.MM.TT", "31.12.2001"},   {"31.12.24", "TT.MM.JJ", "31.12.2024"},
      {"31.12.25", "TT.MM.JJ", "31.12.1925"},   {"30.02.2002", "TT.MM.JJJJ", "03.12.2026"},
      {"29.02.2004", "TT.MM.JJJJ", "29.02.2004"}, {"20011231", "JJJJMMTT", "31.12.2001"},
      {"31;12;2001", "TT;MM;JJJJ", "31.12.2001"}, {"xx.12.2001", "TT.MM.JJJJ", "03.12.2026"},
      {"", "TT.MM.JJJJ", "03.12.2026"},          {"31.12", "TT.MM.JJJJ", "03.12.2026"},
  };
  // dateText prints day, month and a four-digit year with leading zeros.
  for (const auto& c : cases) EXPECT_EQ(dateText(convertDate(c.text, c.format, today)), c.expected) << c.text;
}

// The text is trimmed and compared against the extras without regard to case. A match on the first
// extra gives "DEM" and a match on the second gives "EUR". With no match, the third extra is
// returned, normalised.
TEST(ProfileTest, CurrencyAndFrequencyCodes) {
  const std::vector<std::string> currency{"DM", "EURO", "EUR"};
  EXPECT_EQ(convertCurrency(" dm ", currency), "DEM");
  EXPECT_EQ(convertCurrency("Euro", currency), "EUR");
  EXPECT_EQ(convertCurrency("dm", {"D", "E", "DM"}), "DEM");  // third extra, "DM" normalised
  EXPECT_EQ(convertCurrency("dm", {"D", "E", "USD"}), "USD");
  EXPECT_EQ(normaliseCurrency("EURO"), "EUR");

  // The code's place in the list decides the number of months: the fourth gives 3, the sixth gives
  // 12, and an unknown code gives 0.
  const std::vector<std::string> codes{"E", "M", "2M", "V", "H", "J"};
  EXPECT_EQ(convertFrequency("v", codes), 3);
  EXPECT_EQ(convertFrequency(" j ", codes), 12);
  EXPECT_EQ(convertFrequency("x", codes), 0);
  // Case is ignored for umlauts too, and a list of four codes is enough.
  EXPECT_EQ(convertFrequency("vierteljährlich", {"einmalig", "monatlich", "2-monatlich", "VIERTELJÄHRLICH"}), 3);
}

}  // namespace
}  // namespace fd::freeimport
