#include "Fremddatei/store/TextOps.h"

#include <gtest/gtest.h>

using namespace fd::store;

namespace {

struct CleanCase {
  std::string input;
  bool keepUmlauts;
  TextBytes how;
  std::string expected;
};

class CleanTextCases : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanTextCases, FoldsOrKeepsGermanLettersAndBlanksTheRest) {
  const auto& c = GetParam();
  EXPECT_EQ(CleanText(c.input, c.keepUmlauts, c.how), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CleanTextCases,
    ::testing::Values(
        // UTF-8 text from the module's own fields
        CleanCase{"Müller & Söhne GmbH", false, TextBytes::Auto, "Mueller & Soehne GmbH"},
        CleanCase{"Müller & Söhne GmbH", true, TextBytes::Auto, "Müller & Söhne GmbH"},
        CleanCase{"Straße #5", false, TextBytes::Auto, "Strasse  5"},
        CleanCase{"ÄÖÜäöüß", false, TextBytes::Utf8, "AEOEUEaeoeuess"},
        CleanCase{"Café", false, TextBytes::Auto, "Caf "},
        // ANSI bytes of an import file
        CleanCase{"M\xFCller & S\xF6hne", false, TextBytes::Auto, "Mueller & Soehne"},
        CleanCase{"\xC4\xD6\xDC\xE4\xF6\xFC\xDF", true, TextBytes::FileBytes, "ÄÖÜäöüß"},
        // DOS bytes
        CleanCase{"\x8E\x99\x9A\x84\x94\x81\xE1", false, TextBytes::Auto, "AEOEUEaeoeuess"},
        // 7-bit German replacement set, in either reading
        CleanCase{"[\\]^", false, TextBytes::FileBytes, "AEOEUEss"},
        CleanCase{"M]LLER ^", true, TextBytes::Utf8, "MÜLLER ß"},
        CleanCase{"\xC1", false, TextBytes::FileBytes, "ss"},
        // kept and replaced ASCII
        CleanCase{"a+b,c-d.e/f$g%h&i 09", false, TextBytes::Auto, "a+b,c-d.e/f$g%h&i 09"},
        CleanCase{"x*y_z!\"@", false, TextBytes::Auto, "x y z   "},
        // the UTF-8 bytes of "Ä" read as file bytes: a blank and the DOS "ä"
        CleanCase{"\xC3\x84", false, TextBytes::FileBytes, " ae"},
        // malformed UTF-8 falls back to file bytes
        CleanCase{"\xC4rger \xC3", false, TextBytes::Auto, "AErger  "}));

TEST(CleanText, CutsToTwentySevenCharactersAfterFolding) {
  // 27 characters with two umlauts: folding makes 29, the last two fall away
  std::string name = "Jürgen Schäfer Bauunterneh.";
  ASSERT_EQ(CleanText(name, true).size(), 27u + 2u);  // kept: 27 characters, 29 bytes
  EXPECT_EQ(CleanText(name, false), "Juergen Schaefer Bauunterne");
  // a folded letter at the edge keeps only its first half
  EXPECT_EQ(CleanText(std::string(26, 'x') + "Ä", false), std::string(26, 'x') + "A");
  // characters, not bytes: 30 umlauts kept are cut to 27 umlauts
  std::string umlauts;
  for (int i = 0; i < 30; ++i) umlauts += "ü";
  std::string expected;
  for (int i = 0; i < 27; ++i) expected += "ü";
  EXPECT_EQ(CleanText(umlauts, true), expected);
}

TEST(DigitsOnly, KeepsDigitsInOrder) {
  EXPECT_EQ(DigitsOnly("1234567890"), "1234567890");
  EXPECT_EQ(DigitsOnly(" 12-34/5 "), "12345");
  EXPECT_EQ(DigitsOnly("abc"), "");
}

TEST(FilterKey, PassesTheBankCharacterSetAndSwallowsTheRest) {
  for (int key : {8, 32, 36, 37, 38, 43, 47, 48, 57, 65, 90, 97, 122, 223, 228, 246, 252, 196, 214, 220})
    EXPECT_EQ(FilterKey(key), key) << key;
  for (int key : {0, 9, 13, 33, 35, 39, 42, 58, 64, 91, 96, 123, 127, 233, 0x20AC}) EXPECT_EQ(FilterKey(key), 0) << key;
}

TEST(FoldTypedUmlaut, InsertsTheFoldedLetterAtTheCaret) {
  auto t = FoldTypedUmlaut("Mller", 1, 252 /*ü*/, true);
  EXPECT_EQ(t.text, "Mueller");
  EXPECT_EQ(t.caret, 3);
  EXPECT_EQ(t.key, 0);

  EXPECT_EQ(FoldTypedUmlaut("", 0, 196 /*Ä*/, true).text, "AE");
  EXPECT_EQ(FoldTypedUmlaut("", 0, 196 /*Ä*/, false).text, "Ae");
  EXPECT_EQ(FoldTypedUmlaut("Stra", 4, 223 /*ß*/, true).text, "Strass");
  // caret counted in characters even with an umlaut before it
  EXPECT_EQ(FoldTypedUmlaut("Ä-", 2, 220 /*Ü*/, true).text, "Ä-UE");

  auto passed = FoldTypedUmlaut("abc", 1, 'x', true);
  EXPECT_EQ(passed.text, "abc");
  EXPECT_EQ(passed.caret, 1);
  EXPECT_EQ(passed.key, 'x');
}

}  // namespace
