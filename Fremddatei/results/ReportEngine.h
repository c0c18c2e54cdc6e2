#pragma once
// The report engine's paper-free half: reads a report definition, selects the rows of its
// main table with the selection formula, sorts them by up to four sort fields, adds up the
// totals and fills the page template once per page. Rendering the pages (printer, PDF,
// preview) is the job of results/ui/render.
//
// What a page template sees:
//   {{Bericht.Titel}} {{Bericht.Datum}} {{Bericht.Uhrzeit}} {{Bericht.Anzahl}} (rows in all)
//   {{#Bericht.Schluss}}…{{/Bericht.Schluss}}   only on the last page (for the totals)
//   {{Za.Bereich}} and the other fields of the print table Za, on every page
//   {{#Zeilen}}…{{/Zeilen}}                     the rows of this page, each with its fields
//       {{Zahlungen.ZahlungNr}} {{EmpfZahlpfl.E_NameEins}} …
//       {{#Meldungen}}{{Meldungen.Info}}{{/Meldungen}}   a send job's lists
//   {{#Kopf}}…{{/Kopf}}                         the first row's fields, on every page (for
//                                               what all rows share, e.g. the ordering party)
//   {{#Summen}}{{Summe.Gruppe}} {{Summe.Anzahl}} {{Summe.Betrag}}{{/Summen}}  totals per group
// Values are written as on paper: amounts "1.234,56", dates "13.12.2026"; Boolean fields
// are true or false for sections ({{#Za.Bearbeiter}}…{{/Za.Bearbeiter}}).
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "Fremddatei/results/ReportDefinition.h"
#include "Fremddatei/store/Database.h"

namespace fd::results {

// One run of a report, as the report control was set up for it: the definition file, the
// selection formula and the sort fields ("+ {Tabelle.Feld}" ascending, "- {…}" descending,
// "" unused).
struct ReportRun {
  std::filesystem::path definitionFile;
  std::string selection;
  std::array<std::string, 4> sortFields{};
  std::string text;  // what the print progress shows: "Protokoll" or "Zahlungen"
};

struct ExpandedReport {
  std::string title;
  std::string paper = "A4";
  bool landscape = false;
  std::vector<std::string> pages;  // the filled template, one per page (a page may overflow)
  std::size_t rows = 0;            // rows selected
  std::string text;
};

// The moment printed on the pages (fixed by tests; now by default).
struct PrintMoment {
  std::string date, time;  // "13.12.2026", "14:05"
  static PrintMoment now();
};

// Throws ReportError for a definition that cannot be used, a formula or sort field that
// cannot be read or names an unknown field; store errors pass through.
ExpandedReport expandReport(const store::StoreConfig& config, const ReportRun& run,
                            const PrintMoment& moment = PrintMoment::now());

}  // namespace fd::results
