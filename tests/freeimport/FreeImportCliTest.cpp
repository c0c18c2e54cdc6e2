// "fremddatei-cli import profile": the same run as the window, reported on standard output.
#include <gtest/gtest.h>

#include <sstream>

#include "Fremddatei/freeimport/FreeImportCli.h"
#include "tests/freeimport/FreeImportFixture.h"

namespace fd::freeimport::test {
namespace {

// The fixture supplies the data folder with two banks, the ordering account of ANNA and the
// profile and data file paths; `run` drives the command table the way the command line would.
class FreeImportCliTest : public ::testing::Test, public FreeImportFixture {
 protected:
  // The output buffers are emptied first, so each check sees only this call's text. "--data
  // <folder>" is inserted after the two command words, so every command works on the fixture's
  // folder. `words` needs at least two entries; with exactly two the options land at the end.
  int run(std::vector<std::string> words) {
    out.str({});
    err.str({});
    words.insert(words.begin() + 2, {"--data", folder.path().string()});
    // The tests below read the exit code as 0 for a completed run, 1 for a run or profile error
    // and 2 for a usage error.
    return runCli(freeimportCommands(), words, out, err, in);
  }
  std::ostringstream out, err;
  // Standard input stays empty for every command.
  std::istringstream in;
};

// The first data line is valid. The second names the bank code 99999999, which is not among the
// fixture's banks, so it is rejected.
TEST_F(FreeImportCliTest, ImportsAndReportsTotalsAndOutcome) {
  fd::test::writeFile(files.profile, csvProfile(0));
  fd::test::writeFile(files.data,
                      "Meier;Bonn;9876543;37040044;1.000,50;EUR;x\r\nX;Y;1;99999999;5,00;EUR;z\r\n");
  {
    // The inner scope ends the database handle before the command opens the folder itself.
    auto db = folder.open("orvantis Pro.mdb");
    db->execute("insert into Kontakt (KontoNr, BLZ) values (?, ?)", {store::Value("1234567"), store::Value("37040044")});
  }
  // The fixture's ordering account is passed by its Auf_Nr, as the command line would name it.
  const std::string aufNr = std::to_string(ui.aufNr);
  // The profile is named by its bare file name here and by its full path in the second run; both
  // find the file the fixture wrote into the data folder.
  EXPECT_EQ(run({"import", "profile", "00000001.@fr", files.data.string(), "--account", aufNr, "--key", "51000"}), 0)
      << err.str();
  const std::string outText = out.str();
  // Only the stored payment counts: "1.000,50" in M.MMM,PP format becomes 1000,50 EUR.
  EXPECT_NE(outText.find("Zahlungen: 1, Betrag (DEM): 0,00, Betrag (EUR): 1000,50\n"), std::string::npos) << outText;
  EXPECT_NE(outText.find("1 Zahlungen gespeichert, 1 abgelehnt (in "), std::string::npos) << outText;
  EXPECT_NE(outText.find("Ausführung über HBCI.\n"), std::string::npos) << outText;

  // --on-invalid stop ends the run with an error; the store stays as the run found it,
  // with the payment of the run before
  EXPECT_EQ(run({"import", "profile", files.profile.string(), files.data.string(), "--account", aufNr, "--key",
                 "51000", "--on-invalid", "stop"}),
            1);
  // With "--on-invalid stop", the rejected second line ends the run. The error names the option,
  // and the count of 1 is the payment from the first run, so this run stored nothing.
  EXPECT_NE(err.str().find("--on-invalid stop"), std::string::npos) << err.str();
  EXPECT_EQ(count("select * from Zahlungen"), 1);
}

// Amounts are read and added up in cents: a thousand payments of 0,10 next to the largest
// amount a payment carries total exactly, where adding binary fractions drifts.
TEST_F(FreeImportCliTest, TotalsOfManySmallAmountsAreExactToTheCent) {
  fd::test::writeFile(files.profile, csvProfile(0));
  std::string data = "Meier;Bonn;9876543;37040044;999.999.999,99;EUR;x\r\n";
  for (int i = 0; i < 1000; ++i) data += "Meier;Bonn;9876543;37040044;0,10;EUR;x\r\n";
  fd::test::writeFile(files.data, data);
  EXPECT_EQ(run({"import", "profile", "00000001.@fr", files.data.string(), "--account", std::to_string(ui.aufNr),
                 "--key", "51000"}),
            0)
      << err.str();
  EXPECT_NE(out.str().find("Zahlungen: 1001, Betrag (DEM): 0,00, Betrag (EUR): 1000000099,99\n"), std::string::npos)
      << out.str();
  // Each small payment is stored as 0.1 in BetragEURO, so all 1000 match the literal.
  EXPECT_EQ(count("select * from Zahlungen where BetragEURO = 0.1"), 1000);
}

// The three cases are a non-numeric account, a key that is no order kind, and a missing data file
// argument. Each gives 2 although the files "p" and "d" do not exist, so these are told as usage
// errors, not run errors.
TEST_F(FreeImportCliTest, WrongOptionsAreUsageErrors) {
  EXPECT_EQ(run({"import", "profile", "p", "d", "--account", "x", "--key", "51000"}), 2);
  EXPECT_EQ(run({"import", "profile", "p", "d", "--account", "1", "--key", "12345"}), 2);
  EXPECT_EQ(run({"import", "profile", "p", "--account", "1", "--key", "51000"}), 2);
}

// The extra lines add a payment-frequency field that shares column 7 with the purpose field, plus
// a currency fixed for all payments. The listing keeps the profile's field order and shows the
// codes of each coded field.
TEST_F(FreeImportCliTest, ProfilZeigenShowsWhatTheProfileSays) {
  fd::test::writeFile(files.profile, csvProfile(1, "Zahlweise;7;E;M;2M;V;H;J\r\nW\xE4hrung gew\xE4hlt;EUR\r\n"));
  EXPECT_EQ(run({"profil", "zeigen", "00000001.@fr"}), 0) << err.str();
  EXPECT_EQ(out.str(),
            "Name: Lieferanten\n"
            "Art: Zahlungsaufträge\n"
            "Aufbau: variabel (variable Satzlänge, mit Trennzeichen)\n"
            "Zeilen überspringen: 1\n"
            "Spalten: 7\n"
            "Trennzeichen: ;\n"
            "Texterkennung: '\n"
            "Felder:\n"
            "  Spalte 1: Name\n"
            "  Spalte 2: Ort\n"
            "  Spalte 3: Konto-Nr\n"
            "  Spalte 4: BLZ\n"
            "  Spalte 5: Betrag, Format M.MMM,PP\n"
            "  Spalte 6: Währung, DM = \"DM\", EURO = \"EURO\", sonst = \"EUR\"\n"
            "  Spalte 7: Verwendungszweck\n"
            "  Spalte 7: Zahlweise, einmalig = \"E\", monatlich = \"M\", 2-monatlich = \"2M\", "
            "vierteljährlich = \"V\", halbjährlich = \"H\", jährlich = \"J\"\n"
            "Währung für alle Zahlungen: EUR\n");

  // In a fixed profile each field is "name;start;length", shown as start to start + length − 1: 28
  // + 10 − 1 = 37 and 38 + 8 − 1 = 45. The fixed amount 12,50 stands in for the required Betrag
  // column.
  fd::test::writeFile(files.profile,
                      "Fest\r\nZahlungsauftr\xE4ge;fest;0\r\nName;1;27\r\nKonto-Nr;28;10\r\nBLZ;38;8\r\n"
                      "Betrag gew\xE4hlt;12,50\r\n");
  EXPECT_EQ(run({"profil", "zeigen", files.profile.string()}), 0) << err.str();
  EXPECT_EQ(out.str(),
            "Name: Fest\n"
            "Art: Zahlungsaufträge\n"
            "Aufbau: fest (feste Satzlänge)\n"
            "Zeilen überspringen: 0\n"
            "Felder:\n"
            "  Zeichen 1-27: Name\n"
            "  Zeichen 28-37: Konto-Nr\n"
            "  Zeichen 38-45: BLZ\n"
            "Betrag für alle Zahlungen: 12,50\n");
}

// The cases are a second line without ";", a non-numeric skip count, a profile of recipient
// accounts instead of payment orders, and a fixed profile missing required fields. Each gives exit
// 1 with the importers' message, and so does a missing profile file; a missing profile argument
// gives 2.
TEST_F(FreeImportCliTest, ProfilZeigenRefusesAProfileTheImportersWouldRefuse) {
  struct Case {
    std::string profile;
    std::string message;
  } cases[] = {
      {"Kaputt\r\nohne Trennzeichen\r\n", "Falsche Profildatei.\n"},
      {"Kaputt\r\nZahlungsauftr\xE4ge;variabel;x\r\n", "Fehler in der Profildatei in Zeile"},
      {"Konten\r\nEmpf\xE4ngerkonten;variabel;0\r\n", "Falsche Profildatei.\n"},
      {"Fest\r\nZahlungsauftr\xE4ge;fest;0\r\nName;1;27\r\n", "Es fehlen: Konto-Nr, BLZ, Betrag\n"},
  };
  for (const auto& c : cases) {
    fd::test::writeFile(files.profile, c.profile);
    EXPECT_EQ(run({"profil", "zeigen", "00000001.@fr"}), 1) << c.profile;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
  EXPECT_EQ(run({"profil", "zeigen", "fehlt.@fr"}), 1);
  EXPECT_EQ(run({"profil", "zeigen"}), 2);
}

}  // namespace
}  // namespace fd::freeimport::test
