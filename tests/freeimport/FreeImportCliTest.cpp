// "fremddatei-cli import profile": the same run as the window, reported on standard output.
#include <gtest/gtest.h>

#include <sstream>

#include "Fremddatei/freeimport/FreeImportCli.h"
#include "tests/freeimport/FreeImportFixture.h"

namespace fd::freeimport::test {
namespace {

class FreeImportCliTest : public ::testing::Test, public FreeImportFixture {
 protected:
  int run(std::vector<std::string> words) {
    out.str({});
    err.str({});
    words.insert(words.begin() + 2, {"--data", folder.path().string()});
    return runCli(freeimportCommands(), words, out, err, in);
  }
  std::ostringstream out, err;
  std::istringstream in;
};

TEST_F(FreeImportCliTest, ImportsAndReportsTotalsAndOutcome) {
  fd::test::writeFile(files.profile, csvProfile(0));
  fd::test::writeFile(files.data,
                      "Meier;Bonn;9876543;37040044;1.000,50;EUR;x\r\nX;Y;1;99999999;5,00;EUR;z\r\n");
  {
    auto db = folder.open("orvantis Pro.mdb");
    db->execute("insert into Kontakt (KontoNr, BLZ) values (?, ?)", {store::Value("1234567"), store::Value("37040044")});
  }
  const std::string aufNr = std::to_string(ui.aufNr);
  EXPECT_EQ(run({"import", "profile", "00000001.@fr", files.data.string(), "--account", aufNr, "--key", "51000"}), 0)
      << err.str();
  const std::string outText = out.str();
  EXPECT_NE(outText.find("Zahlungen: 1, Betrag (DEM): 0,00, Betrag (EUR): 1000,50\n"), std::string::npos) << outText;
  EXPECT_NE(outText.find("1 Zahlungen gespeichert, 1 abgelehnt (in "), std::string::npos) << outText;
  EXPECT_NE(outText.find("Ausführung über HBCI.\n"), std::string::npos) << outText;

  // --on-invalid stop ends the run with an error and keeps nothing of it
  EXPECT_EQ(run({"import", "profile", files.profile.string(), files.data.string(), "--account", aufNr, "--key",
                 "51000", "--on-invalid", "stop"}),
            1);
  EXPECT_NE(err.str().find("--on-invalid stop"), std::string::npos) << err.str();
  EXPECT_EQ(count("select * from Zahlungen"), 0);
}

TEST_F(FreeImportCliTest, WrongOptionsAreUsageErrors) {
  EXPECT_EQ(run({"import", "profile", "p", "d", "--account", "x", "--key", "51000"}), 2);
  EXPECT_EQ(run({"import", "profile", "p", "d", "--account", "1", "--key", "12345"}), 2);
  EXPECT_EQ(run({"import", "profile", "p", "--account", "1", "--key", "51000"}), 2);
}

}  // namespace
}  // namespace fd::freeimport::test
