/*
 * Creates a job's payment file and records it as a TOL row with a chosen TAN. The driver's
 * selection is narrowed to the job's payments, their count and sums are added up, the bytes from
 * zkaJobFile are written, and recordJobFile inserts the row with the next free counter. DTAUS
 * files written elsewhere are recorded through the same recordJobFile with the totals they bring.
 * readBankGroup gives the group's settings and login template to both the file writer and the
 * channel. Both entry points return 0 when done or when there was nothing to send, and 1 when no
 * TAN was chosen.
 */
#include "Fremddatei/execution/tonline/TOnlineJobFile.h"

#include <fstream>
#include <set>

#include "Fremddatei/execution/TanListe.h"

namespace fd::execution::tonline {

namespace {

// The totals a TOL row keeps of its file.
struct FileTotals {
  long anzahl = 0;
  Money summe = Money::eur(0);
  double summeKontoNr = 0;
  double summeBlz = 0;
};

// Adds up the digits as one number and skips everything else: "12 34-5" gives 12345.
double numberOf(const std::string& digits) {
  double value = 0;
  for (char c : digits)
    if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
  return value;
}

// The next counter of the user's active job files: answer files of one run never share a
// name.
long nextZaehler(store::Database& senden, const std::string& user) {
  auto rs = senden.openRecordset(
      "select max(TOL.Zaehler) as Hoechster from Senden, TOL where Senden.User = ? and Senden.aktiv = true and "
      "Senden.lfdNr = TOL.lfdNr",
      {user});
  // The highest counter plus one, or 1 when the user has no active TOL rows; for example a maximum
  // of 7 gives 8.
  return rs.eof() || rs["Hoechster"].isNull() ? 1 : static_cast<long>(rs["Hoechster"].integer()) + 1;
}

int recordJobFile(const RunContext& context, const SendJob& job, const std::filesystem::path& jobFile,
                  const FileTotals& totals, ExecutionPort& port, const Scrambling& scrambling) {
  std::optional<Secret> tan = chooseTan(context.store, job.aufNr, job.jobClass, totals.summe, port, scrambling);
  // Without a TAN no row is written and 1 is returned; the written file stays.
  if (!tan) return 1;
  auto senden = store::Database::open(context.store, "SendenPro.mdb");
  // The row starts as not executed with "Übertragung abgebrochen." until evaluateRun overwrites
  // it. The TAN is stored scrambled, and freiT1 and freiT2 hold the run's time and date.
  senden->execute(
      "insert into TOL (lfdNr, Zaehler, Anzahl, Waehrung, SummeBetrag, SummeKontoNr, SummeBLZ, AusDateiTOL, TAN, "
      "TANgebraucht, ausgefuehrt1, InfoAus1, freiT1, freiT2) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {job.lfdNr, nextZaehler(*senden, context.user), totals.anzahl, std::string(currencyCode(totals.summe.currency)),
       toStored(totals.summe), totals.summeKontoNr, totals.summeBlz, jobFile.filename().string(),
       storedTan(tan->reveal(), scrambling), false, "Nein", "Übertragung abgebrochen.", context.clock.uhrzeit,
       context.clock.datum});
  return 0;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The first four characters of datum are read as the year; a shorter datum gives 2000.
int yearOf(const RunClock& clock) { return clock.datum.size() >= 4 ? std::stoi(clock.datum.substr(0, 4)) : 2000; }

}  // namespace

BankGroup readBankGroup(const store::StoreConfig& config, const std::string& gruppe) {
  BankGroup group;
  group.name = gruppe;
  auto dialoge = store::Database::open(config, "DialogePro.mdb");
  auto rs = dialoge->openRecordset("select * from gruppe where Gruppe = ?", {gruppe});
  // Without a group row only the name is set and the other values keep their defaults.
  if (rs.eof()) return group;
  group.ausfuehrung = rs["Ausführung"].text();
  if (!rs["Anzahl_VWZ"].isNull()) group.anzahlVwz = static_cast<int>(rs["Anzahl_VWZ"].integer());
  if (!rs["Anzahl_datensätze"].isNull()) group.anzahlDatensaetze = static_cast<int>(rs["Anzahl_datensätze"].integer());
  // Null counts, a blank template and an ENDOK value other than "2" or "3" each leave the default
  // in place.
  if (const std::string t = trimmed(rs["Ueberweisungen"].text()); !t.empty()) group.loginTemplate = t;
  if (const std::string r = trimmed(rs["ENDOK"].text()); r == "2" || r == "3") group.endokRow = r;
  return group;
}

int writeTOnlineJobFile(const RunContext& context, const SendJob& job, const PaymentSelection& selection,
                        const std::filesystem::path& jobFile, ExecutionPort& port, const Scrambling& scrambling) {
  // The driver's selection says which payments go (the marked EUR payments of the class);
  // the job's payments carry their recipients.
  std::set<long> chosen;
  {
    auto bestand = store::Database::open(context.store, "BestandPro.mdb");
    const store::Statement select = store::selectPayments(selection, "ZahlungNr");
    auto rs = bestand->openRecordset(select.sql, select.params);
    for (; !rs.eof(); rs.moveNext()) chosen.insert(static_cast<long>(rs["ZahlungNr"].integer()));
  }
  std::vector<JobPayment> payments = loadJobPayments(context.store, job);
  // Keeps only the job's payments whose numbers the selection returned.
  std::erase_if(payments, [&](const JobPayment& p) { return !chosen.count(p.zahlungNr); });
  // Nothing selected: no file, no TAN and no TOL row.
  if (payments.empty()) return 0;

  FileTotals totals;
  for (const JobPayment& p : payments) {
    ++totals.anzahl;
    totals.summe += p.betrag;
    totals.summeKontoNr += numberOf(p.empfKontoNr);
    totals.summeBlz += numberOf(p.empfBlz);
  }
  const std::string bytes = zkaJobFile(payments, readBankGroup(context.store, job.gruppe), yearOf(context.clock));
  createFreshFile(jobFile);
  std::ofstream out(jobFile, std::ios::binary | std::ios::app);
  out << bytes;
  out.close();
  // If the write fails, the partial file is removed before the exception is thrown, so no TOL row
  // refers to it.
  if (!out) {
    std::error_code ec;
    std::filesystem::remove(jobFile, ec);
    throw std::runtime_error("Die Datei " + jobFile.string() + " kann nicht geschrieben werden.");
  }
  return recordJobFile(context, job, jobFile, totals, port, scrambling);
}

int recordTOnlineDtausFile(const RunContext& context, const SendJob& job, const std::filesystem::path& jobFile,
                           const dtaus::Summen& summen, ExecutionPort& port, const Scrambling& scrambling) {
  FileTotals totals;
  totals.anzahl = static_cast<long>(summen.anzahl);
  // The DTAUS totals are taken as given; the file itself is not read.
  totals.summe = Money::eur(static_cast<std::int64_t>(summen.EUR));
  totals.summeKontoNr = static_cast<double>(summen.KontoNr);
  totals.summeBlz = static_cast<double>(summen.BLZ);
  return recordJobFile(context, job, jobFile, totals, port, scrambling);
}

}  // namespace fd::execution::tonline
