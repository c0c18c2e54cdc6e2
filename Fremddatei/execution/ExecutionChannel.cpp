/*
 * Maps job classes and job results to and from the texts stored in Senden, and reads jobs and
 * payments from the store. loadActiveJobs turns each matching Senden row into a SendJob through
 * jobFrom. loadJobPayments reads the marked payments with status 'fremd' of one job from
 * BestandPro.mdb, joined with their recipients from StammPro.mdb. Each load opens its own database
 * handle, so a call sees the store as it is at that moment.
 */
#include "Fremddatei/execution/ExecutionChannel.h"

#include <stdexcept>

#include "Fremddatei/store/LocalTime.h"

namespace fd::execution {

// Any value other than Ueberweisung is stored as "Lastschrift".
std::string_view storedText(JobClass jobClass) {
  return jobClass == JobClass::Ueberweisung ? "Überweisung" : "Lastschrift";
}

// Only the two exact texts match; any other text, including an empty one, gives nullopt, so each
// caller picks its own default.
std::optional<JobClass> jobClassFromStored(std::string_view text) {
  if (text == "Überweisung") return JobClass::Ueberweisung;
  if (text == "Lastschrift") return JobClass::Lastschrift;
  return std::nullopt;
}

std::string_view storedText(JobResult result) {
  switch (result) {
    case JobResult::Ja: return "Ja";
    case JobResult::Teilweise: return "Teilweise";
    case JobResult::Nein: return "Nein";
  }
  // Reached only for a value outside the three enumerators; it returns an empty view.
  return {};
}

RunClock RunClock::now() {
  // Date and time come from one localNow call, so both describe the same moment.
  store::LocalMoment moment = store::localNow("%Y-%m-%d", "%H:%M:%S");
  return {std::move(moment.date), std::move(moment.time)};
}

std::string SendJob::label() const { return bezeichnung + ", #" + kontoNr + " BLZ " + blz; }

namespace {

// A missing or unknown currency code counts as EUR.
Currency currencyOf(const store::Value& waehrung) {
  return currencyFromCode(waehrung.text()).value_or(Currency::EUR);
}

// Reads only the current row; the caller advances the recordset.
SendJob jobFrom(const store::Recordset& row, const std::filesystem::path& dataFolder) {
  SendJob job;
  job.lfdNr = static_cast<long>(row["lfdNr"].integer());
  job.aufNr = static_cast<long>(row["Auf_Nr"].integer());
  // An unknown class text becomes Ueberweisung; loadActiveJobs already leaves out rows whose
  // AuftragZa is Null.
  job.jobClass = jobClassFromStored(row["AuftragZa"].text()).value_or(JobClass::Ueberweisung);
  job.bezeichnung = row["Bezeichnung"].text();
  job.kontoNr = row["KontoNr"].text();
  job.blz = row["BLZ"].text();
  job.laenderkennzeichen = row["Laenderkennzeichen"].text();
  job.bank = row["Bank"].text();
  job.nameEins = row["NameEins"].text();
  job.nameZwei = row["NameZwei"].text();
  job.gruppe = row["gruppe"].text();
  job.bereich = row["Bereich"].text();
  job.betrag = fromStored(row["Betrag"].number(), currencyOf(row["Waehrung"]));
  job.einzel = static_cast<long>(row["Einzel"].integer());
  job.sammel = static_cast<long>(row["Sammel"].integer());
  // An empty AusDatei leaves ausDatei empty; a stored name is taken relative to the data folder.
  if (!row["AusDatei"].text().empty()) job.ausDatei = dataFolder / row["AusDatei"].text();
  job.hbciKontakt = row["HBCIKontakt"].text();
  job.kundenId = row["KundenID"].text();
  job.benutzerkennung = row["Benutzerkennung"].text();
  job.speichermedium = row["Speichermedium"].text();
  job.hbciVersion = static_cast<int>(row["HBCIVersion"].integer());
  return job;
}

}  // namespace

std::vector<SendJob> loadActiveJobs(const store::StoreConfig& config, const std::string& user, Channel channel) {
  auto db = store::Database::open(config, "SendenPro.mdb");
  // Keeps the active jobs of this user and channel that have an order class; lfdNr orders jobs
  // with the same Bezeichnung.
  auto rows = db->openRecordset(
      "select * from Senden where aktiv = true and not IsNull(AuftragZa) and User = ? and Ausfuehrung = ? "
      "order by Bezeichnung, lfdNr",
      {user, std::string(storedText(channel))});
  std::vector<SendJob> jobs;
  for (; !rows.eof(); rows.moveNext()) jobs.push_back(jobFrom(rows, config.folder));
  return jobs;
}

std::vector<JobPayment> loadJobPayments(const store::StoreConfig& config, const SendJob& job,
                                        std::optional<OrderForm> form) {
  auto bestand = store::Database::open(config, "BestandPro.mdb");
  // Auf_Nr binds the first placeholder; the AusfuehrungAls texts follow in the order their
  // placeholders are added below.
  store::Params params{job.aufNr};
  std::string kinds;
  // Adds one placeholder per form taken: with no form, Einzel and Sammel give "?, ?"; with a form,
  // only its "?".
  for (OrderForm f : {OrderForm::Einzel, OrderForm::Sammel}) {
    if (form && *form != f) continue;
    kinds += kinds.empty() ? "?" : ", ?";
    params.emplace_back(std::string(ausfuehrungAls(job.jobClass, f)));
  }
  const std::string sql =
      "select Zahlungen.*, EmpfZahlpfl.E_NameEins, EmpfZahlpfl.E_KontoNr, EmpfZahlpfl.E_BLZ from Zahlungen, " +
      bestand->attached("StammPro.mdb", "EmpfZahlpfl") +
      " where Zahlungen.EZ = EmpfZahlpfl.lfdNr and Zahlungen.Auf_Nr = ? and Zahlungen.markiert = 1 "
      "and Zahlungen.Status = 'fremd' and Zahlungen.AusfuehrungAls in (" + kinds + ") order by Zahlungen.ZahlungNr";
  auto rows = bestand->openRecordset(sql, params);
  std::vector<JobPayment> payments;
  for (; !rows.eof(); rows.moveNext()) {
    JobPayment p;
    p.zahlungNr = static_cast<long>(rows["ZahlungNr"].integer());
    p.ausfuehrungAls = rows["AusfuehrungAls"].text();
    // A text that begins with "Einzel" is a single order; any other text, including an empty one,
    // counts as collective.
    p.form = p.ausfuehrungAls.rfind("Einzel", 0) == 0 ? OrderForm::Einzel : OrderForm::Sammel;
    Currency currency = currencyOf(rows["Waehrung"]);
    // EUR payments take BetragEURO; any other currency takes Betrag.
    p.betrag = fromStored((currency == Currency::EUR ? rows["BetragEURO"] : rows["Betrag"]).number(), currency);
    p.textschluessel = rows["Textschluessel"].text();
    p.empfName = rows["E_NameEins"].text();
    p.empfKontoNr = rows["E_KontoNr"].text();
    p.empfBlz = rows["E_BLZ"].text();
    // Fills VWZ1 to VWZ14 by index; a Null column stays nullopt, so a missing line stays distinct
    // from an empty one.
    for (std::size_t i = 0; i < p.verwendungszweck.size(); ++i) {
      const store::Value& line = rows["VWZ" + std::to_string(i + 1)];
      if (!line.isNull()) p.verwendungszweck[i] = line.text();
    }
    payments.push_back(std::move(p));
  }
  return payments;
}

}  // namespace fd::execution
