/*
 * Sets up a temporary data folder for execution tests and a port that replays scripted answers.
 * account must run first: it writes the ordering account to StammPro.mdb and its HBCI contacts to
 * the contact database, and it returns the Auf_Nr that payment needs. payment adds a payee and a
 * pending 'fremd' payment due today. markAll then fills and marks the payment grids of one channel
 * and collects their numbers, which request packs with a fixed user and clock for the driver. The
 * port is one shared member: queues filled before a run are used front first, and every question
 * or status line the driver sends is kept for the checks.
 */
#pragma once
// A small installation for execution tests: ordering accounts with their HBCI contacts,
// pending payments due today, the marked totals as "Alle markieren" leaves them, and a
// DriverPort that answers from a script and records what it was shown.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "Fremddatei/session/RunState.h"
#include "Fremddatei/execution/ExecutionDriver.h"
#include "Fremddatei/importing/MarkAllPayments.h"
#include "Fremddatei/store/Totals.h"
#include "tests/support/TestSupport.h"

namespace fd::execution::test {

// Each ask takes the front of its queue; an empty queue answers with nullopt, which the tests
// treat as the window being cancelled.
class ScriptedDriverPort : public DriverPort {
 public:
  std::vector<std::string> lines;    // status lines
  std::vector<Notice> notices;
  std::deque<std::string> pins, tans;
  // Unlike pins and tans, an entry here may itself be nullopt, which answers the same way as an
  // empty queue.
  std::deque<std::optional<std::size_t>> contactAnswers;
  // Kept for every call, also when no answer is left.
  std::vector<ContactChoice> contactChoices;
  std::vector<TanRequest> tanRequests;
  // Returned on every poll of stopRequested; set it to true to have the driver see a stop.
  bool stop = false;

  void status(std::string_view line) override { lines.emplace_back(line); }
  void progress(int, int) override {}
  bool stopRequested() override { return stop; }
  void tell(const Notice& notice) override { notices.push_back(notice); }
  std::optional<Secret> askPin(const PinRequest&) override { return next(pins); }
  std::optional<Secret> askTan(const TanRequest& request) override {
    // Recorded before answering, so a cancelled TAN window still leaves its request to check.
    tanRequests.push_back(request);
    return next(tans);
  }
  // Always confirms, so legitimation prompts never end a scripted run.
  bool confirmLegitimation(std::string_view) override { return true; }
  std::optional<std::size_t> chooseContact(const ContactChoice& choice) override {
    contactChoices.push_back(choice);
    if (contactAnswers.empty()) return std::nullopt;
    auto answer = contactAnswers.front();
    contactAnswers.pop_front();
    return answer;
  }

 private:
  // Moves the front string into a Secret and drops it, so each scripted answer is given at most
  // once.
  static std::optional<Secret> next(std::deque<std::string>& queue) {
    if (queue.empty()) return std::nullopt;
    Secret s(queue.front());
    queue.pop_front();
    return s;
  }
};

// Payments are due on the date RunClock::now() reports, while request uses a fixed date.
inline std::string today() { return RunClock::now().datum; }

class ExecutionFixture {
 public:
  // An ordering account; hbciContacts names its HBCI contacts (none: a T-Online account).
  long account(const std::string& bezeichnung, const std::string& kontoNr, const std::string& blz,
               const std::vector<std::string>& hbciContacts = {"Kontakt " + std::string("1")},
               const std::string& gruppe = "", const std::string& tanListe = "") {
    auto stamm = folder.open("StammPro.mdb");
    // The HBCI flag is set when contacts are given and the Btx flag when the list is empty.
    // kontoNr and blz also go through std::stod for the number columns, so they must be numeric
    // strings.
    stamm->execute(
        "insert into Auftraggeber (KontoNr, KontoNum, BLZ, BLZNum, Bank, Bezeichnung, NameEins, NameZwei, Leer, "
        "Waehrung, BetragVerfuegbar, HBCI, Btx, Gruppe, TANListe) values (?, ?, ?, ?, 'Testbank', ?, 'Muster GmbH', '', "
        "'Giro-/Kontokorrentkonto', 'EUR', 5000, ?, ?, ?, ?)",
        {kontoNr, std::stod(kontoNr), blz, std::stod(blz), bezeichnung, !hbciContacts.empty(), hbciContacts.empty(),
         gruppe, tanListe});
    const long aufNr = static_cast<long>(stamm->lastInsertRowId());
    auto kontakt = folder.open("orvantis Pro.mdb");
    // One Kontakt row per name, with the account's number and bank code; an empty list adds none.
    for (const auto& name : hbciContacts)
      kontakt->execute(
          "insert into Kontakt (HBCIKontakt, NameEins, KontoNr, KontoNum, BLZ, BLZNum, Speichermedium, HBCIVersion) "
          "values (?, 'Muster GmbH', ?, ?, ?, ?, 'Chipkarte', 220)",
          {name, kontoNr, std::stod(kontoNr), blz, std::stod(blz)});
    return aufNr;
  }

  // A pending EUR payment due today; AusfuehrungAls follows the account's bank code as an
  // import stores it (single orders at 60020030).
  long payment(long aufNr, const std::string& key, double eur, bool einzel = false,
               const std::string& name = "Empfänger") {
    auto stamm = folder.open("StammPro.mdb");
    stamm->execute(
        "insert into EmpfZahlpfl (E_NameEins, E_Ort, E_KontoNr, KontoNum, E_BLZ, BLZNum) values (?, 'Köln', "
        "'532013000', 532013000, '37040044', 37040044)",
        {name});
    const long ez = static_cast<long>(stamm->lastInsertRowId());
    // For a key whose job class is Ueberweisung and einzel false, this gives 'Sammelüberweisung';
    // any other class with einzel true gives 'Einzellastschrift'.
    const bool credit = jobClassOfKey(key) == JobClass::Ueberweisung;
    const std::string als = std::string(einzel ? "Einzel" : "Sammel") + (credit ? "überweisung" : "lastschrift");
    auto bestand = folder.open("BestandPro.mdb");
    // Pending and unmarked, due from and until today, owned by the user ANNA that request also
    // names.
    bestand->execute(
        "insert into Zahlungen (Auf_Nr, EZ, Textschluessel, AusfuehrungAls, Waehrung, BetragEURO, VWZ1, Status, "
        "markiert, TerminVon, TerminBis, zahlweisetext, User) values (?, ?, ?, ?, 'EUR', ?, 'Rechnung', 'fremd', 0, ?, "
        "?, 'einmalig', 'ANNA')",
        {aufNr, ez, key, als, eur, today(), today()});
    return static_cast<long>(bestand->lastInsertRowId());
  }

  // What the import window does before "Ausführen": totals rebuilt, grids filled, every
  // tab marked. Returns the ZahlungNr of all listed payments.
  std::vector<long> markAll(Channel channel) {
    fd::test::ScriptedUi ui;
    auto grids = store::FillPaymentGrids(folder.config(), channel, ui.progressOn("Panel"));
    std::vector<long> numbers;
    for (const auto& grid : grids) {
      importing::MarkAllPayments(folder.config(), grid, channel);
      // Numbers are collected grid by grid, each grid after it was marked.
      for (std::size_t r = 0; r < grid.rows.size(); ++r)
        numbers.push_back(static_cast<long>(grid.cell(r, "ZahlungNr").integer()));
    }
    return numbers;
  }

  DriverRequest request(Channel channel, std::vector<long> payments) {
    DriverRequest r;
    r.store = folder.config();
    r.user = "ANNA";
    r.channel = channel;
    r.chosenPayments = std::move(payments);
    // A fixed date and time, independent of today().
    r.clock = {"2026-12-13", "10:11:12"};
    return r;
  }

  std::string zahlungStatus(long nr) {
    auto db = folder.open("BestandPro.mdb");
    return db->openRecordset("select Status from Zahlungen where ZahlungNr = ?", {nr})["Status"].text();
  }

  fd::test::TempDataFolder folder;
  ScriptedDriverPort port;
};

}  // namespace fd::execution::test
