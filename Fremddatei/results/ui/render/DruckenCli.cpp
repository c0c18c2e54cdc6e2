/*
 * The "drucken" command writes the result overview's print runs of the last transfer into a PDF
 * file. It checks the positional word and --pdf, loads the last run's send jobs (one by --job,
 * else all), and turns them into protocol reports or into payment reports using the --format,
 * --sort and --absteigend options. writePdf then paints them, and a summary of reports, rows and
 * pages goes to the output stream. The offscreen Qt application is only created once there is
 * something to paint. A ReportError ends the command with status 1, while usage errors are passed
 * on to runCli.
 */
#include "Fremddatei/results/ui/render/DruckenCli.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <memory>
#include <ostream>

#include "Fremddatei/results/mDruck.h"
#include "Fremddatei/results/ui/render/ReportPainter.h"

namespace fd {

namespace {

// Text layout needs a QGuiApplication; the command line has no screen, so it uses Qt's
// offscreen platform.
void ensureGuiApplication() {
  // An application that already exists, such as the GUI's own or one made in a test, is reused.
  if (QGuiApplication::instance()) return;
  // Qt wants a private runtime folder; a terminal session without one gets its own
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    // The folder name carries the user id so that users on one machine do not share it;
    // XDG_RUNTIME_DIR is set only when the last filesystem call reported no error.
    const auto folder = std::filesystem::temp_directory_path() / ("fremddatei-runtime-" + std::to_string(getuid()));
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
    if (!ec) setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  }
  // These are static because QGuiApplication keeps referring to argc and argv for its whole
  // lifetime; the application itself lives until the process ends.
  static int argc = 3;
  static char arg0[] = "fremddatei-cli", arg1[] = "-platform", arg2[] = "offscreen";
  static char* argv[] = {arg0, arg1, arg2, nullptr};
  static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(argc, argv);
}

// An absent option gives the fallback; otherwise the whole text must be a decimal number within
// low..high, so "3" with a range of 0..2, or "7x", throws a UsageError that names the range.
int numberOption(const CliArgs& args, const std::string& name, int low, int high, int fallback) {
  const auto text = args.value(name);
  if (!text) return fallback;
  char* end = nullptr;
  const long n = std::strtol(text->c_str(), &end, 10);
  // The empty-text check is needed because strtol on "" leaves end on the terminating zero, which
  // would otherwise pass.
  if (text->empty() || *end != '\0' || n < low || n > high)
    throw UsageError("--" + name + " erwartet eine Zahl von " + std::to_string(low) + " bis " + std::to_string(high));
  return static_cast<int>(n);
}

// The jobs of the last run that the command names: one by --job, else all (--alle).
std::vector<results::SendJob> chosenJobs(const store::StoreConfig& config, const CliArgs& args) {
  // Giving both options is a usage error (status 2).
  if (args.has("job") && args.has("alle")) throw UsageError("--job und --alle schließen einander aus");
  auto jobs = results::loadSendJobs(config);
  if (!args.has("job")) return jobs;
  // Here the value is known to exist, so the fallback is not used; a number that is not in the run
  // throws a runtime_error, which runCli turns into status 1.
  const int lfdNr = numberOption(args, "job", 1, 2147483647, 0);
  auto it = std::find_if(jobs.begin(), jobs.end(), [lfdNr](const results::SendJob& j) { return j.lfdNr == lfdNr; });
  if (it == jobs.end())
    throw std::runtime_error("Den Sendeauftrag " + std::to_string(lfdNr) + " gibt es in der letzten Übertragung nicht.");
  return {*it};
}

int drucken(CliContext& ctx, const CliArgs& args) {
  // Exactly one positional word is required, and it must be one of the two kinds.
  if (args.positional.size() != 1 || (args.positional[0] != "protokoll" && args.positional[0] != "zahlungen"))
    throw UsageError("drucken erwartet \"protokoll\" oder \"zahlungen\"");
  const auto pdf = args.value("pdf");
  // An empty value such as "--pdf=" is refused as well.
  if (!pdf || pdf->empty()) throw UsageError("drucken erwartet --pdf DATEI");
  const store::StoreConfig config = ctx.storeConfig();
  const auto jobs = chosenJobs(config, args);

  std::vector<results::ExpandedReport> reports;
  try {
    if (args.positional[0] == "protokoll") {
      // Each protocol run becomes one filled report.
      for (const auto& run : results::protocolRuns(config.folder, jobs)) reports.push_back(results::expandReport(config, run));
    } else {
      results::PaymentPrintOptions options;
      // The format is 0..2 and the sort entry runs from 0 to kSortEntries-1, both defaulting to 0;
      // the direction is '-' with --absteigend and '+' otherwise; the user comes from USER when it
      // is set.
      options.format = numberOption(args, "format", 0, 2, 0);
      options.sortEntry = numberOption(args, "sort", 0, results::kSortEntries - 1, 0);
      options.direction = args.has("absteigend") ? '-' : '+';
      if (const char* user = std::getenv("USER")) options.user = user;
      reports = results::expandPaymentReports(config, jobs, options);
    }
    // Having nothing to print is a success with status 0; no file is written and no Qt application
    // is created.
    if (reports.empty()) {
      ctx.out << "Nichts zu drucken: keine Sendeaufträge" << (args.positional[0] == "zahlungen" ? " mit übertragenen Zahlungen" : "")
              << ".\n";
      return 0;
    }
    ensureGuiApplication();
    const int sheets = results::writePdf(reports, *pdf);
    // Rows are summed over all reports for the summary, so two reports with 3 and 4 rows print "2
    // Berichte mit 7 …", followed by the sheet count from writePdf.
    std::size_t rows = 0;
    for (const auto& r : reports) rows += r.rows;
    const bool payments = args.positional[0] == "zahlungen";
    ctx.out << reports.size() << (reports.size() == 1 ? " Bericht" : " Berichte") << " mit " << rows
            << (payments ? (rows == 1 ? " Zahlung" : " Zahlungen") : (rows == 1 ? " Sendeauftrag" : " Sendeaufträgen"))
            << " auf " << sheets
            << (sheets == 1 ? " Seite" : " Seiten") << " in " << *pdf << "\n";
  } catch (const results::ReportError& e) {
    // Only ReportError is handled here; other exceptions reach runCli.
    ctx.err << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

// --data needs no entry among the options because parseCliArgs accepts it for every command.
std::vector<CliCommand> printCommands() {
  return {
      {"drucken",
       "drucken protokoll|zahlungen [--data ORDNER] [--job LFDNR | --alle] [--format 0|1|2] [--sort N] [--absteigend] "
       "--pdf DATEI   Protokoll oder ausgeführte Zahlungen der letzten Übertragung als PDF",
       {"alle", "absteigend"},
       {"job", "format", "sort", "pdf"},
       drucken},
  };
}

}  // namespace fd
