// TANs: the scrambled form they are kept in, the choice from the account's active list
// with its low-list warning, and the TAN window when there is no list.
#include <gtest/gtest.h>

#include "Fremddatei/execution/TanListe.h"
#include "tests/execution/ExecutionFixture.h"

namespace fd::execution {
namespace {

// Every code from 0 to 200 round-trips through both variants under the default and two extreme
// settings, and the stored text form keeps the scrambled bytes.
TEST(ScramblingTest, BothVariantsRoundTripEveryCode) {
  std::string codes;
  for (int c = 0; c <= 200; ++c) codes += static_cast<char>(c);
  for (const Scrambling& s : {Scrambling{}, Scrambling{0x00, 0}, Scrambling{0xFF, 250}}) {
    EXPECT_EQ(unscrambleB(scrambleB(codes, s), s), codes);
    EXPECT_EQ(unscrambleA(scrambleA(codes, s), s), codes);
    EXPECT_EQ(fromStoredText(storedText(scrambleB(codes, s))), scrambleB(codes, s));
  }
  // Scrambling must change the text.
  EXPECT_NE(scrambleB("123456"), "123456");
  EXPECT_NE(scrambleA("123456"), scrambleB("123456"));  // the offset tells the variants apart
  EXPECT_EQ(plainTan(storedTan("918273")), "918273");
  EXPECT_EQ(plainPin(storedPin("geheim")), "geheim");
}

TEST(ScramblingTest, UnscramblesAsDefinedPositionThenKey) {
  // The first field acts as the XOR key and the second as the offset, as the stored values traced
  // below show.
  const Scrambling s{0x0F, 2};
  // code − position − offset, then XOR with the key
  const std::string stored{static_cast<char>(('A' ^ 0x0F) + 1 + 2), static_cast<char>(('B' ^ 0x0F) + 2 + 2)};
  EXPECT_EQ(unscrambleB(stored, s), "AB");
  // Variant A leaves the offset out: ('A' ^ 0x0F) + 1, with only position 1 added, unscrambles to
  // 'A'.
  EXPECT_EQ(unscrambleA(std::string{static_cast<char>(('A' ^ 0x0F) + 1)}, s), "A");
}

class TanListeTest : public ::testing::Test, public test::ExecutionFixture {
 protected:
  // Adds count active, unmarked TANs numbered 1 to count. TAN i is 100000 + i and is kept
  // scrambled, so the first is 100001.
  void tanList(const std::string& name, int count) {
    auto db = folder.open("StammPro.mdb");
    for (int i = 1; i <= count; ++i)
      db->execute("insert into TANs (ListenName, Tan, Zaehler, aktiv, markiert) values (?, ?, ?, true, 0)",
                  {name, storedTan(std::to_string(100000 + i)), i});
  }
  // A transfer of 123456 cents, which the TAN window shows as 1.234,56 EUR.
  std::optional<Secret> choose(long aufNr) {
    return chooseTan(folder.config(), aufNr, JobClass::Ueberweisung, Money::eur(123456), port);
  }
};

TEST_F(TanListeTest, WarnsBelowFiveFreeTansAndStillTakesTheFirst) {
  // Each round adds a new list and account; notices are cleared so that only this round's warning
  // counts.
  for (int count : {5, 4}) {
    const std::string list = "Liste " + std::to_string(count);
    tanList(list, count);
    const long konto = account("T-Konto", "1000028", "10050000", {}, "", list);
    port.notices.clear();
    auto tan = choose(konto);
    ASSERT_TRUE(tan);
    // With four left the warning comes, but the first TAN is still returned.
    EXPECT_EQ(tan->reveal(), "100001");
    if (count == 5) {
      EXPECT_TRUE(port.notices.empty());
    } else {
      ASSERT_EQ(port.notices.size(), 1u);
      EXPECT_EQ(port.notices[0].title, "TAN-Verwaltung");
      EXPECT_NE(port.notices[0].text.find("Die aktive TAN-Liste enthält noch 4 TANs."), std::string::npos);
    }
  }
}

TEST_F(TanListeTest, TwoJobsTakeTwoTansUntilTheNextExecution) {
  tanList("Liste", 10);
  const long konto = account("T-Konto", "1000028", "10050000", {}, "", "Liste");
  // Each choice reserves its TAN, so the next call takes the following one.
  EXPECT_EQ(choose(konto)->reveal(), "100001");
  EXPECT_EQ(choose(konto)->reveal(), "100002");
  // a new execution frees the reservations of the last one
  folder.open("StammPro.mdb")->execute("update TANs set markiert = 0");
  // After the reservations are cleared, the first TAN is chosen again.
  EXPECT_EQ(choose(konto)->reveal(), "100001");
}

TEST_F(TanListeTest, WithoutAListTheTanIsAskedAndCancelStops) {
  // No list name is given, so the TAN is asked through the port.
  const long konto = account("T-Konto", "1000028", "10050000", {});
  port.tans.push_back("654321");
  auto tan = choose(konto);
  ASSERT_TRUE(tan);
  EXPECT_EQ(tan->reveal(), "654321");
  ASSERT_EQ(port.tanRequests.size(), 1u);
  EXPECT_EQ(port.tanRequests[0].betrag, "Betrag 1.234,56 EUR");
  EXPECT_EQ(port.tanRequests[0].art, "Überweisungen");
  EXPECT_EQ(port.tanRequests[0].kontoNr, "Konto-Nr. 1000028");

  // The TAN queue is now empty, so the port answers nullopt.
  EXPECT_FALSE(choose(konto));  // the window cancelled
  EXPECT_EQ(port.lines.back(), "Ausführung nach TAN-Eingabe abgebrochen");
  // no TAN ever reaches a status line
  for (const auto& line : port.lines) EXPECT_EQ(line.find("654321"), std::string::npos);
}

}  // namespace
}  // namespace fd::execution
