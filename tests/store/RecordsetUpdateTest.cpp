// Row operations of one recordset that change their columns from row to row: each Update
// must write exactly the columns set for it, whatever the rows before it set.
#include <gtest/gtest.h>

#include "Fremddatei/store/Database.h"
#include "tests/support/TestSupport.h"

namespace fd::store {
namespace {

TEST(RecordsetUpdate, EveryUpdateWritesTheColumnsSetForIt) {
  test::TempDataFolder folder;
  auto db = folder.open("StammPro.mdb");
  Recordset t = db->openTable("EmpfZahlpfl");
  t.setIndex("BKNum");

  t.addNew();
  t.set("E_NameEins", "eins");
  t.set("KontoNum", 1.0);
  t.update();
  t.addNew();
  t.set("KontoNum", 2.0);  // same columns, other order
  t.set("E_NameEins", "zwei");
  t.update();
  t.addNew();
  t.set("KontoNum", 3.0);  // fewer columns
  t.update();

  ASSERT_TRUE(t.seek({Value(1.0)}));
  t.edit();
  t.set("E_Ort", "Ort");
  t.update();
  ASSERT_TRUE(t.seek({Value(2.0)}));
  t.edit();
  t.set("E_Ort", "Ort 2");
  t.set("E_NameEins", "zwei neu");
  t.update();

  Recordset all = db->openRecordset("select KontoNum, E_NameEins, E_Ort from EmpfZahlpfl order by KontoNum");
  ASSERT_EQ(all.recordCount(), 3u);
  EXPECT_EQ(all["E_NameEins"].text(), "eins");
  EXPECT_EQ(all["E_Ort"].text(), "Ort");
  all.moveNext();
  EXPECT_EQ(all["E_NameEins"].text(), "zwei neu");
  EXPECT_EQ(all["E_Ort"].text(), "Ort 2");
  all.moveNext();
  EXPECT_TRUE(all["E_NameEins"].isNull());
  EXPECT_TRUE(all["E_Ort"].isNull());
}

TEST(RecordsetUpdate, AFailedUpdateKeepsTheValuesSet) {
  test::TempDataFolder folder;
  auto db = folder.open("StammPro.mdb");
  db->execute("create unique index Probe on EmpfZahlpfl (Nr)");
  Recordset t = db->openTable("EmpfZahlpfl");
  t.addNew();
  t.set("Nr", "A");
  t.update();
  t.addNew();
  t.set("Nr", "A");
  EXPECT_THROW(t.update(), StoreError);
  EXPECT_EQ(t["Nr"].text(), "A");  // still pending: the caller may change it and retry
  t.set("Nr", "B");
  t.update();
  EXPECT_EQ(db->openRecordset("select count(*) from EmpfZahlpfl").at(0).integer(), 2);
}

}  // namespace
}  // namespace fd::store
