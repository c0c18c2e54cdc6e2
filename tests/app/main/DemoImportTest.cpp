// The demo installation works with the importer that reads its profile.
#include <gtest/gtest.h>

#include "Fremddatei/session/Demo.h"
#include "Fremddatei/freeimport/FreeImport.h"
#include "tests/support/ScriptedRecipientEditor.h"
#include "tests/support/TestSupport.h"

namespace fd {
namespace {

// Answers the importer's question about the ordering account, always with the same fixed choice.
class FirstAccount : public freeimport::OrderingAccountPort {
 public:
  std::optional<freeimport::OrderingAccountChoice> chooseOrderingAccount() override {
    return freeimport::OrderingAccountChoice{1, "51000"};
  }
};

TEST(DemoImportTest, TheDemoProfileImportsItsDataFile) {
  test::TempDataFolder data;
  createDemoData(data.config());
  {
    // The braces end `blz` before the import opens the store. Of the three banks inserted, one has
    // a pz of -1.
    auto blz = data.open("BLZPro.mdb");
    for (auto [code, name, pz] : {std::tuple{37040044, "Commerzbank Köln", 13}, {50010517, "ING-DiBa", -1},
                                  {60020030, "BW Bank Stuttgart", 65}})
      blz->execute("insert into Bankleitzahlen (BLZ, BankName, pz) values (?, ?, ?)", {code, name, pz});
  }
  RunState state;
  state.store = data.config();
  state.user = "Anna";
  state.PruefungAn = true;
  test::ScriptedUi ui;
  test::ScriptedRecipientEditor editor;
  FirstAccount account;

  // Three paths are passed: the demo profile, the demo data file and FehlerImport.txt in the data
  // folder. The UI transcript is printed with a failure to show what the import reported.
  auto result = freeimport::importWithProfile(
      state, {ui, editor, account}, {data.path() / kDemoProfileFile, data.path() / kDemoDataFile, data.path() / "FehlerImport.txt"});
  EXPECT_TRUE(result.success) << ui.transcript();
  EXPECT_EQ(result.stored, 3) << ui.transcript();
  EXPECT_EQ(result.rejected, 0);

  auto db = data.open("BestandPro.mdb");
  // Exactly one of the stored rows must carry the status 'fremd' and the amount 1234.56.
  auto rs = db->openRecordset("select * from Zahlungen where Status = 'fremd' and BetragEURO = 1234.56");
  EXPECT_EQ(rs.recordCount(), 1u);
}

}  // namespace
}  // namespace fd
