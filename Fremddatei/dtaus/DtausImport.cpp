/*
 * Turns the records of DTAUS files into pending payments. prepare must run first: it reads each
 * chosen file completely, adds the E-record totals into totals_ and keeps the file list in files_.
 * run then refuses late DEM, reads the same files again with DtausReader and passes every record
 * through one importing::ImportRun. One ImportRecord is reused per file: an A record fills its
 * ordering-account fields, and each C record overwrites only the payment fields before it is
 * checked and stored.
 */
#include "Fremddatei/dtaus/DtausImport.h"

#include "Fremddatei/store/Encoding.h"
#include "Fremddatei/dtaus/DtausReader.h"
#include "Fremddatei/importing/ImportRun.h"
#include "Fremddatei/store/StorePayment.h"

namespace fd::dtaus {

namespace {

void fillOrderingAccount(store::ImportRecord& record, const Auftraggeber& a) {
  record.AuftraggeberBLZ = a.BLZ;
  record.AuftraggeberKontoNr = a.KontoNr;
  // The ordering name is stored as it stands (not folded like the recipient's texts), so it
  // is decoded here from the file's code page into the module's text.
  record.AuftraggeberName = fromAnsi(a.Name);
  // The file carries no bank name or order number, so whatever an earlier A record left in these
  // fields is cleared.
  record.AuftraggeberBank.clear();
  record.AuftraggeberAufNr = 0;
}

void fillPayment(store::ImportRecord& record, const Zahlung& c, const std::string& waehrung, const std::string& heute) {
  // Fields that DTAUS does not carry are cleared, so nothing from the previous C record stays in
  // the record.
  record.Nr.clear();
  record.Name = c.Name;
  record.Ort.clear();
  record.KontoNr = c.KontoNr;
  record.BLZ = c.BLZ;
  record.Bank.clear();
  record.EZ = 0;
  record.Waehrung = waehrung;
  // Only the amount in the file's currency is kept: in an EUR file Betrag is 0 DEM and BetragEURO
  // takes the EUR field; in a DEM file it is the other way round.
  const bool euro = waehrung == "EUR";
  // the reader's amounts are the file's eleven-digit cent fields: they fit in any Money
  record.Betrag = Money::dem(euro ? 0 : static_cast<std::int64_t>(c.BetragDEM));
  record.BetragEURO = Money::eur(euro ? static_cast<std::int64_t>(c.BetragEUR) : 0);
  record.SkontoBetrag = Money::eur(0);
  const std::vector<std::string> lines = c.verwendungszwecke();
  // VWZ slots past the lines read are blanked; lines beyond the last slot are dropped.
  for (std::size_t i = 0; i < record.VWZ.size(); ++i) record.VWZ[i] = i < lines.size() ? lines[i] : std::string();
  store::CountPurposeLines(record);
  record.Zahlweise = 0;
  // Both dates are set to today's ISO date.
  record.TerminVon = record.TerminBis = heute;
  record.Fibu.clear();
  record.Kategorie.clear();
  record.UKategorie.clear();
  record.Textschluessel = c.Textschluessel;
}

}  // namespace

DtausImport::DtausImport(RunState& state, store::Datum heute) : state_(state), heute_(heute) {}

bool DtausImport::prepare(const std::vector<std::filesystem::path>& files, UiPort& ui) {
  // Earlier results are dropped, so a second prepare starts over.
  files_.clear();
  totals_ = Totals{};
  for (const std::filesystem::path& file : files) {
    try {
      checkDtausFile(file);
      // checkDtausFile tests only the size and the first A mark; scanDtausFile reads every record
      // and checks its control sums.
      DtausSummary summary = scanDtausFile(file, file.string());
      totals_.dateien += summary.logischeDateien;
      totals_.zahlungen += summary.zahlungen;
      totals_.DEM += summary.DEM;
      totals_.EUR += summary.EUR;
    } catch (const DtausFileRefused& e) {
      ui.tell(e.what(), Icon::Critical);
      // Clearing files_ leaves a later run with no files, so no part of a refused selection is
      // imported.
      files_.clear();
      return false;
    } catch (const DtausFormatError& e) {
      ui.tell("Keine, oder falsche DTAUS-Datei: " + e.file() + "\nFehler: " + e.detail() + " Der Satz beginnt bei Byte " +
                   std::to_string(e.offset()) + ".\nimportieren wird abgebrochen.",
               Icon::Critical);
      files_.clear();
      return false;
    } catch (const std::exception& e) {
      ui.tell(e.what(), Icon::Critical);
      files_.clear();
      return false;
    }
    // A file is kept only after it has passed both checks.
    files_.push_back(file);
  }
  return true;
}

// True only when today is after kLetzterDemTag and the files hold any DEM cents; a file with only
// EUR amounts passes on any date.
bool DtausImport::spaeteDem() const { return heute_.nach(store::kLetzterDemTag) && totals_.DEM > 0; }

DtausImport::Lauf DtausImport::run(const importing::ImportPorts& ports) {
  UiPort& ui = ports.ui;
  Lauf lauf;
  if (spaeteDem()) {
    ui.tell("Zum 01.01.2002 können Zahlungsaufträge nur noch in der Währung EUR abgewickelt werden.");
    lauf.ergebnis = Ergebnis::Abgelehnt;
    return lauf;
  }
  try {
    importing::ImportRun run(state_, ports, importing::errorFilePath(state_.dataFolder(), heute_),
                             importing::ImportRun::CheckDigitNotice::MessageFirst);
    // The counter runs across all files, so progress goes from 1 up to totals_.zahlungen.
    long nummer = 0;
    for (const std::filesystem::path& file : files_)
      if (!importFile(file, run, ui, nummer)) return lauf;
    run.finish();
    lauf.gespeichert = run.stored();
    lauf.abgelehnt = run.rejected();
    lauf.fehlerdatei = run.errorFile();
    run.tellRejections("Datenträgeraustausch (DTA)\n\n" + std::to_string(run.stored()) +
                       " Datensätze zum Senden vorbereitet.");
  } catch (const std::exception& e) {
    ui.tell(std::string(e.what()) + "\nImport wird abgebrochen!", Icon::Critical);
    return lauf;
  }
  // The result is set before the channel choice, so a failure there does not undo the import
  // result.
  lauf.ergebnis = Ergebnis::Importiert;
  try {
    lauf.kanalGewaehlt = importing::chooseChannelOrTell(state_, ui);
  } catch (const std::exception& e) {
    // the payments are stored; only the tabs cannot be offered
    ui.tell(e.what(), Icon::Critical);
  }
  return lauf;
}

bool DtausImport::importFile(const std::filesystem::path& file, importing::ImportRun& run, UiPort& ui, long& nummer) {
  const std::string heute = heute_.iso();
  std::string waehrung;
  DtausReader reader(file, file.string());
  store::ImportRecord record;  // the ordering account of the A record stays for its C records
  for (auto satz = reader.next(); satz != DtausReader::Satz::Ende; satz = reader.next()) {
    if (satz == DtausReader::Satz::A) {
      const Auftraggeber& a = reader.auftraggeber();
      // A run whose E records total 0 DEM is taken as EUR even without the currency mark.
      waehrung = a.euroKennzeichen || totals_.DEM == 0 ? "EUR" : "DEM";
      fillOrderingAccount(record, a);
      // A refused ordering account stops the whole run, including the files after this one.
      if (!run.takeOrderingAccount(record)) {
        ui.tell("Auftrageberkonto: Falsche BLZ!\nImport wird abgebrochen!", Icon::Critical);
        return false;
      }
    } else if (satz == DtausReader::Satz::C) {
      fillPayment(record, reader.zahlung(), waehrung, heute);
      // The record's raw bytes go to the run along with the filled record.
      run.checkAndStore(record, reader.zahlung().raw);
      // Cancellation is checked after the record is stored, so a stop takes effect between
      // records.
      ui.progress(static_cast<int>(++nummer), static_cast<int>(totals_.zahlungen));
      if (ui.cancelRequested()) return false;
    }
  }
  return true;
}

}  // namespace fd::dtaus
