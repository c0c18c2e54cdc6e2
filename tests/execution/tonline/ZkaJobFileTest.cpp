/*
 * Checks byte for byte the ZKA job files built from payments. The fixed layout uses 118-character
 * records with a given number per line. The variable layout ends fields with "!" and joins purpose
 * lines with a separator byte. The tests also cover the year in the 54000 text key, where lines
 * end, and how dataLines cuts a file. zkaJobFile picks the layout from the bank group, and the
 * helpers below build payments and groups with fixed recipient data.
 */
#include <gtest/gtest.h>

#include "Fremddatei/execution/tonline/ZkaJobFile.h"

namespace fd::execution::tonline {
namespace {

// Every payment gets the same recipient account and bank code, and purpose lines fill
// verwendungszweck from index 0 on.
JobPayment payment(std::int64_t cents, const std::string& name, const std::string& key = "51000",
                   std::vector<std::string> purposes = {"Rechnung 4711"}) {
  JobPayment p;
  p.zahlungNr = 1;
  p.betrag = Money::eur(cents);
  p.textschluessel = key;
  p.empfName = name;
  p.empfKontoNr = "532013000";
  p.empfBlz = "37040044";
  for (std::size_t i = 0; i < purposes.size(); ++i) p.verwendungszweck[i] = purposes[i];
  return p;
}

BankGroup group(const std::string& name, int anzahlVwz) {
  BankGroup g;
  g.name = name;
  g.ausfuehrung = "ZKA";
  g.anzahlVwz = anzahlVwz;
  g.anzahlDatensaetze = 7;
  return g;
}

// Pads with blanks on the right; text must not be longer than width, since the difference is
// unsigned.
std::string pad(const std::string& text, std::size_t width) { return text + std::string(width - text.size(), ' '); }

// A record has 3 digits of position, 8 of bank code, 10 of account padded with zeros, 27 of name
// in capitals, 11 of amount in cents, two purpose lines of 27 and a key of 5, making 118
// characters. The number comes from the position, not from zahlungNr, which is 1 for both.
TEST(ZkaJobFileTest, FixedLayoutByteForByte) {
  const std::vector<JobPayment> payments = {payment(29, "Müller & Söhne"),
                                            payment(1999, "Schmidt", "53000", {"Lohn", "Dezember"})};
  const std::string first =
      "001"
      "37040044"
      "0532013000" +
      pad("M\xDCLLER & S\xD6HNE", 27) + "00000000029" + pad("RECHNUNG 4711", 27) + pad("", 27) + "51000";
  const std::string second =
      "002"
      "37040044"
      "0532013000" +
      pad("SCHMIDT", 27) + "00000000000" + pad("LOHN", 27) + pad("DEZEMBER", 27) + "53000";
  // The amount is spliced in at 48, after 3 + 8 + 10 + 27, over its 11 digits, because second
  // holds zeros there.
  const std::string second1999 = second.substr(0, 48) + "00000001999" + second.substr(59);
  // six records per line: six blanks after each; one line for both
  EXPECT_EQ(zkaFixedLayout(payments, 6, 2026), first + "      " + second1999 + "      \r\n");
  // one record per line shows the line ends
  EXPECT_EQ(zkaFixedLayout(payments, 1, 2026), first + "\r\n" + second1999 + "\r\n");
  EXPECT_EQ(zkaFixedLayout(payments, 7, 2026), first + second1999 + "\r\n");

  // With 7 records per line the first CRLF comes at 7 × 118 = 826, and the eighth record starts at
  // 828. The file is 944 + 4 = 948 long.
  std::vector<JobPayment> eight(8, payment(100, "A"));
  const std::string file = zkaFixedLayout(eight, 7, 2026);
  EXPECT_EQ(file.find("\r\n"), 7u * 118) << "seven records of 118 characters, then the line ends";
  EXPECT_EQ(file.size(), 8u * 118 + 4);
  EXPECT_EQ(file.substr(7 * 118 + 2, 3), "008");
}

// Only the 54000 key carries the last digit of the year, so 2030 gives 54000 again. 04001 comes
// back as 04000, and the other keys stay unchanged.
TEST(ZkaJobFileTest, TextKeyOfCapitalFormingPaymentsCarriesTheYear) {
  EXPECT_EQ(zkaTextKey("54000", 2026), "54006");
  EXPECT_EQ(zkaTextKey("54000", 2030), "54000");
  EXPECT_EQ(zkaTextKey("51000", 2026), "51000");
  EXPECT_EQ(zkaTextKey("05000", 2026), "05000");
  EXPECT_EQ(zkaTextKey("04001", 2026), "04000");
}

// Names are trimmed and put in capitals. Empty purpose lines are skipped and the rest joined by
// the separator byte. A payment without purposes keeps its lone "!", and the file ends with one
// CRLF.
TEST(ZkaJobFileTest, VariableLayoutByteForByte) {
  BankGroup volksbanken = group("VOLKSBANKEN", 4);
  const std::vector<JobPayment> payments = {
      payment(29, "  Müller  ", "51000", {"Rechnung 1", "", "Kunde 7"}),
      payment(1999, "Schmidt", "54000", {}),
  };
  EXPECT_EQ(zkaVariableLayout(payments, volksbanken, 2026),
            "001"
            "37040044"
            "0532013000"
            "M\xDCLLER!"
            "00000000029"
            "RECHNUNG 1\xA7KUNDE 7!"
            "51000"
            "002"
            "37040044"
            "0532013000"
            "SCHMIDT!"
            "00000001999"
            "!"
            "54006"
            "\r\n");
  // zkaJobFile takes the variable layout with four purpose lines, and with two it takes the fixed
  // one at the group's seven records per line.
  EXPECT_EQ(zkaJobFile(payments, volksbanken, 2026), zkaVariableLayout(payments, volksbanken, 2026));
  volksbanken.anzahlVwz = 2;
  EXPECT_EQ(zkaJobFile(payments, volksbanken, 2026), zkaFixedLayout(payments, 7, 2026));
}

// No line is longer than kBtxLineLength, and each but the last is longer than kBtxLineLength − 28,
// where 28 is a full purpose line with its separator.
TEST(ZkaJobFileTest, VariableLinesEndBefore840CharactersAndAfterTwentyPayments) {
  const BankGroup volksbanken = group("VOLKSBANKEN", 14);
  // 59 characters a payment before its purpose lines: 3 + 8 + 10 + "NAME!" + 11 + ... + 5
  std::vector<std::string> purposes(14, std::string(27, 'X'));
  std::vector<JobPayment> payments(3, payment(100, "Name", "51000", purposes));
  const std::string file = zkaVariableLayout(payments, volksbanken, 2026);
  std::vector<std::size_t> lengths;
  std::size_t start = 0;
  for (std::size_t end = file.find("\r\n"); end != std::string::npos; end = file.find("\r\n", start)) {
    lengths.push_back(end - start);
    start = end + 2;
  }
  ASSERT_GE(lengths.size(), 2u);
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    EXPECT_LE(lengths[i], kBtxLineLength);
    if (i + 1 < lengths.size()) {
      EXPECT_GT(lengths[i], kBtxLineLength - 28) << "a line ends only when the next field would not fit";
    }
  }
  EXPECT_EQ(start, file.size());

  // Each of the 21 payments takes 3 + 8 + 10 + 2 + 11 + 1 + 5 = 40 characters. After 20 payments,
  // at 800, the line ends though more would fit, and the 21st, "021", starts the next line.
  std::vector<JobPayment> many(21, payment(100, "A", "51000", {}));
  const std::string short21 = zkaVariableLayout(many, volksbanken, 2026);
  const std::size_t firstEnd = short21.find("\r\n");
  EXPECT_EQ(firstEnd, 20u * (3 + 8 + 10 + 2 + 11 + 1 + 5));
  EXPECT_EQ(short21.substr(firstEnd + 2, 3), "021");
}

TEST(ZkaJobFileTest, InformatikKooperationMayEndALineInsideTheKey) {
  const BankGroup split = group("INFORMATIK KOOPERATION", 14);
  const BankGroup whole = group("VOLKSBANKEN", 14);
  // Two payments with 13 purpose lines of 27 and a last one of 17: the second payment's key
  // starts at 837, so its first two characters still fit and the whole key does not.
  auto filled = [] {
    JobPayment p = payment(5, "N", "51000", {});
    for (std::size_t i = 0; i < 13; ++i) p.verwendungszweck[i] = std::string(27, 'X');
    p.verwendungszweck[13] = std::string(17, 'Y');
    return p;
  };
  const std::vector<JobPayment> two = {filled(), filled()};
  const std::string a = zkaVariableLayout(two, split, 2026);
  const std::string b = zkaVariableLayout(two, whole, 2026);
  EXPECT_NE(a, b);
  // Each payment takes 34 + 13 × 27 + 13 separators + 17 + 1 + 5 = 421 characters, so the second
  // key starts at 837. Its first two characters reach 839, and its last three open the second
  // line.
  EXPECT_EQ(a.find("\r\n"), 839u) << "the key's first two characters end the line";
  EXPECT_EQ(a.substr(841, 5), "000\r\n");
  EXPECT_EQ(b.find("\r\n"), 837u) << "the whole key goes to the next line";
  EXPECT_EQ(b.substr(839, 7), "51000\r\n");
}

// dataLines drops the CRLF ends and cuts a line that has none after 840 characters, so 1000
// characters become lines of 840 and 160.
TEST(ZkaJobFileTest, DataLinesSplitAtLineEndsAndEvery840Characters) {
  EXPECT_EQ(dataLines("AB\r\nCD\r\n"), (std::vector<std::string>{"AB", "CD"}));
  const std::string dtaus(1000, 'Z');
  const auto lines = dataLines(dtaus);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 840u);
  EXPECT_EQ(lines[1].size(), 160u);
}

}  // namespace
}  // namespace fd::execution::tonline
