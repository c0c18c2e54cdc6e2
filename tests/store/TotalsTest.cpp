/*
 * Tests rebuilding the Bestand totals from Zahlungen and filling the payment grids. RebuildTotals
 * writes one row per account and key. It also writes a row with AufNr 0 that covers all accounts
 * and holds DEM and EUR sums, counts and due amounts. It rewrites old currency codes in Zahlungen
 * and reports progress against a maximum of 5. TotalsOf converts cent sums between the currencies.
 * PaymentGridQuery binds the key and writes the due limit as a literal. FillPaymentGrids returns
 * grids that the tests index by position.
 */
#include "Fremddatei/store/Totals.h"

#include <gtest/gtest.h>

#include "tests/store/TotalsFixture.h"

namespace fd::store {
namespace {

TEST_F(TotalsTest, ConvertsEachCurrencyToTheOther) {
  long euroAccount = account("1", "100"), demAccount = account("2", "100");
  // The two payments are the same value: 195,58 DEM / 1,95583 = 99,998, which is 100,00 in whole
  // cents, so both per-account rows show 100,00 EUR.
  pay(euroAccount, "51000", "EUR", 100.00, true);
  pay(demAccount, "51000", "DEM", 195.58, false);
  pay(demAccount, "05000", "DEM", 10.0, false, kToday, "ausgeführt");  // kept for statistics only
  RebuildTotals(state.store, ui.progressOn("Panel"), kToday);

  // per account: the EUR total in Betrag, display currency EUR
  Recordset eur = bestandRow(euroAccount, "51000");
  EXPECT_DOUBLE_EQ(eur["Betrag"].number(), 100.00);
  EXPECT_EQ(eur["Waehrung"].text(), "EUR");
  EXPECT_EQ(eur["AnzahlZahlungen"].integer(), 1);
  EXPECT_DOUBLE_EQ(bestandRow(demAccount, "51000")["Betrag"].number(), 100.00);

  // over all accounts: DEM and EUR totals
  Recordset all = bestandRow(0, "51000");
  // In the all-accounts row, Betrag is the DEM total: 195,58 plus 100,00 EUR × 1,95583 = 195,583,
  // which is 195,58, giving 391,16. The due amounts equal the totals because both payments fall on
  // kToday.
  EXPECT_EQ(all["AnzahlZahlungen"].integer(), 2);
  EXPECT_DOUBLE_EQ(all["Betrag"].number(), 195.58 * 2);
  EXPECT_DOUBLE_EQ(all["BetragEUR"].number(), 200.00);
  EXPECT_DOUBLE_EQ(all["BetragFaellig"].number(), 195.58 * 2);
  EXPECT_DOUBLE_EQ(all["BetragFaelligEUR"].number(), 200.00);

  // executed payments kept for the statistics are in no total
  EXPECT_EQ(bestand->openRecordset("select * from Bestand where Textschluessel = '05000'").recordCount(), 0u);

  // Six reports: one at 0 before the work, then one after each of five steps, all against a
  // maximum of 5.
  EXPECT_EQ(ui.steps, (std::vector<std::pair<int, int>>{{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
}

// Each currency's sum counts in its own currency and, converted to the cent, in the other.
TEST_F(TotalsTest, EachSumCountsConvertedInTheOtherCurrency) {
  // Each argument is a cent sum in its own currency. Each total adds the other sum converted:
  // 19558 DEM cents equal 10000 EUR cents, so both totals double.
  CurrencyTotals both = TotalsOf(Money::dem(19558), Money::eur(10000));
  EXPECT_EQ(both.dem, Money::dem(39116));
  EXPECT_EQ(both.eur, Money::eur(20000));
  EXPECT_EQ(TotalsOf(Money::dem(100), Money::eur(0)).eur, Money::eur(51));  // 0,511 rounds up
  CurrencyTotals none = TotalsOf(Money::dem(0), Money::eur(0));
  EXPECT_EQ(none.dem, Money::dem(0));
  EXPECT_EQ(none.eur, Money::eur(0));
}

// Totals add cents: a thousand payments of 0,10 and the classic 0,1 + 0,2 come out exact,
// and the conversion is of the group's sum, not of each payment (three times 0,01 DEM is
// 0,02 EUR, not three times 0,01 EUR).
TEST_F(TotalsTest, TotalsAreExactToTheCent) {
  long a = account("1", "100");
  // A thousand payments of 0,10 give exactly 100,00 because the sums are kept in cents. EXPECT_EQ
  // is used instead of EXPECT_DOUBLE_EQ so that any floating-point drift fails.
  for (int i = 0; i < 1000; ++i) pay(a, "51000", "EUR", 0.10, true);
  pay(a, "05000", "EUR", 0.1, true);
  pay(a, "05000", "EUR", 0.2, true);
  // Per account, 0,03 DEM / 1,95583 = 0,0153, which is 0,02 EUR. Converting each payment alone
  // would give 0,0051, which is 0,01 each, 0,03 in all.
  for (int i = 0; i < 3; ++i) pay(a, "04000", "DEM", 0.01, false);
  RebuildTotals(state.store, ui.progressOn("Panel"), kToday);

  EXPECT_EQ(bestandRow(a, "51000")["Betrag"].number(), 100.00);
  Recordset thousand = bestandRow(0, "51000");
  EXPECT_EQ(thousand["BetragEUR"].number(), 100.00);
  EXPECT_EQ(thousand["BetragFaelligEUR"].number(), 100.00);
  // The all-accounts Betrag is DEM: 100,00 EUR × 1,95583 = 195,583, which is 195,58 in whole
  // cents.
  EXPECT_EQ(thousand["Betrag"].number(), 195.58);
  EXPECT_EQ(bestandRow(a, "05000")["Betrag"].number(), 0.3);
  EXPECT_EQ(bestandRow(0, "05000")["Betrag"].number(), 0.59);  // 0,30 × 1,95583 = 0,586749
  EXPECT_EQ(bestandRow(a, "04000")["Betrag"].number(), 0.02);
  EXPECT_EQ(bestandRow(0, "04000")["Betrag"].number(), 0.03);
}

TEST_F(TotalsTest, NormalisesOldCurrencyCodes) {
  long a = account("1", "100");
  // Each code is stored as given. After the rebuild it is read back from Zahlungen to see whether
  // it was normalised according to the column that holds the amount.
  long dm = pay(a, "51000", "DM", 1.0, false);
  long euro = pay(a, "51000", "EURO", 1.0, true);
  long nullDem = pay(a, "51000", Value(), 1.0, false);
  long nullEur = pay(a, "51000", Value(), 1.0, true);
  long dmWithoutAmount = pay(a, "51000", "DM", 1.0, true);  // amount in the other column: left alone
  RebuildTotals(state.store, ui.progressOn("Panel"), kToday);
  auto waehrung = [&](long nr) {
    return bestand->openRecordset("select Waehrung from Zahlungen where ZahlungNr = ?", {Value(nr)})["Waehrung"].text();
  };
  EXPECT_EQ(waehrung(dm), "DEM");
  EXPECT_EQ(waehrung(euro), "EUR");
  EXPECT_EQ(waehrung(nullDem), "DEM");
  EXPECT_EQ(waehrung(nullEur), "EUR");
  EXPECT_EQ(waehrung(dmWithoutAmount), "DM");
}

TEST_F(TotalsTest, PaymentDueTomorrowIsCountedButNotDue) {
  long a = account("1", "100");
  pay(a, "53000", "EUR", 10.0, true, kToday);
  // The payment due tomorrow still counts and adds to Betrag (10 + 5 = 15). Only the one dated
  // today reaches BetragFaellig, for the account and for all accounts.
  pay(a, "53000", "EUR", 5.0, true, kTomorrow);
  RebuildTotals(state.store, ui.progressOn("Panel"), kToday);
  Recordset row = bestandRow(a, "53000");
  EXPECT_EQ(row["AnzahlZahlungen"].integer(), 2);
  EXPECT_DOUBLE_EQ(row["Betrag"].number(), 15.0);
  EXPECT_DOUBLE_EQ(row["BetragFaellig"].number(), 10.0);
  Recordset all = bestandRow(0, "53000");
  EXPECT_DOUBLE_EQ(all["BetragFaelligEUR"].number(), 10.0);
}

TEST_F(TotalsTest, RebuildStartsFromScratch) {
  long a = account("1", "100");
  pay(a, "51000", "EUR", 10.0, true);
  RebuildTotals(state.store, ui.progressOn("Panel"), kToday);
  // A second rebuild over an empty Zahlungen must leave Bestand empty, which shows the rebuild
  // clears old rows instead of only updating them.
  bestand->execute("delete from Zahlungen");
  RebuildTotals(state.store, ui.progressOn("Panel"), kToday);
  EXPECT_EQ(bestand->openRecordset("select * from Bestand").recordCount(), 0u);
}

// ---------------------------------------------------------------------------------------

TEST_F(TotalsTest, GridQueryTakesOnlyTheModulesKeysAndTodaysLiteral) {
  // JetDateLiteral reorders the ISO text to month/day/year, drops leading zeros, and wraps it in
  // hash signs.
  EXPECT_EQ(JetDateLiteral("2026-03-04"), "#3/4/2026#");
  EXPECT_EQ(JetDateLiteral("2026-12-13"), "#12/13/2026#");
  const Statement query = PaymentGridQuery(*bestand, Channel::TOnline, "04000", "2026-03-04");
  EXPECT_NE(query.sql.find("Zahlungen.TerminVon <= #3/4/2026# order by Zahlungen.ZahlungNr"), std::string::npos)
      << query.sql;
  // Only the due-date limit is written into the SQL. The key travels as a bound parameter, and a
  // key containing quotes must throw StoreError before any statement is built.
  EXPECT_EQ(query.sql.find("04000"), std::string::npos) << "the key is bound, not written into the statement";
  EXPECT_EQ(query.params, Params{Value("04000")});
  EXPECT_THROW(PaymentGridQuery(*bestand, Channel::HBCI, "51000' or ''='", kToday), StoreError);
}

TEST_F(TotalsTest, HbciGridsListPaymentsOfAccountsWithAContactOnce) {
  long withTwoContacts = account("111", "200"), withoutContact = account("222", "200");
  // The same contact is stored twice; each payment must still appear only once in the grid instead
  // of once per matching contact.
  contact("111", "200");
  contact("111", "200");
  long ez = recipient("Empf");
  long first = pay(withTwoContacts, "51000", "EUR", 1.0, true, kToday, "fremd", ez);
  pay(withoutContact, "51000", "EUR", 2.0, true, kToday, "fremd", ez);
  long debit = pay(withTwoContacts, "05000", "DEM", 3.0, false, kToday, "fremd", ez);
  // This payment and the next one carry the right account and key but are excluded, one because it
  // is not yet due and one because of its status.
  pay(withTwoContacts, "51000", "EUR", 4.0, true, kTomorrow, "fremd", ez);    // not yet due
  pay(withTwoContacts, "51000", "EUR", 5.0, true, kToday, "ausfremd", ez);    // already sent
  long second = pay(withTwoContacts, "51000", "EUR", 6.0, true, kToday, "fremd", ez);
  // With HBCI chosen, only accounts that have a contact row contribute payments.
  state.chosenChannel = Channel::HBCI;

  PaymentGrids grids =
      FillPaymentGrids(state.store, state.chosenChannel, ui.progressOn("Panel"), kToday);
  const PaymentGrid& ueberw = grids[0];
  EXPECT_EQ(ueberw.textschluessel, "51000");
  // Only first and second remain: the other account has no contact, and the two excluded payments
  // drop out. Rows come in ZahlungNr order, and each row joins the recipient and the account.
  ASSERT_EQ(ueberw.rows.size(), 2u);
  EXPECT_EQ(ueberw.cell(0, "ZahlungNr").integer(), first);
  EXPECT_EQ(ueberw.cell(1, "ZahlungNr").integer(), second);
  EXPECT_EQ(ueberw.cell(0, "E_NameEins").text(), "Empf");
  EXPECT_EQ(ueberw.cell(0, "Bezeichnung").text(), "Konto 111");
  EXPECT_EQ(ueberw.cell(0, "Auf_Nr").integer(), withTwoContacts);
  ASSERT_EQ(grids[1].rows.size(), 1u);
  // The 05000 payment lands in the second grid, even though it is a DEM payment.
  EXPECT_EQ(grids[1].cell(0, "ZahlungNr").integer(), debit);
  EXPECT_TRUE(grids[2].rows.empty());

  // the column list every window reads
  const std::vector<std::string> expected{
      "TerminVon", "E_NameEins", "E_KontoNr", "E_BLZ", "Betrag", "BetragEURO", "zahlweisetext", "status", "VWZ1",
      "VWZ2", "VWZ3", "VWZ4", "VWZ5", "VWZ6", "VWZ7", "VWZ8", "VWZ9", "VWZ10", "VWZ11", "VWZ12", "VWZ13", "VWZ14",
      "Kategorie", "UKategorie", "FIBU", "Kostenstelle", "Waehrung", "E_Ort", "EZ", "E_Bank", "Nr", "Bezeichnung",
      "Auf_Nr", "ZahlungNr", "AusfuehrungAls"};
  ASSERT_EQ(ueberw.columns.size(), expected.size());
  // column(name) gives a column's position. Wrapping it in EXPECT_NO_THROW reports a missing name
  // as a failure for that name instead of aborting the loop.
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NO_THROW(EXPECT_EQ(ueberw.column(expected[i]), i));
}

TEST_F(TotalsTest, TOnlineGridsListPaymentsOfTOnlineAccounts) {
  // For the TOnline channel, accounts are chosen by their Btx flag, not by contacts.
  long tonline = account("111", "200", /*btx=*/true), other = account("222", "200", false);
  long ez = recipient("Empf");
  long shown = pay(tonline, "54000", "EUR", 1.0, true, kToday, "fremd", ez);
  pay(other, "54000", "EUR", 2.0, true, kToday, "fremd", ez);
  state.chosenChannel = Channel::TOnline;
  PaymentGrids grids =
      FillPaymentGrids(state.store, state.chosenChannel, ui.progressOn("Panel"), kToday);
  // The fourth grid holds the 54000 payments; the non-Btx account's payment is left out.
  ASSERT_EQ(grids[3].rows.size(), 1u);
  EXPECT_EQ(grids[3].cell(0, "ZahlungNr").integer(), shown);

  // With the optional channel empty, every grid comes back, but each one is empty.
  state.chosenChannel.reset();  // no channel: nothing to show
  for (const auto& g :
       FillPaymentGrids(state.store, state.chosenChannel, ui.progressOn("Panel"), kToday))
    EXPECT_TRUE(g.rows.empty());
}

}  // namespace
}  // namespace fd::store
