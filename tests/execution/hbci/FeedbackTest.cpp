// Evaluating a bank answer into the texts and the order error state, as a table.
#include <gtest/gtest.h>

#include "Fremddatei/execution/hbci/Feedback.h"

namespace fd::hbci {
namespace {

// Builds an answer with the given global messages and, only when order messages are given, one
// order block for the named segment.
BankAnswer answer(std::vector<ReturnMessage> global, std::vector<ReturnMessage> order = {}, std::string name = "HKUEB") {
  BankAnswer a;
  a.global = std::move(global);
  if (!order.empty()) a.orders.push_back(OrderMessages{3, std::move(name), 4, std::move(order)});
  return a;
}

TEST(HbciFeedback, AnswersBecomeMessagesAndTheErrorState) {
  struct Case {
    const char* name;
    BankAnswer answer;
    bool error;
    bool warning3060;
    std::string segmentMessages;
    std::string statusLine;
    std::string errorText;
    execution::Severity icon;
  };
  using S = execution::Severity;
  // Order messages carry four-digit codes and are joined with '; '; without them the text is
  // 'Keine Rückmeldung vom Kreditinstitut!'. The status line usually puts that text before the
  // global messages, but in the 3060 and 9050 cases it holds the global message alone. 9010 and
  // 9050 set the error and the Critical icon, 3060 sets the warning and the Exclamation icon, and
  // a lone 3040 order message counts as no feedback.
  const std::vector<Case> cases = {
      {"executed", answer({{10, "", "Nachricht entgegengenommen.", {}}}, {{20, "", "Auftrag ausgeführt.", {}}}), false,
       false, "Auftrag ausgeführt. (0020)", "Auftrag ausgeführt. (0020);Nachricht entgegengenommen. (0010)", "",
       S::Information},
      {"no segment messages", answer({{20, "", "Auftrag ausgeführt.", {}}}), false, false,
       "Keine Rückmeldung vom Kreditinstitut!", "Keine Rückmeldung vom Kreditinstitut!;Auftrag ausgeführt. (0020)", "",
       S::Information},
      {"3060 summary", answer({{3060, "", "Bitte beachten Sie die Hinweise.", {}}},
                              {{20, "", "Auftrag ausgeführt.", {}}, {3290, "", "Termin verschoben.", {}}}),
       false, true, "Auftrag ausgeführt. (0020); Termin verschoben. (3290)", "Bitte beachten Sie die Hinweise. (3060)", "",
       S::Exclamation},
      {"9050 with a rejection", answer({{9050, "", "Die Nachricht enthält Fehler.", {}}},
                                       {{9210, "7", "Textschlüssel nicht zugelassen.", {"51", "HKUEB"}}}),
       true, false, "Textschlüssel nicht zugelassen. (9210)", "Die Nachricht enthält Fehler. (9050)",
       "Textschlüssel nicht zugelassen. (9210)", S::Critical},
      {"9010 overall", answer({{9010, "", "Verarbeitung nicht möglich.", {}}}), true, false,
       "Keine Rückmeldung vom Kreditinstitut!",
       "Keine Rückmeldung vom Kreditinstitut!;Verarbeitung nicht möglich. (9010)", "Verarbeitung nicht möglich. (9010)",
       S::Critical},
      {"3040 with touchdown skipped", answer({{10, "", "Ok.", {}}}, {{3040, "", "Weitere Daten folgen.", {"4711"}}}),
       false, false, "Keine Rückmeldung vom Kreditinstitut!", "Keine Rückmeldung vom Kreditinstitut!;Ok. (0010)", "",
       S::Information},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Evaluation e = evaluate(c.answer);
    EXPECT_EQ(e.error, c.error);
    EXPECT_EQ(e.warning3060, c.warning3060);
    EXPECT_EQ(e.segmentMessages, c.segmentMessages);
    EXPECT_EQ(e.statusLine, c.statusLine);
    EXPECT_EQ(e.errorText, c.errorText);
    EXPECT_EQ(e.icon, c.icon);
  }
}

// One block per order lists each message with its code, its parameters joined by commas, and the
// element its reference names. '6,1' becomes group Zahlungsbetrag1, field Wert1, while '7' names a
// plain field.
TEST(HbciFeedback, OrderBlocksNameTheFaultyElement) {
  Evaluation e = evaluate(answer({{9050, "", "Fehler.", {}}},
                                 {{9210, "6,1", "Betrag ungültig.", {}}, {9210, "7", "Schlüssel.", {"51", "HKUEB"}}}));
  ASSERT_EQ(e.orderBlocks.size(), 1u);
  EXPECT_EQ(e.orderBlocks[0],
            "Auftrag 'HKUEB':\r\nMeldung\tBetrag ungültig.\r\nCode\t9210\r\nGruppe 'Zahlungsbetrag1' im Feld 'Wert1' "
            "\r\nMeldung\tSchlüssel.\r\nCode\t9210\r\nParameter\t51, HKUEB\r\nFeld 'Textschluessel1'");
  // An order the bank does not offer yields this error text with code 20000.
  EXPECT_EQ(notOffered("HKLAS").errorText, "Dieser Geschäftsvorfall wird vom HBCI Banksystem nicht unterstützt. (20000)");
}

}  // namespace
}  // namespace fd::hbci
