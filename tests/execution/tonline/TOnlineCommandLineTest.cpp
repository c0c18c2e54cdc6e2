// The whole way a user takes on the command line: a demo folder, an import for the T-Online
// account, "execute --channel t-online --yes" with the PIN from a descriptor; the programs as
// built, the decoder simulator as the demo's decoder.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

int run(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TOnlineCommandLineTest, DemoFolderImportAndExecuteOverTheSimulatedDecoder) {
  fd::test::TempDataFolder data, config;
  const std::string env =
      "FREMDDATEI_CONFIG='" + config.path().string() + "' FREMDDATEI_DATA='" + data.path().string() + "' ";
  const std::string cli = env + "'" FD_CLI "' ";
  const fs::path out = config.path() / "out.txt", pin = config.path() / "pin.txt";
  fd::test::writeFile(pin, "12345\n");
  ASSERT_EQ(run(cli + "init --demo > '" + out.string() + "' 2>&1"), 0) << fd::test::readFile(out);
  EXPECT_NE(fd::test::readFile(out).find("T-Online-Decoder (Simulator)"), std::string::npos);
  ASSERT_EQ(run(cli + "import profile 00000001.@fr '" + (data.path() / "Beispiel Lieferanten.csv").string() +
                "' --account 2 --key 51000 > /dev/null 2>&1"),
            0);
  EXPECT_EQ(
      run(cli + "execute --channel t-online --yes --pin-fd 3 3< '" + pin.string() + "' > '" + out.string() + "' 2>&1"),
      0)
      << fd::test::readFile(out);
  const std::string shown = fd::test::readFile(out);
  EXPECT_NE(shown.find("(Überweisung): Ja - Zahlungen wurden übertragen."), std::string::npos) << shown;
  EXPECT_NE(shown.find("ENDOK erhalten"), std::string::npos);
  EXPECT_EQ(shown.find("12345"), std::string::npos) << "the PIN is never shown";
}

}  // namespace
