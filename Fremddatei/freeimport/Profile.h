#pragma once
// An import profile ("*.@fr"): how a free-format data file is laid out and which payment
// field each of its columns feeds. The profile assistant writes this structure, both
// importers read it through readProfile(); the line format is the one both sides keep to:
//
//   line 1   profile name
//   line 2   kind;layout;skip                  e.g. "Zahlungsaufträge;variabel;1"
//   then     Spalten;n / Trennzeichen;s / Texterkennung;q   (separated files only)
//   then     one entry per mapped column, in column order:
//              variabel: Type;column[;extras...]     fest: Type;start;length[;extras...]
//   last     Betrag gewählt;amount / Währung gewählt;currency   (optional fixed values)
//
// The last field of a line runs to the end of the line and may contain ";" itself
// ("Trennzeichen;;" means the separator ";", a date format may be "TT;MM;JJJJ").
// Texts here are UTF-8; the file on disk is ANSI (see TextDecoding.h).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Fremddatei/store/Datum.h"

namespace fd::freeimport {

// The only record kind the payment importers accept.
inline constexpr std::string_view kZahlungsauftraege = "Zahlungsaufträge";
// Other kinds the assistant knows; the importers refuse them.
inline constexpr std::string_view kEmpfaengerkonten = "Empfängerkonten";
inline constexpr std::string_view kZahlungspflichtigenkonten = "Zahlungspflichtigenkonten";

// Layout words of line 2: "fest" selects festeLaenge, anything else variableLaenge.
inline constexpr std::string_view kFest = "fest";
inline constexpr std::string_view kVariabel = "variabel";

// Special profile names (line 1).
inline constexpr std::string_view kExcelCsvName = "MS-Excel CSV *";
inline constexpr std::string_view kHostExportName = "@orvantis5 Format";

// Values of the layout lines.
inline constexpr std::string_view kTabstop = "Tabstop";     // Trennzeichen: the tab character
inline constexpr std::string_view kKeinQualifier = "(kein)"; // Texterkennung: no qualifier

// One mapped column: its data type (the line's key, e.g. "Name", "Betrag", "Termin von"),
// where it stands, and the extras its type needs:
//   "Betrag", "Skontobetrag"     {amount format}            e.g. "M.MMM,PP"
//   "Termin von", "Termin bis"   {date format}              e.g. "TT.MM.JJJJ"
//   "Währung"                    {DM code, EURO code, currency for any other code}
//   "Zahlweise"                  {einmalig, monatlich, 2-monatlich, vierteljährlich,
//                                 halbjährlich, jährlich}   (the codes used in the file)
//   every other type             {}
struct ColumnEntry {
  std::string type;
  int position = 0;  // variabel: 1-based column number; fest: 1-based start character
  int length = 0;    // fest only: width in characters
  std::vector<std::string> extras;
};

struct Profile {
  std::string name;    // line 1
  std::string kind;    // line 2, first field
  std::string layout;  // line 2, second field: "fest" or "variabel"
  int skip = 0;        // line 2, third field: leading lines of the data file that are no records

  // Separated files only; written exactly as they stand in the file.
  std::optional<int> spalten;                // number of columns
  std::optional<std::string> trennzeichen;   // the separator character, or "Tabstop"
  std::optional<std::string> texterkennung;  // the qualifier character, or "(kein)"

  // Column entries in file order. Every type but "Verwendungszweck" should occur once;
  // when a type occurs twice the later entry counts.
  std::vector<ColumnEntry> columns;

  // Fixed values for all payments, as written in the file (amount in German notation,
  // e.g. "12,50"; currency e.g. "EUR").
  std::optional<std::string> betragGewaehlt;
  std::optional<std::string> waehrungGewaehlt;

  // Set by the reader only: a "Betrag" entry stood after the "Betrag gewählt" line, so the
  // column decides after all (whichever of the two comes later wins). A writer that puts
  // the fixed values last, as the assistant does, leaves it false.
  bool amountColumnAfterFixed = false;

  bool isFixedWidth() const { return layout == kFest; }
  bool isHostExport() const { return name == kHostExportName; }
  bool isExcelCsv() const { return name == kExcelCsvName; }
  bool isPaymentProfile() const { return kind == kZahlungsauftraege; }

  // The entry of a type (the last one when the type occurs more than once), or null.
  const ColumnEntry* column(std::string_view type) const;
  // All "Verwendungszweck" entries in file order.
  std::vector<const ColumnEntry*> purposeColumns() const;
  // True when the amount of every payment is the fixed "Betrag gewählt" value.
  bool usesFixedAmount() const { return betragGewaehlt.has_value() && !amountColumnAfterFixed; }
  bool hasAmount() const { return betragGewaehlt.has_value() || column("Betrag") != nullptr; }

  // The separator as a character ("Tabstop" → tab); empty when not set.
  std::string separator() const;
  // The text qualifier; empty when there is none ("(kein)") or it is not set.
  std::string qualifier() const;
};

// Why a profile cannot be used. The importers turn each kind into its message.
class ProfileError : public std::runtime_error {
 public:
  enum class Kind {
    WrongFile,  // line 2 without ";" or a kind other than "Zahlungsaufträge": "Falsche Profildatei."
    BadValue,   // a value that does not convert: "Fehler in der Profildatei in Zeile '...'"
    Unreadable, // the file cannot be opened
  };
  ProfileError(Kind kind, std::string line, std::string key, const std::string& what)
      : std::runtime_error(what), kind(kind), line(std::move(line)), key(std::move(key)) {}
  Kind kind;
  std::string line;  // the offending line as read (BadValue)
  std::string key;   // the entry being read (BadValue)
};

// Reads a profile from the bytes of a "*.@fr" file (ANSI or UTF-8, see TextDecoding.h).
// Throws ProfileError (WrongFile when line 2 has no ";", BadValue for values that do not
// convert). Keyed entries start at line 3; unknown keys and lines without ";" are ignored.
// It does not check the record kind or the mandatory entries: see
// Profile::isPaymentProfile and missingMandatoryEntries.
Profile parseProfile(std::string_view bytes);
Profile readProfile(const std::filesystem::path& file);
// Lines 1 and 2 only (name, kind, layout, skip), as the import window reads them first.
Profile readProfileHeader(const std::filesystem::path& file);

// The mandatory entries a profile lacks for its importer: "Name", "Konto-Nr", "BLZ", an
// amount ("Betrag" column or fixed amount), and for separated files "Trennzeichen",
// "Texterkennung" and "Spalten". Empty when the profile is complete.
std::vector<std::string> missingMandatoryEntries(const Profile& profile);

// ---- Conversions of column texts by the profile's formats ----

// The five amount formats of the assistant's list.
inline constexpr std::string_view kAmountFormats[] = {"MMMM,PP", "M.MMM,PP", "MMMMPP", "MMMM.PP", "M,MMM.PP"};

// An amount in German notation in cents: optional sign, digits with optional "."
// thousands separators, optional decimal comma, blanks around it; digits beyond the cent
// round half away from zero. Empty when the text is no such number.
std::optional<std::int64_t> parseGermanAmount(std::string_view text);

// Why an amount in cents cannot be the amount of a payment (negative, or beyond the eleven
// digits of the DTAUS amount fields, 999.999.999,99); nothing when it can.
std::optional<std::string> paymentAmountFault(std::int64_t cents);

// Why a text cannot be a profile's fixed amount ("Betrag gewählt"): no amount in German
// notation, or one no payment can carry; nothing when it can be.
std::optional<std::string> fixedAmountFault(std::string_view text);

// Column text (trimmed) → amount in cents by format. Empty when the text does not convert.
std::optional<std::int64_t> convertAmount(std::string_view text, std::string_view format);

// A date as the importers keep it in the record: "dd.mm.yyyy".
std::string dateText(const store::Datum& date);

// Column text → date by a format such as "TT.MM.JJJJ" or "JJMMTT". Two-digit years below
// 25 are 20yy, others 19yy; text that gives no valid calendar date gives `today`.
store::Datum convertDate(std::string_view text, std::string_view format, const store::Datum& today);

// Column text → currency by the "Währung" extras {DM code, EURO code, other}; the result
// is normalised ("DM" → "DEM", "EURO" → "EUR").
std::string convertCurrency(std::string_view text, const std::vector<std::string>& extras);
std::string normaliseCurrency(std::string currency);

// Column text → frequency in months (0, 1, 2, 3, 6, 12) by the six "Zahlweise" codes;
// an unknown code is 0 (one-time).
int convertFrequency(std::string_view text, const std::vector<std::string>& codes);

}  // namespace fd::freeimport
