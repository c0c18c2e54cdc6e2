// The HBCI message syntax: escaping, binary elements, the nested PIN/TAN envelope and the
// length field, as a table of wire forms and what they mean.
#include <gtest/gtest.h>

#include "Fremddatei/execution/hbci/Codec.h"
#include "Fremddatei/execution/hbci/Protocol.h"

using namespace fd::hbci;

namespace {

// One wire form and what it decodes to: an outer entry per data element and an inner one per group
// element.
struct RoundTrip {
  const char* name;
  std::string wire;
  std::vector<std::vector<std::string>> elements;  // data elements after the header
};

// Each case must decode to one segment and encode back to the same bytes, so release characters
// are removed on reading and added again on writing.
TEST(HbciCodec, SegmentsReadAndWriteAsOnTheWire) {
  // In 'empty places kept', '::' gives an empty group element and '++' a data element holding one
  // empty string. The umlaut case decodes the single ISO-8859-1 byte and encodes it back.
  const std::vector<RoundTrip> cases = {
      {"plain", "HKEND:2:1+TB0001'", {{"TB0001"}}},
      {"group elements", "HKIDN:3:2+280:20041155+testuser+0+1'", {{"280", "20041155"}, {"testuser"}, {"0"}, {"1"}}},
      {"escaped syntax characters", "HKUEB:3:4+RECHNUNG ?+ 50% ?:?' ??X?@'", {{"RECHNUNG + 50% :' ?X@"}}},
      {"empty places kept", "HKUEB:3:4+1234567::280:10020030++100,:EUR'",
       {{"1234567", "", "280", "10020030"}, {""}, {"100,", "EUR"}}},
      {"umlaut in ISO-8859-1", std::string("HIRMS:3:2:3+0020::Auftrag ausgef\xfchrt.'"), {{"0020", "", "Auftrag ausgeführt."}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto segments = decodeSegments(c.wire);
    ASSERT_EQ(segments.size(), 1u);
    ASSERT_EQ(segments[0].elements.size(), c.elements.size());
    for (std::size_t i = 0; i < c.elements.size(); ++i) {
      ASSERT_EQ(segments[0].elements[i].size(), c.elements[i].size()) << i;
      for (std::size_t j = 0; j < c.elements[i].size(); ++j) EXPECT_EQ(segments[0].elements[i][j].value, c.elements[i][j]);
    }
    EXPECT_EQ(encodeSegment(segments[0]), c.wire);
  }
}

TEST(HbciCodec, BinaryElementsPassUnescapedWithTheirByteLength) {
  // Twelve bytes with syntax characters and a NUL; the length argument keeps the NUL in the
  // string.
  const std::string dtaus("0128A'+:?@\0x", 12);
  Segment s = makeSegment("HKSUB", 5);
  s.number = 3;
  s.add({"4711001", "", "280", "20041155"}).addBinary(dtaus);
  std::string wire = encodeSegment(s);
  // The binary element is announced as @12@, and its bytes follow unescaped.
  EXPECT_EQ(wire, "HKSUB:3:5+4711001::280:20041155+@12@" + dtaus + "'");
  // The appended HKEND shows that reading resumes exactly after the 12 announced bytes.
  auto back = decodeSegments(wire + "HKEND:4:1+X'");
  ASSERT_EQ(back.size(), 2u);
  EXPECT_TRUE(back[0].elements[1][0].binary);
  EXPECT_EQ(back[0].elements[1][0].value, dtaus);
  EXPECT_EQ(back[1].id, "HKEND");
}

// Each malformed wire form throws CodecError; the name says which rule it breaks.
TEST(HbciCodec, MalformedInputIsRefusedWithAReason) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"no segment end", "HKEND:2:1+X"},
      {"release at the end", "HKEND:2:1+X?"},
      {"binary longer than the message", "HKSUB:3:5+@99@abc'"},
      {"binary shorter than announced", "HKSUB:3:5+@2@abc'"},
      {"binary length not a number", "HKSUB:3:5+@x@abc'"},
      {"header without version", "HKEND:2+X'"},
      {"segment number not a number", "HKEND:x:1+X'"},
      {"@ inside text", "HKEND:2:1+A@B'"},
  };
  for (const auto& [name, wire] : cases) EXPECT_THROW(decodeSegments(wire), CodecError) << name;
}

TEST(HbciCodec, MessageLengthFieldCountsTheBytesSent) {
  MessageHead head;
  head.hbciVersion = 220;
  Segment end = makeSegment("HKEND", 1);
  end.add({"TB1"});
  end.number = 2;
  std::string wire = encodeMessage(head, {end}, 3);
  // 57 is the whole message: 31 bytes of head, 14 of HKEND and 12 of the trailer, which gets the
  // segment number 3 passed in.
  EXPECT_EQ(wire, "HNHBK:1:3+000000000057+220+0+1'HKEND:2:1+TB1'HNHBS:3:1+1'");
  EXPECT_EQ(announcedLength(wire), 57);
  auto m = decodeMessage(wire);
  EXPECT_EQ(m.head.messageNumber, 1);
  ASSERT_EQ(m.segments.size(), 1u);

  std::string longer = wire;
  // Offset 10 is where the 12-digit length field starts, right after 'HNHBK:1:3+'.
  longer.replace(10, 12, "000000000058");
  EXPECT_THROW(decodeMessage(longer), CodecError);
  // A message cut to 40 bytes is refused.
  EXPECT_THROW(decodeMessage(wire.substr(0, 40)), CodecError);
  std::string otherNumber = wire;
  // Changes the trailer's message number from 1 to 2, so it no longer matches the head.
  otherNumber.replace(otherNumber.size() - 2, 1, "2");
  EXPECT_THROW(decodeMessage(otherNumber), CodecError);
}

TEST(HbciCodec, RecordedBankAnswerOpensWithItsEnvelope) {
  // A 2.2 answer of an independent test bank, envelope included.
  std::string inner = "HIRMG:2:2+0010::Nachricht entgegengenommen.'HIRMS:3:2:3+0020::Auftrag ausgef\xfchrt.'";
  std::string wire = "HNHBK:1:3+000000000000+220+TB3+2+TB3:2'HNVSK:998:2+998+1+2::0+1:20261213:004222+2:2:13:@8@00000000:5:1+"
                     "280:20041155:testuser:V:0:0+0'HNVSD:999:1+@" + std::to_string(inner.size()) + "@" + inner + "'HNHBS:4:1+2'";
  // The literal has a zero length field; the real size is padded to 12 digits and written in at
  // offset 10.
  std::string size = std::to_string(wire.size());
  wire.replace(10, 12, std::string(12 - size.size(), '0') + size);
  auto m = decodeMessage(wire);
  EXPECT_EQ(m.head.referenceDialogId, "TB3");
  // The binary content of HNVSD is decoded into the plain segments.
  auto plain = openEnvelope(m.segments);
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(plain[1].id, "HIRMS");
  // The fourth header part of 'HIRMS:3:2:3' names the segment answered.
  EXPECT_EQ(plain[1].reference, 3);
  auto messages = readReturnMessages(plain[1]);
  ASSERT_EQ(messages.size(), 1u);
  // '0020' reads as the number 20.
  EXPECT_EQ(messages[0].code, 20);
  EXPECT_EQ(messages[0].text, "Auftrag ausgeführt.");
}

TEST(HbciCodec, SignedCustomerMessageNestsTheEnvelopeAndCountsItsLength) {
  Framing f = framingFor(220);
  Signer signer{"20041155", "testuser", "0", false};
  MessageHead head;
  head.dialogId = "TB1";
  head.messageNumber = 2;
  Segment order = makeSegment("HKUEB", 4);
  setNamed(order, "Verwendungszweck1", "Zeile2", "A+B");
  std::string wire = buildCustomerMessage(f, head, signer, {order}, "12345", "123456", "777");
  // The announced length must match the bytes built, envelope included.
  EXPECT_EQ(static_cast<std::size_t>(announcedLength(wire)), wire.size());
  auto m = decodeMessage(wire);
  ASSERT_EQ(m.segments.size(), 2u);
  EXPECT_EQ(m.segments[0].id, "HNVSK");
  EXPECT_EQ(m.segments[0].number, 998);
  // This element of the envelope head holds eight NUL bytes.
  EXPECT_EQ(m.segments[0].text(6, 4), std::string(8, '\0'));
  auto plain = openEnvelope(m.segments);
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_EQ(plain[0].id, "HNSHK");
  // Inside the envelope, the order follows HNSHK as segment 3.
  EXPECT_EQ(plain[1].number, 3);
  EXPECT_EQ(getNamed(plain[1], "Verwendungszweck1", "Zeile2"), "A+B");
  // The fifth and sixth arguments arrive as the first two parts of the fourth element of the third
  // plain segment.
  EXPECT_EQ(plain[2].text(4, 1), "12345");
  EXPECT_EQ(plain[2].text(4, 2), "123456");
  // The trailer is numbered 5, after the inner segments 2 to 4, and carries message number 2 from
  // the head.
  EXPECT_EQ(wire.substr(wire.size() - 12), "HNHBS:5:1+2'");
}

// Cents to text: 10000 gives '100,' with nothing after the comma, and 50 gives '0,5' without the
// trailing zero. Parsing must give the cents back.
TEST(HbciCodec, AmountsCarryADecimalCommaWithoutSuperfluousZeros) {
  const std::vector<std::pair<long long, std::string>> cases = {
      {10000, "100,"}, {19558, "195,58"}, {50, "0,5"}, {1, "0,01"}, {0, "0,"}, {123456789012, "1234567890,12"}};
  for (const auto& [cents, text] : cases) {
    EXPECT_EQ(formatAmount(cents), text);
    EXPECT_EQ(parseAmount(text), cents);
  }
  // An empty integer part, three decimals, a point, a sign or a letter are refused.
  for (const char* bad : {"", ",5", "1,234", "1.00", "-1,", "1,a"}) EXPECT_THROW(parseAmount(bad), CodecError) << bad;
}

// Positions depend on segment and version. Kreditinstitutcode1 is group element 4 in HKUEB version
// 4 but 3 in version 3, and Speicherzeitraum1 moves from position 4 to 5 between HIKAZS 5 and 6.
TEST(HbciCodec, ElementNamesFollowTheSegmentVersion) {
  struct Case {
    const char* segment;
    int version;
    const char* group;
    const char* element;
    std::size_t pos, gd;
  };
  const std::vector<Case> cases = {
      {"HKUEB", 4, "AuftraggeberKontoverbindung1", "Kreditinstitutcode1", 2, 4},
      {"HKUEB", 3, "AuftraggeberKontoverbindung1", "Kreditinstitutcode1", 2, 3},
      {"HKLAS", 5, "ZahlungspflichtigerKontoverbindung1", "Laenderkennzeichen1", 3, 3},
      {"HKUEB", 4, "Zahlungsbetrag1", "Waehrung1", 6, 2},
      {"HKUEB", 4, "Verwendungszweck1", "Zeile14", 9, 14},
      {"HKSUB", 5, "DTADatensatz1", "1", 3, 1},
      {"HKSLA", 4, "DTADatensatz1", "1", 2, 1},
      {"HIKAZS", 5, "Parameter1", "Speicherzeitraum1", 4, 1},
      {"HIKAZS", 6, "Parameter1", "Speicherzeitraum1", 5, 1},
  };
  for (const auto& c : cases) {
    auto place = placeOf(c.segment, c.version, c.group, c.element);
    ASSERT_TRUE(place) << c.segment << " " << c.group;
    EXPECT_EQ(place->position, c.pos) << c.segment << " " << c.element;
    EXPECT_EQ(place->groupElement, c.gd) << c.segment << " " << c.element;
  }
  // A group the segment lacks and a line beyond Zeile14 have no place.
  EXPECT_FALSE(placeOf("HKSUB", 4, "AuftraggeberKontoverbindung1", "Kontonummer1"));
  EXPECT_FALSE(placeOf("HKUEB", 4, "Verwendungszweck1", "Zeile15"));

  // The reverse lookup: '7' names a plain element and '6,1' the first part of group 6; text that
  // is no reference gives nothing.
  auto text = nameOfReference("HKUEB", 4, "7");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->group, "");
  EXPECT_EQ(text->element, "Textschluessel1");
  auto amount = nameOfReference("HKLAS", 4, "6,1");
  ASSERT_TRUE(amount);
  EXPECT_EQ(amount->group, "Zahlungsbetrag1");
  EXPECT_EQ(amount->element, "Wert1");
  EXPECT_FALSE(nameOfReference("HKUEB", 4, "x"));
}

TEST(HbciCodec, Base64RoundTripsEveryByte) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // Lengths 0 to 3 cover every padding case, and 256 covers every byte value.
  for (std::size_t n : {0u, 1u, 2u, 3u, 256u}) EXPECT_EQ(base64Decode(base64Encode(all.substr(0, n))), all.substr(0, n));
  EXPECT_EQ(base64Encode("HNHBK"), "SE5IQks=");
  // '*' is outside the Base64 alphabet.
  EXPECT_THROW(base64Decode("SE5*"), CodecError);
}

}  // namespace
