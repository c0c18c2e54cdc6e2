/*
 * Checks BankSearch, the list of bank places drawn from the banken table. It opens on every place,
 * then narrows by bank-code prefix or by city prefix and group, and re-sorts on header clicks.
 * SetUp imports the small directory plus one extra record, giving seven places. That record has no
 * line ending of its own, so the import must accept a final record without one. The tests also
 * cover the row-style choice from code and name, and the edition label read from Erstellt.
 */
#include <gtest/gtest.h>

#include "Fremddatei/validation/BankDirectoryImport.h"
#include "Fremddatei/validation/BankSearch.h"
#include "tests/validation/BankFileFixture.h"

namespace fd::validation {
namespace {

class BankSearchTest : public ::testing::Test {
 protected:
  test::TempDataFolder data;
  // Opened after the import in SetUp. Every BankSearch in these tests runs its queries on this
  // handle.
  std::unique_ptr<store::Database> db;

  void SetUp() override {
    test::writeFile(data.path() / "blz_20200420.txt",
                    test::smallBankFile() + test::bankFileRecord("10060000", '1', "Genobank Berlin", "Berlin", "06"));
    importBankDirectory(data.config(), data.path() / "blz_20200420.txt");
    db = data.open("BLZPro.mdb");
  }

  // Flattens the rows in display order so a whole result can be compared at once.
  static std::vector<std::int32_t> codes(const BankSearch& search) {
    std::vector<std::int32_t> c;
    for (const BankRow& r : search.rows()) c.push_back(r.BLZ);
    return c;
  }
  static std::vector<std::string> cities(const BankSearch& search) {
    std::vector<std::string> c;
    for (const BankRow& r : search.rows()) c.push_back(r.stadt);
    return c;
  }
};

TEST_F(BankSearchTest, BankCodeSearchListsTheCodesBeginningWithTheTypedDigits) {
  BankSearch search(*db);
  EXPECT_EQ(search.rows().size(), 7u);  // opened on every place

  // The prefix becomes a bound range on BLZ. "1005" matches only 10050000, whose two places come
  // back in city order.
  search.byBankCode("1005");
  EXPECT_EQ(search.recordSource(), "Select * from Banken Where BLZ >= ? and BLZ <= ? order by stadt ASC");
  EXPECT_EQ(cities(search), (std::vector<std::string>{"Berlin", "Potsdam"}));
  // An empty prefix drops the filter and lists all seven places again.
  search.byBankCode("");
  EXPECT_EQ(search.rows().size(), 7u);
  search.byBankCode("60020030");
  EXPECT_EQ(codes(search), (std::vector<std::int32_t>{60020030}));
  // Non-digits, more than eight digits and SQL text give an empty list, not an error.
  for (const char* nothing : {"1x", "100500001", "'; drop table banken"}) {
    search.byBankCode(nothing);
    EXPECT_TRUE(search.rows().empty()) << nothing;
  }
}

TEST_F(BankSearchTest, CityAndGroupSearch) {
  BankSearch search(*db);
  struct Case {
    std::string city;
    short group;
    std::vector<std::int32_t> codes;  // in city order, then table order
  } cases[] = {
      {"", -1, {10050000, 10090000, 10060000, 20040000, 70050000, 10050000, 60020030}},
      {"ber", -1, {10050000, 10090000, 10060000}},
      {"", 5, {10050000, 70050000, 10050000}},
      {"", 6, {10060000}},  // the group-9 Volksbank is not listed
      {"m\u00fcn", 5, {70050000}},
      {"O'Brien", -1, {}},
      {"%", -1, {}},
  };
  // City matching ignores case, as "ber" shows. Quote and percent are matched as literal
  // characters through the bound parameter and the escape clause, so they find nothing here.
  for (const auto& c : cases) {
    search.byCityAndGroup(c.city, c.group);
    EXPECT_EQ(codes(search), c.codes) << c.city << " " << c.group;
  }
}

TEST_F(BankSearchTest, HeaderClicksSwitchTheColumnsOrder) {
  BankSearch search(*db);
  search.byCityAndGroup("", -1);
  // The list already runs in ascending city order, so the first click on that column reverses it
  // and every further click toggles it again.
  search.sortBy(kStadt);
  EXPECT_EQ(search.sortExpression(kStadt), "Stadt DESC");
  EXPECT_EQ(search.recordSource(), "select * from banken where IG < 10 and stadt like ? escape '\\' order by Stadt DESC");
  EXPECT_EQ(cities(search).front(), "Stuttgart");
  search.sortBy(kStadt);
  EXPECT_EQ(search.sortExpression(kStadt), "Stadt ASC");
  EXPECT_EQ(cities(search).front(), "Berlin");
  search.sortBy(kStadt);
  EXPECT_EQ(search.sortExpression(kStadt), "Stadt DESC");

  // Clicking a different column starts it descending while the city column keeps its last
  // direction.
  search.sortBy(kBLZ);
  EXPECT_EQ(search.sortColumn(), kBLZ);
  EXPECT_EQ(search.sortExpression(kBLZ), "BLZ DESC");
  EXPECT_EQ(search.sortExpression(kStadt), "Stadt DESC");
  EXPECT_EQ(codes(search).front(), 70050000);
  // a new search keeps the order in force
  search.byBankCode("100");
  // The bank-code search runs under the BLZ DESC order still in force. The two 10050000 places
  // come last.
  EXPECT_EQ(codes(search), (std::vector<std::int32_t>{10090000, 10060000, 10050000, 10050000}));
}

TEST_F(BankSearchTest, RowStyles) {
  // The style comes from the bank code and the name. The BW case shows the name is compared
  // without regard to case.
  EXPECT_EQ(rowStyle(10050000, "Berliner Sparkasse"), RowStyle::Sparkasse);
  EXPECT_EQ(rowStyle(10060000, "Genobank"), RowStyle::Geno);
  EXPECT_EQ(rowStyle(10090000, "Berliner Volksbank"), RowStyle::Geno);
  EXPECT_EQ(rowStyle(60020030, "BW Bank Stuttgart"), RowStyle::BW);
  EXPECT_EQ(rowStyle(60020030, "BW BANK STUTTGART"), RowStyle::BW);
  EXPECT_EQ(rowStyle(20040000, "Commerzbank"), RowStyle::Normal);
}

TEST_F(BankSearchTest, StandLabel) {
  BankSearch search(*db);
  EXPECT_EQ(search.standLabel(), "Bankleitzahlen Stand: 20.04.2020");
  // standLabel reads Erstellt on every call. With the table empty it falls back to a fixed edition
  // text.
  db->execute("delete * from Erstellt");
  EXPECT_EQ(search.standLabel(), "Bankleitzahlen Stand: November 2000");
}

}  // namespace
}  // namespace fd::validation
