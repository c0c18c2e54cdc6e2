// Money in cents: the DEM/EUR conversion rounds to the cent as the host does, stored
// doubles come back to the exact cent, and German notation groups thousands.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Fremddatei/store/Money.h"
#include "Fremddatei/store/Value.h"

namespace fd {
namespace {

TEST(MoneyTest, ConvertsBetweenDemAndEurToTheCent) {
  struct Case {
    Money from;
    Money expected;
  } cases[] = {
      {Money::eur(10000), Money::dem(19558)},   // 100,00 EUR = 195,58 DEM
      {Money::dem(19558), Money::eur(10000)},   // and back
      {Money::dem(19559), Money::eur(10000)},   // 100,0051 EUR rounds down
      {Money::eur(1), Money::dem(2)},           // 1,95583 ct rounds up
      {Money::dem(1), Money::eur(1)},           // 0,511 ct rounds up
      {Money::eur(0), Money::dem(0)},
      {Money::eur(99999999999), Money::dem(195582999998)},  // the largest DTAUS amount
      {Money::eur(-10000), Money::dem(-19558)},
      {Money::eur(50000), Money::dem(97792)},    // exactly 977,915 DEM: the half cent rounds up
      {Money::eur(-50000), Money::dem(-97791)},  // and, as Int() does, towards the larger number
      {Money::eur(1234), Money::eur(1234)},     // same currency: unchanged
  };
  for (const Case& c : cases) {
    Money got = convert(c.from, c.expected.currency);
    EXPECT_EQ(got, c.expected) << c.from.cents << " " << currencyCode(c.from.currency);
  }
}

TEST(MoneyTest, StoredDoublesComeBackToTheExactCent) {
  EXPECT_EQ(fromStored(19.99, Currency::EUR).cents, 1999);
  EXPECT_EQ(fromStored(0.29, Currency::EUR).cents, 29);
  EXPECT_EQ(toStored(Money::eur(1999)), 19.99);
  EXPECT_THROW(fromStored(std::numeric_limits<double>::infinity(), Currency::EUR), std::out_of_range);
  EXPECT_THROW(fromStored(std::nan(""), Currency::EUR), std::out_of_range);
  EXPECT_THROW(fromStored(1e308, Currency::EUR), std::out_of_range);
  // a cell of an amount column: Null and blank hold no amount, 0 does
  EXPECT_EQ(store::storedAmount(store::Value(0.29), Currency::DEM), Money::dem(29));
  EXPECT_EQ(store::storedAmount(store::Value(0.0), Currency::EUR), Money::eur(0));
  EXPECT_EQ(store::storedAmount(store::Value(), Currency::EUR), std::nullopt);
  EXPECT_EQ(store::storedAmount(store::Value(""), Currency::EUR), std::nullopt);
}

TEST(MoneyTest, CurrencyCodesAndGermanNotation) {
  EXPECT_EQ(currencyFromCode("DM"), Currency::DEM);
  EXPECT_EQ(currencyFromCode("EURO"), Currency::EUR);
  EXPECT_EQ(currencyFromCode("USD"), std::nullopt);
  EXPECT_EQ(formatGerman(Money::eur(123456789)), "1.234.567,89");
  EXPECT_EQ(formatGerman(Money::eur(5)), "0,05");
  EXPECT_EQ(formatGerman(Money::eur(-100000)), "-1.000,00");
  EXPECT_EQ(formatGerman(Money::dem(-123456789), Grouping::None), "-1234567,89");
  EXPECT_THROW(Money::eur(1) + Money::dem(1), std::invalid_argument);
  EXPECT_EQ(Money::eur(1) + Money::eur(2), Money::eur(3));
}

}  // namespace
}  // namespace fd
