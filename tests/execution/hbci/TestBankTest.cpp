// The test bank's message handling without the server: messages recorded from an
// independent FinTS client are served, and every fault gets a 9xxx answer instead of a
// crash.
#include <gtest/gtest.h>

#include "Fremddatei/execution/hbci/testbank/TestBank.h"

#include "tests/dtaus/DtausFixtures.h"
#include "tests/support/TestSupport.h"

namespace fd::hbci::testbank {
namespace {

// One user with PIN 12345 and one account, set through the same applySetting that the
// configuration tests use; tests that need a record folder copy this and set recordDir before
// building the bank.
BankConfig config() {
  BankConfig c;
  applySetting(c, "user", "testuser:12345");
  applySetting(c, "account", "4711001:MUSTER HANDEL GMBH:5000");
  return c;
}

// The HIRMG codes and the HIRMS codes of an answer, as "code code …".
std::string codes(const std::string& wire) {
  // openEnvelope is applied so that return segments inside an encrypted envelope are found too;
  // codes are joined in the order their segments appear, so message and segment codes interleave.
  auto m = decodeMessage(wire);
  std::string out;
  for (const auto& s : openEnvelope(m.segments))
    if (s.id == "HIRMG" || s.id == "HIRMS")
      for (const auto& r : readReturnMessages(s)) out += (out.empty() ? "" : " ") + std::to_string(r.code);
  return out;
}

// Rewrites the 12-digit size field that starts after "HNHBK:1:3+" (offset 10) with the real size,
// zero-padded; a 101-byte message gets "000000000101". The width stays 12, so the size does not
// change by the rewrite.
std::string withLength(std::string wire) {
  std::string size = std::to_string(wire.size());
  wire.replace(10, 12, std::string(12 - size.size(), '0') + size);
  return wire;
}

TEST(TestBank, ServesTheRecordedAnonymousDialogOfAnIndependentClient) {
  TestBank bank(config());
  // Sent exactly as recorded, with the size field it already carries, so it does not pass through
  // withLength.
  std::string init = "HNHBK:1:3+000000000143+300+0+1'HKIDN:2:2+280:20041155+9999999999+0+0'HKVVB:3:3+0+0+0+"
                     "36792786FA12F235F04647689+3'HKTAN:4:6+4+HKIDN'HNHBS:5:1+1'";
  std::string answer = bank.handle(init);
  auto m = decodeMessage(answer);
  EXPECT_EQ(m.head.referenceMessageNumber, 1);
  // The test expects both message-level and segment-level codes of the answer, in this order.
  EXPECT_EQ(codes(answer), "3060 20 20 3050 20");
  bool sawUebs = false;
  for (const auto& s : m.segments) sawUebs |= s.id == "HIUEBS" && s.version == 5 && s.text(4) == "0";
  EXPECT_TRUE(sawUebs) << answer;

  // The end message must name the dialog id the bank gave in its first answer and continue with
  // message number 2.
  std::string end = withLength("HNHBK:1:3+000000000000+300+" + m.head.dialogId + "+2'HKEND:2:1+" + m.head.dialogId +
                               "'HNHBS:3:1+2'");
  EXPECT_EQ(codes(bank.handle(end)), "10 100");
}

TEST(TestBank, ServesTheRecordedSynchronisationWithPinInTheEnvelope) {
  TestBank bank(config());
  // The signed inner part; HNSHA carries the PIN 12345, which matches the user from config(), and
  // HKSYN is segment 5, the number HISYN must refer to.
  std::string plain = "HNSHK:2:3+999+571200835+1+1+1::0+1+1:20261213:004222+1:999:1+6:10:16+280:20041155:testuser:S:0:0'"
                      "HKIDN:3:2+280:20041155+testuser+0+1'HKVVB:4:2+0+0+1+36792786FA12F235F04647689+3'HKSYN:5:2+0'"
                      "HNSHA:6:1+571200835++12345'";
  // The HNVSD binary length is computed from plain, so the "@n@" prefix always matches the wrapped
  // bytes.
  std::string wire = withLength("HNHBK:1:3+000000000000+220+0+1'HNVSK:998:2+998+1+1::0+1:20261213:004222+2:2:13:@8@" +
                                std::string(8, '\0') + ":5:1+280:20041155:testuser:V:0:0+0'HNVSD:999:1+@" +
                                std::to_string(plain.size()) + "@" + plain + "'HNHBS:7:1+1'");
  std::string answer = bank.handle(wire);
  auto segments = openEnvelope(decodeMessage(answer).segments);
  bool sawSyn = false, sawUpd = false;
  for (const auto& s : segments) {
    sawSyn |= s.id == "HISYN" && s.version == 3 && s.reference == 5 && s.text(2) == "SYStestuser";
    sawUpd |= s.id == "HIUPD" && s.version == 4 && s.text(8) == "T";
  }
  EXPECT_TRUE(sawSyn) << answer;
  EXPECT_TRUE(sawUpd) << answer;
  // Compared with the anonymous dialog, this answer has one more code, 3920, before the final 20.
  EXPECT_EQ(codes(answer), "3060 20 20 3050 3920 20");
}

// Every case must produce an answer whose first return code is the expected 9xxx code; a thrown
// exception would end the test instead.
TEST(TestBank, FaultsAreAnsweredWith9xxxCodes) {
  TestBank bank(config());
  const std::string good = "HNHBK:1:3+000000000000+220+0+1'HKIDN:2:2+280:20041155+9999999999+0+0'"
                           "HKVVB:3:2+0+0+0+X+3'HNHBS:4:1+1'";
  struct Case {
    const char* name;
    std::string wire;
    std::string firstCode;
  };
  // good is 101 bytes long, so its size field ends in 1; offset 21 is the last digit of that
  // field, and writing 9 there declares 109 bytes for a 101-byte message.
  std::string wrongLength = withLength(good);
  wrongLength.replace(21, 1, "9");
  const std::vector<Case> cases = {
      {"empty", "", "9110"},
      {"not HBCI at all", "GET / HTTP/1.1", "9110"},
      {"wrong length field", wrongLength, "9110"},
      {"truncated", withLength(good).substr(0, 60), "9110"},
      {"segment numbering", withLength("HNHBK:1:3+000000000000+220+0+1'HKIDN:3:2+280:20041155+9999999999+0+0'"
                                       "HKVVB:4:2+0+0+0+X+3'HNHBS:5:1+1'"),
       "9110"},
      {"unknown HBCI version", withLength("HNHBK:1:3+000000000000+201+0+1'HKEND:2:1+X'HNHBS:3:1+1'"), "9010"},
      {"unknown dialog", withLength("HNHBK:1:3+000000000000+220+TB999+2'HKEND:2:1+TB999'HNHBS:3:1+2'"), "9800"},
      {"first message without HKIDN", withLength("HNHBK:1:3+000000000000+220+0+1'HKEND:2:1+0'HNHBS:3:1+1'"), "9010"},
      {"other bank", withLength("HNHBK:1:3+000000000000+220+0+1'HKIDN:2:2+280:10020030+9999999999+0+0'"
                                "HKVVB:3:2+0+0+0+X+3'HNHBS:4:1+1'"),
       "9050"},
      {"binary length beyond the end", withLength("HNHBK:1:3+000000000000+220+0+1'HNVSD:999:1+@999@x'HNHBS:2:1+1'"),
       "9110"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string answer = bank.handle(c.wire);
    // Only the first four characters are compared, so the first code decides; an empty codes
    // string yields an empty substring and fails the check instead of crashing.
    EXPECT_EQ(codes(answer).substr(0, 4), c.firstCode) << answer;
  }
}

// A personal dialog opened with our own client's message builder; returns its id.
std::string openDialog(TestBank& bank) {
  // Builds the opening message with the production builder rather than a literal, so this test
  // also follows any change in how the client frames, signs and numbers messages.
  Signer signer{"20041155", "testuser", "0", false};
  Segment hkidn = makeSegment("HKIDN", 2);
  hkidn.add({"280", "20041155"}).add({"testuser"}).add({"0"}).add({"0"});
  Segment hkvvb = makeSegment("HKVVB", 2);
  hkvvb.add({"0"}).add({"0"}).add({"1"}).add({"TEST"}).add({"1"});
  MessageHead head;
  return decodeMessage(bank.handle(buildCustomerMessage(framingFor(220), head, signer, {hkidn, hkvvb}, "12345", "", "1")))
      .head.dialogId;
}

TEST(TestBank, CollectiveOrdersAreCheckedRecordByRecord) {
  using fd::test::Posten;
  const Posten transfer{"10020030", "7654321", "EMPFAENGER", "RECHNUNG", "51000", 0, 1234, {}};
  // Two identical transfers for the configured bank and ordering account; this byte string is what
  // the bank must store unchanged.
  const std::string good = fd::test::logicalFile({transfer, transfer}, true, "20041155", "4711001");
  std::string wrongSum = good;
  // Takes the last 128 bytes as the E record and overwrites 13 characters starting at its offset
  // 64, so the stated sum no longer matches the records.
  wrongSum.replace(wrongSum.size() - 128 + 64, 13, "0000000099999");
  Posten debit = transfer;
  debit.key = "05000";
  struct Case {
    const char* name;
    std::string file;
    std::string codes;
  };
  const std::vector<Case> cases = {
      {"good", good, "10 20"},
      {"E record sum differs", wrongSum, "9050 9210"},
      {"debit file in a transfer order", fd::test::logicalFile({debit}, true, "20041155", "4711001"), "9050 9210"},
      {"another bank's A record", fd::test::logicalFile({transfer}, true, "10020030", "4711001"), "9050 9210"},
      {"another ordering account", fd::test::logicalFile({transfer}, true, "20041155", "999"), "9050 9210"},
      {"DEM file", fd::test::logicalFile({transfer}, false, "20041155", "4711001"), "9050 9210"},
      {"not whole records", good.substr(0, good.size() - 1), "9050 9210"},
  };
  fd::test::TempDataFolder record;
  BankConfig c = config();
  // A subfolder that does not exist yet, so the check below also shows the bank creates it when it
  // takes a file.
  c.recordDir = record.path() / "eingang";
  TestBank bank(c);
  std::string dialog = openDialog(bank);
  // openDialog used message number 1, so the first HKSUB goes out as message 2 and each later
  // order is one higher; the bank keeps this dialog across all cases.
  int number = 1;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Segment hksub = makeSegment("HKSUB", 5);
    hksub.add({"4711001", "", "280", "20041155"}).addBinary(k.file);
    MessageHead head{220, dialog, ++number, "", 0};
    std::string answer = bank.handle(
        buildCustomerMessage(framingFor(220), head, Signer{"20041155", "testuser", "0", false}, {hksub}, "12345", "", "7"));
    // A refused file must give 9050 and 9210 while the dialog stays usable for the next case.
    EXPECT_EQ(codes(answer), k.codes) << answer;
  }
  // Only the good file was taken and kept, byte for byte.
  EXPECT_EQ(fd::test::readFile(c.recordDir / "dtaus-0001.txt"), good);
  // Only the good file (the first case) got a number, so refused files neither take a number nor
  // leave a file.
  EXPECT_FALSE(std::filesystem::exists(c.recordDir / "dtaus-0002.txt"));
}

// The file and the command line go through the same settings: "#" starts a comment line, "100,50"
// with a decimal comma gives 10050 cents, and the extra fields give customerId K1 and limitDays 3.
TEST(TestBank, ConfigurationFileAndCommandLineShareTheirSettings) {
  fd::test::TempDataFolder folder;
  fd::test::writeFile(folder.path() / "bank.conf",
                      "# Testbank\nblz = 10020030\nname = Zweite Bank\nuser = anna:54321:K1\n"
                      "account = 1234567:ANNA:100,50:3\nsegments = HIUEBS:3, HISUBS:4\nrule = *|X|warn|3290|Hinweis\n");
  BankConfig c;
  readConfigFile(c, folder.path() / "bank.conf");
  EXPECT_EQ(c.blz, "10020030");
  ASSERT_EQ(c.users.size(), 1u);
  EXPECT_EQ(c.users[0].customerId, "K1");
  ASSERT_EQ(c.accounts.size(), 1u);
  EXPECT_EQ(c.accounts[0].limitCents, 10050);
  EXPECT_EQ(c.accounts[0].limitDays, 3);
  EXPECT_EQ(c.parameterSegments.size(), 2u);
  EXPECT_EQ(c.rules.at(0).code, 3290);
  fd::test::writeFile(folder.path() / "bad.conf", "blz = 10020030\nkein gleichheitszeichen\n");
  try {
    readConfigFile(c, folder.path() / "bad.conf");
    // Reached only if the line without "=" was accepted; the error text must name its line, "Zeile
    // 2".
    FAIL();
  } catch (const ConfigError& e) {
    EXPECT_NE(std::string(e.what()).find("Zeile 2"), std::string::npos);
  }
}

// Each pair is tried on its own against the same config; every one must throw ConfigError,
// including the unknown key "bogus".
TEST(TestBank, ConfigurationRefusesWhatItCannotServe) {
  BankConfig c;
  for (auto [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"blz", "123"}, {"versions", "201"}, {"user", "nopin"}, {"account", "12x:NAME"}, {"rule", "HKUEB|x|explode"},
           {"tan", "12345"}, {"bogus", "1"}})
    EXPECT_THROW(applySetting(c, key, value), ConfigError) << key;
}

}  // namespace
}  // namespace fd::hbci::testbank
