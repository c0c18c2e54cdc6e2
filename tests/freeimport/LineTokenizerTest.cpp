// Splitting and cutting data lines, and reading data files in either encoding.
#include <gtest/gtest.h>

#include "Fremddatei/freeimport/DataFile.h"
#include "Fremddatei/freeimport/LineTokenizer.h"
#include "tests/support/TestSupport.h"

namespace fd::freeimport {
namespace {

ColumnEntry col(int position, int length = 0) { return ColumnEntry{"X", position, length, {}}; }

TEST(LineTokenizerTest, QualifiersAreStrippedOnlyAtTheEnds) {
  SeparatedTokenizer t(4, ";", "'");
  t.setLine("'Müller' ; 'Nur vorne;'a;b' ;x''y");
  EXPECT_EQ(t.fields(), (std::vector<std::string>{"Müller", "Nur vorne", "a", "b' ;x''y"}));
  // the separator inside the qualified field split it: field 3 is "'a" without its qualifier
  t.setLine("'Nur vorne;x;y;z");
  EXPECT_EQ(t.value(col(1)), "Nur vorne");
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
