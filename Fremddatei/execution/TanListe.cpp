/*
 * Finds the TAN for an ordering account. It first tries the account's TAN list in StammPro.mdb,
 * where the chosen entry is marked as taken before it is unscrambled and returned. Otherwise it
 * asks the person through the port. Either way the TAN leaves only as a Secret, and a cancelled
 * window yields nullopt.
 */
#include "Fremddatei/execution/TanListe.h"

#include <stdexcept>

namespace fd::execution {

namespace {

// The account name is cut to 27 characters; lines are joined with CRLF for the message window.
std::string warnung(const store::Recordset& account, std::size_t remaining) {
  return "Auftraggeberkonto " + account["NameEins"].text().substr(0, 27) + ", #" + account["KontoNr"].text() + " " +
         account["Bank"].text() + "\r\nDie aktive TAN-Liste enthält noch " + std::to_string(remaining) +
         " TANs.\r\nAktivieren Sie rechtzeitig eine neue TAN-Liste; dafür wird in der Regel eine aktive (gültige) "
         "TAN benötigt!";
}

// The first free TAN of the list, reserved; nullopt when the list has none left.
std::optional<Secret> takeFromList(store::Database& stamm, const store::Recordset& account, ExecutionPort& port,
                                   const Scrambling& scrambling) {
  const std::string liste = account["TANListe"].text();
  // An account without a list goes straight to manual entry.
  if (liste.empty()) return std::nullopt;
  auto tans = stamm.openRecordset(
      "select * from TANs where ListenName = ? and aktiv = true and markiert = 0 order by Zaehler", {liste});
  if (tans.eof()) return std::nullopt;
  // The count includes the TAN taken now: with four free TANs the warning says 4, and since
  // kTanWarnungAb is 5, warnings appear for 4 down to 1.
  const std::size_t remaining = tans.recordCount();
  if (remaining < kTanWarnungAb) port.tell({warnung(account, remaining), "TAN-Verwaltung", Severity::Exclamation});
  tans.moveFirst();
  const std::string stored = tans["Tan"].text();
  // The TAN is marked in the store before it is returned, so the next query by Zaehler skips it
  // whether or not the job later succeeds.
  stamm.execute("update TANs set markiert = 1 where ListenName = ? and Tan = ?", {liste, stored});
  return Secret(plainTan(stored, scrambling));
}

}  // namespace

std::optional<Secret> chooseTan(const store::StoreConfig& config, long aufNr, JobClass jobClass, Money summe,
                                ExecutionPort& port, const Scrambling& scrambling) {
  auto stamm = store::Database::open(config, "StammPro.mdb");
  auto account = stamm->openRecordset("select * from Auftraggeber where Auf_Nr = ?", {aufNr});
  // A missing account throws instead of falling back to manual entry.
  if (account.eof()) throw std::runtime_error("Das Auftraggeberkonto Nr. " + std::to_string(aufNr) + " gibt es nicht.");
  if (auto tan = takeFromList(*stamm, account, port, scrambling)) return tan;

  port.status("manuelle TAN-Eingabe");
  TanRequest request;
  request.name = account["NameEins"].text();
  request.kontoNr = "Konto-Nr. " + account["KontoNr"].text();
  request.betrag = "Betrag " + formatGerman(summe) + " " + std::string(currencyCode(summe.currency));
  request.art = jobClass == JobClass::Lastschrift ? "Lastschriften" : "Überweisungen";
  auto tan = port.askTan(request);
  // An empty TAN is treated the same as a cancelled window.
  if (!tan || tan->empty()) {
    port.status("Ausführung nach TAN-Eingabe abgebrochen");
    return std::nullopt;
  }
  return tan;
}

}  // namespace fd::execution
