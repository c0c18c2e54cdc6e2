#pragma once
// The report runs of the result overview, set up as the report control was: the protocol
// of a send job ("Protokoll.rpt", selected by the job's number) and the executed payments of
// a send job in one of three formats (selected by ordering account, status, execution date
// and time and order class, sorted as chosen in the payment print dialog). The payment runs
// first rewrite the one row of the print table Za that the reports show.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "Fremddatei/results/Ergebnis.h"
#include "Fremddatei/results/ReportEngine.h"

namespace fd::results {

inline constexpr const char* kProtokollReport = "Protokoll.rpt";

// The payment formats of the print dialogs.
enum PaymentFormat { Liste = 0, Kurzform = 1, Einzelzahlungen = 2 };
// "AusZahlungen.rpt", "ZahlungKurz.rpt" or "AusZahlungEinzel.rpt" (other values: the list).
const char* paymentReportFile(int format);

// The entries of the payment sort choice, index = stored sort entry.
inline constexpr int kSortEntries = 11;
extern const char* const kSortEntryCaptions[kSortEntries];

// The four report sort fields for a sort entry and direction ('+' or '-'); the secondary
// fields by name and place are always ascending; an unknown entry leaves all four empty.
std::array<std::string, 4> paymentSortFields(int sortEntry, char direction);

std::string protocolSelection(std::int32_t lfdNr);
// The executed payments of the job: its account, status "ausgeführt" or "ausfremd", its
// execution date and time, and its order class by the text key.
std::string paymentSelection(const SendJob& job);

ReportRun protocolRun(const std::filesystem::path& dataFolder, const SendJob& job);
ReportRun paymentRun(const std::filesystem::path& dataFolder, const SendJob& job, int format, int sortEntry,
                     char direction);

// What the payment reports print above the list.
struct PaymentPrintOptions {
  int format = Liste;
  int sortEntry = 0;
  char direction = '+';
  bool clerkNote = false;  // "Bearbeiterhinweis": the user's name on the list
  std::string user;
};

// Rewrites the row of Za for the job's payment report.
void writeZaRow(const store::StoreConfig& config, const SendJob& job, const PaymentPrintOptions& options);

// DruckenProt: one protocol per job, in list order (also for jobs that failed).
std::vector<ReportRun> protocolRuns(const std::filesystem::path& dataFolder, const std::vector<SendJob>& jobs);

// DruckenZahlungen: the payment report of every job that sent something ("Nein" jobs get
// none), each filled right after its Za row was written.
std::vector<ExpandedReport> expandPaymentReports(const store::StoreConfig& config, const std::vector<SendJob>& jobs,
                                                 const PaymentPrintOptions& options,
                                                 const PrintMoment& moment = PrintMoment::now());

}  // namespace fd::results
