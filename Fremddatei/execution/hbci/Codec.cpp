/*
 * Turns segments into wire bytes and back. Reader walks the bytes with one cursor: it ends
 * segments at ', data elements at + and group elements at :, undoes ? escapes and takes @len@ runs
 * as binary. The encoders do the reverse and drop trailing empty elements. encodeMessage wraps the
 * inner segments between HNHBK and HNHBS and patches the length field, which decodeMessage checks
 * before parsing anything. Amounts pass between cents and the decimal-comma form.
 */
#include "Fremddatei/execution/hbci/Codec.h"

#include <charconv>
#include <cstdio>

#include "Fremddatei/store/Encoding.h"

namespace fd::hbci {

namespace {

// '@' is escaped as well, because an unescaped '@' at the start of a group element opens a binary
// element.
bool isSyntaxChar(char c) { return c == '?' || c == '\'' || c == '+' || c == ':' || c == '@'; }

std::string positionText(std::size_t offset) { return " (Byte " + std::to_string(offset) + ")"; }

// The end check rejects trailing garbage such as "12a", and the empty check rejects an omitted
// number; from_chars still accepts a leading minus.
int toInt(std::string_view text, const char* what) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    throw CodecError(std::string("Nachricht fehlerhaft: ") + what + " '" + std::string(text) + "' ist keine Zahl");
  return value;
}

// Reads the wire byte by byte; one instance per decode call.
class Reader {
 public:
  explicit Reader(std::string_view wire) : wire_(wire) {}

  // Segments are read until the bytes run out; any leftover that lacks a closing ' makes segment()
  // throw.
  std::vector<Segment> segments() {
    std::vector<Segment> out;
    while (pos_ < wire_.size()) out.push_back(segment());
    return out;
  }

 private:
  Segment segment() {
    std::size_t start = pos_;
    std::vector<DataElement> elements;
    for (;;) {
      elements.push_back(dataElement());
      // For example, "HNHBS:5:1+1" ends after a data element without the closing ' and is refused,
      // naming the segment's start offset.
      if (pos_ >= wire_.size()) throw CodecError("Nachricht fehlerhaft: Segmentende fehlt" + positionText(start));
      char sep = wire_[pos_++];
      // A '+' loops on to the next data element.
      if (sep == '\'') break;
      // dataElement() stops only at + or '
    }
    return header(std::move(elements), start);
  }

  DataElement dataElement() {
    DataElement element;
    for (;;) {
      element.push_back(field());
      // A ':' continues the same group; any other stop character goes back to segment(), which
      // consumes it.
      if (pos_ < wire_.size() && wire_[pos_] == ':') {
        ++pos_;
        continue;
      }
      return element;
    }
  }

  Field field() {
    Field f;
    // A binary element is recognised only at the very start of a group element.
    if (pos_ < wire_.size() && wire_[pos_] == '@') return binaryField();
    std::string latin1;
    while (pos_ < wire_.size()) {
      char c = wire_[pos_];
      if (c == '?') {
        // A '?' must release a following byte; the released byte is taken literally, even if it is
        // a separator.
        if (pos_ + 1 >= wire_.size()) throw CodecError("Nachricht fehlerhaft: Freigabezeichen am Ende" + positionText(pos_));
        latin1 += wire_[pos_ + 1];
        pos_ += 2;
        continue;
      }
      if (c == '+' || c == ':' || c == '\'') break;
      // An unescaped '@' after text in the same group element cannot start a binary element and is
      // refused.
      if (c == '@') throw CodecError("Nachricht fehlerhaft: '@' mitten in einem Datenelement" + positionText(pos_));
      latin1 += c;
      ++pos_;
    }
    // Pure ASCII bytes are kept as they are; anything else is converted with fromAnsi into the
    // program's UTF-8.
    f.value = isAscii(latin1) ? std::move(latin1) : fromAnsi(latin1);
    return f;
  }

  Field binaryField() {
    std::size_t start = pos_++;
    // The length sits between two '@' and has at most nine digits, so it always fits in an int.
    std::size_t digitsEnd = wire_.find('@', pos_);
    if (digitsEnd == std::string_view::npos || digitsEnd == pos_ || digitsEnd - pos_ > 9)
      throw CodecError("Nachricht fehlerhaft: Binärlänge unlesbar" + positionText(start));
    std::size_t length = static_cast<std::size_t>(toInt(wire_.substr(pos_, digitsEnd - pos_), "Binärlänge"));
    pos_ = digitsEnd + 1;
    // The length is compared with the bytes that remain, so a huge length cannot overflow pos_ +
    // length.
    if (length > wire_.size() - pos_)
      throw CodecError("Nachricht fehlerhaft: Binärdaten kürzer als angegeben" + positionText(start));
    Field f{std::string(wire_.substr(pos_, length)), true};
    pos_ += length;
    // For example, "@3@abcd+" announces three bytes, but 'd' follows instead of a separator, so it
    // is refused.
    if (pos_ < wire_.size() && wire_[pos_] != '+' && wire_[pos_] != ':' && wire_[pos_] != '\'')
      throw CodecError("Nachricht fehlerhaft: Binärdaten länger als angegeben" + positionText(start));
    return f;
  }

  // The first data element is id:number:version[:reference]; removing it makes elements[0] the
  // wire's position 2.
  Segment header(std::vector<DataElement> elements, std::size_t start) {
    const DataElement& head = elements.front();
    if (head.size() < 3 || head[0].binary || head[0].value.empty())
      throw CodecError("Nachricht fehlerhaft: Segmentkopf unvollständig" + positionText(start));
    Segment s;
    s.id = head[0].value;
    s.number = toInt(head[1].value, "Segmentnummer");
    s.version = toInt(head[2].value, "Segmentversion");
    // An empty or missing reference leaves the reference at 0.
    if (head.size() > 3 && !head[3].value.empty()) s.reference = toInt(head[3].value, "Bezugssegment");
    elements.erase(elements.begin());
    s.elements = std::move(elements);
    return s;
  }

  std::string_view wire_;
  std::size_t pos_ = 0;
};

// A binary field counts as present even with zero bytes, so "@0@" survives the trimming of
// trailing fields.
bool isEmpty(const Field& f) { return !f.binary && f.value.empty(); }

bool isEmpty(const DataElement& e) {
  for (const auto& f : e)
    if (!isEmpty(f)) return false;
  return true;
}

void appendField(std::string& out, const Field& f) {
  if (f.binary) {
    out += '@';
    out += std::to_string(f.value.size());
    out += '@';
    out += f.value;
  } else {
    out += escapeText(isAscii(f.value) ? std::string_view(f.value) : std::string_view(toAnsi(f.value)));
  }
}

// Only trailing empty group elements are dropped: {"a","",""} becomes "a", while {"","b"} becomes
// ":b".
void appendElement(std::string& out, const DataElement& e) {
  std::size_t used = e.size();
  while (used > 0 && isEmpty(e[used - 1])) --used;
  for (std::size_t i = 0; i < used; ++i) {
    if (i) out += ':';
    appendField(out, e[i]);
  }
}

// Zero-padded to exactly twelve digits, for example 345 becomes "000000000345".
std::string twelveDigits(std::size_t n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%012zu", n);
  return buf;
}

// HBCI 2.1 (210) and earlier use HNHBK version 2; every later version uses 3.
int headVersionFor(int hbciVersion) { return hbciVersion <= 210 ? 2 : 3; }

}  // namespace

// The view points into this segment and is valid only while the segment lives; an out-of-range
// position looks like an omitted element.
std::string_view Segment::text(std::size_t pos, std::size_t gd) const {
  const DataElement* e = element(pos);
  if (!e || gd == 0 || gd > e->size()) return {};
  return (*e)[gd - 1].value;
}

const DataElement* Segment::element(std::size_t pos) const {
  // Position 1 is the header, so it is never returned here.
  if (pos < 2 || pos - 2 >= elements.size()) return nullptr;
  return &elements[pos - 2];
}

void Segment::set(std::size_t pos, std::size_t gd, std::string value, bool binary) {
  if (pos < 2 || gd == 0) throw std::logic_error("Segment::set outside the data elements");
  // Grows the list so that elements[pos-2] exists; for example, set(5, 1, …) on a segment with one
  // element grows it to four.
  if (elements.size() < pos - 1) elements.resize(pos - 1);
  DataElement& e = elements[pos - 2];
  if (e.size() < gd) e.resize(gd);
  e[gd - 1] = Field{std::move(value), binary};
}

Segment& Segment::add(std::vector<std::string> groupElements) {
  DataElement e;
  for (auto& v : groupElements) e.push_back(Field{std::move(v), false});
  elements.push_back(std::move(e));
  return *this;
}

Segment& Segment::addBinary(std::string bytes) {
  elements.push_back(DataElement{Field{std::move(bytes), true}});
  return *this;
}

Segment makeSegment(std::string id, int version, int reference) {
  Segment s;
  s.id = std::move(id);
  s.version = version;
  s.reference = reference;
  return s;
}

std::string escapeText(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (char c : latin1) {
    // For example, "a+b" becomes "a?+b".
    if (isSyntaxChar(c)) out += '?';
    out += c;
  }
  return out;
}

std::string encodeSegment(const Segment& s) {
  // The reference is written only when it is nonzero, so a reference of 0 cannot be sent.
  std::string out = escapeText(s.id) + ':' + std::to_string(s.number) + ':' + std::to_string(s.version);
  if (s.reference) out += ':' + std::to_string(s.reference);
  std::size_t used = s.elements.size();
  while (used > 0 && isEmpty(s.elements[used - 1])) --used;
  for (std::size_t i = 0; i < used; ++i) {
    out += '+';
    appendElement(out, s.elements[i]);
  }
  out += '\'';
  return out;
}

std::string encodeSegments(const std::vector<Segment>& segments) {
  std::string out;
  for (const auto& s : segments) out += encodeSegment(s);
  return out;
}

std::vector<Segment> decodeSegments(std::string_view wire) { return Reader(wire).segments(); }

std::string encodeMessage(const MessageHead& head, const std::vector<Segment>& inner, int tailNumber) {
  Segment hnhbk = makeSegment("HNHBK", headVersionFor(head.hbciVersion));
  hnhbk.number = 1;
  // Twelve zeros reserve the size field; because it is the first data element, it starts right
  // after the first '+'.
  hnhbk.add({std::string(12, '0')})
      .add({std::to_string(head.hbciVersion)})
      .add({head.dialogId})
      .add({std::to_string(head.messageNumber)});
  // The reference group is written only when a reference dialog id is set, which is the case for
  // bank answers.
  if (!head.referenceDialogId.empty())
    hnhbk.add({head.referenceDialogId, std::to_string(head.referenceMessageNumber)});
  Segment hnhbs = makeSegment("HNHBS", 1);
  hnhbs.number = tailNumber;
  hnhbs.add({std::to_string(head.messageNumber)});

  std::string out = encodeSegment(hnhbk);
  for (const auto& s : inner) out += encodeSegment(s);
  out += encodeSegment(hnhbs);
  // The size field has a fixed width, so writing the total into it changes nothing else.
  out.replace(out.find('+') + 1, 12, twelveDigits(out.size()));
  return out;
}

long long announcedLength(std::string_view wire) {
  constexpr std::string_view prefix = "HNHBK:1:";
  if (wire.substr(0, prefix.size()) != prefix) return -1;
  std::size_t plus = wire.find('+');
  // Twelve bytes must follow the '+', and all of them must be digits.
  if (plus == std::string_view::npos || wire.size() < plus + 13) return -1;
  long long n = 0;
  for (char c : wire.substr(plus + 1, 12)) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

DecodedMessage decodeMessage(std::string_view wire) {
  long long announced = announcedLength(wire);
  if (announced < 0) throw CodecError("Nachricht fehlerhaft: Nachrichtenkopf HNHBK fehlt");
  // The length must match exactly, so trailing bytes and truncated messages are refused before any
  // parsing.
  if (static_cast<std::size_t>(announced) != wire.size())
    throw CodecError("Nachricht fehlerhaft: Längenangabe " + std::to_string(announced) + " statt " +
                     std::to_string(wire.size()) + " Bytes");
  std::vector<Segment> segments = decodeSegments(wire);
  const Segment& head = segments.front();
  if (segments.size() < 2 || segments.back().id != "HNHBS")
    throw CodecError("Nachricht fehlerhaft: Nachrichtenabschluss HNHBS fehlt");
  DecodedMessage m;
  m.head.hbciVersion = toInt(head.text(3), "HBCI-Version");
  m.head.dialogId = std::string(head.text(4));
  m.head.messageNumber = toInt(head.text(5), "Nachrichtennummer");
  // The reference group at position 6 is optional; when present, both its dialog id and its
  // message number are read.
  if (!head.text(6).empty()) {
    m.head.referenceDialogId = std::string(head.text(6, 1));
    m.head.referenceMessageNumber = toInt(head.text(6, 2), "Bezugsnachricht");
  }
  // HNHBS repeats the message number; a different number means head and tail come from different
  // messages.
  if (toInt(segments.back().text(2), "Nachrichtennummer") != m.head.messageNumber)
    throw CodecError("Nachricht fehlerhaft: Nachrichtennummer in HNHBK und HNHBS verschieden");
  m.headVersion = head.version;
  m.tailNumber = segments.back().number;
  // Only the segments between head and tail are kept.
  m.segments.assign(std::make_move_iterator(segments.begin() + 1), std::make_move_iterator(segments.end() - 1));
  return m;
}

// 19558 gives "195,58", 50 gives "0,5", 10000 gives "100," and -5 gives "-0,05".
std::string formatAmount(long long cents) {
  std::string out = cents < 0 ? "-" : "";
  // The negation is done in unsigned arithmetic, so the smallest long long does not overflow.
  unsigned long long v = cents < 0 ? 0ULL - static_cast<unsigned long long>(cents) : cents;
  out += std::to_string(v / 100) + ',';
  unsigned rest = v % 100;
  // A trailing zero of the cents is dropped, and whole units end with a bare comma.
  if (rest) {
    out += static_cast<char>('0' + rest / 10);
    if (rest % 10) out += static_cast<char>('0' + rest % 10);
  }
  return out;
}

long long parseAmount(std::string_view text) {
  std::size_t comma = text.find(',');
  std::string_view whole = text.substr(0, comma);
  std::string_view frac = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  auto digits = [](std::string_view s) {
    for (char c : s)
      if (c < '0' || c > '9') return false;
    return true;
  };
  // Signs and a missing integer part (",5") are refused; at most 13 digits keep cents * 100 within
  // long long.
  if (whole.empty() || whole.size() > 13 || frac.size() > 2 || !digits(whole) || !digits(frac))
    throw CodecError("Betrag '" + std::string(text) + "' ungültig");
  long long cents = 0;
  for (char c : whole) cents = cents * 10 + (c - '0');
  cents *= 100;
  // A single decimal means tenths, so "0,5" gives 50 cents.
  if (frac.size() >= 1) cents += (frac[0] - '0') * 10;
  if (frac.size() == 2) cents += frac[1] - '0';
  return cents;
}

}  // namespace fd::hbci
