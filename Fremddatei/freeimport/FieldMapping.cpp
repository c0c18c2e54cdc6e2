/*
 * Implements the mapping step's rules: the type list per record kind, the extras each typed column
 * carries, the length warnings, the counting rules, and the building and writing of the profile.
 * finishMapping runs these in a fixed order. It asks for a name until a free one is given or the
 * user cancels, then lets checkTypeCounts refuse the draft. For payment orders without an amount
 * column it asks for a fixed amount, and only then writes buildProfile's result to a new or the
 * replaced file.
 */
#include "Fremddatei/freeimport/FieldMapping.h"

#include <algorithm>
#include <map>

#include "Fremddatei/freeimport/AssistantSamples.h"
#include "Fremddatei/freeimport/ProfileWriter.h"
#include "Fremddatei/store/TextOps.h"

namespace fd::freeimport {

namespace {

constexpr const char* kWeiterTitle = "Weiter...";

// The types that may stand at most once, in the order their rule is checked.
constexpr std::string_view kSingleTypes[] = {
    "Konto-Nr",     "Zahlpfl-Nr", "Empfänger-Nr", "Name",     "Ort",       "BLZ",
    "Betrag",       "Währung",    "Zahlweise",    "Termin von", "Termin bis", "Skontobetrag",
    "FIBU-Konto",   "Kategorie",  "Unterkategorie"};
constexpr std::string_view kPurpose = "Verwendungszweck";
// Verwendungszweck may be mapped to up to this many columns, unlike the types in kSingleTypes.
constexpr int kMaxPurposeLines = 14;

// The types without which the importer cannot fill a payment, in the order they are asked for.
constexpr std::string_view kMandatoryTypes[] = {"BLZ", "Name", "Konto-Nr"};

// Types whose imported text is cut to a width, with the rule the warning states.
struct LengthRule {
  std::string_view type;
  std::size_t limit;
  std::string_view text;
};
// Types absent here, other than "BLZ", never warn whatever their length.
constexpr LengthRule kLengthRules[] = {
    {"Konto-Nr", 10, "Konto-Nr darf nicht länger als 10 Zeichen sein!"},
    {"Zahlpfl-Nr", 27, "Zahlpfl-Nr darf nicht länger als 27 Zeichen sein!"},
    {"Empfänger-Nr", 27, "Empfänger-Nr darf nicht länger als 27 Zeichen sein!"},
    {"Name", 27, "Name darf nicht länger als 27 Zeichen sein!"},
    {"Ort", 27, "Ort darf nicht länger als 27 Zeichen sein!"},
    {"FIBU-Konto", 27, "FIBU-Konto darf nicht länger als 27 Zeichen sein!"},
    {"Kategorie", 27, "Kategorie darf nicht länger als 27 Zeichen sein!"},
    {"Unterkategorie", 27, "Unterkategorie darf nicht länger als 27 Zeichen sein!"},
    {"Verwendungszweck", 27, "Verwenungszweck darf nicht länger als 27 Zeichen sein!"},
};

// Both forms of an unmapped column are skipped by the counting and by buildProfile.
bool isMapped(std::string_view type) { return !type.empty() && type != kNichtImportieren; }

}  // namespace

std::vector<std::string> dataTypesFor(std::string_view recordKind) {
  std::vector<std::string> types{std::string(kNichtImportieren)};
  if (recordKind == kZahlungspflichtigenkonten) types.emplace_back("Zahlpfl-Nr");
  if (recordKind == kEmpfaengerkonten) types.emplace_back("Empfänger-Nr");
  // These follow the kind-specific number field, so every record kind offers Name, Ort, Konto-Nr
  // and BLZ.
  for (const char* type : {"Name", "Ort", "Konto-Nr", "BLZ"}) types.emplace_back(type);
  // Payment orders also offer every further field the importers fill, so that the format
  // frames for dates, frequency and discount can be reached.
  if (recordKind == kZahlungsauftraege)
    for (const char* type : {"Betrag", "Währung", "Verwendungszweck", "Termin von", "Termin bis", "Zahlweise",
                             "Skontobetrag", "FIBU-Konto", "Kategorie", "Unterkategorie"})
      types.emplace_back(type);
  return types;
}

std::string MappingFormats::dateFormat() const {
  std::string format;
  // Empty separator choices vanish in the join: parts {TT, "", MM, "", JJ} give "TTMMJJ".
  for (const std::string& part : dateParts) format += part;
  return format;
}

std::vector<std::string> MappingFormats::extrasFor(std::string_view type) const {
  if (type == "Betrag") return {betragFormat};
  if (type == "Skontobetrag") return {skontoFormat};
  // The substring test matches both "Termin von" and "Termin bis", so both columns carry the one
  // date format.
  if (type.find("Termin") != std::string_view::npos) return {dateFormat()};
  // The DM and EURO codes are trimmed before they are written; the other-currency choice is kept
  // as it stands.
  if (type == "Währung") return {store::Trimmed(dmCode), store::Trimmed(euroCode), otherCurrency};
  if (type == "Zahlweise") {
    std::vector<std::string> codes;
    for (const std::string& code : zahlweiseCodes) codes.push_back(store::Trimmed(code));
    return codes;
  }
  return {};
}

std::optional<std::string> lengthWarning(std::string_view type, std::size_t sampleLength) {
  std::string_view rule;
  if (type == "BLZ") {
    // BLZ warns on any length but 8, shorter ones too; the other rules warn only above their
    // limit, e.g. a Name sample of 27 characters passes and one of 28 warns.
    if (sampleLength != 8) rule = "BLZ muß 8-stellig und numerisch sein!";
  } else {
    for (const LengthRule& r : kLengthRules)
      if (r.type == type && sampleLength > r.limit) rule = r.text;
  }
  if (rule.empty()) return std::nullopt;
  return std::string(rule) + "\n\nDie zu importierenden Daten werden auf die entsprechende Länge gekürzt.";
}

std::optional<std::string> lengthWarning(std::string_view type, const std::vector<std::string>& samples) {
  // Stops at the first sample that breaks the rule, so at most one warning per column comes back.
  for (const std::string& sample : samples)
    if (auto warning = lengthWarning(type, characterCount(sample))) return warning;
  return std::nullopt;
}

std::optional<MessageBox> checkTypeCounts(const std::vector<std::string>& rowTypes) {
  // std::less<> lets countOf look up string_view keys directly; types never mapped are absent and
  // count as 0.
  std::map<std::string, int, std::less<>> counts;
  for (const std::string& type : rowTypes)
    if (isMapped(type)) ++counts[type];
  auto countOf = [&](std::string_view type) {
    auto it = counts.find(type);
    return it == counts.end() ? 0 : it->second;
  };
  auto tooMany = [](std::string_view type, int count, int limit) {
    return MessageBox{"Sie haben für " + std::to_string(count) + " Spalten den Datentyp '" + std::string(type) +
                          "' gewählt!\n\nDer Datentyp '" + std::string(type) + "' darf nur " +
                          std::to_string(limit) + "-mal zugewiesen werden.",
                      kWeiterTitle, Icon::Critical};
  };

  // The rule order decides which message appears: upper limits come before the mandatory types, so
  // {Name, Name, Ort} reports Name chosen for 2 columns even though BLZ is also missing.
  for (std::string_view type : kSingleTypes)
    if (countOf(type) > 1) return tooMany(type, countOf(type), 1);
  if (countOf(kPurpose) > kMaxPurposeLines) return tooMany(kPurpose, countOf(kPurpose), kMaxPurposeLines);

  for (std::string_view type : kMandatoryTypes)
    if (countOf(type) == 0)
      return MessageBox{"Sie haben für keine Spalte den Datentyp '" + std::string(type) +
                            "' gewählt!\n\nFür den Import sind die nachfolgenden Datentypen Pflicht.\n"
                            "Name (max. 27 Zeichen)\nKonto-Nr (max. 10 Zeichen, numerisch)\nBLZ (8 Zeichen, numerisch)",
                        kWeiterTitle, Icon::Critical};
  return std::nullopt;
}

Profile buildProfile(const MappingDraft& draft, const std::string& name, const std::string& fixedAmount,
                     const std::string& fixedCurrency) {
  Profile profile;
  profile.name = name;
  profile.kind = draft.recordKind;
  profile.layout = std::string(draft.fixedWidth ? kFest : kVariabel);
  profile.skip = draft.skip;
  if (!draft.fixedWidth) {
    profile.spalten = draft.columnCount;
    profile.trennzeichen = draft.separator;
    profile.texterkennung = draft.qualifier;
  }
  for (std::size_t row = 0; row < draft.rowTypes.size(); ++row) {
    const std::string& type = draft.rowTypes[row];
    if (!isMapped(type)) continue;
    // The column number counts every row, mapped or not, so a type on the fourth row is written as
    // column 4 even when earlier rows are skipped.
    ColumnEntry entry{type, static_cast<int>(row) + 1, 0, draft.formats.extrasFor(type)};
    if (draft.fixedWidth) {
      // rowTypes and fixedColumns must line up row by row; at() throws when a fixed-width draft
      // has fewer columns than rows.
      const FixedColumn& column = draft.fixedColumns.at(row);
      entry.position = column.start;
      entry.length = column.length;
    }
    profile.columns.push_back(std::move(entry));
  }
  if (!fixedAmount.empty()) profile.betragGewaehlt = fixedAmount;
  if (!fixedCurrency.empty()) profile.waehrungGewaehlt = fixedCurrency;
  return profile;
}

std::optional<std::filesystem::path> profileWithName(const std::filesystem::path& folder, const std::string& name,
                                                     const std::optional<std::filesystem::path>& except) {
  std::error_code ec;
  // Because of the error code, a folder that cannot be listed yields no entries and so no clash.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const auto& file = entry.path();
    // Skipping `except` lets a rerun keep the name of the profile it is about to overwrite.
    if (file.extension() != ".@fr" || (except && file.filename() == except->filename())) continue;
    try {
      if (store::sameIgnoringCase(store::Trimmed(readProfileHeader(file).name), store::Trimmed(name))) return file;
    } catch (const ProfileError&) {
      // a file that is no readable profile names no send format
    }
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> finishMapping(const MappingDraft& draft, UiPort& ui,
                                                   ProfileAssistantPort& dialogs,
                                                   const std::filesystem::path& folder,
                                                   const std::optional<std::filesystem::path>& replace) {
  // A name of blanks only names nothing; a line break would end the name line early. A name
  // another profile has would make two send formats that nobody can tell apart: it is
  // refused before anything else is checked, and the dialog offers what was typed again.
  std::string name;
  for (;;) {
    // The previous name is offered again; it is empty on the first pass.
    std::optional<std::string> typed = dialogs.askProfileName(name);
    if (!typed) return std::nullopt;
    name = std::move(*typed);
    std::replace_if(name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    // A blank name ends the step like a cancel, with no message.
    if (store::Trimmed(name).empty()) return std::nullopt;
    const auto other = profileWithName(folder, name, replace);
    if (!other) break;
    ui.tell("Ein Sendeprofil mit dem Namen \"" + store::Trimmed(name) + "\" gibt es schon (" +
                other->filename().string() + "). Bitte wählen Sie einen anderen Namen.",
            Icon::Exclamation);
  }

  // Checked only after a free name was given, so a broken draft is refused after the name dialog.
  if (auto broken = checkTypeCounts(draft.rowTypes)) {
    ui.ask(*broken);
    return std::nullopt;
  }

  std::string fixedAmount, fixedCurrency;
  if (draft.recordKind == kZahlungsauftraege) {
    auto count = [&](std::string_view type) { return std::count(draft.rowTypes.begin(), draft.rowTypes.end(), type); };
    const bool hasCurrencyColumn = count("Währung") > 0;
    // checkTypeCounts has already refused more than one Betrag column, so the branches here cover
    // no amount column or exactly one.
    if (count("Betrag") == 0) {
      // A fixed amount the importers would refuse is asked again instead of being written
      // into a profile that no import can use.
      for (;;) {
        // The currency is asked for only when no column carries it; with a currency column the
        // fixed currency stays empty.
        const std::optional<FixedAmount> amount = dialogs.askFixedAmount(!hasCurrencyColumn);
        if (!amount || store::Trimmed(amount->amount).empty()) return std::nullopt;
        fixedAmount = store::Trimmed(amount->amount);
        if (!hasCurrencyColumn) fixedCurrency = amount->currency;
        const auto fault = fixedAmountFault(fixedAmount);
        if (!fault) break;
        ui.tell(*fault, Icon::Exclamation, kWeiterTitle);
      }
    } else if (count("Betrag") == 1 && !hasCurrencyColumn) {
      // One amount column without a currency column gets EUR as the fixed currency.
      fixedCurrency = "EUR";
    }
  }

  const std::filesystem::path file = replace ? *replace : folder / profileFileName(smallestFreeProfileNumber(folder));
  // The name is written as typed, with line breaks turned into spaces; trimming is used only for
  // the checks above.
  writeProfile(file, buildProfile(draft, name, fixedAmount, fixedCurrency));
  return file;
}

}  // namespace fd::freeimport
