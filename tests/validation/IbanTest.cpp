/*
 * Checks building a German IBAN from bank code and account, its grouped paper form, and the form
 * check of typed IBANs with the reason given for each rejection. It also checks splitting a German
 * IBAN back into bank code and ten-digit account.
 */
#include "Fremddatei/validation/Iban.h"

#include <gtest/gtest.h>

namespace fd::validation {
namespace {

TEST(IbanTest, GermanIbanPutsCheckDigitsBankCodeAndTenDigitAccountTogether) {
  // The account is left-padded to ten digits, so "532013000" becomes "0532013000" after the bank
  // code.
  EXPECT_EQ(deutscheIban("37040044", "532013000"), "DE89370400440532013000");
  EXPECT_EQ(deutscheIban("10010010", "987654321"), "DE29100100100987654321");
  EXPECT_EQ(deutscheIban("70090100", "1234567890"), "DE08700901001234567890");
  // No IBAN is built for a seven-digit bank code, an account over ten digits, an empty account, or
  // a non-digit in either part.
  for (auto [blz, konto] : {std::pair{"3704004", "532013000"}, {"37040044", "12345678901"}, {"37040044", ""},
                            {"3704004x", "532013000"}, {"37040044", "53201300x"}})
    EXPECT_EQ(deutscheIban(blz, konto), std::nullopt) << blz << " " << konto;
  // Groups of four separated by single spaces; the last group keeps the remaining two characters.
  EXPECT_EQ(ibanPapierform("DE89370400440532013000"), "DE89 3704 0044 0532 0130 00");
}

TEST(IbanTest, FormCheckAcceptsTypedIbansAndGivesAReasonForEverythingElse) {
  struct Case {
    const char* eingabe;
    const char* grund;  // empty: valid
  } cases[] = {
      {"DE89370400440532013000", ""},
      {"de89 3704 0044 0532 0130 00", ""},  // as people type it
      {"GB82 WEST 1234 5698 7654 32", ""},
      {"NO93 8601 1117 947", ""},
      {"", "Keine IBAN angegeben."},
      {"DE89-3704-0044-0532-0130-00", "nur Buchstaben A-Z und Ziffern"},
      {"DE89 3704 0044 0532 0130 0Ä", "nur Buchstaben A-Z und Ziffern"},
      {"8937040044053201300000", "beginnt nicht mit einem Länderkennzeichen"},
      {"XX89370400440532013000", "Das Länderkennzeichen XX ist kein IBAN-Land."},
      {"DE8937040044053201300", "Eine IBAN aus DE hat 22 Stellen, nicht 21."},
      {"DE88370400440532013000", "Die Prüfziffern der IBAN stimmen nicht."},
      {"DE89370400440532013001", "Die Prüfziffern der IBAN stimmen nicht."},
  };
  // A case is valid exactly when its reason is empty; otherwise the reason text only has to be
  // contained in the message.
  for (const Case& c : cases) {
    const IbanForm form = pruefeIbanForm(c.eingabe);
    EXPECT_EQ(form.gueltig, std::string(c.grund).empty()) << c.eingabe;
    if (*c.grund) {
      EXPECT_NE(form.grund.find(c.grund), std::string::npos) << c.eingabe << ": " << form.grund;
    }
  }
  // The normalized IBAN is uppercased with the spaces removed.
  EXPECT_EQ(pruefeIbanForm("de89 3704 0044 0532 0130 00").iban, "DE89370400440532013000");
  // Positions 5 to 12 give the bank code and the last ten the account.
  const DeutschesKonto konto = deutschesKonto("DE89370400440532013000");
  EXPECT_EQ(konto.blz, "37040044");
  EXPECT_EQ(konto.konto, "0532013000");
}

}  // namespace
}  // namespace fd::validation
