#pragma once
// Step 3 of the profile assistant without its windows: which data types a column may get,
// the formats of the typed columns, the length warnings, the counting rules, and the
// finishing step that asks for name and fixed amount and writes the new profile. The two
// window twins (fixed width and separated) share all of it; they differ only in how a
// column's position is written.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Fremddatei/session/UiPort.h"
#include "Fremddatei/freeimport/ProfileAssistantPort.h"
#include "Fremddatei/freeimport/ColumnRuler.h"
#include "Fremddatei/freeimport/Profile.h"

namespace fd::freeimport {

// The type that maps a column to nothing; an empty type means the same.
inline constexpr std::string_view kNichtImportieren = "nicht importieren";

// The entries of the type list for a record kind, "nicht importieren" first: the account
// fields, and for payment orders the amount, currency, purpose and further payment fields.
std::vector<std::string> dataTypesFor(std::string_view recordKind);

// The choices of the date-format lists: parts and separators ("" = none).
inline constexpr std::string_view kDateParts[] = {"TT", "MM", "JJ", "JJJJ"};
inline constexpr std::string_view kDateSeparators[] = {".", ":", ",", ";", "/", "-", "_", " ", ""};
// The currency list for codes that are neither the DM nor the EURO code.
inline constexpr std::string_view kOtherCurrencies[] = {"EUR"};

// The settings of the format frames. There is one frame per kind of format, so both due
// dates share the date format.
struct MappingFormats {
  std::string betragFormat = "MMMM,PP";   // Kombi3
  std::string skontoFormat = "MMMM,PP";   // Kombi9
  std::array<std::string, 5> dateParts{"TT", ".", "MM", ".", "JJJJ"};  // Kombi4..Kombi8
  // einmalig, monatlich, 2-monatlich, vierteljährlich, halbjährlich, jährlich
  std::array<std::string, 6> zahlweiseCodes;
  std::string dmCode = "DM";
  std::string euroCode = "EURO";
  std::string otherCurrency = "EUR";  // Kombi2

  // The five date selections concatenated, e.g. "TT.MM.JJJJ".
  std::string dateFormat() const;
  // The extras a column of this type carries in the profile.
  std::vector<std::string> extrasFor(std::string_view type) const;
};

// The length warning for a column whose sample is `sampleLength` characters long, or
// nothing when the sample fits the type. "BLZ" warns when the length is not 8.
std::optional<std::string> lengthWarning(std::string_view type, std::size_t sampleLength);
// The length warning for a column by its sample values (one per data line of the sample):
// the warning of the first value that breaks the type's rule.
std::optional<std::string> lengthWarning(std::string_view type, const std::vector<std::string>& samples);

// The first counting rule the row types break, as the message to show; nothing when the
// assignment is acceptable. Every type but "Verwendungszweck" at most once, that one at
// most 14 times; "BLZ", "Name" and "Konto-Nr" at least once.
std::optional<MessageBox> checkTypeCounts(const std::vector<std::string>& rowTypes);

// Everything the mapping step knows when its "Weiter >" is pressed.
struct MappingDraft {
  std::string recordKind{kZahlungsauftraege};
  bool fixedWidth = false;
  int skip = 0;
  // separated files: the number of columns, the separator ("Tabstop" for the tab) and the
  // qualifier ("(kein)" for none), as the step-2 lists show them
  int columnCount = 0;
  std::string separator;
  std::string qualifier;
  // one type per column of the data file, left to right; fixed width: their positions
  std::vector<std::string> rowTypes;
  std::vector<FixedColumn> fixedColumns;
  MappingFormats formats;
};

// The profile the draft describes, with the name and the fixed values (empty = none).
Profile buildProfile(const MappingDraft& draft, const std::string& name, const std::string& fixedAmount,
                     const std::string& fixedCurrency);

// The profile file in folder (other than `except`) whose name is `name`, trimmed and without
// regard to case; nothing when no profile has that name.
std::optional<std::filesystem::path> profileWithName(const std::filesystem::path& folder, const std::string& name,
                                                     const std::optional<std::filesystem::path>& except = {});

// Finishes the mapping step: asks for the profile name (dialogs), checks the counting rules
// (told through ui), asks for a fixed amount when no column carries the amount (dialogs),
// and writes the profile into
// `folder` under the smallest free number, or over `replace` when given (the profile this
// assistant run wrote before the user came back to the mapping). Returns the profile's
// path, or nothing when the user cancelled or a rule was broken (the message is shown).
std::optional<std::filesystem::path> finishMapping(const MappingDraft& draft, UiPort& ui,
                                                   ProfileAssistantPort& dialogs,
                                                   const std::filesystem::path& folder,
                                                   const std::optional<std::filesystem::path>& replace = {});

}  // namespace fd::freeimport
