/*
 * Prepares a run of marked payments for sending. Planned totals per ordering account and text key
 * come from the marked stock in BestandPro, joined with the accounts in StammPro. markPayments
 * replaces all marks in one transaction. createSendJobs turns each planned row into one Senden job
 * per account, job class and user, adding to that job when it already exists, and for HBCI picks
 * the account's contact, asking a callback when there are several. resetForExecution sets every
 * Senden job inactive, so when it runs first, the job lookup in createSendJobs only finds jobs
 * made by the same run.
 */
#include "Fremddatei/execution/mZahlungenAus.h"

#include <map>
#include <stdexcept>

#include "Fremddatei/store/Files.h"

namespace fd::execution {

namespace {

using store::Database;
using store::Params;
using store::Recordset;
using store::Value;

// The marked amount is stored as a number and becomes Money in the row's currency; an empty or
// unknown currency code falls back to EUR.
PlannedTotal plannedTotalOf(const Recordset& rs) {
  PlannedTotal t;
  t.bezeichnung = rs["Bezeichnung"].text();
  t.betragVerfuegbar = rs["BetragVerfuegbar"];
  t.waehrung = rs["Waehrung"].text();
  t.betragMarkiert = fromStored(rs["BetragMarkiert"].number(), currencyFromCode(t.waehrung).value_or(Currency::EUR));
  t.einzel = static_cast<long>(rs["AnzahlZahlungenMarkiertEinzel"].integer());
  t.sammel = static_cast<long>(rs["AnzahlZahlungenMarkiertSammel"].integer());
  t.textschluessel = rs["Textschluessel"].text();
  t.aufNr = static_cast<long>(rs["AufNr"].integer());
  return t;
}

// Copies one Kontakt row; the numeric account and bank code are kept as numbers next to their text
// forms.
HbciContact contactOf(const Recordset& rs) {
  HbciContact c;
  c.hbciKontakt = rs["HBCIKontakt"].text();
  c.speichermedium = rs["Speichermedium"].text();
  c.nameEins = rs["NameEins"].text();
  c.nameZwei = rs["NameZwei"].text();
  c.kontoNr = rs["KontoNr"].text();
  c.blz = rs["BLZ"].text();
  c.laenderkennzeichen = rs["Laenderkennzeichen"].text();
  c.benutzerkennung = rs["Benutzerkennung"].text();
  c.kundenId = rs["KundenID"].text();
  c.kontoNum = rs["KontoNum"].number();
  c.blzNum = rs["BLZNum"].number();
  c.hbciVersion = static_cast<int>(rs["HBCIVersion"].integer());
  return c;
}

// The account's own data, and where its job takes the holder and account from: on HBCI the
// contact, otherwise the account itself.
void fillNewJob(Recordset& job, const Recordset& account, Channel channel, const std::optional<HbciContact>& contact,
                JobClass jobClass, const RunContext& run) {
  job.set("Auf_Nr", account["Auf_Nr"]);
  job.set("Bank", account["Bank"]);
  job.set("Bezeichnung", account["Bezeichnung"]);
  job.set("Bereich", account["Bereich"]);
  job.set("Waehrung", account["Waehrung"]);
  // Only the HBCI branch sets the user id, customer id, contact, storage medium and HBCI version;
  // only the other branch sets gruppe. Note that the job's column is "Kontonum" while the
  // account's is "KontoNum".
  if (contact) {
    job.set("NameEins", contact->nameEins);
    job.set("NameZwei", contact->nameZwei);
    job.set("KontoNr", contact->kontoNr);
    job.set("Kontonum", contact->kontoNum);
    job.set("BLZ", contact->blz);
    job.set("BLZNum", contact->blzNum);
    job.set("Laenderkennzeichen", contact->laenderkennzeichen);
    job.set("Benutzerkennung", contact->benutzerkennung);
    job.set("KundenID", contact->kundenId);
    job.set("HBCIKontakt", contact->hbciKontakt);
    job.set("Speichermedium", contact->speichermedium);
    job.set("HBCIVersion", contact->hbciVersion);
  } else {
    job.set("NameEins", account["NameEins"]);
    job.set("NameZwei", account["NameZwei"]);
    job.set("KontoNr", account["KontoNr"]);
    job.set("Kontonum", account["KontoNum"]);
    job.set("BLZ", account["BLZ"]);
    job.set("BLZNum", account["BLZNum"]);
    job.set("gruppe", account["Gruppe"]);
  }
  job.set("Ausfuehrung", std::string(fd::storedText(channel)));
  job.set("AuftragZa", std::string(storedText(jobClass)));
  job.set("AusfuehrungAm", run.clock.datum);
  job.set("AusfuehrungAmUhrzeit", run.clock.uhrzeit);
  job.set("freiT1", run.clock.uhrzeit);
  // A new job starts as not executed, with the text of an aborted transfer. aktiv is true so that
  // later rows of the same account, class and user in the same createSendJobs call merge into it.
  job.set("ausgefuehrt", "Nein");
  job.set("InfoAus", "Übertragung abgebrochen.");
  job.set("User", run.user);
  job.set("aktiv", true);
}

}  // namespace

// Only stock rows with a marked amount above zero are selected. With a key, the SQL has one
// placeholder and is sorted by name; without one it has none and is sorted by name, then key.
std::string planningRecordSource(Database& bestandPro, std::optional<std::string_view> textschluessel) {
  std::string sql =
      "select Auftraggeber.Bezeichnung, Auftraggeber.BetragVerfuegbar, Auftraggeber.Waehrung, Bestand.BetragMarkiert, "
      "Bestand.AnzahlZahlungenMarkiertEinzel, Bestand.AnzahlZahlungenMarkiertSammel, Bestand.Textschluessel, "
      "Bestand.AufNr FROM " +
      bestandPro.attached("BestandPro.mdb", "Bestand") + ", " + bestandPro.attached("StammPro.mdb", "Auftraggeber") +
      " where Bestand.AufNr = Auftraggeber.Auf_Nr and Bestand.BetragMarkiert > 0";
  if (textschluessel) return sql + " and Bestand.Textschluessel = ? order by Auftraggeber.Bezeichnung";
  return sql + " order by Auftraggeber.Bezeichnung, Bestand.Textschluessel";
}

std::vector<PlannedTotal> loadPlannedTotals(const store::StoreConfig& config,
                                            std::optional<std::string_view> textschluessel) {
  auto db = Database::open(config, "BestandPro.mdb");
  Params params;
  // The parameter is added only when the SQL holds its placeholder, so the counts always match.
  if (textschluessel) params.push_back(Value(*textschluessel));
  std::vector<PlannedTotal> rows;
  for (auto rs = db->openRecordset(planningRecordSource(*db, textschluessel), params); !rs.eof(); rs.moveNext())
    rows.push_back(plannedTotalOf(rs));
  return rows;
}

// Grid i holds the rows for kOrderKinds[i]; each kind is a separate query on a fresh connection.
PlannedTotals loadPlannedTotals(const store::StoreConfig& config) {
  PlannedTotals totals;
  for (std::size_t i = 0; i < store::kOrderKinds.size(); ++i)
    totals[i] = loadPlannedTotals(config, std::string_view(store::kOrderKinds[i].textschluessel));
  return totals;
}

// An unknown key is shown as itself with an empty second part; for example "99000" gives {"99000",
// ""}.
KeyDisplay keyDisplay(std::string_view textschluessel) {
  static const std::map<std::string_view, KeyDisplay> shown{
      {"51000", {"Überweisungen", "Ueb"}}, {"53000", {"Löhne und Gehälter", "Ueb"}}, {"54000", {"VWL", "Ueb"}},
      {"05000", {"Lastschriften", "Last"}}, {"04000", {"Abbuchungen", "Last"}},
  };
  auto it = shown.find(textschluessel);
  return it == shown.end() ? KeyDisplay{std::string(textschluessel), {}} : it->second;
}

// Deactivates every send job and empties four tables in MTPro. These are separate databases
// without a transaction, so a failure part way leaves the earlier steps done.
void resetForExecution(const store::StoreConfig& config) {
  Database::open(config, "SendenPro.mdb")->execute("update Senden set aktiv = false");
  auto mt = Database::open(config, "MTPro.mdb");
  for (const char* table : {"Kontoauszug", "Salden", "DepotEinzel", "DepotGesamt"})
    mt->execute(std::string("delete * from ") + table);
}

// Returns the sum of rows touched by each update. A number that is unknown or whose status is not
// 'fremd' adds nothing, and a number listed twice adds twice.
int markPayments(const store::StoreConfig& config, const std::vector<long>& zahlungNrs, const RunClock& clock,
                 Channel channel, const std::function<void(int, int)>& progress) {
  auto db = Database::open(config, "BestandPro.mdb");
  db->beginTransaction();
  try {
    // Clearing every mark first leaves marked only the payments listed in this call.
    db->execute("update Zahlungen set markiert = 0");
    int marked = 0, done = 0;
    const int count = static_cast<int>(zahlungNrs.size());
    for (long zahlungNr : zahlungNrs) {
      marked += db->execute(
          "update Zahlungen set markiert = 1, AusDatum = ?, AusUhrzeit = ?, freiT1 = ?, Ausfuehrung = ? "
          "where ZahlungNr = ? and Status = 'fremd'",
          {clock.datum, clock.uhrzeit, clock.uhrzeit, std::string(fd::storedText(channel)), zahlungNr});
      // progress is optional and gets the numbers handled so far and the list size after each one.
      if (progress) progress(++done, count);
    }
    db->commit();
    return marked;
  } catch (...) {
    // The rollback also restores the marks that were cleared above.
    db->rollback();
    throw;
  }
}

// Matches on the numeric account and bank code; the contacts come back in lfdNr order, which is
// the order shown in a choice.
std::vector<HbciContact> contactsOf(const store::StoreConfig& config, double kontoNum, double blzNum) {
  auto db = Database::open(config, "orvantis Pro.mdb");
  std::vector<HbciContact> contacts;
  for (auto rs = db->openRecordset("select * from Kontakt where KontoNum = ? and BLZNum = ? order by lfdNr",
                                   {kontoNum, blzNum});
       !rs.eof(); rs.moveNext())
    contacts.push_back(contactOf(rs));
  return contacts;
}

std::optional<int> createSendJobs(const RunContext& run, Channel channel, const PlannedTotals& totals,
                                  const ChooseContact& choose) {
  auto stamm = Database::open(run.store, "StammPro.mdb");
  // This runs on another database outside the Senden transaction, so it stays in effect even when
  // job creation rolls back or is cancelled.
  stamm->execute("update TANs set markiert = 0");  // no TAN is reserved for a job any more

  auto senden = Database::open(run.store, "SendenPro.mdb");
  senden->beginTransaction();
  try {
    int jobs = 0;
    // An account without contacts is cached as nullopt too, so its contacts are queried and the
    // user asked at most once per account.
    std::map<long, std::optional<HbciContact>> contactOfAccount;  // asked once per account
    for (const auto& grid : totals) {
      for (const PlannedTotal& row : grid) {
        auto account = stamm->openRecordset("select * from Auftraggeber where Auf_Nr = ?", {row.aufNr});
        if (account.eof())
          throw std::runtime_error("Das Auftraggeberkonto Nr. " + std::to_string(row.aufNr) + " gibt es nicht mehr.");
        std::optional<HbciContact> contact;
        if (channel == Channel::HBCI) {
          auto known = contactOfAccount.find(row.aufNr);
          if (known == contactOfAccount.end()) {
            auto contacts = contactsOf(run.store, account["KontoNum"].number(), account["BLZNum"].number());
            // With no contact the job gets nullopt, and fillNewJob then takes holder and account
            // from the account row.
            if (contacts.size() == 1) {
              contact = contacts.front();
            } else if (contacts.size() > 1) {
              ContactChoice choice{account["NameEins"].text() + ", #" + account["KontoNr"].text() + " BLZ " +
                                       account["BLZ"].text() + ", " + account["Bank"].text(),
                                   contacts};
              // A missing callback, no answer or an index beyond the list cancels the whole run.
              // The rollback drops the jobs made so far, and nullopt tells a cancel apart from
              // zero jobs.
              auto chosen = choose ? choose(choice) : std::nullopt;
              if (!chosen || *chosen >= contacts.size()) {
                senden->rollback();
                return std::nullopt;
              }
              contact = contacts[*chosen];
            }
            known = contactOfAccount.emplace(row.aufNr, contact).first;
          }
          contact = known->second;
        }

        // Rows whose keys give the same job class end up in the same job.
        const JobClass jobClass = jobClassOfKey(row.textschluessel);
        auto job = senden->openRecordset(
            "select * from Senden where Auf_Nr = ? and aktiv = true and AuftragZa = ? and User = ?",
            {row.aufNr, std::string(storedText(jobClass)), run.user});
        // Only new jobs are counted, so the result is the number of jobs created, not the number
        // of rows handled.
        if (job.eof()) {
          job = senden->openTable("Senden");
          job.addNew();
          fillNewJob(job, account, channel, contact, jobClass, run);
          job.set("Einzel", row.einzel);
          job.set("Sammel", row.sammel);
          job.set("Betrag", toStored(row.betragMarkiert));
          ++jobs;
        } else {
          job.edit();
          job.set("Einzel", job["Einzel"].integer() + row.einzel);
          job.set("Sammel", job["Sammel"].integer() + row.sammel);
          // The stored amount is read in the row's currency and the row's amount is added; for
          // example 100.00 stored plus 25.50 gives 125.50.
          const Money total = fromStored(job["Betrag"].number(), row.betragMarkiert.currency) + row.betragMarkiert;
          job.set("Betrag", toStored(total));
        }
        job.update();
      }
    }
    senden->commit();
    return jobs;
  } catch (...) {
    senden->rollback();
    throw;
  }
}

// For example Ueberweisung with 17 gives "Ueb17.TXT"; every other class gives "Last17.TXT".
std::string hbciJobFileName(JobClass jobClass, long aufNr) {
  return (jobClass == JobClass::Ueberweisung ? "Ueb" : "Last") + std::to_string(aufNr) + ".TXT";
}

// Same selection as classSelection, restricted to the collective order form.
PaymentSelection collectiveSelection(long aufNr, JobClass jobClass) {
  PaymentSelection selection = classSelection(aufNr, jobClass);
  selection.orderForm = OrderForm::Sammel;
  return selection;
}

// Only marked payments of the account and class, in EUR.
PaymentSelection classSelection(long aufNr, JobClass jobClass) {
  PaymentSelection selection;
  selection.aufNr = aufNr;
  selection.markedOnly = true;
  selection.orderClass = jobClass;
  selection.currency = Currency::EUR;
  return selection;
}

// A missing file is not an error for remove with an error code. Replace mode then leaves an empty
// file that is closed at once.
void createFreshFile(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::remove(file, ec);  // a link is removed itself, never its target
  if (ec) throw std::runtime_error("Die alte Datei " + file.string() + " kann nicht gelöscht werden: " + ec.message());
  store::OutputFile(file, store::OutputFile::Mode::Replace).close();
}

}  // namespace fd::execution
