/*
 * Drives the validation command line through runCli with the command table from
 * validationCommands, then checks the exit status and the text written to the captured output and
 * error streams. Each test gets a scratch data folder and a separate, empty settings folder.
 * FREMDDATEI_CONFIG points at the settings folder for the test's lifetime, and every command gets
 * "--data" with the data folder appended. Most tests first import a small bank file with "blz
 * import", because konto, iban and blz suchen read the imported directory. Across these cases,
 * status 0 means valid or found, 1 invalid or nothing found, 2 an unusable input or call, and 3
 * not checked or not computed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "Fremddatei/validation/BankDirectoryImport.h"
#include "Fremddatei/validation/Iban.h"
#include "Fremddatei/validation/ValidationCli.h"
#include "tests/validation/BankFileFixture.h"

namespace fd {
namespace {

class ValidationCliTest : public ::testing::Test {
 protected:
  // the rule-set setting is read from the profile: an empty one of the test's own
  ValidationCliTest() { setenv("FREMDDATEI_CONFIG", settings.path().c_str(), 1); }
  // The variable is removed again so that later tests in the same process do not read this test's
  // settings folder.
  ~ValidationCliTest() override { unsetenv("FREMDDATEI_CONFIG"); }

  // Holds the bank files and the imported directory that every command reaches through --data.
  test::TempDataFolder data;
  // Holds the profile (win.ini) that decides the rule set; it stays empty unless a test writes
  // one.
  test::TempDataFolder settings;
  std::ostringstream out, err;

  // Takes words by value, so appending the --data pair leaves the caller's case table untouched.
  int run(std::vector<std::string> words, const std::string& input = {}) {
    // Both streams are emptied first, so each check sees only the output of the latest command.
    out.str("");
    err.str("");
    words.push_back("--data");
    words.push_back(data.path().string());
    // The input text becomes standard input, which konto reads line by line when it is given no
    // account.
    std::istringstream in(input);
    return runCli(validationCommands(), words, out, err, in);
  }

  // ASSERT_EQ here ends only this helper on failure, not the calling test, which then fails on its
  // own checks.
  void loadDirectory() {
    test::writeFile(data.path() / "blz_20200420.txt", test::smallBankFile());
    ASSERT_EQ(run({"blz", "import", (data.path() / "blz_20200420.txt").string()}), 0) << err.str();
  }
};

TEST_F(ValidationCliTest, BlzImportReportsCountsAndRefusesABadFile) {
  loadDirectory();
  EXPECT_EQ(out.str(), "5 Bankleitzahlen, 6 Bankstellen eingelesen, Stand 20.04.2020.\n");

  test::writeFile(data.path() / "kaputt.txt", "10050000\r\n");
  EXPECT_EQ(run({"blz", "import", (data.path() / "kaputt.txt").string()}), 1);
  EXPECT_NE(err.str().find("Zeile 1: Satzlänge 8 statt 168 oder 174"), std::string::npos) << err.str();
  EXPECT_EQ(run({"blz", "import"}), 2);
}

// The directory supplies the method for a bank code unless --method names one. --regeln chooses
// between the 2002 rules and the current ones, and under the 2002 rules method A2 gives status 3
// instead of a verdict.
TEST_F(ValidationCliTest, KontoExitStatusTellsValidInvalidUnusableAndUnchecked) {
  loadDirectory();
  struct Case {
    std::vector<std::string> words;
    int status;
    std::string shown;  // part of stdout, or of stderr for status 2
  } cases[] = {
      {{"konto", "10050000", "9290701"},
       0,
       "Bank: Berliner Sparkasse\nPrüfziffermethode: 00 (Prüfzifferregeln Stand 2002)\nKontonummer 9290701 ist "
       "gültig."},
      // a method the rule set lacks: not checked, and not called valid
      {{"konto", "60020030", "3456789012"},
       3,
       "Kontonummer 3456789012 wurde nicht geprüft: Die Prüfziffermethode A2 ist in den Prüfzifferregeln Stand 2002 "
       "nicht umgesetzt."},
      {{"konto", "60020030", "3456789012", "--regeln", "aktuell"}, 0, "ist gültig"},
      {{"konto", "60020030", "1234567890", "--regeln", "aktuell"}, 1, "ist ungültig"},
      {{"konto", "99999999", "9290701", "--method", "57"}, 3, "wurde nicht geprüft"},
      {{"konto", "10050000", "9290701", "--regeln", "neu"}, 2, "--regeln erwartet 2002 oder aktuell"},
      {{"konto", "10050000", "9290702"}, 1, "Kontonummer 9290702 ist ungültig"},
      {{"konto", "10090000", "9290702"}, 0, "Prüfziffermethode: 09"},  // method 09 does not check
      {{"konto", "99999999", "9290701"}, 2, "Bankleitzahl 99999999 ist nicht im Bankleitzahlenverzeichnis."},
      {{"konto", "10050000", "92907x1"}, 2, "Kontonummer 92907x1: "},
      {{"konto", "10050000", "12345678901"}, 2, "Kontonummer 12345678901: "},
      // an explicit method needs no directory entry
      {{"konto", "99999999", "9290702", "--method", "09"}, 0, "Prüfziffermethode: 09"},
      {{"konto", "99999999", "9290702", "--method", "00"}, 1, "ist ungültig"},
      {{"konto", "99999999", "9290701", "--method", "X2"}, 2, "--method erwartet"},
      {{"konto", "99999999", "9290701", "--method", "100"}, 2, "--method erwartet"},
      {{"konto", "10050000"}, 2, "konto erwartet BLZ und KONTO"},
  };
  for (const auto& c : cases) {
    // The message names the bank code and the last word, so a failing case can be found in the
    // table.
    EXPECT_EQ(run(c.words), c.status) << c.words[1] << " " << c.words.back() << "\n" << err.str();
    const std::string& shown = c.status == 2 ? err.str() : out.str();
    EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
  }
}

TEST_F(ValidationCliTest, KontoAnswersEveryInputLineWithOneLineInOrder) {
  loadDirectory();
  EXPECT_EQ(run({"konto"},
                "10050000 9290701\n"
                "10050000 9290702\n"
                "99999999 9290701\n"
                "99999999 9290702 00\n"
                "10090000 123\n"
                "60020030 3456789012\n"
                "99999999 9290702 99\n"
                "99999999 9290702 100\n"
                "99999999 9290702 -1\n"),
            0)
      << err.str();
  EXPECT_EQ(out.str(),
            "10050000 9290701 00 0\n"
            "10050000 9290702 00 -1\n"
            "99999999 9290701 ?? BLZ?\n"
            "99999999 9290702 00 -1\n"
            "10090000 123 09 0\n"
            "60020030 3456789012 A2 0 ungeprüft\n"
            "99999999 9290702 99 0 ungeprüft\n"
            "99999999 9290702 100 0 ungeprüft\n"
            "99999999 9290702 -1 0 ungeprüft\n");

  // the current rules check A2 and 99; the engine's value stays in the fourth field
  EXPECT_EQ(run({"konto", "--regeln", "aktuell"}, "60020030 3456789012\n60020030 1234567890\n10050000 9290702 99\n"), 0);
  // The invalid account gets value 2 here, not the -1 that method 00 gave above, and checked lines
  // carry no marker after the value.
  EXPECT_EQ(out.str(), "60020030 3456789012 A2 0\n60020030 1234567890 A2 2\n10050000 9290702 99 0\n");

  // unreadable lines keep their place, with the reason on the error stream
  EXPECT_EQ(run({"konto"}, "10050000\n10050000 9290701 X1\n\n10050000 9290701\n1 2 3 4"), 2);
  // Missing fields print as "-" and the value as "?". An empty line becomes "- - - ?", and a
  // fourth word is dropped from the echo. Any unreadable line turns the status to 2, while
  // readable lines are still answered in place.
  EXPECT_EQ(out.str(), "10050000 - - ?\n10050000 9290701 X1 ?\n- - - ?\n10050000 9290701 00 0\n1 2 3 ?\n");
  for (const char* line : {"Zeile 1:", "Zeile 2:", "Zeile 3:", "Zeile 5:"})
    EXPECT_NE(err.str().find(line), std::string::npos) << line;
}

// The Pruefzifferregeln key in the profile's win.ini section picks the rule set. An explicit
// --regeln 2002 overrides it and brings back status 3 for method A2.
TEST_F(ValidationCliTest, KontoTakesTheRuleSetOfTheProfileUnlessTold) {
  loadDirectory();
  test::writeFile(settings.path() / "win.ini", "[orvantis professional]\nPruefzifferregeln=aktuell\n");
  EXPECT_EQ(run({"konto", "60020030", "3456789012"}), 0) << out.str();
  EXPECT_NE(out.str().find("(Prüfzifferregeln aktuell (Bundesbank))"), std::string::npos) << out.str();
  EXPECT_EQ(run({"konto", "60020030", "3456789012", "--regeln", "2002"}), 3) << out.str();
}

// A six-digit IBAN rule is appended to each record, giving the 174-character form. With rule
// 000000 iban computes the number and pads the account to ten digits (532013000 becomes
// 0532013000). Rule 000503 gives status 3, names the rule on stderr and leaves stdout empty. An
// unknown bank code and a non-digit account are both status 2.
TEST_F(ValidationCliTest, IbanIsComputedOnlyWhereTheBankUsesTheStandardRule) {
  // a file of 2013 or later: 174 characters, the IBAN rule at the end
  test::writeFile(data.path() / "blz_20140303.txt",
                  test::bankFileRecord("37040044", '1', "Commerzbank K\xf6ln", "K\xf6ln", "13") + "000000\r\n" +
                      test::bankFileRecord("10020000", '1', "Berliner Bank", "Berlin", "00") + "000503\r\n");
  ASSERT_EQ(run({"blz", "import", (data.path() / "blz_20140303.txt").string()}), 0) << err.str();

  EXPECT_EQ(run({"iban", "37040044", "532013000"}), 0) << err.str();
  EXPECT_EQ(out.str(), "DE89370400440532013000\n");
  EXPECT_EQ(run({"iban", "10020000", "1234567"}), 3);
  EXPECT_NE(err.str().find("eigenen Regel (IBAN-Regel 000503)"), std::string::npos) << err.str();
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(run({"iban", "99999999", "1234567"}), 2);
  EXPECT_EQ(run({"iban", "37040044", "53201300x"}), 2);
}

// The expected text is always searched in stdout here, even for status 1. The account is reported
// as ten digits with leading zeros. Unlike konto, an unknown bank code gives 1 rather than 2. A
// foreign IBAN gives 0, and a wrong check-digit pair gives 1.
TEST_F(ValidationCliTest, IbanPruefenChecksFormBankAndAccount) {
  loadDirectory();
  struct Case {
    std::vector<std::string> words;
    int status;
    std::string shown;
  } cases[] = {
      {{"iban", "pruefen", *validation::deutscheIban("10050000", "9290701")}, 0, "Kontonummer 0009290701 ist gültig."},
      // typed in groups, lower case
      {{"iban", "pruefen", "de33", "1005", "0000", "0009", "2907", "02"}, 1, "Kontonummer 0009290702 ist ungültig"},
      {{"iban", "pruefen", *validation::deutscheIban("99999999", "9290701")}, 1, "Bankleitzahl 99999999 ist nicht"},
      {{"iban", "pruefen", *validation::deutscheIban("60020030", "3456789012")}, 3, "wurde nicht geprüft"},
      {{"iban", "pruefen", *validation::deutscheIban("60020030", "3456789012"), "--regeln", "aktuell"}, 0, "ist gültig"},
      {{"iban", "pruefen", "GB82 WEST 1234 5698 7654 32"}, 0, "eines anderen Landes werden nicht geprüft"},
      {{"iban", "pruefen", "DE88370400440532013000"}, 1, "Die Prüfziffern der IBAN stimmen nicht."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.words), c.status) << c.words[2] << "\n" << out.str() << err.str();
    EXPECT_NE(out.str().find(c.shown), std::string::npos) << out.str();
  }
}

// Results are listed as code, city and name separated by tabs, with one line for each place of a
// bank. --von alone matches codes by prefix. City search is also a prefix match ("Mü" finds
// München), and --gruppe narrows it further.
TEST_F(ValidationCliTest, BlzSuchenListsBanksByCodeRangeOrByCityAndGroup) {
  loadDirectory();
  struct Case {
    std::vector<std::string> words;
    std::string listed;
  } cases[] = {
      {{"blz", "suchen", "--von", "1005"},
       "10050000\tBerlin\tBerliner Sparkasse\n10050000\tPotsdam\tBerliner Sparkasse\n"},
      // from the first code beginning with 1009 to the last beginning with 2, by city
      {{"blz", "suchen", "--von", "1009", "--bis", "2"},
       "10090000\tBerlin\tBerliner Volksbank\n20040000\tHamburg\tCommerzbank Hamburg\n"},
      {{"blz", "suchen", "--ort", "Berlin", "--gruppe", "5"}, "10050000\tBerlin\tBerliner Sparkasse\n"},
      {{"blz", "suchen", "--ort", "M\u00fc"}, "70050000\tM\u00fcnchen\tBayern LB M\u00fcnchen\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.words), 0) << c.words[2] << "\n" << err.str();
    EXPECT_EQ(out.str(), c.listed) << c.words[3];
  }
}

// Finding nothing gives status 1 and only "Keine Bank gefunden." on stderr. No criteria, mixed
// code and city criteria, a non-digit or nine-digit code, or group 9 each give status 2 with the
// usage text.
TEST_F(ValidationCliTest, BlzSuchenRefusesMixedCriteriaAndTellsWhenNothingIsFound) {
  loadDirectory();
  EXPECT_EQ(run({"blz", "suchen", "--ort", "Nirgendwo"}), 1);
  EXPECT_EQ(err.str(), "Keine Bank gefunden.\n");
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"blz", "suchen"},
           {"blz", "suchen", "--von", "1005", "--ort", "Berlin"},
           {"blz", "suchen", "--von", "10x"},
           {"blz", "suchen", "--von", "123456789"},
           {"blz", "suchen", "--ort", "Berlin", "--gruppe", "9"},
       }) {
    EXPECT_EQ(run(words), 2) << words.back();
    EXPECT_NE(err.str().find("Aufruf: blz suchen"), std::string::npos) << err.str();
  }
}

}  // namespace
}  // namespace fd
