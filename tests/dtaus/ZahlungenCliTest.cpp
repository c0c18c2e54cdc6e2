// "fremddatei-cli zahlungen": the pending payments of an import per order kind, over the
// channel the ordering accounts allow.
#include "Fremddatei/dtaus/ZahlungenCli.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "Fremddatei/session/Session.h"
#include "Fremddatei/store/Datum.h"
#include "Fremddatei/dtaus/DtausCli.h"
#include "tests/dtaus/DtausFixtures.h"

namespace fd {
namespace {

class ZahlungenCliTest : public ::testing::Test {
 protected:
  ZahlungenCliTest() {
    setenv("FREMDDATEI_CONFIG", settings.path().c_str(), 1);
    test::addBanks(folder);
  }
  ~ZahlungenCliTest() override { unsetenv("FREMDDATEI_CONFIG"); }

  int run(const std::vector<CliCommand>& commands, std::vector<std::string> words) {
    out.str("");
    err.str("");
    words.insert(words.end(), {"--data", folder.path().string()});
    std::istringstream in;
    return runCli(commands, words, out, err, in);
  }

  // Two credit transfers and a direct debit of the ordering account 10020030 / 1234567.
  void importPayments() {
    test::Posten transfer1, transfer2, debit;
    transfer1.eur = 1000;
    transfer2.konto = test::validKonto00();
    transfer2.name = "SCHMIDT";
    transfer2.vwz1 = "MIETE";
    transfer2.eur = 5;
    debit.key = "05000";
    debit.eur = 250;
    const auto file = folder.path() / "a.dta";
    // credit transfers and direct debits travel in logical files of their own
    test::writeFile(file, test::logicalFile({transfer1, transfer2}) + test::logicalFile({debit}));
    ASSERT_EQ(run(dtausCommands(), {"import", "dta", file.string()}), 0) << err.str();
  }

  // The ordering account may send over both channels; HBCI needs its contact as well.
  void allowBothChannels() {
    folder.open("StammPro.mdb")->execute("update Auftraggeber set HBCI = true, Btx = true");
    folder.open("orvantis Pro.mdb")
        ->execute("insert into Kontakt (KontoNr, BLZ) values (?, ?)",
                  {store::Value("1234567"), store::Value("10020030")});
  }

  test::TempDataFolder folder, settings;
  std::ostringstream out, err;
};

TEST_F(ZahlungenCliTest, ListsThePendingPaymentsPerOrderKindOverTheChosenChannel) {
  importPayments();
  allowBothChannels();
  EXPECT_EQ(run(zahlungenCommands(), {"zahlungen"}), 0) << err.str();
  const std::string today = store::Datum::heute().iso();
  const std::string date = today.substr(8, 2) + "." + today.substr(5, 2) + "." + today.substr(0, 4);
  EXPECT_EQ(out.str(),
            "Ausführung über HBCI.\n"
            "Standardüberweisungen (51000): Zahlungen: 2, Betrag (DEM): 0,00, Betrag (EUR): 10,05\n"
            "  " + date + "\tMUSTERMANN\t532013000\t37040044\t10,00 EUR\tRECHNUNG 1\tFIRMA AUFTRAGGEBER\n"
            "  " + date + "\tSCHMIDT\t" + test::validKonto00() + "\t37040044\t0,05 EUR\tMIETE\tFIRMA AUFTRAGGEBER\n"
            "Lastschriften (Einzugsermächtigung) (05000): Zahlungen: 1, Betrag (DEM): 0,00, Betrag (EUR): 2,50\n"
            "  " + date + "\tMUSTERMANN\t532013000\t37040044\t2,50 EUR\tRECHNUNG 1\tFIRMA AUFTRAGGEBER\n");

  // the preference of the options decides when both channels fit; --kanal overrides it
  storeChannelPreference(settings.path(), Channel::TOnline);
  EXPECT_EQ(run(zahlungenCommands(), {"zahlungen"}), 0) << err.str();
  EXPECT_EQ(out.str().rfind("Ausführung über T-Online.\nStandardüberweisungen (51000): Zahlungen: 2,", 0), 0u)
      << out.str();
  EXPECT_EQ(run(zahlungenCommands(), {"zahlungen", "--kanal", "HBCI"}), 0) << err.str();
  EXPECT_EQ(out.str().rfind("Ausführung über HBCI.\n", 0), 0u) << out.str();
}

TEST_F(ZahlungenCliTest, RefusesWhenNoChannelFitsTheOrderingAccounts) {
  importPayments();
  EXPECT_EQ(run(zahlungenCommands(), {"zahlungen"}), 1);
  EXPECT_NE(err.str().find("ist nicht für die Übertragung per HBCI-Internet bzw. PIN/TAN-T-Online eingerichtet!"),
            std::string::npos)
      << err.str();
  EXPECT_EQ(out.str(), "");

  // a channel given explicitly lists what that channel can send: here nothing
  EXPECT_EQ(run(zahlungenCommands(), {"zahlungen", "--kanal", "T-Online"}), 0) << err.str();
  EXPECT_EQ(out.str(), "Ausführung über T-Online.\nKeine offenen Zahlungen.\n");
  EXPECT_EQ(run(zahlungenCommands(), {"zahlungen", "--kanal", "Fax"}), 2);
}

// A relative --data names the same folder for every file the listing opens, the attached
// ones of its query included.
TEST_F(ZahlungenCliTest, ARelativeDataFolderWorks) {
  importPayments();
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(folder.path().parent_path());
  std::ostringstream listed, errors;
  std::istringstream in;
  const int status = runCli(zahlungenCommands(),
                            {"zahlungen", "--kanal", "T-Online", "--data", folder.path().filename().string()}, listed,
                            errors, in);
  std::filesystem::current_path(before);
  EXPECT_EQ(status, 0) << errors.str();
  EXPECT_NE(listed.str().find("Ausführung über T-Online."), std::string::npos) << listed.str();
}

}  // namespace
}  // namespace fd
