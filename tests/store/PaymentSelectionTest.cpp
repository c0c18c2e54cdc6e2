// Selections of payments: which rows each criterion picks, and that values never become
// part of the statement's text.
#include "Fremddatei/store/PaymentSelection.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace fd::store {
namespace {

// Eight payments of two ordering accounts that differ in one respect each from the first.
class PaymentSelectionTest : public ::testing::Test {
 protected:
  // ZahlungNr is never inserted, so the expected lists rely on rows 1 to 8 being numbered in
  // insertion order. Compared with row 1, row 2 is a single transfer, 3 a collective debit, 4 a
  // single debit, 5 is in DEM, 6 unmarked, 7 has status "ausfremd", and 8 belongs to account 2.
  PaymentSelectionTest() {
    //   ZahlungNr  Auf_Nr  AusfuehrungAls        Textschluessel  Waehrung  markiert  Status
    pay(1, "Sammelüberweisung", "51000", "EUR", 1, "fremd");
    pay(1, "Einzelüberweisung", "53000", "EUR", 1, "fremd");
    pay(1, "Sammellastschrift", "05000", "EUR", 1, "fremd");
    pay(1, "Einzellastschrift", "04000", "EUR", 1, "fremd");
    pay(1, "Sammelüberweisung", "51000", "DEM", 1, "fremd");
    pay(1, "Sammelüberweisung", "51000", "EUR", 0, "fremd");
    pay(1, "Sammelüberweisung", "51000", "EUR", 1, "ausfremd");
    pay(2, "Sammelüberweisung", "51000", "EUR", 1, "fremd");
  }

  // All six values are bound as parameters; markiert is stored as 1 or 0.
  void pay(long aufNr, const std::string& ausfuehrungAls, const std::string& key, const std::string& waehrung,
           int markiert, const std::string& status) {
    bestand->execute(
        "insert into Zahlungen (Auf_Nr, AusfuehrungAls, Textschluessel, Waehrung, markiert, Status) "
        "values (?, ?, ?, ?, ?, ?)",
        {aufNr, ausfuehrungAls, key, waehrung, markiert, status});
  }

  // The expected vectors are ascending and compared element by element, so the tests also depend
  // on the order in which the statement returns rows.
  std::vector<long> picked(const PaymentSelection& selection) {
    const Statement select = selectPayments(selection, "ZahlungNr");
    std::vector<long> numbers;
    for (auto rs = bestand->openRecordset(select.sql, select.params); !rs.eof(); rs.moveNext())
      numbers.push_back(static_cast<long>(rs["ZahlungNr"].integer()));
    return numbers;
  }

  // Members are built in declaration order, so the folder exists before bestand opens a file
  // inside it, and the database is closed before the folder is destroyed.
  test::TempDataFolder folder;
  std::unique_ptr<Database> bestand = folder.open("BestandPro.mdb");
};

// Only Auf_Nr is set; the "everything" case shows that a default selection picks all eight rows.
PaymentSelection of(long aufNr) {
  PaymentSelection s;
  s.aufNr = aufNr;
  return s;
}

TEST_F(PaymentSelectionTest, EachCriterionNarrowsTheSelection) {
  struct Case {
    const char* name;
    PaymentSelection selection;
    std::vector<long> expected;
  };
  // The selection is taken by value and the changed copy is returned, so cases derived from
  // collectiveTransfers leave it untouched.
  auto with = [](PaymentSelection s, auto change) {
    change(s);
    return s;
  };
  // Within account 1 this leaves rows 1 and 7. Status is no criterion here, so row 7 ("ausfremd")
  // stays until pendingOnly removes it.
  const PaymentSelection collectiveTransfers = with(of(1), [](PaymentSelection& s) {
    s.markedOnly = true;
    s.orderClass = OrderClass::Ueberweisung;
    s.orderForm = OrderForm::Sammel;
    s.currency = Currency::EUR;
  });
  // "pending" drops only row 7, so status "fremd" counts as pending. "marked" drops only row 6.
  const std::vector<Case> cases{
      {"everything", {}, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"one account", of(2), {8}},
      {"transfers", with(of(1), [](auto& s) { s.orderClass = OrderClass::Ueberweisung; }), {1, 2, 5, 6, 7}},
      {"debits", with(of(1), [](auto& s) { s.orderClass = OrderClass::Lastschrift; }), {3, 4}},
      {"single orders of both classes", with(of(1), [](auto& s) { s.orderForm = OrderForm::Einzel; }), {2, 4}},
      {"collective debits",
       with(of(1),
            [](auto& s) {
              s.orderClass = OrderClass::Lastschrift;
              s.orderForm = OrderForm::Sammel;
            }),
       {3}},
      {"EUR", with(of(1), [](auto& s) { s.currency = Currency::EUR; }), {1, 2, 3, 4, 6, 7}},
      {"DEM", with(of(1), [](auto& s) { s.currency = Currency::DEM; }), {5}},
      {"marked", with(of(1), [](auto& s) { s.markedOnly = true; }), {1, 2, 3, 4, 5, 7}},
      {"pending", with(of(1), [](auto& s) { s.pendingOnly = true; }), {1, 2, 3, 4, 5, 6}},
      {"two order kinds", with(of(1), [](auto& s) { s.orderKinds = {"53000", "04000"}; }), {2, 4}},
      {"a job's collective transfers", collectiveTransfers, {1, 7}},
      {"pending ones of them", with(collectiveTransfers, [](auto& s) { s.pendingOnly = true; }), {1}},
  };
  for (const Case& c : cases) EXPECT_EQ(picked(c.selection), c.expected) << c.name;
}

TEST_F(PaymentSelectionTest, CountsWhatItSelects) {
  PaymentSelection s = of(1);
  s.orderClass = OrderClass::Ueberweisung;
  // The five rows are the same ones the "transfers" case picks; an account with no payments counts
  // 0.
  EXPECT_EQ(countPayments(*bestand, s), 5);
  EXPECT_EQ(countPayments(*bestand, of(3)), 0);
}

// A value is bound, never written into the statement: a text key with a quote selects
// nothing, and the statement reads as with any other key.
TEST_F(PaymentSelectionTest, ValuesNeverChangeTheStatement) {
  // The hostile key holds quotes that would widen the where clause if they were spliced into the
  // text.
  PaymentSelection plain = of(1), hostile = of(1);
  plain.orderKinds = {"51000"};
  hostile.orderKinds = {"51000' or ''='"};
  const Statement a = selectPayments(plain), b = selectPayments(hostile);
  EXPECT_EQ(a.sql, b.sql);
  // No quote at all may appear, because every value, including this key, must go through a
  // parameter.
  EXPECT_EQ(b.sql.find('\''), std::string::npos) << b.sql;
  EXPECT_TRUE(picked(hostile).empty());
  // In account 1, rows 2, 3 and 4 carry other keys, which leaves 1, 5, 6 and 7.
  EXPECT_EQ(picked(plain), (std::vector<long>{1, 5, 6, 7}));
}

TEST(OrderKindsTest, ClassAndFormNameTheStoredOrderKind) {
  EXPECT_EQ(orderClassOfKey("51000"), OrderClass::Ueberweisung);
  EXPECT_EQ(orderClassOfKey("50000"), OrderClass::Ueberweisung);
  EXPECT_EQ(orderClassOfKey("05000"), OrderClass::Lastschrift);
  // An empty key counts as a debit.
  EXPECT_EQ(orderClassOfKey(""), OrderClass::Lastschrift);
  EXPECT_EQ(ausfuehrungAls(OrderClass::Ueberweisung, OrderForm::Einzel), "Einzelüberweisung");
  EXPECT_EQ(ausfuehrungAls(OrderClass::Lastschrift, OrderForm::Sammel), "Sammellastschrift");
}

}  // namespace
}  // namespace fd::store
