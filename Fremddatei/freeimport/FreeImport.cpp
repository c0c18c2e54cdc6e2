#include "Fremddatei/freeimport/FreeImport.h"

#include <algorithm>
#include <array>

#include "Fremddatei/importing/ImportRun.h"
#include "Fremddatei/freeimport/DataFile.h"
#include "Fremddatei/freeimport/LineTokenizer.h"
#include "Fremddatei/store/Files.h"
#include "Fremddatei/store/OrderKinds.h"
#include "Fremddatei/store/TextOps.h"
#include "Fremddatei/validation/Iban.h"

namespace fd::freeimport {

namespace {

using store::FirstCharacters;
using store::Trimmed;

constexpr const char* kKeineDatensaetze = "Die zu importierende Datei enthält keine Datensätze.";
constexpr const char* kAbgebrochen = "Import wird abgebrochen!";

// Trimmed and cut to the field's width.
std::string field(std::string_view text, std::size_t width) { return FirstCharacters(Trimmed(text), width); }

// The host's Format(number, "00"): a number with at least two digits; text that is no
// number stays as it is.
std::string twoDigits(const std::string& text) {
  const std::string t = Trimmed(text);
  if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos) return t;
  return t.size() < 2 ? "0" + t : t;
}

void tellWrongTextKey(UiPort& ui, const std::string& key) {
  ui.tell("Falscher Textschlüssel: " + key + "\n" + kAbgebrochen + "\n" + "gültige Texthschlüssel sind:\n" +
              "  51000 - Standardüberweisungen\n" + "  53000 - Lohn-/Gehalt-/Rentenzahlungen\n" +
              "  54000 - Vermögenswirksame Leistungen\n" + "  05000 - Lastschriften (Einzugsermächtigung)\n" +
              "  04000 - Abbuchungsverfahren",
          Icon::Critical);
}

// A host export whose header names no valid text key: the message is shown, the run ends.
struct WrongTextKey {};
// The person asked the run to stop: it ends at a record boundary, silently, keeping nothing.
struct StopRequested {};

// One run of either importer over one data file.
class Importer {
 public:
  Importer(RunState& state, const FreeImportPorts& ports, const Profile& profile, const FreeImportFiles& files,
           store::Datum today, bool fixedWidth)
      : state_(state),
        ports_(ports),
        ui_(ports.ui),
        profile_(profile),
        files_(files),
        today_(today),
        fixed_(fixedWidth) {}

  FreeImportResult run() {
    if (!hasMandatoryEntries()) return result_;
    try {
      importing::ImportRun run(state_, {ui_, ports_.editor}, files_.errorFile);
      if (!importData(run)) return result_;  // told; the run, not finished, keeps nothing
      run.finish();
      ui_.progress(1, 1, "Panel");
      run.tellRejections(std::to_string(run.stored()) +
                         (fixed_ ? " Datensätze zum Senden vorbereitet." : " Datensätze importiert."));
      result_.success = true;
      result_.stored = run.stored();
      result_.rejected = run.rejected();
      result_.cuts = run.cuts();
    } catch (const std::exception& e) {
      // The store, the disk or a file failed: no data line is to blame, so none is named.
      ui_.tell(std::string(e.what()) + "\n" + kAbgebrochen, Icon::Critical);
      result_.success = false;
    }
    return result_;
  }

 private:
  // Reads the data file into the run. False after an error at a line (told with its line
  // number), a host export with a wrong text key (told) or a stop asked for; errors of the store and of
  // files are no fault of a line and go on to the caller.
  bool importData(importing::ImportRun& run) {
    try {
      DataFile data(files_.data);
      singleByteFile_ = data.encoding() == TextEncoding::Windows1252;
      const long records = countLines(files_.data) - profile_.skip;
      if (takeOrderingParty(data, run)) importRecords(data, run, records);
      return true;
    } catch (const WrongTextKey&) {
      return false;
    } catch (const StopRequested&) {
      return false;
    } catch (const LineError& e) {
      abort(e.number, e.what());
      return false;
    } catch (const store::StoreError&) {
      throw;
    } catch (const store::FileError&) {
      throw;
    } catch (const DataFileError&) {
      throw;
    } catch (const std::exception& e) {  // e.g. a stop asked for at a record
      abort(0, e.what());
      return false;
    }
  }

  bool hasMandatoryEntries() {
    if (missingMandatoryEntries(profile_).empty()) return true;
    std::string text = "Die gewählte Profildatei ist fehlerhaft.\nNachfolgende Felder sind Pflicht:\nName\nKonto-Nr\nBLZ\nBetrag";
    if (!fixed_) text += "\nTrennzeichen\nTexterkennung\nSpaltenvAnzahl";
    ui_.tell(text, Icon::Critical);
    return false;
  }

  std::unique_ptr<LineTokenizer> tokenizer(int columns) const {
    if (fixed_) return std::make_unique<FixedWidthTokenizer>();
    return std::make_unique<SeparatedTokenizer>(columns, profile_.separator(), profile_.qualifier());
  }

  bool nextLine(DataFile& data) {
    if (!data.next(raw_, text_)) return false;
    currentLine_ = data.lineNumber();
    return true;
  }

  // Step before the records: the ordering account and text key of the run, then the lines
  // before the first record. False when there is nothing to import.
  bool takeOrderingParty(DataFile& data, importing::ImportRun& run) {
    if (profile_.isHostExport()) return takeHostExportHeader(data, run);
    const std::optional<OrderingAccountChoice> choice = ports_.orderingAccount.chooseOrderingAccount();
    if (!choice) return false;
    result_.accountChosen = true;
    loadChosenAccount(run, choice->aufNr);
    record_.Textschluessel = choice->textschluessel;
    for (int i = 0; i < profile_.skip; ++i) {
      if (!nextLine(data)) {
        ui_.tell(kKeineDatensaetze);
        return false;
      }
    }
    return true;
  }

  void loadChosenAccount(importing::ImportRun& run, long aufNr) {
    auto account = run.payments().stammPro().openRecordset(
        "select KontoNr, BLZ, Bank, NameEins from Auftraggeber where Auf_Nr = ?", {store::Value(aufNr)});
    if (account.eof()) throw std::runtime_error("Das Auftraggeberkonto " + std::to_string(aufNr) + " gibt es nicht.");
    store::ImportRecord& r = record_;
    r.AuftraggeberKontoNr = account["KontoNr"].text();
    r.AuftraggeberBLZ = account["BLZ"].text();
    r.AuftraggeberBank = account["Bank"].text();
    r.AuftraggeberName = account["NameEins"].text();
    r.AuftraggeberAufNr = aufNr;
  }

  // The host program's own export: line 2 names the ordering party and the text key; the
  // first record is line `skip` (at least line 3).
  bool takeHostExportHeader(DataFile& data, importing::ImportRun& run) {
    if (!nextLine(data) || !nextLine(data)) {
      ui_.tell(kKeineDatensaetze);
      return false;
    }
    store::ImportRecord& r = record_;
    std::string keyNumber;
    if (fixed_) {
      FixedWidthTokenizer header;
      header.setLine(text_);
      r.AuftraggeberName = header.value({"", 19, 27, {}});
      r.AuftraggeberKontoNr = header.value({"", 46, 10, {}});
      r.AuftraggeberBLZ = header.value({"", 56, 8, {}});
      keyNumber = header.value({"", 64, 2, {}});
    } else {
      auto header = tokenizer(5);
      header->setLine(text_);
      r.AuftraggeberName = header->value({"", 2, 0, {}});
      r.AuftraggeberKontoNr = header->value({"", 3, 0, {}});
      r.AuftraggeberBLZ = header->value({"", 4, 0, {}});
      keyNumber = header->value({"", 5, 0, {}});
    }
    r.AuftraggeberName = field(r.AuftraggeberName, 27);
    r.AuftraggeberKontoNr = field(r.AuftraggeberKontoNr, 10);
    r.AuftraggeberBLZ = field(r.AuftraggeberBLZ, 8);
    const std::string key = twoDigits(keyNumber) + "000";
    if (!store::isOrderKindKey(key)) {
      tellWrongTextKey(ui_, key);
      throw WrongTextKey{};
    }
    r.Textschluessel = key;
    if (!run.takeOrderingAccount(r)) {
      // The header's account is not in the bank directory: the person chooses one; the
      // header's order kind stays.
      const std::optional<OrderingAccountChoice> choice = ports_.orderingAccount.chooseOrderingAccount();
      if (!choice) return false;
      loadChosenAccount(run, choice->aufNr);
    }
    result_.accountChosen = true;
    for (long line = 3; line < profile_.skip; ++line)
      if (!nextLine(data)) return false;
    return true;
  }

  void importRecords(DataFile& data, importing::ImportRun& run, long records) {
    ui_.progress(0, static_cast<int>(std::max(records, 0L)), "Panel");
    auto split = tokenizer(profile_.spalten.value_or(1));
    const std::string textKey = record_.Textschluessel;
    long done = 0;
    while (nextLine(data)) {
      if (ui_.cancelRequested()) throw StopRequested{};
      if (Trimmed(text_).empty()) continue;
      split->setLine(text_);
      cuts_.clear();
      fillRecord(*split, textKey);
      run.checkAndStore(record_, raw_, cuts_);
      if (done < records) ui_.progress(static_cast<int>(++done), static_cast<int>(records), "Panel");
    }
  }

  std::string value(const LineTokenizer& split, std::string_view type) const {
    const ColumnEntry* entry = profile_.column(type);
    return entry ? split.value(*entry) : std::string();
  }

  // A column's amount by its format; a text that is no amount, or an amount no payment can
  // carry, is a data error of the line.
  std::int64_t amount(const LineTokenizer& split, const ColumnEntry& entry) const {
    const std::string text = split.value(entry);
    auto converted = convertAmount(text, entry.extras.empty() ? std::string_view() : entry.extras.front());
    if (!converted) throw LineError(13, "Typen unverträglich");
    if (auto fault = paymentAmountFault(*converted)) throw LineError(6, *fault + " Spalte " + entry.type + ": \"" + text + "\"");
    return *converted;
  }

  // Trimmed and cut to the field's width; what is cut off is noted for the summary, so
  // that nothing is lost unseen.
  std::string fitted(std::string_view text, std::size_t width, std::string fieldName) {
    const std::string whole = Trimmed(text);
    std::string kept = FirstCharacters(whole, width);
    if (kept.size() < whole.size())
      cuts_.push_back({"Zeile " + std::to_string(currentLine_), std::move(fieldName), whole.substr(kept.size())});
    return kept;
  }

  // Names, places and purpose lines are folded by CleanText, which knows the umlauts of
  // the ANSI and DOS code pages and of the 7-bit set by their bytes; a single-byte file
  // therefore hands them over as its bytes, as the DTAUS import does.
  std::string foldedText(std::string_view text, std::string fieldName) {
    std::string cut = fitted(text, 27, std::move(fieldName));
    return singleByteFile_ ? toAnsi(cut) : cut;
  }

  // The account number and bank code of a separated file keep only their digits; those of
  // a fixed-width file stay as they stand.
  std::string numberField(const std::string& text, std::size_t width, std::string fieldName) {
    std::string cut = fitted(text, width, std::move(fieldName));
    return fixed_ ? cut : store::DigitsOnly(cut);
  }

  // A German IBAN gives bank code and account number (checked then like any other). DTAUS
  // carries German accounts only: another country's IBAN, or a text that is no IBAN, is a
  // data error of the line.
  void takeIban(const std::string& text) {
    const validation::IbanForm form = validation::pruefeIbanForm(text);
    if (!form.gueltig) throw LineError(5, "IBAN " + text + ": " + form.grund);
    if (form.iban.compare(0, 2, "DE") != 0)
      throw LineError(5, "IBAN " + form.iban + ": Zahlungen im DTAUS-Format gehen nur an deutsche Konten, diese IBAN ist aus " +
                             form.iban.substr(0, 2) + ".");
    const validation::DeutschesKonto konto = validation::deutschesKonto(form.iban);
    record_.BLZ = konto.blz;
    // the account number as people write it, without the IBAN's padding zeros
    const std::size_t erste = std::min(konto.konto.find_first_not_of('0'), konto.konto.size() - 1);
    record_.KontoNr = field(konto.konto.substr(erste), 10);
  }

  void fillRecord(const LineTokenizer& split, const std::string& textKey) {
    store::ImportRecord& r = record_;
    r.Nr = fitted(value(split, "Nr"), 27, "Nr");
    r.Name = foldedText(value(split, "Name"), "Name");
    r.Ort = foldedText(value(split, "Ort"), "Ort");
    r.KontoNr = numberField(value(split, "Konto-Nr"), 10, "Konto-Nr");
    r.BLZ = numberField(value(split, "BLZ"), 8, "BLZ");
    if (const std::string iban = store::Trimmed(value(split, "IBAN")); !iban.empty()) takeIban(iban);
    r.Bank.clear();
    r.EZ = 0;

    const ColumnEntry* currencyColumn = profile_.column("Währung");
    std::string currency;
    if (profile_.waehrungGewaehlt)
      currency = normaliseCurrency(*profile_.waehrungGewaehlt);
    else if (currencyColumn)
      currency = convertCurrency(split.value(*currencyColumn), currencyColumn->extras);
    r.Waehrung = field(currency, 3);

    const std::int64_t betrag = profile_.usesFixedAmount() ? *parseGermanAmount(*profile_.betragGewaehlt)
                                                           : amount(split, *profile_.column("Betrag"));
    if (r.Waehrung == "EUR") {
      r.BetragEURO = Money::eur(betrag);
      r.Betrag = Money::dem(0);
    } else {
      // Anything but EUR is stored as a DEM payment, so it counts as one.
      r.Betrag = Money::dem(betrag);
      r.BetragEURO = Money::eur(0);
      if (today_.nach(store::kLetzterDemTag)) result_.lateEuro = true;
    }
    const ColumnEntry* skonto = profile_.column("Skontobetrag");
    r.SkontoBetrag = Money::eur(skonto ? amount(split, *skonto) : 0);

    for (auto& line : r.VWZ) line.clear();
    const auto purposes = profile_.purposeColumns();
    for (std::size_t i = 0; i < purposes.size(); ++i) {
      if (i >= r.VWZ.size()) throw LineError(9, "Index außerhalb des gültigen Bereichs");
      r.VWZ[i] = foldedText(split.value(*purposes[i]), "Verwendungszweck " + std::to_string(i + 1));
    }

    r.TerminVon = date(split, "Termin von");
    r.TerminBis = date(split, "Termin bis");
    const ColumnEntry* zahlweise = profile_.column("Zahlweise");
    r.Zahlweise = zahlweise ? convertFrequency(split.value(*zahlweise), zahlweise->extras) : 0;
    r.Fibu = fitted(value(split, "FIBU-Konto"), 27, "FIBU-Konto");
    r.Kategorie = fitted(value(split, "Kategorie"), 27, "Kategorie");
    r.UKategorie = fitted(value(split, "Unterkategorie"), 27, "Unterkategorie");
    r.Textschluessel = textKey;
  }

  std::string date(const LineTokenizer& split, std::string_view type) const {
    const ColumnEntry* entry = profile_.column(type);
    if (!entry) return dateText(today_);
    return dateText(convertDate(split.value(*entry), entry->extras.empty() ? "" : entry->extras.front(), today_));
  }

  // The error handler: tells what went wrong in which line; the import run, not finished,
  // takes every payment of this run back.
  FreeImportResult abort(int number, const std::string& description) {
    std::string text = std::string(kAbgebrochen) + "\n\nFehler in Zeile " + std::to_string(currentLine_) + "\n";
    text += number == 13 ? "Fehler: falsche Zeichen in der Eingabe."
                         : "Fehler: " + description + " (" + std::to_string(number) + ")";
    ui_.tell(text, Icon::Critical);
    result_.success = false;
    return result_;
  }

  RunState& state_;
  const FreeImportPorts& ports_;
  UiPort& ui_;
  const Profile& profile_;
  const FreeImportFiles& files_;
  store::Datum today_;
  bool fixed_;
  FreeImportResult result_;
  store::ImportRecord record_;  // the ordering party of the run, then each record's fields
  std::string raw_, text_;
  std::vector<importing::TextCut> cuts_;  // of the record being read
  long currentLine_ = 0;
  bool singleByteFile_ = false;
};

}  // namespace

std::string importerName(const Profile& profile) { return profile.isFixedWidth() ? "festeLaenge" : "variableLaenge"; }

std::string kindLabel(const Profile& profile) {
  if (profile.isFixedWidth()) return "ASCII (feste Satzlänge SDF)";
  return profile.isExcelCsv() ? "MS-Excel CSV" : "ASCII (variable Satzlänge)";
}

FreeImportResult variableLaenge(RunState& state, const FreeImportPorts& ports, const Profile& profile,
                                const FreeImportFiles& files, store::Datum today) {
  return Importer(state, ports, profile, files, today, false).run();
}

FreeImportResult festeLaenge(RunState& state, const FreeImportPorts& ports, const Profile& profile,
                             const FreeImportFiles& files, store::Datum today) {
  return Importer(state, ports, profile, files, today, true).run();
}

std::optional<Profile> readPaymentProfile(UiPort& ui, const std::filesystem::path& file) {
  Profile profile;
  try {
    profile = readProfile(file);
  } catch (const ProfileError& e) {
    tellProfileError(ui, e);
    return std::nullopt;
  }
  if (!profile.isPaymentProfile()) {
    ui.tell("Falsche Profildatei.", Icon::Information);
    return std::nullopt;
  }
  return profile;
}

FreeImportResult importWithProfile(RunState& state, const FreeImportPorts& ports, const FreeImportFiles& files,
                                   store::Datum today) {
  const std::optional<Profile> profile = readPaymentProfile(ports.ui, files.profile);
  if (!profile) return {};
  return profile->isFixedWidth() ? festeLaenge(state, ports, *profile, files, today)
                                 : variableLaenge(state, ports, *profile, files, today);
}

void tellProfileError(UiPort& ui, const ProfileError& error) {
  switch (error.kind) {
    case ProfileError::Kind::WrongFile:
      ui.tell("Falsche Profildatei.", Icon::Information);
      return;
    case ProfileError::Kind::BadValue:
      ui.tell("Fehler in der Profildatei in Zeile '" + error.line + "'\nEintrag: " + error.key + "\n" + kAbgebrochen,
              Icon::Critical);
      return;
    case ProfileError::Kind::Unreadable:
      ui.tell(std::string(error.what()) + "\n" + kAbgebrochen, Icon::Critical);
      return;
  }
}

}  // namespace fd::freeimport
