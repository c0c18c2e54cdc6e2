/*
 * Writes each report of a channel straight into the store. Payment outcomes go to table Zahlungen
 * in BestandPro.mdb; job messages, bank information and job results go to SendenPro.mdb. Every
 * call opens its database anew, and the only state kept is the configuration, channel, clock and
 * mode given at construction.
 */
#include "Fremddatei/execution/StoreResultSink.h"

namespace fd::execution {

StoreResultSink::StoreResultSink(store::StoreConfig config, Channel channel, RunClock clock, bool statisticsMode)
    : config_(std::move(config)), channel_(channel), clock_(std::move(clock)), statisticsMode_(statisticsMode) {}

void StoreResultSink::paymentExecuted(const SendJob&, long zahlungNr, const ExecutedPayment& details) {
  auto bestand = store::Database::open(config_, "BestandPro.mdb");
  auto row = bestand->openRecordset("select * from Zahlungen where ZahlungNr = ?", {zahlungNr});
  // A payment number with no row is ignored silently.
  if (row.eof()) return;
  // An unknown or unreadable currency code counts as EUR; EUR amounts are read from BetragEURO,
  // others from Betrag.
  Currency currency = currencyFromCode(row["Waehrung"].text()).value_or(Currency::EUR);
  Money amount = fromStored((currency == Currency::EUR ? row["BetragEURO"] : row["Betrag"]).number(), currency);
  row.edit();
  // The status decides whether the payment is kept for the host's statistics or marked as executed
  // by this program.
  row.set("Status", statisticsMode_ ? "ausgeführt" : "ausfremd");
  row.set("AusDatum", clock_.datum);
  row.set("AusUhrzeit", clock_.uhrzeit);
  // freiT1 receives the execution time as well as AusUhrzeit.
  row.set("freiT1", clock_.uhrzeit);
  row.set("Ausfuehrung", std::string(storedText(channel_)));
  row.set("Grund", details.grund);
  row.set("AusBetragEUR", toStored(convert(amount, Currency::EUR)));
  row.set("AusBetragDEM", toStored(convert(amount, Currency::DEM)));
  // An empty TAN leaves any TAN already stored untouched.
  if (!details.verbrauchteTan.empty()) row.set("verbrauchteTan", details.verbrauchteTan);
  row.update();
}

void StoreResultSink::paymentFailed(const SendJob&, long zahlungNr, std::string_view grund) {
  auto bestand = store::Database::open(config_, "BestandPro.mdb");
  // Only the reason changes; Status and the execution fields stay as they were.
  bestand->execute("update Zahlungen set Grund = ? where ZahlungNr = ?", {grund, zahlungNr});
}

void StoreResultSink::appendMessage(const SendJob& job, std::string_view text) {
  auto senden = store::Database::open(config_, "SendenPro.mdb");
  auto meldungen = senden->openTable("Meldungen");
  meldungen.setIndex("lfdNr");
  // Each job has one Meldungen row keyed by lfdNr; later texts are joined with CRLF, so "A: x"
  // then "B: y" gives "A: x\r\nB: y".
  if (meldungen.seek({job.lfdNr})) {
    std::string info = meldungen["Info"].text();
    meldungen.edit();
    meldungen.set("Info", info.empty() ? std::string(text) : info + "\r\n" + std::string(text));
  } else {
    meldungen.addNew();
    meldungen.set("lfdNr", job.lfdNr);
    meldungen.set("Info", text);
  }
  meldungen.update();
}

void StoreResultSink::bankInformation(const SendJob& job, std::string_view betreff, std::string_view text) {
  auto senden = store::Database::open(config_, "SendenPro.mdb");
  // Each call inserts a new row, so a repeated message is stored twice.
  senden->execute("insert into HIKIM (lfdNr, HIKIMBetreff, HIKIM) values (?, ?, ?)", {job.lfdNr, betreff, text});
}

void StoreResultSink::jobFinished(const SendJob& job, JobResult result, std::string_view infoAus) {
  auto senden = store::Database::open(config_, "SendenPro.mdb");
  // The result is stored as its storedText, together with the closing info text.
  senden->execute("update Senden set ausgefuehrt = ?, InfoAus = ? where lfdNr = ?",
                  {std::string(storedText(result)), infoAus, job.lfdNr});
}

}  // namespace fd::execution
