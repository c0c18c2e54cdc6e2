// "fremddatei-cli ergebnis": the send jobs of the last run with outcome and messages.
#include "Fremddatei/results/ResultsCli.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/results/ResultsFixture.h"

namespace fd::test {
namespace {

class ResultsCliTest : public ResultsFixture {
 protected:
  // Clears both streams, appends --data with the fixture's folder so the command reads the seeded
  // data, and runs with empty input.
  int run(std::vector<std::string> words) {
    out.str({});
    err.str({});
    words.insert(words.end(), {"--data", data.path().string()});
    std::istringstream in;
    return runCli(resultsCommands(), words, out, err, in);
  }
  std::ostringstream out, err;
};

TEST_F(ResultsCliTest, ListsTheJobsWithOutcomeAndMessagesAsTheWindowShowsThem) {
  // With no jobs the command still succeeds and prints one line.
  EXPECT_EQ(run({"ergebnis"}), 0) << err.str();
  EXPECT_EQ(out.str(), "Keine Sendeaufträge der letzten Übertragung.\n");

  addStandardRun();
  EXPECT_EQ(run({"ergebnis"}), 0) << err.str();
  const std::string t = std::to_string(transferJob), d = std::to_string(debitJob), f = std::to_string(failedJob);
  // Each job line gives lfdNr, order class, account, bank, the amount in German format (1446.08 as
  // 1.446,08), Einzel, Sammel, outcome and text. Bank messages come indented line by line from the
  // HIKIM text, blank separators included. The job's own messages are split at each CRLF.
  EXPECT_EQ(out.str(),
            "Übertragungsart: HBCI\n"
            "letztzer Übertragung erfolgte am: 13.12.2026\n"
            "\n" + t + " Überweisung | Alpha Handel | ING-DiBa | EUR 1.446,08 | Einzel 1 | Sammel 2 | übertragen: Ja | "
            "alle Zahlungen wurden übertragen.\n"
            "  Institutsmeldungen:\n"
            "    Wartungsarbeiten\n"
            "    Am Sonntag ist das System nicht erreichbar.\n"
            "    \n"
            "    Neue Konditionen\n"
            "    Ab Januar gelten neue Preise.\n"
            "    \n"
            "\n" + d + " Lastschrift | Alpha Handel | ING-DiBa | EUR 75,25 | Einzel 1 | Sammel 0 | übertragen: Teilweise | "
            "Zahlungen wurden nur teilweise übertragen.\n"
            "  Aktuelle Meldungen:\n"
            "    Zahlpfl.: Mia Moos\n"
            "    Konto-Nr.: 0000099999\n"
            "\n" + f + " Überweisung | Beta Bau | BW-Bank | EUR 500,00 | Einzel 0 | Sammel 1 | übertragen: Nein | "
            "keine Zahlungen übertragen.\n");
  // An extra argument is refused with exit code 2.
  EXPECT_EQ(run({"ergebnis", "mehr"}), 2);
}

}  // namespace
}  // namespace fd::test
