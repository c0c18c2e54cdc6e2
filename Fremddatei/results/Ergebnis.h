#pragma once
// The result overview's operations without its window (f_Ergebnis): the send jobs of the
// last run with their outcome, their messages, the sort clauses of the list, what is
// printed automatically after a run, and the deletions when the overview closes.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Fremddatei/store/Channel.h"
#include "Fremddatei/store/Database.h"

namespace fd::results {

// One row of the send-job list.
struct SendJob {
  std::int32_t lfdNr = 0;
  long Auf_Nr = 0;
  std::string AuftragZa;             // "Überweisung" or "Lastschrift"
  std::string AusfuehrungAm;         // date of the execution as stored
  std::string AusfuehrungAmUhrzeit;  // time of the execution as stored
  std::string Bezeichnung;           // the ordering account's name
  std::string Waehrung;
  std::string Bank;
  store::Value Betrag;
  long Einzel = 0, Sammel = 0;
  std::string ausgefuehrt;  // "Ja", "Teilweise", "Nein"
  std::string InfoAus;
  std::string Ausfuehrung;  // the channel as stored and shown ("HBCI", "T-Online")
};

// The list's query without its order clause (the active jobs of the run that have an
// order class, joined with their ordering account).
std::string sendJobQuery(store::Database& senden);
inline constexpr const char* kInitialOrder = " order by Auftraggeber.Bezeichnung";

// The jobs in the order given (an order clause such as kInitialOrder).
std::vector<SendJob> loadSendJobs(const store::StoreConfig& config, const std::string& orderClause = kInitialOrder);

// The eight sortable columns of the list, in the grid's order.
enum class SortColumn { Zahlungsart, Auftraggeber, Bank, Waehrung, Betrag, Einzel, Sammel, uebertragen };
inline constexpr int kSortColumns = 8;
std::string orderClause(SortColumn column, bool ascending);

// One flag per column: the first click on a column sorts ascending, the next descending.
class SortFlags {
 public:
  // The clause for a click on the column; flips its flag.
  std::string click(SortColumn column);

 private:
  std::array<bool, kSortColumns> on_{};
};

// "Aktuelle Meldungen": the Info texts of the job's Meldungen rows, one after the other.
std::string meldungenText(const store::StoreConfig& config, std::int32_t lfdNr);
// "Institutsmeldungen" (MeldungAnzeigen): for each HIKIM row of the job its subject, a
// line break and its text, then an empty line.
std::string MeldungAnzeigen(const store::StoreConfig& config, std::int32_t lfdNr);

// What the overview prints by itself when it is first shown: the protocol when the run's
// channel is not DTA and its option is on; the executed payments when theirs is on.
struct AutoPrint {
  bool protocol = false;
  bool payments = false;
};
AutoPrint autoPrintAfterRun(std::optional<Channel> channel, bool printProtocol, bool printPayments);

// Closing the overview: unless the executed payments are kept for the statistics, every
// active job is removed with its TOL, Meldungen and HIKIM rows (also jobs the list does not
// show). All or nothing: one transaction.
void closeResultOverview(const store::StoreConfig& config, bool keepForStatistics);

}  // namespace fd::results
