#include <gtest/gtest.h>

#include "Fremddatei/execution/tonline/TOnlineEvaluation.h"

namespace fd::execution::tonline {
namespace {

TEST(TOnlineEvaluationTest, MarkerFilesDecideTheOutcome) {
  const std::string warning =
      "Zahlungen übertragen! Jedoch konnte die Antwort des RZ nicht ausgewertet werden. Überprüfen Sie Ihren "
      "Kontoauszug!";
  const std::string notSent = "Zahlungen wurden nicht ausgeführt! Überprüfen Sie Ihren Kontoauszug!";
  struct Case {
    const char* marker;
    bool ausgefuehrt, tanGebraucht;
    std::string info;
  } cases[] = {
      {"", false, false, notSent},
      {"TAN GEBRAUCHT 1\r\n", false, true, notSent},
      {"TAN GEBRAUCHT 1\r\nZAHLUNGEN WEG 1\r\nDATEN UEBERNOMMEN - ENDOK          \r\n", true, true,
       "Zahlungen wurden übertragen."},
      {"TAN GEBRAUCHT 1\r\nZAHLUNGEN WEG 1\r\ndaten uebernommen - endok", true, true, "Zahlungen wurden übertragen."},
      {"ZAHLUNGEN WEG 1\r\n", true, true, warning},
      {"ZAHLUNGEN WEG 1\r\nEND \r\n", false, false, notSent},
      {"TAN GEBRAUCHT 1\rZAHLUNGEN WEG 1\rendok", true, true, "Zahlungen wurden übertragen."},
      {"TAN GEBRAUCHT 1\nZAHLUNGEN WEG 1\nEnde der Sitzung", false, true, notSent},
      {"\x01\xFF\x80garbage\0\r\n\r\n\r\n", false, false, notSent},
  };
  for (const Case& c : cases) {
    const TolOutcome o = tolOutcome(readMarkerFlags(c.marker));
    EXPECT_EQ(o.ausgefuehrt, c.ausgefuehrt) << c.marker;
    EXPECT_EQ(o.tanGebraucht, c.tanGebraucht) << c.marker;
    EXPECT_EQ(o.infoAus, c.info) << c.marker;
  }
}

TEST(TOnlineEvaluationTest, FirstMatchingRuleOfALineApplies) {
  const MarkerFlags flags = readMarkerFlags("TAN GEBRAUCHT ENDOK\r\nZAHLUNGEN WEG\r\nENDOK\r\n");
  EXPECT_TRUE(flags.tanUsed);
  EXPECT_TRUE(flags.paymentsSent);
  EXPECT_TRUE(flags.endConfirmed);
  EXPECT_FALSE(flags.endSeen) << "a line with ENDOK counts as the confirmation, not as END";
  EXPECT_EQ(flags.statusLines, (std::vector<std::string>{"TAN verbraucht", "Zahlungen gesendet", "ENDOK erhalten"}));
}

TEST(TOnlineEvaluationTest, ProtocolLinesAreCutTo40AndHeaded) {
  MarkerFlags confirmed;
  confirmed.endConfirmed = true;
  confirmed.tanUsed = true;
  const std::string longLine = "DATEN UEBERNOMMEN - ENDOK                 ZU LANG";
  EXPECT_EQ(protocolText(longLine + "\r\n      \r\n\xC4NDERUNG\rZEILE\n", confirmed, "123456"),
            "Übertragene Zahlungen\r\nDATEN UEBERNOMMEN - ENDOK               \r\nÄNDERUNG\r\nZEILE\r\nTAN: 123456");
  EXPECT_EQ(protocolText("", MarkerFlags{}, "123456"), "Nicht übertragene Zahlungen") << "no TAN when none was used";
  MarkerFlags tanOnly;
  tanOnly.tanUsed = true;
  EXPECT_EQ(protocolText("SEITE\r\n", tanOnly, "654321"), "SEITE\r\nTAN: 654321");
}

}  // namespace
}  // namespace fd::execution::tonline
