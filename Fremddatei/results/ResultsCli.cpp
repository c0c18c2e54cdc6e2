/*
 * Provides the command-line form of the result overview. The "ergebnis" command loads the send
 * jobs of the last transfer from the store and prints the transfer kind and date, both taken from
 * the first job. It then prints one line per job, followed by that job's current messages and, for
 * HBCI jobs, the bank's messages. resultsCommands registers the command, and
 * writeMissingReportDefinitions prints one line for each report definition name that the
 * default-report writer returns.
 */
#include "Fremddatei/results/ResultsCli.h"

#include <ostream>

#include "Fremddatei/results/DefaultReports.h"
#include "Fremddatei/results/Ergebnis.h"
#include "Fremddatei/results/ReportCatalogue.h"

namespace fd {

namespace {

// A stored message text, its CR LF line breaks as the terminal's, each line indented.
void printIndented(std::ostream& out, const std::string& text) {
  // Collects the current line and drops every CR, so "a\r\nb" prints as the two lines "    a" and
  // "    b".
  std::string line;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      out << "    " << line << "\n";
      line.clear();
    } else {
      line += c;
    }
  }
  // A last line with no trailing line break is still printed; an empty text prints nothing at all.
  if (!line.empty()) out << "    " << line << "\n";
}

int ergebnis(CliContext& ctx, const CliArgs& args) {
  // Extra words are reported as a usage error instead of being ignored.
  if (!args.positional.empty()) throw UsageError("ergebnis erwartet keine weiteren Wörter");
  const store::StoreConfig config = ctx.storeConfig();
  const auto jobs = results::loadSendJobs(config);
  // With no jobs there is no first job to take the heading from, so the command stops here with
  // exit code 0.
  if (jobs.empty()) {
    ctx.out << "Keine Sendeaufträge der letzten Übertragung.\n";
    return 0;
  }
  // The heading uses only the first job's transfer kind and execution date.
  ctx.out << "Übertragungsart: " << jobs.front().Ausfuehrung << "\n"
          << "letztzer Übertragung erfolgte am: " << results::displayText(jobs.front().AusfuehrungAm, "date") << "\n";
  for (const auto& job : jobs) {
    ctx.out << "\n" << job.lfdNr << " " << job.AuftragZa << " | " << job.Bezeichnung << " | " << job.Bank << " | "
            << job.Waehrung << " " << results::formatCents(results::cents(job.Betrag)) << " | Einzel " << job.Einzel
            << " | Sammel " << job.Sammel << " | übertragen: " << job.ausgefuehrt << " | " << job.InfoAus << "\n";
    const std::string meldungen = results::meldungenText(config, job.lfdNr);
    if (!meldungen.empty()) {
      ctx.out << "  Aktuelle Meldungen:\n";
      printIndented(ctx.out, meldungen);
    }
    // bank information messages come only over HBCI, as the window shows them
    if (channelFromStored(job.Ausfuehrung) == Channel::HBCI) {
      const std::string hikim = results::MeldungAnzeigen(config, job.lfdNr);
      if (!hikim.empty()) {
        ctx.out << "  Institutsmeldungen:\n";
        printIndented(ctx.out, hikim);
      }
    }
  }
  return 0;
}

}  // namespace

// Prints one line per name returned by writeDefaultReports; an empty list prints nothing.
void writeMissingReportDefinitions(CliContext& ctx) {
  for (const std::string& name : results::writeDefaultReports(ctx.dataFolder()))
    ctx.out << "Angelegt: Berichtsdefinition " << name << "\n";
}

std::vector<CliCommand> resultsCommands() {
  return {
      {"ergebnis",
       "ergebnis [--data ORDNER]   die Sendeaufträge der letzten Übertragung mit Ergebnis und Meldungen",
       {},
       {},
       ergebnis},
  };
}

}  // namespace fd
