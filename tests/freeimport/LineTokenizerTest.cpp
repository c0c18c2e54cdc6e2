// Splitting and cutting data lines, and reading data files in either encoding.
#include <gtest/gtest.h>

#include "Fremddatei/freeimport/DataFile.h"
#include "Fremddatei/freeimport/LineTokenizer.h"
#include "tests/support/TestSupport.h"

namespace fd::freeimport {
namespace {

ColumnEntry col(int position, int length = 0) { return ColumnEntry{"X", position, length, {}}; }

// Qualified fields as spreadsheets write them; what is no well-formed qualified field is
// read as before: up to the next separator, one qualifier dropped at either end.
TEST(LineTokenizerTest, QualifiedFieldsKeepSeparatorsAndDoubledQualifiers) {
  struct Case {
    const char* line;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"\"Meier; Sohn\";Bonn;12,50", {"Meier; Sohn", "Bonn", "12,50"}},
      {" \"Meier\"\"s\" ; \"a;b\";\"x;y\" ", {"Meier\"s", "a;b", "x;y"}},
      {"\"\";;\"\"", {"", "", ""}},
      // malformed: text after the closing qualifier, read as the separator cuts it
      {"\"Meier\"x;Bonn;1", {"Meier\"x", "Bonn", "1"}},
      // a qualifier inside an unqualified field is text
      {"Mei\"er;\"Bonn;1\";x", {"Mei\"er", "Bonn;1", "x"}},
      // only a leading qualifier that never closes: cut at the separator, the qualifier dropped
      {"\"Nur vorne;x;y", {"Nur vorne", "x", "y"}},
      // the last field runs to the end of the line, separators included
      {"a;b;c;d", {"a", "b", "c;d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SeparatedTokenizer t(3, ";", "\"");
    try {
      t.setLine(c.line);
      EXPECT_EQ(t.fields(), c.fields);
    } catch (const LineError& e) {
      ADD_FAILURE() << e.what();
    }
  }
  SeparatedTokenizer t(4, ";", "'");
  t.setLine("'Müller' ; 'Nur vorne;'a;b' ;x''y");
  EXPECT_EQ(t.fields(), (std::vector<std::string>{"Müller", "Nur vorne", "a;b", "x''y"}));
}

TEST(LineTokenizerTest, SeparatorsInsideQualifiedFieldsDoNotCountAsColumns) {
  SeparatedTokenizer quoted(1, ";", "\"");
  SeparatedTokenizer plain(1, ";", "");
  EXPECT_EQ(quoted.fieldCount("\"a;b\";c"), 2u);
  EXPECT_EQ(quoted.fieldCount("a;\"b;c\""), 2u);
  EXPECT_EQ(plain.fieldCount("\"a;b\";c"), 3u);
  EXPECT_EQ(quoted.fieldCount("\"offen;b;c"), 3u);  // never closed: the host's way
}

TEST(LineTokenizerTest, LastFieldTakesTheRestAndTooFewSeparatorsFail) {
  SeparatedTokenizer t(3, "\t", "");
  t.setLine(" a \tb\tc\td ");
  EXPECT_EQ(t.fields(), (std::vector<std::string>{"a", "b", "c\td"}));
  try {
    t.setLine("a\tb");
    FAIL();
  } catch (const LineError& e) {
    EXPECT_EQ(e.number, 5);
  }
  SeparatedTokenizer multiByte(2, "§", "\"");
  multiByte.setLine("\"Straße\"§Köln");
  EXPECT_EQ(multiByte.fields(), (std::vector<std::string>{"Straße", "Köln"}));
}

TEST(LineTokenizerTest, FixedWidthCutsByCharacters) {
  FixedWidthTokenizer t;
  const std::string line = "0001Müller                            Köln  ";  // 40 characters
  t.setLine(line.substr(0, line.size()));
  EXPECT_EQ(t.value(col(5, 27)), "Müller");
  EXPECT_EQ(t.value(col(35, 27)), "Köln");  // the line ends inside the entry
  EXPECT_EQ(t.value(col(60, 5)), "");       // the line ends before the entry
  EXPECT_EQ(t.value(col(1, 4)), "0001");
}

TEST(DataFileTest, EncodingRule) {
  test::TempDataFolder folder;
  const auto file = folder.path() / "daten.txt";
  struct Case {
    std::string bytes;
    TextEncoding encoding;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBFM\xC3\xBCller\r\n", TextEncoding::Utf8WithBom},
      {"M\xC3\xBCller\r\n", TextEncoding::Utf8},
      {"M\xFCller\r\n", TextEncoding::Windows1252},
      {"plain\r\n", TextEncoding::Windows1252},
      // mostly UTF-8, but one ANSI line makes it ANSI
      {"M\xC3\xBCller\r\nS\xF6hne\r\n", TextEncoding::Windows1252},
  };
  for (const auto& c : cases) {
    test::writeFile(file, c.bytes);
    EXPECT_EQ(detectFileEncoding(file), c.encoding) << c.bytes;
  }
}

// Every byte of a single-byte file survives decoding, the five the code page leaves
// undefined included (0x81 is the DOS "ü").
TEST(DataFileTest, Windows1252DecodingLosesNoByte) {
  std::string every;
  for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
  const std::string text = fromAnsi(every);
  EXPECT_TRUE(isValidUtf8(text));
  EXPECT_EQ(toAnsi(text), every);
  EXPECT_EQ(toAnsi("\xE2\x82\xAC \xC3\xBC \xE4\xB8\x80"), "\x80 \xFC ?");
}

TEST(DataFileTest, LinesOfEveryBreakKindAndBothEncodingsAlike) {
  test::TempDataFolder folder;
  const auto ansi = folder.path() / "ansi.txt";
  const auto utf8 = folder.path() / "utf8.txt";
  test::writeFile(ansi, "M\xFCller\r\n\r\nStra\xDF" "e\rEnde\nletzte");
  test::writeFile(utf8, "\xEF\xBB\xBFMüller\r\n\r\nStraße\rEnde\nletzte");
  for (const auto& file : {ansi, utf8}) {
    DataFile data(file);
    std::vector<std::string> lines;
    std::string raw, text;
    while (data.next(raw, text)) lines.push_back(text);
    EXPECT_EQ(lines, (std::vector<std::string>{"Müller", "", "Straße", "Ende", "letzte"})) << file;
    EXPECT_EQ(countLines(file), 5);
  }
  // the raw line is what the file holds, for the error file
  DataFile data(ansi);
  std::string raw, text;
  data.next(raw, text);
  EXPECT_EQ(raw, "M\xFCller");
}

TEST(DataFileTest, LongFileAcrossReadChunks) {
  test::TempDataFolder folder;
  const auto file = folder.path() / "lang.txt";
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes += "Zeile " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
  test::writeFile(file, bytes);
  LineReader reader(file);
  std::string line;
  int n = 0;
  while (reader.next(line)) {
    ASSERT_EQ(line, "Zeile " + std::to_string(n));
    ++n;
  }
  EXPECT_EQ(n, 20000);
}

}  // namespace
}  // namespace fd::freeimport
