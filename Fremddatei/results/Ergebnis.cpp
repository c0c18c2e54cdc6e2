/*
 * Reads the send jobs of the result overview and their messages from SendenPro.mdb and builds the
 * sort clauses for the job list. It also decides which printouts follow a run and, on close,
 * removes the active jobs together with their messages.
 */
#include "Fremddatei/results/Ergebnis.h"

namespace fd::results {

std::string sendJobQuery(store::Database& senden) {
  // Joins Senden with Auftraggeber from the attached databases and lists only active jobs with
  // AuftragZa set. The query has no order of its own, so callers append one from orderClause.
  return "select Senden.lfdNr, Senden.Auf_Nr, Senden.AuftragZa, Senden.AusfuehrungAm, Senden.AusfuehrungAmUhrzeit, "
         "Auftraggeber.Bezeichnung, Senden.Waehrung, Senden.Bank, Senden.Betrag, Senden.Einzel, Senden.Sammel, "
         "Senden.ausgefuehrt, Senden.InfoAus, Senden.Ausfuehrung FROM " +
         senden.attached("SendenPro.mdb", "Senden") + ", " + senden.attached("StammPro.mdb", "Auftraggeber") +
         " where Senden.Auf_Nr = Auftraggeber.Auf_Nr and not isnull(Senden.AuftragZa) and Senden.aktiv = true";
}

// orderClause is appended verbatim; an empty one keeps the database's order.
std::vector<SendJob> loadSendJobs(const store::StoreConfig& config, const std::string& orderClause) {
  auto db = store::Database::open(config, "SendenPro.mdb");
  auto rs = db->openRecordset(sendJobQuery(*db) + orderClause);
  std::vector<SendJob> jobs;
  for (; !rs.eof(); rs.moveNext()) {
    SendJob job;
    job.lfdNr = static_cast<std::int32_t>(rs["lfdNr"].integer());
    job.Auf_Nr = static_cast<long>(rs["Auf_Nr"].integer());
    job.AuftragZa = rs["AuftragZa"].text();
    job.AusfuehrungAm = rs["AusfuehrungAm"].text();
    job.AusfuehrungAmUhrzeit = rs["AusfuehrungAmUhrzeit"].text();
    job.Bezeichnung = rs["Bezeichnung"].text();
    job.Waehrung = rs["Waehrung"].text();
    job.Bank = rs["Bank"].text();
    // Betrag is kept as the stored value, not converted to text.
    job.Betrag = rs["Betrag"];
    job.Einzel = static_cast<long>(rs["Einzel"].integer());
    job.Sammel = static_cast<long>(rs["Sammel"].integer());
    job.ausgefuehrt = rs["ausgefuehrt"].text();
    job.InfoAus = rs["InfoAus"].text();
    job.Ausfuehrung = rs["Ausfuehrung"].text();
    jobs.push_back(std::move(job));
  }
  return jobs;
}

std::string orderClause(SortColumn column, bool ascending) {
  static const char* const kColumns[kSortColumns] = {"Senden.AuftragZa", "Auftraggeber.Bezeichnung", "Senden.Bank",
                                                     "Senden.Waehrung",  "Senden.Betrag",            "Senden.Einzel",
                                                     "Senden.Sammel",    "Senden.ausgefuehrt"};
  // For example, Bank descending gives " order by Senden.Bank DESC, Senden.AuftragZa".
  const std::string first = std::string(" order by ") + kColumns[static_cast<int>(column)] + (ascending ? "" : " DESC");
  // the order class itself needs no second key
  return column == SortColumn::Zahlungsart ? first : first + ", Senden.AuftragZa";
}

std::string SortFlags::click(SortColumn column) {
  bool& on = on_[static_cast<std::size_t>(column)];
  // Each click flips the column's flag, so a second click on the same column reverses its order.
  on = !on;
  return orderClause(column, on);
}

std::string meldungenText(const store::StoreConfig& config, std::int32_t lfdNr) {
  auto db = store::Database::open(config, "SendenPro.mdb");
  auto rs = db->openRecordset("select * from Meldungen where lfdNr = ?", {lfdNr});
  std::string text;
  // Entries are joined by CRLF with none after the last; no rows yield an empty string.
  for (; !rs.eof(); rs.moveNext()) text += (text.empty() ? "" : "\r\n") + rs["Info"].text();
  return text;
}

std::string MeldungAnzeigen(const store::StoreConfig& config, std::int32_t lfdNr) {
  auto db = store::Database::open(config, "SendenPro.mdb");
  auto rs = db->openRecordset("select * from HIKIM where lfdNr = ?", {lfdNr});
  std::string text;
  // Each entry is subject, CRLF, text and a blank line, with the trailing separator included.
  for (; !rs.eof(); rs.moveNext()) text += rs["HIKIMBetreff"].text() + "\r\n" + rs["HIKIM"].text() + "\r\n\r\n";
  return text;
}

AutoPrint autoPrintAfterRun(std::optional<Channel> channel, bool printProtocol, bool printPayments) {
  // a run that only wrote a DTAUS file has no transfer to protocol
  return {channel != Channel::DTA && printProtocol, printPayments};
}

void closeResultOverview(const store::StoreConfig& config, bool keepForStatistics) {
  // Keeping for statistics leaves every table untouched.
  if (keepForStatistics) return;
  auto db = store::Database::open(config, "SendenPro.mdb");
  db->beginTransaction();
  try {
    // The dependent messages are deleted per job before the jobs themselves, all in one
    // transaction that any exception rolls back before it is rethrown.
    auto jobs = db->openRecordset("select * from Senden where aktiv = true");
    for (; !jobs.eof(); jobs.moveNext()) {
      const store::Value n = jobs["lfdNr"];
      db->execute("delete * from Tol where lfdNr = ?", {n});
      db->execute("delete * from Meldungen where lfdNr = ?", {n});
      db->execute("delete * from HIKIM where lfdNr = ?", {n});
    }
    db->execute("delete * from Senden where aktiv = true");
    db->commit();
  } catch (...) {
    db->rollback();
    throw;
  }
}

}  // namespace fd::results
