#pragma once
// What both ends of our HBCI PIN/TAN connection agree on beyond the bare syntax: the
// segment versions of the two framings, the names of the order elements, the PIN/TAN
// signature with its dummy envelope, the bank's return messages and base64 for the
// HTTPS body.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Fremddatei/execution/hbci/Codec.h"

namespace fd::hbci {

// Segment versions by the contact's HBCI version: 220 (HBCI 2.2 PIN/TAN, the default),
// 300 (FinTS 3.0) and 210 (the 2.1 order shapes over the 2.2 PIN/TAN frame).
struct Framing {
  int hbciVersion = 220;
  bool fints = false;  // FinTS 3.0: security profile "PIN:1", HKTAN in the dialog start
  int hnshk = 3, hnsha = 1, hnvsk = 2, hkidn = 2, hkvvb = 2, hksyn = 2, hisyn = 3, hkend = 1, hktan = 6;
  int hibpa = 2, hikom = 3, hishv = 2, hiupa = 2, hiupd = 4, hikazs = 5;
  // Highest order versions our layer writes in this framing.
  int hkueb = 4, hklas = 4, hksub = 5, hksla = 5;

  int highestOrderVersion(std::string_view order) const;
};
Framing framingFor(int hbciVersion);

// The order segments of this module.
bool isOrderSegment(std::string_view id);
// "HKUEB" → "HIUEBS": the bank parameter segment of an order.
std::string parameterSegmentOf(std::string_view order);

// Where a named element of an order segment sits: the names the orders are written
// with ("AuftraggeberKontoverbindung1"/"Kontonummer1", "Zahlungsbetrag1"/"Wert1",
// "DTADatensatz1"/1 …) mapped onto wire positions per segment and version, and back.
struct ElementPlace {
  std::size_t position = 0;  // header = 1
  std::size_t groupElement = 1;
};
std::optional<ElementPlace> placeOf(std::string_view segment, int version, std::string_view group,
                                    std::string_view element);
struct ElementName {
  std::string group;    // empty for a plain element
  std::string element;
};
// The name of a Bezugsdatenelement such as "7" or "6,1"; nothing when the table does not
// know the place.
std::optional<ElementName> nameOfReference(std::string_view segment, int version, std::string_view reference);

// Sets a named element; throws std::logic_error for a name the table lacks (a
// programming fault, not a bank answer).
void setNamed(Segment& segment, std::string_view group, std::string_view element, std::string value,
              bool binary = false);
std::string_view getNamed(const Segment& segment, std::string_view group, std::string_view element);

// One return message of HIRMG or HIRMS.
struct ReturnMessage {
  int code = 0;
  std::string reference;  // Bezugsdatenelement, e.g. "7" or "6,1"
  std::string text;
  std::vector<std::string> parameters;
};
std::vector<ReturnMessage> readReturnMessages(const Segment& hirmgOrHirms);
Segment returnSegment(std::string id, int reference, const std::vector<ReturnMessage>& messages);

// Who signs, and with what. The PIN only passes through while a message is built.
struct Signer {
  std::string bankCode;
  std::string userId;
  std::string systemId = "0";
  bool bankSide = false;  // the bank's envelope names role 2
};

struct Timestamp {
  std::string date;  // YYYYMMDD
  std::string time;  // hhmmss
};
Timestamp now();

// Builds HNHBK, HNVSK 998, HNVSD 999 { HNSHK 2, the orders 3…, HNSHA }, HNHBS: the orders
// are renumbered from 3. pinAndTan is "PIN" or "PIN:TAN" as the signature's user-defined
// element; an empty pin leaves the message unsigned and unwrapped (anonymous dialog).
std::string buildCustomerMessage(const Framing& framing, const MessageHead& head, const Signer& signer,
                                 std::vector<Segment> orders, std::string_view pin, std::string_view tan,
                                 std::string_view controlReference);

// Bank answers: HNVSK 998 / HNVSD 999 around the plaintext when the customer signed.
std::string buildBankMessage(const Framing& framing, const MessageHead& head, const Signer& signer,
                             std::vector<Segment> plaintext, bool wrap);

// Replaces HNVSK/HNVSD by the segments inside the envelope.
std::vector<Segment> openEnvelope(std::vector<Segment> segments);

std::string base64Encode(std::string_view bytes);
// Ignores line breaks; throws CodecError for other characters outside the alphabet.
std::string base64Decode(std::string_view text);

}  // namespace fd::hbci
