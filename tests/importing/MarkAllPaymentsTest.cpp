/*
 * Checks MarkAllPayments on the first grid built by FillPaymentGrids. The Bestand row for each
 * account and text key must receive the marked amount and the collective and single counts.
 * Marking a second time replaces the totals rather than adding to them, and the channel decides
 * how single orders are counted.
 */
#include "Fremddatei/importing/MarkAllPayments.h"

#include <gtest/gtest.h>

#include "tests/store/TotalsFixture.h"

namespace fd::importing {
namespace {

using store::Recordset;
using store::TotalsTest;
using store::Value;
using store::kToday;
using store::PaymentGrids;

TEST_F(TotalsTest, MarkAllAddsEveryListedPaymentToItsAccount) {
  long a = account("111", "200", true), b = account("222", "200", true);
  long ez = recipient("Empf");
  pay(a, "51000", "EUR", 100.0, true, kToday, "fremd", ez);
  // Account a gets one EUR and one DEM payment; the check below expects 200.0 for both together in
  // the row's EUR currency.
  pay(a, "51000", "DEM", 195.58, false, kToday, "fremd", ez);
  pay(b, "51000", "EUR", 1.0, true, kToday, "fremd", ez);
  // Account b's only payment is set to go as a single transfer, so over HBCI it counts as Einzel.
  bestand->execute("update Zahlungen set AusfuehrungAls = 'Einzelüberweisung' where Auf_Nr = ?", {Value(b)});
  state.chosenChannel = Channel::HBCI;
  contact("111", "200");
  contact("222", "200");
  PaymentGrids grids =
      FillPaymentGrids(state.store, state.chosenChannel, ui.progressOn("Panel"), kToday);
  ASSERT_EQ(grids[0].rows.size(), 3u);

  MarkAllPayments(state.store, grids[0], Channel::HBCI);
  // After two calls account a still shows 200.0 and 2 payments, not 400.0 and 4.
  MarkAllPayments(state.store, grids[0], Channel::HBCI);  // marking again starts from zero
  Recordset rowA = bestandRow(a, "51000");
  EXPECT_DOUBLE_EQ(rowA["BetragMarkiert"].number(), 200.0);  // the row's currency is EUR
  EXPECT_EQ(rowA["AnzahlZahlungenMarkiertSammel"].integer(), 2);
  EXPECT_EQ(rowA["AnzahlZahlungenMarkiertEinzel"].integer(), 0);
  Recordset rowB = bestandRow(b, "51000");
  EXPECT_EQ(rowB["AnzahlZahlungenMarkiertEinzel"].integer(), 1);

  // over T-Online every order goes as a collective order
  MarkAllPayments(state.store, grids[0], Channel::TOnline);
  // Over T-Online account b's one payment moves from the single count to the collective count.
  EXPECT_EQ(bestandRow(b, "51000")["AnzahlZahlungenMarkiertSammel"].integer(), 1);
  EXPECT_EQ(bestandRow(b, "51000")["AnzahlZahlungenMarkiertEinzel"].integer(), 0);
}

}  // namespace
}  // namespace fd::importing
