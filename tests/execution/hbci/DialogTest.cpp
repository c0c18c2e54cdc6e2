// The client dialog against answers recorded from an independent test bank: what it
// sends, and what it takes over from the bank's and the user's parameter data.
#include <gtest/gtest.h>

#include <deque>

#include "Fremddatei/execution/hbci/Dialog.h"

namespace fd::hbci {
namespace {

// Hands out prepared answers and keeps what the dialog sent.
class RecordedBank : public Transport {
 public:
  std::deque<std::string> answers;
  std::vector<std::string> sent;
  std::string exchange(std::string_view message) override {
    sent.emplace_back(message);
    std::string answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

std::string message(const std::string& head, const std::string& plaintext, int tail, int number) {
  std::string envelope = "HNVSK:998:2+998+1+2::0+1:20261213:004222+2:2:13:@8@00000000:5:1+280:20041155:testuser:V:0:0+0'"
                         "HNVSD:999:1+@" + std::to_string(plaintext.size()) + "@" + plaintext + "'";
  std::string wire = "HNHBK:1:3+000000000000+220+" + head + "'" + envelope + "HNHBS:" + std::to_string(tail) + ":1+" +
                     std::to_string(number) + "'";
  std::string size = std::to_string(wire.size());
  return wire.replace(10, 12, std::string(12 - size.size(), '0') + size);
}

// The 2.2 answer to a personal dialog start, as the independent test bank sent it.
const std::string kInitAnswer = message(
    "TB000002004222+1+TB000002004222:1",
    "HIRMG:2:2+3060::Bitte beachten Sie die enthaltenen Warnungen/Hinweise.'HIRMS:3:2:3+0020::Auftrag ausgef\xfchrt.'"
    "HIRMS:4:2:4+0020::Dialoginitialisierung erfolgreich.+3050::BPD nicht mehr aktuell, aktuelle Version enthalten.+"
    "3920::Zugelassene Zwei-Schritt-Verfahren f\xfcr den Benutzer.:999'HIBPA:6:2+7+280:20041155+Testbank Oracle+1+1+"
    "220:300+0'HIKOM:7:3+280:20041155+1+3:127.0.0.1?:8443/fints::MIM:1'HISHV:8:2+N+PIN:1'HIPINS:9:1+1+1+0+5:20:6:"
    "Benutzerkennung:Kunden-ID:HKUEB:J:HKLAS:J:HKSUB:J:HKSLA:J:HKKAZ:N:HKSAL:N'HIKAZS:10:5+1+1+360:J:N'HILASS:11:4+1+1+"
    "14:04:05'HISLAS:12:5+1+1+999:14:04:05'HISUBS:13:5+1+1+999:14:51:53:54:56'HIUEBS:14:4+1+1+14:51:53:54:56:67:69'"
    "HIUPA:15:2+testuser+3+0'HIUPD:16:4+4711001::280:20041155+testuser+EUR+MUSTER HANDEL GMBH++Girokonto+T:5000,:EUR+"
    "HKUEB:1+HKLAS:1+HKSUB:1+HKSLA:1+HKKAZ:1+HKSAL:1'HIUPD:17:4+3300000003::280:20041155+testuser+EUR+SPORTVEREIN "
    "BLAU-WEISS++Vereinskonto+Z:20000,:EUR:7+HKUEB:1+HKLAS:1+HKSUB:1+HKSLA:1'HIKIM:19:2+Wartung+Am Sonntag ist das "
    "Testbank-System von 2 bis 4 Uhr nicht erreichbar.'",
    20, 1);

TEST(HbciDialog, TakesOverTheRecordedParameterDataOfAnIndependentBank) {
  RecordedBank bank;
  bank.answers = {kInitAnswer};
  HbciDialog dialog(bank, {"20041155", "testuser", "", 220}, Secret(std::string("12345")));
  BankAnswer answer = dialog.initialise();

  EXPECT_TRUE(dialog.open());
  EXPECT_EQ(dialog.dialogId(), "TB000002004222");
  EXPECT_EQ(answer.code(), 3060);
  ASSERT_EQ(answer.orders.size(), 2u);
  EXPECT_EQ(answer.orders[1].orderName, "HKVVB");
  EXPECT_EQ(dialog.statementStoragePeriodDays(), 360);
  EXPECT_GE(dialog.findParameter("HIUEBS", 4), 0);
  EXPECT_LT(dialog.findParameter("HIUEBS", 5), 0);
  EXPECT_TRUE(dialog.tanRequired("HKUEB"));
  EXPECT_FALSE(dialog.tanRequired("HKKAZ"));
  ASSERT_EQ(dialog.accounts().size(), 2u);
  EXPECT_EQ(dialog.accounts()[1].kontoNr, "3300000003");
  EXPECT_EQ(dialog.accounts()[1].blz, "20041155");
  EXPECT_EQ(dialog.accounts()[1].limitKind, "Z");
  EXPECT_EQ(dialog.accounts()[1].limitCents, 2000000);
  EXPECT_EQ(dialog.accounts()[1].limitDays, 7);
  ASSERT_EQ(dialog.bankInformation().size(), 1u);
  EXPECT_EQ(dialog.bankInformation()[0].subject, "Wartung");

  // What went out: a signed 2.2 dialog start with system id 0 and the PIN in the signature.
  const std::string& sent = bank.sent[0];
  EXPECT_NE(sent.find("HKIDN:3:2+280:20041155+testuser+0+0'HKVVB:4:2+0+0+1+"), std::string::npos) << sent;
  EXPECT_NE(sent.find("HNSHK:2:3+999+"), std::string::npos);
  EXPECT_NE(sent.find("++12345'"), std::string::npos);

  // The next message carries the bank's dialog id and number 2; an answer to another
  // message is refused.
  bank.answers = {message("TB000002004222+3+TB000002004222:3", "HIRMG:2:2+0010::Ok.'", 3, 3)};
  EXPECT_THROW(dialog.send(makeSegment("HKUEB", 4)), CodecError);
  EXPECT_NE(bank.sent[1].find("+220+TB000002004222+2'"), std::string::npos);
}

TEST(HbciDialog, AnswerWithoutMessageSummaryIsRefused) {
  RecordedBank bank;
  bank.answers = {message("TB1+1+TB1:1", "HIBPA:2:2+7+280:20041155+X+1+1+220+0'", 3, 1)};
  HbciDialog dialog(bank, {"20041155", "testuser", "", 220}, Secret(std::string("12345")));
  EXPECT_THROW(dialog.initialise(), CodecError);
}

}  // namespace
}  // namespace fd::hbci
