#include "Fremddatei/freeimport/Profile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>

#include "Fremddatei/dtaus/DtausLayout.h"
#include "Fremddatei/freeimport/TextDecoding.h"
#include "Fremddatei/store/Files.h"
#include "Fremddatei/store/TextOps.h"

namespace fd::freeimport {

using store::Trimmed;

namespace {

// How many extras follow the position, by data type.
struct KnownType {
  std::string_view type;
  // Counts the fields after the position, and after the length for "fest". The last extra takes
  // the rest of the line, ";" included.
  int extras;
};
constexpr KnownType kColumnTypes[] = {
    {"Name", 0},       {"Ort", 0},          {"Konto-Nr", 0},     {"BLZ", 0},        {"Betrag", 1},
    {"Währung", 3},    {"Verwendungszweck", 0}, {"Termin von", 1}, {"Termin bis", 1}, {"Zahlweise", 6},
    {"Skontobetrag", 1}, {"FIBU-Konto", 0}, {"Kategorie", 0},    {"Unterkategorie", 0}, {"Nr", 0},
    {"Status", 0},      {"IBAN", 0},
};

// Linear search; null marks a key that readEntry ignores.
const KnownType* columnType(std::string_view key) {
  for (const auto& t : kColumnTypes)
    if (t.type == key) return &t;
  return nullptr;
}

// A CR, LF or CRLF each end one line, so "a\r\nb" gives "a","b" while "a\n\nb" keeps an empty
// middle line; a final break adds no empty line.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(text.substr(start, i - start));
      // Skips the LF of a CRLF so it does not end a second, empty line.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Text before the first ";" and the rest after it; no ";" gives an empty rest.
std::pair<std::string_view, std::string_view> splitFirst(std::string_view s) {
  // Only the first ";" splits, so for "Trennzeichen;;" the rest is ";".
  const auto pos = s.find(';');
  if (pos == std::string_view::npos) return {s, {}};
  return {s.substr(0, pos), s.substr(pos + 1)};
}

// A whole number as the profile's 16-bit fields hold it; anything larger is no valid entry
// (and would make a split line hold billions of fields).
std::optional<int> parseWholeNumber(std::string_view text) {
  const std::string t = Trimmed(text);
  std::string_view digits = t;
  // Strips a leading '+' because from_chars does not accept one.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  if (value < -32768 || value > 32767) return std::nullopt;
  return value;
}

// Reads the keyed lines into the profile, remembering the current line and key for errors.
class ProfileReader {
 public:
  explicit ProfileReader(Profile& profile) : p_(profile) {}

  void readHeader(const std::vector<std::string_view>& lines) {
    if (lines.size() < 2 || lines[1].find(';') == std::string_view::npos)
      throw ProfileError(ProfileError::Kind::WrongFile, lines.size() > 1 ? std::string(lines[1]) : "", "",
                         "Falsche Profildatei.");
    p_.name = std::string(lines[0]);
    auto [kind, rest] = splitFirst(lines[1]);
    auto [layout, skip] = splitFirst(rest);
    p_.kind = Trimmed(kind);
    p_.layout = Trimmed(layout);
    line_ = std::string(lines[1]);
    key_ = p_.kind;
    p_.skip = wholeNumber(skip);
    if (p_.skip < 0) fail();
  }

  void readEntry(std::string_view line) {
    const auto semicolon = line.find(';');
    // Blank lines and lines without ";" are skipped silently.
    if (semicolon == std::string_view::npos) return;
    const std::string key = Trimmed(line.substr(0, semicolon));
    const std::string_view rest = line.substr(semicolon + 1);
    // Set before any check below, so fail() names this line and key.
    line_ = std::string(line);
    key_ = key;

    if (key == "Spalten" || key == "Trennzeichen" || key == "Texterkennung") {
      // A fixed-width file has no columns to split; such lines do not matter there.
      if (p_.isFixedWidth()) return;
      if (key == "Spalten") {
        p_.spalten = wholeNumber(rest);
        if (*p_.spalten < 1) fail();
      } else if (key == "Trennzeichen") {
        // Only an empty separator is refused; ";" itself arrives whole, because rest runs to the
        // line's end.
        if (rest.empty()) fail();
        p_.trennzeichen = std::string(rest);
      } else {
        p_.texterkennung = std::string(rest);
      }
    } else if (key == "Betrag gewählt") {
      // The fixed amount is checked here, so the importers can rely on it converting.
      if (fixedAmountFault(rest)) fail();
      p_.betragGewaehlt = std::string(rest);
      // Order decides the amount source: a "Betrag gewählt" line clears the flag, and a later
      // "Betrag" column sets it again.
      p_.amountColumnAfterFixed = false;
    } else if (key == "Währung gewählt") {
      p_.waehrungGewaehlt = std::string(rest);
    } else if (const KnownType* type = columnType(key)) {
      p_.columns.push_back(columnEntry(key, type->extras, rest));
      // Kept parallel to columns, index for index, so checkColumnsFitLine can name the line of a
      // failing entry.
      entryLines_.push_back(line_);
      if (key == "Betrag" && p_.betragGewaehlt) p_.amountColumnAfterFixed = true;
    }
  }

  // Columns beyond the line's column count cannot be filled from any line.
  void checkColumnsFitLine() {
    // Nothing to check for fixed width; a missing "Spalten" is left to missingMandatoryEntries.
    if (p_.isFixedWidth() || !p_.spalten) return;
    for (std::size_t i = 0; i < p_.columns.size(); ++i) {
      // With "Spalten;3", an entry "Name;4" fails and reports its own line and the key "Name".
      if (p_.columns[i].position > *p_.spalten) {
        line_ = entryLines_[i];
        key_ = p_.columns[i].type;
        fail();
      }
    }
  }

 private:
  // Reads the position, then for "fest" the length, then the type's extras; anything beyond the
  // expected fields ends up in the last extra or, with no extras, is ignored.
  ColumnEntry columnEntry(const std::string& key, int extras, std::string_view rest) {
    ColumnEntry entry;
    entry.type = key;
    auto [first, afterFirst] = splitFirst(rest);
    entry.position = wholeNumber(first);
    rest = afterFirst;
    if (p_.isFixedWidth()) {
      auto [length, afterLength] = splitFirst(rest);
      entry.length = wholeNumber(length);
      rest = afterLength;
      // A length of 0 passes, but a position below 1 does not.
      if (entry.length < 0) fail();
    }
    if (entry.position < 1) fail();
    for (int i = 0; i < extras; ++i) {
      // The last extra is neither split nor trimmed, so a date format like "TT;MM;JJJJ" survives
      // whole.
      if (i == extras - 1) {
        entry.extras.emplace_back(rest);
        break;
      }
      auto [extra, afterExtra] = splitFirst(rest);
      entry.extras.push_back(Trimmed(extra));
      rest = afterExtra;
    }
    return entry;
  }

  int wholeNumber(std::string_view text) {
    auto value = parseWholeNumber(text);
    if (!value) fail();
    return *value;
  }

  // Always throws, using whatever line_ and key_ the reader last set.
  [[noreturn]] void fail() {
    throw ProfileError(ProfileError::Kind::BadValue, line_, key_,
                       "Fehler in der Profildatei in Zeile '" + line_ + "', Eintrag: " + key_);
  }

  Profile& p_;
  std::string line_, key_;
  std::vector<std::string> entryLines_;
};

// The text with every `from` character replaced by `to`.
std::string replaceAll(std::string_view s, char from, char to) {
  std::string out(s);
  for (char& c : out)
    if (c == from) c = to;
  return out;
}

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

bool isValidDate(int d, int m, int y) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Years below 100 count as invalid, so two-digit years must be expanded before this check.
  if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  return d <= kDays[m - 1] + (m == 2 && isLeapYear(y) ? 1 : 0);
}

// The digits of a date part (blanks around them allowed), or nothing.
std::optional<int> datePart(std::string_view text) {
  const std::string t = Trimmed(text);
  if (t.empty()) return std::nullopt;
  int value = 0;
  for (char c : t) {
    // Any sign or other character makes the part invalid.
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

const ColumnEntry* Profile::column(std::string_view type) const {
  // Walks backwards so that, for a repeated type, the later entry wins.
  for (auto it = columns.rbegin(); it != columns.rend(); ++it)
    if (it->type == type) return &*it;
  return nullptr;
}

std::vector<const ColumnEntry*> Profile::purposeColumns() const {
  std::vector<const ColumnEntry*> result;
  for (const auto& c : columns)
    if (c.type == "Verwendungszweck") result.push_back(&c);
  return result;
}

std::string Profile::separator() const {
  if (!trennzeichen) return {};
  return *trennzeichen == kTabstop ? std::string("\t") : *trennzeichen;
}

std::string Profile::qualifier() const {
  if (!texterkennung || *texterkennung == kKeinQualifier) return {};
  return *texterkennung;
}

namespace {

Profile parse(std::string_view bytes, bool headerOnly) {
  // Decodes before splitting, so keys such as "Währung" compare as UTF-8.
  const std::string text = toUtf8(bytes, detectEncoding(bytes));
  const auto lines = splitLines(text);
  Profile profile;
  ProfileReader reader(profile);
  reader.readHeader(lines);
  // The header-only read returns with no columns and no layout lines.
  if (headerOnly) return profile;
  // Lines 1 and 2 are the name and the header: a name the user typed as "Name; Vorname"
  // must not be taken for a column entry.
  for (std::size_t i = 2; i < lines.size(); ++i) reader.readEntry(lines[i]);
  reader.checkColumnsFitLine();
  return profile;
}

std::string readBytes(const std::filesystem::path& file) {
  try {
    // Turns the store's file error into an Unreadable profile error, keeping its message.
    store::requireRegularFile(file);
  } catch (const store::FileError& e) {
    throw ProfileError(ProfileError::Kind::Unreadable, "", "", e.what());
  }
  std::ifstream in(file, std::ios::binary);
  if (!in)
    throw ProfileError(ProfileError::Kind::Unreadable, "", "",
                       "Die Profildatei " + file.string() + " kann nicht gelesen werden.");
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

Profile parseProfile(std::string_view bytes) { return parse(bytes, false); }
Profile readProfile(const std::filesystem::path& file) { return parse(readBytes(file), false); }
Profile readProfileHeader(const std::filesystem::path& file) { return parse(readBytes(file), true); }

std::vector<std::string> missingMandatoryEntries(const Profile& profile) {
  std::vector<std::string> missing;
  // an IBAN column names bank code and account number
  const bool iban = profile.column("IBAN") != nullptr;
  // An IBAN column exempts "Konto-Nr" and "BLZ", but "Name" is still required.
  for (std::string_view type : {"Name", "Konto-Nr", "BLZ"})
    if (!profile.column(type) && !(iban && type != "Name")) missing.emplace_back(type);
  if (!profile.hasAmount()) missing.emplace_back("Betrag");
  if (!profile.isFixedWidth()) {
    if (!profile.trennzeichen) missing.emplace_back("Trennzeichen");
    if (!profile.texterkennung) missing.emplace_back("Texterkennung");
    if (!profile.spalten) missing.emplace_back("Spalten");
  }
  return missing;
}

namespace {

// A number in German notation (optional sign, digits with optional "." thousands
// separators, optional decimal comma; blanks around it) in units of 10^-scale, rounded half
// away from zero; empty when the text is no such number. Magnitudes beyond 64 bits stay at
// the largest one: no payment carries them, and the amount check refuses them as too large.
std::optional<std::int64_t> germanNumberIn(std::string_view text, int scale) {
  constexpr std::uint64_t kLargest = std::numeric_limits<std::int64_t>::max();
  const auto shifted = [](std::uint64_t units, int digit) {
    // Saturates instead of overflowing: once units*10+digit would pass kLargest, the result stays
    // at kLargest.
    return units > (kLargest - static_cast<std::uint64_t>(digit)) / 10 ? kLargest
                                                                       : units * 10 + static_cast<std::uint64_t>(digit);
  };
  const std::string t = Trimmed(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  std::uint64_t units = 0;
  int decimals = -1;  // decimals taken into units; -1 before the decimal comma
  bool digits = false, roundUp = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      // Digits up to scale decimals enter units. The next one sets the rounding and later ones are
      // dropped: "12,345" at scale 2 gives 1234, then '5' rounds it up to 1235.
      if (decimals < scale) {
        units = shifted(units, c - '0');
        if (decimals >= 0) ++decimals;
      } else if (decimals == scale) {
        roundUp = c >= '5';  // the first digit beyond the unit decides
        ++decimals;
      }
    } else if (c == '.' && decimals < 0) {
      continue;  // thousands separator
    } else if (c == ',' && decimals < 0) {
      decimals = 0;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  // Pads the missing decimals: "1.234" at scale 2 gives 123400, and "12,5" gives 1250.
  for (decimals = std::max(decimals, 0); decimals < scale; ++decimals) units = shifted(units, 0);
  // Rounding never takes a saturated value past kLargest.
  if (roundUp && units < kLargest) ++units;
  const auto value = static_cast<std::int64_t>(units);
  return negative ? -value : value;
}

}  // namespace

std::optional<std::int64_t> parseGermanAmount(std::string_view text) { return germanNumberIn(text, 2); }

std::optional<std::string> paymentAmountFault(std::int64_t cents) {
  if (cents < 0) return "Der Betrag ist negativ; eine Zahlung hat einen Betrag von 0 oder mehr.";
  if (static_cast<std::uint64_t>(cents) > dtaus::kGroessterBetrag)
    return "Der Betrag ist größer als 999.999.999,99, mehr als die elf Stellen eines DTAUS-Betrags fassen.";
  return std::nullopt;
}

std::optional<std::string> fixedAmountFault(std::string_view text) {
  const auto cents = parseGermanAmount(text);
  if (!cents) return "Der Betrag \"" + Trimmed(text) + "\" ist keine Zahl in deutscher Schreibweise.";
  return paymentAmountFault(*cents);
}

std::optional<std::int64_t> convertAmount(std::string_view text, std::string_view format) {
  // At scale 0 every digit counts as cents: "1250" gives 1250, and "12,5" rounds to 13.
  if (format == "MMMMPP") return germanNumberIn(text, 0);  // the text counts cents
  // A dot decimal point becomes a comma: "12.50" gives 1250.
  if (format == "MMMM.PP") return parseGermanAmount(replaceAll(text, '.', ','));
  if (format == "M,MMM.PP")
    return parseGermanAmount(replaceAll(replaceAll(replaceAll(text, '.', 'x'), ',', '.'), 'x', ','));
  // "MMMM,PP", "M.MMM,PP" and any unknown format read as German notation.
  return parseGermanAmount(text);
}

std::string dateText(const store::Datum& date) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", date.tag, date.monat, date.jahr);
  return buffer;
}

store::Datum convertDate(std::string_view text, std::string_view format, const store::Datum& today) {
  // "JJJJ" is tried first, since "JJ" is also found inside "JJJJ".
  const std::string_view yearToken = format.find("JJJJ") != std::string_view::npos ? "JJJJ" : "JJ";
  auto part = [&](std::string_view token) -> std::optional<int> {
    const auto pos = format.find(token);
    if (pos == std::string_view::npos) return std::nullopt;
    // Each part is cut from the text at the characters its token takes in the format; find is
    // 0-based and characterRange 1-based, hence the +1. With "JJMMTT", the day is characters 5 and
    // 6.
    return datePart(characterRange(text, pos + 1, token.size()));
  };
  const auto day = part("TT"), month = part("MM");
  auto year = part(yearToken);
  if (year && yearToken == "JJ") *year = store::fullYear(*year);
  // A missing part, or one that makes no calendar date, falls back to today rather than failing.
  if (!day || !month || !year || !isValidDate(*day, *month, *year)) return today;
  return store::Datum{*day, *month, *year};
}

std::string normaliseCurrency(std::string currency) {
  if (currency == "DM") return "DEM";
  if (currency == "EURO") return "EUR";
  return currency;
}

std::string convertCurrency(std::string_view text, const std::vector<std::string>& extras) {
  auto extra = [&](std::size_t i) { return i < extras.size() ? extras[i] : std::string(); };
  const std::string value = Trimmed(text);
  // Compares case-insensitively with the trimmed codes; the DM code is checked first, so it wins
  // if both codes are equal.
  if (store::sameIgnoringCase(value, Trimmed(extra(0)))) return "DEM";
  if (store::sameIgnoringCase(value, Trimmed(extra(1)))) return "EUR";
  // Any other text gets the third extra, normalised.
  return normaliseCurrency(extra(2));
}

int convertFrequency(std::string_view text, const std::vector<std::string>& codes) {
  // The i-th code means kMonths[i] months; codes past the sixth are never compared.
  static constexpr int kMonths[] = {0, 1, 2, 3, 6, 12};
  const std::string value = Trimmed(text);
  for (std::size_t i = 0; i < codes.size() && i < std::size(kMonths); ++i)
    if (store::sameIgnoringCase(value, codes[i])) return kMonths[i];
  return 0;
}

}  // namespace fd::freeimport
