#pragma once
// The steps of an execution that work on the payment store: the marked totals that the
// planning shows, marking the chosen payments, one send job per ordering account and order
// class in Senden (with the HBCI contact of the account), and the DTAUS job files of the
// collective orders.
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Fremddatei/execution/ExecutionChannel.h"
#include "Fremddatei/store/Channel.h"
#include "Fremddatei/store/Database.h"
#include "Fremddatei/store/PaymentSelection.h"
#include "Fremddatei/store/Totals.h"

namespace fd::execution {

// One row of the planning grids: an ordering account's marked totals of one text key.
struct PlannedTotal {
  std::string bezeichnung;
  store::Value betragVerfuegbar;  // may be Null
  std::string waehrung;
  Money betragMarkiert;  // in the row's currency
  long einzel = 0;  // AnzahlZahlungenMarkiertEinzel
  long sammel = 0;  // AnzahlZahlungenMarkiertSammel
  std::string textschluessel;
  long aufNr = 0;
};
using PlannedTotals = std::array<std::vector<PlannedTotal>, store::kOrderKinds.size()>;

// The record source of the planning grid of one text key (Grid1(i)), or of all keys
// together (Grid0) without one: Bestand joined with Auftraggeber, rows with a marked amount.
std::string planningRecordSource(store::Database& bestandPro, std::optional<std::string_view> textschluessel);
std::vector<PlannedTotal> loadPlannedTotals(const store::StoreConfig& config,
                                            std::optional<std::string_view> textschluessel);
// The five per-key grids in the order of the tabs.
PlannedTotals loadPlannedTotals(const store::StoreConfig& config);

// How the all-keys grid shows a text key: its short name and the row style ("Ueb" for
// credit transfers, "Last" for debits); an unknown key stays as it is, without a style.
struct KeyDisplay {
  std::string text;
  std::string style;
};
KeyDisplay keyDisplay(std::string_view textschluessel);

// What "Aus&führen" of the planning does before the driver starts: every earlier job
// becomes inactive (the result overview shows only the new ones) and the four statement
// tables that the HBCI dialog fills are emptied.
void resetForExecution(const store::StoreConfig& config);

// Marks the payments the person chose (by ZahlungNr) for this execution: every other
// payment loses its mark, the chosen ones get markiert = 1 with the date, time and channel
// of the run. Only pending ("fremd") payments are marked, so a payment sent earlier in the
// run is never sent again. Returns how many were marked; progress counts the numbers.
int markPayments(const store::StoreConfig& config, const std::vector<long>& zahlungNrs, const RunClock& clock,
                 Channel channel, const std::function<void(int, int)>& progress = {});

// One HBCI contact of the host ("orvantis Pro.mdb", table Kontakt).
struct HbciContact {
  std::string hbciKontakt, speichermedium, nameEins, nameZwei, kontoNr, blz, laenderkennzeichen, benutzerkennung,
      kundenId;
  double kontoNum = 0, blzNum = 0;
  int hbciVersion = 0;
};
// The contacts of an ordering account, in the order of the host's table.
std::vector<HbciContact> contactsOf(const store::StoreConfig& config, double kontoNum, double blzNum);

// What f_Kontakte shows when an account is reachable through several contacts.
struct ContactChoice {
  std::string bankverbindung;  // NameEins + ", #" + KontoNr + " BLZ " + BLZ + ", " + Bank
  std::vector<HbciContact> contacts;
};
// The index of the chosen contact, nullopt when the person cancelled.
using ChooseContact = std::function<std::optional<std::size_t>(const ContactChoice&)>;

// Creates the send jobs of this run in Senden: one active job per ordering account and
// order class; totals rows of the same account and class are added up. On HBCI each job
// carries the account's contact (asked with choose when there are several). All jobs are
// written in one transaction: false (and nothing written) when the contact choice was
// cancelled; a store error leaves no job either. Returns the number of jobs.
std::optional<int> createSendJobs(const RunContext& run, Channel channel, const PlannedTotals& totals,
                                  const ChooseContact& choose);

// The DTAUS job file of a job on HBCI: "Ueb" or "Last" + Auf_Nr + ".TXT" in the data folder.
std::string hbciJobFileName(JobClass jobClass, long aufNr);

using store::PaymentSelection;
// What a job's collective orders are: the marked EUR payments of its account in the
// collective form of its class ("select * from Zahlungen where Auf_Nr = " + Auf_Nr +
// " and markiert = 1 and AusfuehrungAls = 'Sammelüberweisung' and Waehrung = 'EUR'" for
// transfers, 'Sammellastschrift' for debits).
PaymentSelection collectiveSelection(long aufNr, JobClass jobClass);
// The T-Online selection: the marked EUR payments of the class in either form ("… and
// markiert = 1 and (AusfuehrungAls = 'Sammelüberweisung' or AusfuehrungAls =
// 'Einzelüberweisung') and Waehrung = 'EUR'").
PaymentSelection classSelection(long aufNr, JobClass jobClass);

// Creates an empty private file for writing (the old file of the name is removed first; a
// link in its place is removed, never followed); throws naming the file.
void createFreshFile(const std::filesystem::path& file);

}  // namespace fd::execution
