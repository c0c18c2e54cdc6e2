/*
 * Turns the marked payments of a job into the bytes of a ZKA job file, and cuts a finished job
 * file back into the lines the decoder types. Every text goes through bankText (ANSI, capitals, no
 * quotes, backslashes or control characters), and every number is zero-filled to its width.
 * zkaJobFile picks the fixed layout, where each record has set widths, or the variable layout,
 * where VariableLine keeps each line at most kBtxLineLength characters long. dataLines works on
 * finished bytes only, whichever way they were written.
 */
#include "Fremddatei/execution/tonline/ZkaJobFile.h"

#include <algorithm>
#include <stdexcept>

#include "Fremddatei/store/Encoding.h"

namespace fd::execution::tonline {

namespace {

constexpr int kPaymentsPerVariableLine = 20;
constexpr char kSection = '\xA7';  // "§" in the Windows code page

// Windows-1252 capitals: a–z and the accented letters à–þ (but not ÷) move down by 0x20.
char upper(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 0x20);
  // ÿ (0xFF) lies outside this range and stays as it is.
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 0x20);
  return c;
}

// A text as the bank takes it: ANSI capitals. Quotes, backslashes and control characters
// become blanks: the decoder would read them as the end of its text or as a key.
std::string bankText(std::string_view utf8) {
  std::string text = toAnsi(utf8);
  for (char& c : text) {
    // Blanking runs before upper(), and neither step changes the byte count, so the widths
    // fixedWidth sets stay exact.
    if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = ' ';
    c = upper(c);
  }
  return text;
}

std::string trimmed(std::string text) {
  const auto first = text.find_first_not_of(' ');
  // A text of blanks only, or an empty one, gives the empty string.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string fixedWidth(std::string text, std::size_t width) {
  // Longer texts are cut and shorter ones padded on the right: a 30-character name in a field of
  // 27 loses its last 3 characters.
  text.resize(width, ' ');
  return text;
}

std::string zeroFilled(std::string_view digits, std::size_t width) {
  // A text longer than width keeps its first width characters; a shorter one is zero-filled on the
  // left, so "123" at width 8 gives "00000123".
  std::string text(digits.substr(0, width));
  return std::string(width - text.size(), '0') + text;
}

std::string digitsOnly(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

std::string number(long value, std::size_t width) { return zeroFilled(std::to_string(value), width); }

std::string cents(const JobPayment& p) {
  // The upper bound is eleven nines, the most the field holds; 1234 cents gives "00000001234".
  if (p.betrag.cents < 0 || p.betrag.cents > 99999999999)
    throw std::out_of_range("Der Betrag der Zahlung Nr. " + std::to_string(p.zahlungNr) +
                            " passt nicht in das elfstellige Betragsfeld.");
  return number(static_cast<long>(p.betrag.cents), 11);
}

std::string purposeLine(const JobPayment& p, std::size_t i) {
  return p.verwendungszweck[i] ? bankText(*p.verwendungszweck[i]) : std::string();
}

// The running number (001, 002, ...), bank code and account of a payment.
std::string head(const JobPayment& p, long runningNumber) {
  // Running number 1, bank code "10050000" and account "12345" give "001" + "10050000" +
  // "0000012345", 21 characters that the variable layout cuts back into its three fields.
  return number(runningNumber, 3) + zeroFilled(digitsOnly(p.empfBlz), 8) + zeroFilled(digitsOnly(p.empfKontoNr), 10);
}

// Fields written one after the other with a running position: a field that would pass 840
// characters starts a new line.
class VariableLine {
 public:
  explicit VariableLine(std::string& out) : out_(out) {}
  void field(const std::string& text) {
    // position_ is advanced first, so the test sees the line's length including this field. A
    // field of 11 at position 830 would reach 841, so it starts a new line and counts alone there.
    // A field longer than 840 is still written whole.
    position_ += text.size();
    if (position_ > kBtxLineLength) {
      endLine();
      position_ = text.size();
    }
    out_ += text;
  }
  void endLine() {
    out_ += "\r\n";
    position_ = 0;
  }

 private:
  std::string& out_;
  std::size_t position_ = 0;
};

}  // namespace

std::string zkaTextKey(std::string_view textschluessel, int year) {
  const std::string key = zeroFilled(digitsOnly(textschluessel.substr(0, 2)), 2);
  // The double modulo keeps the digit between 0 and 9 even for a negative year; 2024 gives
  // "54004". A key "5" is zero-filled to "05" and becomes "05000".
  if (key == "54") return "5400" + std::to_string(((year % 10) + 10) % 10);
  return key + "000";
}

std::string zkaFixedLayout(const std::vector<JobPayment>& payments, int recordsPerLine, int year) {
  std::string out;
  long running = 0;
  for (const JobPayment& p : payments) {
    // Each record is 3+8+10+27+11+27+27+5 = 118 characters, or 124 with the six blanks; six
    // records make 744 and seven make 826, both within 840.
    out += head(p, ++running) + fixedWidth(bankText(p.empfName), 27) + cents(p) + fixedWidth(purposeLine(p, 0), 27) +
           fixedWidth(purposeLine(p, 1), 27) + zkaTextKey(p.textschluessel, year);
    if (recordsPerLine == 6) out += std::string(6, ' ');
    if (running % recordsPerLine == 0 || running == static_cast<long>(payments.size())) out += "\r\n";
  }
  return out;
}

std::string zkaVariableLayout(const std::vector<JobPayment>& payments, const BankGroup& group, int year) {
  const bool splitKey = group.name.find("INFORMATIK KOOPERATION") != std::string::npos;
  // zkaJobFile only calls this with 3 or more purpose lines; the clamp keeps the count within
  // 1..14.
  const std::size_t maxLines = static_cast<std::size_t>(std::clamp(group.anzahlVwz, 1, 14));
  std::string out;
  VariableLine line(out);
  long running = 0;
  for (const JobPayment& p : payments) {
    const std::string h = head(p, ++running);
    line.field(h.substr(0, 3));
    line.field(h.substr(3, 8));
    line.field(h.substr(11, 10));
    line.field(trimmed(bankText(p.empfName)) + "!");
    line.field(cents(p));
    // The first line decides whether there are purpose lines at all; empty ones after it
    // carry nothing and are left out.
    std::vector<std::string> purposes;
    if (!trimmed(purposeLine(p, 0)).empty())
      for (std::size_t i = 0; i < maxLines; ++i)
        if (std::string text = trimmed(purposeLine(p, i)); !text.empty()) purposes.push_back(std::move(text));
    if (purposes.empty()) line.field("!");
    // Purpose lines "A", "" and "B" give the fields "A§" and "B!"; a payment without any gives the
    // lone "!".
    for (std::size_t i = 0; i < purposes.size(); ++i)
      line.field(purposes[i] + (i + 1 < purposes.size() ? kSection : '!'));
    const std::string key = zkaTextKey(p.textschluessel, year);
    if (splitKey) {
      line.field(key.substr(0, 2));
      line.field(key.substr(2));
    } else {
      line.field(key);
    }
    // running counts over the whole file, so lines end after payments 20, 40, … and after the
    // last, on top of the ends VariableLine inserts.
    if (running % kPaymentsPerVariableLine == 0 || running == static_cast<long>(payments.size())) line.endLine();
  }
  return out;
}

std::string zkaJobFile(const std::vector<JobPayment>& payments, const BankGroup& group, int year) {
  // Three or more purpose lines choose the variable layout whatever ausfuehrung says; otherwise
  // any anzahlDatensaetze other than 7 means six records per line.
  if (group.anzahlVwz >= 3) return zkaVariableLayout(payments, group, year);
  return zkaFixedLayout(payments, group.anzahlDatensaetze == 7 ? 7 : 6, year);
}

std::vector<std::string> dataLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  auto take = [&](std::string_view line) {
    // Empty lines give no entry, so consecutive line ends produce nothing.
    if (line.empty()) return;
    // A 2000-character line gives pieces of 840, 840 and 320.
    for (std::size_t pos = 0; pos < line.size(); pos += kBtxLineLength)
      lines.emplace_back(line.substr(pos, kBtxLineLength));
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    take(bytes.substr(start, i - start));
    // CR LF counts as one line end, and a lone CR or LF ends a line as well.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  take(bytes.substr(start));
  return lines;
}

}  // namespace fd::execution::tonline
