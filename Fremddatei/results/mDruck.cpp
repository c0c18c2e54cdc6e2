/*
 * Builds the report runs of the result overview. A protocol run selects Protokoll.rpt by the job's
 * running number. A payment run takes its report file from the format, its selection formula from
 * the job's account, status, execution date and time and order class, and four sort fields from
 * the chosen sort entry. expandPaymentReports handles each job that sent something by first
 * rewriting the single Za row in DruckPro.mdb and only then expanding that job's payment run.
 */
#include "Fremddatei/results/mDruck.h"

#include <cstdio>

namespace fd::results {

// Captions in sort-entry order, so the index here is the sortEntry that paymentSortFields switches
// on; '&' marks the mnemonic letter.
const char* const kSortEntryCaptions[kSortEntries] = {
    "&Reihenfolge der Erfassung", "&Name, Ort", "&Ort, Name", "N&ummer", "BLZ, &Konto-Nr.", "Be&trag",
    "F&älligkeit", "Fib&u-Konto", "K&ategorie", "Verwendungszweck &1", "Verwendungszweck &2"};

const char* paymentReportFile(int format) {
  switch (format) {
    case Kurzform:
      return "ZahlungKurz.rpt";
    case Einzelzahlungen:
      return "AusZahlungEinzel.rpt";
    // Liste, and any value outside the enum, falls through to the list report.
    default:
      return "AusZahlungen.rpt";
  }
}

std::array<std::string, 4> paymentSortFields(int sortEntry, char direction) {
  // Any direction other than '-' counts as ascending, so both '+' and a blank give "+".
  const std::string d(1, direction == '-' ? '-' : '+');
  // The secondary fields by name and place are fixed ascending, whatever the chosen direction.
  const std::string name = "+ {EmpfZahlpfl.E_NameEins}", place = "+ {EmpfZahlpfl.E_Ort}";
  switch (sortEntry) {
    case 0: return {d + " {Zahlungen.ZahlungNr}", "", "", ""};
    // Example: entry 1 with '-' gives "- {EmpfZahlpfl.E_NameEins}", "+ {EmpfZahlpfl.E_Ort}", ""
    // and "".
    case 1: return {d + " {EmpfZahlpfl.E_NameEins}", place, "", ""};
    case 2: return {d + " {EmpfZahlpfl.E_Ort}", name, "", ""};
    case 3: return {d + " {EmpfZahlpfl.Nr}", name, place, ""};
    case 4: return {d + " {EmpfZahlpfl.E_BLZ}", "+ {EmpfZahlpfl.E_KontoNr}", name, place};
    // Amount sorts by both amount fields in the chosen direction, then by name and place.
    case 5: return {d + " {Zahlungen.Betrag}", d + " {Zahlungen.BetragEURO}", name, place};
    case 6: return {d + " {Zahlungen.TerminVon}", name, place, ""};
    case 7: return {d + " {Zahlungen.Fibu}", name, place, ""};
    case 8: return {d + " {Zahlungen.Kategorie}", name, place, ""};
    case 9: return {d + " {Zahlungen.VWZ1}", name, place, ""};
    case 10: return {d + " {Zahlungen.VWZ2}", name, place, ""};
    // An entry outside 0 to 10 gives four empty strings.
    default: return {};
  }
}

std::string protocolSelection(std::int32_t lfdNr) { return "{Senden.lfdNr} = " + std::to_string(lfdNr); }

namespace {

// Year, month and day of a stored date ("2026-12-13", also with a time, or "13.12.2026").
bool dateParts(const std::string& text, int& y, int& m, int& d) {
  char a = 0, b = 0;
  // Tries year-first with '-' separators first; sscanf ignores anything after the day, such as a
  // time. A day-first text fails the separator check here and is parsed by the second attempt.
  if (std::sscanf(text.c_str(), "%4d%c%2d%c%2d", &y, &a, &m, &b, &d) == 5 && a == '-' && b == '-') return true;
  return std::sscanf(text.c_str(), "%2d%c%2d%c%4d", &d, &a, &m, &b, &y) == 5 && a == '.' && b == '.';
}

// A stored time goes into the formula between quotes; a quote in it (never in a time the
// driver writes) must not end the text early, so it is left out.
std::string withoutQuotes(std::string text) {
  std::erase_if(text, [](char c) { return c == '\'' || c == '"'; });
  return text;
}

}  // namespace

std::string paymentSelection(const SendJob& job) {
  int y = 0, m = 0, d = 0;
  // dateParts may already have stored some parts before a format failed, so all three are reset
  // together.
  if (!dateParts(job.AusfuehrungAm, y, m, d)) y = m = d = 0;  // the report refuses date(0,0,0) with a message
  // Example: Auf_Nr 7, date "2026-12-13", time "10:15" and AuftragZa "Überweisung" give "... = 7
  // and (...) and {Zahlungen.AusDatum} = date(2026,12,13) and {Zahlungen.freiT1} = '10:15' and
  // val({Zahlungen.Textschluessel}) > 50000"; every other order class takes the < 50000 branch.
  return "{Zahlungen.Auf_Nr} = " + std::to_string(job.Auf_Nr) +
         " and ({Zahlungen.Status} = 'ausgeführt' or {Zahlungen.Status} = 'ausfremd')" + " and {Zahlungen.AusDatum} = " +
         "date(" + std::to_string(y) + "," + std::to_string(m) + "," + std::to_string(d) +
         ") and {Zahlungen.freiT1} = '" + withoutQuotes(job.AusfuehrungAmUhrzeit) +
         (job.AuftragZa == "Überweisung" ? "' and val({Zahlungen.Textschluessel}) > 50000"
                                         : "' and val({Zahlungen.Textschluessel}) < 50000");
}

ReportRun protocolRun(const std::filesystem::path& dataFolder, const SendJob& job) {
  // A protocol run has no sort fields.
  return {dataFolder / kProtokollReport, protocolSelection(job.lfdNr), {}, "Protokoll"};
}

ReportRun paymentRun(const std::filesystem::path& dataFolder, const SendJob& job, int format, int sortEntry,
                     char direction) {
  return {dataFolder / paymentReportFile(format), paymentSelection(job), paymentSortFields(sortEntry, direction),
          "Zahlungen"};
}

void writeZaRow(const store::StoreConfig& config, const SendJob& job, const PaymentPrintOptions& options) {
  // The transaction makes the delete and the insert one step: if either throws, rollback restores
  // the previous Za contents and the exception goes on to the caller.
  auto db = store::Database::open(config, "DruckPro.mdb");
  db->beginTransaction();
  try {
    // Za holds a single row, so all old rows are removed before the new one is added.
    db->execute("delete * from Za");
    auto za = db->openTable("Za");
    za.addNew();
    // Einzelzahlungen, or any higher value, gets the singular heading; Liste and Kurzform get the
    // plural.
    za.set("Bereich", options.format >= Einzelzahlungen ? "ausgeführte Zahlung" : "ausgeführte Zahlungen");
    za.set("Waehrung", job.Waehrung);
    // Bearbeiter is set only when asked for; otherwise the new row keeps the table's default.
    if (options.clerkNote) za.set("Bearbeiter", true);
    za.set("User", options.user);
    za.update();
    db->commit();
  } catch (...) {
    db->rollback();
    throw;
  }
}

std::vector<ReportRun> protocolRuns(const std::filesystem::path& dataFolder, const std::vector<SendJob>& jobs) {
  std::vector<ReportRun> runs;
  for (const SendJob& job : jobs) runs.push_back(protocolRun(dataFolder, job));
  return runs;
}

std::vector<ExpandedReport> expandPaymentReports(const store::StoreConfig& config, const std::vector<SendJob>& jobs,
                                                 const PaymentPrintOptions& options, const PrintMoment& moment) {
  std::vector<ExpandedReport> reports;
  for (const SendJob& job : jobs) {
    // A "Nein" job neither rewrites Za nor adds a report, so the result can be shorter than the
    // job list.
    if (job.ausgefuehrt == "Nein") continue;  // nothing was sent
    // Each job's Za row is written right before its own report is expanded. Because writeZaRow
    // deletes the whole table, writing every row first would leave only the last job's row for all
    // reports.
    writeZaRow(config, job, options);
    // The report file is looked up in config.folder.
    reports.push_back(
        expandReport(config, paymentRun(config.folder, job, options.format, options.sortEntry, options.direction), moment));
  }
  return reports;
}

}  // namespace fd::results
