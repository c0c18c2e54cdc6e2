/*
 * Maps an HBCI version to segment versions and translates the named elements of the order segments
 * to wire positions and back through one shared table. It also builds and opens the PIN/TAN
 * messages. A customer message is either a plain run of renumbered segments or, with a PIN, a
 * signature head, the orders and a signature end packed as one binary element in an envelope
 * behind an encryption head; openEnvelope undoes that packing on received segments. Return
 * messages are read and written as data elements that start with a four-character code, and base64
 * converts message bytes for the HTTPS body.
 */
#include "Fremddatei/execution/hbci/Protocol.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "Fremddatei/store/LocalTime.h"

namespace fd::hbci {

// Any id other than the four order ids gives 0.
int Framing::highestOrderVersion(std::string_view order) const {
  if (order == "HKUEB") return hkueb;
  if (order == "HKLAS") return hklas;
  if (order == "HKSUB") return hksub;
  if (order == "HKSLA") return hksla;
  return 0;
}

// Only 300 and 210 change the defaults; 220 and any other number keep the default framing, whose
// hbciVersion is 220.
Framing framingFor(int hbciVersion) {
  Framing f;
  if (hbciVersion == 300) {
    f.hbciVersion = 300;
    f.fints = true;
    f.hnshk = 4, f.hnsha = 2, f.hnvsk = 3, f.hkvvb = 3, f.hksyn = 3, f.hisyn = 4;
    f.hibpa = 3, f.hikom = 4, f.hishv = 3, f.hiupa = 4, f.hiupd = 6, f.hikazs = 6;
    f.hkueb = 5, f.hklas = 5, f.hksub = 6, f.hksla = 6;
  } else if (hbciVersion == 210) {
    f.hbciVersion = 210;
    f.hkueb = 3, f.hklas = 3, f.hksub = 4, f.hksla = 4, f.hikazs = 4;
  }
  return f;
}

bool isOrderSegment(std::string_view id) { return id == "HKUEB" || id == "HKLAS" || id == "HKSUB" || id == "HKSLA"; }

std::string parameterSegmentOf(std::string_view order) {
  // Ids shorter than five characters give an empty string; otherwise characters 3 to 5 are used,
  // e.g. "HKSLA" → "HISLAS".
  if (order.size() < 5) return {};
  return "HI" + std::string(order.substr(2, 3)) + "S";
}

namespace {

// One row of the name table: which segments and versions, which name, which place.
struct NamedPlace {
  std::string_view segments;  // space-separated ids
  int fromVersion, toVersion;
  std::string_view group, element;
  ElementPlace place;
};

// Matches whole words only, so "HKUEB HKLAS" lists "HKLAS" but not "HKLA".
bool listed(std::string_view list, std::string_view id) {
  std::size_t pos = 0;
  while (pos < list.size()) {
    std::size_t end = list.find(' ', pos);
    if (end == std::string_view::npos) end = list.size();
    if (list.substr(pos, end - pos) == id) return true;
    pos = end + 1;
  }
  return false;
}

// Single orders up to 2.1 write the account as number:country:bank; from 2.2 on a
// sub-account mark sits after the number. Collective orders carry the ordering account
// only from segment version 5 on.
constexpr std::array kNames = {
    NamedPlace{"HKUEB HKLAS", 1, 3, "AuftraggeberKontoverbindung1", "Kontonummer1", {2, 1}},
    NamedPlace{"HKUEB HKLAS", 1, 3, "AuftraggeberKontoverbindung1", "Laenderkennzeichen1", {2, 2}},
    NamedPlace{"HKUEB HKLAS", 1, 3, "AuftraggeberKontoverbindung1", "Kreditinstitutcode1", {2, 3}},
    NamedPlace{"HKUEB HKLAS", 4, 99, "AuftraggeberKontoverbindung1", "Kontonummer1", {2, 1}},
    NamedPlace{"HKUEB HKLAS", 4, 99, "AuftraggeberKontoverbindung1", "Laenderkennzeichen1", {2, 3}},
    NamedPlace{"HKUEB HKLAS", 4, 99, "AuftraggeberKontoverbindung1", "Kreditinstitutcode1", {2, 4}},
    NamedPlace{"HKUEB", 1, 3, "EmpfaengerKontoverbindung1", "Kontonummer1", {3, 1}},
    NamedPlace{"HKUEB", 1, 3, "EmpfaengerKontoverbindung1", "Laenderkennzeichen1", {3, 2}},
    NamedPlace{"HKUEB", 1, 3, "EmpfaengerKontoverbindung1", "Kreditinstitutcode1", {3, 3}},
    NamedPlace{"HKUEB", 4, 99, "EmpfaengerKontoverbindung1", "Kontonummer1", {3, 1}},
    NamedPlace{"HKUEB", 4, 99, "EmpfaengerKontoverbindung1", "Laenderkennzeichen1", {3, 3}},
    NamedPlace{"HKUEB", 4, 99, "EmpfaengerKontoverbindung1", "Kreditinstitutcode1", {3, 4}},
    NamedPlace{"HKLAS", 1, 3, "ZahlungspflichtigerKontoverbindung1", "Kontonummer1", {3, 1}},
    NamedPlace{"HKLAS", 1, 3, "ZahlungspflichtigerKontoverbindung1", "Laenderkennzeichen1", {3, 2}},
    NamedPlace{"HKLAS", 1, 3, "ZahlungspflichtigerKontoverbindung1", "Kreditinstitutcode1", {3, 3}},
    NamedPlace{"HKLAS", 4, 99, "ZahlungspflichtigerKontoverbindung1", "Kontonummer1", {3, 1}},
    NamedPlace{"HKLAS", 4, 99, "ZahlungspflichtigerKontoverbindung1", "Laenderkennzeichen1", {3, 3}},
    NamedPlace{"HKLAS", 4, 99, "ZahlungspflichtigerKontoverbindung1", "Kreditinstitutcode1", {3, 4}},
    NamedPlace{"HKUEB", 1, 99, "EmpfaengerNameEins1", "1", {4, 1}},
    NamedPlace{"HKUEB", 1, 99, "EmpfaengerNameZwei1", "1", {5, 1}},
    NamedPlace{"HKLAS", 1, 99, "ZahlungspflichtigerNameEins1", "1", {4, 1}},
    NamedPlace{"HKLAS", 1, 99, "ZahlungspflichtigerNameZwei1", "1", {5, 1}},
    NamedPlace{"HKUEB HKLAS", 1, 99, "Zahlungsbetrag1", "Wert1", {6, 1}},
    NamedPlace{"HKUEB HKLAS", 1, 99, "Zahlungsbetrag1", "Waehrung1", {6, 2}},
    NamedPlace{"HKUEB HKLAS", 1, 99, "Textschluessel1", "1", {7, 1}},
    NamedPlace{"HKUEB HKLAS", 1, 99, "Textschluesselergaenzung", "1", {8, 1}},
    NamedPlace{"HKSUB HKSLA", 5, 99, "AuftraggeberKontoverbindung1", "Kontonummer1", {2, 1}},
    NamedPlace{"HKSUB HKSLA", 5, 99, "AuftraggeberKontoverbindung1", "Laenderkennzeichen1", {2, 3}},
    NamedPlace{"HKSUB HKSLA", 5, 99, "AuftraggeberKontoverbindung1", "Kreditinstitutcode1", {2, 4}},
    NamedPlace{"HKSUB HKSLA", 1, 4, "DTADatensatz1", "1", {2, 1}},
    NamedPlace{"HKSUB HKSLA", 5, 99, "DTADatensatz1", "1", {3, 1}},
    // The bank's statement parameters: storage period in days, the first group element of
    // the parameter group; FinTS 3.0 adds a security class before it.
    NamedPlace{"HIKAZS", 1, 5, "Parameter1", "Speicherzeitraum1", {4, 1}},
    NamedPlace{"HIKAZS", 6, 99, "Parameter1", "Speicherzeitraum1", {5, 1}},
};

// Position of the purpose group in HKUEB and HKLAS; its lines are group elements 1 to
// kMaxPurposeLines and are handled outside kNames.
constexpr std::size_t kPurposePosition = 9;
constexpr std::size_t kMaxPurposeLines = 14;

// "Zeile1" … "Zeile14" of "Verwendungszweck1".
std::optional<std::size_t> purposeLine(std::string_view group, std::string_view element) {
  // Accepts only "Zeile" followed wholly by a number from 1 to 14; "Zeile0", "Zeile15" and
  // "Zeile3a" give nothing.
  if (group != "Verwendungszweck1" || element.substr(0, 5) != "Zeile") return std::nullopt;
  std::size_t n = 0;
  auto rest = element.substr(5);
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
  if (ec != std::errc() || end != rest.data() + rest.size() || n < 1 || n > kMaxPurposeLines) return std::nullopt;
  return n;
}

bool plainElement(std::string_view element) { return element == "1"; }

}  // namespace

std::optional<ElementPlace> placeOf(std::string_view segment, int version, std::string_view group,
                                    std::string_view element) {
  // Purpose lines are checked first. Otherwise the first table row whose segment list, version
  // range and both names match wins, e.g. HKUEB version 3 puts
  // EmpfaengerKontoverbindung1/Laenderkennzeichen1 at {3, 2} and version 4 puts it at {3, 3}.
  if (segment == "HKUEB" || segment == "HKLAS")
    if (auto line = purposeLine(group, element)) return ElementPlace{kPurposePosition, *line};
  for (const auto& n : kNames)
    if (listed(n.segments, segment) && version >= n.fromVersion && version <= n.toVersion && n.group == group &&
        n.element == element)
      return n.place;
  return std::nullopt;
}

std::optional<ElementName> nameOfReference(std::string_view segment, int version, std::string_view reference) {
  std::size_t position = 0, groupElement = 0;
  std::size_t comma = reference.find(',');
  auto number = [](std::string_view s, std::size_t& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
  };
  // Parses "position" or "position,groupElement"; an empty number or one with trailing characters
  // gives nothing, and groupElement stays 0 when there is no comma.
  if (!number(reference.substr(0, comma), position)) return std::nullopt;
  if (comma != std::string_view::npos && !number(reference.substr(comma + 1), groupElement)) return std::nullopt;
  // Position 9 of HKUEB or HKLAS names a purpose line: "9,3" → Verwendungszweck1/Zeile3, and a
  // bare "9" → Verwendungszweck1 with an empty element.
  if ((segment == "HKUEB" || segment == "HKLAS") && position == kPurposePosition)
    return ElementName{"Verwendungszweck1", groupElement ? "Zeile" + std::to_string(groupElement) : ""};
  for (const auto& n : kNames) {
    if (!listed(n.segments, segment) || version < n.fromVersion || version > n.toVersion) continue;
    if (n.place.position != position) continue;
    // Without a group element, the first row at that position answers. For HKUEB version 4, "6"
    // gives Zahlungsbetrag1 with an empty element and "6,2" gives Zahlungsbetrag1/Waehrung1. A
    // plain element such as "7" gives an empty group with Textschluessel1 as the element.
    if (groupElement == 0 || n.place.groupElement == groupElement) {
      if (plainElement(n.element)) return ElementName{"", std::string(n.group)};
      return ElementName{std::string(n.group), groupElement ? std::string(n.element) : ""};
    }
  }
  return std::nullopt;
}

void setNamed(Segment& segment, std::string_view group, std::string_view element, std::string value, bool binary) {
  auto place = placeOf(segment.id, segment.version, group, element);
  if (!place)
    throw std::logic_error("no element " + std::string(group) + "/" + std::string(element) + " in " + segment.id +
                           " version " + std::to_string(segment.version));
  segment.set(place->position, place->groupElement, std::move(value), binary);
}

std::string_view getNamed(const Segment& segment, std::string_view group, std::string_view element) {
  auto place = placeOf(segment.id, segment.version, group, element);
  // An unknown name reads as empty text instead of throwing, unlike setNamed.
  return place ? segment.text(place->position, place->groupElement) : std::string_view();
}

std::vector<ReturnMessage> readReturnMessages(const Segment& s) {
  std::vector<ReturnMessage> out;
  // Each data element of the segment is one return message: code, reference, text, then any
  // parameters.
  for (const auto& e : s.elements) {
    ReturnMessage m;
    std::string_view code = e.empty() ? std::string_view() : std::string_view(e[0].value);
    auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), m.code);
    // The code must be four characters that std::from_chars reads wholly as an integer, so "0020"
    // passes while "20" or "00a0" throws CodecError; an empty element throws too.
    if (code.size() != 4 || ec != std::errc() || end != code.data() + code.size())
      throw CodecError("Rückmeldung fehlerhaft: Code '" + std::string(code) + "' in " + s.id);
    if (e.size() > 1) m.reference = e[1].value;
    if (e.size() > 2) m.text = e[2].value;
    for (std::size_t i = 3; i < e.size(); ++i) m.parameters.push_back(e[i].value);
    out.push_back(std::move(m));
  }
  return out;
}

Segment returnSegment(std::string id, int reference, const std::vector<ReturnMessage>& messages) {
  // Always segment version 2; each message becomes one data element with the code zero-padded to
  // four digits, e.g. 20 → "0020".
  Segment s = makeSegment(std::move(id), 2, reference);
  for (const auto& m : messages) {
    char code[8];
    std::snprintf(code, sizeof code, "%04d", m.code);
    std::vector<std::string> parts{code, m.reference, m.text};
    parts.insert(parts.end(), m.parameters.begin(), m.parameters.end());
    s.add(std::move(parts));
  }
  return s;
}

Timestamp now() {
  store::LocalMoment moment = store::localNow("%Y%m%d", "%H%M%S");
  return {std::move(moment.date), std::move(moment.time)};
}

namespace {

const std::string kDummyKey(8, '\0');

Segment encryptionHead(const Framing& f, const Signer& signer, const Timestamp& ts) {
  // Fixed number 998, which openEnvelope requires directly before HNVSD 999. The FinTS framing
  // inserts the security profile as the first element, and the role field is "2" for the bank side
  // and "1" for the customer.
  Segment s = makeSegment("HNVSK", f.hnvsk);
  s.number = 998;
  if (f.fints) s.add({"PIN", "1"});
  s.add({"998"})
      .add({"1"})
      .add({signer.bankSide ? "2" : "1", "", signer.systemId})
      .add({"1", ts.date, ts.time})
      .add({"2", "2", "13"});
  // The key field (marked binary) and the two fields after it are appended to the last data
  // element added above, so all of them stay in one group.
  s.elements.back().push_back(Field{kDummyKey, true});
  s.elements.back().push_back(Field{"5", false});
  s.elements.back().push_back(Field{"1", false});
  s.add({"280", signer.bankCode, signer.userId, "V", "0", "0"}).add({"0"});
  return s;
}

Segment envelope(const std::vector<Segment>& plaintext) {
  // Number 999; the plaintext segments are encoded into one binary element, which openEnvelope
  // reads back from element 2.
  Segment s = makeSegment("HNVSD", 1);
  s.number = 999;
  s.addBinary(encodeSegments(plaintext));
  return s;
}

}  // namespace

std::string buildCustomerMessage(const Framing& f, const MessageHead& head, const Signer& signer,
                                 std::vector<Segment> orders, std::string_view pin, std::string_view tan,
                                 std::string_view controlReference) {
  // Without a PIN the orders are renumbered from 2 and sent unwrapped, e.g. two orders become 2
  // and 3, and encodeMessage gets 4.
  if (pin.empty()) {
    int n = 2;
    for (auto& s : orders) s.number = n++;
    return encodeMessage(head, orders, n);
  }
  // One timestamp is shared by the signature head and the encryption head.
  Timestamp ts = now();
  std::vector<Segment> plain;
  Segment hnshk = makeSegment("HNSHK", f.hnshk);
  hnshk.number = 2;
  if (f.fints) hnshk.add({"PIN", "1"});
  hnshk.add({"999"})
      .add({std::string(controlReference)})
      .add({"1"})
      .add({"1"})
      .add({"1", "", signer.systemId})
      .add({"1"})
      .add({"1", ts.date, ts.time})
      .add({"1", "999", "1"})
      .add({"6", "10", "16"})
      .add({"280", signer.bankCode, signer.userId, "S", "0", "0"});
  plain.push_back(std::move(hnshk));
  // Orders follow the signature head from 3: with two orders HNSHK is 2, the orders are 3 and 4,
  // HNSHA is 5, and encodeMessage receives 6.
  int n = 3;
  for (auto& s : orders) {
    s.number = n++;
    plain.push_back(std::move(s));
  }
  Segment hnsha = makeSegment("HNSHA", f.hnsha);
  hnsha.number = n;
  hnsha.add({std::string(controlReference)}).add({});
  // Either the PIN alone or the PIN and TAN as two fields of the same data element.
  if (tan.empty())
    hnsha.add({std::string(pin)});
  else
    hnsha.add({std::string(pin), std::string(tan)});
  plain.push_back(std::move(hnsha));
  // Only the encryption head and the envelope are passed to encodeMessage; the signed segments
  // travel inside the envelope.
  std::vector<Segment> outer{encryptionHead(f, signer, ts), envelope(plain)};
  return encodeMessage(head, outer, n + 1);
}

std::string buildBankMessage(const Framing& f, const MessageHead& head, const Signer& signer,
                             std::vector<Segment> plaintext, bool wrap) {
  int n = 2;
  for (auto& s : plaintext) s.number = n++;
  // There is no signature end here, so the wrapped form passes the same n: two plaintext segments
  // become 2 and 3, and encodeMessage gets 4 either way.
  if (!wrap) return encodeMessage(head, plaintext, n);
  std::vector<Segment> outer{encryptionHead(f, signer, now()), envelope(plaintext)};
  return encodeMessage(head, outer, n);
}

std::vector<Segment> openEnvelope(std::vector<Segment> segments) {
  // Only the first HNVSD is opened; without one, the segments come back unchanged.
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (segments[i].id != "HNVSD") continue;
    const DataElement* data = segments[i].element(2);
    if (!data || data->empty() || !(*data)[0].binary)
      throw CodecError("Nachricht fehlerhaft: HNVSD ohne Binärdaten");
    // This check also guarantees i > 0, so the erase below can start at i - 1.
    if (i == 0 || segments[i - 1].id != "HNVSK" || segments[i - 1].number != 998 || segments[i].number != 999)
      throw CodecError("Nachricht fehlerhaft: Verschlüsselungskopf HNVSK 998 fehlt vor HNVSD 999");
    std::vector<Segment> inner = decodeSegments((*data)[0].value);
    // Removes HNVSK and HNVSD and puts the decoded inner segments where HNVSK stood, keeping the
    // segments before and after in order.
    segments.erase(segments.begin() + static_cast<long>(i) - 1, segments.begin() + static_cast<long>(i) + 1);
    segments.insert(segments.begin() + static_cast<long>(i) - 1, std::make_move_iterator(inner.begin()),
                    std::make_move_iterator(inner.end()));
    return segments;
  }
  return segments;
}

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Full three-byte groups come first; a tail of one or two bytes is handled after the loop.
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One remaining byte gives two characters and "==", two remaining bytes give three characters
  // and one "=".
  if (i < bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string base64Decode(std::string_view text) {
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  bool padding = false;
  for (char c : text) {
    if (c == '\r' || c == '\n' || c == ' ') continue;
    if (c == '=') {
      padding = true;
      continue;
    }
    // A NUL character is refused before strchr, which would otherwise find the terminator of
    // kAlphabet; any character after a "=" throws as well.
    const char* p = c ? std::strchr(kAlphabet, c) : nullptr;
    if (!p || padding) throw CodecError("Antwort ist kein gültiges Base64");
    buffer = (buffer << 6) | static_cast<unsigned>(p - kAlphabet);
    bits += 6;
    // Each character adds six bits, and a byte is emitted as soon as eight are pending; leftover
    // bits at the end are dropped. Bits shifted out of the top of the unsigned buffer do not
    // matter because only the low bits are read.
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return out;
}

}  // namespace fd::hbci
