#pragma once
// The message syntax shared by our HBCI client and the test bank: segments of data
// elements, data elements of group elements, the release character "?", binary elements
// "@len@" and the message frame HNHBK … HNHBS with its twelve-digit length.
//
// Inside the program all text is UTF-8; on the wire it is ISO-8859-1. The conversion
// happens here, per text element, so that binary elements (a DTAUS file, the HNVSD
// envelope) pass byte for byte.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fd::hbci {

class CodecError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One group element: text (UTF-8 inside) or binary bytes.
struct Field {
  std::string value;
  bool binary = false;
};

// One data element or data element group: its group elements in order.
using DataElement = std::vector<Field>;

struct Segment {
  std::string id;     // "HKUEB"
  int number = 0;     // position in the plaintext message, from 1
  int version = 0;
  int reference = 0;  // bank segments: number of the customer segment answered, 0 = none
  // Data elements after the header. Positions follow the wire's counting, where the
  // header is element 1: element(2) is elements[0].
  std::vector<DataElement> elements;

  // Text of the group element at position (pos, gd), both counted from 1; empty when
  // the message left it out.
  std::string_view text(std::size_t pos, std::size_t gd = 1) const;
  const DataElement* element(std::size_t pos) const;
  // Sets (pos, gd), growing the segment with empty elements where needed.
  void set(std::size_t pos, std::size_t gd, std::string value, bool binary = false);
  // Appends one data element of plain text group elements.
  Segment& add(std::vector<std::string> groupElements);
  Segment& addBinary(std::string bytes);
};

Segment makeSegment(std::string id, int version, int reference = 0);

// Wire form of one segment, ending with "'". Trailing empty elements are left out.
std::string encodeSegment(const Segment& segment);
std::string encodeSegments(const std::vector<Segment>& segments);

// Reads segments from wire bytes; throws CodecError naming the byte offset of the fault.
std::vector<Segment> decodeSegments(std::string_view wire);

// Escapes ? ' + : @ with "?" in a text that is already ISO-8859-1.
std::string escapeText(std::string_view latin1);

// The message frame. A message is HNHBK, the inner segments and HNHBS; the length field
// counts the bytes of the whole message as sent.
struct MessageHead {
  int hbciVersion = 220;
  std::string dialogId = "0";
  int messageNumber = 1;
  // Bank answers repeat the customer's dialog id and message number.
  std::string referenceDialogId;
  int referenceMessageNumber = 0;
};

// Numbers HNHBK 1, the inner segments as given (they keep their numbers: 998/999 for the
// envelope) and HNHBS last with the number following the highest inner plaintext number.
std::string encodeMessage(const MessageHead& head, const std::vector<Segment>& inner, int tailNumber);

struct DecodedMessage {
  MessageHead head;
  std::vector<Segment> segments;  // HNHBK and HNHBS removed
  int headVersion = 3;            // HNHBK's segment version: 2 in HBCI 2.1, else 3
  int tailNumber = 0;             // HNHBS's segment number
};

// Checks head and tail (length field, message numbers) and returns the inner segments.
DecodedMessage decodeMessage(std::string_view wire);

// The length an HNHBK announces, or -1 when the bytes do not begin with a readable head.
long long announcedLength(std::string_view wire);

// "100," for 100.00, "195,58", "0,5" for 0.50: decimal comma, no superfluous zeros.
std::string formatAmount(long long cents);
// The inverse; throws CodecError for anything but digits with at most one comma and two
// decimals.
long long parseAmount(std::string_view text);

}  // namespace fd::hbci
