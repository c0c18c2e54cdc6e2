/*
 * Seeds a temporary data folder for the result-overview tests. Accounts and recipients go to
 * StammPro.mdb, payments to BestandPro.mdb, and send jobs with their Meldungen, HIKIM and TOL rows
 * to SendenPro.mdb. Each helper opens the database it needs per call and returns the new row id
 * where it has one. addJob reads the account back from StammPro, so addAccount must run before any
 * job of that account. addStandardRun builds one complete run and keeps its ids in alpha, beta,
 * transferJob, debitJob and failedJob for the tests to use.
 */
#include "tests/results/ResultsFixture.h"

#include "Fremddatei/results/DefaultReports.h"

namespace fd::test {

// Writes the default report definitions so that the print runs of every test find their files.
ResultsFixture::ResultsFixture() { results::writeDefaultReports(data.path()); }

long ResultsFixture::addAccount(const std::string& bezeichnung, const std::string& kontoNr, const std::string& blz,
                                const std::string& bank) {
  auto db = data.open("StammPro.mdb");
  db->execute("insert into Auftraggeber (Bezeichnung, KontoNr, BLZ, Bank, NameEins, Waehrung) values (?, ?, ?, ?, ?, 'EUR')",
              {bezeichnung, kontoNr, blz, bank, bezeichnung});
  // The returned row id serves as the account's Auf_Nr, which addPayment and addJob take as the
  // ordering party.
  return static_cast<long>(db->lastInsertRowId());
}

long ResultsFixture::addRecipient(const std::string& name, const std::string& ort, const std::string& kontoNr,
                                  const std::string& blz, const std::string& nr) {
  auto db = data.open("StammPro.mdb");
  db->execute("insert into EmpfZahlpfl (Nr, E_NameEins, E_Ort, E_KontoNr, E_BLZ, E_Bank) values (?, ?, ?, ?, ?, 'Testbank')",
              {nr, name, ort, kontoNr, blz});
  return static_cast<long>(db->lastInsertRowId());
}

long ResultsFixture::addPayment(const Payment& p) {
  auto db = data.open("BestandPro.mdb");
  // EUR amounts go to BetragEURO with Betrag left Null, and other currencies go to Betrag with
  // BetragEURO left Null. The amount-sort test depends on that split.
  const bool eur = p.waehrung == "EUR";
  // The time fills both AusUhrzeit and freiT1, and the date fills both AusDatum and TerminVon, so
  // a print selection on AusDatum and freiT1 finds the payment.
  db->execute(
      "insert into Zahlungen (Auf_Nr, EZ, Textschluessel, Waehrung, Betrag, BetragEURO, VWZ1, Status, AusDatum, "
      "AusUhrzeit, freiT1, Ausfuehrung, Grund, TerminVon) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'HBCI', "
      "'Zahlung übertragen.', ?)",
      {p.aufNr, p.ez, p.key, p.waehrung, eur ? store::Value() : store::Value(p.amount),
       eur ? store::Value(p.amount) : store::Value(), p.vwz1, p.status, p.date, p.time, p.time, p.date});
  return static_cast<long>(db->lastInsertRowId());
}

int ResultsFixture::addJob(const Job& j) {
  auto stamm = data.open("StammPro.mdb");
  // The job copies name, number, BLZ, bank and NameEins from this account row, so the account has
  // to exist first.
  auto account = stamm->openRecordset("select * from Auftraggeber where Auf_Nr = ?", {j.aufNr});
  auto db = data.open("SendenPro.mdb");
  // An empty order class is stored as Null. Currency and user are fixed to EUR and Anna.
  db->execute(
      "insert into Senden (Auf_Nr, Bezeichnung, KontoNr, BLZ, Bank, NameEins, AuftragZa, Waehrung, Betrag, Einzel, "
      "Sammel, AusfuehrungAm, AusfuehrungAmUhrzeit, ausgefuehrt, InfoAus, Ausfuehrung, aktiv, User) "
      "values (?, ?, ?, ?, ?, ?, ?, 'EUR', ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Anna')",
      {j.aufNr, account["Bezeichnung"], account["KontoNr"], account["BLZ"], account["Bank"], account["NameEins"],
       j.auftragZa.empty() ? store::Value() : store::Value(j.auftragZa), j.betrag, j.einzel, j.sammel, j.date, j.time,
       j.ausgefuehrt, j.info, j.channel, j.aktiv});
  return static_cast<int>(db->lastInsertRowId());
}

void ResultsFixture::addMeldung(int lfdNr, const std::string& info) {
  data.open("SendenPro.mdb")->execute("insert into Meldungen (lfdNr, Info) values (?, ?)", {lfdNr, info});
}

void ResultsFixture::addHikim(int lfdNr, const std::string& betreff, const std::string& text) {
  data.open("SendenPro.mdb")->execute("insert into HIKIM (lfdNr, HIKIMBetreff, HIKIM) values (?, ?, ?)",
                                      {lfdNr, betreff, text});
}

void ResultsFixture::addTol(int lfdNr, int zaehler) {
  data.open("SendenPro.mdb")->execute("insert into TOL (lfdNr, Zaehler, Anzahl) values (?, ?, 1)", {lfdNr, zaehler});
}

long ResultsFixture::countRows(const std::string& file, const std::string& sql) {
  // The query has to name its count column n.
  return static_cast<long>(data.open(file)->openRecordset(sql)["n"].integer());
}

// Payments 1 to 3 form the transfer job and payment 4 the debit job. Of the other three, one is
// still pending, one carries 09:00:00 instead of the run time, and one belongs to Beta and was not
// sent, so the run's print selections leave them out.
void ResultsFixture::addStandardRun() {
  alpha = addAccount("Alpha Handel", "1234567890", "50010517", "ING-DiBa");
  beta = addAccount("Beta Bau", "2222222222", "60050101", "BW-Bank");
  const long zeta = addRecipient("Zeta Logistik", "Köln", "0000012345", "37040044", "K-7");
  const long anna = addRecipient("Anna Amsel", "Berlin", "0000054321", "10070000", "K-2");
  const long mia = addRecipient("Mia Moos", "Aachen", "0000099999", "39050000", "K-9");
  // the transfer job: three executed transfers, two in EUR and one in DEM
  addPayment({alpha, zeta, "51000", "EUR", 100.00, "ausfremd", kRunDate, kRunTime, "Rechnung 17"});
  addPayment({alpha, anna, "53000", "EUR", 1250.50, "ausgeführt", kRunDate, kRunTime, "Gehalt Dezember"});
  addPayment({alpha, mia, "51000", "DEM", 195.58, "ausfremd", kRunDate, kRunTime, "Rechnung 4"});
  // the debit job
  addPayment({alpha, mia, "05000", "EUR", 75.25, "ausfremd", kRunDate, kRunTime, "Beitrag"});
  // not of this run: pending, of an earlier run's time, of another account
  addPayment({alpha, zeta, "51000", "EUR", 999.99, "fremd", kRunDate, kRunTime, "offen"});
  addPayment({alpha, zeta, "51000", "EUR", 10.00, "ausfremd", kRunDate, "09:00:00", "frueher"});
  addPayment({beta, anna, "51000", "EUR", 500.00, "fremd", kRunDate, kRunTime, "nicht gesendet"});

  // The three job ids are kept in transferJob, debitJob and failedJob. Only the debit job gets a
  // Meldungen text, and only the transfer job gets HIKIM rows.
  transferJob = addJob({alpha, "Überweisung", "Ja", "HBCI", "alle Zahlungen wurden übertragen.", 1446.08, 1, 2});
  debitJob = addJob({alpha, "Lastschrift", "Teilweise", "HBCI", "Zahlungen wurden nur teilweise übertragen.", 75.25, 1, 0});
  failedJob = addJob({beta, "Überweisung", "Nein", "HBCI", "keine Zahlungen übertragen.", 500.00, 0, 1});
  addMeldung(debitJob, "Zahlpfl.: Mia Moos\r\nKonto-Nr.: 0000099999");
  addHikim(transferJob, "Wartungsarbeiten", "Am Sonntag ist das System nicht erreichbar.");
  addHikim(transferJob, "Neue Konditionen", "Ab Januar gelten neue Preise.");
}

}  // namespace fd::test
